/*
 * Checks how a scene turns a JSON document into objects, in what order it calls their hooks, and
 * how it removes them. Most tests load a small document, act on the scene, and then read the
 * journal in which each Probe notes its hooks as "name.hook". Creation and enabling happen during
 * the load or on first activation, start waits for a frame, and destroyed objects are removed at a
 * flush. Broken documents must raise a ContentError that says where the problem is.
 */
#include <gtest/gtest.h>

#include "CoreTestKit.h"

namespace {
class Lifecycle : public SceneTest {};

// The name doubles as the probe's label, so journal entries can be traced to their object.
json Obj(const std::string& name, const std::string& type, bool active = true, json children = json::array()) {
    return {{"name", name},
            {"active", active},
            {"components", json::array({{{"type", type}, {"label", name}}})},
            {"children", children}};
}
}  // namespace

TEST_F(Lifecycle, CreateEnableThenStartBeforeFirstFrame) {
    scene.LoadJson({{"objects", {Obj("a", "Probe"), Obj("b", "Probe")}}}, "t.json");
    // Each object is created and enabled before the next one is touched; no start appears until a
    // frame runs.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    RunFrame(scene);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable", "a.start",
                                                   "b.start"}));
}

TEST_F(Lifecycle, DeclaredOrderBeatsSceneOrder) {
    scene.LoadJson({{"objects", {Obj("late", "Probe"), Obj("early", "EarlyProbe")}}}, "t.json");
    ASSERT_GE(Journal().size(), 2u);
    // Every probe writes two entries while loading, create and enable, so the second probe's
    // create is at index 2.
    EXPECT_EQ(Journal()[0], "early.create");
    EXPECT_EQ(Journal()[2], "late.create");
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivation) {
    // The button is active itself but sits under an inactive menu, so it must stay untouched as
    // well.
    scene.LoadJson({{"objects", {Obj("menu", "Probe", false, json::array({Obj("button", "Probe")}))}}}, "t.json");
    RunFrame(scene);
    EXPECT_TRUE(Journal().empty());
    SceneObject* menu = scene.FindPath("menu");
    menu->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"menu.create", "menu.enable", "button.create", "button.enable"}));
    // Switched off and on before any frame has run, so the start is still due and must happen only
    // once.
    menu->SetActive(false);
    menu->SetActive(true);
    RunFrame(scene);
    // Created once; enabled again; started once.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "menu.create"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "menu.enable"), 2);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "menu.disable"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "button.start"), 1);
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndRefsGoNull) {
    scene.LoadJson({{"objects", {Obj("planet", "Probe", true, json::array({Obj("coin", "Probe")}))}}}, "t.json");
    SceneObject* planet = scene.FindPath("planet");
    planet->SetTag("Planet");
    Ref<SceneObject> ref(planet);
    // Both references are taken before Destroy, because afterwards the paths no longer lead
    // anywhere.
    Ref<Probe> coin(scene.FindPath("planet/coin")->GetComponent<Probe>());
    scene.Destroy(planet);
    // Still there, but no lookup finds it any more.
    EXPECT_TRUE(ref);
    EXPECT_EQ(scene.Find("planet"), nullptr);
    EXPECT_EQ(scene.FindWithTag("Planet"), nullptr);
    EXPECT_EQ(scene.FindPath("planet"), nullptr);
    EXPECT_TRUE(std::find(Journal().begin(), Journal().end(), "planet.destroy") == Journal().end());
    // Removing the planet takes its child along, so the coin's reference goes null and its destroy
    // hook runs too.
    scene.FlushDestroyed();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(coin);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "coin.destroy"), Journal().end());
}

TEST_F(Lifecycle, ReplacedObjectIsNeverFoundBesideItsReplacement) {
    scene.LoadJson({{"objects", {{{"name", "old"}, {"tag", "Planet"}}}}}, "t.json");
    SceneObject* old = scene.FindWithTag("Planet");
    // No flush follows, so the old and new objects exist together with the same tag and the lookup
    // has to pass over the doomed one.
    scene.Destroy(old);
    SceneObject* fresh = scene.CreateObject("new");
    fresh->SetTag("Planet");
    EXPECT_EQ(scene.FindWithTag("Planet"), fresh);
}

