/*
 * Drives the silent audio device through its public calls and checks what its voices report and
 * what the device records. The fixture owns one device and one voice holding a half-second clip.
 * Tests set the voice going, pass time by feeding the device small steps through Run, then compare
 * IsPlaying and the device's event list with what is expected. Events are read back as
 * "clip:action" strings, so a missing, extra or misplaced event fails the comparison. The factory
 * test stands apart and uses whichever device CreateAudioDevice returns.
 */
#include "platform/audio/SilentDevice.h"

#include <gtest/gtest.h>

#include "platform/audio/SilentVoice.h"
#include "platform/core/Log.h"

namespace {

// A clip of the given length at 1 kHz, so durations are exact in frames.
std::shared_ptr<AudioClip> ClipOf(const std::string& name, float seconds) {
    // The cast drops any part of a frame; 0.5 s gives 500 zero samples in one channel.
    return AudioClip::FromSamples(name, 1000, 1, std::vector<std::int16_t>(std::size_t(seconds * 1000), 0));
}

// Leaves out the event times, so whole sequences can be compared exactly; the one test that needs
// a time reads it from Events() itself.
std::vector<std::string> Actions(const AudioDevice& d) {
    std::vector<std::string> out;
    for (const auto& e : d.Events()) out.push_back(e.clip + ":" + e.action);
    return out;
}

class SilentDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // The clip is set but not played, so each test starts with an idle voice and no events.
        voice = device.CreateVoice();
        voice->Clip(ClipOf("Coin", 0.5f));
    }
    void TearDown() override { Log::SetEcho(true); }
    // Steps in frames of 1/60 s, as the headless loop does.
    void Run(float seconds) {
        // The small margin keeps rounding in the summed t from adding a step: 0.1 s should take
        // six steps, even if six times 1/60 adds up to slightly less than 0.1.
        for (float t = 0; t < seconds - 1e-6f; t += 1.0f / 60) device.Update(1.0f / 60);
    }
    // Declared before the voice, so the voice is destroyed first when the fixture goes.
    SilentDevice device;
    std::unique_ptr<AudioVoice> voice;
};

}  // namespace

TEST_F(SilentDeviceTest, PlaysForTheClipsDurationThenStopsByItself) {
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());
    // 27 steps reach 0.45 s of the 0.5 s clip; the six steps after them reach 0.55 s, past its
    // end.
    Run(0.45f);
    EXPECT_TRUE(voice->IsPlaying());
    Run(0.1f);
    EXPECT_FALSE(voice->IsPlaying());
    // Ending on its own is not a recorded stop.
    EXPECT_EQ(Actions(device), (std::vector<std::string>{"Coin:play"}));
}

TEST_F(SilentDeviceTest, PitchChangesHowLongItPlays) {
    voice->Pitch(2.0f);
    voice->Play();
    // Twelve steps at pitch 2 cover 0.4 s of the clip, and six more would bring it to 0.6 s.
    Run(0.2f);
    EXPECT_TRUE(voice->IsPlaying());
    Run(0.1f);
    EXPECT_FALSE(voice->IsPlaying()) << "at double speed a 0.5 s clip lasts 0.25 s";
}

TEST_F(SilentDeviceTest, PlayRestartsFromTheBeginning) {
    voice->Play();
    Run(0.4f);
    voice->Play();
    // Position is read through SilentVoice. The cast is unchecked and relies on this device
    // creating voices of that type.
    EXPECT_NEAR(static_cast<SilentVoice&>(*voice).Position(), 0.0, 1e-9);
    // Without the restart the two runs would add up to 0.8 s and the clip would have ended.
    Run(0.4f);
    EXPECT_TRUE(voice->IsPlaying()) << "the restart gave it its full length again";
    EXPECT_EQ(Actions(device), (std::vector<std::string>{"Coin:play", "Coin:play"}));
}

