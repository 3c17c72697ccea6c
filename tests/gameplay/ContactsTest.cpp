// What the ball's contacts mean, with Bullet reporting them: level objects
// start switched off on the planet, right where the ball rests, and a test
// switches one on; the next physics step reports the touch.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "gameplay/CharacterActions.h"
#include "gameplay/CoinValue.h"
#include "gameplay/Gravity.h"
#include "gameplay/GravityBody.h"
#include "gameplay/PlanetControl.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SmallScenes.h"
#include "persistence/PrefKeys.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace {
using nlohmann::json;

// A trigger box on the planet (centre 5.5 below the ball) at a height
// relative to the ball.
json LevelObject(const std::string& name, const std::string& tag, float dy = 0, json extra = json::array()) {
    // A trigger reports the touch without pushing the ball, so what moves afterwards comes from
    // the game's own reaction.
    json comps = json::array({{{"type", "BoxCollider"}, {"size", {1, 1, 1}}, {"isTrigger", true}}});
    for (const auto& c : extra) comps.push_back(c);
    // The position is local to the parent. Under the planet at y = -5.5 the two 5.5s cancel, so
    // the object ends up at world height dy, next to the ball at the origin.
    return {{"name", name}, {"tag", tag}, {"active", false}, {"position", {0, 5.5 + dy, 0}}, {"components", comps}};
}

json ContactScene() {
    // Given to the real coins only; "Fake Coin" has the tag but not this component.
    const json coinValue = json::array({{{"type", "CoinValue"}}});
    // These become children of the planet, so Level finds them under "Planet/". The two rocks
    // differ only in name and in lying 0.3 above or below the ball's centre, which decides how the
    // bounce goes.
    json level = json::array(
        {LevelObject("Rock", "Obstacle", 0.3f), LevelObject("Low Rock", "Obstacle", -0.3f),
         LevelObject("Pond", "Water"), LevelObject("Hole", "Hole"), LevelObject("Coin", "Coin", 0.1f, coinValue),
         LevelObject("Fake Coin", "Coin"), LevelObject("Flag", "Untagged"),
         // A trap whose collider sits on a child; the whole group is the trap.
         {{"name", "Spikes"},
          {"tag", "Trap"},
          {"active", false},
          {"position", {0, 5.5, 0}},
          {"children", json::array({{{"name", "Spike"},
                                     {"tag", "Trap"},
                                     {"components", json::array({{{"type", "BoxCollider"},
                                                                  {"size", {1, 1, 1}},
                                                                  {"isTrigger", true}}})}}})}},
         // A trap on its own.
         LevelObject("Saw", "Trap", -0.3f)});
    // Rolling, planet speed and bounce decrease are set to 0 in this scene, so that a value
    // checked after one frame is the one the contact left, not one that has since drifted.
    scenes::BallOptions ball;
    ball.controller = {{"ballRollMult", 0}};
    // "#sparkle" refers to the object with the id "sparkle" below, which stays inactive itself and
    // is what a collected coin makes its effect from.
    ball.actionsFields = {{"soundManager", "#sound"}, {"coinParticle", "#sparkle"}};
    // The stray coin has no parent, so its -5.5 cancels the 5.5 in LevelObject and puts it at the
    // world origin, right on the ball.
    return {{"objects",
             json::array({scenes::SoundPlayer(),
                          {{"name", "Game Manager"},
                           {"components", json::array({{{"type", "GameManager"}}, {{"type", "GameUIManager"}}})}},
                          scenes::Planet("Planet", {0, -5.5f, 0},
                                         {{"planetSpeed", 0}, {"bouncePowerValue", -1.5}, {"bounceDecrease", 0}},
                                         -0.003f, true, level),
                          {{"name", "Sparkle"}, {"id", "sparkle"}, {"active", false}},
                          // A coin away from every planet.
                          LevelObject("Stray Coin", "Coin", -5.5f, coinValue), scenes::Ball(ball)})}};
}

