// A long clip streamed through a few queued buffers, heard through OpenAL
// Soft's loopback device: it mixes only when asked, so a test can play
// frames of any length and compare every sample that comes out with the
// clip's own.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"

namespace {

constexpr int kRate = 11025;
constexpr std::size_t kFrames = std::size_t(kRate) * 6;  // past the length that streams
// Where a sound starts over, pauses or ends, OpenAL Soft may fade what was
// playing out over a few milliseconds (its guard against clicks): those
// frames are the mixer's, not the stream's.
constexpr std::size_t kSettle = kRate / 20;

// No two neighbours alike, so a dropped, repeated or misplaced buffer shows.
std::int16_t SampleAt(std::size_t frame) { return std::int16_t(int((frame * 7919) % 30001) - 15000); }

std::vector<std::uint8_t> MonoWav(std::size_t frames) {
    auto u32 = [](std::vector<std::uint8_t>& b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [](std::vector<std::uint8_t>& b, std::uint32_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    std::vector<std::uint8_t> b;
    const std::uint32_t bytes = std::uint32_t(frames * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(b, 36 + bytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(b, 16);
    u16(b, 1);
    u16(b, 1);
    u32(b, kRate);
    u32(b, kRate * 2);
    u16(b, 2);
    u16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(b, bytes);
    for (std::size_t i = 0; i < frames; ++i) u16(b, std::uint16_t(SampleAt(i)));
    return b;
}

class OpenAlStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        ALCdevice* al = open ? open(nullptr) : nullptr;
        if (!al || !render_) GTEST_SKIP() << "OpenAL Soft has no loopback device here";
        // One float channel at the clip's rate: what comes out is the clip
        // itself times one gain, with nothing resampled or dithered.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, kRate, 0};
        ALCcontext* context = alcCreateContext(al, attributes);
        ASSERT_TRUE(context && alcMakeContextCurrent(context));
        device_ = OpenAlDevice::FromContext(al, context);
        al_ = al;
        dir_ = std::filesystem::temp_directory_path() / ("gt-stream-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "Music.wav").string();
        const auto bytes = MonoWav(kFrames);
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        std::string error;
        clip_ = AudioClip::Load(path_, &error);
        ASSERT_TRUE(clip_) << error;
        ASSERT_TRUE(clip_->Streamed());
        voice_ = device_->CreateVoice();
        voice_->Clip(clip_);
    }
    void TearDown() override {
        voice_.reset();
        device_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        Log::SetEcho(true);
    }

    // Mixes `frames` frames, in frames of `step` each followed by the
    // device's once-a-frame update, as the game loop does.
    std::vector<float> Play(std::size_t frames, std::size_t step) {
        std::vector<float> out(frames);
        for (std::size_t at = 0; at < frames; at += step) {
            const std::size_t n = std::min(step, frames - at);
            render_(al_, out.data() + at, ALCsizei(n));
            device_->Update(float(n) / kRate);
        }
        return out;
    }

    // Checks that `heard` is the clip from frame `from` on (wrapping when
    // it loops), past the first `skip` frames, and finds the one gain the
    // mixer applied from the first sample checked.
    static void ExpectClip(const std::vector<float>& heard, std::size_t from, bool loop, const std::string& what,
                           std::size_t skip = 0) {
        ASSERT_GT(heard.size(), skip);
        const float gain = heard[skip] * 32768.0f / SampleAt((from + skip) % kFrames);
        ASSERT_GT(gain, 0.1f) << what;
        const std::size_t end = loop ? heard.size() : std::min(heard.size(), kFrames - from);
        int wrong = 0;
        for (std::size_t i = skip; i < end && wrong < 5; ++i) {
            const std::size_t frame = from + i;
            const float want = gain * SampleAt(frame % kFrames) / 32768.0f;
            if (std::fabs(heard[i] - want) > 1e-3f) {
                ADD_FAILURE() << what << ": frame " << frame << " is " << heard[i] << ", the clip has " << want;
                ++wrong;
            }
        }
    }

    // Nothing heard past the first `skip` frames.
    static void ExpectQuiet(const std::vector<float>& heard, std::size_t skip, const std::string& what) {
        for (std::size_t i = skip; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f) << what << ", frame " << i;
    }

    std::size_t Warnings(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& l : Log::Lines()) n += l.level == LogLevel::Warning && l.text.find(text) != std::string::npos;
        return n;
    }

    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    ALCdevice* al_ = nullptr;
    std::unique_ptr<OpenAlDevice> device_;
    std::filesystem::path dir_;
    std::string path_;
    std::shared_ptr<AudioClip> clip_;
    std::unique_ptr<AudioVoice> voice_;
};

}  // namespace

// Every sample in order across the buffers' seams and the loop's wrap, at
// a steady 60 frames a second and at slow frames of 100 ms.
TEST_F(OpenAlStreamTest, PlaysTheClipInOrderAcrossBuffersAndTheWrap) {
    struct Case {
        const char* name;
        bool loop;
        std::size_t step;
        std::size_t length;
    };
    const Case cases[] = {
        {"to the end at 60 fps", false, kRate / 60, kFrames + kRate / 2},
        {"to the end in 100 ms frames", false, kRate / 10, kFrames + kRate / 2},
        {"looping at 60 fps", true, kRate / 60, kFrames * 2 + kRate},
        {"looping in 100 ms frames", true, kRate / 10, kFrames * 2 + kRate},
    };
    for (const Case& c : cases) {
        voice_->Loop(c.loop);
        voice_->Play();
        const std::vector<float> heard = Play(c.length, c.step);
        ExpectClip(heard, 0, c.loop, c.name);
        // (Past the end OpenAL Soft 1.24 holds the last sample to the end of
        // that mix, whether the clip was streamed or not.)
        if (!c.loop) ExpectQuiet({heard.begin() + kFrames, heard.end()}, kRate / 4, c.name);
        EXPECT_EQ(voice_->IsPlaying(), c.loop) << c.name;
        voice_->Stop();
        ExpectQuiet(Play(kSettle * 2, kSettle), kSettle, c.name);
    }
}

TEST_F(OpenAlStreamTest, RestartsFromTheBeginningAndPauseHoldsThePlace) {
    voice_->Loop(true);
    voice_->Play();
    Play(kRate * 3 / 2, kRate / 60);
    voice_->Play();
    ExpectClip(Play(kRate, kRate / 60), 0, true, "played again while playing", kSettle);

    voice_->Stop();
    EXPECT_FALSE(voice_->IsPlaying());
    ExpectQuiet(Play(kRate / 2, kRate / 60), kSettle, "stopped");
    voice_->Play();
    ExpectClip(Play(kRate, kRate / 60), 0, true, "played after a stop");

    voice_->Pause();
    EXPECT_TRUE(voice_->IsPaused());
    EXPECT_FALSE(voice_->IsPlaying());
    ExpectQuiet(Play(kRate * 2, kRate / 10), kSettle, "paused");
    voice_->Resume();
    EXPECT_TRUE(voice_->IsPlaying());
    ExpectClip(Play(kRate * 2, kRate / 60), kRate, true, "resumed where it was held", kSettle);
}

// The file gone before a play, or cut short under a playing stream: one
// warning however often it is played, then quiet, and nothing worse.
TEST_F(OpenAlStreamTest, AClipWhoseFileFailsGoesQuietWithOneWarning) {
    std::filesystem::remove(path_);
    voice_->Play();
    voice_->Play();
    EXPECT_FALSE(voice_->IsPlaying());
    EXPECT_EQ(Warnings("is gone"), 1u);
    for (float s : Play(kRate / 2, kRate / 60)) ASSERT_EQ(s, 0.0f);

    const auto bytes = MonoWav(kFrames);
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    voice_->Play();
    EXPECT_TRUE(voice_->IsPlaying()) << "the file is back";
    std::filesystem::resize_file(path_, 44 + kFrames);  // half its samples
    Play(kFrames, kRate / 60);
    EXPECT_FALSE(voice_->IsPlaying());
    EXPECT_EQ(Warnings("cannot read"), 1u);
}
