#include "WorldWriter.h"

#include <cmath>
#include <glm/glm.hpp>

#include "BiomeCatalog.h"
#include "LevelWriter.h"
#include "Node.h"

void WorldWriter::Write(ContentWriter& out) {
    const double rest = LevelWriter::kRadius + 0.5;  // ball centre on top of the planet

    Node planets("Planets");
    for (const auto& b : BiomeCatalog::All()) {
        Node holder(b.name);
        for (int n = 1; n <= 9; ++n)
            // The planet loader wakes the current one and keeps the rest asleep.
            holder.Child(Node::Prefab(LevelWriter::TemplateName(b.name, n), "Level " + std::to_string(n)).Active(false));
        planets.Child(holder);
    }

    // The skin system swaps the texture and offset at run time.
    out.Write("materials/ball.json", ojson{{"shader", "lit"},
                                           {"color", "#FFFFFF"},
                                           {"baseMap", "textures/skins/SkinAtlas_0.png"},
                                           {"tiling", {0.25, 0.25}},
                                           {"offset", {0, 0.75}}});
    const auto shield = out.Material("materials/shield.json", "lit_transparent", "#7FD4FF5C", 0.3);

    Node player("Player");
    player.Tag("Player")
        .Pos({0, rest, 0})
        .Rot({0, 180, 0})  // forward along the way the ball travels, world -Z
        .Comp({{"type", "RigidBody"}, {"mass", 1}, {"drag", 0}, {"useGravity", false}, {"freezeRotation", true}})
        .Comp({{"type", "SphereCollider"}, {"center", {0, 0, 0}}, {"radius", 0.5}, {"isTrigger", false}})
        .Comp({{"type", "PlayerController"},
               {"ballRollSpeedValue", 5},
               {"ballRollSpeed", 5},
               {"ballRollMult", 4},
               {"ballHorizontalRoll", 0},
               {"ballHorizontalRollMult", 200},
               {"coin", 0},
               {"travelledDistance", 0}})
        .Comp({{"type", "CharacterActions"},
               {"soundManager", "Sound Manager"},
               {"coinParticle", "prefabs/effects/coin_sparkle"},
               {"shiled", "Player/Shield"}})
        .Comp({{"type", "GravityBody"}})
        // Child order matters: 1 is the mesh that spins.
        .Child(Node("Shadow").Comp({{"type", "BlobShadow"}, {"radius", 0.46}, {"opacity", 0.42}, {"drop", 0.49}}))
        .Child(Node("Ball").Mesh("resources/FBX/Full_uv_sphere.gltf", "materials/ball.json"))
        .Child(Node("Shield")
                   .Active(false)
                   .Scale(1.5)
                   .Mesh("builtin:sphere", shield, false)
                   .Comp({{"type", "Animation"},
                          {"clips", {"animations/world/shield_pulse.json"}},
                          {"defaultClip", "shield_pulse"},
                          {"playAutomatically", true}}));

    // High and only a little behind: from there the small planet shows its
    // top, so the ground ahead stays in view up to the horizon and the ball is
    // a tenth of the screen, not a beach ball. The rig starts where the follow
    // would put it, looking down at the ball.
    const glm::dvec3 follow(0, 8.4, -1.1);
    const double pitch = glm::degrees(std::atan2(follow.y, -follow.z));
    Node camera("Gameplay Camera");
    camera.Pos({0, rest + follow.y, -follow.z})
        .Rot({pitch, 180, 0})
        .Comp({{"type", "CameraFollow"}, {"followOffset", Node::Vec(follow)}, {"smoothSpeed", 0.15}, {"player", "Player"}})
        // Tipped up so the ball sits low on a portrait screen with the way
        // ahead and a band of sky above it; the menus' clip ends the same.
        .Child(Node("Main Camera")
                   .Rot({-12, 0, 0})
                   .Comp({{"type", "Camera"},
                          {"fieldOfView", 60},
                          {"near", 0.1},
                          {"far", 200},
                          {"skyTop", "#5AA9F0"},
                          {"skyBottom", "#D4EEFF"},
                          {"main", true}})
                   // The menus move the camera between their view and the run's.
                   .Comp({{"type", "Animation"},
                          {"clips", {"animations/ui/CameraAnim.json", "animations/ui/CameraAnimBack.json"}},
                          {"playAutomatically", false}}));

    // Light from above, the viewer's side and the left, so the faces the
    // camera sees are lit and shadows fall away up-screen to the right.
    Node sun("Sun");
    sun.Rot({46.7, -135, 0})
        .Comp({{"type", "Light"},
               {"color", "#FFF6E8"},
               // Sun plus sky stays near 1 on the brightest faces, so the
               // palettes show as picked instead of washing out to pastel.
               {"intensity", 0.72},
               {"ambientSky", "#7C8CA6"},
               {"ambientGround", "#4E443C"}});

    out.Write("scenes/world.json", ojson{{"objects", {planets.Json(), player.Json(), camera.Json(), sun.Json()}}});
}
