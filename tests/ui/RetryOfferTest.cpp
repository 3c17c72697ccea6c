// "Retry" after a plain miss: the rule on its own (a table of frames), and
// on the real game: a ball that rolls past the hole and on for a whole turn
// of the planet gets the offer, the run goes on, and a tap starts over.
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/Collider.h"
#include "ui/RetryOffer.h"
#include "ui/UiDriver.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;
constexpr float kRoll = 20.0f * kDt;  // the planet's normal forward roll in a frame

struct WatchCase {
    const char* name;
    // Feeds the watch: the hole's angle ahead and the frame's forward roll, per frame.
    std::function<void(RetryWatch&)> play;
    bool offered;
    friend void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }
};

// Rolls on at `roll` a frame for `frames`, the hole starting `ahead` degrees ahead.
float Roll(RetryWatch& w, float ahead, int frames, float roll = kRoll) {
    for (int i = 0; i < frames; ++i) {
        ahead -= roll;
        if (ahead < -180) ahead += 360;
        w.Frame(kDt, ahead, roll);
    }
    return ahead;
}

class RetryRule : public ::testing::TestWithParam<WatchCase> {};

TEST_P(RetryRule, OffersOnlyAfterAFullTurnPastTheHoleOrThreeSecondsStuck) {
    RetryWatch w;
    GetParam().play(w);
    EXPECT_EQ(w.Offer(), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(
    Retry, RetryRule,
    ::testing::Values(
        WatchCase{"rolling towards the hole", [](RetryWatch& w) { Roll(w, 120, 300); }, false},
        // 6 s to the hole, then 18 s for a whole turn.
        WatchCase{"past the hole and a whole turn on", [](RetryWatch& w) { Roll(w, 120, 360 + 1090); }, true},
        WatchCase{"past the hole, not yet round", [](RetryWatch& w) { Roll(w, 120, 360 + 1000); }, false},
        WatchCase{"stuck for 3 s",
                  [](RetryWatch& w) {
                      const float a = Roll(w, 120, 60);
                      for (int i = 0; i < 185; ++i) w.Frame(kDt, a, i % 2 ? 0.3f : -0.3f);
                  },
                  true},
        WatchCase{"stuck for 2.5 s, then on its way",
                  [](RetryWatch& w) {
                      float a = Roll(w, 120, 60);
                      for (int i = 0; i < 150; ++i) w.Frame(kDt, a, 0);
                      Roll(w, a, 200);
                  },
                  false},
        WatchCase{"thrown back over the hole's line restarts the count",
                  [](RetryWatch& w) {
                      float a = Roll(w, 120, 361);          // just past
                      a = Roll(w, a, 30, -kRoll);           // back in front
                      Roll(w, a, 1000);                     // past again and 300 degrees on
                  },
                  false}));

// ---- on the real game ------------------------------------------------------

TEST(RetryOffer, AfterRollingPastTheHoleTheHudOffersRetryAndATapStartsOver) {
    UiDriver d;
    d.Launch();
    d.StartRun();
    ASSERT_TRUE(d.Game().IsPlaying());
    // Nothing on the planet touches the ball: it rolls past the hole, as
    // after a miss, and on round the planet.
    SceneObject* planet = d.GetScene().FindWithTag("Planet");
    ASSERT_NE(planet, nullptr);
    for (Collider* c : planet->GetComponentsInChildren<Collider>(true))
        if (&c->Owner() != planet) c->Enabled(false);
    const char* retry = "Canvas/Gameplay/Retry";
    EXPECT_FALSE(d.Shown(retry));
    d.Seconds(15);
    EXPECT_FALSE(d.Shown(retry)) << "past the hole but not yet a whole turn on";
    d.Seconds(10);
    ASSERT_TRUE(d.Shown(retry)) << "a whole turn past the hole";
    EXPECT_TRUE(d.Game().IsPlaying()) << "the run goes on until the player chooses";
    ASSERT_TRUE(d.Tap("Retry"));
    EXPECT_FALSE(d.Shown(retry));
    d.Seconds(1.3f);
    EXPECT_TRUE(d.Game().IsPlaying()) << "the level started over";
    EXPECT_LT(d.Pc().Distance(), 1.0f);
    EXPECT_FALSE(d.Shown(retry));
}
}  // namespace
