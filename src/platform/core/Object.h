#pragma once
// Every scene object and component has an id: a slot and a generation in one
// table. A handle (Ref<T>) stores the id, never a pointer, so it reads as null
// once its target is gone instead of dangling.
#include <cstdint>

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

    // The live object with this id, or nullptr.
    static Object* Find(ObjectId id);

private:
    ObjectId id_;
};
