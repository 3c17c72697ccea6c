/*
 * Stores each pose local to its parent and derives the world pose on demand. Position() and the
 * point conversions multiply matrices up the chain, while Rotation(), LossyScale() and WorldPose()
 * read a cache that Refresh() validates first. Setters convert world values through the parent,
 * then stamp the transform from a shared clock, which is how descendants notice the change.
 * SetParent() relinks both sides, restores the world pose if asked and lets the owner update its
 * active state.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace {
// glm::angleAxis without the sine and cosine of a zero angle, which most
// turns have on two of their axes: the same quaternion to the bit, signed
// zeros included (cos 0 is 1, sin of a signed zero is that zero).
glm::quat AngleAxis(float angle, const glm::vec3& axis) {
    if (angle == 0.0f) return glm::quat(1.0f, axis * angle);
    return glm::angleAxis(angle, axis);
}
}  // namespace

glm::quat Transform::Euler(const glm::vec3& d) {
    // Z, then X, then Y: the usual order for yaw-pitch-roll in a Y-up world.
    const glm::vec3 r = glm::radians(d);
    return AngleAxis(r.y, glm::vec3(0, 1, 0)) * AngleAxis(r.x, glm::vec3(1, 0, 0)) *
           AngleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::EulerAngles(const glm::quat& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // This element is -sin(x); the clamp keeps rounding just past 1 from making asin() return NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);  // row 1, column 2
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90, yaw and roll turn about the same axis and only their combination is
        // known, so it all goes to y: (90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return glm::degrees(glm::vec3(x, y, z));
}

Transform* Transform::Parent() const { return parent_ ? &parent_->GetTransform() : nullptr; }

glm::mat4 Transform::WorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->GetTransform().WorldMatrix() * local : local;
}

glm::vec3 Transform::Position() const {
    return parent_ ? glm::vec3(parent_->GetTransform().WorldMatrix() * glm::vec4(localPosition_, 1.0f))
                   : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition_ = parent_ ? parent_->GetTransform().InverseTransformPoint(world) : world;
    Changed();
}

glm::quat Transform::Rotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    const glm::quat w = glm::normalize(world);
    // World is parent * local, so the parent's inverse goes on the left; normalizing stops
    // rounding errors from building up.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->GetTransform().Rotation()) * w) : w;
    Changed();
}

glm::vec3 Transform::LossyScale() const {
    Refresh();
    return worldScale_;
}

uint64_t Transform::WorldPose(glm::vec3& p, glm::quat& r, glm::vec3& s) const {
    const uint64_t version = Refresh();
    p = worldPosition_;
    r = worldRotation_;
    s = worldScale_;
    return version;
}

uint64_t Transform::Refresh() const {
    // Fresh unless this transform or an ancestor changed after it was computed.
    for (const Transform* t = this;;) {
        // A parent stamped 7 makes a child computed at 5 stale, even if the child's own stamp is
        // older.
        if (t->changedAt_ > computedAt_) return Recompute();
        if (!t->parent_) return computedAt_;
        t = &t->parent_->GetTransform();
    }
}

uint64_t Transform::Recompute() const {
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        const Transform& p = parent_->GetTransform();
        p.Refresh();
        // Scale, rotate, then move: under an unrotated parent at (10, 0, 0) with scale 2, local
        // (1, 0, 0) lands at (12, 0, 0).
        worldPosition_ = p.worldPosition_ + p.worldRotation_ * (p.worldScale_ * localPosition_);
        worldRotation_ = p.worldRotation_ * localRotation_;
        worldScale_ = p.worldScale_ * localScale_;
    }
    // The clock's reading is at or above every stamp given so far, so only a later Changed() can
    // exceed it.
    computedAt_ = clock_;
    return computedAt_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::RotateWorld(const glm::vec3& eulerDegrees) {
    SetRotation(Euler(eulerDegrees) * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 u = glm::length(up) < 1e-6f ? glm::vec3(0, 1, 0) : glm::normalize(up);
    // An up hint along the view direction says nothing about roll: pick another.
    if (std::abs(glm::dot(dir, u)) > 0.9999f) u = std::abs(dir.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    const glm::vec3 right = glm::normalize(glm::cross(u, dir));
    const glm::vec3 realUp = glm::cross(dir, right);
    glm::mat3 m(right, realUp, dir);  // columns: +X, +Y, +Z in world space
    SetRotation(glm::quat_cast(m));
}

Transform* Transform::Child(size_t index) const {
    return index < children_.size() ? &children_[index]->GetTransform() : nullptr;
}

// Unlike FindPath(), this also returns a child waiting for destruction.
Transform* Transform::FindChild(const std::string& name) const {
    for (SceneObject* c : children_)
        if (c->Name() == name) return &c->GetTransform();
    return nullptr;
}

Transform* Transform::FindPath(std::string_view path) {
    Transform* t = this;
    while (t && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        Transform* next = nullptr;
        for (SceneObject* c : t->children_)
            if (!c->PendingDestroy() && c->Name() == part) {
                next = &c->GetTransform();
                break;
            }
        // The first match is final: with two children "A", the path "A/B" fails if only the second
        // has a "B".
        t = next;
    }
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == Parent()) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    HierarchyChanged();
    // Read before relinking, while the old parent still defines the world pose.
    const glm::vec3 wp = Position();
    const glm::quat wr = Rotation();
    const glm::vec3 ws = LossyScale();
    if (parent_) {
        auto& sib = parent_->GetTransform().children_;
        sib.erase(std::remove(sib.begin(), sib.end(), owner_), sib.end());
    }
    parent_ = parent ? parent->owner_ : nullptr;
    if (parent_) parent_->GetTransform().children_.push_back(owner_);
    if (keepWorld) {
        // These convert through parent_, so they must follow the relinking.
        SetPosition(wp);
        SetRotation(wr);
        const glm::vec3 ps = parent_ ? parent_->GetTransform().LossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of 2 gives local 3; an axis where the parent is 0 can't be
        // divided and takes the world value.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed even after the setters: localScale_ was written directly, and with keepWorld false
    // nothing has stamped the new parent yet.
    Changed();
    // Comes last because it can run enable and disable handling, which then sees the finished pose
    // and links.
    owner_->OnParentChanged();
}
