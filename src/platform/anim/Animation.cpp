#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void Animation::Describe(TypeInfo<Animation>& t) {
    t.Order(-100);
    t.Field("clips", &Animation::clips);
    t.Field("defaultClip", &Animation::defaultClip);
    t.Field("playAutomatically", &Animation::playAutomatically);
    t.Handler("Play", &Animation::PlayNamed);
    t.Handler("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

void Animation::RegisterTypes() {
    TypeRegistry::Register<Animation>("Animation");
    AnimationClip::RegisterLoader();
}

void Animation::BuildStates() {
    if (built_) return;
    built_ = true;
    for (auto& c : clips) {
        if (!c) continue;
        if (Find(c->name)) {
            Log::Warning("animation on '" + Owner().Name() + "': clip '" + c->name + "' is listed twice");
            continue;
        }
        State& s = states_.emplace_back();
        s.clip = s.listed = c;
    }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip) {
    BuildStates();
    if (!clip) return;
    if (State* s = Find(clip->name)) {
        s->listed = clip;
        s->clip = std::move(clip);
        s->targets = {};
        s->playing = false;
        ++s->serial;
        return;
    }
    clips.push_back(clip);
    State& s = states_.emplace_back();
    s.listed = clip;
    s.clip = std::move(clip);
}

Animation::State* Animation::Find(const std::string& clip) {
    for (auto& s : states_)
        if (s.clip->name == clip) return &s;
    return nullptr;
}

const Animation::State* Animation::Find(const std::string& clip) const {
    for (const auto& s : states_)
        if (s.clip->name == clip) return &s;
    return nullptr;
}

void Animation::OnCreate() { BuildStates(); }

void Animation::OnEnable() {
    if (playAutomatically && (!defaultClip.empty() || !states_.empty())) Play();
}

void Animation::Play() {
    BuildStates();
    if (!defaultClip.empty()) return Play(defaultClip);
    if (states_.empty()) {
        Log::Error("animation on '" + Owner().Name() + "': no clip to play");
        return;
    }
    Play(states_.front().clip->name);
}

void Animation::Play(const std::string& clip) {
    BuildStates();
    State* s = Find(clip);
    if (!s) {
        Log::Error("animation on '" + Owner().Name() + "': no clip '" + clip + "'");
        return;
    }
    for (auto& other : states_)
        if (&other != s && other.playing && other.layer == s->layer) {
            other.playing = false;  // it holds where it got to
            ++other.serial;
        }
    const std::shared_ptr<AnimationClip>& form = reduceMotion_ && s->listed->reduced ? s->listed->reduced : s->listed;
    if (s->clip != form) {
        s->clip = form;
        s->targets = {};
    }
    s->playing = true;
    s->time = 0;
    s->nextEvent = 0;
    ++s->serial;
    // The first frame shows at once; its events fire as the clip advances.
    auto keep = s->clip;
    keep->Apply(Owner(), 0.0f);
}

void Animation::Stop() {
    for (auto& s : states_)
        if (s.playing) {
            s.playing = false;
            ++s.serial;
        }
}

void Animation::Stop(const std::string& clip) {
    if (State* s = Find(clip); s && s->playing) {
        s->playing = false;
        ++s->serial;
    }
}

bool Animation::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

bool Animation::IsPlaying(const std::string& clip) const {
    const State* s = Find(clip);
    return s && s->playing;
}

void Animation::SetLayer(const std::string& clip, int layer) {
    BuildStates();
    State* s = Find(clip);
    if (!s) {
        Log::Error("animation on '" + Owner().Name() + "': no clip '" + clip + "' to put on layer " +
                   std::to_string(layer));
        return;
    }
    s->layer = layer;
}

int Animation::Layer(const std::string& clip) const {
    const State* s = Find(clip);
    return s ? s->layer : 0;
}

float Animation::ClipTime(const std::string& clip) const {
    const State* s = Find(clip);
    return s ? s->time : -1.0f;
}

void Animation::OnFrame() {
    // Most animations in a level have played out or wait to be played, and
    // most of the rest play one clip: neither needs an order of clips.
    size_t playing = 0, first = 0;
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].playing && playing++ == 0) first = i;
    if (playing == 0) return;
    const float dt = std::max(0.0f, Time::DeltaTime());
    if (playing == 1) {
        if (IsActive()) Advance(first, dt);
        return;
    }
    // A handler may play another clip and so reorder states_: work from a copy.
    std::vector<size_t> order;
    order.swap(order_);
    order.clear();
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].playing) order.push_back(i);
    // Higher layers are applied after lower ones, so they win where both animate.
    if (order.size() > 1)  // the sort takes a buffer of its own
        std::stable_sort(order.begin(), order.end(),
                         [this](size_t a, size_t b) { return states_[a].layer < states_[b].layer; });
    struct GiveBack {
        std::vector<size_t>& from;
        std::vector<size_t>& to;
        ~GiveBack() { to.swap(from); }
    } giveBack{order, order_};
    for (size_t i : order) {
        if (!IsActive()) return;  // an event switched us off
        if (states_[i].playing) Advance(i, dt);
    }
}

