// The generated planets are sound and winnable, the checker behind that claim
// catches the faults it is meant to, and the placement maths agrees with the
// engine's own rotation conventions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unistd.h>

#include "BiomeCatalog.h"
#include "DriftPath.h"
#include "Generator.h"
#include "LevelChecker.h"
#include "LevelPlanner.h"
#include "LevelWriter.h"
#include "ObjectLibrary.h"
#include "SurfaceFrame.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Generates a whole content tree once, then reads it back as JSON or through LevelChecker. Tests
// that need a faulty level edit a parsed copy in memory and pass it to CheckEdited, so the
// generated level files stay as written for the other tests. The planner tests skip the level
// files: BiomePlanner writes the object templates to a subdirectory and the placements are counted
// straight from the LevelPlan. The remaining suites need no generated tree; they check the
// committed content, the rotation maths of SurfaceFrame, the bent path of DriftPath and the hole
// positions of LevelPlanner.
std::string Slurp(const fs::path& p) {
    // Binary mode keeps the bytes exact, which SameBytesOnEveryRun relies on. A file that cannot
    // be opened gives an empty string, and json::parse then throws on it.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One generated content directory for the whole suite.
class Generated : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the fixture, so what it makes must be
    // static. The tests share it and must leave the level files unchanged.
    static void SetUpTestSuite() {
        Log::SetEcho(false);
        // The process id keeps two test runs at the same time out of each other's directory. The
        // remove_all that follows clears what an earlier process with the same id may have left.
        dir_ = new fs::path(fs::temp_directory_path() / ("levelgen_test_" + std::to_string(::getpid())));
        fs::remove_all(*dir_);
        ContentWriter out(dir_->string());
        // The result is only stored here; EveryLevelOfEveryBiomePassesTheChecks asserts it.
        ok_ = Generator::WriteAll(out);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*dir_);
        delete dir_;
    }
    static std::string Dir() { return dir_->string(); }
    static json Level(const std::string& biome, int n) {
        return json::parse(Slurp(*dir_ / ("prefabs/" + biome + "/Level_" + std::to_string(n) + ".json")));
    }
    // Dumps the edited planet back to text so that it passes through the checker's own parsing.
    // Dir() is still handed over, because the planet's prefab references point into the generated
    // tree.
    static LevelReport CheckEdited(const std::string& biome, const json& planet) {
        return LevelChecker::CheckJson(Dir(), biome, "edited.json", planet.dump());
    }
    static fs::path* dir_;
    static bool ok_;
};
fs::path* Generated::dir_ = nullptr;
bool Generated::ok_ = false;

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

// Returns the first child whose name starts with prefix, so "Rock" finds whichever rock comes
// first. The pointer leads into the planet's own array: edits through it change the planet, and
// adding or erasing children can invalidate it. Without a match it is null, so the callers that
// dereference it at once need a level that holds such a child.
json* ChildNamed(json& planet, const std::string& prefix) {
    for (auto& c : planet["children"])
        if (c.value("name", "").rfind(prefix, 0) == 0) return &c;
    return nullptr;
}
}  // namespace

TEST_F(Generated, EveryLevelOfEveryBiomePassesTheChecks) {
    ASSERT_TRUE(ok_);
    for (const auto& b : BiomeCatalog::All())
        for (int n = 1; n <= 9; ++n) {
            const LevelReport r = LevelChecker::Check(Dir(), b.name, n);
            SCOPED_TRACE(b.name + " " + std::to_string(n));
            EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
            EXPECT_EQ(r.holes, 1);
            EXPECT_TRUE(r.corridor);
            EXPECT_GT(r.coins, 0);
        }
}

