/*
 * Turns what the ball touches into consequences for the run. A contact's tag is looked up in the
 * obstacle table, and its kind decides whether the planet is thrown back, a coin is counted or
 * GameRun's finish routine starts. A loss remembers the object that caused it, so that
 * ResurrectFnc can remove it before the delayed routine resumes the run and calls SetDefaults.
 * Drowning is the one outcome that goes on over later physics steps, until SetDefaults clears it.
 */
#include "platform/core/Scene.h"
#include "gameplay/CharacterActions.h"

#include "gameplay/ObstacleKinds.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "common/GameRun.h"
#include "gameplay/CoinValue.h"
#include "gameplay/Gravity.h"
#include "gameplay/GravityBody.h"
#include "gameplay/PlanetControl.h"
#include "gameplay/PlayerController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

void CharacterActions::Describe(TypeInfo<CharacterActions>& t) {
    t.Order(55);
    t.Field("soundManager", &CharacterActions::soundManager);
    t.Field("coinParticle", &CharacterActions::coinParticle);
    t.Field("shiled", &CharacterActions::shiled);
    t.Handler("ActivateShield", &CharacterActions::ActivateShield);
    t.Handler("DeactivateShield", &CharacterActions::DeactivateShield);
    t.Handler("ResurrectFnc", &CharacterActions::ResurrectFnc);
}

// Records the pose that SetDefaults puts back. Until this has run, initPos is still the world
// origin.
void CharacterActions::OnCreate() {
    pc = GetComponent<PlayerController>();
    initPos = GetTransform().Position();
    if (Transform* mesh = GetTransform().Child(1)) initRot = mesh->Rotation();
}

void CharacterActions::Play(const char* sound) {
    if (soundManager) soundManager->Play(sound);
}

// Undoes what a contact may have left behind: the drowning state, the weakened pull, the disabled
// collider and a pending bounce. The shield is left as it is.
void CharacterActions::SetDefaults() {
    drowning = false;
    sunk = false;
    // The planet may have been rebuilt since the last run, so it is found again by tag instead of
    // trusting the old reference.
    planet = GetScene().FindWithTag("Planet");
    planetCont = planet ? planet->GetComponent<PlanetControl>() : nullptr;
    if (RigidBody* rb = GetComponent<RigidBody>()) rb->Velocity({0, 0, 0});
    // A resurrection keeps the same planet, so the weak pull set by drowning has to be raised
    // again here.
    if (planet)
        if (Gravity* g = planet->GetComponent<Gravity>()) g->GravityVal(-0.003f);
    if (SphereCollider* sc = GetComponent<SphereCollider>(); sc && !sc->Enabled()) sc->Enabled(true);
    GetTransform().SetPosition(initPos);
    if (Transform* mesh = GetTransform().Child(1)) mesh->SetRotation(initRot);
    // The ball starts (or comes back) rolling normally.
    if (planetCont) planetCont->ClearBounce();
    if (!pc) pc = GetComponent<PlayerController>();
    if (pc) pc->Distance(0);
}

void CharacterActions::ActivateShield() {
    isShield = true;
    if (shiled) shiled->SetActive(true);
}

void CharacterActions::DeactivateShield() {
    isShield = false;
    if (shiled) shiled->SetActive(false);
}

// The ball itself is not pushed: the planet's forward turn is reversed and then recovers. With the
// default values the power starts at -1.5 and climbs by 2.5 a second, so it is back at 1 after one
// second.
void CharacterActions::Bounce(SceneObject& hit, bool flat) {
    if (!planetCont) return;
    planetCont->BouncePowerPos(planetCont->BouncePowerValue());
    planetCont->Bouncing(true);
    glm::vec3 dir = hit.GetTransform().Position() - GetTransform().LocalPosition();
    // A trap lies in the ground, below the ball's centre wherever it is met,
    // so its height says nothing of where it stands; taken as it is, the
    // bounce would never recover. It knocks the ball back as an obstacle does.
    if (flat) dir.y = std::max(std::abs(dir.y), 1e-3f);
    // PlanetControl reads only the sign of y. Above zero the power climbs to 1 and the bounce
    // ends; otherwise it heads for -1. The small floor on a flat hit keeps y from being exactly
    // zero, which would count as not above.
    planetCont->BounceDir(dir);
}

void CharacterActions::Hit() {
    if (pc) pc->RollSpeed(-3);
    Play("Hit");
}

