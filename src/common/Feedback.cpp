/*
 * Answers the player with a short message on a pill or a shake of a widget. Say and Shake are
 * static and go through the live instance; without one, Say only logs and Shake does nothing.
 * Their effects run on as routines after the call returns, so these hold Refs and check them again
 * after waiting.
 */
#include "common/Feedback.h"

#include <cmath>

#include "common/Singleton.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

void Feedback::Describe(TypeInfo<Feedback>& t) {
    t.Field("pill", &Feedback::pill);
    t.Field("text", &Feedback::text);
    t.Field("seconds", &Feedback::seconds);
}

Feedback* Feedback::Instance() { return IsLive(instance_) ? instance_.Get() : nullptr; }

void Feedback::OnCreate() { ClaimInstance(instance_, this); }

void Feedback::Say(const std::string& message) {
    Log::Info("message: " + message);
    Feedback* f = Instance();
    if (!f || !f->pill) return;
    if (f->text) f->text->Text(message);
    f->pill->SetActive(true);
    // With 1.8 seconds, a message at 0 and another at 1.0: the first routine wakes at 1.8, finds
    // serial 2 instead of its 1 and leaves the pill; the second hides it at 2.8.
    f->StartRoutine(HideLater(Ref<Feedback>(f), ++f->serial_));
}

Routine Feedback::HideLater(Ref<Feedback> self, int serial) {
    co_await WaitSeconds{self ? self->seconds : 0.0f};
    Feedback* f = self.Get();
    // A newer message keeps the pill up for its own time.
    if (f && f->serial_ == serial && f->pill) f->pill->SetActive(false);
}

void Feedback::Shake(SceneObject* widget) {
    Feedback* f = Instance();
    RectTransform* rt = widget ? widget->GetComponent<RectTransform>() : nullptr;
    // With less motion wanted the message alone says it.
    if (!f || !rt || Animation::MotionReduced()) return;
    // One shake at a time per widget, so its resting place is never lost.
    if (f->shaking_.Get() == widget) return;
    f->shaking_ = widget;
    f->StartRoutine(ShakeFor(Ref<SceneObject>(widget), rt->AnchoredPosition().x));
}

Routine Feedback::ShakeFor(Ref<SceneObject> widget, float restX) {
    const float length = 0.4f;
    for (float t = 0; t < length; t += Time::DeltaTime()) {
        SceneObject* w = widget.Get();
        RectTransform* rt = w ? w->GetComponent<RectTransform>() : nullptr;
        // The widget may be destroyed between two frames.
        if (!rt) co_return;
        // A few swings that die away.
        const float x = restX + 18.0f * (1 - t / length) * std::sin(t * 50.0f);
        // Height is read anew each frame, so only the sideways place is overridden.
        rt->AnchoredPosition({x, rt->AnchoredPosition().y});
        co_await NextFrame{};
    }
    // The last swing rarely ends exactly at rest, so the starting x is put back.
    if (SceneObject* w = widget.Get())
        if (RectTransform* rt = w->GetComponent<RectTransform>()) rt->AnchoredPosition({restX, rt->AnchoredPosition().y});
    // Another widget's shake may have taken the slot meanwhile; that mark must stay.
    if (Feedback* f = Instance(); f && f->shaking_.Get() == widget.Get()) f->shaking_ = nullptr;
}