// Scenery and ground patches are looks only: nothing in them a ball can meet
// or the game can find by tag, and the level reads the same without them.
TEST_F(Generated, SceneryHasNoTagsNorColliders) {
    // Walks a subtree, and where a node names a prefab it goes on with the content of that
    // template file, so parts nested inside templates are examined too. It is a std::function
    // because the lambda has to call itself.
    std::function<void(const json&, const std::string&)> visualOnly = [&](const json& node, const std::string& where) {
        json n = node;
        if (n.contains("prefab")) n = json::parse(Slurp(*dir_ / (n["prefab"].get<std::string>() + ".json")));
        EXPECT_FALSE(n.contains("tag")) << where;
        for (const auto& c : n.value("components", json::array()))
            EXPECT_TRUE(c["type"] == "MeshFilter" || c["type"] == "MeshRenderer") << where << ": " << c["type"];
        for (const auto& ch : n.value("children", json::array())) visualOnly(ch, where + "/" + ch.value("name", ""));
    };
    for (const auto& b : BiomeCatalog::All())
        for (int n = 1; n <= 9; ++n) {
            SCOPED_TRACE(b.name + " " + std::to_string(n));
            json planet = Level(b.name, n);
            // The untouched planet also goes through CheckEdited, so both reports come by the same
            // route and differ only by the two removed groups.
            const LevelReport full = CheckEdited(b.name, planet);
            for (const char* part : {"Scenery", "Ground Patches"}) {
                json* p = ChildNamed(planet, part);
                ASSERT_NE(p, nullptr) << part;
                EXPECT_FALSE(p->value("children", json::array()).empty()) << part;
                visualOnly(*p, part);
            }
            auto& ch = planet["children"];
            // remove_if only moves the kept children to the front; the erase around it drops the
            // leftover tail. This comes after the visualOnly walk, since it invalidates the
            // pointers from ChildNamed.
            ch.erase(std::remove_if(ch.begin(), ch.end(), [](const json& c) {
                         return c["name"] == "Scenery" || c["name"] == "Ground Patches";
                     }), ch.end());
            const LevelReport bare = CheckEdited(b.name, planet);
            EXPECT_EQ(bare.obstacles, full.obstacles);
            EXPECT_EQ(bare.traps, full.traps);
            EXPECT_EQ(bare.water, full.water);
            EXPECT_EQ(bare.coins, full.coins);
            EXPECT_EQ(bare.corridor, full.corridor);
        }
}

TEST_F(Generated, DifficultyRisesThroughEachBiome) {
    for (const auto& b : BiomeCatalog::All()) {
        SCOPED_TRACE(b.name);
        const LevelReport first = LevelChecker::Check(Dir(), b.name, 1), last = LevelChecker::Check(Dir(), b.name, 9);
        EXPECT_EQ(first.traps, 0) << "a first level should teach, not kill";
        EXPECT_GT(last.traps, 0);
        // Busier, but not by a fixed factor: a first level tuned harder gets
        // loose obstacles away from its line (levelcheck's curve holds the
        // difficulty itself).
        EXPECT_GT(last.obstacles + last.traps + last.water, first.obstacles + first.traps + first.water);
        EXPECT_GT(last.traps + last.water, 2 * (first.traps + first.water));
        EXPECT_GT(last.coins, first.coins);
        // Early holes lie within three-star reach (30 units at 3 a second,
        // 20 degrees a second); the last ones farther along the roll, but
        // ahead: never past the far side of the planet.
        EXPECT_LE(first.hole.p / 20.0 * 3.0, 30.0);
        EXPECT_GE(SurfaceFrame::AngleBetween(last.hole, {0, 0}), SurfaceFrame::AngleBetween(first.hole, {0, 0}) + 25);
        EXPECT_LE(last.hole.p, 195);
    }
}

// The planner of one biome, with the kinds levelgen would write for it.
struct BiomePlanner {
    // Writing the templates is what yields the kinds, so out has to exist before the body runs.
    // The biome's kinds come first and the common ones are appended. Placement::kind is an index
    // into this joined list, so the list must not be reordered once a plan has been made.
    explicit BiomePlanner(const BiomeStyle& s, const std::string& dir)
        : style(s), out(dir), frame(LevelWriter::kRadius), drift(Generator::kForwardRate, Generator::kYawRate) {
        kinds = ObjectLibrary::WriteBiome(style, out);
        const std::vector<Kind> common = ObjectLibrary::WriteCommon(out);
        kinds.insert(kinds.end(), common.begin(), common.end());
    }
    LevelPlan Plan(int level) const { return LevelPlanner(style, kinds, frame, drift).Plan(level); }
    // Counts the placements of one role by looking each one's kind up in kinds, so the plan must
    // come from this same BiomePlanner.
    int Count(const LevelPlan& plan, Role role) const {
        return static_cast<int>(std::count_if(plan.items.begin(), plan.items.end(),
                                              [&](const Placement& p) { return kinds[p.kind].role == role; }));
    }
    BiomeStyle style;
    ContentWriter out;
    SurfaceFrame frame;
    DriftPath drift;
    std::vector<Kind> kinds;
};

