// The physics components: settings from content, and their life in the
// scene's physics world.
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

void RigidBody::Describe(TypeInfo<RigidBody>& t) {
    t.Order(-100);
    t.Field("mass", &RigidBody::mass_);
    t.Field("drag", &RigidBody::drag_);
    t.Field("angularDrag", &RigidBody::angularDrag_);
    t.Field("useGravity", &RigidBody::useGravity_);
    t.Field("freezeRotation", &RigidBody::freezeRotation_);
    t.Field("kinematic", &RigidBody::kinematic_);
}

// continuous is not copied, so it keeps its default of false. The setters below send this whole
// set, so a change to one field carries the current values of the others.
BodySettings RigidBody::Settings() const {
    BodySettings s;
    s.mass = mass_;
    s.drag = drag_;
    s.angularDrag = angularDrag_;
    s.useGravity = useGravity_;
    s.freezeRotation = freezeRotation_;
    s.isKinematic = kinematic_;
    return s;
}

namespace {
PhysicsWorld* WorldOf(const Component& c) { return &c.GetScene().System<PhysicsSystem>().World(); }
}  // namespace

// Before the body exists only the field changes; PhysicsSystem::Add later hands it over through
// Settings().
void RigidBody::Mass(float m) {
    mass_ = m;
    if (body_) WorldOf(*this)->SetBodySettings(body_, Settings());
}
void RigidBody::UseGravity(bool on) {
    useGravity_ = on;
    if (body_) WorldOf(*this)->SetBodySettings(body_, Settings());
}
// While on, PhysicsSystem::Step also leaves the transform's rotation alone instead of copying the
// body's.
void RigidBody::FreezeRotation(bool on) {
    freezeRotation_ = on;
    if (body_) WorldOf(*this)->SetBodySettings(body_, Settings());
}
glm::vec3 RigidBody::Velocity() const { return body_ ? WorldOf(*this)->BodyVelocity(body_) : glm::vec3(0); }
// Unlike the settings, a velocity given without a body is dropped, not kept for later; AddForce
// does the same.
void RigidBody::Velocity(const glm::vec3& v) {
    if (body_) WorldOf(*this)->SetBodyVelocity(body_, v);
}
void RigidBody::AddForce(const glm::vec3& f, ForceMode mode) {
    if (body_) WorldOf(*this)->AddForce(body_, f, mode);
}
void RigidBody::OnEnable() { GetScene().System<PhysicsSystem>().Add(*this); }
// The body goes, and enabling again makes a new one from the settings and the transform's pose;
// the old velocity is not carried over.
void RigidBody::OnDisable() { GetScene().System<PhysicsSystem>().Remove(*this); }

void Collider::Enabled(bool on) {
    if (enabled_ == on) return;
    // Stored before Update, which reads it back through Enabled(). Without an id the value waits
    // for PhysicsSystem::Add.
    enabled_ = on;
    if (id_) GetScene().System<PhysicsSystem>().Update(*this);
}
void Collider::OnEnable() { GetScene().System<PhysicsSystem>().Add(*this); }
void Collider::OnDisable() { GetScene().System<PhysicsSystem>().Remove(*this); }

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
    DescribeCommon(t);
    t.Field("radius", &SphereCollider::radius_);
}
ColliderShape SphereCollider::MakeShape() const { return ColliderShape::Sphere(radius_); }

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    DescribeCommon(t);
    t.Field("size", &BoxCollider::size_);
}
// size_ holds full edge lengths and Box takes halves: an edge of 1 gives 0.5.
ColliderShape BoxCollider::MakeShape() const { return ColliderShape::Box(size_ * 0.5f); }

void CapsuleCollider::Describe(TypeInfo<CapsuleCollider>& t) {
    DescribeCommon(t);
    t.Field("radius", &CapsuleCollider::radius_);
    t.Field("height", &CapsuleCollider::height_);
    t.Field("direction", &CapsuleCollider::direction_);
}
ColliderShape CapsuleCollider::MakeShape() const {
    // Any direction other than 0 or 2 becomes Y.
    const CapsuleAxis axis = direction_ == 0 ? CapsuleAxis::X : direction_ == 2 ? CapsuleAxis::Z : CapsuleAxis::Y;
    return ColliderShape::Capsule(radius_, height_, axis);
}