void CharacterActions::OnTriggerEnter(Collider& other) {
    SceneObject* active = GetScene().FindWithTag("Planet");
    if (!active) return;  // between planets a contact means nothing
    PlanetControl* pcont = active->GetComponent<PlanetControl>();
    // The first contact after a planet change rebinds the ball, including the pull that
    // GravityBody applies.
    if (pcont != planetCont.Get()) {
        planet = active;
        planetCont = pcont;
        if (GravityBody* gb = GetComponent<GravityBody>()) gb->planet = active->GetComponent<Gravity>();
    }

    SceneObject& c = other.Owner();
    const ObstacleKind* kind = ObstacleKindOf(c.Tag());
    if (!kind) return;
    GameRun* gm = GameRun::Instance();
    // Once the run has met its end, whatever the ball meets in the same step
    // or after it (the hole beside the trap, a coin by the water) is not
    // part of that run.
    if (gm && gm->RunEnded()) return;
    switch (kind->contact) {
    case Contact::Bounce:
        Bounce(c);
        if (Animation* a = c.GetComponent<Animation>()) a->Play();
        Hit();
        break;
    case Contact::Trap:
        // The shield takes a single hit: it is switched off, and the trap then acts like an
        // obstacle.
        if (isShield) {
            DeactivateShield();
            Bounce(c, true);
            if (Animation* a = c.GetComponentInChildren<Animation>(true)) a->Play();
            Hit();
        } else {
            if (gm && pc) StartRoutine(gm->FinishGame(pc->Distance()));
            // Clearing this flag also stops the planet, since PlanetControl turns it only while
            // the run is playing.
            if (gm) gm->IsPlaying(false);
            // Kept for ResurrectFnc, so that the ball does not come back to the same trap.
            objectToDestroy = &c;
        }
        break;
    case Contact::Drown:
        if (gm) gm->IsPlaying(false);
        // A sixth of the normal pull makes the ball sink slowly, and with its collider off the
        // ground no longer holds it up.
        if (planet)
            if (Gravity* g = planet->GetComponent<Gravity>()) g->GravityVal(-0.0005f);
        if (SphereCollider* sc = GetComponent<SphereCollider>()) sc->Enabled(false);
        drowning = true;
        sunk = false;
        if (gm && pc) StartRoutine(gm->FinishGame(pc->Distance()));
        objectToDestroy = &c;
        break;
    case Contact::Finish:
        if (gm && pc) StartRoutine(gm->FinishGame(pc->Distance(), pc->Coin()));
        if (gm) gm->IsPlaying(false);
        Play("Hole");
        break;
    case Contact::Collect: {
        CoinValue* value = c.GetComponent<CoinValue>();
        // A coin without a worth is neither counted nor removed.
        if (!value) return;
        if (pc) pc->Coin(pc->Coin() + value->Value());
        if (coinParticle.Valid())
            GetScene().Instantiate(coinParticle, c.GetTransform().Position(), glm::quat(1, 0, 0, 0));
        GetScene().Destroy(&c);
        Play("Coin");
        break;
    }
    }
}

void CharacterActions::OnPhysicsStep() {
    if (!drowning || !planet) return;
    const glm::vec3 centre = planet->GetTransform().Position();
    const glm::vec3 offset = GetTransform().Position() - centre;
    // Half-way between the surface (where the run started) and the centre.
    const float rest = 0.5f * glm::length(initPos - centre);
    // The first step at or inside the resting depth fixes the spot. A ball that started 4 units
    // from the centre stops at the first offset of 2 or less.
    if (!sunk && glm::length(offset) <= rest) {
        sunk = true;
        sunkOffset = offset;
    }
    if (!sunk) return;
    // The planet's pull goes on each step, so speed and position are both reset for as long as the
    // ball rests.
    if (RigidBody* rb = GetComponent<RigidBody>()) rb->Velocity({0, 0, 0});
    GetTransform().SetPosition(centre + sunkOffset);
}

// Does nothing unless a loss has left an object to remove. One already waiting to be destroyed
// also stops it, so a repeated call does not start a second resurrection.
void CharacterActions::ResurrectFnc() {
    SceneObject* o = objectToDestroy.Get();
    if (!o || o->PendingDestroy()) return;
    Transform* parent = o->GetTransform().Parent();
    // The collider may sit on a child of the trap. If the parent is tagged as a trap too, the
    // whole parent goes; otherwise just the object that was hit.
    const ObstacleKind* kind = parent ? ObstacleKindOf(parent->Owner()->Tag()) : nullptr;
    if (kind && kind->contact == Contact::Trap)
        GetScene().Destroy(parent->Owner());
    else
        GetScene().Destroy(o);
    StartRoutine(Resurrect());
    if (GameRun* gm = GameRun::Instance()) gm->ShowBackInPlay();
}

Routine CharacterActions::Resurrect() {
    const GameRun* gm = GameRun::Instance();
    return ResurrectRoutine(Ref<CharacterActions>(this), gm ? gm->RunId() : 0);
}

// Static, with a Ref in place of this, because the ball may be destroyed during the wait; self is
// tested before any member is touched.
Routine CharacterActions::ResurrectRoutine(Ref<CharacterActions> self, unsigned run) {
    co_await WaitSeconds{0.5f};
    if (!self) co_return;
    GameRun* gm = GameRun::Instance();
    // Left for the menu (or restarted) meanwhile: that run is over.
    if (gm && gm->RunId() != run) co_return;
    if (gm) gm->ResumeRun();
    self->SetDefaults();
}
