#include "LevelWriter.h"

#include <cmath>
#include <map>

#include "Node.h"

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
}  // namespace

std::string LevelWriter::TemplateName(const std::string& biome, int level) {
    return "prefabs/" + biome + "/Level_" + std::to_string(level);
}

std::string LevelWriter::PlanetName(const std::string& biome, int level) {
    return "Planet " + biome + " " + std::to_string(level);
}

void LevelWriter::Write(const BiomeStyle& style, const LevelPlan& plan, const std::vector<Kind>& kinds,
                        const SurfaceFrame& frame, ContentWriter& out) {
    Node planet(PlanetName(style.name, plan.level));
    planet.Tag("Planet").Active(true);
    // 20 degrees a second forward; a drag steers up to 60 degrees a second.
    planet.Comp({{"type", "PlanetControl"},
                 {"planetSpeed", 10},
                 {"xMulitplier", 2},
                 {"yMultiplier", 0.3},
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

    if (!style.laneMarks.empty()) planet.Child(LaneMarks(style, plan, frame, out));

    std::map<std::string, int> count;
    for (const Placement& pl : plan.items) {
        const Kind& k = kinds[pl.kind];
        Node n = Node::Prefab(k.prefab, k.display + " " + std::to_string(++count[k.display]));
        n.Pos(frame.Position(pl.at, k.height));
        n.Rot(SurfaceFrame::EulerOf(SurfaceFrame::Rotation(pl.at, pl.yaw)));
        if (pl.spread != 1) n.Scale(glm::dvec3(pl.spread, 1, pl.spread));
        planet.Child(n);
    }
    out.Write(TemplateName(style.name, plan.level) + ".json", planet.Json());
}
