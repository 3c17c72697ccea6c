/*
 * Judges one planet template and gathers what is wrong with it as text in a LevelReport. Check
 * reads the file and hands its text to CheckJson, which tests the planet itself, expands the
 * templates it uses, then checks keys and referenced files. Only if nothing was wrong so far does
 * it go on to measure: each tagged child becomes a Placed, and from these come the overlap test
 * and a breadth-first search for a free way to the hole.
 */
#include "LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Footprint.h"

using json = nlohmann::json;

namespace {
// 4,194,304 bytes. ReadText holds the size on disk against it, CheckJson the text it is handed.
constexpr size_t kMaxFile = 4u << 20;  // no content file of ours comes near this

// The designer fields each component takes in content; anything else is a typo.
const std::map<std::string, std::set<std::string>>& Fields() {
    // Keyed by component type. A type with an empty set, like CoinValue, is known but takes no
    // fields, while a type that is not listed is reported by Schema. Names are compared letter for
    // letter, so xMulitplier has to be spelled here as the content spells it.
    static const std::map<std::string, std::set<std::string>> f = {
        {"MeshFilter", {"mesh"}},
        {"MeshRenderer", {"material", "castShadow", "visible", "occluder"}},
        {"SphereCollider", {"center", "radius", "isTrigger", "enabled"}},
        {"BoxCollider", {"center", "size", "isTrigger", "enabled"}},
        {"CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger", "enabled"}},
        {"RigidBody", {"mass", "drag", "angularDrag", "useGravity", "freezeRotation", "kinematic"}},
        {"TextLabel", {"text", "fontSize", "color", "colour", "hAlign", "vAlign", "bold", "worldHeight"}},
        {"ParticleEffect", {"burst", "rate", "duration", "loop", "lifetime", "speed", "spread", "size", "sizeEnd", "color",
                            "colorEnd", "gravity", "destroyWhenDone", "additive"}},
        {"Animation", {"clips", "defaultClip", "playAutomatically"}},
        {"PlanetControl", {"planetSpeed", "xMulitplier", "yMultiplier", "touchXDecrease", "bouncePowerValue",
                           "bouncePower", "bounceDecrease", "bouncing"}},
        {"Gravity", {"gravity"}},
        {"PlanetSky", {"skyTop", "skyBottom"}},
        {"MeteorSpawner", {"spawndDistance", "meteorForce", "timeBetweenMeteor", "meteorCount", "meteor"}},
        {"CandyMeteor", {"explosion", "meteorLand"}},
        {"CoinValue", {}},
    };
    return f;
}

// Fields read defensively: a wrong type reads as absent, never throws.
std::string Str(const json& j, const char* key) {
    // An absent key, a value that is not a string and an empty string all come back as "", so
    // callers treat the three alike.
    if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return "";
    return j[key].get<std::string>();
}
std::string NameOf(const json& node) {
    const std::string n = Str(node, "name");
    return n.empty() ? "?" : n;
}
double Number(const json& j, const char* key, double fallback) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_number()) return fallback;
    return j[key].get<double>();
}

// Takes relative paths with forward slashes and no empty, "." or ".." part: "materials/a.json"
// passes, "materials//a.json" and "../a.json" do not.
bool PlainPath(const std::string& s) {
    if (s.empty() || s[0] == '/' || s.find('\\') != std::string::npos) return false;
    std::stringstream ss(s);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    // getline yields no empty part after a closing slash: "a/b/" gives just "a" and "b", so the
    // loop lets it through and this test turns it down.
    return s.back() != '/';
}

// File access for one check. The cache keeps each parsed file, so a template placed many times is
// read and parsed once.
struct Reader {
    std::string dir;
    std::vector<std::string>& problems;
    std::map<std::string, json> cache;