// A level's hardness is its own knob: raised, that level holds more of what
// ends a run (loose and fenced traps), and no other level of the biome moves.
TEST_F(Generated, HardnessMakesItsLevelDeadlierAndLeavesTheOthers) {
    for (const auto& b : BiomeCatalog::All()) {
        SCOPED_TRACE(b.name);
        BiomeStyle easy = b, hard = b;
        // The array counts from 0, so index 5 belongs to the level that Plan(6) lays out.
        easy.hardness[5] = -3, hard.hardness[5] = 6;  // level 6
        // Both planners write to the same directory, and the second may overwrite the first. The
        // plans do not suffer, because each planner keeps its own kinds in memory and LevelPlanner
        // is given no directory.
        const BiomePlanner e(easy, (*dir_ / "knob").string()), h(hard, (*dir_ / "knob").string());
        const LevelPlan pe = e.Plan(6), ph = h.Plan(6);
        // The hard plan needs at least 4 more traps than the easy one. The next check lets
        // obstacles give way to traps, as long as the two together do not become fewer.
        EXPECT_GT(h.Count(ph, Role::Trap), e.Count(pe, Role::Trap) + 3);
        EXPECT_GE(h.Count(ph, Role::Obstacle) + h.Count(ph, Role::Trap), e.Count(pe, Role::Obstacle) + e.Count(pe, Role::Trap));
        EXPECT_NEAR(ph.hole.p, pe.hole.p, 1e-9) << "the hole keeps its own spot";
        // The levels on either side stand for the rest of the biome. Equal sizes are asserted
        // first because the loop indexes both lists, and the sideways positions are compared
        // exactly, so even a tiny shift shows.
        for (int n : {5, 7}) {
            const LevelPlan a = e.Plan(n), c = h.Plan(n);
            ASSERT_EQ(a.items.size(), c.items.size()) << n;
            for (size_t i = 0; i < a.items.size(); ++i) EXPECT_EQ(a.items[i].at.l, c.items[i].at.l) << n;
        }
    }
}

// Every world mixes four layouts, neighbours never alike, and each layout
// shapes its level as it says: a slalom's corridor crosses its straight line
// again and again, islands hold pools on both sides, and a ring road bows
// wide round a block that stands on the straight line.
TEST_F(Generated, EachWorldMixesLayoutsThatShapeTheirLevels) {
    for (const auto& b : BiomeCatalog::All()) {
        SCOPED_TRACE(b.name);
        std::set<std::string> kinds(b.layouts.begin(), b.layouts.end());
        EXPECT_GE(kinds.size(), 4u);
        EXPECT_EQ(b.layouts[0], "gates") << "the first level stays a straight roll";
        for (size_t n = 1; n < b.layouts.size(); ++n) EXPECT_NE(b.layouts[n], b.layouts[n - 1]) << n + 1;
        const BiomePlanner bp(b, (*dir_ / "layouts").string());
        for (int n = 2; n <= 9; ++n) {
            SCOPED_TRACE(n);
            const LevelPlan plan = bp.Plan(n);
            Layout want = Layout::Gates;
            ASSERT_TRUE(LevelPlanner::Parse(b.layouts[static_cast<size_t>(n - 1)], &want));
            EXPECT_EQ(plan.layout, want);
            // The straight line from the unsteered path to the hole, as the corridor bends it.
            const DriftPath& d = bp.drift;
            const double reach = plan.hole.l - d.Side(plan.hole.p);
            auto straight = [&](double p) {
                const double u = p / plan.hole.p;
                return d.Side(p) + reach * u * u * (3 - 2 * u);
            };
            int crossings = 0;
            double widest = 0;
            for (size_t i = 1; i + 1 < plan.corridor.size(); ++i) {
                const double a = plan.corridor[i - 1].l - straight(plan.corridor[i - 1].p);
                const double c = plan.corridor[i].l - straight(plan.corridor[i].p);
                crossings += (a < 0) != (c < 0);
                widest = std::max(widest, std::abs(c));
            }
            const int pools = bp.Count(plan, Role::Water);
            if (want == Layout::Slalom) {
                EXPECT_GE(crossings, 3);
            }
            if (want == Layout::Islands) {
                // Pools on both sides of the way, whatever the level's hardness
                // (where the ground runs out, fewer than asked for are placed).
                EXPECT_GE(pools, 2);
            }
            if (want == Layout::RingRoad) {
                EXPECT_GE(widest, 22);
                EXPECT_TRUE(std::any_of(plan.items.begin(), plan.items.end(), [&](const Placement& o) {
                    const Role r = bp.kinds[o.kind].role;
                    return (r == Role::Obstacle || r == Role::Trap || r == Role::Water) && o.at.p > 0.3 * plan.hole.p &&
                           o.at.p < 0.7 * plan.hole.p && std::abs(o.at.l - straight(o.at.p)) < 16;
                })) << "the block stands on the straight line";
            }
        }
    }
}

