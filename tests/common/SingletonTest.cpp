// The game's singletons: an instance on its way out counts as none, so a
// replacement made in the same frame takes over at once.
#include <gtest/gtest.h>

#include "common/Singleton.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

namespace {
class Solo final : public Component {
public:
    static void Describe(TypeInfo<Solo>&) {}
    static Solo* Instance() { return IsLive(instance) ? instance.Get() : nullptr; }
    void OnCreate() override { ClaimInstance(instance, this); }
    static inline Ref<Solo> instance;
};

class Singleton : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        TypeRegistry::Register<Solo>("Solo");
        Solo::instance = nullptr;
        scene.LoadJson({{"objects", {{{"name", "first"}, {"components", {{{"type", "Solo"}}}}}}}}, "t.json");
    }
    Scene scene;
};

TEST_F(Singleton, InstanceOnItsWayOutCountsAsNone) {
    SceneObject* first = scene.Find("first");
    ASSERT_EQ(Solo::Instance(), first->GetComponent<Solo>());
    scene.Destroy(first);
    // Not yet gone, and its handle still reads, yet it is no instance.
    EXPECT_TRUE(Solo::instance);
    EXPECT_FALSE(IsLive(Solo::instance));
    EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST_F(Singleton, ReplacementClaimsWhileTheOldOneIsOnItsWayOut) {
    scene.Destroy(scene.Find("first"));
    SceneObject* second = scene.CreateObject("second");
    Solo* fresh = second->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), fresh);
    EXPECT_FALSE(second->PendingDestroy());
}

TEST_F(Singleton, SecondCopyDestroysItsOwnObject) {
    SceneObject* second = scene.CreateObject("second");
    second->AddComponent<Solo>();
    EXPECT_TRUE(second->PendingDestroy());
    EXPECT_EQ(Solo::Instance(), scene.Find("first")->GetComponent<Solo>());
}
}  // namespace