    // A file that cannot be sized or opened only returns false, and the caller decides whether
    // that is a problem. An oversized one is reported here, before any of it is read.
    bool ReadText(const std::string& rel, std::string* text) {
        const std::filesystem::path p = std::filesystem::path(dir) / rel;
        std::error_code ec;
        const auto size = std::filesystem::file_size(p, ec);
        if (ec) return false;
        if (size > kMaxFile) {
            problems.push_back(rel + ": file is too large (" + std::to_string(size) + " bytes)");
            return false;
        }
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        *text = ss.str();
        return static_cast<bool>(in) || in.eof();
    }
    // The pointer leads into cache and stays good while the Reader lives, since adding to a
    // std::map does not move its other entries.
    const json* Load(const std::string& rel) {
        auto it = cache.find(rel);
        if (it != cache.end()) return it->second.is_null() ? nullptr : &it->second;
        // The new slot starts as null and stays so if reading or parsing fails. Later calls for
        // the same path then return nullptr at once, without trying again or repeating the
        // problem.
        json& slot = cache[rel];
        std::string text;
        if (!PlainPath(rel) || !ReadText(rel, &text)) return nullptr;
        // With exceptions switched off, bad input gives a discarded value instead of a throw.
        slot = json::parse(text, nullptr, false);
        if (slot.is_discarded()) {
            problems.push_back(rel + ": not valid JSON");
            slot = nullptr;
            return nullptr;
        }
        return &slot;
    }
    bool Exists(const std::string& rel) {
        std::error_code ec;
        return PlainPath(rel) && std::filesystem::is_regular_file(std::filesystem::path(dir) / rel, ec);
    }
};

bool ReadVec(const json& j, glm::dvec3* v) {
    // A single number fills all three axes, so 2 reads as (2, 2, 2). On any other shape but three
    // numbers v is left untouched, and the caller keeps the value it set beforehand.
    if (j.is_number()) return *v = glm::dvec3(j.get<double>()), true;
    if (!j.is_array() || j.size() != 3) return false;
    for (const auto& x : j)
        if (!x.is_number()) return false;
    *v = {j[0].get<double>(), j[1].get<double>(), j[2].get<double>()};
    return true;
}

const json* FindComp(const json& node, const std::string& type) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const auto& c : node["components"])
        if (c.is_object() && Str(c, "type") == type) return &c;
    return nullptr;
}

// When an object has several colliders, the order of this list decides which one counts, not the
// order in the file.
const json* Collider(const json& node) {
    for (const char* t : {"SphereCollider", "BoxCollider", "CapsuleCollider"})
        if (const json* c = FindComp(node, t)) return c;
    return nullptr;
}

// Accepts null, so an object with no collider fails the trigger checks in CheckJson without a test
// of its own. A missing isTrigger counts as false.
bool IsTrigger(const json* c) { return c && c->contains("isTrigger") && (*c)["isTrigger"] == true; }

std::string Tag(const json& node) {
    return node.contains("tag") && node["tag"].is_string() ? node["tag"].get<std::string>() : "";
}

// The walks over one object tree. The where text grows by "/name" at each child, which is how a
// problem points to the object concerned.
struct Checker {
    Reader& rd;
    std::string file;
    std::vector<std::string>& problems;

    void Problem(const std::string& where, const std::string& what) { problems.push_back(file + ": " + where + ": " + what); }

    // A copy of a template with its overrides, as the scene loader merges it.
    json Expand(const json& node, const std::string& where, int depth = 0) {
        if (!node.is_object()) return node;
        json out = node;
        if (node.contains("prefab")) {
            // Ends templates that name themselves, directly or in a circle. A step into a template
            // and a step to a child both add one to depth, and the test runs only where a "prefab"
            // is met: one at depth 8 still loads, one at 9 is refused.
            if (depth > 8) return Problem(where, "templates nest too deep"), json::object();
            if (!node["prefab"].is_string()) return Problem(where, "\"prefab\" is not a name"), json::object();
            const std::string name = node["prefab"].get<std::string>();
            const json* t = rd.Load(name + ".json");
            if (!t || !t->is_object()) return Problem(where, "template '" + name + "' is missing or broken"), json::object();
            out = Expand(*t, where, depth + 1);
            // Overrides replace whole values: a node with its own "components" or "children" drops
            // the template's, and nothing is merged inside them. "prefab" is not copied, because
            // Schema runs on the result and does not know that key.
            for (auto it = node.begin(); it != node.end(); ++it)
                if (it.key() != "prefab" && it.key() != "id") out[it.key()] = it.value();
        }
        // Runs after the merge, so children brought in by an override are expanded too. Those from
        // the template were done in the inner call and hold no "prefab" any more, so a second pass
        // leaves them as they are.
        if (out.contains("children") && out["children"].is_array())
            for (auto& ch : out["children"]) ch = Expand(ch, where + "/" + NameOf(ch), depth + 1);
        return out;
    }

