#pragma once
// The real game scene with a run started straight through the run manager,
// and the level objects of the active planet found by tag, for scenario
// tests that need the shipped content rather than a small scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "gameplay/CharacterActions.h"
#include "gameplay/PlanetControl.h"
#include "gameplay/PlanetLoader.h"
#include "gameplay/PlayerController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collider.h"

class RealScene : public ::testing::Test {
protected:
    // Runs before the scene loads, so preferences written here are what the
    // launch finds.
    virtual void BeforeLoad() {}

    void SetUp() override {
        BeforeLoad();
        world.LoadMainScene();
        world.Frames(2);
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        loader = gm->GetComponent<PlanetLoader>();
        ball = world.GetScene().Find("Player");
        ASSERT_TRUE(loader && ball);
        ca = ball->GetComponent<CharacterActions>();
        pc = ball->GetComponent<PlayerController>();
        ASSERT_TRUE(ca && pc);
        restPosition = ball->GetTransform().Position();
    }

    Scene& S() { return world.GetScene(); }

    // Starts a run of this level and waits until the ball is in play.
    void Start(const std::string& biome, int level) {
        gm->CurrentBiome(biome);
        gm->CurrentLevel(level);
        gm->StartGame();
        world.Seconds(1.3f);
        ASSERT_TRUE(gm->IsPlaying()) << biome << " " << level;
        ASSERT_NE(Planet(), nullptr) << "no active planet for " << biome << " " << level;
    }

    SceneObject* Planet() { return S().FindWithTag("Planet"); }
    PlanetControl* Control() { return Planet() ? Planet()->GetComponent<PlanetControl>() : nullptr; }

    static bool HasCollider(SceneObject& o) {
        return o.GetComponent<SphereCollider>() || o.GetComponent<BoxCollider>() || o.GetComponent<CapsuleCollider>();
    }
    static bool Under(SceneObject& o, SceneObject& root) {
        for (Transform* t = &o.GetTransform(); t; t = t->Parent())
            if (t->Owner() == &root) return true;
        return false;
    }
    // Live objects of the active planet with this tag and a collider.
    std::vector<SceneObject*> LevelObjects(const std::string& tag) {
        std::vector<SceneObject*> out;
        SceneObject* planet = Planet();
        if (!planet) return out;
        for (const auto& o : S().Objects())
            if (o->ActiveInHierarchy() && !o->PendingDestroy() && o->Tag() == tag && HasCollider(*o) &&
                Under(*o, *planet))
                out.push_back(o.get());
        return out;
    }
    SceneObject* LevelObject(const std::string& tag) {
        auto all = LevelObjects(tag);
        return all.empty() ? nullptr : all.front();
    }

    static int Plays(const std::string& clip) {
        int n = 0;
        for (const AudioEvent& e : Audio::Device().Events())
            if (e.action == "play" && e.clip.find(clip) != std::string::npos) ++n;
        return n;
    }

    // Puts the ball onto the object and runs frames one at a time until
    // `happened` holds (the trigger answers in the next physics step).
    bool RollOnto(SceneObject* target, const std::function<bool()>& happened, int maxFrames = 6) {
        if (!target) {
            ADD_FAILURE() << "no such level object on the active planet";
            return false;
        }
        // Over the object at the height the ball rests at: the ball never
        // starts inside the planet's collider, which would throw it off.
        const glm::vec3 at = target->GetTransform().Position();
        if (SceneObject* p = Planet()) {
            const glm::vec3 c = p->GetTransform().Position();
            const float rest = glm::length(ball->GetTransform().Position() - c);
            ball->GetTransform().SetPosition(at - c == glm::vec3(0) ? at : c + glm::normalize(at - c) * rest);
        } else {
            ball->GetTransform().SetPosition(at);
        }
        for (int i = 0; i < maxFrames; ++i) {
            world.Frames(1);
            if (happened()) return true;
        }
        return false;
    }

    float BallToPlanetCentre() {
        SceneObject* p = Planet();
        return p ? glm::length(ball->GetTransform().Position() - p->GetTransform().Position()) : -1.0f;
    }

    // Writes a designer field of a live component, as the scene file would.
    template <class C>
    static void SetField(C& c, const std::string& field, const nlohmann::json& value) {
        const TypeDesc* d = TypeRegistry::Of<C>();
        ASSERT_NE(d, nullptr);
        const FieldDesc* f = d->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        LoadContext ctx;
        ctx.file = "test";
        f->read(c, value, ctx);
    }

    GameWorld world;
    GameManager* gm = nullptr;
    PlanetLoader* loader = nullptr;
    SceneObject* ball = nullptr;
    CharacterActions* ca = nullptr;
    PlayerController* pc = nullptr;
    glm::vec3 restPosition{0};
};