class BallContacts : public ::testing::Test {
protected:
    void SetUp() override {
        // The audio device outlives a single test, so its log may still hold the sounds of the
        // test before.
        Audio::Device().ClearEvents();
        world.Load(ContactScene());
        world.Frames(2);  // started, and the ball rests on the planet
        Scene& s = world.GetScene();
        gm = GameManager::Instance();
        planet = s.FindWithTag("Planet");
        ball = s.Find("Player");
        // A fatal failure in SetUp keeps the test body from running, so the pointers are not used
        // when the scene came up incomplete.
        ASSERT_TRUE(gm && planet && ball);
        control = planet->GetComponent<PlanetControl>();
        gravity = planet->GetComponent<Gravity>();
        ca = ball->GetComponent<CharacterActions>();
        pc = ball->GetComponent<PlayerController>();
        gm->IsPlaying(true);
        // A recognisable distance: it turns up in TotalDistance once a run's end has been saved,
        // and twice the amount would mean two ends.
        pc->Distance(7.5f);
        // Cleared again after loading, so sounds made while the scene started do not count towards
        // a test's Plays or its check for an empty log.
        Audio::Device().ClearEvents();
    }
    // Also finds objects still switched off, and gives null once one has been removed, which the
    // tests use to see whether an object survived. Objects outside the planet need FindPath
    // directly.
    SceneObject* Level(const std::string& name) { return world.GetScene().FindPath("Planet/" + name); }
    // Switches a level object on and runs one frame of exactly one physics
    // step; render (if given) runs inside that frame, before its end.
    void Touch(SceneObject* o, const std::function<void()>& render = {}) {
        // A failure here leaves only this helper; the calling test goes on to its own checks.
        ASSERT_NE(o, nullptr);
        o->SetActive(true);
        loop.Step(world.GetScene(), 0.02f, render);
    }
    void Touch(const std::string& name) { Touch(Level(name)); }
    SphereCollider& BallCollider() { return *ball->GetComponent<SphereCollider>(); }

    GameWorld world;
    FrameLoop loop;
    GameManager* gm = nullptr;
    SceneObject* planet = nullptr;
    SceneObject* ball = nullptr;
    PlanetControl* control = nullptr;
    Gravity* gravity = nullptr;
    CharacterActions* ca = nullptr;
    PlayerController* pc = nullptr;
};

// ---- obstacles and traps that only bounce ---------------------------------

struct BounceCase {
    const char* object;
    bool shield;
    float powerAfterAFrame;  // -1.5 held (above the ball, or a trap) or -1 (an obstacle below: flipped, then the
                             // downward limit)
    bool shieldAfter;        // obstacles leave the shield on, a trap takes it
    friend void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.object << (c.shield ? ", shielded" : ""); }
};

class BounceContact : public BallContacts, public ::testing::WithParamInterface<BounceCase> {};

// A bounce is not an end of the run: besides the planet's bounce and the slowed ball, nothing may
// be recorded in ObjectToDestroy, because a later resurrection would remove it.
TEST_P(BounceContact, BouncesThePlanetSlowsTheBallAndPlaysHit) {
    const BounceCase& c = GetParam();
    if (c.shield) ca->ActivateShield();
    Touch(c.object);
    EXPECT_TRUE(control->Bouncing());
    EXPECT_FLOAT_EQ(control->BouncePowerPos(), c.powerAfterAFrame);
    EXPECT_FLOAT_EQ(pc->RollSpeed(), -3);
    EXPECT_EQ(scenes::Plays("Hit"), 1);
    EXPECT_TRUE(gm->IsPlaying()) << "the run goes on";
    EXPECT_EQ(ca->ObjectToDestroy(), nullptr);
    EXPECT_EQ(ca->IsShield(), c.shieldAfter);
    // The flag and the visible shield object are separate states and must change together.
    EXPECT_EQ(ca->shiled->ActiveSelf(), c.shieldAfter);
    EXPECT_NE(Level(c.object), nullptr) << "nothing is removed";
}

