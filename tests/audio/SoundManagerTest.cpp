// The sound manager on a small scene with real clips and the silent device,
// whose event record tells what the player would have heard and felt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "game/GameTestKit.h"
#include "platform/io/File.h"

namespace {
using nlohmann::json;

// Checks the sound manager by what the audio device records and the log says. Each test turns
// table rows into a one-object scene, acts through the manager by name, then looks at the audio
// sources by row number and at the recorded events. The device's record and the log live outside
// the fixture and keep growing, so the record is emptied before each test and both are cleared
// again wherever a later check must not count what came earlier.
json Entry(const std::string& name, const std::string& clip, bool playOnAwake = false, bool loop = false) {
    return {{"name", name}, {"clip", "sounds/" + clip + ".ogg"}, {"playOnAwake", playOnAwake}, {"loop", loop}};
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Audio::Device().ClearEvents(); }

    // Replaces the world's scene, so sources and managers taken from an earlier call are gone
    // after another one.
    SoundManager& Make(const json& sounds) {
        const json manager = {{"name", "Sound Manager"},
                              {"components", json::array({{{"type", "SoundManager"}, {"sounds", sounds}}})}};
        // The explicit array keeps the single object a one-element list; bare braces around one
        // value can be read as a copy of that value.
        world.Load({{"objects", json::array({manager})}});
        SoundManager* sm = SoundManager::Instance();
        EXPECT_NE(sm, nullptr);
        return *sm;
    }
    // Sources are reached by the row's place in the table, not by name, so rows that share a name
    // can be told apart.
    AudioSource& Source(size_t i) {
        const auto& sounds = SoundManager::Instance()->Sounds();
        EXPECT_LT(i, sounds.size());
        AudioSource* s = sounds.at(i).source.Get();
        EXPECT_NE(s, nullptr) << "entry " << i << " has no source";
        return *s;
    }
    // Clip names come back in the order recorded, repeats included, so comparing the whole list
    // checks the number of events as well as the clips.
    static std::vector<std::string> Events(const std::string& action) {
        std::vector<std::string> clips;
        for (const AudioEvent& e : Audio::Device().Events())
            if (e.action == action) clips.push_back(e.clip);
        return clips;
    }
    // Counts warnings from any part of the program since the log was last cleared, not just the
    // sound manager's.
    static int Warnings() {
        return static_cast<int>(std::count_if(Log::Lines().begin(), Log::Lines().end(),
                                              [](const LogLine& l) { return l.level == LogLevel::Warning; }));
    }

    GameWorld world;
};

// The tests rely on this order: 0 is Tap, 1 is Coin, 2 is Music, the one that loops.
json MenuSounds() { return json::array({Entry("Tap", "Tap"), Entry("Coin", "Coin"), Entry("Music", "Music", false, true)}); }

// The label is kept apart from the name asked for because test names can't hold blanks or be
// empty, and two of the cases are just that.
struct Miss {
    const char* name;
    std::string asked;
};
// Found by GoogleTest through the type's namespace; the quotes make a trailing blank or an empty
// name visible in a failure.
void PrintTo(const Miss& m, std::ostream* os) { *os << '"' << m.asked << '"'; }
class UnknownName : public SoundManagerTest, public ::testing::WithParamInterface<Miss> {};

TEST_P(UnknownName, WarnsOnPlayAndStopAndTouchesNoSource) {
    Make(MenuSounds());
    const std::string asked = GetParam().asked;
    const std::string warning = "Sound '" + asked + "' doesn't exist!";
    Log::Clear();
    SoundManager::Instance()->Play(asked);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, warning));
    EXPECT_EQ(Warnings(), 1);
    // Started directly on the source, so a loose match in Stop would have a playing Tap to
    // silence. The play event this makes is cleared next, which lets the empty record below speak
    // for Stop alone.
    Source(0).Play();
    Audio::Device().ClearEvents();
    SoundManager::Instance()->Stop(asked);
    // The log isn't cleared in between, so this is one warning from Play plus one from Stop.
    EXPECT_EQ(Warnings(), 2) << "Stop of a missing name warns too";
    EXPECT_TRUE(Log::Lines().back().text == warning);
    EXPECT_TRUE(Source(0).IsPlaying()) << "a miss must not reach another sound";
    EXPECT_TRUE(Audio::Device().Events().empty());
    for (size_t i = 1; i < 3; ++i) EXPECT_FALSE(Source(i).IsPlaying());
}
// Near misses of real rows: other case, an added blank, and "Coin Increase", which a match on the
// beginning would take for Coin.
INSTANTIATE_TEST_SUITE_P(SoundManager, UnknownName,
                         ::testing::Values(Miss{"lowerCase", "tap"}, Miss{"upperCase", "TAP"},
                                           Miss{"trailingBlank", "Tap "}, Miss{"empty", ""},
                                           Miss{"spaced", "Coin Increase"}),
                         [](const ::testing::TestParamInfo<Miss>& i) { return std::string(i.param.name); });

