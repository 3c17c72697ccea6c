/*
 * Builds the object templates, materials and animation clips that levels are made of, and measures
 * objects for the planner. A maker function assembles a Node from builtin meshes, asking Ctx for
 * materials by part name. Emit writes the result and returns a Kind: its role and footprint steer
 * LevelPlanner, its prefab path and height let LevelWriter place copies. Scenery takes a separate
 * route that strips an obstacle down to its art. Templates, materials and clips refer to each
 * other by path and child name, so a name changed on one side must change on the other.
 */
#include "ObjectLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "Footprint.h"
#include "LevelWriter.h"
#include "Node.h"
#include "platform/core/Log.h"

namespace {
using glm::dvec3;
constexpr double kPi = 3.14159265358979323846;

// Obstacles stand with their origin this high, so the vector from the ball to
// them points up when they touch and the bounce throws the ball back.
constexpr double kObstacleLift = 1.0;

// Paths only. The makers use them without going through Ctx::Mat, so the two files exist because
// WriteBiome writes them.
const std::string kSpike = "materials/common/spike.json";
const std::string kMetal = "materials/common/metal.json";

// The type goes in first to head the entry, and isTrigger is set last, so the result is a trigger
// whatever the fields hold.
ojson Trigger(const std::string& type, ojson fields) {
    ojson c = {{"type", type}};
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    c["isTrigger"] = true;
    return c;
}

// The name must be one that WriteClips writes. ojson::array is spelled out because braces round a
// single element need not give a list.
ojson Clip(const std::string& clip, bool autoplay) {
    return {{"type", "Animation"},
            {"clips", ojson::array({"animations/world/" + clip + ".json"})},
            {"defaultClip", clip},
            {"playAutomatically", autoplay}};
}

// Borrows the style and the writer by reference, so it must not outlive the call that made it.
struct Ctx {
    const BiomeStyle& style;
    ContentWriter& out;
    // The path holds the folder and the part but not the colour, so makers of one biome that use
    // the same part name share a file. Bone, Skull and TarPit all ask for "bone" and must keep
    // passing the same colour.
    std::string Mat(const std::string& part, const std::string& color, const std::string& shader = "lit",
                    double emission = 0) {
        return out.Material("materials/" + style.folder + "/" + part + ".json", shader, color, emission);
    }
};

// A ring of spikes around `r`, pointing up; the thing that says "don't touch".
void Spikes(Node& mesh, int count, double r, double y, double size, double phase = 0) {
    for (int i = 0; i < count; ++i) {
        // The angle and phase are in radians. With a count of 8 the spikes stand 45 degrees apart.
        const double a = phase + i * 2 * kPi / count;
        // The cone is placed by its middle, so it is raised by half its height of 1.8 * size to
        // rest its base on y. Size 0.32 gives a height of 0.576 and a centre 0.288 above y.
        mesh.Child(Part("Spike " + std::to_string(i + 1), "builtin:cone", kSpike,
                        dvec3(r * std::cos(a), y + size * 0.9, r * std::sin(a)), dvec3(size * 0.45, size * 1.8, size * 0.45)));
    }
}

// A flat patch of ground (a plate, a pit, a pool) as a squashed sphere whose
// top bends like the planet, so its edge meets the ground instead of floating
// over it as a flat disc would; the lower half hides inside the planet.
Node Patch(const std::string& name, const std::string& material, double width, double depth, double lift = 0.02) {
    // Near its top a sphere squashed to half height k drops by about k * x * x / (2 * r * r) at
    // distance x, and the planet drops by x * x / (2 * R). Setting k = r * r / R makes the two
    // equal. For width 1.5, r is 0.75 and k is 0.094: the top is at 0.02 and the rim at -0.074,
    // while the ground there has dropped only 0.047, so the rim is buried.
    const double r = std::max(width, depth) / 2, k = r * r / LevelWriter::kRadius;
    return Part(name, "builtin:sphere", material, dvec3(0, lift - k, 0), dvec3(width, 2 * k, depth));
}

// ---- scenery only: mesh with no tag or collider, standing where an obstacle's
// mesh would (below the origin by the same lift).

Node Scenery(const std::string& name, Node mesh) {
    // The same drop as in Obstacle, because WriteDecor gives every scenery kind the obstacle
    // height. Without it the art would float one unit above the ground.
    mesh.Pos(dvec3(0, -kObstacleLift, 0));
    return Node(name).Child(mesh);
}

Node Dune(Ctx& c) {
    // With no ground shade set, the mound falls back to the ground colour and matches its crest.
    const auto a = c.Mat("dune", c.style.groundShade.empty() ? c.style.ground : c.style.groundShade);
    const auto b = c.Mat("dune_crest", c.style.ground);
    Node m("Mesh");
    m.Child(Part("Mound", "builtin:sphere", a, {0, -0.05, 0}, {2.6, 0.9, 1.5}, {0, 15, 0}))
        .Child(Part("Crest", "builtin:sphere", b, {0.5, 0.05, 0.2}, {1.4, 0.75, 0.9}, {0, 35, 0}));
    return Scenery("Dune", m);
}

Node Fern(Ctx& c) {
    const auto g = c.Mat("fern", "#3F8F3A"), g2 = c.Mat("fern_light", "#6DB548");
    Node m("Mesh");
    for (int i = 0; i < 6; ++i) {
        // The yaw is given in degrees, while cos and sin need radians. The minus on z follows from
        // a positive yaw turning +x towards -z, so each frond sits on the spoke it is turned to:
        // the second, at 60 degrees, stands at (0.16, 0.28, -0.28).
        const double a = i * 60.0, r = glm::radians(a);
        m.Child(Part("Frond " + std::to_string(i + 1), "builtin:capsule", i % 2 ? g : g2,
                     {0.32 * std::cos(r), 0.28, -0.32 * std::sin(r)}, {0.14, 0.42, 0.05}, {0, a, 55}));
    }
    return Scenery("Fern", m);
}

// ---- obstacles: the tagged object carries the trigger, the visuals hang below.

Node Obstacle(const std::string& name, ojson collider, Node mesh) {
    Node root(name);
    // The collider and the clip sit on the tagged root. The wobble track looks for a child called
    // "Mesh", so every maker must give its visual node that name.
    root.Tag("Obstacle").Comp(std::move(collider)).Comp(Clip("wobble", false));
    // Must come before Child, which takes a snapshot. It puts the mesh's own origin on the ground,
    // so the wobble squashes the art down towards the ground and not towards its middle.
    mesh.Pos(dvec3(0, -kObstacleLift, 0));
    return root.Child(mesh);
}

Node Tree(Ctx& c) {
    const auto bark = c.Mat("bark", "#7A5132"), leaf = c.Mat("leaves", "#2E8B3E"), leaf2 = c.Mat("leaves_light", "#47A84B");
    Node m("Mesh");
    m.Child(Part("Trunk", "builtin:cylinder", bark, {0, 0.45, 0}, {0.28, 0.9, 0.28}))
        .Child(Part("Crown 1", "builtin:cone", leaf, {0, 1.25, 0}, {1.3, 1.0, 1.3}))
        .Child(Part("Crown 2", "builtin:cone", leaf2, {0, 1.8, 0}, {1.0, 0.85, 1.0}))
        .Child(Part("Crown 3", "builtin:cone", leaf, {0, 2.3, 0}, {0.62, 0.65, 0.62}));
    // Collider centres count from the root's origin, one unit above the ground, while the parts
    // above count from the ground. Here 0.2 with a height of 2.4 spans -1.0 to 1.4, which is 0 to
    // 2.4 above the ground.
    return Obstacle("Tree", Trigger("CapsuleCollider", {{"center", {0, 0.2, 0}}, {"radius", 0.5}, {"height", 2.4}, {"direction", 1}}), m);
}

Node Rock(Ctx& c, const std::string& name, const std::string& color, const std::string& dark) {
    // The name becomes part of the material files, such as rock_light and rock_dark, so a second
    // kind of rock in the same biome needs a name of its own.
    const auto a = c.Mat(name + "_light", color), b = c.Mat(name + "_dark", dark);
    Node m("Mesh");
    m.Child(Part("Boulder", "builtin:sphere", a, {0, 0.3, 0}, {1.3, 0.85, 1.1}, {0, 20, 8}))
        .Child(Part("Pebble", "builtin:sphere", b, {0.48, 0.15, 0.32}, {0.55, 0.42, 0.5}));
    return Obstacle(name == "rock" ? "Rock" : "Sandstone",
                    Trigger("SphereCollider", {{"center", {0, -0.35, 0}}, {"radius", 0.62}}), m);
}

Node Sandstone(Ctx& c) {
    const auto a = c.Mat("sandstone", "#C98A4B"), b = c.Mat("sandstone_band", "#A86B35");
    Node m("Mesh");
    m.Child(Part("Base", "builtin:cube", a, {0, 0.3, 0}, {1.1, 0.6, 0.95}, {0, 12, 0}))
        .Child(Part("Band", "builtin:cube", b, {0, 0.72, 0}, {0.9, 0.25, 0.8}, {0, 30, 0}))
        .Child(Part("Top", "builtin:cube", a, {0.05, 1.0, 0}, {0.65, 0.32, 0.6}, {0, 4, 0}));
    // The box spans -1.0 to 0.2 about the origin, so it starts at the ground and ends 1.2 above
    // it, just over the top block at 1.16.
    return Obstacle("Sandstone", Trigger("BoxCollider", {{"center", {0, -0.4, 0}}, {"size", {1.0, 1.2, 0.9}}}), m);
}

Node Cactus(Ctx& c) {
    const auto g = c.Mat("cactus", "#3E9A4A"), f = c.Mat("flower", "#F25C8A");
    Node m("Mesh");
    m.Child(Part("Trunk", "builtin:capsule", g, {0, 0.85, 0}, {0.5, 0.85, 0.5}))
        .Child(Part("Arm Right", "builtin:capsule", g, {0.36, 0.95, 0}, {0.26, 0.24, 0.26}, {0, 0, 90}))
        .Child(Part("Hand Right", "builtin:capsule", g, {0.52, 1.22, 0}, {0.26, 0.3, 0.26}))
        .Child(Part("Arm Left", "builtin:capsule", g, {-0.34, 0.62, 0}, {0.24, 0.22, 0.24}, {0, 0, 90}))
        .Child(Part("Hand Left", "builtin:capsule", g, {-0.48, 0.85, 0}, {0.24, 0.26, 0.24}))
        .Child(Part("Flower", "builtin:sphere", f, {0, 1.75, 0}, {0.22, 0.14, 0.22}));
    return Obstacle("Cactus", Trigger("CapsuleCollider", {{"center", {0, -0.1, 0}}, {"radius", 0.42}, {"height", 1.8}, {"direction", 1}}), m);
}

Node Bone(Ctx& c) {
    const auto b = c.Mat("bone", "#F1E8D2");
    Node m("Mesh");
    m.Child(Part("Shaft", "builtin:capsule", b, {0, 0.3, 0}, {0.32, 0.5, 0.32}, {0, 0, 90}));
    // s picks the end of the shaft and k the side of it, giving four knobs at x of 0.72 and -0.72
    // and z of 0.15 and -0.15.
    for (int s = -1; s <= 1; s += 2)
        for (int k = -1; k <= 1; k += 2)
            m.Child(Part(std::string(s < 0 ? "Knob L" : "Knob R") + (k < 0 ? "1" : "2"), "builtin:sphere", b,
                         {s * 0.72, 0.3, k * 0.15}, dvec3(0.4)));
    // A second bone propped across, so it reads at a glance and not only from above.
    m.Child(Part("Rib", "builtin:capsule", b, {0.05, 0.75, 0}, {0.2, 0.38, 0.2}, {30, 0, 60}));
    // Direction 0 lays the capsule along x like the shaft, where the upright obstacles use 1. Its
    // length of 1.8 reaches 0.9 to each side, about as far as the knobs.
    return Obstacle("Bone", Trigger("CapsuleCollider", {{"center", {0, -0.55, 0}}, {"radius", 0.45}, {"height", 1.8}, {"direction", 0}}), m);
}

Node Skull(Ctx& c) {
    const auto b = c.Mat("bone", "#F1E8D2"), d = c.Mat("socket", "#3A2F2A");
    Node m("Mesh");
    m.Child(Part("Cranium", "builtin:sphere", b, {0, 0.75, 0}, {1.05, 0.95, 1.1}))
        .Child(Part("Jaw", "builtin:cube", b, {0, 0.28, -0.2}, {0.62, 0.36, 0.62}))
        .Child(Part("Eye L", "builtin:sphere", d, {-0.22, 0.8, -0.45}, {0.26, 0.3, 0.2}))
        .Child(Part("Eye R", "builtin:sphere", d, {0.22, 0.8, -0.45}, {0.26, 0.3, 0.2}))
        .Child(Part("Nose", "builtin:cone", d, {0, 0.6, -0.52}, {0.12, 0.16, 0.1}));
    return Obstacle("Skull", Trigger("SphereCollider", {{"center", {0, -0.25, 0}}, {"radius", 0.6}}), m);
}

Node Lollipop(Ctx& c) {
    const auto stick = c.Mat("stick", "#FFF6EC"), red = c.Mat("candy_red", "#E8344E"), white = c.Mat("candy_white", "#FFFFFF");
    Node m("Mesh");
    // A torus lies flat unless turned, so both swirls are tipped by 90 degrees to stand in the
    // plane of the candy, which is thin along z.
    m.Child(Part("Stick", "builtin:cylinder", stick, {0, 0.75, 0}, {0.1, 1.5, 0.1}))
        .Child(Part("Candy", "builtin:sphere", red, {0, 1.75, 0}, {1.0, 1.0, 0.28}))
        .Child(Part("Swirl", "builtin:torus", white, {0, 1.75, 0}, {0.9, 0.9, 0.9}, {90, 0, 0}))
        .Child(Part("Swirl Inner", "builtin:torus", white, {0, 1.75, 0}, {0.45, 0.9, 0.45}, {90, 0, 0}));
    return Obstacle("Lollipop", Trigger("CapsuleCollider", {{"center", {0, 0.3, 0}}, {"radius", 0.42}, {"height", 2.4}, {"direction", 1}}), m);
}

Node Gumdrop(Ctx& c) {
    const auto g = c.Mat("gumdrop", "#58C96B"), s = c.Mat("sugar", "#E9FFE6");
    Node m("Mesh");
    m.Child(Part("Drop", "builtin:cone", g, {0, 0.5, 0}, {1.2, 1.0, 1.2}))
        .Child(Part("Dome", "builtin:sphere", g, {0, 0.85, 0}, {0.62, 0.55, 0.62}))
        .Child(Part("Sugar", "builtin:sphere", s, {0, 1.1, 0}, dvec3(0.2)));
    return Obstacle("Gumdrop", Trigger("SphereCollider", {{"center", {0, -0.4, 0}}, {"radius", 0.62}}), m);
}

Node CandyCane(Ctx& c) {
    const auto red = c.Mat("candy_red", "#E8344E"), white = c.Mat("candy_white", "#FFFFFF");
    Node m("Mesh");
    m.Child(Part("Shaft", "builtin:cylinder", white, {0, 0.75, 0}, {0.24, 1.5, 0.24}));
    for (int i = 0; i < 4; ++i)
        m.Child(Part("Stripe " + std::to_string(i + 1), "builtin:torus", red, {0, 0.25 + i * 0.35, 0}, {0.34, 0.5, 0.34}));
    m.Child(Part("Hook", "builtin:torus", red, {0.3, 1.55, 0}, {0.75, 1.2, 0.75}, {90, 0, 0}));
    // The centre is moved 0.1 along x towards the hook, which hangs out on that side only.
    return Obstacle("Candy Cane", Trigger("CapsuleCollider", {{"center", {0.1, 0.2, 0}}, {"radius", 0.4}, {"height", 2.2}, {"direction", 1}}), m);
}

Node Pyramid(Ctx& c) {
    const auto a = c.Mat("limestone", "#E6C47F"), b = c.Mat("limestone_shade", "#C9A25E"), g = c.Mat("gold", "#F5C542", "lit", 0.2);
    Node m("Mesh");
    // Each pair is a tier's width and the height of its middle. Tiers are 0.4 tall, so the lower
    // three stack exactly at 0, 0.4 and 0.8, and the fourth sinks 0.05 into the third.
    const double tiers[4][2] = {{1.7, 0.2}, {1.3, 0.6}, {0.9, 1.0}, {0.5, 1.35}};
    for (int i = 0; i < 4; ++i)
        m.Child(Part("Tier " + std::to_string(i + 1), "builtin:cube", i % 2 ? b : a, {0, tiers[i][1], 0},
                     {tiers[i][0], 0.4, tiers[i][0]}));
    m.Child(Part("Cap", "builtin:cone", g, {0, 1.7, 0}, {0.42, 0.35, 0.42}));
    // The box is 1.3 wide against 1.7 for the lowest tier, so the foot of the pyramid reaches 0.2
    // beyond the trigger on each side.
    return Obstacle("Pyramid", Trigger("BoxCollider", {{"center", {0, -0.3, 0}}, {"size", {1.3, 1.4, 1.3}}}), m);
}

Node Obelisk(Ctx& c) {
    const auto s = c.Mat("granite", "#B8875A"), g = c.Mat("gold", "#F5C542", "lit", 0.2), h = c.Mat("glyph", "#5A3B22");
    Node m("Mesh");
    // The shaft's face lies at z = -0.21 and the glyph slab spans -0.22 to -0.18, so it stands out
    // by 0.01. Set any deeper, it would vanish inside the shaft or flicker against its face.
    m.Child(Part("Plinth", "builtin:cube", s, {0, 0.12, 0}, {0.8, 0.24, 0.8}))
        .Child(Part("Shaft", "builtin:cube", s, {0, 1.2, 0}, {0.42, 2.0, 0.42}))
        .Child(Part("Glyphs", "builtin:cube", h, {0, 1.2, -0.2}, {0.2, 1.4, 0.04}))
        .Child(Part("Tip", "builtin:cone", g, {0, 2.38, 0}, {0.42, 0.36, 0.42}));
    return Obstacle("Obelisk", Trigger("BoxCollider", {{"center", {0, 0.1, 0}}, {"size", {0.75, 2.2, 0.75}}}), m);
}

Node TrafficCone(Ctx& c) {
    const auto o = c.Mat("cone_orange", "#FF7A1A"), w = c.Mat("cone_white", "#F7F7F7"), k = c.Mat("rubber", "#222222");
    Node m("Mesh");
    m.Child(Part("Base", "builtin:cube", k, {0, 0.05, 0}, {0.9, 0.1, 0.9}))
        .Child(Part("Cone", "builtin:cone", o, {0, 0.7, 0}, {0.7, 1.3, 0.7}))
        .Child(Part("Band", "builtin:torus", w, {0, 0.72, 0}, {0.55, 0.5, 0.55}));
    return Obstacle("Traffic Cone", Trigger("CapsuleCollider", {{"center", {0, -0.3, 0}}, {"radius", 0.42}, {"height", 1.4}, {"direction", 1}}), m);
}

Node TyreStack(Ctx& c) {
    const auto k = c.Mat("tyre", "#2A2A2E"), r = c.Mat("rim", "#D9DDE2");
    Node m("Mesh");
    // Tyres are centred at 0.22, 0.62 and 1.02, each turned 25 degrees further than the one below.
    for (int i = 0; i < 3; ++i) {
        m.Child(Part("Tyre " + std::to_string(i + 1), "builtin:torus", k, {0, 0.22 + i * 0.4, 0}, {1.35, 1.8, 1.35}, {0, i * 25.0, 0}));
        m.Child(Part("Hub " + std::to_string(i + 1), "builtin:disc", r, {0, 0.22 + i * 0.4, 0}, dvec3(0.5, 1, 0.5)));
    }
    return Obstacle("Tyre Stack", Trigger("CapsuleCollider", {{"center", {0, -0.45, 0}}, {"radius", 0.55}, {"height", 1.3}, {"direction", 1}}), m);
}

// ---- traps: a parent tagged "Trap" holding the trigger (also tagged) and, under
// it, the visuals its snap clip squashes; resurrection removes the parent.

Node Trap(const std::string& name, ojson collider, const Node& mesh) {
    Node trigger("Trigger");
    // The clip sits beside the collider, and its track looks for the child "Mesh" under this node,
    // not under the root. The mesh is not lowered as in Obstacle, since traps are placed at height
    // 0.
    trigger.Tag("Trap").Comp(std::move(collider)).Comp(Clip("snap", false)).Child(mesh);
    Node root(name);
    return root.Tag("Trap").Child(trigger);
}

ojson FlatBox(double size, double height = 0.5) {
    // Lifting the centre by half the height rests the box on the trap's origin, so it reaches from
    // 0 up to the given height.
    return Trigger("BoxCollider", {{"center", {0, height / 2, 0}}, {"size", {size, height, size}}});
}

Node SpikeRing(Ctx& c) {
    const auto base = c.Mat("trap_plate", c.style.trapBase);
    Node m("Mesh");
    m.Child(Patch("Plate", base, 1.5, 1.5))
        .Child(Part("Warning Ring", "builtin:torus", kSpike, {0, 0.03, 0}, {1.45, 0.3, 1.45}));
    Spikes(m, 8, 0.5, 0, 0.32);
    m.Child(Part("Spike Centre", "builtin:cone", kSpike, {0, 0.35, 0}, {0.3, 0.7, 0.3}));
    // Along each axis the box reaches 0.6 from the middle while the plate reaches 0.75, so the
    // outer band of the plate does not set the trap off there.
    return Trap("Spike Ring", FlatBox(1.2), m);
}

Node BearTrap(Ctx& c) {
    const auto plate = c.Mat("trap_plate", c.style.trapBase);
    Node m("Mesh");
    m.Child(Patch("Plate", plate, 1.4, 1.4))
        .Child(Part("Spring", "builtin:torus", kMetal, {0, 0.06, 0}, {0.55, 0.5, 0.55}))
        .Child(Part("Jaw Front", "builtin:cube", kMetal, {0, 0.22, -0.22}, {1.2, 0.06, 0.42}, {-45, 0, 0}))
        .Child(Part("Jaw Back", "builtin:cube", kMetal, {0, 0.22, 0.22}, {1.2, 0.06, 0.42}, {45, 0, 0}));
    // Two rows of four teeth, at x of -0.45, -0.15, 0.15 and 0.45, one row for each jaw.
    for (int i = 0; i < 4; ++i)
        for (int s = -1; s <= 1; s += 2)
            m.Child(Part(std::string(s < 0 ? "Tooth F" : "Tooth B") + std::to_string(i + 1), "builtin:cone", kSpike,
                         {-0.45 + i * 0.3, 0.46, s * 0.38}, {0.14, 0.26, 0.14}));
    return Trap("Bear Trap", FlatBox(1.2), m);
}

Node Quicksand(Ctx& c) {
    const auto sand = c.Mat("quicksand", "#C7853C"), dark = c.Mat("quicksand_dark", "#8A5323");
    Node m("Mesh");
    m.Child(Patch("Pit", sand, 1.7, 1.7))
        .Child(Part("Swirl Outer", "builtin:torus", dark, {0, 0.03, 0}, {1.2, 0.25, 1.2}))
        .Child(Part("Swirl Inner", "builtin:torus", dark, {0.08, 0.04, 0.05}, {0.65, 0.25, 0.65}))
        .Child(Part("Eye", "builtin:disc", dark, {0.1, 0.05, 0.08}, {0.28, 1, 0.28}));
    // The phase of 0.3 radians turns the ring so that no spike lies exactly on the x axis.
    Spikes(m, 10, 0.78, 0, 0.24, 0.3);
    return Trap("Quicksand", FlatBox(1.3, 0.4), m);
}

Node TarPit(Ctx& c) {
    const auto tar = c.Mat("tar", "#17110E", "lit"), gloss = c.Mat("tar_gloss", "#4A3A33");
    Node m("Mesh");
    m.Child(Patch("Tar", tar, 1.7, 1.7))
        .Child(Part("Bubble 1", "builtin:sphere", gloss, {0.25, 0.05, 0.1}, {0.3, 0.16, 0.3}))
        .Child(Part("Bubble 2", "builtin:sphere", gloss, {-0.2, 0.04, -0.22}, {0.2, 0.1, 0.2}))
        .Child(Part("Bones", "builtin:capsule", c.Mat("bone", "#F1E8D2"), {-0.1, 0.08, 0.3}, {0.12, 0.22, 0.12}, {0, 40, 90}));
    Spikes(m, 9, 0.78, 0, 0.26, 0.2);
    return Trap("Tar Pit", FlatBox(1.3, 0.4), m);
}

Node CandyCrusher(Ctx& c) {
    const auto base = c.Mat("trap_plate", c.style.trapBase), block = c.Mat("crusher", "#D9263F"),
               stripe = c.Mat("candy_white", "#FFFFFF");
    Node m("Mesh");
    m.Child(Patch("Plate", base, 1.6, 1.6));
    for (int i = 0; i < 4; ++i) {
        // Starting at 45 degrees puts the posts under the corners of the square block: 0.55 out
        // gives 0.39 along each axis, inside the block's half width of 0.5.
        const double a = kPi / 4 + i * kPi / 2;
        m.Child(Part("Post " + std::to_string(i + 1), "builtin:cylinder", stripe, {0.55 * std::cos(a), 0.5, 0.55 * std::sin(a)},
                     {0.1, 1.0, 0.1}));
    }
    // Its underside is at 0.9. The posts end at 1.0, inside the block, so no gap shows.
    m.Child(Part("Block", "builtin:cube", block, {0, 1.05, 0}, {1.0, 0.3, 1.0}));
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        // Turned by 180 degrees about x to point down. The middle at 0.72 and a height of 0.36 put
        // the base at 0.9, flush with the block's underside, and the tip at 0.54.
        m.Child(Part("Tooth " + std::to_string(i + 1), "builtin:cone", kSpike, {0.28 * std::cos(a), 0.72, 0.28 * std::sin(a)},
                     {0.2, 0.36, 0.2}, {180, 0, 0}));
    }
    Spikes(m, 6, 0.3, 0, 0.2);
    // The trigger is 0.9 tall and so fills the space up to the underside of the block, where the
    // default of 0.5 would stop below the teeth.
    return Trap("Candy Crusher", FlatBox(1.2, 0.9), m);
}