TEST_F(SilentDeviceTest, StopIsRecordedOnlyWhenItStopsSomething) {
    // An idle voice has nothing to stop, so no event may appear; the repeated stop further down
    // checks the same after a real one.
    voice->Stop();
    EXPECT_TRUE(device.Events().empty());
    voice->Play();
    Run(0.1f);
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    voice->Stop();
    EXPECT_EQ(Actions(device), (std::vector<std::string>{"Coin:play", "Coin:stop"}));
    // Event times are in seconds of device time: six steps were fed before the stop. The tolerance
    // absorbs the rounding of the sum.
    EXPECT_NEAR(device.Events().back().time, 0.1, 1e-3);
}

TEST_F(SilentDeviceTest, LoopKeepsPlayingUntilStoppedOrUnlooped) {
    voice->Loop(true);
    voice->Play();
    Run(3.0f);
    EXPECT_TRUE(voice->IsPlaying());
    // Three seconds is six passes of the clip, so the position must wrap instead of growing with
    // the time played.
    EXPECT_LT(static_cast<SilentVoice&>(*voice).Position(), 0.5);
    voice->Loop(false);
    // Slightly longer than one whole pass, so the voice must end wherever in the pass looping was
    // turned off.
    Run(0.55f);
    EXPECT_FALSE(voice->IsPlaying()) << "unlooped, it ends at the end of the current pass";
}

TEST_F(SilentDeviceTest, MuteIsNotStop) {
    voice->Loop(true);
    voice->Play();
    voice->Mute(true);
    Run(1.0f);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_TRUE(voice->Mute());
    voice->Mute(false);
    EXPECT_TRUE(voice->IsPlaying());
    // A muted one-shot still runs its course and ends on time.
    auto shot = device.CreateVoice();
    shot->Clip(ClipOf("Tap", 0.1f));
    shot->Mute(true);
    shot->Play();
    EXPECT_TRUE(shot->IsPlaying());
    // This also moves the looping Coin voice on, since both belong to one device. Neither muting
    // nor Tap's own ending adds an event.
    Run(0.15f);
    EXPECT_FALSE(shot->IsPlaying());
    EXPECT_EQ(Actions(device), (std::vector<std::string>{"Coin:play", "Tap:play"}));
}

TEST_F(SilentDeviceTest, ChangingTheClipStopsTheOldOne) {
    voice->Play();
    // Swapping the clip records the stop under the old clip's name and does not start the new one;
    // that takes another Play.
    voice->Clip(ClipOf("Music", 10.0f));
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play();
    Run(5.0f);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(Actions(device), (std::vector<std::string>{"Coin:play", "Coin:stop", "Music:play"}));
}

TEST_F(SilentDeviceTest, PlayWithoutAClipWarnsAndDoesNothing) {
    auto empty = device.CreateVoice();
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_TRUE(device.Events().empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "audio: play without a clip"));
}

TEST_F(SilentDeviceTest, PropertiesAreClampedToSaneValues) {
    // One input feeds both setters, because their limits differ: 0 is a valid volume but is raised
    // to the lowest pitch.
    struct Case { float in; float volume; float pitch; };
    const Case cases[] = {
        {0.5f, 0.5f, 0.5f},
        {-1.0f, 0.0f, AudioVoice::kMinPitch},
        {0.0f, 0.0f, AudioVoice::kMinPitch},
        {100.0f, 1.0f, AudioVoice::kMaxPitch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        voice->Volume(c.in);
        voice->Pitch(c.in);
        EXPECT_FLOAT_EQ(voice->Volume(), c.volume);
        EXPECT_FLOAT_EQ(voice->Pitch(), c.pitch);
    }
    // NaN compares false with every bound, so a plain clamp could let it through; normal speed is
    // expected instead.
    voice->Pitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(voice->Pitch(), 1.0f);
}

TEST_F(SilentDeviceTest, VibrateIsRecordedAndLogged) {
    device.Vibrate();
    // A vibration belongs to no clip, so the part before the colon is empty.
    EXPECT_EQ(Actions(device), (std::vector<std::string>{":vibrate"}));
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "vibrate (no haptic device)"));
}

