/*
 * Builds the routine that drops meteors around a planet one at a time. Each pass checks that the
 * spawner and its run still exist, creates a meteor, parents it to the spawner and pushes it
 * inwards, then waits.
 */
#include "platform/core/Scene.h"
#include "gameplay/MeteorSpawner.h"

#include "common/GameRun.h"
#include "platform/core/Random.h"
#include "platform/physics/RigidBody.h"

void MeteorSpawner::Describe(TypeInfo<MeteorSpawner>& t) {
    t.Field("spawndDistance", &MeteorSpawner::spawndDistance);
    t.Field("meteorForce", &MeteorSpawner::meteorForce);
    t.Field("timeBetweenMeteor", &MeteorSpawner::timeBetweenMeteor);
    t.Field("meteorCount", &MeteorSpawner::meteorCount);
    t.Field("meteor", &MeteorSpawner::meteor);
}

Routine MeteorSpawner::SpawnMeteor() {
    const GameRun* gm = GameRun::Instance();
    return Shower(Ref<MeteorSpawner>(this), gm ? gm->RunId() : 0);
}

Routine MeteorSpawner::Shower(Ref<MeteorSpawner> self, unsigned run) {
    // The routine runs on the run manager; its spawner dies with its planet,
    // so it is looked at again after every wait, and the shower belongs to
    // the run it started in.
    for (;;) {
        MeteorSpawner* s = self.Get();
        if (!s || s->Owner().PendingDestroy()) co_return;
        if (const GameRun* gm = GameRun::Instance(); gm && gm->RunId() != run) co_return;
        // The count lives on the component and is not reset here, so a second shower from the same
        // spawner adds nothing once the first is complete.
        if (s->spawnedMeteor == s->meteorCount) co_return;
        // Counted before the meteor is built, so a failed build still uses up its turn.
        s->spawnedMeteor += 1;
        const glm::vec3 r = Random::InsideUnitSphere();
        const glm::vec3 p(s->spawndDistance * r.x, s->spawndDistance * r.y, s->spawndDistance * r.z);
        if (SceneObject* m = s->GetScene().Instantiate(s->meteor, p, glm::quat(1, 0, 0, 0))) {
            Transform& mt = m->GetTransform();
            mt.SetParent(&s->GetTransform(), true);
            mt.LookAt(s->GetTransform().Position(), glm::vec3(0, 1, 0));
            // The direction is not normalised, so distance adds to the push: 10 units away at
            // force 40 gives an acceleration of 400, whatever the mass.
            if (RigidBody* rb = m->GetComponent<RigidBody>())
                rb->AddForce((s->GetTransform().Position() - mt.Position()) * s->meteorForce, ForceMode::Acceleration);
        }
        co_await WaitSeconds{s->timeBetweenMeteor};
    }
}