// "Saw" and "Low Rock" both lie 0.3 below the ball, so their different powers come from the tag,
// not the height. A trap appears here only with a shield, since without one it ends the run.
INSTANTIATE_TEST_SUITE_P(Contacts, BounceContact,
                         ::testing::Values(BounceCase{"Rock", false, -1.5f, false},
                                           BounceCase{"Rock", true, -1.5f, true},
                                           BounceCase{"Low Rock", false, -1.0f, false},
                                           // A trap lies in the ground: its bounce recovers as an obstacle's.
                                           BounceCase{"Saw", true, -1.5f, false}));

TEST_F(BallContacts, AShieldTakesOneTrapAndTheNextEndsTheRun) {
    ca->ActivateShield();
    Touch("Spikes");
    EXPECT_TRUE(gm->IsPlaying());
    EXPECT_FALSE(ca->IsShield());
    // The spikes are still switched on and overlapping the ball, so it is the saw's new contact
    // that finds the shield gone and is recorded.
    Touch("Saw");
    EXPECT_FALSE(gm->IsPlaying());
    EXPECT_EQ(ca->ObjectToDestroy(), Level("Saw"));
}

// ---- ends of the run ------------------------------------------------------

TEST_F(BallContacts, ATrapWithoutShieldEndsTheRun) {
    Touch("Spikes");
    EXPECT_FALSE(gm->IsPlaying());
    // The child is recorded here although the group is the trap; resurrection has to go from this
    // child to the whole "Spikes" group.
    EXPECT_EQ(ca->ObjectToDestroy(), Level("Spikes/Spike")) << "the object whose collider was touched";
    EXPECT_TRUE(scenes::AudioActions("Hit").empty()) << "the failed panel has its own sound";
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::TotalDistance));
    // Thirty frames make up the 0.5 s wait, so a frame lasts 1/60 s. The check before this line
    // shows that nothing is saved at the moment of contact.
    world.Frames(30);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 7.5f) << "the lost run, 0.5 s later";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LatestLevel), 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 0) << "a loss credits no coins";
}

TEST_F(BallContacts, WaterDrownsTheBallEvenWithTheShield) {
    ca->ActivateShield();
    Touch("Pond");
    EXPECT_FALSE(gm->IsPlaying());
    // A sixth of the planet's normal -0.003. With the collider off as well, the ball sinks slowly
    // instead of resting on the surface.
    EXPECT_FLOAT_EQ(gravity->GravityVal(), -0.0005f);
    EXPECT_FALSE(BallCollider().Enabled());
    EXPECT_EQ(ca->ObjectToDestroy(), Level("Pond"));
    EXPECT_TRUE(ca->IsShield()) << "the shield stays until the lost run ends";
    world.Frames(30);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 7.5f);
    EXPECT_FALSE(ca->IsShield());
    EXPECT_FALSE(ca->shiled->ActiveSelf());
}

TEST_F(BallContacts, TheHoleWinsTheRun) {
    // Coins of the current run, not yet in PlayerCoins; the win has to credit them.
    pc->Coin(20);
    Touch("Hole");
    EXPECT_FALSE(gm->IsPlaying());
    EXPECT_EQ(scenes::Plays("Hole"), 1);
    // A win records nothing, so there is nothing for a resurrection to remove.
    EXPECT_EQ(ca->ObjectToDestroy(), nullptr);
    world.Frames(30);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 1) << "the won run, 0.5 s later";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 20);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 7.5f);
}

