// Placeholders for inactive template copies, and the frame and step passes
// that visit only components with such a hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// A large template file (a level) keeps only its text: the parsed tree
// lives while something holds it (a built copy), and is parsed again from
// that text when next needed; a small one keeps its tree.
TEST_F(Passes, ALargeTemplateKeepsItsTextAndParsesItAgainWhenNeeded) {
    json big{{"name", "Big"}, {"comment", std::string(20000, 'x')}, {"children", {{{"name", "Inside"}}}}};
    Write("prefabs/Big.json", big);
    Load({{"objects", json::array()}});
    const Template t = scene.LoadTemplate("prefabs/Big");
    std::weak_ptr<const nlohmann::json> tree = t.Desc()->doc;
    EXPECT_TRUE(tree.expired()) << "nothing holds the parsed tree while no copy is built";
    std::filesystem::remove(dir / "prefabs/Big.json");
    SceneObject* copy = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr) << "made from the text read at load, the file gone or not";
    EXPECT_EQ(copy->Name(), "Big");
    EXPECT_EQ(copy->GetTransform().ChildCount(), 1u);
    const auto* held = &t.Desc()->node;
    EXPECT_EQ(&t.Desc()->node, held) << "while a copy points into the tree, it is the one handed out";

    Load({{"objects", {Copy("Level 1", false)}}});
    const Template small = scene.LoadTemplate("prefabs/Level");
    tree = small.Desc()->doc;
    EXPECT_FALSE(tree.expired()) << "a small template keeps its tree";
}

namespace {
// An object tree as text: names, tags, activity, poses, probes (with what
// their references point at) and children, in order.
std::string Outline(const SceneObject& o) {
    const Transform& tr = o.GetTransform();
    const glm::vec3 p = tr.LocalPosition();
    std::string s = o.Name() + "[" + o.Tag() + (o.ActiveSelf() ? "" : " off") + " " + std::to_string(p.x) + "," +
                    std::to_string(p.y) + "," + std::to_string(p.z) + "]";
    for (const auto& c : o.Components())
        if (const auto* probe = dynamic_cast<const Probe*>(c.get()))
            s += " probe(" + probe->label + " " + std::to_string(probe->count) + " -> " +
                 (probe->other ? probe->other->Name() : "none") + ")";
    s += " {";
    for (size_t i = 0; i < tr.ChildCount(); ++i) s += " " + Outline(*tr.Child(i)->Owner());
    return s + " }";
}
}  // namespace

// A level read again from its file, with the templates placed in it, is the
// level the first reading made.
TEST_F(Passes, ALevelLoadedTwiceGivesTheSameObjects) {
    Write("prefabs/Coin.json", json{{"name", "Coin"},
                                    {"tag", "Coin"},
                                    {"components", {{{"type", "Probe"}, {"label", "coin"}, {"other", "."}}}}});
    Write("prefabs/Course.json",
          json{{"name", "Course"},
               {"components", {{{"type", "Probe"}, {"label", "course"}, {"count", 3}, {"other", "Gate"}}}},
               {"children",
                {{{"prefab", "prefabs/Coin"}, {"position", {1, 2, 3}}},
                 {{"prefab", "prefabs/Coin"}, {"name", "Last coin"}, {"active", false}},
                 {{"name", "Gate"}, {"children", {{{"prefab", "prefabs/Level"}, {"position", {0, 5, 0}}}}}}}}});
    Load({{"objects", json::array()}});
    const Template t = scene.LoadTemplate("prefabs/Course");
    SceneObject* first = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    const std::string once = Outline(*first);
    scene.Destroy(first);
    scene.FlushDestroyed();
    SceneObject* second = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Outline(*second), once);
    EXPECT_NE(once.find("Last coin[Coin off"), std::string::npos) << once;
}

struct FileCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> touch;  // what happens to prefabs/Level.json
    const char* error;                                         // logged, or null when it still serves
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class TemplateFiles : public Passes, public ::testing::WithParamInterface<FileCase> {
protected:
    bool Logged(const std::string& text) const {
        for (const auto& line : Log::Lines())
            if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos &&
                line.text.find("Level.json") != std::string::npos)
                return true;
        return false;
    }
};

// Once a scene has loaded a template, copies made later come from the same
// text, whatever happens to the file meanwhile (an upgrade under a running
// game): never a missing level, nor a copy that differs from those placed.
TEST_P(TemplateFiles, ATemplateUsedAfterItsFileChangedOrVanished) {
    const FileCase& c = GetParam();
    Load({{"objects", {Copy("Level 1", false)}}});
    const Template t = scene.LoadTemplate("prefabs/Level");
    c.touch(dir / "prefabs/Level.json");
    Log::Clear();

    // The placeholder, activated: built whole, or left empty.
    SceneObject* one = scene.FindPath("Level 1");
    one->SetActive(true);
    EXPECT_TRUE(one->ActiveInHierarchy());
    EXPECT_EQ(one->GetTransform().ChildCount(), c.error ? 0u : 1u);
    EXPECT_EQ(one->Components().size(), c.error ? 0u : 1u);
    EXPECT_TRUE(!c.error || Logged(c.error));

    // A copy made at run time: whole, or none.
    Log::Clear();
    SceneObject* copy = scene.Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy != nullptr, c.error == nullptr);
    EXPECT_TRUE(!copy || copy->GetTransform().ChildCount() == 1u);
    scene.Destroy(one);
    if (copy) scene.Destroy(copy);
    scene.FlushDestroyed();
    EXPECT_TRUE(!c.error || Logged(c.error));

    // More of the scene placing it: the load fails naming the file.
    const json more = {{"objects", {Copy("Level 2", true)}}};
    if (c.error) {
        try {
            Load(more);
            ADD_FAILURE() << "loaded from a file that is no longer the template";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    } else {
        Load(more);
        EXPECT_EQ(scene.FindPath("Level 2")->GetTransform().ChildCount(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scene, TemplateFiles,
    ::testing::Values(FileCase{"written_again_alike",
                               [](const std::filesystem::path& f) {
                                   std::string text;
                                   std::getline(std::ifstream(f), text, '\0');
                                   std::filesystem::remove(f);
                                   std::ofstream(f) << text;
                               },
                               nullptr},
                      FileCase{"changed",
                               [](const std::filesystem::path& f) {
                                   std::ofstream(f) << json{{"name", "Changed"}}.dump();
                               },
                               nullptr},
                      FileCase{"made_invalid",
                               [](const std::filesystem::path& f) { std::ofstream(f) << "{\"name\": "; }, nullptr},
                      FileCase{"removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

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