Node ScarabPit(Ctx& c) {
    const auto sand = c.Mat("pit", "#6E4C2A"), shell = c.Mat("scarab", "#E4572E"), leg = c.Mat("scarab_leg", "#2B1A10");
    Node m("Mesh");
    m.Child(Patch("Pit", sand, 1.7, 1.7))
        .Child(Part("Rim", "builtin:torus", c.Mat("limestone_shade", "#C9A25E"), {0, 0.03, 0}, {1.6, 0.35, 1.6}));
    for (int i = 0; i < 3; ++i) {
        // Three scarabs 120 degrees apart. The starting angle is in radians, while the yaw passed
        // to Part is in degrees.
        const double a = 0.4 + i * 2 * kPi / 3;
        const dvec3 at(0.42 * std::cos(a), 0.1, 0.42 * std::sin(a));
        m.Child(Part("Scarab " + std::to_string(i + 1), "builtin:sphere", shell, at, {0.32, 0.18, 0.42}, {0, i * 70.0, 0}))
            .Child(Part("Legs " + std::to_string(i + 1), "builtin:cube", leg, at - dvec3(0, 0.05, 0), {0.5, 0.04, 0.08}, {0, i * 70.0, 0}));
    }
    // A radius of 0.1 makes this a tight cluster in the middle of the pit, well inside the scarabs
    // at 0.42.
    Spikes(m, 6, 0.1, 0, 0.24);
    return Trap("Scarab Pit", FlatBox(1.3, 0.45), m);
}

