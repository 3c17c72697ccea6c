/*
 * Gives an object a slot, freed ones first, and raises the slot's generation so that ids of its
 * former object stop matching.
 */
#include "platform/core/Object.h"

Object::Object() {
    if (slots_.empty()) slots_.push_back({});
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[slot].object = this;
    id_ = {slot, ++slots_[slot].generation};
}

Object::~Object() {
    slots_[id_.slot].object = nullptr;
    free_.push_back(id_.slot);
}