// Coins reward risk: a few lie on the corridor's centre line (the safe way),
// most off it, and most of those within a ball width of an obstacle, trap or
// pool beside the way, so the line that takes them brushes past what bounces
// or ends a run.
TEST_F(Generated, MostCoinsLieOffTheSafeLineBesideHazards) {
    for (const auto& b : BiomeCatalog::All()) {
        SCOPED_TRACE(b.name);
        const BiomePlanner bp(b, (*dir_ / "coins").string());
        int offLine = 0, beside = 0;
        for (int n = 1; n <= 9; ++n) {
            const LevelPlan plan = bp.Plan(n);
            int safe = 0, all = 0;
            for (const Placement& c : plan.items) {
                if (bp.kinds[c.kind].role != Role::Coin) continue;
                ++all;
                // The corridor holds one spot per whole degree ahead, so a coin at 41.6 degrees is
                // held against entry 42. The arc is then taken at the coin's own p, which makes it
                // a purely sideways distance from the centre line.
                const Spot& line = plan.corridor[static_cast<size_t>(std::lround(c.at.p))];
                if (bp.frame.Arc(c.at, {c.at.p, line.l}) < 0.9) {
                    ++safe;
                    continue;
                }
                ++offLine;
                // Subtracting both footprints turns the distance between centres into the gap
                // between edges. Centres 2.4 apart with footprints of 0.9 and 0.6 leave 0.9, which
                // counts as beside; one such hazard is enough.
                beside += std::any_of(plan.items.begin(), plan.items.end(), [&](const Placement& o) {
                    const Role r = bp.kinds[o.kind].role;
                    return (r == Role::Obstacle || r == Role::Trap || r == Role::Water) &&
                           bp.frame.Arc(c.at, o.at) - o.footprint - c.footprint < 1.0;
                });
            }
            EXPECT_EQ(all, static_cast<int>(std::lround(b.coins.At(n)))) << n;
            EXPECT_GE(safe, 2) << n;
            // Strictly less than half: of 9 coins at most 4 may lie on the safe line, and of 8 at
            // most 3.
            EXPECT_LT(2 * safe, all) << n << ": most coins lie off the safe line";
        }
        // Taken over the nine levels of a biome together, so a single level may fall below half if
        // the others make up for it.
        EXPECT_GT(2 * beside, offLine) << "most of those beside a hazard";
    }
}

TEST_F(Generated, CandyPlanetsThrowMoreMeteorsLater) {
    const json a = Level("Candy", 1), b = Level("Candy", 9);
    // Gives -1 when the planet has no MeteorSpawner, which keeps that case apart from a spawner
    // whose count is 0. The Earth check below relies on it.
    auto count = [](const json& p) {
        for (const auto& c : p["components"])
            if (c["type"] == "MeteorSpawner") return c["meteorCount"].get<int>();
        return -1;
    };
    EXPECT_EQ(count(a), 3);
    EXPECT_GT(count(b), count(a));
    EXPECT_EQ(count(Level("Earth", 9)), -1);
}

TEST_F(Generated, SameBytesOnEveryRun) {
    const fs::path again = *dir_ / "again";
    ContentWriter out(again.string());
    ASSERT_TRUE(Generator::WriteAll(out));
    // An empty list would let the comparison below pass without having compared a single file.
    ASSERT_FALSE(out.Written().empty());
    // Written() holds paths relative to the content root, so the same entry finds the file in both
    // trees.
    for (const auto& rel : out.Written()) EXPECT_EQ(Slurp(again / rel), Slurp(*dir_ / rel)) << rel;
    fs::remove_all(again);
}