Node OilSlick(Ctx& c) {
    const auto oil = c.Mat("oil", "#121218"), sheen = c.Mat("oil_sheen", "#5B3F8C");
    Node m("Mesh");
    m.Child(Patch("Slick", oil, 1.8, 1.4))
        .Child(Part("Sheen", "builtin:disc", sheen, {0.2, 0.03, 0.1}, {0.6, 1, 0.4}))
        .Child(Part("Strip", "builtin:cube", kMetal, {0, 0.04, 0}, {1.4, 0.06, 0.26}));
    for (int i = 0; i < 5; ++i)
        m.Child(Part("Spike " + std::to_string(i + 1), "builtin:cone", kSpike, {-0.56 + i * 0.28, 0.24, 0}, {0.18, 0.36, 0.18}));
    // FlatBox makes square boxes only. The slick is wider than it is deep, so it spells out its
    // own box, as long as the metal strip.
    return Trap("Oil Slick", Trigger("BoxCollider", {{"center", {0, 0.2, 0}}, {"size", {1.4, 0.4, 1.0}}}), m);
}

// ---- water: flat on the surface, a translucent disc and a ring that ripples out.

Node Pool(Ctx& c, const std::string& name) {
    // The choice hangs on the folder, not on the pool's name: any pool of the candy biome gets the
    // chocolate materials, and a pool elsewhere gets water.
    const bool choco = c.style.folder == "candy";
    const auto water = c.Mat(choco ? "chocolate" : "water", c.style.water, "lit_transparent");
    const auto ripple = c.Mat(choco ? "chocolate_gloss" : "ripple", choco ? "#A8734FB0" : "#D8F1FF90", "lit_transparent");
    const auto shore = c.Mat(choco ? "wafer" : "shore", choco ? "#E3B778" : "#6F8790");
    Node root(name);
    // The box is 1.45 wide under a surface of 2.0, so along the axes the outer 0.27 of the pool
    // does not trigger. Its corners reach 1.03 from the middle, about the edge of the surface. The
    // ripple clip finds its ring by the child name "Ripple".
    root.Tag("Water")
        .Comp(Trigger("BoxCollider", {{"center", {0, 0.1, 0}}, {"size", {1.45, 0.2, 1.45}}}))
        .Comp(Clip("ripple", true))
        .Child(Part("Shore", "builtin:torus", shore, {0, 0, 0}, {1.62, 0.3, 1.62}))
        .Child(Patch("Surface", water, 2.0, 2.0))
        .Child(Part("Ripple", "builtin:torus", ripple, {0, 0.035, 0}, {1.0, 0.1, 1.0}));
    return root;
}

