/*
 * Feeds finger and key events to the static Input state and checks what a game polling once a
 * frame would see. Events only show after the next BeginFrame, which also ages the touches already
 * there. The state is shared by the whole process, so the fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
};

TEST_F(InputTest, PhasesOfADrag) {
    Input::FingerDown(0, {100, 200});
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::FingerMove(0, {110, 200});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, 0));
    // No event came since the last frame, so the touch stays but its delta falls back to zero.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));
    Input::FingerUp(0, {110, 200});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TapBetweenTwoFramesStillBeginsAndEnds) {
    Input::FingerDown(3, {5, 5});
    Input::FingerUp(3, {5, 5});
    // Both events wait here, yet one frame shows one phase: Began now, with the end held over to
    // the next BeginFrame.
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, CanceledAndKeysLastOneFrame) {
    Input::FingerDown(1, {0, 0});
    Input::BeginFrame();
    Input::FingerUp(1, {0, 0}, true);
    Input::PressKey(Key::A);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::A));
    EXPECT_EQ(Input::KeyFromName("A"), Key::A);
    EXPECT_EQ(Input::KeyFromName("bogus"), Key::None);
}
