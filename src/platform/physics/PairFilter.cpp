/*
 * Turns down broadphase pairs by the indices stored on the two objects, before Bullet spends a
 * narrow test on them.
 */
#include "platform/physics/PairFilter.h"

#include <btBulletDynamicsCommon.h>

namespace {

bool EmptyBodyShape(const btCollisionObject* o) {
    if (o->getUserIndex2() >= 0) return false;
    const btCollisionShape* s = o->getCollisionShape();
    return s && s->isCompound() && static_cast<const btCompoundShape*>(s)->getNumChildShapes() == 0;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (!a || !b) return false;
    const int bodyA = a->getUserIndex();
    const int bodyB = b->getUserIndex();
    if (bodyA < 0 && bodyB < 0) return false;
    // Two objects without a body have left above, so equal slots mean one body: 3 and 3 is
    // refused, 3 and -1 goes on.
    if (bodyA == bodyB) return false;
    return !EmptyBodyShape(a) && !EmptyBodyShape(b);
}
