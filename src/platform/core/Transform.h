#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// World space is left-handed: +X right, +Y up, +Z forward; angles in degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    SceneObject* Owner() const { return owner_; }

    // Local pose.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Changed();
    }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Changed();
    }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Changed();
    }

    // World pose.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 LossyScale() const;
    // Position, rotation and lossy scale in one walk up the hierarchy, for
    // code that needs all three every step (colliders following the planet).
    // Kept from step to step and recomputed only after this transform or
    // an ancestor changed. Returns the pose version (below).
    uint64_t WorldPose(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const;
    // Grows whenever the world pose may have changed: a consumer that pushes
    // poses elsewhere (the physics world) skips what has not moved.
    uint64_t PoseVersion() const { return Refresh(); }
    glm::mat4 WorldMatrix() const;

    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    // Local direction to world direction (rotation only, no scale).
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Turns by Euler angles (degrees) about the world axes: Z first, then X,
    // then Y, composed on the world side of the current rotation.
    void RotateWorld(const glm::vec3& eulerDegrees);
    // Points +Z at the target with +Y as close to `up` as possible.
    void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

    // Hierarchy.
    Transform* Parent() const;
    // Keeps the world pose unless keepWorld is false.
    void SetParent(Transform* parent, bool keepWorld = true);
    size_t ChildCount() const { return children_.size(); }
    Transform* Child(size_t index) const;
    Transform* FindChild(const std::string& name) const;
    // A descendant by "Child/Grandchild" ("" is this one; empty parts are
    // skipped). Objects waiting for destruction are not found.
    Transform* FindPath(std::string_view path);
    const std::vector<SceneObject*>& Children() const { return children_; }
    bool IsChildOf(const Transform* ancestor) const;
    // Bumped whenever what FindPath could find may change anywhere: a parent
    // set, a name changed, an object marked for destruction or freed. A path
    // resolved at one version holds while it stays the same.
    static uint64_t HierarchyVersion() { return hierarchyVersion_; }
    static void HierarchyChanged() { ++hierarchyVersion_; }

    static glm::quat Euler(const glm::vec3& degrees);
    static glm::vec3 EulerAngles(const glm::quat& q);

private:
    friend class SceneObject;
    friend class Scene;
    // The local pose or the parent changed: the cached world poses of this
    // transform and its descendants are stale. Only this transform is
    // stamped; a descendant finds out when it is next read, by comparing
    // stamps on the way up, so turning the planet does not walk everything
    // on it.
    void Changed() { changedAt_ = ++clock_; }
    // Brings the cached world pose up to date (parents first) and returns
    // the clock reading at which it was computed.
    uint64_t Refresh() const;
    uint64_t Recompute() const;
    SceneObject* owner_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::vec3 worldScale_{1.0f};
    // Stale while computedAt_ is behind the changedAt_ of this transform or an ancestor.
    uint64_t changedAt_ = 1;
    mutable uint64_t computedAt_ = 0;
    static inline uint64_t clock_ = 1;
    static inline uint64_t hierarchyVersion_ = 1;
};
