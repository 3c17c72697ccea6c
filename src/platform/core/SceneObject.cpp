/*
 * Keeps a scene object's components, tag and active state, and tells the scene when they change. A
 * change of the own flag or of the parent sends RefreshActive down the subtree, which updates the
 * cached flags and collects the affected components. The scene gets those lists only after the
 * walk, disabling first, so it acts on flags that are already up to date.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Scene.h"

SceneObject::SceneObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() {
    Transform::HierarchyChanged();
    // Components go first, while the object they point to still exists.
    components_.clear();
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const TypeDesc* type) {
    c->owner_ = this;
    c->type_ = type;
    components_.push_back(std::move(c));
    return components_.back().get();
}

Component* SceneObject::AddComponent(const TypeDesc& type) {
    Component* c = Attach(type.create(), &type);
    scene_->OnComponentAdded(*c);
    return c;
}

void SceneObject::SetTag(std::string t) {
    if (t == tag_) return;
    std::string before = std::move(tag_);
    tag_ = std::move(t);
    scene_->OnTagChanged(*this, before);
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    // Building comes before the walk below, so that RefreshActive also finds the new components
    // and children.
    if (on && unbuilt_) scene_->BuildPlaceholder(*this);
    activeSelf_ = on;
    std::vector<Component*> enabling, disabling;
    RefreshActive(enabling, disabling);
    scene_->RunDisable(disabling);
    scene_->RunEnable(enabling);
}

void SceneObject::OnParentChanged() {
    std::vector<Component*> enabling, disabling;
    RefreshActive(enabling, disabling);
    scene_->RunDisable(disabling);
    scene_->RunEnable(enabling);
}

void SceneObject::RefreshActive(std::vector<Component*>& enabling, std::vector<Component*>& disabling) {
    SceneObject* parent = transform_.parent_;
    const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    // Descendants depend on this object only through this flag, so an unchanged result ends the
    // walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_->OnActivityChanged();
    for (auto& c : components_) (now ? enabling : disabling).push_back(c.get());
    for (SceneObject* child : transform_.children_) child->RefreshActive(enabling, disabling);
}

const std::shared_ptr<const ObjectDesc>& SceneObject::Desc() const {
    if (makeDesc_) {
        // Moved out and cleared before it runs: the maker runs once, and a nested Desc call gets
        // the still empty desc_ instead of starting it again.
        auto make = std::move(makeDesc_);
        makeDesc_ = nullptr;
        desc_ = make();
    }
    return desc_;
}
