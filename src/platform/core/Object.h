#pragma once
// Every scene object and component has an id: a slot and a generation in one
// table. A handle (Ref<T>) stores the id, never a pointer, so it reads as null
// once its target is gone instead of dangling.
#include <cstdint>
#include <vector>

struct ObjectId {
    uint32_t slot = 0;  // 0 is never used: a zero id is "none"
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }

    // The live object with this id, or nullptr. Inline: every handle read
    // comes through here, many times a frame.
    static Object* Find(ObjectId id) {
        if (id.slot == 0 || id.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.slot];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    static inline std::vector<Slot> slots_;  // slot 0 is never used
    static inline std::vector<uint32_t> free_;
    ObjectId id_;
};
