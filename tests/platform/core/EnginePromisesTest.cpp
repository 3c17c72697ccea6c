// What the rest of the engine and the game build on: handles go stale for
// good, a content reference that resolves to nothing names its field, and a
// hook that throws stops only its own component.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTestKit.h"
#include "platform/core/ContentError.h"

namespace {
// Adds a search of the log to the scene fixture, since a throwing hook shows itself to these tests
// as log lines and not as an exception.
class Promises : public SceneTest {
protected:
    bool Logged(const std::string& text) const {
        // Matches part of a line at any level, so the tests fix the wording that matters and not
        // the whole message.
        for (const auto& line : Log::Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Promises, StaleRefStaysNullWhenItsSlotIsReused) {
    SceneObject* first = scene.CreateObject("first");
    Ref<SceneObject> stale(first);
    // The id is copied now because the object and its slot are given up at the flush below.
    const ObjectId old = stale.Id();
    scene.Destroy(first);
    scene.FlushDestroyed();
    // Objects are made until one lands in the freed slot with a new generation.
    SceneObject* reuser = nullptr;
    // The loop does not assume which slot comes next. Objects that miss stay alive and hold their
    // slots, and 64 tries bound the search.
    for (int i = 0; i < 64 && !reuser; ++i) {
        SceneObject* o = scene.CreateObject("next");
        if (o->Id().slot == old.slot) reuser = o;
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot was never reused";
    // The slot number is the same, so the generation is what tells the old handle from the new
    // object.
    EXPECT_NE(reuser->Id().generation, old.generation);
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_FALSE(stale == reuser);
    EXPECT_TRUE(Ref<SceneObject>(reuser));
}

TEST_F(Promises, DanglingReferenceNamesTypeAndField) {
    struct Case {
        const char* what;
        json component;
        const char* field;
    };
    const Case cases[] = {
        {"object field", {{"type", "Probe"}, {"other", "Nowhere"}}, "field 'Probe.other'"},
        {"component field", {{"type", "Probe"}, {"peer", "Nowhere"}}, "field 'Probe.peer'"},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so nothing left from a failed load can affect the next.
        Scene s;
        try {
            s.LoadJson({{"objects", {{{"name", "Ball"}, {"components", {c.component}}}}}}, "levels.json");
            // Records the failure without leaving the test, so the remaining case still runs.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ContentError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.field), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find("Nowhere"), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find("Ball"), std::string::npos) << c.what << ": " << msg;
        }
    }
}

// Throws from the hook its "label" names, every time it is called.
class Thrower : public Probe {
public:
    // Registering the label lets the scene document choose which hook throws.
    static void Describe(TypeInfo<Thrower>& t) { t.Field("label", &Thrower::label); }
    void OnCreate() override { Hook("OnCreate"); }
    void OnEnable() override { Hook("OnEnable"); }
    void OnStart() override { Hook("OnStart"); }
    void OnFrame() override { Hook("OnFrame"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void Hook(const std::string& hook) {
        // Noted before the throw, so a call that fails is counted as well.
        Journal().push_back("thrower." + hook);
        if (hook == label) throw std::runtime_error("broken " + hook);
    }
};

class ThrowingHook : public Promises, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThrowingHook, IsLoggedWithTypeAndHookAndDisablesOnlyThatComponent) {
    TypeRegistry::Register<Thrower>("Thrower");
    const std::string hook = GetParam();
    scene.LoadJson({{"objects",
                     {{{"name", "bad"}, {"components", {{{"type", "Thrower"}, {"label", hook}}}}},
                      {{"name", "good"}, {"components", {{{"type", "Probe"}, {"label", "good"}}}}}}}},
                   "t.json");
    SceneObject* bad = scene.Find("bad");
    // Held as a Ref because the object is destroyed in two of the cases, after which a plain
    // pointer would dangle.
    Ref<Thrower> thrower(bad->GetComponent<Thrower>());
    // Several frames give a failed component the chance to be called again, which the count below
    // would reveal.
    for (int i = 0; i < 3; ++i) RunFrame(scene);
    // These two hooks are reached by taking the object away; the other four have already had their
    // turn by now.
    if (hook == "OnDisable" || hook == "OnDestroy") scene.Destroy(bad);
    RunFrame(scene);
    RunFrame(scene);

    // For OnStart the text sought is "Thrower.OnStart threw: broken OnStart".
    EXPECT_TRUE(Logged("Thrower." + hook + " threw: broken " + hook)) << hook;
    EXPECT_TRUE(Logged("Thrower on 'bad' is disabled")) << hook;
    // Called once: after the throw it is out of every pass.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "thrower." + hook), 1) << hook;
    // Null once the object has been destroyed, so the state is checked only while the component
    // exists.
    if (thrower) {
        EXPECT_TRUE(thrower->Failed());
        EXPECT_FALSE(thrower->IsActive());
    }
    // The rest of the scene went on.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "good.start"), Journal().end());
    EXPECT_NE(scene.Find("good"), nullptr);
}

// Each value serves as both the hook to break and the label loaded into the component.
INSTANTIATE_TEST_SUITE_P(Core, ThrowingHook,
                         ::testing::Values("OnCreate", "OnEnable", "OnStart", "OnFrame", "OnDisable", "OnDestroy"));

TEST_F(Promises, DisabledComponentStaysDisabledWhenItsObjectComesBack) {
    TypeRegistry::Register<Thrower>("Thrower");
    scene.LoadJson({{"objects", {{{"name", "bad"}, {"components", {{{"type", "Thrower"}, {"label", "OnFrame"}}}}}}}},
                   "t.json");
    RunFrame(scene);
    SceneObject* bad = scene.Find("bad");
    // Switching an object off and on would normally call OnEnable again. Its count must stay at 1,
    // from the load, and OnFrame's at 1, from the frame that threw.
    bad->SetActive(false);
    bad->SetActive(true);
    RunFrame(scene);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "thrower.OnFrame"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "thrower.OnEnable"), 1);
}
}  // namespace