TEST_F(SoundManagerTest, PlayAndStopReachTheNamedSourceOnly) {
    Make(MenuSounds());
    Log::Clear();
    SoundManager::Instance()->Play("Coin");
    EXPECT_TRUE(Source(1).IsPlaying());
    EXPECT_FALSE(Source(0).IsPlaying());
    EXPECT_FALSE(Source(2).IsPlaying());
    EXPECT_EQ(Events("play"), std::vector<std::string>{Source(1).Clip()->Name()});
    SoundManager::Instance()->Stop("Coin");
    EXPECT_FALSE(Source(1).IsPlaying());
    EXPECT_EQ(Events("stop"), std::vector<std::string>{Source(1).Clip()->Name()});
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(SoundManagerTest, TwoEntriesNamedAlikeAlwaysReachTheFirst) {
    // The clips differ so the event record shows which row was played, and both loop so neither
    // can end by itself.
    Make(json::array({Entry("Tap", "Tap", false, true), Entry("Tap", "Coin", false, true)}));
    SoundManager& sm = *SoundManager::Instance();
    // The second round shows that a stopped first row is still the one found.
    for (int i = 0; i < 2; ++i) {
        sm.Play("Tap");
        EXPECT_TRUE(Source(0).IsPlaying());
        EXPECT_FALSE(Source(1).IsPlaying());
        sm.Stop("Tap");
        EXPECT_FALSE(Source(0).IsPlaying());
    }
    EXPECT_EQ(Events("play"), std::vector<std::string>(2, Source(0).Clip()->Name()));
    // The second entry is only ever muted and unmuted.
    sm.ToggleMute();
    EXPECT_TRUE(Source(0).Mute());
    EXPECT_TRUE(Source(1).Mute());
}

TEST_F(SoundManagerTest, SecondEntryWithPlayOnAwakeMakesTheFirstPlay) {
    // The flag sits on the second row, but the play it causes goes by name and so lands on the
    // first.
    Make(json::array({Entry("Tap", "Tap", false, true), Entry("Tap", "Coin", true, true)}));
    EXPECT_TRUE(Source(0).IsPlaying());
    EXPECT_FALSE(Source(1).IsPlaying());
    EXPECT_EQ(Events("play"), std::vector<std::string>{Source(0).Clip()->Name()});
}

TEST_F(SoundManagerTest, PlayOnAwakePlaysAtCreationWithTheEntrysSettings) {
    json sounds = MenuSounds();
    sounds[2]["playOnAwake"] = true;
    // Entry writes no volume or pitch, so both are added to the Music row here.
    sounds[2]["volume"] = 0.4;
    sounds[2]["pitch"] = 1.5;
    Make(sounds);
    // Before any frame has run.
    EXPECT_TRUE(Source(2).IsPlaying());
    EXPECT_FALSE(Source(0).IsPlaying());
    EXPECT_FALSE(Source(1).IsPlaying());
    // Nothing is cleared after Make, so the play made during loading is still on record.
    EXPECT_EQ(Events("play"), std::vector<std::string>{Source(2).Clip()->Name()});
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.4f);
    EXPECT_FLOAT_EQ(Source(2).Pitch(), 1.5f);
    EXPECT_TRUE(Source(2).Loop());
    EXPECT_FALSE(Source(0).Loop());
    // One source per entry, each with its own clip, all on the manager's object.
    EXPECT_NE(Source(0).Clip(), Source(1).Clip());
    EXPECT_EQ(&Source(0).Owner(), &SoundManager::Instance()->Owner());
    EXPECT_NE(&Source(0), &Source(1));
    // A looping track keeps going over frames.
    world.Seconds(1);
    EXPECT_TRUE(Source(2).IsPlaying());
}