// A trap and the hole met in the same step end the run once: whichever
// contact comes first, nothing of the other one happens.
TEST_F(BallContacts, ATrapAndTheHoleInOneStepEndTheRunOnce) {
    pc->Coin(20);
    // Switched on directly rather than with Touch, which would run a step for each object and so
    // report the contacts one after the other.
    Level("Spikes")->SetActive(true);
    Level("Hole")->SetActive(true);
    loop.Step(world.GetScene(), 0.02f);
    EXPECT_FALSE(gm->IsPlaying());
    // Twice the 0.5 s delay, so that a second end would have been saved too and made the distance
    // 15.
    world.Frames(60);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 7.5f) << "one end, not two";
    // The order of the two contacts is not fixed, so either result is accepted, but coins and
    // recorded object must both agree with it: 20 coins and nothing recorded, or 0 coins and the
    // trap.
    const bool won = Prefs::GetInt(PrefKeys::WinCount) == 1;
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), won ? 20 : 0);
    EXPECT_EQ(won, ca->ObjectToDestroy() == nullptr) << "a loss keeps what took the ball; a win nothing";
}

// A new start or a second chance begins with no bounce pending.
TEST_F(BallContacts, TheNextStartBeginsWithNoBounce) {
    // The low rock leaves the power at -1, so the 1 expected after SetDefaults is a real reset and
    // not a value that never changed.
    Touch("Low Rock");
    ASSERT_TRUE(control->Bouncing());
    ca->SetDefaults();
    EXPECT_FALSE(control->Bouncing());
    EXPECT_FLOAT_EQ(control->BouncePowerPos(), 1.0f);
}

// ---- coins -----------------------------------------------------------------

size_t Sparkles(Scene& s) {
    size_t n = 0;
    // The switched-off original is counted as well, so callers compare the number before and after
    // a touch instead of expecting a fixed one. Copies already marked for removal are left out.
    for (const auto& o : s.Objects()) n += o->Name() == "Sparkle" && !o->PendingDestroy();
    return n;
}

