#pragma once
// A named, tagged node of the scene: a transform and the components on it.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

struct ObjectDesc;

class SceneObject final : public Object {
public:
    SceneObject(Scene* scene, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) {
        name_ = std::move(n);
        Transform::HierarchyChanged();
    }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t);
    Scene& GetScene() const { return *scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // Own flag, and whether it and every ancestor are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_ && !pendingDestroy_; }
    void SetActive(bool on);
    bool PendingDestroy() const { return pendingDestroy_; }
    // A placeholder the scene file left for an inactive template copy: its
    // components and children are built when it is first activated.
    bool Unbuilt() const { return unbuilt_; }

    // Components. Adding one to an active object runs its creation at once.
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeDesc& type);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth first, this object first; inactive descendants only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // What this object was built from, so it can serve as a template.
    const std::shared_ptr<const ObjectDesc>& Desc() const;
    void SetDesc(std::shared_ptr<const ObjectDesc> d) {
        desc_ = std::move(d);
        makeDesc_ = nullptr;
    }
    // The description made when first asked for (a placeholder keeps only
    // its template and its own overrides until then).
    void SetDescMaker(std::function<std::shared_ptr<const ObjectDesc>()> make) {
        desc_.reset();
        makeDesc_ = std::move(make);
    }

    // Transform callback: the parent changed, so the active state may have.
    void OnParentChanged();

private:
    friend class Scene;
    friend class SceneLoader;
    void RefreshActive(std::vector<Component*>& enabling, std::vector<Component*>& disabling);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    Component* Attach(std::unique_ptr<Component> c, const TypeDesc* type);

    Scene* scene_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool unbuilt_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::shared_ptr<const ObjectDesc> desc_;
    mutable std::function<std::shared_ptr<const ObjectDesc>()> makeDesc_;
};

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    for (SceneObject* child : transform_.Children()) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