// Each edit breaks one rule; the checker must name it.
TEST_F(Generated, CheckerCatchesBrokenLevels) {
    struct Case {
        const char* what;
        const char* biome;
        // Works on a freshly parsed planet, so no case sees the edits of another. The lambdas can
        // use dir_ without capturing it because it is static.
        std::function<void(json&)> edit;
        const char* expect;
    };
    const std::vector<Case> cases = {
        {"no hole", "Earth", [](json& p) { (*ChildNamed(p, "Hole"))["tag"] = ""; }, "0 holes"},
        {"two holes", "Earth", [](json& p) { p["children"].push_back(*ChildNamed(p, "Hole")); }, "2 holes"},
        {"hole too near", "Earth",
         [](json& p) {
             // The new place is exactly 90 degrees ahead, and the turn of -90 about X points the
             // hole's up axis along -Z, away from the centre. It therefore still stands upright,
             // and its distance from the start is what is wrong.
             json& h = *ChildNamed(p, "Hole");
             h["position"] = {0, 0, -6}, h["rotation"] = {-90, 0, 0};
         },
         "degrees ahead"},
        {"obstacle on the start", "Desert",
         [](json& p) {
             // With 7 up and 0.5 towards -Z, the cactus stands about 4 degrees ahead of the top,
             // where the ball starts.
             json& o = *ChildNamed(p, "Cactus");
             o["position"] = {0, 7, -0.5}, o["rotation"] = {0, 0, 0};
         },
         "too close to the start"},
        {"two trees in one spot", "Earth",
         [](json& p) {
             // The rotation is copied along with the position. With its old rotation the second
             // tree would lean in its new place and break the surface normal rule as well.
             json* a = ChildNamed(p, "Tree 1");
             json* b = ChildNamed(p, "Tree 2");
             (*b)["position"] = (*a)["position"], (*b)["rotation"] = (*a)["rotation"];
         },
         "overlap"},
        {"tilted object", "Earth", [](json& p) { (*ChildNamed(p, "Rock 1"))["rotation"] = {0, 0, 0}; }, "surface normal"},
        {"Candy without meteors", "Candy",
         [](json& p) {
             auto& c = p["components"];
             c.erase(std::remove_if(c.begin(), c.end(), [](const json& x) { return x["type"] == "MeteorSpawner"; }), c.end());
         },
         "MeteorSpawner"},
        {"misspelt field", "Earth", [](json& p) { p["components"][0]["planetSpead"] = 10; }, "unknown field"},
        {"missing template", "Earth", [](json& p) { (*ChildNamed(p, "Tree 1"))["prefab"] = "prefabs/objects/earth/palm"; }, "missing"},
        {"escape from content", "Earth", [](json& p) { (*ChildNamed(p, "Tree 1"))["prefab"] = "../secret"; }, "missing"},
        {"trap collider on the trap's root", "Fossil",
         [](json& p) {
             // Writes the first tar pit or spike ring out in place of its template, with the
             // components of the template's first child moved up to the root. The collider then
             // belongs to a direct child of the planet, so its parent is the planet and not a
             // trap.
             for (auto& c : p["children"])
                 if (c.value("name", "").rfind("Tar Pit", 0) == 0 || c.value("name", "").rfind("Spike Ring", 0) == 0) {
                     json t = json::parse(Slurp(*dir_ / (c["prefab"].get<std::string>() + ".json")));
                     // The components must be taken before the next line empties the children they
                     // come from.
                     t["components"] = t["children"][0]["components"];
                     t["children"] = json::array();
                     for (auto it = t.begin(); it != t.end(); ++it) c[it.key()] = it.value();
                     // With the reference gone, the node stands for itself and no longer for the
                     // unedited template.
                     c.erase("prefab");
                     return;
                 }
         },
         "parent is not tagged"},
        {"coin without worth", "Egypt",
         [](json& p) {
             // Gives the coin a component list of its own that holds a trigger sphere but no
             // CoinValue.
             json& c = *ChildNamed(p, "Coin");
             c["components"] = json::array({{{"type", "SphereCollider"}, {"radius", 0.45}, {"isTrigger", true}}});
         },
         "without CoinValue"},
        {"floating obstacle", "Racing",
         [](json& p) {
             // Scaling all three coordinates keeps the direction from the centre, so the cone
             // stays upright over the same spot and only its height is wrong: a distance of 6
             // becomes 9.
             json& o = *ChildNamed(p, "Traffic Cone");
             for (auto& v : o["position"]) v = v.get<double>() * 1.5;
         },
         "above the surface"},
        {"scaled planet", "Earth", [](json& p) { p["scale"] = 2; }, "scale 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The std::string makes this compare text; two char pointers would be compared by address.
        json planet = Level(c.biome, c.biome == std::string("Earth") ? 3 : 6);
        c.edit(planet);
        const LevelReport r = CheckEdited(c.biome, planet);
        // Looks for the expected words anywhere in the joined problems, so an edit may cause
        // further problems without failing its case.
        EXPECT_NE(Joined(r.problems).find(c.expect), std::string::npos) << Joined(r.problems);
    }
}

TEST_F(Generated, CheckerFindsAWalledInHole) {
    json planet = Level("Earth", 1);
    const LevelReport before = CheckEdited("Earth", planet);
    // Without a free way to begin with, finding none afterwards would prove nothing about the
    // wall.
    ASSERT_TRUE(before.corridor);
    // A ring of rocks round the hole, each touching the next.
    const SurfaceFrame frame(LevelWriter::kRadius);
    // A copy, not a reference, because each push_back below may move the children in memory.
    const json rock = *ChildNamed(planet, "Rock");
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 22.5 degrees make a full circle: rock 0 lies 22 degrees beyond the hole
        // and rock 8 lies 22 degrees short of it, both at the hole's own l.
        const double a = i * 3.14159265358979 / 8;
        const Spot s{before.hole.p + 22 * std::cos(a), before.hole.l + 22 * std::sin(a) / std::cos(before.hole.l * 0.01745)};
        json r = rock;
        r["name"] = "Wall " + std::to_string(i);
        const glm::dvec3 pos = frame.Position(s, 1.0), rot = SurfaceFrame::EulerOf(SurfaceFrame::Rotation(s, 0));
        r["position"] = {pos.x, pos.y, pos.z}, r["rotation"] = {rot.x, rot.y, rot.z};
        planet["children"].push_back(r);
    }
    const LevelReport after = CheckEdited("Earth", planet);
    EXPECT_FALSE(after.corridor);
    EXPECT_NE(Joined(after.problems).find("no free way"), std::string::npos);
}

