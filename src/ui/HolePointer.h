#pragma once
// The HUD's way to the hole: while the flag is out of sight, a badge at the
// edge of the screen holds an arrow that points along the ground towards the
// hole and the distance left to it; it fades out as the flag comes into view
// and back in if the flag is lost again. It only reads the scene: the ball,
// the main camera and the hole on the planet in play.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/TypeInfo.h"

class Image;
class TextLabel;
class RectTransform;
class Sprite;

class HolePointer final : public Component {
public:
    static void Describe(TypeInfo<HolePointer>& t);

    // The hole seen from the ball: its bearing on the ground in degrees
    // (0 straight ahead on the screen, 90 to the screen's right, ±180 behind)
    // and the way left to it over the planet's surface.
    struct Bearing {
        float degrees = 0;
        float distance = 0;
    };
    // `right` and `ahead` are the screen's right and up as the camera sees
    // them; only their parts along the ground count.
    static Bearing BearingTo(const glm::vec3& ball, const glm::vec3& hole, const glm::vec3& centre,
                             const glm::vec3& right, const glm::vec3& ahead);
    // Whether a point can be seen from the eye over a ball of this radius
    // (the planet), i.e. the straight sight line misses the ball.
    static bool SeenOver(const glm::vec3& eye, const glm::vec3& point, const glm::vec3& centre, float radius);

    // What the pointer shows now: how opaque it is (0 hidden), the angle its
    // arrow is drawn at (the nearest of its sprites) and the exact bearing.
    float Opacity() const { return opacity_; }
    float ArrowDegrees() const { return arrowDegrees_; }
    float BearingDegrees() const { return bearing_.degrees; }
    // Whether the flag is on the screen and not behind the planet.
    bool FlagInView() const { return flagInView_; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    // Looks at the scene and moves the badge; `snap` skips the fade.
    void Refresh(float dt, bool snap);
    bool FindHole();
    void Apply();

    // Designer fields.
    Ref<RectTransform> marker;
    Ref<Image> arrow;
    Ref<TextLabel> distanceText;
    Ref<SceneObject> player;
    // Arrows drawn at equal steps round the circle, the first pointing up,
    // the next ones turned clockwise.
    std::vector<std::shared_ptr<Sprite>> arrowSprites;
    // Seconds for a full fade in or out.
    float fadeTime = 0.3f;

    Ref<SceneObject> planet_;
    Ref<SceneObject> hole_;
    Ref<SceneObject> flag_;
    std::vector<Image*> images_;
    std::vector<glm::vec4> imageColours_;
    glm::vec4 textColour_{1.0f};
    Bearing bearing_;
    float opacity_ = 0;
    float arrowDegrees_ = 0;
    bool flagInView_ = false;
    int shownMetres_ = -1;
};