TEST_F(Lifecycle, FieldsAndReferencesLoad) {
    // A comes first but refers to B and to B's child, so references can be resolved only once the
    // objects exist. "#b" is looked up by id, "B/C" by path.
    json doc = {{"objects",
                 {{{"name", "A"},
                   {"id", "a"},
                   {"components",
                    {{{"type", "Probe"},
                      {"label", "A"},
                      {"count", 3},
                      {"speed", 1.5},
                      {"flag", true},
                      {"offset", {1, 2, 3}},
                      {"tint", "#FF800080"},
                      {"names", {"x", "y"}},
                      {"other", "B/C"},
                      {"peer", "#b"},
                      {"onClick",
                       {{{"target", "#b"}, {"handler", "Add"}, {"arg", 5}},
                        {{"target", "#b"}, {"handler", "Close"}, {"arg", "B/C"}}}}}}}},
                  {{"name", "B"},
                   {"id", "b"},
                   {"components", {{{"type", "Probe"}, {"label", "B"}}}},
                   {"children", {{{"name", "C"}}}}}}}};
    scene.LoadJson(doc, "t.json");
    Probe* a = scene.FindPath("A")->GetComponent<Probe>();
    Probe* b = scene.FindPath("B")->GetComponent<Probe>();
    EXPECT_EQ(a->count, 3);
    EXPECT_FLOAT_EQ(a->speed, 1.5f);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->offset, glm::vec3(1, 2, 3));
    // The second pair of hex digits is green: 80 is 128, or about 0.502 of full.
    EXPECT_NEAR(a->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_EQ(a->names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(a->other.Get(), scene.FindPath("B/C"));
    EXPECT_EQ(a->peer.Get(), b);
    // Runs both handlers on B's probe: Add takes its count from 0 to 5, and Close switches off the
    // object given as its argument.
    a->onClick.Invoke();
    EXPECT_EQ(b->count, 5);
    EXPECT_FALSE(scene.FindPath("B/C")->ActiveSelf());
}

// One broken document with a word the error must contain, so that it points the reader to the
// fault.
struct BadContent {
    const char* what;
    json doc;
    const char* mustMention;
    // GoogleTest finds this by argument lookup and prints the short description instead of the
    // struct's bytes.
    friend void PrintTo(const BadContent& c, std::ostream* os) { *os << c.what; }
};

class BadContentTest : public Lifecycle, public ::testing::WithParamInterface<BadContent> {};

TEST_P(BadContentTest, NamesFileObjectAndField) {
    const auto& p = GetParam();
    try {
        scene.LoadJson(p.doc, "levels.json");
        // Reached only if the load wrongly succeeds; it records the failure and leaves the test.
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("levels.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(p.mustMention), std::string::npos) << msg;
    }
}

// Each document breaks one rule. In the last, the child's name is a number and so cannot identify
// it, and the error is expected to name the parent, Ball.
INSTANTIATE_TEST_SUITE_P(
    Core, BadContentTest,
    ::testing::Values(
        BadContent{"not an object", json::array(), "objects"},
        BadContent{"unknown type", {{"objects", {{{"name", "Ball"}, {"components", {{{"type", "Nope"}}}}}}}}, "Nope"},
        BadContent{"wrong field type",
                   {{"objects", {{{"name", "Ball"}, {"components", {{{"type", "Probe"}, {"count", "three"}}}}}}}},
                   "Probe.count"},
        BadContent{"unknown field",
                   {{"objects", {{{"name", "Ball"}, {"components", {{{"type", "Probe"}, {"colour", 1}}}}}}}},
                   "Probe.colour"},
        BadContent{"dangling reference",
                   {{"objects", {{{"name", "Ball"}, {"components", {{{"type", "Probe"}, {"other", "Nowhere"}}}}}}}},
                   "Nowhere"},
        BadContent{"unknown handler",
                   {{"objects",
                     {{{"name", "Ball"},
                       {"components", {{{"type", "Probe"}, {"onClick", {{{"target", "Ball"}, {"handler", "Fly"}}}}}}}}}}},
                   "Fly"},
        BadContent{"bad child", {{"objects", {{{"name", "Ball"}, {"children", {{{"name", 3}}}}}}}}, "Ball"}));

TEST_F(Lifecycle, MissingSceneFileIsAContentError) {
    // A file that cannot be found raises the same error type as bad content, so a caller can
    // handle both in one place.
    EXPECT_THROW(scene.LoadFile("/nonexistent/main.scene.json", "/nonexistent"), ContentError);
}