void Animation::Advance(size_t index, float dt) {
    State& s = states_[index];
    // The usual clip (a spin, a pulse) only sets poses: nothing can touch
    // the states while it plays, so it is played in place.
    if (!s.clip->RunsHandlers()) return Advance(index, dt, *s.clip, s.targets);
    // A handler may replace the clip, or add states and so move this one:
    // hold the clip, and take its targets out while it plays (they go back
    // if the state still plays the same clip, unrestarted).
    const std::shared_ptr<AnimationClip> clip = s.clip;
    const unsigned serial = s.serial;
    AnimationClip::Targets targets = std::move(s.targets);
    Advance(index, dt, *clip, targets);
    if (index < states_.size() && states_[index].clip == clip && states_[index].serial == serial)
        states_[index].targets = std::move(targets);
}

void Animation::Advance(size_t index, float dt, const AnimationClip& clip, AnimationClip::Targets& targets) {
    const unsigned serial = states_[index].serial;
    const float len = clip.length;
    float t = states_[index].time + dt;
    if (clip.loop && len > 0.0f) {
        int wraps = 0;
        while (t >= len) {
            if (!FireUpTo(index, serial, len)) return;
            t -= len;
            states_[index].nextEvent = 0;
            // A short clip under a long frame: don't spin through every pass.
            if (++wraps >= 4) t = std::fmod(t, len);
        }
        states_[index].time = t;
        clip.Apply(Owner(), t, &targets);
        FireUpTo(index, serial, t);
        return;
    }
    const bool done = t >= len;
    if (done) t = len;
    states_[index].time = t;
    clip.Apply(Owner(), t, &targets);
    if (!FireUpTo(index, serial, t)) return;
    if (done) {
        states_[index].playing = false;
        ++states_[index].serial;
    }
}

bool Animation::FireUpTo(size_t index, unsigned serial, float t) {
    while (true) {
        // A handler may restart or stop this clip, or switch the object off.
        if (index >= states_.size() || states_[index].serial != serial || !states_[index].playing) return false;
        if (!IsActive()) return false;
        State& s = states_[index];
        if (s.nextEvent >= s.clip->events.size() || s.clip->events[s.nextEvent].time > t) return true;
        // The handler may replace the clip: hold it until the event is done.
        const std::shared_ptr<AnimationClip> clip = s.clip;
        const AnimationClip::ClipEvent ev = clip->events[s.nextEvent++];
        Fire(*clip, ev);
    }
}

void Animation::Fire(const AnimationClip& clip, const AnimationClip::ClipEvent& ev) {
    std::vector<Ref<Component>> comps;
    for (const auto& c : Owner().Components()) comps.emplace_back(c.get());
    Ref<SceneObject> self(&Owner());
    LoadContext ctx;
    ctx.file = "animation '" + clip.name + "'";
    ctx.object = Owner().Name();
    ctx.field = "event " + ev.handler;
    // Object arguments name a descendant of the animated object, else a scene path.
    ctx.resolve = [self](const std::string& path) -> SceneObject* {
        SceneObject* root = self.Get();
        if (!root) return nullptr;
        if (SceneObject* o = AnimationClip::Resolve(*root, path)) return o;
        return root->GetScene().FindPath(path);
    };
    bool found = false;
    for (const Ref<Component>& ref : comps) {
        Component* c = ref.Get();
        if (!c || !c->Type()) continue;
        const HandlerDesc* h = c->Type()->FindHandler(ev.handler);
        if (!h) continue;
        found = true;
        try {
            std::function<void()> call = h->bind(*c, ev.arg, ctx);
            call();
        } catch (const std::exception& e) {
            Log::Error("animation '" + clip.name + "' on '" + ctx.object + "': event '" + ev.handler +
                       "' failed: " + e.what());
        }
    }
    if (!found)
        Log::Error("animation '" + clip.name + "' on '" + ctx.object + "': no component has a handler '" +
                   ev.handler + "'");
}