// The role decides the height at which Emit has the object placed and the way the planner uses it,
// so it must fit what the maker builds.
struct Maker {
    Role role;
    std::function<Node(Ctx&)> make;
};

// Built once, on the first call. The keys are the names a biome's lists use and also become the
// file names of the templates, so renaming one means changing the biomes and the levels that refer
// to it. Dune and fern carry the obstacle role because WriteDecor accepts no other.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> m = {
        {"tree", {Role::Obstacle, Tree}},
        {"rock", {Role::Obstacle, [](Ctx& c) { return Rock(c, "rock", "#9AA0A6", "#747A80"); }}},
        {"sandstone", {Role::Obstacle, Sandstone}},
        {"cactus", {Role::Obstacle, Cactus}},
        {"bone", {Role::Obstacle, Bone}},
        {"skull", {Role::Obstacle, Skull}},
        {"lollipop", {Role::Obstacle, Lollipop}},
        {"gumdrop", {Role::Obstacle, Gumdrop}},
        {"candy_cane", {Role::Obstacle, CandyCane}},
        {"pyramid", {Role::Obstacle, Pyramid}},
        {"obelisk", {Role::Obstacle, Obelisk}},
        {"traffic_cone", {Role::Obstacle, TrafficCone}},
        {"tyre_stack", {Role::Obstacle, TyreStack}},
        {"spike_ring", {Role::Trap, SpikeRing}},
        {"bear_trap", {Role::Trap, BearTrap}},
        {"quicksand", {Role::Trap, Quicksand}},
        {"tar_pit", {Role::Trap, TarPit}},
        {"candy_crusher", {Role::Trap, CandyCrusher}},
        {"scarab_pit", {Role::Trap, ScarabPit}},
        {"oil_slick", {Role::Trap, OilSlick}},
        {"pond", {Role::Water, [](Ctx& c) { return Pool(c, "Pond"); }}},
        {"oasis", {Role::Water, [](Ctx& c) { return Pool(c, "Oasis"); }}},
        {"puddle", {Role::Water, [](Ctx& c) { return Pool(c, "Puddle"); }}},
        {"chocolate", {Role::Water, [](Ctx& c) { return Pool(c, "Chocolate Pool"); }}},
        {"dune", {Role::Obstacle, Dune}},  // scenery: only in a world's "decor" list
        {"fern", {Role::Obstacle, Fern}},
    };
    return m;
}

