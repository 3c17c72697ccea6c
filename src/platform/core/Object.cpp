#include "platform/core/Object.h"

#include <vector>

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
};
struct Table {
    std::vector<Slot> slots{1};  // slot 0 reserved
    std::vector<uint32_t> free;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    Table& t = table();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[slot].object = this;
    id_ = {slot, ++t.slots[slot].generation};
}

Object::~Object() {
    Table& t = table();
    t.slots[id_.slot].object = nullptr;
    t.free.push_back(id_.slot);
}

Object* Object::Find(ObjectId id) {
    Table& t = table();
    if (id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}
