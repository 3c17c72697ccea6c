#include "LevelWriter.h"

#include <cmath>
#include <map>

#include "LevelPlanner.h"
#include "Node.h"
#include "Rng.h"

namespace {
// Dashes painted down the middle of the free way, so a track reads as a track
// and leads the eye to the hole. Scenery only: no tag, no collider.
Node LaneMarks(const BiomeStyle& style, const LevelPlan& plan, const SurfaceFrame& frame, ContentWriter& out) {
    constexpr int kEvery = 7;         // degrees between dashes
    constexpr double kLift = 0.012;   // clears the ground's facets, below every trap and pool
    const auto paint = out.Material("materials/" + style.folder + "/lane.json", "lit", style.laneMarks);
    Node marks("Lane Marks");
    const auto& c = plan.corridor;
    int n = 0;
    for (size_t i = 4; i + 6 < c.size(); i += kEvery) {
        // Heading along the line: a degree ahead is cos(l) degrees of arc.
        const double dp = c[i + 1].p - c[i].p, dl = c[i + 1].l - c[i].l;
        const double yaw = glm::degrees(std::atan2(-dl, std::cos(glm::radians(c[i].l)) * dp));
        marks.Child(Node("Dash " + std::to_string(++n))
                        .Pos(frame.Position(c[i], kLift))
                        .Rot(SurfaceFrame::EulerOf(SurfaceFrame::Rotation(c[i], yaw)))
                        .Scale({0.16, 0.02, 0.8})
                        .Mesh("builtin:cube", paint, false));
    }
    return marks;
}
// Its own dice, apart from the planner's, so scenery never moves a level object.
Rng SceneryRng(const BiomeStyle& style, int level) {
    return Rng(style.seed * 0xC2B2AE3D27D4EB4Full + static_cast<uint64_t>(level) * 0x165667B19E3779F9ull + 0x5CE11E);
}

Spot AnySpot(Rng& rng) {
    // Even over the sphere: the side angle from the arcsine of a uniform.
    return {rng.Range(0, 360), glm::degrees(std::asin(rng.Range(-0.98, 0.98)))};
}

// Blotches of a second ground shade all over the planet, so the ground reads
// as ground and its turning shows. Flat, below every plate and pool.
Node GroundPatches(const BiomeStyle& style, int level, ContentWriter& out) {
    constexpr double kLift = 0.008;
    const auto shade = out.Material("materials/" + style.folder + "/ground_shade.json", "lit", style.groundShade);
    Rng rng = SceneryRng(style, level + 100);
    Node patches("Ground Patches");
    for (int i = 0; i < 36; ++i) {
        const Spot at = AnySpot(rng);
        const double w = rng.Range(1.0, 2.6), d = w * rng.Range(0.55, 1.0);
        const double r = std::max(w, d) / 2, k = r * r / LevelWriter::kRadius;
        const SurfaceFrame frame(LevelWriter::kRadius);
        patches.Child(Node("Patch " + std::to_string(i + 1))
                          .Pos(frame.Position(at, kLift - k))
                          .Rot(SurfaceFrame::EulerOf(SurfaceFrame::Rotation(at, rng.Range(0, 180))))
                          .Scale({w, 2 * k, d})
                          .Mesh("builtin:sphere", shade, false));
    }
    return patches;
}

// Scenery off the way: kept clear of the corridor, the start and every level
// object, so it is never in the ball's path nor hides what is.
Node Scenery(const BiomeStyle& style, const LevelPlan& plan, const std::vector<Kind>& decor,
             const SurfaceFrame& frame) {
    constexpr double kScale = 0.75;
    Node all("Scenery");
    Rng rng = SceneryRng(style, plan.level);
    std::vector<std::pair<Spot, double>> taken;
    for (const Placement& pl : plan.items) taken.push_back({pl.at, pl.footprint});
    int placed = 0;
    for (int tries = 0; tries < 600 && placed < style.decorCount; ++tries) {
        const Kind& k = decor[static_cast<size_t>(rng.Int(0, static_cast<int>(decor.size()) - 1))];
        const Spot at = AnySpot(rng);
        const double yaw = rng.Range(0, 360), foot = k.footprint * kScale;
        bool clear = frame.Arc(at, Spot{0, 0}) > 2.5;
        for (const Spot& c : plan.corridor)
            clear = clear && frame.Arc(at, c) > LevelPlanner::kCorridorHalf + foot + 0.4;
        for (const auto& [s, r] : taken) clear = clear && frame.Arc(at, s) > r + foot + 0.3;
        if (!clear) continue;
        taken.push_back({at, foot});
        all.Child(Node::Prefab(k.prefab, k.display + " " + std::to_string(++placed))
                      .Pos(frame.Position(at, k.height * kScale))
                      .Rot(SurfaceFrame::EulerOf(SurfaceFrame::Rotation(at, yaw)))
                      .Scale(kScale));
    }
    return all;
}
}  // namespace