TEST_F(Generated, HostileFilesGiveProblemsNotCrashes) {
    // The texts run from nothing at all, through a wrong root type and wrong types for name and
    // children, to a well-formed planet with a huge radius. An exception that escapes the checker
    // fails the test as well.
    for (const std::string text : {"", "[]", "{\"name\": 3}", "{\"children\": 7}", "{\"children\": [1, 2]}",
                                   "{\"name\":\"Planet Earth 1\",\"tag\":\"Planet\",\"components\":[{\"type\":\"SphereCollider\",\"radius\":1e30}]}"}) {
        const LevelReport r = LevelChecker::CheckJson(Dir(), "Earth", "hostile.json", text);
        EXPECT_FALSE(r.problems.empty()) << text;
    }
}

TEST_F(Generated, WorldHoldsEveryPlanetTheBallAndTheCamera) {
    const json world = json::parse(Slurp(*dir_ / "scenes/world.json"));
    const json& objs = world["objects"];
    // The lookups below go by index: planets first, then the player, then the camera rig.
    // Reordering the scene breaks them.
    ASSERT_EQ(objs.size(), 4u);
    const json& planets = objs[0];
    EXPECT_EQ(planets["name"], "Planets");
    ASSERT_EQ(planets["children"].size(), 6u);
    // Holders must follow the order of BiomeCatalog::All(), and level n sits at index n - 1 inside
    // its holder.
    for (size_t b = 0; b < 6; ++b) {
        const json& holder = planets["children"][b];
        EXPECT_EQ(holder["name"], BiomeCatalog::All()[b].name);
        ASSERT_EQ(holder["children"].size(), 9u);
        for (int n = 1; n <= 9; ++n) {
            const json& lv = holder["children"][n - 1];
            EXPECT_EQ(lv["name"], "Level " + std::to_string(n));
            EXPECT_EQ(lv["active"], false);
            EXPECT_TRUE(fs::exists(*dir_ / (lv["prefab"].get<std::string>() + ".json")));
        }
    }
    const json& player = objs[1];
    EXPECT_EQ(player["tag"], "Player");
    ASSERT_EQ(player["children"].size(), 3u);
    EXPECT_EQ(player["children"][0]["name"], "Shadow");
    EXPECT_EQ(player["children"][1]["name"], "Ball");  // index 1 spins
    EXPECT_EQ(player["children"][2]["name"], "Shield");
    EXPECT_EQ(player["children"][2]["active"], false);
    for (const auto& c : player["components"]) {
        if (c["type"] == "CharacterActions") {
            EXPECT_EQ(c["shiled"], "Player/Shield");
        }
    }

    // The rig starts where the follow puts it, so the first frame does not swoop.
    const json& cam = objs[2];
    const glm::dvec3 ppos(player["position"][0], player["position"][1], player["position"][2]);
    const glm::dquat prot = SurfaceFrame::FromEuler({player["rotation"][0], player["rotation"][1], player["rotation"][2]});
    glm::dvec3 offset;
    for (const auto& c : cam["components"])
        if (c["type"] == "CameraFollow") offset = {c["followOffset"][0], c["followOffset"][1], c["followOffset"][2]};
    // The offset is given in the player's own frame, so it is turned by the player's rotation
    // before it is added to the position.
    const glm::dvec3 want = ppos + prot * offset;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cam["position"][i].get<double>(), want[i], 1e-3);
    const glm::dvec3 look = SurfaceFrame::FromEuler({cam["rotation"][0], cam["rotation"][1], cam["rotation"][2]}) *
                            glm::dvec3(0, 0, 1);
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.999 lets
    // the camera look about 2.5 degrees past the ball.
    EXPECT_GT(glm::dot(look, glm::normalize(ppos - want)), 0.999);
    // The ball looks the way it travels, world -Z.
    EXPECT_NEAR(glm::length(prot * glm::dvec3(0, 0, 1) - glm::dvec3(0, 0, -1)), 0, 1e-6);
    EXPECT_EQ(cam["children"][0]["name"], "Main Camera");
    EXPECT_NEAR(ppos.y, LevelWriter::kRadius + 0.5, 1e-9);
}