Kind Emit(ContentWriter& out, const std::string& folder, const std::string& name, Role role, const Node& node) {
    Kind k;
    k.name = name;
    // The display name is the one the maker gave its root, such as "Bear Trap" for bear_trap.
    // LevelWriter numbers the copies in a level by it.
    k.display = node.Json().value("name", name);
    k.prefab = "prefabs/objects/" + folder + "/" + name;
    k.role = role;
    const ojson j = node.Json();
    out.Write(k.prefab + ".json", j);
    // Measure what was written, lifted so the origin sits where it will stand.
    const Extent e = Footprint::Measure(nlohmann::json::parse(j.dump()));
    // Measured at scale 1; the planner multiplies it by a pool's spread. The trip through text
    // above is there because the ordered JSON used for writing is another type than the one that
    // is measured.
    k.footprint = e.radius;
    // Obstacles must use the same lift by which Obstacle lowered their mesh, or they would float
    // or sink. Traps and the hole fall through to 0.
    k.height = role == Role::Obstacle ? kObstacleLift : role == Role::Coin ? 0.75 : role == Role::Water ? 0.01 : 0;
    return k;
}
}  // namespace

std::vector<Kind> ObjectLibrary::WriteBiome(const BiomeStyle& style, ContentWriter& out) {
    // Written here and not in WriteDecor, which needs neither: it takes obstacle kinds only, and
    // no obstacle maker uses spikes or metal.
    out.Material(kSpike, "lit", "#F0462B", 0.15);
    out.Material(kMetal, "lit", "#9AA4AE");
    Ctx c{style, out};
    // The result is dropped on purpose: LevelWriter names ground.json by its path for the planet's
    // ground sphere and does not write it itself.
    c.Mat("ground", style.ground);
    std::vector<Kind> kinds;
    // The planner draws obstacles and traps by their index in this order, so reordering a biome's
    // list changes its levels even when the seed stays the same.
    std::vector<std::string> names = style.obstacles;
    names.insert(names.end(), style.traps.begin(), style.traps.end());
    names.push_back(style.pool);
    for (const auto& n : names) {
        auto it = Makers().find(n);
        if (it == Makers().end()) {
            Log::Error("levelgen: " + style.name + " names an unknown object kind '" + n + "'");
            // A bad name costs only that kind. The returned list is then shorter than the biome's,
            // so its indices must not be matched with the style's lists.
            continue;
        }
        kinds.push_back(Emit(out, style.folder, n, it->second.role, it->second.make(c)));
    }
    return kinds;
}

