/*
 * Drives OpenAlDevice and its voices through a real OpenAL Soft context whose output goes nowhere.
 * The fixture opens the device and makes one clip; each test creates its own voice and checks play
 * state, logged events or buffer names. The last two tests take the device away first and then
 * keep using the voice, which must stay silent and still be destroyed normally.
 */
#include "platform/audio/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace {

// OpenAL Soft's null output mixes in real time without a sound card, so the
// real backend runs on build machines too.
class OpenAlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Set before the device is opened, since OpenAL Soft reads it when it starts up.
        setenv("ALSOFT_DRIVERS", "null", 1);
        device = OpenAlDevice::Open();
        if (!device) GTEST_SKIP() << "OpenAL Soft has no null output here";
        // Four seconds of stereo, so the clip is still sounding when a test checks IsPlaying, even
        // without looping.
        clip = AudioClip::FromSamples("Music", 22050, 2, std::vector<std::int16_t>(22050 * 2 * 4, 1000));
    }
    void TearDown() override {
        unsetenv("ALSOFT_DRIVERS");
        Log::SetEcho(true);
    }
    std::unique_ptr<OpenAlDevice> device;
    std::shared_ptr<AudioClip> clip;
};

}  // namespace

TEST_F(OpenAlDeviceTest, PlaysStopsAndRestarts) {
    auto v = device->CreateVoice();
    v->Clip(clip);
    v->Play();
    EXPECT_TRUE(v->IsPlaying());
    v->Play();
    EXPECT_TRUE(v->IsPlaying());
    v->Stop();
    EXPECT_FALSE(v->IsPlaying());
    std::vector<std::string> actions;
    for (const auto& e : device->Events()) actions.push_back(e.clip + ":" + e.action);
    // Playing again while already playing is logged as a second play, with no stop in between.
    EXPECT_EQ(actions, (std::vector<std::string>{"Music:play", "Music:play", "Music:stop"}));
}

TEST_F(OpenAlDeviceTest, MuteAndSettingsKeepItPlaying) {
    auto v = device->CreateVoice();
    v->Clip(clip);
    v->Loop(true);
    v->Play();
    v->Mute(true);
    v->Volume(0.2f);
    v->Pitch(1.5f);
    EXPECT_TRUE(v->IsPlaying());
    v->Mute(false);
    EXPECT_TRUE(v->IsPlaying());
}

TEST_F(OpenAlDeviceTest, VoicesShareOneBufferPerClip) {
    const unsigned a = device->BufferFor(clip);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(device->BufferFor(clip), a);
    auto other = AudioClip::FromSamples("Tap", 44100, 1, std::vector<std::int16_t>(100, 5));
    EXPECT_NE(device->BufferFor(other), a);
    // No clip gives 0, which in OpenAL means no buffer.
    EXPECT_EQ(device->BufferFor(nullptr), 0u);
}

TEST_F(OpenAlDeviceTest, ClosingTheDeviceSilencesItsVoices) {
    auto v = device->CreateVoice();
    v->Clip(clip);
    v->Loop(true);
    v->Play();
    device.reset();
    EXPECT_FALSE(v->IsPlaying());
    v->Play();
    EXPECT_FALSE(v->IsPlaying());
}

TEST_F(OpenAlDeviceTest, AbandonedVoicesGoQuietAndOutliveTheDevice) {
    // What a forked copy does: its voices let go without calling OpenAL.
    auto v = device->CreateVoice();
    v->Clip(clip);
    v->Play();
    device->Abandon();
    // The device has forgotten its voices although v is still held here.
    EXPECT_EQ(device->VoiceCount(), 0u);
    EXPECT_FALSE(v->IsPlaying());
    v->Play();
    EXPECT_FALSE(v->IsPlaying());
    // The device goes first, so the voice's destructor runs with no device behind it.
    device.reset();
    v.reset();
}
