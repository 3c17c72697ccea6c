#pragma once
// A handle to something the physics world owns: a slot and a generation, so a
// handle kept after its target was removed reads as stale instead of pointing
// at whatever reused the slot. The tag keeps body and collider handles apart.
#include <cstdint>

template <class Tag>
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: never valid

    bool Valid() const { return generation != 0; }
    explicit operator bool() const { return Valid(); }
    friend bool operator==(const PhysicsHandle&, const PhysicsHandle&) = default;
};

using BodyId = PhysicsHandle<struct BodyHandleTag>;
using ColliderId = PhysicsHandle<struct ColliderHandleTag>;