TEST_F(SilentDeviceTest, EventRecordIsBounded) {
    // With the stop this makes eleven events more than the limit, so the oldest must have been
    // dropped for the stop to be last.
    for (std::size_t i = 0; i < AudioDevice::kMaxEvents + 10; ++i) voice->Play();
    voice->Stop();
    EXPECT_EQ(device.Events().size(), AudioDevice::kMaxEvents);
    EXPECT_EQ(device.Events().back().action, "stop") << "the newest are kept";
    device.ClearEvents();
    EXPECT_TRUE(device.Events().empty());
}

TEST_F(SilentDeviceTest, VoicesAndDeviceMayGoInEitherOrder) {
    auto other = device.CreateVoice();
    // The fixture's own voice is counted too.
    EXPECT_EQ(device.VoiceCount(), 2u);
    other.reset();
    EXPECT_EQ(device.VoiceCount(), 1u);
    device.Update(1.0f / 60);  // must not touch the destroyed voice

    auto lone = std::make_unique<SilentDevice>();
    auto survivor = lone->CreateVoice();
    survivor->Clip(ClipOf("Win", 1.0f));
    survivor->Play();
    // The voice outlives its device here. It must end up stopped, and a later Play may only log a
    // warning that names the clip.
    lone.reset();
    EXPECT_FALSE(survivor->IsPlaying());
    survivor->Play();
    EXPECT_FALSE(survivor->IsPlaying());
    survivor->Volume(0.3f);  // settings still work on a voice without a device
    EXPECT_FLOAT_EQ(survivor->Volume(), 0.3f);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "audio: play of 'Win' after its device was closed"));
}

TEST(AudioDeviceFactory, SilentWhenAskedAndAlwaysUsable) {
    // No fixture here, so the test switches the log echo off and on itself.
    Log::SetEcho(false);
    auto silent = CreateAudioDevice(true);
    ASSERT_TRUE(silent);
    EXPECT_STREQ(silent->BackendName(), "silent");

    // Whatever this machine has, asking for sound gives a working device.
    auto any = CreateAudioDevice(false);
    ASSERT_TRUE(any);
    auto v = any->CreateVoice();
    v->Clip(ClipOf("Hit", 0.2f));
    v->Play();
    v->Mute(true);
    // Stopping right after Play, well within the 0.2 s clip, makes this a recorded stop and not a
    // natural end.
    v->Stop();
    EXPECT_FALSE(v->IsPlaying());
    EXPECT_EQ(Actions(*any), (std::vector<std::string>{"Hit:play", "Hit:stop"}));
    Log::SetEcho(true);
}

TEST_F(SilentDeviceTest, PauseHoldsThePlaceUntilResumed) {
    voice->Play();
    Run(0.3f);
    voice->Pause();
    EXPECT_TRUE(voice->IsPaused());
    EXPECT_FALSE(voice->IsPlaying());
    // Twice the clip's length passes while paused and must not count: 0.3 s before and 0.15 s
    // after make 0.45 s.
    Run(1.0f);
    voice->Resume();
    EXPECT_TRUE(voice->IsPlaying());
    Run(0.15f);
    EXPECT_TRUE(voice->IsPlaying()) << "0.45 s of the 0.5 s clip played";
    Run(0.1f);
    EXPECT_FALSE(voice->IsPlaying());

    voice->Play();
    voice->Pause();
    // A paused voice reports that it is not playing, yet stopping it is still recorded. The Resume
    // after it finds nothing to continue and adds no event.
    voice->Stop();
    EXPECT_FALSE(voice->IsPaused()) << "a stop ends the pause";
    voice->Resume();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(Actions(device), (std::vector<std::string>{"Coin:play", "Coin:pause", "Coin:resume", "Coin:play",
                                                         "Coin:pause", "Coin:stop"}));
}
