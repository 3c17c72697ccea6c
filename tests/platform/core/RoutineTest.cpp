/*
 * Checks when coroutines owned by a component resume and when they are dropped. The Runner
 * component notes the frame count around each kind of wait, and the tests step the scene one frame
 * at a time and compare those notes. Scene::RoutineCount shows whether a routine has really gone
 * and is not merely silent.
 */
#include <gtest/gtest.h>

#include "CoreTestKit.h"

namespace {
struct Runner : public Component {
    static void Describe(TypeInfo<Runner>&) {}
    // Stays -1 until the wait in Delay is over.
    int64_t resumedAt = -1;
    std::vector<int64_t> frames;
    bool finished = false;

    Routine Delay(float s) {
        co_await WaitSeconds{s};
        resumedAt = Time::FrameCount();
        finished = true;
    }
    Routine EveryEnd(int n) {
        for (int i = 0; i < n; ++i) {
            frames.push_back(Time::FrameCount());
            co_await WaitEndOfFrame{};
        }
        finished = true;
    }
    Routine Next() {
        frames.push_back(Time::FrameCount());
        co_await NextFrame{};
        frames.push_back(Time::FrameCount());
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Time::Reset();
        TypeRegistry::Register<Runner>("Runner");
        obj = scene.CreateObject("runner");
        r = obj->AddComponent<Runner>();
    }
    Scene scene;
    SceneObject* obj = nullptr;
    Runner* r = nullptr;
};
}  // namespace

TEST_F(Routines, WaitOf1Point2SecondsAt60FpsEndsSeventyTwoFramesLater) {
    RunFrame(scene);  // frame 1
    const int64_t start = Time::FrameCount();
    r->StartRoutine(r->Delay(1.2f));
    // 1.2 s at 60 frames a second is 72 frames, so after 71 the wait must still hold and the next
    // frame must end it.
    for (int i = 0; i < 71; ++i) RunFrame(scene);
    EXPECT_FALSE(r->finished) << "ended early, at frame " << r->resumedAt;
    RunFrame(scene);
    EXPECT_TRUE(r->finished);
    EXPECT_EQ(r->resumedAt, start + 72);
}

TEST_F(Routines, EndOfFrameWaitResumesOncePerFrame) {
    RunFrame(scene);
    r->StartRoutine(r->EveryEnd(3));
    const int64_t f = Time::FrameCount();
    EXPECT_EQ(r->frames, (std::vector<int64_t>{f}));  // runs at once up to the first wait
    RunFrame(scene);
    RunFrame(scene);
    EXPECT_EQ(r->frames, (std::vector<int64_t>{f, f + 1, f + 2}));
    // The third number was noted before the third wait, so one more frame is needed to finish the
    // loop.
    RunFrame(scene);
    EXPECT_TRUE(r->finished);
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(Routines, NextFrameNeverResumesInTheSameFrame) {
    RunFrame(scene);
    r->StartRoutine(r->Next());
    RunFrame(scene);
    ASSERT_EQ(r->frames.size(), 2u);
    EXPECT_EQ(r->frames[1], r->frames[0] + 1);
}

TEST_F(Routines, EndWithTheirObject) {
    r->StartRoutine(r->Delay(0.5f));
    scene.Destroy(obj);
    // Sixty frames are one second, twice the delay, so a surviving routine would have had time to
    // finish.
    for (int i = 0; i < 60; ++i) RunFrame(scene);
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(Routines, EndWhenTheirObjectIsDeactivated) {
    Ref<Runner> ref(r);
    r->StartRoutine(r->Delay(0.5f));
    // Deactivation discards the routine instead of pausing it: a full second after reactivation it
    // still has not finished.
    obj->SetActive(false);
    for (int i = 0; i < 60; ++i) RunFrame(scene);
    obj->SetActive(true);
    for (int i = 0; i < 60; ++i) RunFrame(scene);
    EXPECT_FALSE(ref->finished);
    EXPECT_EQ(scene.RoutineCount(), 0u);
}
