#pragma once
// The one scene: it owns every object, runs the component lifecycle and the
// routines, and defers destruction to the end of the frame. The order of it
// all is written down in docs/lifecycle.md.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/TypeInfo.h"

// Engine services that live beside the scene (physics world, draw lists...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // The object was just marked for destruction; it is removed at the end
    // of the frame, but a system can let go of it at once.
    virtual void OnObjectDestroyed(SceneObject&) {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the frame loop runs (the last one made).
    static Scene* Current() { return current_; }

    // Loading. Throws ContentError naming the file, object and field.
    void LoadFile(const std::string& path, const std::string& templatesDir);
    void LoadJson(const nlohmann::json& doc, const std::string& fileName, const std::string& templatesDir = "");
    // Whether copies of templates that a scene file places inactive are left
    // as placeholders until first activated (the default), or built at once.
    void SetDeferInactiveCopies(bool on) { deferInactiveCopies_ = on; }
    // Template files by name ("prefabs/Earth/Level_1"), cached. When the file
    // is read by this call, parsed (if given) receives its parse.
    Template LoadTemplate(const std::string& name, std::shared_ptr<const ObjectDesc>* parsed = nullptr);

    // Objects made at run time.
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // A copy of a template at a world position and rotation; with a parent
    // it becomes the parent's child keeping that world pose.
    SceneObject* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr);
    // A copy of an object's description under a parent, keeping the
    // template's local placement.
    SceneObject* Instantiate(const Template& t, Transform* parent);
    // Removal at the end of the frame; from now on lookups no longer find it.
    void Destroy(SceneObject* object);

    // Lookups skip objects waiting for destruction.
    SceneObject* Find(const std::string& name) const;
    SceneObject* FindWithTag(const std::string& tag) const;  // active objects only
    SceneObject* FindPath(const std::string& path) const;    // "Root/Child/Child"
    std::vector<SceneObject*> Roots() const;
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

    // Frame phases, called by the frame loop in this order.
    void RunStarts();
    void RunPhysicsStep();
    void RunFrame();
    void RunRoutines(WaitKind phase);  // Seconds+NextFrame together, or EndOfFrame
    void FlushDestroyed();

    void StartRoutine(Component& owner, Routine routine);
    size_t RoutineCount() const;

    template <class S>
    S& System() {
        auto& slot = systems_[std::type_index(typeid(S))];
        if (!slot) slot = std::make_unique<S>(*this);
        return static_cast<S&>(*slot);
    }

    // Called by SceneObject when activation changes.
    void RunEnable(std::vector<Component*>& comps);
    void RunDisable(std::vector<Component*>& comps);
    void OnComponentAdded(Component& c);
    void OnTagChanged(SceneObject& o, const std::string& before);
    // An object became active or inactive in the hierarchy, or is on its way out.
    void OnActivityChanged() { ++activity_; }
    void BuildPlaceholder(SceneObject& o);

private:
    friend class SceneLoader;
    struct RoutineEntry {
        Routine::Handle handle;
        ObjectId owner;  // the component's scene object
        bool dead = false;
    };
    void Resume(RoutineEntry& e);
    void KillRoutinesOf(const SceneObject* obj);
    SceneObject* Adopt(std::unique_ptr<SceneObject> o);
    void MarkDestroyed(SceneObject* o);
    // A component with a hook of this kind, in the order they were enabled.
    struct HookList {
        std::vector<Component*> items;
        bool Component::*listed;
        bool Component::*missing;
        // Types found without the hook: their later copies (meteors, their
        // meshes, sparks made every few frames) are not tried again.
        std::vector<std::type_index> without = {};
    };
    void List(HookList& list, Component& c);
    template <class Fn>
    void RunHooks(HookList& list, const char* hook, Fn fn);
    void Unlist(HookList& list);

    static inline Scene* current_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Ref<Component>> pendingStart_;
    // Enabled components with a frame or a step hook, so a pass visits only
    // what runs and reads one cached flag for each.
    HookList frameHooks_{{}, &Component::inFrameList_, &Component::noFrameHook_};
    HookList stepHooks_{{}, &Component::inStepList_, &Component::noStepHook_};
    // The objects with a tag, and the answer FindWithTag last gave for it,
    // good while no object's activity or tag has changed since (the game asks
    // for the planet every step, among dozens of inactive ones).
    struct Tagged {
        std::vector<SceneObject*> objects;
        mutable SceneObject* first = nullptr;
        mutable uint64_t firstAt = 0;  // activity_ + 1 when first was found; 0: none
    };
    std::unordered_map<std::string, Tagged> tagged_;
    uint64_t activity_ = 0;
    std::vector<RoutineEntry> routines_;
    std::vector<RoutineEntry> incoming_;
    int building_ = 0;  // while > 0, activation changes run no hooks
    bool deferInactiveCopies_ = true;
    uint64_t componentSerial_ = 0;
    std::string templatesDir_;
    std::map<std::string, Template> templates_;
    std::map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
};
