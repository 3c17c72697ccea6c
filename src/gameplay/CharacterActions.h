#pragma once
// What the ball's contacts mean: obstacles bounce, traps and water end the
// run, the hole wins it, coins are collected. Also the shield, the reset for
// a run and the resurrection after a lost one.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Template.h"
#include "platform/core/TypeInfo.h"

class PlayerController;
class PlanetControl;
class SoundManager;

class CharacterActions final : public Component {
public:
    static void Describe(TypeInfo<CharacterActions>& t);

    void SetDefaults();
    void ActivateShield();
    void DeactivateShield();
    void ResurrectFnc();

    bool IsShield() const { return isShield; }
    SceneObject* ObjectToDestroy() const { return objectToDestroy.Get(); }

    Ref<SceneObject> planet;
    Ref<PlayerController> pc;
    Ref<PlanetControl> planetCont;
    Ref<SoundManager> soundManager;
    Template coinParticle;
    Ref<SceneObject> shiled;

private:
    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnPhysicsStep() override;
    Routine Resurrect();
    static Routine ResurrectRoutine(Ref<CharacterActions> self, unsigned run);
    void Bounce(SceneObject& hit, bool flat = false);
    void Hit();
    void Play(const char* sound);

    bool isShield = false;
    // After a water loss the ball sinks into the planet and comes to rest
    // inside it, rather than falling through the centre where the pull has
    // no bound.
    bool drowning = false;
    bool sunk = false;
    glm::vec3 sunkOffset{0};
    Ref<SceneObject> objectToDestroy;
    glm::vec3 initPos{0};
    glm::quat initRot{1, 0, 0, 0};
};
