/*
 * Wraps a Bullet world behind handles made of slot and generation, and turns its contacts and ray
 * hits back into colliders. Setters check their input and store it in a Body or Collider record; a
 * change that needs new Bullet objects goes through Refresh, which calls PlugBody for a body whose
 * solid shapes are affected. Step applies the forces gathered by AddForce, moves attached triggers
 * onto their bodies, runs Bullet once, then lets CollectEvents compare the touching pairs with
 * those of the step before. Changes and steps set aabbsDirty_, which makes the next Raycast refit
 * the bounds first.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PairFilter.h"

namespace {

constexpr float kMinSize = 1e-4f;       // smallest radius / half extent we build
constexpr float kMaxSize = 1e5f;        // anything bigger is a content mistake
constexpr float kMaxCoordinate = 1e6f;  // positions beyond this break the broadphase
constexpr float kMinMass = 1e-4f;
constexpr float kMaxMass = 1e9f;
constexpr float kMaxForce = 1e12f;
constexpr float kBoxMargin = 0.04f;
constexpr uint32_t kNoSlot = 0xffffffffu;

btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
// Bullet's constructor takes w last and glm's takes it first, so the two conversions list the
// components in different orders.
btQuaternion ToBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(float(v.x()), float(v.y()), float(v.z()));
}
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

bool Finite(float f) { return std::isfinite(f); }
bool Finite(glm::vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(glm::quat q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
bool ValidPosition(glm::vec3 v) {
    return Finite(v) && std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate &&
           std::fabs(v.z) <= kMaxCoordinate;
}
// The squared length must exceed 1e-12. A zero quaternion has no direction for Unit to normalise,
// so it has to be refused before it gets there.
bool ValidRotation(glm::quat q) {
    return Finite(q) && glm::dot(q, q) > 1e-12f;
}
// Zero and negative scales pass. MakeShape takes absolute values and clamps the resulting sizes to
// at least kMinSize, while ShapeOffset keeps the sign, which mirrors the centre.
bool ValidScale(glm::vec3 s) {
    return Finite(s) && std::fabs(s.x) <= kMaxSize && std::fabs(s.y) <= kMaxSize &&
           std::fabs(s.z) <= kMaxSize;
}

float ClampSize(float v) { return std::clamp(v, kMinSize, kMaxSize); }

// A size from outside: finite and positive, or we say so and use the smallest.
float CheckedSize(float v, const char* what) {
    // Infinity is caught here and not by the upper limit below, so it becomes kMinSize, while a
    // finite 2e5 becomes kMaxSize. NaN fails both comparisons and needs the Finite test.
    if (!Finite(v) || v <= 0.0f) {
        Log::Warning(std::string("Physics: collider ") + what + " must be a positive number, got " +
                     std::to_string(v));
        return kMinSize;
    }
    if (v > kMaxSize) {
        Log::Warning(std::string("Physics: collider ") + what + " too large (" + std::to_string(v) + ")");
        return kMaxSize;
    }
    return v;
}

// Checks only the sizes the given shape type uses and leaves the others as they came. An unknown
// type is replaced as a whole, so the result has a type MakeShape can build.
ColliderShape CheckedShape(const ColliderShape& in) {
    ColliderShape s = in;
    switch (s.type) {
    case ShapeType::Sphere:
        s.radius = CheckedSize(s.radius, "radius");
        break;
    case ShapeType::Box:
        s.halfExtents.x = CheckedSize(s.halfExtents.x, "half extent");
        s.halfExtents.y = CheckedSize(s.halfExtents.y, "half extent");
        s.halfExtents.z = CheckedSize(s.halfExtents.z, "half extent");
        break;
    case ShapeType::Capsule:
        s.radius = CheckedSize(s.radius, "radius");
        s.height = CheckedSize(s.height, "height");
        break;
    default:
        Log::Warning("Physics: unknown collider shape, using a sphere");
        s = ColliderShape::Sphere(0.5f);
        break;
    }
    return s;
}

glm::vec3 CheckedCenter(glm::vec3 c) {
    if (!ValidPosition(c)) {
        Log::Warning("Physics: collider centre is not a usable position, using zero");
        return glm::vec3(0.0f);
    }
    return c;
}

// Leaves an already unit quaternion bit for bit as it came, so the rotation the
// game reads back is the one it set.
glm::quat Unit(glm::quat q) {
    // The tolerance is on the squared length. A quaternion that has been through here once and is
    // stored within it passes later calls unchanged, so repeated rebuilds add no drift.
    const float n = glm::dot(q, q);
    return std::fabs(n - 1.0f) <= 1e-6f ? q : glm::normalize(q);
}

btTransform MakeTransform(glm::vec3 p, glm::quat q) {
    return btTransform(ToBt(Unit(q)), ToBt(p));
}

// Our drag per step turned into Bullet's damping, which Bullet applies
// as v *= (1 - d)^dt.
btScalar BulletDamping(float drag, float dt) {
    // The tests are written as negations so that NaN also ends up here and gives no damping. A
    // zero dt must not reach the division by dt below.
    if (!(drag > 0.0f) || !(dt > 0.0f)) return 0.0;
    // One step should multiply the speed by 1 / (1 + drag * dt); raising that to 1 / dt cancels
    // the power of dt in Bullet. With drag 1 and dt 0.02, keep is about 0.980, keep^50 about 0.372
    // and the damping about 0.628. Bullet then takes 0.372^0.02, which is 0.980 again.
    const double keep = 1.0 / (1.0 + double(drag) * double(dt));
    return btScalar(std::clamp(1.0 - std::pow(keep, 1.0 / double(dt)), 0.0, 1.0));
}

// Order of the arguments does not matter: slots 7 and 3 give 3 in the high half and 7 in the low
// half either way. Sorting keys therefore sorts by the lower slot first, which CollectEvents
// relies on.
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | uint64_t(b);
}

void RemoveObject(btDiscreteDynamicsWorld& world, btCollisionObject* o) {
    if (btRigidBody* rb = btRigidBody::upcast(o))
        world.removeRigidBody(rb);
    else
        world.removeCollisionObject(o);
}

// Bullet's world, minus the work it repeats for a kinematic collider that
// has not moved: every step it derives the collider's velocity from its
// motion state again and refits its bounds, though most of a planet's
// colliders are not moved at all (PhysicsSystem::Place). Both give the same
// numbers as last time once a collider has stood still for a step, so they
// are skipped and the old ones kept; every step still goes to the broadphase
// with the same bounds, in the same order, so pairs and contacts come out bit
// for bit as before.
//
// A standalone collider carries its state in Bullet's third user index:
// -1 (Bullet's default) never skips; MarkMoved() sets 0 when it is created or
// moved; kVelocityKept once a save left its velocity as the next would make
// it; kBoundsKept once its bounds were refitted after that.
class LeanDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Has to be called after every pose change of a standalone collider. Without it a collider in
    // the skipping state would keep its old velocity and its old bounds.
    static void MarkMoved(btCollisionObject& o) { o.setUserIndex3(0); }

protected:
    static constexpr int kVelocityKept = 1;
    static constexpr int kBoundsKept = 2;

    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_collisionObjects.size(); i++) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
            const int state = body->getUserIndex3();
            // After a move that is no teleport the state is 0. The first save sees two different
            // poses and leaves it, the second sees equal poses and sets 1, updateAabbs turns that
            // into 3, and from the third save on the collider is skipped. The sign is tested first
            // because -1 has all bits set and would look like kVelocityKept.
            if (state >= 0 && (state & kVelocityKept)) continue;
            // Copied now because saveKinematicState overwrites the interpolation pose with the
            // current one. The comparison afterwards is bit for bit, so even the smallest move
            // counts as one.
            const btTransform before = body->getInterpolationWorldTransform();
            body->saveKinematicState(timeStep);
            // The velocity came from two equal poses: the next save would give it again.
            if (state >= 0 && std::memcmp(&before, &body->getWorldTransform(), sizeof before) == 0)
                body->setUserIndex3(state | kVelocityKept);
        }
    }

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); i++) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
            const int state = o->getUserIndex3();
            if (state == (kVelocityKept | kBoundsKept)) {
                btBroadphaseProxy* proxy = o->getBroadphaseHandle();
                m_broadphasePairCache->setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, m_dispatcher1);
                continue;
            }
            // Only state 1 moves on to 3 here. At 0 the velocity has not settled yet, and this
            // function also runs from Raycast, between two saves, so a refit alone must not mark
            // the collider as finished.
            updateSingleAabb(o);
            // Its pose stays as it is until it moves again (no more saves).
            if (state == kVelocityKept) o->setUserIndex3(kVelocityKept | kBoundsKept);
        }
    }
};

}  // namespace

// The record behind a ColliderId. desc holds the checked settings and is what Refresh rebuilds
// from, so it stays complete while the collider is disabled and has no Bullet object. Members are
// destroyed from the last to the first: the object goes before the motion state and the shape it
// points at.
struct PhysicsWorld::Collider {
    ColliderDesc desc;
    uint32_t bodySlot = kNoSlot;     // the body it is attached to
    uint32_t compoundOf = kNoSlot;   // the body whose compound holds its shape now
    // The only owner of the shape. Body compounds and Bullet objects borrow the pointer, so they
    // must let go of it before this is reset.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;  // standalone
    // Standalone: a kinematic rigid body. Attached trigger: a plain object
    // moved with the body before each step. Attached solid: none (compound).
    std::unique_ptr<btCollisionObject> object;
};

// The record behind a BodyId. solid is the part of attached that is enabled and not a trigger, in
// the same order as the children of compound, so a child index from Bullet is also an index into
// solid. The rigid body is declared after the compound and motion state it uses and is therefore
// destroyed first.
struct PhysicsWorld::Body {
    BodySettings settings;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<uint32_t> attached;  // every collider on it, in attach order
    std::vector<uint32_t> solid;     // collider slot of each compound child
    // Sums of the AddForce calls since the last step, one for each ForceMode. ApplyPendingForces
    // uses them up and sets them back to zero.
    glm::vec3 force{0.0f}, accel{0.0f}, impulse{0.0f}, velocityChange{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // exact, so frozen rotation stays exact
    bool inWorld = false;
};

PhysicsWorld::PhysicsWorld() {
    // Bullet's default pools hold 4096 contact manifolds and 4096 pair
    // algorithms, about 4 MB touched at start; a run has a few dozen pairs at
    // most, and past the pool Bullet allocates from the heap as it goes.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // Bullet's own sphere-sphere test drops the contact the instant the two
    // part, so a ball resting on the planet would flicker between touching and
    // not every few steps. The general convex test keeps contacts within the
    // breaking distance, like every other pair of shapes.
    dispatcher_->registerCollisionCreateFunc(
        SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
        config_->getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<LeanDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                 config_.get());
    filter_ = std::make_unique<PairFilter>();
    // The pair cache keeps a plain pointer to the filter and does not own it, so filter_ has to
    // live as long as the world can form pairs.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Gravity is per body (only those that want it), so the world has none.
    world_->setGravity(btVector3(0, 0, 0));
}

PhysicsWorld::~PhysicsWorld() {
    // Everything leaves the world while it still exists, because removal makes Bullet drop its
    // pairs and contacts with the object. Freed objects would otherwise stay in Bullet's lists.
    for (auto& c : colliders_)
        if (c && c->object) RemoveObject(*world_, c->object.get());
    for (auto& b : bodies_)
        if (b && b->inWorld) world_->removeRigidBody(b->rigid.get());
    // Compounds point at collider shapes: drop bodies first.
    bodies_.clear();
    colliders_.clear();
}

// ---------------------------------------------------------------- lookups

PhysicsWorld::Collider* PhysicsWorld::Find(ColliderId id) {
    return const_cast<Collider*>(static_cast<const PhysicsWorld*>(this)->Find(id));
}
const PhysicsWorld::Collider* PhysicsWorld::Find(ColliderId id) const {
    if (!id.Valid() || id.index >= colliders_.size() || !colliders_[id.index]) return nullptr;
    // A slot is reused after removal, but its generation has moved on. A handle to slot 3 with
    // generation 1 finds nothing once that collider is gone, even when a new one lives in slot 3
    // with generation 2.
    if (colliderGenerations_[id.index] != id.generation) return nullptr;
    return colliders_[id.index].get();
}
PhysicsWorld::Body* PhysicsWorld::Find(BodyId id) {
    return const_cast<Body*>(static_cast<const PhysicsWorld*>(this)->Find(id));
}
const PhysicsWorld::Body* PhysicsWorld::Find(BodyId id) const {
    if (!id.Valid() || id.index >= bodies_.size() || !bodies_[id.index]) return nullptr;
    if (bodyGenerations_[id.index] != id.generation) return nullptr;
    return bodies_[id.index].get();
}
bool PhysicsWorld::HasBody(BodyId id) const { return Find(id) != nullptr; }
bool PhysicsWorld::HasCollider(ColliderId id) const { return Find(id) != nullptr; }

size_t PhysicsWorld::BodyCount() const {
    // Removed bodies leave a null entry that waits for reuse, so the size of the vector would
    // count too many.
    return size_t(std::count_if(bodies_.begin(), bodies_.end(), [](const auto& b) { return b != nullptr; }));
}
size_t PhysicsWorld::ColliderCount() const {
    return size_t(
        std::count_if(colliders_.begin(), colliders_.end(), [](const auto& c) { return c != nullptr; }));
}

// ---------------------------------------------------------------- gravity

void PhysicsWorld::SetGravity(glm::vec3 g) {
    if (!Finite(g)) {
        Log::Warning("Physics: gravity must be finite");
        return;
    }
    gravity_ = g;
    // Gravity is stored on each rigid body. Without this loop the existing bodies would keep the
    // old value until something else applied their settings.
    for (auto& b : bodies_)
        if (b) ApplyBodySettings(*b);
}

// ---------------------------------------------------------------- shapes

void PhysicsWorld::MakeShape(Collider& c) {
    // Mirroring does not change the size of a box, capsule or sphere, so only the amount of the
    // scale matters here.
    const glm::vec3 s = glm::abs(c.desc.scale);
    const ColliderShape& d = c.desc.shape;
    switch (d.type) {
    case ShapeType::Box: {
        // Each half extent follows the scale of its own axis and is then clamped. For a slab of
        // (1, 0.05, 1) the margin below becomes min(0.04, 0.0125) = 0.0125 instead of taking most
        // of its thickness.
        const glm::vec3 he(ClampSize(d.halfExtents.x * s.x), ClampSize(d.halfExtents.y * s.y),
                           ClampSize(d.halfExtents.z * s.z));
        auto box = std::make_unique<btBoxShape>(ToBt(he));
        // The margin is inside the box; keep it from swallowing thin boxes.
        box->setMargin(std::min(kBoxMargin, 0.25f * std::min({he.x, he.y, he.z})));
        c.shape = std::move(box);
        break;
    }
    case ShapeType::Capsule: {
        // A capsule must stay round, so its radius follows the larger of the two scales across its
        // axis and its height the scale along it. BoundingRadius repeats this choice of axes, and
        // the two have to agree.
        float along = s.y, across = std::max(s.x, s.z);
        if (d.axis == CapsuleAxis::X) along = s.x, across = std::max(s.y, s.z);
        if (d.axis == CapsuleAxis::Z) along = s.z, across = std::max(s.x, s.y);
        const float r = ClampSize(d.radius * across);
        // Our height runs from tip to tip, while Bullet wants only the part between the caps.
        // Height 2 and radius 0.5 leave a cylinder of 1; height 0.5 with the same radius would
        // give -0.5 and becomes 0, which is a sphere.
        const float cylinder = std::max(0.0f, d.height * along - 2.0f * r);
        if (d.axis == CapsuleAxis::X)
            c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (d.axis == CapsuleAxis::Z)
            c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        else
            c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
    }
    case ShapeType::Sphere:
    default:
        // A sphere cannot be stretched, so it takes the largest of the three scales: radius 0.5 at
        // scale (1, 3, 2) becomes 1.5.
        c.shape = std::make_unique<btSphereShape>(ClampSize(d.radius * std::max({s.x, s.y, s.z})));
        break;
    }
}

namespace {

// Where a collider's shape sits relative to its owner's frame (the body, or
// its own transform when standalone): the centre is scaled with the shape.
btTransform ShapeOffset(const ColliderDesc& d, glm::vec3 framePos, glm::quat frameRot) {
    const glm::quat r = Unit(frameRot);
    // The centre is scaled first and then turned with the frame. A centre of (0, 1, 0) at scale 2
    // ends up 2 units along the frame's own y axis.
    return MakeTransform(framePos + r * (d.center * d.scale), r);
}

}  // namespace

glm::vec3 PhysicsWorld::ColliderWorldPosition(const Collider& c) const {
    if (c.bodySlot == kNoSlot) return c.desc.position;
    // This is the position of the collider's frame, without its centre; ShapeOffset adds that when
    // the shape is placed. The body must still exist, so callers that detach a collider ask for
    // this before they touch the body.
    const Body& b = *bodies_[c.bodySlot];
    return ToGlm(b.rigid->getWorldTransform().getOrigin()) + b.rotation * c.desc.localPosition;
}

glm::quat PhysicsWorld::ColliderWorldRotation(const Collider& c) const {
    if (c.bodySlot == kNoSlot) return c.desc.rotation;
    return glm::normalize(bodies_[c.bodySlot]->rotation * c.desc.localRotation);
}

// ---------------------------------------------------------------- plumbing

// Takes the body's compound apart (and the body out of the world) so children
// can change; PlugBody puts it back.
void PhysicsWorld::ClearCompound(Body& b) {
    if (b.inWorld) {
        world_->removeRigidBody(b.rigid.get());
        b.inWorld = false;
    }
    // The rigid body may be using the single child's shape directly (see PlugBody). Pointing it
    // back at the compound keeps it from holding a shape that Refresh is about to destroy.
    b.rigid->setCollisionShape(b.compound.get());
    // Takes the last child each time, so no other child changes its index while the compound is
    // emptied.
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (uint32_t slot : b.solid)
        if (colliders_[slot]) colliders_[slot]->compoundOf = kNoSlot;
    b.solid.clear();
}

void PhysicsWorld::PlugBody(uint32_t slot) {
    Body& b = *bodies_[slot];
    // Starts from an empty compound and a body outside the world, so this works both for a body
    // that is already plugged in and for one that Refresh has taken apart.
    ClearCompound(b);
    for (uint32_t cs : b.attached) {
        Collider& c = *colliders_[cs];
        if (!c.desc.enabled || c.desc.isTrigger || !c.shape) continue;
        b.compound->addChildShape(ShapeOffset(c.desc, c.desc.localPosition, c.desc.localRotation),
                                  c.shape.get());
        // These two must change together with the child just added. compoundOf is how Refresh
        // finds the body to take apart later, and the position in solid is how ResolveCollider
        // turns a child index into a collider.
        c.compoundOf = slot;
        b.solid.push_back(cs);
    }
    // One collider right at the body's origin (the ball, a meteor): the body
    // uses its shape directly. Cheaper, and Bullet's compound test skips a
    // child whose box only just touches the other's box, which would drop the
    // contact of a ball resting exactly at one of the planet's six poles.
    if (b.solid.size() == 1) {
        // The limits are 1e-6 in distance and angle. A child with an offset or a turn has to stay
        // in the compound, because the direct shape would lose both.
        const btTransform& t = b.compound->getChildTransform(0);
        if (t.getOrigin().length2() < 1e-12f && t.getRotation().getAngle() < 1e-6f)
            b.rigid->setCollisionShape(b.compound->getChildShape(0));
    }
    // Mass and collision flags must be right before the body is added, since Bullet decides at
    // that moment whether to treat it as static, kinematic or dynamic.
    ApplyBodySettings(b);
    world_->addRigidBody(b.rigid.get());
    b.inWorld = true;
    // Bullet hands new bodies the world's gravity unless told not to; ours is per body.
    ApplyBodySettings(b);
    aabbsDirty_ = true;
}

void PhysicsWorld::ApplyBodySettings(Body& b) {
    btRigidBody& rb = *b.rigid;
    const BodySettings& s = b.settings;
    const bool kinematic = s.isKinematic;
    // Bullet expects mass zero for anything it does not move itself. The real mass stays in the
    // settings for when the body becomes dynamic again.
    const btScalar mass = kinematic ? 0.0 : btScalar(s.mass);

    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        // Bullet works out a compound's inertia from its bounding box. For a ball of radius 0.5
        // and mass 1 that gives about 0.167, while the shape's own formula gives the right 0.1, so
        // a lone centred shape is asked directly.
        if (b.solid.size() == 1 && b.compound->getChildTransform(0).getOrigin().length2() < 1e-12) {
            b.compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
        } else if (!b.solid.empty()) {
            b.compound->calculateLocalInertia(mass, inertia);
        } else {
            // Without solid shapes there is nothing to measure, and a zero inertia would leave the
            // body unable to turn. The 0.1 is 2/5 * 0.5 * 0.5 for a solid ball.
            inertia = btVector3(1, 1, 1) * (0.1 * mass);  // a ball of radius 0.5
        }
    }
    rb.setMassProps(mass, inertia);
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.updateInertiaTensor();
    // The body never goes to sleep, so new forces, velocities and poses take effect without a call
    // to wake it.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    rb.setAngularFactor(s.freezeRotation ? 0.0 : 1.0);
    if (s.freezeRotation) rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setGravity((s.useGravity && !kinematic) ? ToBt(gravity_) : btVector3(0, 0, 0));
    // Damping depends on the length of the step. Before a step has run there is none to go by, so
    // 0.02 is assumed; ApplyPendingForces sets the damping again if the real step differs.
    const float dt = dampingStep_ > 0.0f ? dampingStep_ : 0.02f;
    rb.setDamping(BulletDamping(s.drag, dt), BulletDamping(s.angularDrag, dt));

    float friction = 0.6f, restitution = 0.0f;
    if (!b.solid.empty()) {
        // Bullet has one friction and one restitution for the whole body. The first solid collider
        // in attach order decides them, so detaching or disabling it can change how the rest of
        // the body behaves.
        friction = colliders_[b.solid[0]]->desc.friction;
        restitution = colliders_[b.solid[0]]->desc.restitution;
    }
    rb.setFriction(friction);
    rb.setRestitution(restitution);

    if (s.continuous && !kinematic && !b.solid.empty()) {
        btVector3 centre;
        btScalar radius = 0;
        b.rigid->getCollisionShape()->getBoundingSphere(centre, radius);
        // Bullet sweeps the body only when it moves further than the threshold in one step. With a
        // bounding radius of 1 that is more than 0.5, and the swept sphere has radius 0.5. Zero in
        // the other branch turns sweeping off.
        rb.setCcdMotionThreshold(radius * 0.5);
        rb.setCcdSweptSphereRadius(radius * 0.5);
    } else {
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
    }
}

// Rebuilds whatever Bullet holds for one collider after any change to it.
void PhysicsWorld::Refresh(uint32_t slot) {
    Collider& c = *colliders_[slot];
    bool havePrevious = false;
    btTransform previous;  // keeps the implied velocity of a standalone across rebuilds
    if (c.object) {
        // Only a collider that was standalone and still is has a pose worth carrying over. One
        // that has just changed between body and standalone starts without implied motion.
        if (c.bodySlot == kNoSlot && btRigidBody::upcast(c.object.get())) {
            previous = c.object->getInterpolationWorldTransform();
            havePrevious = true;
        }
        RemoveObject(*world_, c.object.get());
        c.object.reset();
        c.motion.reset();
    }
    uint32_t oldCompound = c.compoundOf;
    // Must come before the shape is reset, as the compound still points at it. ClearCompound also
    // clears compoundOf, hence the copy in oldCompound.
    if (oldCompound != kNoSlot) ClearCompound(*bodies_[oldCompound]);
    c.shape.reset();

    uint32_t newCompound = kNoSlot;
    if (c.desc.enabled) {
        MakeShape(c);
        if (c.bodySlot == kNoSlot) {
            const btTransform t = ShapeOffset(c.desc, c.desc.position, c.desc.rotation);
            c.motion = std::make_unique<btDefaultMotionState>(t);
            // Mass zero together with the kinematic flag below makes a collider that pushes bodies
            // but is not pushed by them.
            btRigidBody::btRigidBodyConstructionInfo info(0.0, c.motion.get(), c.shape.get());
            info.m_friction = c.desc.friction;
            info.m_restitution = c.desc.restitution;
            auto rb = std::make_unique<btRigidBody>(info);
            int flags = rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT;
            if (c.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            rb->setCollisionFlags(flags);
            rb->forceActivationState(DISABLE_DEACTIVATION);
            // The constructor has set the interpolation pose to the new pose. Putting the old one
            // back lets the next step see the distance moved and derive a velocity from it.
            if (havePrevious) rb->setInterpolationWorldTransform(previous);
            LeanDynamicsWorld::MarkMoved(*rb);
            // These indices tell ResolveCollider what it has hit: a second index of zero or more
            // is a collider slot, and the first names a body.
            rb->setUserIndex(-1);
            rb->setUserIndex2(int(slot));
            world_->addRigidBody(rb.get());
            c.object = std::move(rb);
        } else if (c.desc.isTrigger) {
            const Body& b = *bodies_[c.bodySlot];
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(c.shape.get());
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->forceActivationState(DISABLE_DEACTIVATION);
            // Placed from the body's present pose at once, so the trigger is in the right spot
            // before SyncAttachedTriggers next runs.
            o->setWorldTransform(b.rigid->getWorldTransform() *
                                 ShapeOffset(c.desc, c.desc.localPosition, c.desc.localRotation));
            o->setInterpolationWorldTransform(o->getWorldTransform());
            o->setUserIndex(int(c.bodySlot));
            o->setUserIndex2(int(slot));
            world_->addCollisionObject(o.get());
            c.object = std::move(o);
        } else {
            // An attached solid collider gets no object of its own; PlugBody adds its shape to the
            // body's compound.
            newCompound = c.bodySlot;
        }
    }
    // A collider that stays on its body is handled by the next line alone, so the body is rebuilt
    // once. This line serves the body it has left, or that lost it as a solid shape, and which
    // ClearCompound took out of the world.
    if (oldCompound != kNoSlot && oldCompound != newCompound && bodies_[oldCompound]) PlugBody(oldCompound);
    if (newCompound != kNoSlot) PlugBody(newCompound);
    aabbsDirty_ = true;
}

// Drops the pairs without an exit event. It is also needed before a slot is reused: a new collider
// there would inherit the old pair, and its first contact with the same partner would count as
// still touching.
void PhysicsWorld::ForgetPairsOf(uint32_t slot) {
    size_t out = 0;
    for (size_t i = 0; i < touching_.size(); ++i) {
        const uint32_t a = uint32_t(touching_[i] >> 32), b = uint32_t(touching_[i] & 0xffffffffu);
        if (a == slot || b == slot) continue;
        // The two arrays run in parallel and are packed in place without changing the order,
        // because CollectEvents expects touching_ to be sorted.
        touching_[out] = touching_[i];
        touchingIsTrigger_[out] = touchingIsTrigger_[i];
        ++out;
    }
    touching_.resize(out);
    touchingIsTrigger_.resize(out);
}

// ---------------------------------------------------------------- bodies

BodyId PhysicsWorld::CreateBody(const BodySettings& settings, glm::vec3 position, glm::quat rotation) {
    if (!ValidPosition(position)) {
        Log::Warning("Physics: body position is not usable, using the origin");
        position = glm::vec3(0.0f);
    }
    if (!ValidRotation(rotation)) {
        Log::Warning("Physics: body rotation is not usable, using identity");
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    uint32_t slot;
    // The last slot freed is reused first. Its generation was raised on removal, so older handles
    // do not match the new body.
    if (!freeBodySlots_.empty()) {
        slot = freeBodySlots_.back();
        freeBodySlots_.pop_back();
    } else {
        slot = uint32_t(bodies_.size());
        bodies_.emplace_back();
        bodyGenerations_.push_back(1);
    }
    auto b = std::make_unique<Body>();
    b->rotation = Unit(rotation);
    b->compound = std::make_unique<btCompoundShape>(false);
    b->motion = std::make_unique<btDefaultMotionState>(MakeTransform(position, b->rotation));
    btRigidBody::btRigidBodyConstructionInfo info(1.0, b->motion.get(), b->compound.get());
    b->rigid = std::make_unique<btRigidBody>(info);
    b->rigid->setUserIndex(int(slot));
    // Minus one marks this as a body and not a single collider, so ResolveCollider goes through
    // the body's list of solid shapes.
    b->rigid->setUserIndex2(-1);
    bodies_[slot] = std::move(b);
    // The record has to be in its slot before SetBodySettings runs, which looks it up by handle
    // and then plugs it into the world.
    const BodyId id{slot, bodyGenerations_[slot]};
    SetBodySettings(id, settings);
    return id;
}

bool PhysicsWorld::SetBodySettings(BodyId id, const BodySettings& in) {
    Body* b = Find(id);
    if (!b) {
        Log::Warning("Physics: SetBodySettings on an unknown body");
        return false;
    }
    BodySettings s = in;
    if (!Finite(s.mass) || s.mass < kMinMass || s.mass > kMaxMass) {
        // A kinematic body does not use its mass in Bullet, so it is corrected without a warning.
        // It is still made valid, since BodyReaches divides by it and the body may turn dynamic
        // later.
        if (!s.isKinematic)
            Log::Warning("Physics: body mass " + std::to_string(s.mass) + " out of range, clamped");
        s.mass = Finite(s.mass) ? std::clamp(s.mass, kMinMass, kMaxMass) : 1.0f;
    }
    if (!Finite(s.drag) || s.drag < 0.0f) s.drag = 0.0f;
    if (!Finite(s.angularDrag) || s.angularDrag < 0.0f) s.angularDrag = 0.0f;
    b->settings = s;
    // The body leaves and re-enters the world, so Bullet sees a change between kinematic and
    // dynamic. Its contacts in Bullet are lost, but touching_ is not, so a pair that still touches
    // after the next step gives neither an exit nor an enter.
    PlugBody(id.index);
    return true;
}

std::optional<BodySettings> PhysicsWorld::GetBodySettings(BodyId id) const {
    const Body* b = Find(id);
    if (!b) return std::nullopt;
    return b->settings;
}

void PhysicsWorld::RemoveBody(BodyId id) {
    Body* b = Find(id);
    if (!b) {
        Log::Warning("Physics: RemoveBody on an unknown body");
        return;
    }
    // Its colliders carry on alone, where they were.
    std::vector<uint32_t> attached = b->attached;
    // World poses are worked out first for all colliders, while the body they depend on and their
    // links to it are intact.
    for (uint32_t cs : attached) {
        Collider& c = *colliders_[cs];
        c.desc.position = ColliderWorldPosition(c);
        c.desc.rotation = ColliderWorldRotation(c);
    }
    // Clears compoundOf on the solid colliders, so the Refresh calls below do not plug the dying
    // body back in.
    ClearCompound(*b);
    b->attached.clear();
    for (uint32_t cs : attached) {
        Collider& c = *colliders_[cs];
        c.bodySlot = kNoSlot;
        c.desc.body = BodyId{};
        Refresh(cs);
    }
    bodies_[id.index].reset();
    // Zero is skipped when the counter wraps round, so no handle is given out with generation 0.
    if (++bodyGenerations_[id.index] == 0) bodyGenerations_[id.index] = 1;
    freeBodySlots_.push_back(id.index);
    aabbsDirty_ = true;
}

bool PhysicsWorld::SetBodyPose(BodyId id, glm::vec3 position, glm::quat rotation, bool teleport) {
    Body* b = Find(id);
    if (!b) {
        Log::Warning("Physics: SetBodyPose on an unknown body");
        return false;
    }
    if (!ValidPosition(position) || !ValidRotation(rotation)) {
        Log::Warning("Physics: SetBodyPose with an unusable pose, ignored");
        return false;
    }
    b->rotation = Unit(rotation);
    const btTransform t = MakeTransform(position, b->rotation);
    btRigidBody& rb = *b->rigid;
    if (b->settings.isKinematic && !teleport) {
        // Moves over the next step: Bullet derives the velocity from the change.
        rb.setWorldTransform(t);
    } else {
        rb.setCenterOfMassTransform(t);
    }
    // At the start of a step Bullet fetches the pose of a kinematic body from its motion state. If
    // the old pose stayed there, the step would undo this move.
    b->motion->setWorldTransform(t);
    aabbsDirty_ = true;
    return true;
}

glm::vec3 PhysicsWorld::BodyPosition(BodyId id) const {
    const Body* b = Find(id);
    return b ? ToGlm(b->rigid->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::BodyRotation(BodyId id) const {
    const Body* b = Find(id);
    // Our own copy and not Bullet's matrix, so a frozen rotation comes back exactly as Unit stored
    // it.
    return b ? b->rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

bool PhysicsWorld::SetBodyVelocity(BodyId id, glm::vec3 v) {
    Body* b = Find(id);
    if (!b || !Finite(v)) {
        Log::Warning("Physics: SetBodyVelocity on an unknown body or with a non-finite value");
        return false;
    }
    if (b->settings.isKinematic) return false;  // follows its pose instead
    b->rigid->setLinearVelocity(ToBt(v));
    return true;
}

glm::vec3 PhysicsWorld::BodyVelocity(BodyId id) const {
    const Body* b = Find(id);
    return b ? ToGlm(b->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::SetBodyAngularVelocity(BodyId id, glm::vec3 w) {
    Body* b = Find(id);
    if (!b || !Finite(w)) {
        Log::Warning("Physics: SetBodyAngularVelocity on an unknown body or with a non-finite value");
        return false;
    }
    // Refused without a warning: a kinematic body turns with its pose, and for a frozen one Step
    // would set the value back to zero anyway.
    if (b->settings.isKinematic || b->settings.freezeRotation) return false;
    b->rigid->setAngularVelocity(ToBt(w));
    return true;
}

glm::vec3 PhysicsWorld::BodyAngularVelocity(BodyId id) const {
    const Body* b = Find(id);
    return b ? ToGlm(b->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::AddForce(BodyId id, glm::vec3 value, ForceMode mode) {
    Body* b = Find(id);
    if (!b) {
        Log::Warning("Physics: AddForce on an unknown body");
        return false;
    }
    // The length test also catches values whose square overflows: a component of 1e20 gives an
    // infinite length, which is above the limit.
    if (!Finite(value) || glm::length(value) > kMaxForce) {
        Log::Warning("Physics: AddForce with an unusable value, ignored");
        return false;
    }
    switch (mode) {
    // Nothing moves yet; the value waits for the next Step. Calls add up, so two forces of 5 in
    // the same direction act as one of 10. For a kinematic body the sum is accepted here and
    // dropped in ApplyPendingForces.
    case ForceMode::Force: b->force += value; break;
    case ForceMode::Acceleration: b->accel += value; break;
    case ForceMode::Impulse: b->impulse += value; break;
    case ForceMode::VelocityChange: b->velocityChange += value; break;
    default:
        Log::Warning("Physics: AddForce with an unknown mode");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- colliders

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& in) {
    ColliderDesc d = in;
    d.shape = CheckedShape(d.shape);
    d.center = CheckedCenter(d.center);
    if (!ValidScale(d.scale)) {
        Log::Warning("Physics: collider scale is not usable, using one");
        d.scale = glm::vec3(1.0f);
    }
    if (!Finite(d.friction) || d.friction < 0.0f) d.friction = 0.6f;
    if (!Finite(d.restitution) || d.restitution < 0.0f) d.restitution = 0.0f;
    if (!ValidPosition(d.position)) d.position = glm::vec3(0.0f);
    if (!ValidRotation(d.rotation)) d.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (!ValidPosition(d.localPosition)) d.localPosition = glm::vec3(0.0f);
    if (!ValidRotation(d.localRotation)) d.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    d.rotation = Unit(d.rotation);
    d.localRotation = Unit(d.localRotation);

    Body* body = nullptr;
    if (d.body.Valid()) {
        body = Find(d.body);
        if (!body) {
            Log::Warning("Physics: collider given an unknown body, it stands alone");
            // The handle in desc is cleared too, because events and ray hits report it as the
            // collider's body.
            d.body = BodyId{};
        }
    }

    uint32_t slot;
    if (!freeColliderSlots_.empty()) {
        slot = freeColliderSlots_.back();
        freeColliderSlots_.pop_back();
    } else {
        slot = uint32_t(colliders_.size());
        colliders_.emplace_back();
        colliderGenerations_.push_back(1);
    }
    auto c = std::make_unique<Collider>();
    c->desc = d;
    // The collider joins the list before Refresh runs, since PlugBody builds the compound from
    // that list.
    if (body) {
        c->bodySlot = d.body.index;
        body->attached.push_back(slot);
    }
    colliders_[slot] = std::move(c);
    Refresh(slot);
    return ColliderId{slot, colliderGenerations_[slot]};
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    Collider* c = Find(id);
    if (!c) {
        Log::Warning("Physics: RemoveCollider on an unknown collider");
        return;
    }
    // Leaving the list first matters: the rebuild below goes through attached and must no longer
    // find this collider.
    if (c->bodySlot != kNoSlot) {
        auto& list = bodies_[c->bodySlot]->attached;
        list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    }
    c->desc.enabled = false;  // Refresh now takes it out of Bullet and rebuilds its body
    Refresh(id.index);
    // Must happen before the record is reset, as CollectEvents looks up both colliders of every
    // remembered pair.
    ForgetPairsOf(id.index);
    colliders_[id.index].reset();
    if (++colliderGenerations_[id.index] == 0) colliderGenerations_[id.index] = 1;
    freeColliderSlots_.push_back(id.index);
}

bool PhysicsWorld::SetColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation, glm::vec3 scale,
                                   bool teleport) {
    Collider* c = Find(id);
    if (!c) {
        Log::Warning("Physics: SetColliderPose on an unknown collider");
        return false;
    }
    if (c->bodySlot != kNoSlot) {
        Log::Warning("Physics: SetColliderPose on a collider that rides a body; use SetColliderLocalPose");
        return false;
    }
    if (!ValidPosition(position) || !ValidRotation(rotation) || !ValidScale(scale)) {
        Log::Warning("Physics: SetColliderPose with an unusable pose, ignored");
        return false;
    }
    c->desc.position = position;
    c->desc.rotation = Unit(rotation);
    // A new scale changes the shape itself and needs a rebuild. A plain move only writes the new
    // pose below, which is far cheaper.
    if (scale != c->desc.scale) {
        c->desc.scale = scale;
        Refresh(id.index);
    }
    // A disabled collider has no object. Its new pose stays in desc, and Refresh uses it when the
    // collider is enabled again.
    if (c->object) {
        const btTransform t = ShapeOffset(c->desc, c->desc.position, c->desc.rotation);
        c->motion->setWorldTransform(t);
        c->object->setWorldTransform(t);
        // With both poses equal the next step derives no velocity, so a jump does not hit bodies
        // as if it were a fast movement. Without teleport the old pose stays and the move becomes
        // a velocity.
        if (teleport) c->object->setInterpolationWorldTransform(t);
        LeanDynamicsWorld::MarkMoved(*c->object);
    }
    aabbsDirty_ = true;
    return true;
}

bool PhysicsWorld::SetColliderLocalPose(ColliderId id, glm::vec3 localPosition, glm::quat localRotation,
                                        glm::vec3 scale) {
    Collider* c = Find(id);
    if (!c) {
        Log::Warning("Physics: SetColliderLocalPose on an unknown collider");
        return false;
    }
    if (c->bodySlot == kNoSlot) {
        Log::Warning("Physics: SetColliderLocalPose on a standalone collider; use SetColliderPose");
        return false;
    }
    if (!ValidPosition(localPosition) || !ValidRotation(localRotation) || !ValidScale(scale)) {
        Log::Warning("Physics: SetColliderLocalPose with an unusable pose, ignored");
        return false;
    }
    // Normalised before the comparison because desc holds the normalised value; a raw one would
    // look different on every call and force a rebuild each time.
    localRotation = Unit(localRotation);
    if (localPosition == c->desc.localPosition && localRotation == c->desc.localRotation &&
        scale == c->desc.scale)
        return true;  // called every frame with the same values: nothing to rebuild
    c->desc.localPosition = localPosition;
    c->desc.localRotation = localRotation;
    c->desc.scale = scale;
    // For a solid collider this takes apart and re-adds the whole body, which is why the early
    // return above compares exactly.
    Refresh(id.index);
    return true;
}

bool PhysicsWorld::SetColliderBody(ColliderId id, BodyId bodyId, glm::vec3 localPosition,
                                   glm::quat localRotation) {
    Collider* c = Find(id);
    if (!c) {
        Log::Warning("Physics: SetColliderBody on an unknown collider");
        return false;
    }
    Body* target = nullptr;
    if (bodyId.Valid()) {
        target = Find(bodyId);
        if (!target) {
            Log::Warning("Physics: SetColliderBody with an unknown body");
            return false;
        }
    }
    // All input is checked before anything changes, so a refused call leaves the collider where it
    // was and on the body it had.
    if (target && (!ValidPosition(localPosition) || !ValidRotation(localRotation))) {
        Log::Warning("Physics: SetColliderBody with an unusable local pose");
        return false;
    }
    if (c->bodySlot != kNoSlot) {
        // The world pose is saved while the collider still knows its old body. If there is no new
        // one, it stays at that spot as a standalone collider.
        c->desc.position = ColliderWorldPosition(*c);
        c->desc.rotation = ColliderWorldRotation(*c);
        auto& list = bodies_[c->bodySlot]->attached;
        list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    }
    if (target) {
        c->bodySlot = bodyId.index;
        c->desc.body = bodyId;
        c->desc.localPosition = localPosition;
        c->desc.localRotation = Unit(localRotation);
        // Joins at the end of the list even when the target is the body it was already on, which
        // can change the collider that decides the body's friction.
        target->attached.push_back(id.index);
    } else {
        c->bodySlot = kNoSlot;
        c->desc.body = BodyId{};
    }
    // compoundOf still names the old body at this point; through it Refresh rebuilds both the body
    // left behind and the new one.
    Refresh(id.index);
    return true;
}

bool PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    Collider* c = Find(id);
    if (!c) {
        Log::Warning("Physics: SetColliderEnabled on an unknown collider");
        return false;
    }
    if (c->desc.enabled == enabled) return true;
    c->desc.enabled = enabled;
    Refresh(id.index);
    // Disabling gives no exit event for the pairs the collider was in. If it is enabled again and
    // touches, that counts as a new enter.
    if (!enabled) ForgetPairsOf(id.index);
    return true;
}

bool PhysicsWorld::SetColliderTrigger(ColliderId id, bool isTrigger) {
    Collider* c = Find(id);
    if (!c) {
        Log::Warning("Physics: SetColliderTrigger on an unknown collider");
        return false;
    }
    if (c->desc.isTrigger == isTrigger) return true;
    // Remembered pairs are kept. One that goes on touching gets no event for the change, but
    // CollectEvents stores its new kind, so a later exit is reported as that kind.
    c->desc.isTrigger = isTrigger;
    Refresh(id.index);
    return true;
}

bool PhysicsWorld::SetColliderShape(ColliderId id, const ColliderShape& shape, glm::vec3 center) {
    Collider* c = Find(id);
    if (!c) {
        Log::Warning("Physics: SetColliderShape on an unknown collider");
        return false;
    }
    c->desc.shape = CheckedShape(shape);
    c->desc.center = CheckedCenter(center);
    Refresh(id.index);
    return true;
}

std::optional<ColliderDesc> PhysicsWorld::GetCollider(ColliderId id) const {
    const Collider* c = Find(id);
    if (!c) return std::nullopt;
    return c->desc;
}

uint64_t PhysicsWorld::ColliderUserId(ColliderId id) const {
    const Collider* c = Find(id);
    return c ? c->desc.userId : 0;
}

// ---------------------------------------------------------------- reach

namespace {
// Room for what the sphere leaves out: Bullet's contact threshold and its
// broadphase's fattened boxes on both sides (0.14 m together), and a change
// of speed from forces applied during the step.
constexpr float kReachMargin = 0.5f;
}  // namespace

void PhysicsWorld::BodyReaches(float dt, std::vector<Reach>& out) const {
    out.clear();
    for (const auto& bp : bodies_) {
        if (!bp) continue;
        const Body& b = *bp;
        const btTransform& bt = b.rigid->getWorldTransform();
        // The box starts inside out, with huge lower and negative upper limits, so the first shape
        // added sets both.
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        bool any = false;
        auto add = [&](const btCollisionShape& shape, const btTransform& t) {
            btVector3 mn, mx;
            shape.getAabb(t, mn, mx);
            lo.setMin(mn);
            hi.setMax(mx);
            any = true;
        };
        if (b.inWorld && !b.solid.empty()) add(*b.rigid->getCollisionShape(), bt);
        // Its triggers from the body's pose now: their objects follow only at the next step.
        for (uint32_t cs : b.attached) {
            const Collider& c = *colliders_[cs];
            if (c.object && c.shape) add(*c.shape, bt * ShapeOffset(c.desc, c.desc.localPosition, c.desc.localRotation));
        }
        if (!any) continue;
        // Half the diagonal of the box around all shapes, so the sphere holds the box whichever
        // way it is turned. A ball of radius 0.5 gives 0.866.
        float radius = float((hi - lo).length()) * 0.5f;
        // Impulses and velocity changes still waiting will act in full at the start of the step,
        // so they count as speed already. The mass is kept at kMinMass or more, so the division is
        // defined.
        const glm::vec3 dv = b.impulse / b.settings.mass + b.velocityChange;
        const float speed = float(b.rigid->getLinearVelocity().length()) + glm::length(dv) +
                            float(b.rigid->getAngularVelocity().length()) * radius;
        // The ball of radius 0.5 at speed 10 with dt 0.02 gets 0.866 + 0.4 + 0.5 = 1.766. The spin
        // term above adds the speed of the outermost points.
        radius += 2.0f * speed * dt + kReachMargin;
        out.push_back({ToGlm((lo + hi) * 0.5), radius});
    }
}

float PhysicsWorld::BoundingRadius(const ColliderShape& shape, glm::vec3 center, glm::vec3 scale) {
    // Works from the plain description, without a Bullet shape. The radius is measured from the
    // collider's frame and not from its centre, so it holds for every rotation.
    const glm::vec3 s = glm::abs(scale);
    float r = 0;
    switch (shape.type) {
    case ShapeType::Box: r = glm::length(shape.halfExtents * s); break;
    case ShapeType::Capsule: {
        float along = s.y, across = std::max(s.x, s.z);
        if (shape.axis == CapsuleAxis::X) along = s.x, across = std::max(s.y, s.z);
        if (shape.axis == CapsuleAxis::Z) along = s.z, across = std::max(s.x, s.y);
        // The farthest point is a tip, half the height away, unless the capsule is so short that
        // it is only a sphere: height 2 and radius 0.5 give 1, height 0.5 gives 0.5.
        r = std::max(0.5f * shape.height * along, shape.radius * across);
        break;
    }
    case ShapeType::Sphere:
    default: r = shape.radius * std::max({s.x, s.y, s.z}); break;
    }
    return r + glm::length(center * s);
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::ApplyPendingForces(float dt) {
    for (auto& bp : bodies_) {
        if (!bp) continue;
        Body& b = *bp;
        if (!b.settings.isKinematic) {
            btRigidBody& rb = *b.rigid;
            // SetBodySettings has worked out the damping for the old step length, so it is only
            // redone when the length changes.
            if (dt != dampingStep_)
                rb.setDamping(BulletDamping(b.settings.drag, dt), BulletDamping(b.settings.angularDrag, dt));
            const float mass = b.settings.mass;
            // An acceleration becomes a force by multiplying with the mass, so Bullet's division
            // by mass cancels out. With mass 2, a force of 10 over 0.02 s adds 0.1 to the speed.
            const glm::vec3 force = b.force + b.accel * mass;
            if (force != glm::vec3(0.0f)) rb.applyCentralForce(ToBt(force));
            // Impulses change the velocity at once and do not depend on dt: an impulse of 10 on
            // mass 2 adds 5.
            const glm::vec3 dv = b.impulse / mass + b.velocityChange;
            if (dv != glm::vec3(0.0f)) rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(dv) * rb.getLinearFactor());
        }
        // Cleared for kinematic bodies as well, or forces given to one would pile up and all act
        // when it turns dynamic.
        b.force = b.accel = b.impulse = b.velocityChange = glm::vec3(0.0f);
    }
    // Set after the loop, because each body in it compares with the previous step length.
    dampingStep_ = dt;
}

void PhysicsWorld::SyncAttachedTriggers() {
    for (auto& bp : bodies_) {
        if (!bp) continue;
        const btTransform& bt = bp->rigid->getWorldTransform();
        for (uint32_t cs : bp->attached) {
            Collider& c = *colliders_[cs];
            // Among attached colliders only enabled triggers have an object; solid ones move with
            // the compound.
            if (!c.object) continue;
            const btTransform t = bt * ShapeOffset(c.desc, c.desc.localPosition, c.desc.localRotation);
            c.object->setWorldTransform(t);
            // Both poses are set, so the trigger carries no movement of its own from one step to
            // the next.
            c.object->setInterpolationWorldTransform(t);
        }
    }
}

void PhysicsWorld::Step(float dt) {
    // Cleared before the check, so a skipped step reports no events from the one before. Forces
    // that are waiting survive a skipped step and act in the next good one.
    events_.clear();
    if (!Finite(dt) || dt <= 0.0f || dt > 1.0f) {
        Log::Warning("Physics: Step with an unusable time step " + std::to_string(dt) + ", skipped");
        return;
    }
    ApplyPendingForces(dt);
    SyncAttachedTriggers();
    // Variable-step mode: exactly one step of dt, no interpolation.
    world_->stepSimulation(dt, 0, dt);

    for (auto& bp : bodies_) {
        if (!bp || bp->settings.isKinematic) continue;
        btRigidBody& rb = *bp->rigid;
        if (bp->settings.freezeRotation) {
            // Put back the exact rotation the game set; Bullet's integration
            // would round it a little every step.
            btTransform t = rb.getWorldTransform();
            t.setRotation(ToBt(bp->rotation));
            rb.setWorldTransform(t);
            rb.setInterpolationWorldTransform(t);
            rb.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            // Bullet has turned the body, so our copy has to follow; BodyRotation and the poses of
            // attached colliders are read from it.
            bp->rotation = glm::normalize(ToGlm(rb.getWorldTransform().getRotation()));
        }
    }
    // Bullet fitted the bounds during the step, before the bodies reached their final positions,
    // so the next ray needs them fitted again.
    aabbsDirty_ = true;
    CollectEvents();
}

uint32_t PhysicsWorld::ResolveCollider(const btCollisionObject* o, int childIndex) const {
    const int own = o->getUserIndex2();
    // Standalone colliders and attached triggers carry their own slot. Everything else is a body,
    // whose child index has to be looked up.
    if (own >= 0) {
        const auto slot = uint32_t(own);
        return (slot < colliders_.size() && colliders_[slot]) ? slot : kNoSlot;
    }
    const int bodySlot = o->getUserIndex();
    if (bodySlot < 0 || size_t(bodySlot) >= bodies_.size() || !bodies_[size_t(bodySlot)]) return kNoSlot;
    const Body& b = *bodies_[size_t(bodySlot)];
    if (b.solid.empty()) return kNoSlot;
    // With a single shape used directly Bullet gives no child index, and the fallback to the first
    // entry is then the right collider.
    if (childIndex >= 0 && size_t(childIndex) < b.solid.size()) return b.solid[size_t(childIndex)];
    return b.solid[0];
}

void PhysicsWorld::CollectEvents() {
    struct Touch {
        uint32_t a = 0, b = 0;  // a < b
        std::vector<ContactPoint> contacts;
    };
    // Keyed by pair, so points from several manifolds of the same two colliders are gathered
    // together, and the map hands the pairs out in the order the comparison below needs.
    std::map<uint64_t, Touch> now;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet keeps points for shapes that are near but apart. Only those within the
            // contact offset count as touching.
            if (p.getDistance() > kContactOffset) continue;
            const uint32_t s0 = ResolveCollider(o0, p.m_index0);
            const uint32_t s1 = ResolveCollider(o1, p.m_index1);
            if (s0 == kNoSlot || s1 == kNoSlot || s0 == s1) continue;
            Touch& t = now[PairKey(s0, s1)];
            t.a = std::min(s0, s1);
            t.b = std::max(s0, s1);
            // Bullet's normal points from body1 towards body0: that is "from
            // the other towards this one" for body0.
            ContactPoint cp;
            cp.point = ToGlm((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5);
            cp.normal = ToGlm(p.m_normalWorldOnB);
            // The normal must point from b towards a. If body0 is slot 7 and body1 slot 3, then a
            // is 3 and Bullet's normal runs from 3 to 7, so it is turned round.
            if (s0 != t.a) cp.normal = -cp.normal;
            cp.separation = float(p.getDistance());
            t.contacts.push_back(cp);
        }
    }

    auto makeEvent = [this](uint32_t a, uint32_t b, bool trigger, bool enter) {
        // Both slots still hold a collider even for an exit, since removal takes a collider's
        // pairs out of touching_.
        const Collider& ca = *colliders_[a];
        const Collider& cb = *colliders_[b];
        ContactEvent e;
        e.type = trigger ? (enter ? ContactEventType::TriggerEnter : ContactEventType::TriggerExit)
                         : (enter ? ContactEventType::CollisionEnter : ContactEventType::CollisionExit);
        e.colliderA = ColliderId{a, colliderGenerations_[a]};
        e.colliderB = ColliderId{b, colliderGenerations_[b]};
        e.userIdA = ca.desc.userId;
        e.userIdB = cb.desc.userId;
        e.bodyA = ca.desc.body;
        e.bodyB = cb.desc.body;
        return e;
    };

    std::vector<uint64_t> keys;
    std::vector<uint8_t> triggers;
    keys.reserve(now.size());
    triggers.reserve(now.size());
    std::vector<ContactEvent> exits;
    size_t old = 0;
    // Walks two sorted lists side by side. With old keys 10, 20, 40 and new keys 20, 30, key 10 is
    // an exit, 20 stays silent, 30 is an enter, and 40 is left over for the loop below. The events
    // then read enter 30, exit 10, exit 40.
    for (auto& [key, t] : now) {
        while (old < touching_.size() && touching_[old] < key) {
            exits.push_back(makeEvent(uint32_t(touching_[old] >> 32), uint32_t(touching_[old] & 0xffffffffu),
                                      touchingIsTrigger_[old] != 0, false));
            ++old;
        }
        // One trigger is enough to make the pair a trigger pair. The flag is remembered with the
        // key, so an exit does not depend on what the colliders have become since.
        const bool trigger = colliders_[t.a]->desc.isTrigger || colliders_[t.b]->desc.isTrigger;
        if (old < touching_.size() && touching_[old] == key) {
            ++old;  // still touching: nothing to say
        } else {
            ContactEvent e = makeEvent(t.a, t.b, trigger, true);
            e.contacts = std::move(t.contacts);
            events_.push_back(std::move(e));
        }
        keys.push_back(key);
        triggers.push_back(trigger ? 1 : 0);
    }
    for (; old < touching_.size(); ++old)
        exits.push_back(makeEvent(uint32_t(touching_[old] >> 32), uint32_t(touching_[old] & 0xffffffffu),
                                  touchingIsTrigger_[old] != 0, false));
    for (ContactEvent& e : exits) events_.push_back(std::move(e));
    // The new keys come out of the map in order, which keeps touching_ sorted for the next step.
    touching_ = std::move(keys);
    touchingIsTrigger_ = std::move(triggers);
}

// ---------------------------------------------------------------- queries

namespace {

struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), hitTriggers(triggers) {}
    // Replaces Bullet's test of filter groups, so the ray meets every object except triggers, and
    // those too when hitTriggers is set.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o && (hitTriggers || o->hasContactResponse());
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet calls this for a hit closer than the one held so far, so the last index stored
        // belongs to the final hit. It is copied because the shape info exists only during the
        // call. For a compound it is the number of the child.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    bool hitTriggers;
    int childIndex = -1;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                bool hitTriggers) {
    // NaN is tested by itself because it would pass the comparison with zero. An infinite distance
    // is allowed and is cut down below.
    if (!ValidPosition(origin) || !Finite(direction) || glm::length(direction) < 1e-12f ||
        std::isnan(maxDistance) || maxDistance <= 0.0f) {
        Log::Warning("Physics: Raycast with an unusable ray");
        return std::nullopt;
    }
    // Twice the largest coordinate, 2e6, spans the whole usable range along an axis and keeps the
    // end point finite.
    maxDistance = std::min(maxDistance, 2.0f * kMaxCoordinate);
    // Bullet tests the ray against stored bounds first. Without the refit, an object moved since
    // the last step could be missed or looked for at its old place.
    if (aabbsDirty_) {
        SyncAttachedTriggers();
        world_->updateAabbs();
        aabbsDirty_ = false;
    }
    // The length of the direction is ignored, so the distance is in world units whatever the
    // caller passes.
    const glm::vec3 dir = glm::normalize(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestHit cb(from, to, hitTriggers);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.m_collisionObject) return std::nullopt;
    const uint32_t slot = ResolveCollider(cb.m_collisionObject, cb.childIndex);
    if (slot == kNoSlot) return std::nullopt;
    const Collider& c = *colliders_[slot];
    RaycastHit hit;
    hit.collider = ColliderId{slot, colliderGenerations_[slot]};
    hit.body = c.desc.body;
    hit.userId = c.desc.userId;
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    // The fraction runs from 0 at the origin to 1 at the end of the ray: 0.25 of a ray of 100 is a
    // distance of 25.
    hit.distance = float(cb.m_closestHitFraction) * maxDistance;
    return hit;
}
