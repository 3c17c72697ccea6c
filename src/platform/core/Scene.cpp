/*
 * Owns the scene's objects and drives the life of their components: enabling, starts, frame and
 * physics hooks, routines and destruction. Much of what comes up during a pass is queued:
 * components await their start in pendingStart_, suspended routines go to incoming_, and Destroy
 * only marks a tree, which FlushDestroyed frees later. That delay is what lets the hook lists hold
 * plain pointers. Hooks can disable or destroy other components, so the passes look at a Ref or at
 * flags such as runs_ before they call one.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"

Scene::Scene() { current_ = this; }

Scene::~Scene() {
    // The handles were released from their Routine objects, so nothing else frees them. They go
    // before the objects, while what their locals may point at still exists.
    for (auto& e : routines_) e.handle.destroy();
    for (auto& e : incoming_) e.handle.destroy();
    routines_.clear();
    incoming_.clear();
    // Children before parents does not matter: objects only point at each other.
    objects_.clear();
    systems_.clear();
    // A scene made later may have taken over current_; it must stay current then.
    if (current_ == this) current_ = nullptr;
}

// ---- loading --------------------------------------------------------------

void Scene::LoadFile(const std::string& path, const std::string& templatesDir) {
    SceneLoader(*this).LoadFile(path, templatesDir);
}

void Scene::LoadJson(const nlohmann::json& doc, const std::string& fileName, const std::string& templatesDir) {
    SceneLoader(*this).LoadJson(doc, fileName, templatesDir);
}

void Scene::BuildPlaceholder(SceneObject& o) { SceneLoader(*this).BuildPlaceholder(o); }

// Reads a template once per name. On a cache hit parsed is left untouched, as only ReadTemplate
// receives it.
Template Scene::LoadTemplate(const std::string& name, std::shared_ptr<const ObjectDesc>* parsed) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second;
    Template t = SceneLoader(*this).ReadTemplate(name, parsed);
    templates_[name] = t;
    return t;
}

// The returned pointer stays good when objects_ grows, since the vector moves the owning pointers
// and not the objects.
SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> o) {
    objects_.push_back(std::move(o));
    return objects_.back().get();
}

SceneObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    SceneObject* o = Adopt(std::make_unique<SceneObject>(this, name));
    if (parent) o->GetTransform().SetParent(parent, false);
    return o;
}

SceneObject* Scene::Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    if (!t.Valid()) {
        Log::Error("Instantiate: no template");
        return nullptr;
    }
    const auto desc = t.Desc();  // null when its file cannot be read as it was (logged)
    if (!desc) return nullptr;
    return SceneLoader(*this).Instantiate(*desc, &position, &rotation, parent);
}

SceneObject* Scene::Instantiate(const Template& t, Transform* parent) {
    if (!t.Valid()) {
        Log::Error("Instantiate: no template");
        return nullptr;
    }
    const auto desc = t.Desc();  // null when its file cannot be read as it was (logged)
    if (!desc) return nullptr;
    return SceneLoader(*this).Instantiate(*desc, nullptr, nullptr, parent);
}

// ---- lookups --------------------------------------------------------------

SceneObject* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->ActiveInHierarchy() && o->Name() == name) return o.get();
    return nullptr;
}

SceneObject* Scene::FindWithTag(const std::string& tag) const {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    const Tagged& t = it->second;
    // The last answer, null included, holds while activity_ stands still: a search at activity_ 7
    // stores 8, and later lookups return without walking the list until the counter moves.
    if (t.firstAt == activity_ + 1) return t.first;
    t.first = nullptr;
    for (SceneObject* o : t.objects)
        if (o->ActiveInHierarchy()) {
            t.first = o;
            break;
        }
    t.firstAt = activity_ + 1;
    return t.first;
}

// Call it after the tag has changed: before is the old tag and o.Tag() already the new one.
// Objects with an empty tag are in no list.
void Scene::OnTagChanged(SceneObject& o, const std::string& before) {
    OnActivityChanged();
    if (!before.empty()) {
        auto& v = tagged_[before].objects;
        v.erase(std::remove(v.begin(), v.end(), &o), v.end());
    }
    if (!o.Tag().empty()) tagged_[o.Tag()].objects.push_back(&o);
}

// Splits at the first slash: "a/b/c" looks for a root "a" and then for "b/c" below it. The first
// root of that name decides, so a second one is not tried when the rest is missing. Unlike Find,
// it does not ask whether the root is active.
SceneObject* Scene::FindPath(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (const auto& o : objects_)
        if (!o->PendingDestroy() && !o->GetTransform().Parent() && o->Name() == root) {
            if (slash == std::string::npos) return o.get();
            Transform* t = o->GetTransform().FindPath(std::string_view(path).substr(slash + 1));
            return t ? t->Owner() : nullptr;
        }
    return nullptr;
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> r;
    for (const auto& o : objects_)
        if (!o->PendingDestroy() && !o->GetTransform().Parent()) r.push_back(o.get());
    return r;
}

// ---- lifecycle ------------------------------------------------------------

void Scene::RunEnable(std::vector<Component*>& comps) {
    // A call made while building_ is set has no effect and is not remembered.
    if (building_) return;
    // Lower type order first, with 100 for a component without a type, then creation order: orders
    // 50, 100, 100 with serials 9, 3, 5 run in just that sequence.
    std::stable_sort(comps.begin(), comps.end(), [](const Component* a, const Component* b) {
        const int oa = a->type_ ? a->type_->order : 100, ob = b->type_ ? b->type_->order : 100;
        return oa != ob ? oa < ob : a->serial_ < b->serial_;
    });
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
        Component* c = r.Get();
        // Tested again for each one, because an earlier hook in this loop may have enabled it,
        // destroyed it or deactivated its object.
        if (!c || c->enabled_ || c->failed_ || !c->owner_->ActiveInHierarchy()) continue;
        if (!c->created_) {
            // Set before the call, so OnCreate is not repeated on a later enable even if it
            // throws.
            c->created_ = true;
            c->Dispatch("OnCreate", [c] { c->OnCreate(); });
            if (!r || c->failed_ || !c->owner_->ActiveInHierarchy()) continue;
        }
        // Set before OnEnable runs: if that hook throws, Fail finds an enabled component and still
        // gives it its OnDisable.
        c->enabled_ = true;
        c->runs_ = true;
        List(frameHooks_, *c);
        List(stepHooks_, *c);
        c->Dispatch("OnEnable", [c] { c->OnEnable(); });
        if (r && !c->failed_ && !c->started_) pendingStart_.push_back(r);
    }
}

void Scene::RunDisable(std::vector<Component*>& comps) {
    if (building_) return;
    // Routines belong to the object, not to one component, so owners are gathered even from
    // components that were already disabled.
    std::set<const SceneObject*> owners;
    for (Component* c : comps) {
        owners.insert(c->owner_);
        if (!c->enabled_) continue;
        // Cleared before the call, so a nested disable skips this component and Fail does not run
        // OnDisable again if it throws.
        c->enabled_ = false;
        c->runs_ = false;
        c->Dispatch("OnDisable", [c] { c->OnDisable(); });
    }
    for (const SceneObject* o : owners) KillRoutinesOf(o);
}

void Scene::OnComponentAdded(Component& c) {
    // Numbered even while building, so creation order is known when the component is enabled
    // later.
    c.serial_ = ++componentSerial_;
    if (!building_ && c.owner_->ActiveInHierarchy()) {
        std::vector<Component*> one{&c};
        RunEnable(one);
    }
}

void Scene::RunStarts() {
    // Starting may enable more components; they start in this pass too.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        // Read by index because OnStart can append to pendingStart_ and move its storage.
        Component* c = pendingStart_[i].Get();
        // A component disabled and enabled again before its start is queued twice; started_ makes
        // the second entry harmless.
        if (!c || c->started_ || !c->IsActive()) continue;
        c->started_ = true;
        c->Dispatch("OnStart", [c] { c->OnStart(); });
    }
    // Keep the ones that were not active yet; they start when they are.
    std::vector<Ref<Component>> keep;
    for (auto& r : pendingStart_)
        if (Component* c = r.Get(); c && !c->started_) keep.push_back(r);
    pendingStart_ = std::move(keep);
}

// The list carries pointers to the component's flags, so the same code serves the frame and the
// step list. The listed flag prevents a double entry when a component is disabled and enabled
// again before Unlist has dropped it.
void Scene::List(HookList& list, Component& c) {
    if (c.*list.listed || c.*list.missing) return;
    // A type found to lack this hook is remembered, so later components of that type are not
    // listed at all.
    if (std::find(list.without.begin(), list.without.end(), std::type_index(typeid(c))) != list.without.end()) {
        c.*list.missing = true;  // what its one trial call would have found
        return;
    }
    c.*list.listed = true;
    list.items.push_back(&c);
}

template <class Fn>
void Scene::RunHooks(HookList& list, const char* hook, Fn fn) {
    // Components enabled during the pass are appended and wait for the next
    // one; entries are only dropped after the pass, so indices stay put.
    const size_t n = list.items.size();
    // Reads runs_ just before the call, as an earlier hook in this pass may have stopped the
    // component. A base hook sets its missing flag when called, and Unlist then drops the entry.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list.items[i]; c->runs_) c->Dispatch(hook, [&fn, c] { fn(*c); });
    Unlist(list);
}

// Drops what stopped running or has no such hook. What is on its way out
// stopped running when it was marked, so a flush leaves nothing dead here.
void Scene::Unlist(HookList& list) {
    size_t kept = 0;
    for (Component* c : list.items) {
        if (c->runs_ && !(c->*list.missing)) {
            // Compacts in place and keeps the calling order: of A, B, C with B stopped, C moves to
            // index 1 and the list is cut to two.
            list.items[kept++] = c;
            continue;
        }
        // Cleared so that List can take the component again when it is next enabled.
        c->*list.listed = false;
        if (c->*list.missing) {
            const std::type_index type(typeid(*c));
            if (std::find(list.without.begin(), list.without.end(), type) == list.without.end())
                list.without.push_back(type);
        }
    }
    list.items.resize(kept);
}

void Scene::RunPhysicsStep() {
    RunHooks(stepHooks_, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
}

void Scene::RunFrame() {
    RunHooks(frameHooks_, "OnFrame", [](Component& c) { c.OnFrame(); });
}

// ---- destruction ----------------------------------------------------------

void Scene::MarkDestroyed(SceneObject* o) {
    // Stops the object and its children at once: the hook passes skip them and their routines are
    // marked dead. enabled_ stays as it is, because the flush needs it to tell who is still owed
    // an OnDisable.
    o->pendingDestroy_ = true;
    Transform::HierarchyChanged();
    OnActivityChanged();
    for (auto& c : o->components_) c->runs_ = false;
    KillRoutinesOf(o);
    for (auto& [type, system] : systems_) system->OnObjectDestroyed(*o);
    for (SceneObject* c : o->GetTransform().Children()) MarkDestroyed(c);
}

void Scene::Destroy(SceneObject* object) {
    // Marking reaches the children too, so destroying a child of a marked object does nothing
    // more.
    if (!object || object->pendingDestroy_) return;
    MarkDestroyed(object);
    pendingDestroy_.push_back(object);
}

void Scene::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> roots;
        // Swapped out because the hooks below may destroy more objects; those land in the emptied
        // list and get another round of the loop.
        roots.swap(pendingDestroy_);
        std::vector<SceneObject*> all;
        for (SceneObject* r : roots) {
            // Walks the tree with a stack of its own, which puts a parent ahead of its children in
            // the list.
            std::vector<SceneObject*> stack{r};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                all.push_back(o);
                for (SceneObject* c : o->GetTransform().Children()) stack.push_back(c);
            }
        }
        // The OnDisable calls of the whole batch come before its first OnDestroy, and memory is
        // freed after both, so these hooks can still reach other objects of the batch.
        for (SceneObject* o : all)
            for (auto& c : o->components_) {
                if (c->enabled_) {
                    c->enabled_ = false;
                    c->runs_ = false;
                    Component* d = c.get();
                    d->Dispatch("OnDisable", [d] { d->OnDisable(); });
                }
            }
        // Decided by created_ alone, so a component that is disabled or has failed is told as
        // well, but one that never had OnCreate is not.
        for (SceneObject* o : all)
            for (auto& c : o->components_)
                if (Component* d = c.get(); d->created_) d->Dispatch("OnDestroy", [d] { d->OnDestroy(); });
        for (SceneObject* r : roots) {
            // Detach from a parent that survives.
            if (Transform* p = r->GetTransform().Parent(); p && !p->Owner()->pendingDestroy_) {
                auto& sib = p->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
                Transform::HierarchyChanged();
            }
        }
        for (SceneObject* o : all)
            if (!o->Tag().empty()) {
                // The tag lists hold plain pointers, and a remembered first match may be this
                // object, hence the activity change below.
                auto& v = tagged_[o->Tag()].objects;
                v.erase(std::remove(v.begin(), v.end(), o), v.end());
                OnActivityChanged();
            }
        // The hook lists hold plain pointers: nothing dead may stay in them.
        Unlist(frameHooks_);
        Unlist(stepHooks_);
        std::set<SceneObject*> dead(all.begin(), all.end());
        std::vector<std::unique_ptr<SceneObject>> doomed;
        // The stable form keeps the survivors in order, which decides what Find returns when names
        // repeat and how Roots is sorted.
        auto it = std::stable_partition(objects_.begin(), objects_.end(),
                                        [&](const std::unique_ptr<SceneObject>& o) { return !dead.count(o.get()); });
        // Moved out first and freed once objects_ is whole again, so a destructor that looks
        // through the scene does not meet a half-erased list.
        for (auto i = it; i != objects_.end(); ++i) doomed.push_back(std::move(*i));
        objects_.erase(it, objects_.end());
        doomed.clear();
    }
}

// ---- routines -------------------------------------------------------------

void Scene::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return;
    if (!owner.IsActive()) {
        Log::Warning("routine not started: its object '" + owner.Owner().Name() + "' is inactive");
        return;
    }
    // From here the entry owns the coroutine, and the scene must destroy it. On the returns above,
    // the Routine argument still frees it.
    RoutineEntry e{routine.Release(), owner.Owner().Id(), false};
    // The entry is in no list yet, so KillRoutinesOf cannot mark it; the owner check inside Resume
    // does that instead.
    Resume(e);
    if (e.handle.done() || e.dead)
        e.handle.destroy();
    else
        incoming_.push_back(e);
}

void Scene::Resume(RoutineEntry& e) {
    e.handle.promise().wait = WaitKind::None;
    e.handle.resume();
    // It may have deactivated or destroyed its own object while running.
    SceneObject* o = static_cast<SceneObject*>(Object::Find(e.owner));
    if (!o || !o->ActiveInHierarchy()) e.dead = true;
}

// Only marks the entries. The call can come from inside a running routine, whose frame must not be
// destroyed under it, or while a pass is walking its list.
void Scene::KillRoutinesOf(const SceneObject* obj) {
    for (auto& e : routines_)
        if (e.owner == obj->Id()) e.dead = true;
    for (auto& e : incoming_)
        if (e.owner == obj->Id()) e.dead = true;
}

void Scene::RunRoutines(WaitKind phase) {
    // Routines started or re-suspended during this pass wait for the next one.
    for (auto& e : incoming_) routines_.push_back(e);
    incoming_.clear();
    std::vector<RoutineEntry> current;
    // The pass walks a local list, so routines_ can take back the entries that are not due and
    // incoming_ can grow without upsetting the loop.
    current.swap(routines_);
    const double now = Time::Now();
    const int64_t frame = Time::FrameCount();
    for (auto& e : current) {
        if (e.dead) {
            e.handle.destroy();
            continue;
        }
        const auto& p = e.handle.promise();
        // The Seconds phase serves NextFrame waits as well. A one-second wait begun at time 2.0 is
        // due in the first later frame whose time is at least 2.99999. An EndOfFrame wait has no
        // frame test, so it can end in the frame it began.
        bool due = false;
        if (phase == WaitKind::EndOfFrame)
            due = p.wait == WaitKind::EndOfFrame;
        else
            // Never in the frame it suspended in; a wait of whole seconds may
            // land a rounding error early, hence the small tolerance.
            due = p.frame < frame && (p.wait == WaitKind::NextFrame ||
                                      (p.wait == WaitKind::Seconds && now >= p.resumeAt - 1e-5));
        if (!due) {
            routines_.push_back(e);
            continue;
        }
        Resume(e);
        if (e.handle.done() || e.dead)
            e.handle.destroy();
        else
            incoming_.push_back(e);
    }
    // Entries killed while this pass ran (by a resumed routine).
    auto sweep = [](std::vector<RoutineEntry>& v) {
        v.erase(std::remove_if(v.begin(), v.end(),
                               [](RoutineEntry& e) {
                                   // Destroying the handle inside the predicate works because
                                   // remove_if tests an element once.
                                   if (!e.dead) return false;
                                   e.handle.destroy();
                                   return true;
                               }),
                v.end());
    };
    sweep(routines_);
    sweep(incoming_);
}

size_t Scene::RoutineCount() const {
    size_t n = 0;
    // Dead entries stay listed until a routine pass frees them, so they are left out of the count.
    for (auto& e : routines_) n += !e.dead;
    for (auto& e : incoming_) n += !e.dead;
    return n;
}
