#include "ui/RetryOffer.h"

#include <cmath>

#include "common/GameRun.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void RetryWatch::Frame(float dt, float holeAhead, float forward) {
    if (offer_) return;
    // Past the hole: it crossed from ahead to behind over the top of the
    // planet, where the ball is (not round the far side, where the angle wraps).
    const bool crossedTop = started_ && lastAhead_ > 0 && holeAhead <= 0 && lastAhead_ < 90;
    const bool backInFront = started_ && lastAhead_ <= 0 && holeAhead > 0 && lastAhead_ > -90;
    started_ = true;
    lastAhead_ = holeAhead;
    if (crossedTop && !passed_) {
        passed_ = true;
        sincePass_ = 0;
    } else if (backInFront) {
        // A bounce threw the ball back over the hole's line: not past it yet.
        passed_ = false;
    }
    if (passed_) {
        sincePass_ += forward;
        if (sincePass_ >= kFullTurn) offer_ = true;
    }
    rollSinceHeadway_ += forward;
    sinceHeadway_ += dt;
    if (rollSinceHeadway_ >= kHeadway) {
        rollSinceHeadway_ = 0;
        sinceHeadway_ = 0;
    }
    if (sinceHeadway_ >= kStuckSeconds) offer_ = true;
}

void RetryOffer::Describe(TypeInfo<RetryOffer>& t) { t.Field("retry", &RetryOffer::retry); }

void RetryOffer::OnStart() {
    if (SceneObject* g = GetScene().Find("Game Manager")) gm = g->GetComponent<GameRun>();
    Show(false);
}

void RetryOffer::Show(bool on) {
    if (SceneObject* r = retry.Get(); r && r->ActiveSelf() != on) r->SetActive(on);
}

void RetryOffer::OnFrame() {
    const bool playing = gm && gm->IsPlaying();
    if (playing && !wasPlaying_) {
        // A new run (or a revived one): watch afresh.
        watch_.Reset();
        havePlanet_ = false;
    }
    wasPlaying_ = playing;
    if (!playing) {
        // Between runs the offer goes away; a result panel has its own buttons.
        Show(false);
        return;
    }
    SceneObject* planet = GetScene().FindWithTag("Planet");
    SceneObject* hole = GetScene().FindWithTag("Hole");
    if (!planet || !hole) return;
    const glm::quat now = planet->GetTransform().Rotation();
    // The planet's turn since the last frame, about world X: the forward roll.
    float forward = 0;
    if (havePlanet_) {
        glm::quat d = now * glm::inverse(lastPlanet_);
        if (d.w < 0) d = -d;
        forward = glm::degrees(2.0f * std::atan2(d.x, d.w));
    }
    lastPlanet_ = now;
    havePlanet_ = true;
    // Ahead of the ball (on top) is world -Z: the hole's angle about world X
    // from the top, positive ahead.
    const glm::vec3 off = hole->GetTransform().Position() - planet->GetTransform().Position();
    const float ahead = glm::degrees(std::atan2(-off.z, off.y));
    watch_.Frame(Time::DeltaTime(), ahead, forward);
    Show(watch_.Offer());
}