    // Fields known, referenced files present, clips naming the default.
    void Schema(const json& node, const std::string& where) {
        if (!node.is_object()) return Problem(where, "an object must be a JSON object");
        static const std::set<std::string> keys = {"name", "tag", "active", "id", "position", "rotation",
                                                   "scale", "components", "children", "comment"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!keys.count(it.key())) Problem(where, "unknown key \"" + it.key() + "\"");
        if (node.contains("components")) {
            if (!node["components"].is_array()) return Problem(where, "\"components\" is not an array");
            for (const auto& c : node["components"]) {
                const std::string type = c.is_object() ? Str(c, "type") : "";
                auto f = Fields().find(type);
                // There is no field list to hold such a component against, so its fields are
                // skipped after the one report.
                if (f == Fields().end()) {
                    Problem(where, "component type '" + type + "' is not one a level uses");
                    continue;
                }
                for (auto it = c.begin(); it != c.end(); ++it) {
                    if (it.key() == "type" || it.key() == "comment") continue;
                    if (!f->second.count(it.key())) Problem(where, type + "." + it.key() + ": unknown field");
                    References(it.value(), where + " " + type + "." + it.key());
                }
                if (type == "Animation") Clips(c, where);
            }
        }
        if (node.contains("children") && !node["children"].is_array()) Problem(where, "\"children\" is not an array");
        if (node.contains("children") && node["children"].is_array())
            for (const auto& ch : node["children"]) Schema(ch, where + "/" + NameOf(ch));
    }
    // Strings are judged by their prefix; arrays are searched through, and numbers, flags and
    // nested objects are passed over. Templates are named without extension, so
    // "prefabs/effects/candy_meteor" is looked up with ".json" added, while the other roots need
    // the full file name.
    void References(const json& v, const std::string& where) {
        if (v.is_array())
            for (const auto& x : v) References(x, where);
        if (!v.is_string()) return;
        const std::string s = v.get<std::string>();
        for (const char* root : {"materials/", "animations/", "resources/", "textures/"})
            if (s.rfind(root, 0) == 0 && !rd.Exists(s)) Problem(where, "no file '" + s + "'");
        if (s.rfind("prefabs/", 0) == 0 && !rd.Exists(s + ".json")) Problem(where, "no template '" + s + "'");
    }
    void Clips(const json& c, const std::string& where) {
        const std::string def = Str(c, "defaultClip");
        // Without a default clip there is nothing to find. A clip file that does not load simply
        // does not match.
        bool found = def.empty();
        if (c.contains("clips") && c["clips"].is_array())
            for (const auto& p : c["clips"])
                if (const json* clip = p.is_string() ? rd.Load(p.get<std::string>()) : nullptr)
                    found = found || (clip->is_object() && Str(*clip, "name") == def);
        if (!found) Problem(where, "no clip named '" + def + "' among the Animation's clips");
    }

    // Every trap collider hangs under an object tagged "Trap", so a
    // resurrection removes the whole trap.
    void TrapColliders(const json& node, const std::string& parentTag, const std::string& where, int* found) {
        // Only colliders on nodes tagged "Trap" are counted, so a trap whose sole collider sits on
        // an untagged child ends with a count of zero, which the caller reports. The caller passes
        // "Planet" as the first parent tag, so a collider on the trap's top object is a problem
        // too.
        if (Tag(node) == "Trap" && Collider(node)) {
            ++*found;
            if (parentTag != "Trap") Problem(where, "a trap collider whose parent is not tagged \"Trap\"");
            if (!IsTrigger(Collider(node))) Problem(where, "the trap collider is not a trigger");
        }
        if (node.contains("children") && node["children"].is_array())
            for (const auto& ch : node["children"]) TrapColliders(ch, Tag(node), where + "/" + NameOf(ch), found);
    }
    // With self false the node itself does not count, but its children still do, as the recursion
    // passes true.
    bool AnyBelow(const json& node, const std::string& type, bool self) {
        if (self && FindComp(node, type)) return true;
        if (node.contains("children") && node["children"].is_array())
            for (const auto& ch : node["children"])
                if (AnyBelow(ch, type, true)) return true;
        return false;
    }
};