TEST_F(BallContacts, ACoinIsCollectedAndGoneAtTheEndOfTheFrame) {
    gm->IsPlaying(false);  // during the start delay, too
    pc->Coin(50);
    // A Ref turns false when its object is destroyed, where a plain pointer would dangle. The
    // position is copied below for the same reason: the coin is gone by the time it is compared.
    Ref<SceneObject> coin(Level("Coin"));
    const glm::vec3 at = coin->GetTransform().Position();
    const size_t sparkles = Sparkles(world.GetScene());
    bool aliveAtRender = false;
    // The callback runs inside the frame, after the contact and before removals, and notes whether
    // the coin still exists at that point.
    Touch(coin.Get(), [&] { aliveAtRender = static_cast<bool>(coin); });
    EXPECT_TRUE(aliveAtRender) << "removed at the end of the frame, not at once";
    EXPECT_FALSE(coin);
    EXPECT_EQ(pc->Coin(), 150) << "an Earth coin is worth 100";
    EXPECT_EQ(scenes::Plays("Coin"), 1);
    ASSERT_EQ(Sparkles(world.GetScene()), sparkles + 1);
    // The newest sparkle: where the coin was, unturned, at the top level.
    SceneObject* effect = nullptr;
    // Runs through the whole list without stopping, so the last match wins and not the original,
    // which stands earlier.
    for (const auto& o : world.GetScene().Objects())
        if (o->Name() == "Sparkle") effect = o.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(glm::length(effect->GetTransform().Position() - at), 1e-4f);
    // glm's constructor takes w first, so this is the identity rotation.
    EXPECT_EQ(effect->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(effect->GetTransform().Parent(), nullptr);
}

TEST_F(BallContacts, ACoinWithoutAValueIsIgnored) {
    pc->Coin(50);
    const size_t sparkles = Sparkles(world.GetScene());
    Touch("Fake Coin");
    // One more frame, so that a removal or sparkle that came late would still be seen.
    world.Frames(1);
    EXPECT_EQ(pc->Coin(), 50);
    EXPECT_NE(Level("Fake Coin"), nullptr);
    EXPECT_EQ(Sparkles(world.GetScene()), sparkles);
    EXPECT_TRUE(scenes::AudioActions("Coin").empty());
}

TEST_F(BallContacts, AnyOtherTagOnlyFollowsTheActivePlanet) {
    // Cleared before the touch, to show that the character's planet and planetCont still end up at
    // the active planet.
    ball->GetComponent<GravityBody>()->planet = nullptr;
    Touch("Flag");
    EXPECT_EQ(ca->planetCont.Get(), control);
    EXPECT_EQ(ca->planet.Get(), planet);
    EXPECT_TRUE(gm->IsPlaying());
    EXPECT_FALSE(control->Bouncing());
    EXPECT_TRUE(Audio::Device().Events().empty());
}

TEST_F(BallContacts, WithoutAnActivePlanetAContactMeansNothing) {
    planet->SetActive(false);
    pc->Coin(50);
    // The objects under the planet are switched off along with it, so this test needs a coin
    // outside it. The stray one has a CoinValue and would be collected if a planet were active.
    SceneObject* stray = world.GetScene().FindPath("Stray Coin");
    Touch(stray);
    world.Frames(1);
    EXPECT_EQ(pc->Coin(), 50);
    EXPECT_NE(world.GetScene().FindPath("Stray Coin"), nullptr);
    EXPECT_TRUE(scenes::AudioActions("Coin").empty());
}

// ---- resurrection -----------------------------------------------------------

struct ResurrectCase {
    const char* touched;  // the level object that ended the run
    const char* removed;  // what the resurrection removes
    friend void PrintTo(const ResurrectCase& c, std::ostream* os) { *os << c.touched; }
};

class Resurrection : public BallContacts, public ::testing::WithParamInterface<ResurrectCase> {};

TEST_P(Resurrection, RemovesWhatEndedTheRunAndPlaysOnHalfASecondLater) {
    const ResurrectCase& c = GetParam();
    Touch(c.touched);
    // Longer than the 30 frames after which a lost run is saved, so that delayed work cannot
    // interfere with the resurrection.
    world.Frames(40);  // the lost run is over; the ball may have sunk
    ASSERT_FALSE(gm->IsPlaying());
    Ref<SceneObject> removed(Level(c.removed));
    ASSERT_TRUE(removed);
    ca->ResurrectFnc();
    world.Frames(1);
    EXPECT_FALSE(removed);
    EXPECT_EQ(world.GetScene().FindWithTag("Planet"), planet) << "the same planet";
    // With the frame above this makes 29, just short of 0.5 s; the single frame after the check is
    // the 30th and starts the run.
    world.Frames(28);
    EXPECT_FALSE(gm->IsPlaying()) << "not before 0.5 s";
    world.Frames(1);
    EXPECT_TRUE(gm->IsPlaying());
    EXPECT_EQ(pc->Distance(), 0);
    EXPECT_EQ(ball->GetComponent<RigidBody>()->Velocity(), glm::vec3(0));
    // The pond case gives this and the collider check their weight: water had set gravity to
    // -0.0005 and switched the collider off, and both must be restored.
    EXPECT_FLOAT_EQ(gravity->GravityVal(), -0.003f);
    EXPECT_TRUE(BallCollider().Enabled());
    EXPECT_LT(glm::length(ball->GetTransform().Position()), 1e-4f) << "back where it started";
}

INSTANTIATE_TEST_SUITE_P(Contacts, Resurrection,
                         ::testing::Values(ResurrectCase{"Spikes", "Spikes"}, ResurrectCase{"Saw", "Saw"},
                                           ResurrectCase{"Pond", "Pond"}));

TEST_F(BallContacts, ResurrectionWithNothingRecordedDoesNothing) {
    ca->ResurrectFnc();
    // Stopped by hand after the call, so a restart wrongly scheduled by it would switch playing
    // back on within the 40 frames, and would also clear the 7.5 m.
    gm->IsPlaying(false);
    world.Frames(40);
    EXPECT_FALSE(gm->IsPlaying());
    EXPECT_FLOAT_EQ(pc->Distance(), 7.5f);
}
}  // namespace