std::string LevelWriter::TemplateName(const std::string& biome, int level) {
    return "prefabs/" + biome + "/Level_" + std::to_string(level);
}

std::string LevelWriter::PlanetName(const std::string& biome, int level) {
    return "Planet " + biome + " " + std::to_string(level);
}

void LevelWriter::Write(const BiomeStyle& style, const LevelPlan& plan, const std::vector<Kind>& kinds,
                        const SurfaceFrame& frame, ContentWriter& out, const std::vector<Kind>& decor) {
    Node planet(PlanetName(style.name, plan.level));
    planet.Tag("Planet").Active(true);
    // 20 degrees a second forward; a drag steers up to 60 degrees a second.
    planet.Comp({{"type", "PlanetControl"},
                 {"planetSpeed", 10},
                 {"xMulitplier", 2},
                 {"yMultiplier", kYMultiplier},
                 {"touchXDecrease", 8},
                 {"bouncePowerValue", -1.5},
                 {"bouncePower", 1},
                 {"bounceDecrease", 2.5},
                 {"bouncing", false}});
    planet.Comp({{"type", "Gravity"}, {"gravity", -0.003}});
    planet.Comp({{"type", "PlanetSky"}, {"skyTop", style.skyTop}, {"skyBottom", style.skyBottom}});
    planet.Comp({{"type", "SphereCollider"}, {"center", {0, 0, 0}}, {"radius", kRadius}, {"isTrigger", false}});
    if (style.name == "Candy")
        planet.Comp({{"type", "MeteorSpawner"},
                     {"spawndDistance", 12},
                     {"meteorForce", 40},
                     {"timeBetweenMeteor", 2},
                     {"meteorCount", 3 + (plan.level - 1) / 3},
                     {"meteor", "prefabs/effects/candy_meteor"}});
    // The planet object keeps scale 1 so its level objects are placed in world
    // units; the ground sphere is a child scaled to the planet's size.
    planet.Child(Node("Ground")
                     .Scale(2 * kRadius)
                     .Mesh("builtin:sphere", "materials/" + style.folder + "/ground.json", false));

    if (!style.groundShade.empty()) planet.Child(GroundPatches(style, plan.level, out));
    if (!style.laneMarks.empty()) planet.Child(LaneMarks(style, plan, frame, out));
    if (!decor.empty() && style.decorCount > 0) planet.Child(Scenery(style, plan, decor, frame));

    std::map<std::string, int> count;
    for (const Placement& pl : plan.items) {
        const Kind& k = kinds[pl.kind];
        Node n = Node::Prefab(k.prefab, k.display + " " + std::to_string(++count[k.display]));
        n.Pos(frame.Position(pl.at, k.height));
        n.Rot(SurfaceFrame::EulerOf(SurfaceFrame::Rotation(pl.at, pl.yaw)));
        if (pl.spread != 1) n.Scale(glm::dvec3(pl.spread, 1, pl.spread));
        planet.Child(n);
    }
    ojson doc = planet.Json();
    MirrorChildren(doc);
    out.Write(TemplateName(style.name, plan.level) + ".json", doc);
}

void LevelWriter::MirrorChildren(ojson& object) {
    if (!object.contains("children")) return;
    for (ojson& c : object["children"]) {
        // M * T * M with M the reflection x -> -x: the position's x, and the
        // Euler turns (Y, X, Z order) about Y and Z change sign.
        if (c.contains("position")) c["position"][0] = Node::Num(-c["position"][0].get<double>());
        if (c.contains("rotation")) {
            c["rotation"][1] = Node::Num(-c["rotation"][1].get<double>());
            c["rotation"][2] = Node::Num(-c["rotation"][2].get<double>());
        }
        if (c.contains("components"))
            for (ojson& comp : c["components"])
                if (comp.contains("center") && comp["center"].is_array())
                    comp["center"][0] = Node::Num(-comp["center"][0].get<double>());
        MirrorChildren(c);
    }
}