std::vector<Kind> ObjectLibrary::WriteDecor(const BiomeStyle& style, ContentWriter& out) {
    Ctx c{style, out};
    std::vector<Kind> kinds;
    for (const auto& n : style.decor) {
        auto it = Makers().find(n);
        // A trap or pool name is refused with the same message, since only the obstacle layout,
        // art hanging below a lifted origin, suits the height set further down.
        if (it == Makers().end() || it->second.role != Role::Obstacle) {
            Log::Error("levelgen: " + style.name + " names an unknown scenery kind '" + n + "'");
            continue;
        }
        // Keep the art, drop the root's tag and components (collider, wobble).
        const ojson full = it->second.make(c).Json();
        // A fresh node carries the name alone, and only the children are copied over, so a tree
        // used as scenery keeps its mesh but can neither be hit nor wobble.
        ojson j = Node(full.value("name", n)).Json();
        if (full.contains("children")) j["children"] = full["children"];
        // The prefix keeps a kind apart from its obstacle twin in the same folder: decor_tree.json
        // stands beside tree.json, where one name for both would overwrite the other.
        const std::string prefab = "prefabs/objects/" + style.folder + "/decor_" + n;
        out.Write(prefab + ".json", j);
        Kind k;
        k.name = n;
        k.display = j.value("name", n);
        k.prefab = prefab;
        k.role = Role::Obstacle;
        // Measured after the stripping, so the dropped collider cannot widen it.
        k.footprint = Footprint::Measure(nlohmann::json::parse(j.dump())).radius;
        // Matches the lowered mesh inside. LevelWriter scales the height along with the object: at
        // 0.75 the origin stands at 0.75 and the mesh hangs 0.75 below it, still on the ground.
        k.height = kObstacleLift;
        kinds.push_back(k);
    }
    return kinds;
}