// A tagged object cut down to what the distance tests need: its spot in surface angles and, in
// world units, how far it reaches around that spot.
struct Placed {
    std::string name, tag;
    Spot at;
    double footprint = 0;
};
}  // namespace

std::string LevelReport::Summary() const {
    std::ostringstream s;
    // corridor is also false when an earlier problem ended the check before the search, so "NO
    // corridor" does not by itself mean that the way is blocked.
    s << obstacles << " obstacles, " << traps << " traps, " << water << " pools, " << coins << " coins, hole at p "
      << std::lround(hole.p) << " l " << std::lround(hole.l) << (corridor ? ", corridor free" : ", NO corridor");
    return s.str();
}

LevelReport LevelChecker::Check(const std::string& contentDir, const std::string& biome, int level) {
    const std::string rel = "prefabs/" + biome + "/Level_" + std::to_string(level) + ".json";
    LevelReport r;
    Reader rd{contentDir, r.problems, {}};
    std::string text;
    if (!rd.ReadText(rel, &text)) {
        r.problems.push_back(rel + ": cannot read the planet template");
        return r;
    }
    return CheckJson(contentDir, biome, rel, text);
}

LevelReport LevelChecker::CheckJson(const std::string& contentDir, const std::string& biome, const std::string& file,
                                    const std::string& text) {
    LevelReport r;
    // rd and ck both hold a reference to r.problems, so their findings land in one list in the
    // order they are made.
    Reader rd{contentDir, r.problems, {}};
    Checker ck{rd, file, r.problems};
    if (text.size() > kMaxFile) return ck.Problem("(file)", "too large"), r;
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return ck.Problem("(file)", "not a JSON object"), r;

    // The planet itself.
    const std::string name = Str(doc, "name");
    // The closing space matters: for biome "Earth" it lets "Planet Earth 3" pass but not "Planet
    // Earthen 3".
    if (name.rfind("Planet " + biome + " ", 0) != 0) ck.Problem(name, "planet name does not start with \"Planet " + biome + " \"");
    if (Tag(doc) != "Planet") ck.Problem(name, "planet not tagged \"Planet\"");
    if (doc.contains("active") && doc["active"] != true) ck.Problem(name, "planet template is inactive");
    for (const char* c : {"PlanetControl", "Gravity", "SphereCollider"})
        if (!FindComp(doc, c)) ck.Problem(name, std::string("planet has no ") + c);
    // Stays 0 if the collider or a numeric radius is missing. The range test below then ends the
    // check, so no SurfaceFrame is built on such a value.
    double radius = 0;
    if (const json* sc = FindComp(doc, "SphereCollider")) {
        if (IsTrigger(sc)) ck.Problem(name, "the planet's collider is a trigger");
        radius = Number(*sc, "radius", 0);
    }
    glm::dvec3 rootScale(1);
    if (doc.contains("scale") && (!ReadVec(doc["scale"], &rootScale) || rootScale != glm::dvec3(1)))
        ck.Problem(name, "the planet must keep scale 1 (its objects are placed in world units)");
    if (radius < 2 || radius > 50) return ck.Problem(name, "planet radius out of range"), r;
    const bool spawner = FindComp(doc, "MeteorSpawner") != nullptr;
    if ((biome == "Candy") != spawner)
        ck.Problem(name, biome == "Candy" ? "a Candy planet needs a MeteorSpawner" : "only Candy planets carry a MeteorSpawner");
    if (spawner && Str(*FindComp(doc, "MeteorSpawner"), "meteor") != "prefabs/effects/candy_meteor")
        ck.Problem(name, "the MeteorSpawner does not throw prefabs/effects/candy_meteor");

    // The tests above read doc as written, so the planet's own components have to stand in the
    // file itself. Its children may name templates, and these must be expanded before keys, tags
    // and sizes can be checked.
    const json planet = ck.Expand(doc, name);
    ck.Schema(planet, name);
    if (!r.problems.empty()) return r;  // what follows needs sound objects

    const SurfaceFrame frame(radius);
    std::vector<Placed> blockers, all;
    const json kids = planet.contains("children") && planet["children"].is_array() ? planet["children"] : json::array();
    for (const auto& ch : kids) {
        const std::string where = name + "/" + NameOf(ch);
        const std::string tag = Tag(ch);
        // Untagged objects take no part in the counts, the overlap test or the search for a way,
        // which is why a collider on one is reported.
        if (tag.empty()) {
            if (Collider(ch)) ck.Problem(where, "an untagged object with a collider");
            continue;  // scenery such as the ground
        }
        glm::dvec3 pos(0), rot(0);
        // A position at the planet's centre has no direction, and normalising it would divide by
        // zero. The object is skipped after the report.
        if (!ch.contains("position") || !ReadVec(ch["position"], &pos) || glm::length(pos) < 1e-6) {
            ck.Problem(where, "no position on the planet");
            continue;
        }
        if (ch.contains("rotation")) ReadVec(ch["rotation"], &rot);
        const glm::dvec3 normal = glm::normalize(pos);
        const glm::dvec3 up = SurfaceFrame::FromEuler(rot) * glm::dvec3(0, 1, 0);
        // 0.999 is the cosine of about 2.6 degrees, the most an object may lean away from the
        // normal.
        if (glm::dot(up, normal) < 0.999) ck.Problem(where, "its up axis is not along the surface normal");
        const double height = glm::length(pos) - radius;
        Placed pl{NameOf(ch), tag, SurfaceFrame::FromDirection(pos), Footprint::Measure(ch).radius};
        const json* col = Collider(ch);
        // Judges the object's origin, not its mesh: on a planet of radius 10, a position 11 from
        // the centre stands 1 above the surface, which suits an obstacle's 0.7 to 1.3.
        auto heightIn = [&](double lo, double hi) {
            if (height < lo || height > hi)
                ck.Problem(where, "stands " + std::to_string(height) + " above the surface, expected " + std::to_string(lo) +
                                      " to " + std::to_string(hi));
        };
        if (tag == "Obstacle") {
            ++r.obstacles;
            if (!IsTrigger(col)) ck.Problem(where, "an obstacle needs a trigger collider on the tagged object");
            heightIn(0.7, 1.3);
        } else if (tag == "Trap") {
            ++r.traps;
            int colliders = 0;
            ck.TrapColliders(ch, "Planet", where, &colliders);
            if (colliders == 0) ck.Problem(where, "a trap without a collider tagged \"Trap\"");
            heightIn(-0.1, 0.2);
        } else if (tag == "Water") {
            ++r.water;
            if (!IsTrigger(col)) ck.Problem(where, "water needs a trigger collider");
            heightIn(-0.1, 0.2);
        } else if (tag == "Coin") {
            ++r.coins;
            // The null test has to come first, as *col is read right after it.
            if (!col || Str(*col, "type") != "SphereCollider" || !IsTrigger(col))
                ck.Problem(where, "a coin needs a trigger SphereCollider");
            if (!FindComp(ch, "CoinValue")) ck.Problem(where, "a coin without CoinValue");
            if (!ck.AnyBelow(ch, "TextLabel", true)) ck.Problem(where, "a coin without a label for its worth");
            if (!ck.AnyBelow(ch, "Animation", true)) ck.Problem(where, "a coin that does not spin");
        } else if (tag == "Hole") {
            ++r.holes;
            r.hole = pl.at;
            if (!IsTrigger(col)) ck.Problem(where, "the hole needs a trigger collider");
            heightIn(-0.1, 0.2);
        } else {
            ck.Problem(where, "unexpected tag \"" + tag + "\"");
        }
        // The footprint is turned into degrees and taken off, so it is the near edge that must
        // keep clear: an object 20 degrees away that covers 4 counts as 16. The hole is exempt
        // here; its distance has a range of its own further down.
        if (tag != "Hole" && SurfaceFrame::AngleBetween(pl.at, Spot{0, 0}) - frame.Degrees(pl.footprint) < kStartClear)
            ck.Problem(where, "too close to the start");
        // Coins and the hole do not block the way, as the ball is meant to reach them, but they
        // still join the overlap test through all.
        if (tag == "Obstacle" || tag == "Trap" || tag == "Water") blockers.push_back(pl);
        all.push_back(pl);
    }
    // r.hole keeps just the last hole seen, so the distance test and the search run only when
    // there is exactly one.
    if (r.holes != 1) ck.Problem(name, "has " + std::to_string(r.holes) + " holes, expected one");
    // Ahead, up to a little past the far side (the last levels ring it).
    if (r.holes == 1 && (r.hole.p < 100 || r.hole.p > 195))
        ck.Problem(name, "the hole is " + std::to_string(r.hole.p) + " degrees ahead, expected 100 to 195");
    // Starting j past i meets each pair once. Touching is allowed: footprints of 0.5 and 0.7 ask
    // for 1.2 between the two spots, and the slack of 0.01 lets that shrink to 1.19 before it is
    // reported.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (frame.Arc(all[i].at, all[j].at) < all[i].footprint + all[j].footprint - 0.01)
                ck.Problem(name, all[i].name + " and " + all[j].name + " overlap");

    // A free way to the hole: cells of 2 x 2 degrees, blocked where a 3 ball
    // wide path would touch an obstacle, trap or pool; the ball moves ahead,
    // ahead and to a side, or sideways.
    if (r.holes == 1) {
        // Steps of 2 degrees need 181 cells for p and 81 for l. Cell (i, k) lies at index i * kL +
        // k in both vectors.
        constexpr int kP = 181, kL = 81;  // p 0..360, l -80..80
        auto spotOf = [](int i, int k) { return Spot{i * 2.0, -80 + k * 2.0}; };
        std::vector<char> blocked(kP * kL, 0), seen(kP * kL, 0);
        // Each blocker is widened by half the path's width, so the search can treat the ball as a
        // point. One blocker is enough to close a cell, hence the break.
        for (int i = 0; i < kP; ++i)
            for (int k = 0; k < kL; ++k)
                for (const Placed& b : blockers)
                    if (frame.Arc(spotOf(i, k), b.at) < b.footprint + kCorridorHalf) {
                        blocked[i * kL + k] = 1;
                        break;
                    }
        std::deque<std::pair<int, int>> open;
        // Index 40 is cell (0, 40), at p 0 and l -80 + 40 * 2 = 0: the start. If that is blocked,
        // the queue stays empty and no way is found.
        if (!blocked[40]) open.push_back({0, 40}), seen[40] = 1;
        while (!open.empty() && !r.corridor) {
            auto [i, k] = open.front();
            open.pop_front();
            // The hole need not fall on a grid point, so any cell within 0.5 of it along the
            // surface counts as arrival.
            if (frame.Arc(spotOf(i, k), r.hole) <= 0.5) r.corridor = true;
            // No move lowers p, so a way that would have to turn back does not count, and a needs
            // no test against 0 below.
            const int moves[5][2] = {{1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 1}};
            for (const auto& m : moves) {
                const int a = i + m[0], b = k + m[1];
                if (a >= kP || b < 0 || b >= kL || seen[a * kL + b] || blocked[a * kL + b]) continue;
                // Marked when queued rather than when taken out, so no cell enters the queue
                // twice.
                seen[a * kL + b] = 1;
                open.push_back({a, b});
            }
        }
        if (!r.corridor) ck.Problem(name, "no free way 3 ball widths wide from the start to the hole");
    }
    return r;
}
