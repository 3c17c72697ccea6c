/*
 * Turns a meteor's first contact point into an explosion and a mark, hangs both on the planet so
 * they move with it, and then destroys the meteor.
 */
#include "platform/core/Scene.h"
#include "gameplay/CandyMeteor.h"

#include "platform/physics/Collider.h"

void CandyMeteor::Describe(TypeInfo<CandyMeteor>& t) {
    t.Field("explosion", &CandyMeteor::explosion);
    t.Field("meteorLand", &CandyMeteor::meteorLand);
}

void CandyMeteor::OnCollisionEnter(const Collision& collision) {
    // Several contacts may be reported before the removal at the end of the frame.
    if (landed_ || collision.contacts.empty()) return;
    // Set before anything is spawned, so that further contacts cannot leave a second explosion.
    landed_ = true;
    const ContactPoint& c = collision.contacts.front();
    Scene& scene = GetScene();
    SceneObject* boom = scene.Instantiate(explosion, c.point, glm::quat(1, 0, 0, 0));
    SceneObject* mark = scene.Instantiate(meteorLand, c.point, glm::quat(1, 0, 0, 0));
    if (mark) mark->GetTransform().LookAt(-c.normal);
    if (SceneObject* planet = scene.FindWithTag("Planet")) {
        if (mark) mark->GetTransform().SetParent(&planet->GetTransform(), true);
        if (boom) boom->GetTransform().SetParent(&planet->GetTransform(), true);
    }
    // Detached before the owner is destroyed, or the smoke would go with its parent.
    if (Transform* smoke = GetTransform().Child(0)) smoke->SetParent(nullptr, true);
    scene.Destroy(&Owner());
}