// The committed levels may have been edited by hand; they must still hold.
TEST(CommittedContent, EveryLevelPassesTheChecks) {
    // Repeated here because this suite does not use the fixture and may run without it, for
    // example under a test filter.
    Log::SetEcho(false);
    if (!fs::exists(fs::path(GT_SOURCE_CONTENT) / "prefabs/Earth/Level_1.json")) GTEST_SKIP() << "no levels committed yet";
    for (const auto& r : Generator::CheckAll(GT_SOURCE_CONTENT)) EXPECT_TRUE(r.problems.empty()) << Joined(r.problems);
}

// Placement maths against the engine's own Euler convention.
TEST(SurfaceFrameTest, EulerAgreesWithTheEngineAndRoundTrips) {
    // Besides plain angles, the table holds a pitch just short of 90 degrees, where Euler angles
    // become ill-conditioned, and one of -120, which can also be written as a different triple.
    const glm::dvec3 table[] = {{0, 0, 0}, {-30, 180, 164}, {-56.3, 39.5, -8.46}, {89.99, 10, 20}, {-120, -45, 75}, {12, 0, -170}};
    for (const auto& e : table) {
        const glm::dquat mine = SurfaceFrame::FromEuler(e);
        const glm::quat engine = Transform::Euler(glm::vec3(e));
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_GT(std::abs(glm::dot(glm::dquat(engine), mine)), 0.99999) << e.x << " " << e.y << " " << e.z;
        // Compares the rotations and not the angles, since EulerOf may return another triple that
        // means the same turn.
        const glm::dquat back = SurfaceFrame::FromEuler(SurfaceFrame::EulerOf(mine));
        EXPECT_GT(std::abs(glm::dot(back, mine)), 0.99999);
    }
}

TEST(SurfaceFrameTest, SpotsSitWhereTheTurningPlanetBringsThem) {
    const SurfaceFrame f(6);
    struct Row {
        Spot s;
        glm::dvec3 at;
    };
    // p runs from the top towards -Z and l towards +X. For {90, 30} on radius 6 that gives x = 6
    // sin 30 = 3 and z = -6 cos 30 = -5.196.
    const Row rows[] = {{{0, 0}, {0, 6, 0}}, {{90, 0}, {0, 0, -6}}, {{180, 0}, {0, -6, 0}}, {{0, 90}, {6, 0, 0}}, {{90, 30}, {3, 0, -5.196}}};
    for (const auto& r : rows) {
        const glm::dvec3 p = f.Position(r.s, 0);
        EXPECT_NEAR(glm::length(p - r.at), 0, 1e-3);
        const Spot back = SurfaceFrame::FromDirection(p);
        // Measures the angle between the spots instead of comparing p and l, because at l = 90
        // every p names the same point.
        EXPECT_NEAR(SurfaceFrame::AngleBetween(back, r.s), 0, 1e-4);
        // Whatever the heading, here 37 degrees, the object's up axis must point straight away
        // from the centre.
        EXPECT_GT(glm::dot(SurfaceFrame::Rotation(r.s, 37) * glm::dvec3(0, 1, 0), glm::normalize(p)), 0.99999);
    }
    // A spot p degrees ahead reaches the top after the planet turns p degrees about +X.
    const glm::dvec3 ahead = f.Position({40, 0}, 0);
    EXPECT_NEAR(glm::length(glm::angleAxis(glm::radians(40.0), glm::dvec3(1, 0, 0)) * ahead - glm::dvec3(0, 6, 0)), 0, 1e-9);
}

