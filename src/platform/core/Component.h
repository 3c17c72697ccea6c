#pragma once
// Behaviour attached to a scene object. Every hook is optional; the order in
// which the scene calls them is written down in docs/lifecycle.md.
#include <exception>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;
struct TypeDesc;

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const TypeDesc* Type() const { return type_; }
    const std::string& TypeName() const;

    // True while the owner is active in the hierarchy and not being destroyed.
    bool IsActive() const;

    // Runs the routine at once up to its first wait; it then lives until its
    // body returns or this component's object is destroyed or deactivated.
    void StartRoutine(Routine routine);

    template <class T>
    T* GetComponent() const;

    // True once one of its hooks threw: it was disabled then, for good.
    bool Failed() const { return failed_; }

    // The one way the engine calls a hook: one that throws is logged with the
    // component's type and the hook's name, and the component is disabled;
    // the game goes on.
    template <class Fn>
    void Dispatch(const char* hook, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            Fail(hook, e.what());
        } catch (...) {
            Fail(hook, "an exception of unknown type");
        }
    }

    // Hooks.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // A type without its own frame or step hook lands here once, and the
    // scene then leaves it out of that pass for good.
    virtual void OnFrame() { noFrameHook_ = true; }
    virtual void OnPhysicsStep() { noStepHook_ = true; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    void Fail(const char* hook, const std::string& what);

    friend class SceneObject;
    friend class Scene;
    friend class SceneLoader;
    SceneObject* owner_ = nullptr;
    const TypeDesc* type_ = nullptr;
    uint64_t serial_ = 0;  // creation sequence: ties in the creation order
    bool created_ = false;
    bool enabled_ = false;
    bool started_ = false;
    bool failed_ = false;
    // Cached for the frame and step passes: enabled, and its object neither
    // inactive nor on its way out.
    bool runs_ = false;
    bool inFrameList_ = false, inStepList_ = false;
    bool noFrameHook_ = false, noStepHook_ = false;
};
