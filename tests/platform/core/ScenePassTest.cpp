// Placeholders for inactive template copies, and the frame and step passes
// that visit only components with such a hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreTestKit.h"

namespace {

// Notes its frames and steps; in its second frame it can switch another
// object off, on, off and on again, or destroy it.
class Ticker : public Probe {
public:
    static void Describe(TypeInfo<Ticker>& t) {
        t.Field("label", &Ticker::label);
        t.Field("other", &Ticker::other);
        t.Field("count", &Ticker::count);
    }
    enum Action { kNone, kOff, kOn, kOffThenOn, kDestroy };
    void OnFrame() override {
        Note("frame");
        if (++frames != 2 || !other) return;
        if (count == kOff || count == kOffThenOn) other->SetActive(false);
        if (count == kOn || count == kOffThenOn) other->SetActive(true);
        if (count == kDestroy) GetScene().Destroy(other.Get());
    }
    void OnPhysicsStep() override { Note("step"); }
    int frames = 0;
};

class Passes : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        TypeRegistry::Register<Ticker>("Ticker");
        dir = std::filesystem::temp_directory_path() /
              ("gt-scenepass-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "prefabs");
        // A level: a planet with a coin, whose probe points back at the planet.
        Write("prefabs/Level.json",
              json{{"name", "Level"},
                   {"tag", "Planet"},
                   {"components", {{{"type", "Probe"}, {"label", "planet"}}}},
                   {"children",
                    {{{"name", "Coin"},
                      {"components", {{{"type", "Probe"}, {"label", "coin"}, {"other", "."}}}}}}}});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& name, const json& j) { std::ofstream(dir / name) << j.dump(); }
    void Load(const json& doc) { scene.LoadJson(doc, "t.json", dir.string()); }
    static json Copy(const std::string& name, bool active) {
        return {{"prefab", "prefabs/Level"}, {"name", name}, {"active", active}};
    }
    static size_t Count(const std::string& entry) {
        return static_cast<size_t>(std::count(Journal().begin(), Journal().end(), entry));
    }

    std::filesystem::path dir;
};

}  // namespace

TEST_F(Passes, AnInactiveTemplateCopyIsAPlaceholderUntilFirstActivated) {
    Load({{"objects", {{{"name", "Planets"}, {"children", {Copy("Level 1", false), Copy("Level 2", true)}}}}}});
    SceneObject* one = scene.FindPath("Planets/Level 1");
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->Unbuilt());
    EXPECT_FALSE(one->ActiveSelf());
    EXPECT_EQ(one->Tag(), "Planet");  // name, tag and pose are there
    EXPECT_TRUE(one->Components().empty());
    EXPECT_EQ(one->GetTransform().ChildCount(), 0u);
    EXPECT_FALSE(scene.FindPath("Planets/Level 2")->Unbuilt()) << "an active copy is built at once";
    EXPECT_EQ(Journal(), (std::vector<std::string>{"planet.create", "planet.enable", "coin.create", "coin.enable"}));

    Journal().clear();
    one->SetActive(true);
    EXPECT_FALSE(one->Unbuilt());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"planet.create", "planet.enable", "coin.create", "coin.enable"}));
    Probe* coin = scene.FindPath("Planets/Level 1/Coin")->GetComponent<Probe>();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->other.Get(), one) << "references inside the copy resolve inside it";
    RunFrame(scene);
    EXPECT_EQ(Count("coin.start"), 2u) << "both levels' coins";

    // Built once: switching it off and on again only disables and enables.
    one->SetActive(false);
    one->SetActive(true);
    EXPECT_EQ(Count("coin.create"), 1u);
    EXPECT_EQ(one->GetTransform().ChildCount(), 1u);
}

TEST_F(Passes, ThePlaceholderServesAsATemplateAndCanBeDestroyed) {
    Load({{"objects", {{{"name", "Planets"}, {"children", {Copy("Level 1", false)}}}}}});
    SceneObject* one = scene.FindPath("Planets/Level 1");
    SceneObject* copy = scene.Instantiate(Template(one->Desc()), glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().ChildCount(), 1u) << "a copy of a placeholder is whole";
    Ref<SceneObject> gone(one);
    scene.Destroy(one);
    scene.FlushDestroyed();
    EXPECT_FALSE(gone);
}

