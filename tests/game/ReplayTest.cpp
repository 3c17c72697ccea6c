// The replay file: what is written reads back the same to the bit, damaged
// files are refused with the line at fault, and which of two runs is the better.
#include <gtest/gtest.h>

#include "game/Replay.h"

namespace {
// Builds one replay by hand, turns it to text with Write and hands that text to Parse, both whole
// and damaged. Sample is the shared source: the round trip compares its fields one by one, and the
// damage cases cut or edit its written form, so its values and the strings searched for in those
// cases must change together. The ranking of two runs and the lookup along a path need no file and
// use small replays of their own.
Replay Sample() {
    Replay r;
    r.world = "Egypt";
    // Counted from 0 here but from 1 in the file: this 4 is written as "level 5", the text the
    // out-of-range case looks for.
    r.level = 4;
    r.content = 0x0123456789ABCDEFull;
    // Above the largest signed 32-bit number, so reading the seed as a signed int would show; the
    // 5000000000 of the damage case no longer fits 32 unsigned bits.
    r.seed = 4000000000u;
    r.startInFrame = true;
    r.startDt = 1.0f / 60.0f;
    r.phase = 0.0133339614f;
    r.won = true;
    r.stars = 3;
    r.distance = 15.8500423f;
    r.coins = 200;
    ReplayFrame rest{1.0f / 60.0f, {}};
    ReplayFrame drag{0.0171234f, {}};
    drag.input.touches.push_back({7, {12.5f, 300.25f}, {-3.1f, 0.0f}, TouchPhase::Moved});
    drag.input.touches.push_back({8, {1, 2}, {0, 0}, TouchPhase::Canceled});
    ReplayFrame keys{1.0f / 30.0f, {}};
    keys.input.down = {Key::Left, Key::PadStart};
    keys.input.held = {Key::Right};
    keys.input.stick = -0.731f;
    // Three equal frames first, to be written as one "*3 " line, then a single one of the same
    // kind at the end that must not be merged with them.
    r.frames = {rest, rest, rest, drag, keys, rest};
    // An index into frames, counted from 0: 5 is the last of the six, and the damage case moves it
    // to 7, past the end.
    r.endFrame = 5;
    r.path = {{0, 6.5f, 0}, {0.25f, 6.49f, -0.125f}};
    return r;
}
}  // namespace

TEST(ReplayFile, WritesAndReadsBackEveryFieldExactly) {
    const Replay r = Sample();
    const std::string text = r.Write();
    std::string err;
    const auto back = Replay::Parse(text, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->world, r.world);
    EXPECT_EQ(back->level, r.level);
    EXPECT_EQ(back->content, r.content);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->startInFrame, r.startInFrame);
    EXPECT_EQ(back->startDt, r.startDt);
    EXPECT_EQ(back->phase, r.phase);
    EXPECT_EQ(back->won, r.won);
    EXPECT_EQ(back->stars, r.stars);
    EXPECT_EQ(back->distance, r.distance);
    EXPECT_EQ(back->coins, r.coins);
    EXPECT_EQ(back->endFrame, r.endFrame);
    EXPECT_EQ(back->frames, r.frames);
    EXPECT_EQ(back->path, r.path);
    // Identical frames in a row take one line.
    EXPECT_NE(text.find("\n*3 "), std::string::npos) << text;
    // Writing the parsed replay again must give the same text, so a written value that parsing
    // alters shows up here as well.
    EXPECT_EQ(back->Write(), text);
}

TEST(ReplayFile, RefusesDamagedFilesNamingTheFault) {
    const std::string good = Sample().Write();
    // Edits the first match in a fresh copy of the good text. If the text is not found, replace
    // throws on npos, so a changed file format cannot leave a case testing an undamaged file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "empty file"},
        {"another format", "PK\x03\x04 zip", "not a replay"},
        {"a later version", replaced("globetrot-replay 1", "globetrot-replay 2"), "replay version 2"},
        {"level out of range", replaced("level 5", "level 10"), "line 3: bad or missing level"},
        {"short fingerprint", replaced("content 0123456789abcdef", "content 0123"), "bad or missing content"},
        {"seed too large", replaced("seed 4000000000", "seed 5000000000"), "bad or missing seed"},
        {"unknown start", replaced("start frame", "start later"), "bad or missing start"},
        {"four stars", replaced("end won 5 3", "end won 5 4"), "bad or missing end"},
        {"cut short", good.substr(0, good.rfind("0.0333")), "the file ends after"},
        {"unknown key", replaced(" d left", " d f13"), "bad or missing frame"},
        {"stick beyond its travel", replaced(" s -0.731", " s -7"), "bad or missing frame"},
        {"repeat past the count", replaced("*3 ", "*9 "), "bad or missing frame"},
        {"frame after the last", replaced("path 4 2", "0.0166666675\npath 4 2"), "more frames than the file says"},
        {"more after the path", good + "1 2 3\n", "more than the file says"},
        {"end after the frames", replaced("end won 5", "end won 7"), "ends after its last frame"},
        {"a path of another step", replaced("path 4 2", "path 3 2"), "bad or missing path"},
        {"a path cut short", good.substr(0, good.rfind("0.25 ")), "the path ends after 1 of 2"},
        {"a bad place", replaced("0.25 6.48999977", "0.25 x"), "bad or missing place on the path"},
    };
    for (const auto& c : cases) {
        // New for each case, so a message left by an earlier one cannot satisfy the search below.
        std::string err;
        EXPECT_FALSE(Replay::Parse(c.text, &err)) << c.what;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    }
}

TEST(ReplayFile, TheBetterRunHasMoreStarsThenFewerMetres) {
    auto run = [](bool won, int stars, float distance) {
        Replay r;
        r.won = won;
        r.stars = stars;
        r.distance = distance;
        return r;
    };
    // Winning counts before anything else: a won run with 0 stars over 90 m beats a lost one over
    // 10 m. Equal runs give false, so neither is better than the other.
    const struct {
        Replay a, b;
        bool better;
    } cases[] = {
        {run(true, 3, 25), run(true, 3, 28), true},
        {run(true, 3, 28), run(true, 3, 25), false},
        {run(true, 3, 29), run(true, 2, 31), true},
        {run(true, 2, 31), run(true, 3, 29), false},
        {run(true, 2, 40), run(true, 2, 45), true},
        {run(true, 0, 90), run(false, 0, 10), true},
        {run(true, 3, 25), run(true, 3, 25), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Replay::Better(c.a, c.b), c.better)
            << c.a.stars << "★ " << c.a.distance << " m against " << c.b.stars << "★ " << c.b.distance << " m";
}

TEST(ReplayFile, ThePathIsFollowedBetweenItsPlaces) {
    Replay r;
    EXPECT_FALSE(r.PathAt(3));
    r.path = {{0, 0, 0}, {4, 0, 0}, {4, 8, 0}};
    // Places lie 4 frames apart, at frames 0, 4 and 8. Frame 1 is a quarter of the way along the
    // first stretch, x = 1, and frame 6 is halfway along the second, y = 4. Frames before the
    // first place or after the last get that end place.
    const struct {
        float frame;
        glm::vec3 at;
    } cases[] = {{-2, {0, 0, 0}}, {0, {0, 0, 0}}, {1, {1, 0, 0}}, {4, {4, 0, 0}}, {6, {4, 4, 0}}, {8, {4, 8, 0}},
                 {100, {4, 8, 0}}};
    for (const auto& c : cases) {
        const auto p = r.PathAt(c.frame);
        ASSERT_TRUE(p);
        EXPECT_EQ(*p, c.at) << "frame " << c.frame;
    }
}