std::vector<Kind> ObjectLibrary::WriteCommon(ContentWriter& out) {
    const auto gold = out.Material("materials/common/coin.json", "lit", "#FFC928", 0.35);
    Node coin("Coin");
    // The spin clip writes the rotation of the Spin node itself, so the 90 degrees that stand the
    // coin on its edge belong to Face, where the clip cannot overwrite them. Label hangs beside
    // Spin, not under it, and so does not turn with the coin.
    coin.Tag("Coin")
        .Comp(Trigger("SphereCollider", {{"center", {0, 0, 0}}, {"radius", 0.45}}))
        .Comp({{"type", "CoinValue"}})
        .Child(Node("Spin").Comp(Clip("spin", true)).Child(Part("Face", "builtin:cylinder", gold, {0, 0, 0}, {0.7, 0.1, 0.7}, {90, 0, 0})))
        // CoinValue writes the worth here when the planet wakes up.
        .Child(Node("Label").Pos({0, 0.75, 0}).Comp(
            {{"type", "TextLabel"}, {"text", "0"}, {"worldHeight", 0.42}, {"color", "#FFE36E"}}));

    const auto pit = out.Material("materials/common/hole.json", "unlit", "#0E0B0A");
    const auto rim = out.Material("materials/common/hole_rim.json", "lit", "#F4F1EA");
    const auto pole = out.Material("materials/common/flag_pole.json", "lit", "#E9E9E9");
    const auto cloth = out.Material("materials/common/flag.json", "lit", "#FF3B4E", 0.1);
    Node hole("Hole");
    // The trigger's radius of 0.32 is about half that of the pit, 0.6, so touching the dark edge
    // is not yet enough. The flag stands 0.95 to the side, outside the rim, and its clip moves the
    // child "Cloth" only, which leaves the pole still. The cloth begins at x = 0.03, right at the
    // pole's surface.
    hole.Tag("Hole")
        .Comp(Trigger("SphereCollider", {{"center", {0, 0.15, 0}}, {"radius", 0.32}}))
        .Child(Patch("Pit", pit, 1.2, 1.2, 0.015))
        .Child(Part("Rim", "builtin:torus", rim, {0, 0.03, 0}, {1.5, 0.7, 1.5}))
        .Child(Node("Flag")
                   .Pos({0.95, 0, 0})
                   .Comp(Clip("flag_wave", true))
                   .Child(Part("Pole", "builtin:cylinder", pole, {0, 0.9, 0}, {0.06, 1.8, 0.06}))
                   .Child(Part("Cloth", "builtin:cube", cloth, {0.28, 1.6, 0}, {0.5, 0.32, 0.03})));
    // The planner looks for both by role and returns a plan without items if either is lacking.
    return {Emit(out, "common", "coin", Role::Coin, coin), Emit(out, "common", "hole", Role::Hole, hole)};
}

