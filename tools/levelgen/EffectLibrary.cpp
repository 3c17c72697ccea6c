/*
 * Builds the spawned effects as JSON trees and hands them to ContentWriter. Particles packs one
 * emitter's settings into a component, which Write hangs on a Node alone or beside mesh parts.
 * Materials are written before the template that uses them, since Material returns the path a part
 * stores. Effects name each other by path without ".json", so renaming a file means changing those
 * strings too.
 */
#include "EffectLibrary.h"

#include "Node.h"

namespace {
ojson Particles(int burst, double rate, double duration, bool loop, double lifetime, double speed, double spread,
                double size, double sizeEnd, const std::string& color, const std::string& colorEnd,
                const glm::dvec3& gravity, bool destroyWhenDone) {
    return {{"type", "ParticleEffect"}, {"burst", burst},       {"rate", rate},
            {"duration", duration},     {"loop", loop},         {"lifetime", lifetime},
            {"speed", speed},           {"spread", spread},     {"size", size},
            {"sizeEnd", sizeEnd},       {"color", color},       {"colorEnd", colorEnd},
            {"gravity", Node::Vec(gravity)}, {"destroyWhenDone", destroyWhenDone}};
}
}  // namespace

void EffectLibrary::Write(ContentWriter& out) {
    out.Write("prefabs/effects/coin_sparkle.json",
              Node("Coin Sparkle")
                  .Comp(Particles(16, 0, 0.3, false, 0.55, 2.6, 1, 0.18, 0.03, "#FFE066", "#FFF4B000", {0, -2.5, 0}, true))
                  .Json());

    out.Write("prefabs/effects/meteor_explosion.json",
              Node("Meteor Explosion")
                  .Comp(Particles(36, 0, 0.3, false, 0.8, 4.5, 1, 0.36, 0.05, "#FF6FB5", "#FFE27A00", {0, -3, 0}, true))
                  .Json());

    // Looks down its forward axis into the planet; the disc faces back out.
    const auto scorch = out.Material("materials/effects/scorch.json", "unlit_transparent", "#2A1A22C0");
    // The -90 turn about X points a part's up axis along -Z, so the negative z offsets lift both
    // parts off the ground, the crust 0.01 further than the scorch.
    out.Write("prefabs/effects/meteor_mark.json",
              Node("Meteor Mark")
                  .Child(Part("Scorch", "builtin:disc", scorch, {0, 0, -0.03}, {1.3, 1, 1.3}, {-90, 0, 0}))
                  .Child(Part("Crust", "builtin:torus", out.Material("materials/effects/crust.json", "lit", "#C2447E"),
                              {0, 0, -0.04}, {1.1, 0.35, 1.1}, {-90, 0, 0}))
                  .Json());

    // A burst of 4 plus 10 a second for 2.5 seconds gives about 29 particles, which grow from 0.3
    // to 0.9 as the last colour byte falls to 00.
    out.Write("prefabs/effects/smoke.json",
              Node("Smoke")
                  .Comp(Particles(4, 10, 2.5, false, 1.6, 0.6, 0.35, 0.3, 0.9, "#8C8C96A0", "#8C8C9600", {0, 0.4, 0}, true))
                  .Json());

    // The trail points back along the fall (the meteor looks at the planet).
    // It keeps puffing for the whole fall, then stops and clears itself
    // away: once the meteor lands it is left behind at the top of the scene.
    const auto candy = out.Material("materials/effects/meteor_candy.json", "lit", "#FF5FA2", 0.25);
    const auto swirl = out.Material("materials/effects/meteor_swirl.json", "lit", "#FFF2F8");
    // The collider radius of 0.4 matches the candy, a unit sphere of radius 0.5 scaled by 0.8, so
    // change both together. LevelChecker expects a Candy planet's MeteorSpawner to name this very
    // path.
    out.Write("prefabs/effects/candy_meteor.json",
              Node("Candy Meteor")
                  .Comp({{"type", "RigidBody"}, {"mass", 1}, {"drag", 0}, {"useGravity", false}})
                  .Comp({{"type", "SphereCollider"}, {"center", {0, 0, 0}}, {"radius", 0.4}, {"isTrigger", false}})
                  .Comp({{"type", "CandyMeteor"},
                         {"explosion", "prefabs/effects/meteor_explosion"},
                         {"meteorLand", "prefabs/effects/meteor_mark"}})
                  .Child(Node("Smoke").Rot({-90, 0, 0}).Comp(
                      Particles(0, 24, 8, false, 0.9, 0.4, 0.25, 0.32, 0.8, "#FFC2DEB0", "#B0A0B000", {0, 0.2, 0}, true)))
                  .Child(Part("Candy", "builtin:sphere", candy, {0, 0, 0}, glm::dvec3(0.8)))
                  .Child(Part("Wrapper", "builtin:torus", swirl, {0, 0, 0}, glm::dvec3(0.9), {90, 0, 0}))
                  .Json());
}
