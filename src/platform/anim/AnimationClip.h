#pragma once
// A clip: keyframed properties of an object or its descendants, and events
// that call named handlers on the object's components. Clips are data,
// loaded from content/animations/<name>.json; docs/ui.md has the format.
#include <glm/vec4.hpp>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class SceneObject;

class AnimationClip {
public:
    enum class Property { Position, Scale, Rotation, Color, Alpha, Active, Float };
    enum class Interpolation { Linear, Smooth, Step };

    struct Key {
        float time = 0;
        glm::vec4 value{0.0f};
    };
    struct Track {
        std::string path;  // "" is the animated object itself
        Property property = Property::Position;
        std::string floatName;  // for Property::Float
        int components = 1;     // how many numbers each key holds
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key> keys;  // by time, at least one

        glm::vec4 Sample(float t) const;
    };
    struct ClipEvent {
        float time = 0;
        std::string handler;
        nlohmann::json arg;  // null when the event has none
    };

    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;  // by time
    // Played instead while motion is reduced (Animation::ReduceMotion), when
    // the clip has one: the same clip with its decorative movement left out.
    std::shared_ptr<AnimationClip> reduced;

    // Limits on what a file may ask for.
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr size_t kMaxTracks = 256;
    static constexpr size_t kMaxKeys = 4096;
    static constexpr size_t kMaxEvents = 256;
    static constexpr float kMaxLength = 3600.0f;

    // Null with *error set (naming the clip and the entry) on any fault.
    static std::shared_ptr<AnimationClip> Parse(const nlohmann::json& doc, const std::string& fallbackName,
                                                std::string* error);
    static std::shared_ptr<AnimationClip> LoadFile(const std::string& file, std::string* error);

    // Asset paths ("animations/Start_Game.json") resolve against this folder.
    static void SetContentRoot(const std::string& dir);
    static const std::string& ContentRoot();
    // Lets Assets::Load<AnimationClip>(path) and content fields load clips.
    static void RegisterLoader();

    // The tracks' targets under one root, resolved once and kept while the
    // hierarchy stays as it was (a clip on a coin runs every frame).
    struct Targets {
        const AnimationClip* clip = nullptr;
        uint64_t version = 0;  // Transform::HierarchyVersion() when resolved
        std::vector<SceneObject*> objects;
    };

    // Whether playing it can run game code: events, objects switched on or
    // off, fields set. Poses, scales and colours run none.
    bool RunsHandlers() const {
        if (!events.empty()) return true;
        for (const Track& t : tracks)
            if (t.property == Property::Active || t.property == Property::Float) return true;
        return false;
    }

    // Poses the tracks' targets as at time t. Targets that are missing are
    // skipped. With `cache`, targets come from it while they still hold.
    void Apply(SceneObject& root, float t, Targets* cache = nullptr) const;
    // "" is root; "A/B" walks down by child names, inactive children included.
    static SceneObject* Resolve(SceneObject& root, const std::string& path);
};
