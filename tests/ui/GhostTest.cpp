// The ghost of the best run in the real game: none before a level is won;
// after a win it rolls the next run with the HUD's lead, where the best run's
// path puts it on the planet; the settings switch it off and on.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/Ghost.h"
#include "game/RunRecorder.h"
#include "platform/prefs/Prefs.h"
#include "ui/UiDriver.h"

namespace {
const std::string kGap = "Canvas/Gameplay/Ghost Gap";
const std::string kGhostButton = "Canvas/Settings/Card/Ghost Row/Ghost";

bool GhostRolls() {
    Ghost* g = Ghost::Instance();
    return g && g->Showing();
}
}  // namespace

TEST(Ghost, RollsTheBestRunAndTheSettingsTurnItOff) {
    UiDriver d;
    d.Launch();
    d.StartRun(1.0f);
    EXPECT_FALSE(GhostRolls()) << "no best run yet";
    EXPECT_FALSE(d.Shown(kGap));
    d.WinRun();
    const auto best = RunRecorder::Best("Earth", 0);
    ASSERT_TRUE(best);
    ASSERT_FALSE(best->path.empty());

    // The next run of the level: the ghost rolls where the best run's ball was at the same time.
    d.Tap("Replay");
    d.Seconds(1.3f + 0.5f);
    ASSERT_TRUE(GhostRolls());
    EXPECT_TRUE(d.Shown(kGap));
    const std::string lead = d.Text(kGap + "/Text");
    EXPECT_TRUE(lead.rfind("Ahead ", 0) == 0 || lead.rfind("Behind ", 0) == 0) << lead;
    SceneObject* planet = d.World().GetScene().FindWithTag("Planet");
    ASSERT_NE(planet, nullptr);
    // Both runs rolled straight so far: the ghost sits on the ball's path, on the ground.
    const glm::vec3 ghost = Ghost::Instance()->Position();
    EXPECT_NEAR(glm::length(ghost - planet->GetTransform().Position()),
                glm::length(planet->GetTransform().TransformPoint(best->path[2]) - planet->GetTransform().Position()),
                0.05f);
    // When the run ends the ghost goes with it.
    d.WinRun();
    EXPECT_FALSE(GhostRolls());
    EXPECT_FALSE(d.Shown(kGap));

    // From the settings back to the menu and into a run of Earth 1.
    auto doneThenLevel1 = [&d] {
        d.Tap("Done");
        d.Seconds(0.3f);
        d.Tap("Levels");
        d.Tap("Earth");
        d.Tap("1");
        d.StartRun(0.5f);
    };
    // Off in the settings: no ghost; on again: back.
    d.Tap("Menu");
    d.Seconds(0.5f);
    d.Tap("Settings");
    d.Seconds(0.3f);
    EXPECT_EQ(d.Text(kGhostButton + "/Label"), "On");
    d.TapAt(d.At(kGhostButton)->GetComponent<RectTransform>()->ScreenRect().Center());
    EXPECT_EQ(d.Text(kGhostButton + "/Label"), "Off");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Ghost, 1), 0);
    doneThenLevel1();
    EXPECT_FALSE(GhostRolls());
    EXPECT_FALSE(d.Shown(kGap));

    // The setting outlives the launch.
    d.Launch();
    d.Tap("Settings");
    d.Seconds(0.3f);
    EXPECT_EQ(d.Text(kGhostButton + "/Label"), "Off");
    d.TapAt(d.At(kGhostButton)->GetComponent<RectTransform>()->ScreenRect().Center());
    doneThenLevel1();
    EXPECT_TRUE(GhostRolls());
}