// A template file is kept as the text read at load: its parsed tree lives only
// while something holds it (a built copy), and a placeholder built later is
// built from that text, whatever the file says by then.
TEST_F(Passes, ATemplateFileIsKeptAsItsTextAndParsedWhenNeeded) {
    Load({{"objects", {Copy("Level 1", false)}}});
    const Template t = scene.LoadTemplate("prefabs/Level");
    std::weak_ptr<const nlohmann::json> tree = t.Desc()->doc;
    EXPECT_TRUE(tree.expired()) << "nothing holds the parsed tree while no copy is built";
    Write("prefabs/Level.json", json{{"name", "Changed on disk"}});
    SceneObject* one = scene.FindPath("Level 1");
    one->SetActive(true);
    EXPECT_EQ(one->GetTransform().ChildCount(), 1u) << "built from the text read at load";
    SceneObject* copy = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Level");
    const auto* held = &t.Desc()->node;
    EXPECT_EQ(&t.Desc()->node, held) << "while a copy points into the tree, it is the one handed out";
}

TEST_F(Passes, EagerLoadingBuildsInactiveCopiesAtOnce) {
    scene.SetDeferInactiveCopies(false);
    Load({{"objects", {Copy("Level 1", false)}}});
    SceneObject* one = scene.FindPath("Level 1");
    EXPECT_FALSE(one->Unbuilt());
    EXPECT_EQ(one->GetTransform().ChildCount(), 1u);
    EXPECT_TRUE(Journal().empty()) << "still inactive: nothing created yet";
}

TEST_F(Passes, APlaceholderWithBrokenContentLogsAndStaysEmpty) {
    Write("prefabs/Broken.json", json{{"name", "Broken"}, {"components", {{{"type", "NoSuchType"}}}}});
    Load({{"objects", {{{"prefab", "prefabs/Broken"}, {"active", false}}}}});
    SceneObject* b = scene.FindPath("Broken");
    ASSERT_NE(b, nullptr);
    b->SetActive(true);
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_TRUE(b->Components().empty());
    bool named = false;
    for (const auto& line : Log::Lines()) named |= line.text.find("NoSuchType") != std::string::npos;
    EXPECT_TRUE(named);
}

// ---- the frame and step passes ---------------------------------------------

TEST_F(Passes, FrameAndStepHooksRunInEnableOrderAndOnlyWhereDefined) {
    Load({{"objects",
           {{{"name", "a"}, {"components", {{{"type", "Ticker"}, {"label", "a"}}}}},
            {{"name", "p"}, {"components", {{{"type", "Probe"}, {"label", "p"}}}}},
            {{"name", "b"}, {"components", {{{"type", "Ticker"}, {"label", "b"}}}}}}}});
    Journal().clear();
    scene.RunPhysicsStep();
    scene.RunFrame();
    scene.RunFrame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.step", "b.step", "a.frame", "b.frame", "a.frame", "b.frame"}));
}

struct PassCase {
    const char* name;
    Ticker::Action action;
    bool otherStartsActive;
    std::vector<std::string> otherSees;  // over three frames, "|" after each
    friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

class PassChanges : public Passes, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassChanges, ChangesDuringAPassTakeEffectAsASnapshotWould) {
    const PassCase& c = GetParam();
    // "first" changes "second", which comes after it in the pass.
    Load({{"objects",
           {{{"name", "first"},
             {"components",
              {{{"type", "Ticker"}, {"label", "first"}, {"other", "second"}, {"count", int(c.action)}}}}},
            {{"name", "second"},
             {"active", c.otherStartsActive},
             {"components", {{{"type", "Ticker"}, {"label", "second"}}}}}}}});
    RunFrame(scene);
    Journal().clear();
    for (int i = 0; i < 3; ++i) {
        RunFrame(scene);
        Journal().push_back("|");
    }
    std::vector<std::string> seen;
    for (const auto& e : Journal())
        if (e == "|" || (e.rfind("second.", 0) == 0 && e != "second.start" && e != "second.create")) seen.push_back(e);
    EXPECT_EQ(seen, c.otherSees);
}

INSTANTIATE_TEST_SUITE_P(
    Scene, PassChanges,
    ::testing::Values(
        PassCase{"off_before_its_turn", Ticker::kOff, true, {"second.disable", "|", "|", "|"}},
        // Switched on during a pass: it waits for the next one.
        PassCase{"on_waits_for_the_next_pass", Ticker::kOn, false,
                 {"second.enable", "|", "second.frame", "|", "second.frame", "|"}},
        // Off and on again before its turn: it keeps its place in this pass.
        PassCase{"off_and_on_keeps_its_turn", Ticker::kOffThenOn, true,
                 {"second.disable", "second.enable", "second.frame", "|", "second.frame", "|", "second.frame", "|"}},
        // Destroyed during a pass: no frame more, gone at the end of it.
        PassCase{"destroyed", Ticker::kDestroy, true, {"second.disable", "second.destroy", "|", "|", "|"}}),
    [](const auto& info) { return std::string(info.param.name); });
