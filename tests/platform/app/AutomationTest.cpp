/*
 * Checks the scripts that drive the app. LoadText refuses a script with a bad line and names that
 * line; Step then runs an accepted script one call per frame, asking the hooks for the time,
 * button positions and active objects and sending taps to Input. The table rows cover refusals,
 * and the last test plays the host's frame loop for a whole script.
 */
#include <gtest/gtest.h>

#include "platform/app/Automation.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace {
struct BadLine {
    const char* text;
    friend void PrintTo(const BadLine& c, std::ostream* os) { *os << "\"" << c.text << "\""; }
};
class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

// A clock the test advances by hand, a frame at a time.
struct Clock {
    double t = 0;
};
}  // namespace

TEST_P(ScriptErrors, NameTheLine) {
    Automation a;
    std::string err;
    EXPECT_FALSE(a.LoadText(std::string("wait 2f\n# fine\n") + GetParam().text + "\n", "s.script", &err));
    EXPECT_NE(err.find("s.script:3:"), std::string::npos) << err;
}

// Here a command is unknown, an operand or unit is missing, or something is left over: "wait 5"
// does not say seconds or frames, and "quit now" has a word too many.
INSTANTIATE_TEST_SUITE_P(App, ScriptErrors,
                         ::testing::Values(BadLine{"fly away"}, BadLine{"wait 5"}, BadLine{"wait 1.5f"},
                                           BadLine{"tap"}, BadLine{"drag 10"}, BadLine{"touch sideways"},
                                           BadLine{"key Q"}, BadLine{"until sleeping"}, BadLine{"until active"},
                                           BadLine{"until playing 3s extra"}, BadLine{"dump"}, BadLine{"quit now"}));

// Numbers are taken whole and in range: no nan, no infinity, no value that
// only rounds to one, no count that is not a whole number.
INSTANTIATE_TEST_SUITE_P(Numbers, ScriptErrors,
                         ::testing::Values(BadLine{"wait nans"}, BadLine{"wait infs"}, BadLine{"wait 1e400s"},
                                           BadLine{"wait -1s"}, BadLine{"wait 1e30s"}, BadLine{"wait 3e2f"},
                                           BadLine{"wait 99999999999999999999f"}, BadLine{"wait 0x10f"},
                                           BadLine{"drag nan 3"}, BadLine{"drag 5 1e9"}, BadLine{"drag 5 2.5"},
                                           BadLine{"touch down inf 3"}, BadLine{"touch move 1e39 0"},
                                           BadLine{"until playing nans"}, BadLine{"until stopped 1e400s"}));

TEST(AutomationTest, AFolderOrAMissingFileIsNoScript) {
    Automation a;
    std::string err;
    EXPECT_FALSE(a.Load("/", &err));
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_FALSE(a.Load("/no/such/file.script", &err));
}

TEST(AutomationTest, AcceptsNamesWithSpacesAndATimeout) {
    Automation a;
    std::string err;
    // Names may contain spaces, so an optional timeout has to be told apart as the last word.
    EXPECT_TRUE(a.LoadText("until active Level Passed 2s\nuntil active Level Passed\nuntil stopped 10s\n", "s", &err))
        << err;
}

TEST(AutomationTest, WaitsTapsAndTimesOut) {
    Input::Reset();
    Automation a;
    std::string err;
    ASSERT_TRUE(a.LoadText("wait 3f\ntap Play\nuntil active Nowhere 0.1s\n", "s", &err)) << err;
    Clock clock;
    Automation::Hooks h;
    h.now = [&clock] { return clock.t; };
    h.findButton = [](const std::string& t) -> std::optional<glm::vec2> {
        if (t == "Play") return glm::vec2(100, 200);
        return std::nullopt;
    };
    // Never true, so the until line can only end by its timeout.
    h.isActive = [](const std::string&) { return false; };
    int frames = 0;
    Automation::Status st = Automation::Status::Running;
    bool sawDown = false;
    // The frame cap turns a script that never ends into a failed check instead of an endless loop.
    while (st == Automation::Status::Running && frames < 100) {
        st = a.Step(h);
        // Comes after Step, so that touches Step has sent can be part of the frame read below.
        Input::BeginFrame();
        if (Input::TouchCount() && Input::GetTouch(0).phase == TouchPhase::Began) {
            sawDown = true;
            EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));
        }
        clock.t += 1.0 / 60.0;
        ++frames;
    }
    EXPECT_TRUE(sawDown);
    EXPECT_EQ(st, Automation::Status::Failed);
    EXPECT_NE(a.Error().find("s:3:"), std::string::npos) << a.Error();
    // Three frames of waiting, two for the tap, and 0.1 s at 60 frames a second, which is 6.
    EXPECT_GE(frames, 3 + 2 + 6);  // the waits ran before the timeout
}
