/*
 * Feeds text values for --frame-time through Options::Parse and checks both the returned error
 * string and Options::frameTime. A table of values drives one parameterized test, and a separate
 * test covers a command line without the flag. An empty error string means the value was accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Options.h"

namespace {
struct FrameTimeCase {
    const char* value;
    bool ok;
    float seconds;
    friend void PrintTo(const FrameTimeCase& c, std::ostream* os) { *os << "\"" << c.value << "\""; }
};

std::string ParseFrameTime(const char* v, Options& o) {
    std::vector<std::string> args{"globetrot", "--headless", "--frame-time", v};
    std::vector<char*> argv;
    // These pointers aim into the strings held by args, so args must be complete before this loop
    // and must outlive the Parse call.
    for (auto& a : args) argv.push_back(a.data());
    return Options::Parse(static_cast<int>(argv.size()), argv.data(), o);
}
}  // namespace

class FrameTimeFlag : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(FrameTimeFlag, TakesSecondsAboveZeroUpToTheClamp) {
    const FrameTimeCase c = GetParam();
    Options o;
    const std::string err = ParseFrameTime(c.value, o);
    EXPECT_EQ(err.empty(), c.ok) << c.value << ": " << err;
    // A refused value has to leave the default of 1/60 in place, so the 0 seconds in the refused
    // rows is never compared.
    EXPECT_FLOAT_EQ(o.frameTime, c.ok ? c.seconds : 1.0f / 60.0f) << c.value;
}

INSTANTIATE_TEST_SUITE_P(Values, FrameTimeFlag,
                         ::testing::Values(FrameTimeCase{"0.0333333", true, 0.0333333f},
                                           FrameTimeCase{"0.00694444", true, 0.00694444f},
                                           FrameTimeCase{"0.1", true, 0.1f}, FrameTimeCase{"0", false, 0},
                                           FrameTimeCase{"-0.01", false, 0}, FrameTimeCase{"0.2", false, 0},
                                           FrameTimeCase{"abc", false, 0}, FrameTimeCase{"0.01s", false, 0},
                                           FrameTimeCase{"nan", false, 0}, FrameTimeCase{"inf", false, 0}));

TEST(FrameTimeFlagDefault, IsOneSixtiethWithoutTheFlag) {
    Options o;
    std::string a0 = "globetrot";
    char* argv[] = {a0.data()};
    EXPECT_EQ(Options::Parse(1, argv, o), "");
    EXPECT_FLOAT_EQ(o.frameTime, 1.0f / 60.0f);
}
