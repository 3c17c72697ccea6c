// The generated sounds: reproducible, readable by the engine, loud enough,
// never clipped, clean at the edges, and seamless where they loop.
#include "SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "WavFile.h"
#include "platform/audio/AudioClip.h"

namespace {

// What one generated file must look like; both duration bounds are inclusive.
struct Expected {
    const char* file;
    double minSeconds, maxSeconds;
    int rate;
    bool loops;
};

// Kept in the order MakeAll returns, because the tests pair the two lists by index. A new sound
// needs its row at the same position.
const std::vector<Expected> kSounds = {
    {"Tap.wav", 0.04, 0.1, 44100, false},        {"Purchase.wav", 0.4, 0.6, 44100, false},
    {"Coin.wav", 0.2, 0.3, 44100, false},        {"Hit.wav", 0.15, 0.25, 44100, false},
    {"Hole.wav", 0.5, 0.7, 44100, false},        {"Lose.wav", 0.8, 1.2, 44100, false},
    {"Win.wav", 1.0, 1.4, 44100, false},         {"Star.wav", 0.3, 0.5, 44100, false},
    {"Coin Increase.wav", 0.4, 0.6, 44100, true}, {"Coin End.wav", 0.4, 0.6, 44100, false},
    {"Music.wav", 16.0, 35.0, 22050, true},
};

// The floor turns silence into -180 dB instead of minus infinity.
double Db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

// Sends the track through the WAV encoder and the engine's own parser, so the checks see what the
// game would load. A parse failure is recorded but does not stop the test, so the caller must
// check the pointer before using it.
std::shared_ptr<AudioClip> Decode(const std::string& name, const Track& track) {
    const auto bytes = WavFile::Encode(track.Pcm(), track.SampleRate());
    std::string error;
    auto clip = AudioClip::Parse(name, bytes.data(), bytes.size(), &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// The step between neighbouring samples that 99% of the sound stays under;
// a click at a loop seam would stand far above it.
int UsualStep(const std::vector<std::int16_t>& s) {
    std::vector<int> steps;
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
    std::sort(steps.begin(), steps.end());
    // For 200 steps this picks index 198 of the sorted list. Fewer than two samples give no steps,
    // hence the 0.
    return steps.empty() ? 0 : steps[steps.size() * 99 / 100];
}

// A file that can't be opened reads as empty, so two missing files would compare equal unless the
// size is checked as well.
std::vector<char> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(SoundBank, MakesExactlyTheGamesFiles) {
    const auto all = SoundBank::MakeAll();
    // Has to stop the test on a mismatch, since the loop indexes kSounds by positions in all.
    ASSERT_EQ(all.size(), kSounds.size());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].first, kSounds[i].file);
}

TEST(SoundBank, EverySoundIsWellFormedAndClean) {
    const auto all = SoundBank::MakeAll();
    ASSERT_EQ(all.size(), kSounds.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Expected& e = kSounds[i];
        const Track& track = all[i].second;
        SCOPED_TRACE(e.file);
        auto clip = Decode(e.file, track);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), e.rate);
        EXPECT_EQ(track.Loops(), e.loops);
        EXPECT_GE(clip->Duration(), e.minSeconds);
        EXPECT_LE(clip->Duration(), e.maxSeconds);

        const auto& s = clip->Samples();
        int peak = 0;
        double energy = 0;
        for (std::int16_t x : s) {
            peak = std::max(peak, std::abs(int(x)));
            energy += double(x) * x;
        }
        const double rms = std::sqrt(energy / double(s.size())) / 32768.0;
        EXPECT_LT(peak, 32000) << "clipped or too hot";
        // Effects and music peak near -3 dBFS; the scene's volumes set the
        // balance between them, so the music is heard, not buried.
        EXPECT_NEAR(Db(peak / 32768.0), -3.0, 0.5);
        EXPECT_GT(Db(peak / 32768.0), -12.0) << "too quiet";
        EXPECT_GT(Db(rms), -36.0) << "practically silent";

        if (e.loops) {
            // The jump from the last sample back to the first is no bigger
            // than the ordinary steps of the waveform.
            const int seam = std::abs(int(s.front()) - int(s.back()));
            EXPECT_LE(seam, UsualStep(s)) << "a click at the loop point";
        } else {
            // One-shots start and end at rest, so they never click.
            EXPECT_LT(std::abs(int(s.front())), 64);
            EXPECT_LT(std::abs(int(s.back())), 64);
        }
    }
}

TEST(SoundBank, MusicStaysSmall) {
    const Track music = SoundBank::Music();
    const auto bytes = WavFile::Encode(music.Pcm(), music.SampleRate());
    // Mono 16-bit at 22050 Hz takes 44100 bytes a second, so 3 MiB holds about 71 seconds, twice
    // the longest duration accepted above.
    EXPECT_LT(bytes.size(), 3u * 1024 * 1024);
}

TEST(SoundBank, SoundsAreDistinct) {
    // Each file its own sound: no two of the same length share their samples.
    const auto all = SoundBank::MakeAll();
    std::map<std::vector<std::int16_t>, std::string> seen;
    for (const auto& [name, track] : all) {
        // emplace keeps the existing entry when the samples are already there, so it->second names
        // the earlier sound.
        const auto [it, fresh] = seen.emplace(track.Pcm(), name);
        EXPECT_TRUE(fresh) << name << " is the same as " << it->second;
    }
}

TEST(SoundBank, WritesTheSameBytesOnEveryRun) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("gt_sfxgen_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Separate folders keep the first run's files in place for the comparison. Both are created
    // beforehand because WriteAll expects its folder to exist.
    const auto a = root / "a", b = root / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    std::string error;
    ASSERT_TRUE(SoundBank::WriteAll(a.string(), &error)) << error;
    ASSERT_TRUE(SoundBank::WriteAll(b.string(), &error)) << error;
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.file);
        const auto first = ReadAll(a / e.file);
        // More than the bare 44-byte header, so the equality below can't pass on empty files.
        EXPECT_GT(first.size(), 44u);
        EXPECT_EQ(first, ReadAll(b / e.file));
        EXPECT_TRUE(AudioClip::Load((a / e.file).string(), &error)) << error;
    }
    std::filesystem::remove_all(root);
}

TEST(SoundBank, ReportsAnUnwritableFolder) {
    std::string error;
    // Opening a file for writing does not create missing folders, so the write fails as long as
    // gt_no_such_dir is absent.
    EXPECT_FALSE(SoundBank::WriteAll((std::filesystem::temp_directory_path() / "gt_no_such_dir" / "x").string(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}
