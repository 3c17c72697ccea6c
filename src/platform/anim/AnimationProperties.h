#pragma once
// Named float properties that clips may animate beside the built-in ones
// ("fov" is the camera's field of view, registered by the render module).
// A setter gets the animated object (or the child the track names) and the
// sampled value.
#include <functional>
#include <string>

class SceneObject;

class AnimationProperties {
public:
    using Setter = std::function<void(SceneObject&, float)>;

    static void Register(const std::string& name, Setter setter);
    // Null when no module registered that name.
    static const Setter* Find(const std::string& name);
};