TEST(DriftPathTest, WithoutTheSteadyTurnThePathIsStraight) {
    const DriftPath straight(20, 0);
    for (double p : {10.0, 90.0, 150.0, 300.0}) {
        EXPECT_NEAR(straight.Side(p), 0, 1e-6);
        // At 20 degrees a second, 90 degrees take 4.5 seconds and 300 take 15.
        EXPECT_NEAR(straight.Seconds(p), p / 20, 0.02);
    }
}

TEST(DriftPathTest, TheSteadyTurnBendsThePathAndTheHoleFollowsIt) {
    // Turn a planet frame by frame as the planet control does, and follow the
    // spot under the ball: it must be where the drift path says.
    const DriftPath drift(20, 3);
    glm::dquat q(1, 0, 0, 0);
    for (int frame = 1; frame <= 450; ++frame) {
        q = glm::angleAxis(glm::radians(3.0 / 60), glm::dvec3(0, 1, 0)) * glm::angleAxis(glm::radians(20.0 / 60), glm::dvec3(1, 0, 0)) * q;
        if (frame % 90) continue;
        const Spot under = SurfaceFrame::FromDirection(glm::conjugate(q) * glm::dvec3(0, 1, 0));
        EXPECT_NEAR(drift.Side(under.p), under.l, 0.05);
        EXPECT_NEAR(drift.Seconds(under.p), frame / 60.0, 0.05);
    }
    EXPECT_GT(std::abs(drift.Side(150)), 5) << "the bend is large enough to miss a hole";
    // So the first level's hole lies on (just beside) the bent path, in the
    // way of a ball left to roll, a while into the run.
    for (int world = 0; world < 6; ++world) {
        const Spot h = LevelPlanner::HoleSpot(world, 1, drift);
        EXPECT_LT(std::abs(h.l - drift.Side(h.p)), 5.5) << world;
        EXPECT_GT(drift.Seconds(h.p), 5) << world;
    }
}

TEST(LevelPlannerTest, HolesOfALevelStandApartAcrossTheWorldsAndLaterOnesLieFarther) {
    const DriftPath drift(Generator::kForwardRate, Generator::kYawRate);
    const Spot start{0, 0};
    // Two worlds more than the game has: an added world finds room too.
    for (int level = 1; level <= 9; ++level)
        for (int world = 0; world < 8; ++world) {
            SCOPED_TRACE(std::to_string(world) + " " + std::to_string(level));
            const Spot h = LevelPlanner::HoleSpot(world, level, drift);
            EXPECT_GE(h.p, 100);
            EXPECT_LE(h.p, 195) << "ahead, at most a little past the far side";
            EXPECT_LE(std::abs(h.l), 60);
            for (int other = 0; other < world; ++other)
                EXPECT_GE(SurfaceFrame::AngleBetween(h, LevelPlanner::HoleSpot(other, level, drift)), 10.0)
                    << "the same level of world " << other;
            // The last levels lie round the far side: the shortest way there
            // is long, whichever way the ball goes.
            const double far = SurfaceFrame::AngleBetween(h, start);
            if (level >= 7 && world < 6) {
                EXPECT_GE(far, 162);
            }
            if (level >= 2) {
                EXPECT_GE(std::abs(h.l - drift.Side(h.p)), LevelPlanner::kOffThePath) << "out of an unsteered ball's way";
            }
        }
}

TEST(LevelPlannerTest, LayoutNamesRoundTrip) {
    for (Layout l : {Layout::Gates, Layout::Slalom, Layout::Islands, Layout::RingRoad}) {
        Layout back = Layout::Gates;
        EXPECT_TRUE(LevelPlanner::Parse(LevelPlanner::Name(l), &back));
        EXPECT_EQ(back, l);
    }
    Layout none = Layout::Slalom;
    EXPECT_FALSE(LevelPlanner::Parse("spiral", &none));
    EXPECT_EQ(none, Layout::Slalom) << "an unknown name leaves the layout alone";
}
