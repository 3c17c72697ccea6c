#pragma once
// Pieces of small scenes for the run and gameplay tests: the ball, a planet,
// the run manager's object and the sound player, each as scene JSON with the
// designer values a test wants to pin down. Nothing here needs the real
// level content.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "platform/app/FrameLoop.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"

namespace scenes {
using nlohmann::json;

// Merges designer values over the defaults of a component.
inline json With(json base, const json& over) {
    if (over.is_object())
        for (auto it = over.begin(); it != over.end(); ++it) base[it.key()] = it.value();
    return base;
}

// The sound player with the sounds the gameplay plays; the clips are the
// ones the build generates, so the silent device records them by name.
inline json SoundPlayer() {
    json sounds = json::array();
    for (const char* n : {"Coin", "Hit", "Hole", "Lose", "Win", "Star", "Coin Increase", "Coin End", "Tap"})
        sounds.push_back({{"name", n}, {"clip", std::string("sounds/") + n + ".ogg"}});
    return {{"name", "Sound Manager"},
            {"id", "sound"},
            {"components", json::array({{{"type", "SoundManager"}, {"sounds", sounds}}})}};
}

// The ball: body, sphere collider, controller, contacts, gravity; child 0 a
// plain marker, child 1 the spinning mesh, child 2 the shield (off).
struct BallOptions {
    glm::vec3 position{0, 0, 0};
    json controller = json::object();
    bool physics = true;        // body, collider and gravity body
    bool actions = true;        // CharacterActions
    json actionsFields = json::object();
};

inline json Ball(const BallOptions& o = {}) {
    json comps = json::array();
    if (o.physics) {
        comps.push_back({{"type", "RigidBody"}, {"mass", 1}});
        comps.push_back({{"type", "SphereCollider"}, {"radius", 0.5}});
    }
    comps.push_back(With({{"type", "PlayerController"},
                          {"ballRollSpeedValue", 5},
                          {"ballRollSpeed", 5},
                          {"ballRollMult", 4},
                          {"ballHorizontalRoll", 0},
                          {"ballHorizontalRollMult", 200}},
                         o.controller));
    if (o.actions)
        comps.push_back(With({{"type", "CharacterActions"}, {"shiled", "#shield"}}, o.actionsFields));
    if (o.physics) comps.push_back({{"type", "GravityBody"}});
    return {{"name", "Player"},
            {"tag", "Player"},
            {"id", "player"},
            {"position", {o.position.x, o.position.y, o.position.z}},
            {"components", comps},
            {"children",
             json::array({{{"name", "Marker"}, {"id", "marker"}},
                          {{"name", "Mesh"}, {"id", "mesh"}},
                          {{"name", "Shield"}, {"id", "shield"}, {"active", false}}})}};
}

// A planet: a collider that follows it, the turning and the pull.
inline json Planet(const std::string& name, glm::vec3 position, const json& control = json::object(),
                   float gravity = -0.003f, bool active = true, json children = json::array(),
                   bool collider = true) {
    json comps = json::array();
    if (collider) comps.push_back({{"type", "SphereCollider"}, {"radius", 5}});
    comps.push_back(With({{"type", "PlanetControl"},
                          {"planetSpeed", 10},
                          {"xMulitplier", 3},
                          {"yMultiplier", 0},
                          {"touchXDecrease", 8},
                          {"bouncePowerValue", -1.5},
                          {"bouncePower", 1},
                          {"bounceDecrease", 2.5},
                          {"bouncing", false}},
                         control));
    comps.push_back({{"type", "Gravity"}, {"gravity", gravity}});
    return {{"name", name},
            {"tag", "Planet"},
            {"active", active},
            {"position", {position.x, position.y, position.z}},
            {"components", comps},
            {"children", children}};
}

// The run manager's object with nothing but the run manager.
inline json RunManagerOnly(const json& fields = json::object()) {
    return {{"name", "Game Manager"}, {"components", json::array({With({{"type", "GameManager"}}, fields)})}};
}

// Signed turn in degrees of a rotation about a unit axis (the rotation is
// assumed to be about that axis).
inline float TurnAbout(const glm::quat& q, const glm::vec3& axis) {
    const float s = glm::dot(glm::vec3(q.x, q.y, q.z), axis);
    return glm::degrees(2.0f * std::atan2(s, q.w));
}

// The world-side turn between two rotations: after = turn * before.
inline glm::quat TurnBetween(const glm::quat& before, const glm::quat& after) {
    return glm::normalize(after * glm::inverse(before));
}

// What the silent device was asked to do with a clip, in order.
inline std::vector<std::string> AudioActions(const std::string& clip) {
    std::vector<std::string> out;
    for (const AudioEvent& e : Audio::Device().Events())
        if (e.clip == clip) out.push_back(e.action);
    return out;
}

inline int Plays(const std::string& clip) {
    int n = 0;
    for (const std::string& a : AudioActions(clip)) n += a == "play";
    return n;
}
}  // namespace scenes