void ObjectLibrary::WriteClips(ContentWriter& out) {
    // Keys are written [t, x, y, z] here for brevity and as {"t", "v"} in the clip.
    auto clip = [&](const std::string& name, double length, bool loop, const std::string& path, const std::string& prop,
                    ojson keys) {
        // Turns each short key into the written form: [0.1, 1.25, 0.72, 1.25] becomes t = 0.1 with
        // v = [1.25, 0.72, 1.25]. Every clip gets a single track.
        ojson k = ojson::array();
        for (const auto& key : keys) k.push_back({{"t", key[0]}, {"v", {key[1], key[2], key[3]}}});
        out.Write("animations/world/" + name + ".json",
                  {{"name", name},
                   {"length", length},
                   {"loop", loop},
                   {"tracks", ojson::array({{{"path", path}, {"property", prop}, {"interpolation", "linear"}, {"keys", k}}})}});
    };
    // An empty path stands for the node that carries the clip. One full turn in 2 seconds ends
    // where it began, so the loop shows no jump.
    clip("spin", 2, true, "", "rotation", {{0, 0, 0, 0}, {1, 0, 180, 0}, {2, 0, 360, 0}});
    // An obstacle squashes and springs back when the ball bumps it.
    clip("wobble", 0.45, false, "Mesh", "scale",
         {{0, 1, 1, 1}, {0.1, 1.25, 0.72, 1.25}, {0.25, 0.9, 1.12, 0.9}, {0.45, 1, 1, 1}});
    // A trap that a shielded ball sets off slams flat, then rises again.
    clip("snap", 0.35, false, "Mesh", "scale", {{0, 1, 1, 1}, {0.07, 1.2, 0.45, 1.2}, {0.35, 1, 1, 1}});
    // The ring does not shrink back: it grows from 0.7 to 1.75, short of the surface's 2.0, and
    // starts small again. The y of 0.1 repeats the part's own, because the clip sets all three
    // factors.
    clip("ripple", 1.6, true, "Ripple", "scale", {{0, 0.7, 0.1, 0.7}, {1.6, 1.75, 0.1, 1.75}});
    // The last key repeats the first, so the swing of 8 degrees to either side loops without a
    // jerk.
    clip("flag_wave", 1.2, true, "Cloth", "rotation", {{0, 0, -8, 0}, {0.6, 0, 8, 0}, {1.2, 0, -8, 0}});
    // The keys replace the node's scale and do not multiply it, so whatever carries this clip is
    // drawn at 1.5 to 1.6 whatever scale it was given.
    clip("shield_pulse", 1.6, true, "", "scale", {{0, 1.5, 1.5, 1.5}, {0.8, 1.6, 1.6, 1.6}, {1.6, 1.5, 1.5, 1.5}});
}
