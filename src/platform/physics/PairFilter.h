#pragma once
// Decides in the broadphase which pairs of collision objects are worth a
// narrow test. Every object carries its owner body's slot in its user index
// (-1: none) and its collider slot in user index 2 (-1: a body's solid shape).
// Pairs without a body (planet vs its coins) and pairs within one body never
// touch, and a body with no solid collider touches nothing.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};