TEST_F(SoundManagerTest, StopOfASoundNotPlayingDoesNothingVisible) {
    Make(MenuSounds());
    Log::Clear();
    SoundManager::Instance()->Stop("Tap");
    SoundManager::Instance()->Stop("Music");
    EXPECT_TRUE(Audio::Device().Events().empty());
    EXPECT_TRUE(Log::Lines().empty());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(Source(i).IsPlaying());
        // Rules out a Stop that silences by muting.
        EXPECT_FALSE(Source(i).Mute());
    }
    // And the sound still plays afterwards.
    SoundManager::Instance()->Play("Tap");
    EXPECT_TRUE(Source(0).IsPlaying());
}

TEST_F(SoundManagerTest, TwoTogglesRestoreEveryMuteStateAndVibrateTwice) {
    Make(MenuSounds());
    // A mixed start, so a toggle that sets rather than flips shows.
    Source(1).Mute(true);
    SoundManager& sm = *SoundManager::Instance();
    // Mute states go from off, on, off to on, off, on, and the second toggle brings them back.
    sm.ToggleMute();
    EXPECT_TRUE(Source(0).Mute());
    EXPECT_FALSE(Source(1).Mute());
    EXPECT_TRUE(Source(2).Mute());
    // One vibration for the whole toggle, though three sources changed.
    EXPECT_EQ(Events("vibrate").size(), 1u);
    sm.ToggleMute();
    EXPECT_FALSE(Source(0).Mute());
    EXPECT_TRUE(Source(1).Mute());
    EXPECT_FALSE(Source(2).Mute());
    EXPECT_EQ(Events("vibrate").size(), 2u);
}

TEST_F(SoundManagerTest, ToggleMuteNeverStopsAPlayingSound) {
    Make(MenuSounds());
    SoundManager& sm = *SoundManager::Instance();
    sm.Play("Music");
    sm.Play("Tap");
    // Drops the two plays above, so any play event found later would be a restart.
    Audio::Device().ClearEvents();
    sm.ToggleMute();
    EXPECT_TRUE(Source(2).IsPlaying());
    EXPECT_TRUE(Source(0).IsPlaying());
    sm.ToggleMute();
    EXPECT_TRUE(Source(2).IsPlaying());
    EXPECT_TRUE(Events("stop").empty());
    EXPECT_TRUE(Events("play").empty()) << "unmuting resumes, it does not restart";
    // Muted sounds still play when asked, silently.
    sm.ToggleMute();
    // This follows the third toggle, so every source is muted again when Coin is asked for.
    sm.Play("Coin");
    EXPECT_TRUE(Source(1).IsPlaying());
    EXPECT_TRUE(Source(1).Mute());
}

// The scene's table must carry every name the game plays, or those calls
// only warn. Read from the scene file so unfinished content elsewhere in the
// scene can't hide the answer; the table then loads into a manager here.
void CollectSounds(const json& node, std::vector<json>& out) {
    // Looking up a missing key in a constant json object is undefined, hence the check first.
    if (node.contains("components"))
        for (const json& c : node["components"])
            if (c.value("type", "") == "SoundManager") out.push_back(c.value("sounds", json::array()));
    if (node.contains("children"))
        for (const json& ch : node["children"]) CollectSounds(ch, out);
}

TEST_F(SoundManagerTest, TheGamesSceneHasEveryNameTheGameCalls) {
    auto text = File::ReadText(std::string(GT_CONTENT_DIR) + "/scenes/main.scene.json");
    ASSERT_TRUE(text.has_value());
    std::vector<json> tables;
    const json scene = json::parse(*text);
    for (const json& o : scene["objects"]) CollectSounds(o, tables);
    // Must stop the test on failure, as the first table is used next.
    ASSERT_EQ(tables.size(), 1u) << "one sound manager in the scene";
    SoundManager& sm = Make(tables[0]);
    // Leaves out whatever loading the table logged, so the warnings checked below come from the
    // calls by name.
    Log::Clear();
    for (const char* name :
         {"Tap", "Purchase", "Coin", "Hit", "Hole", "Lose", "Win", "Star", "Coin Increase", "Coin End"}) {
        sm.Play(name);
        sm.Stop(name);
    }
    for (const LogLine& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}
}  // namespace
