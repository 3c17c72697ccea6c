#include "ui/HolePointer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"

void HolePointer::Describe(TypeInfo<HolePointer>& t) {
    // After the camera has followed the ball, so the badge matches the frame drawn.
    t.Order(60);
    t.Field("marker", &HolePointer::marker);
    t.Field("arrow", &HolePointer::arrow);
    t.Field("distanceText", &HolePointer::distanceText);
    t.Field("player", &HolePointer::player);
    t.Field("arrowSprites", &HolePointer::arrowSprites);
    t.Field("fadeTime", &HolePointer::fadeTime);
}

HolePointer::Bearing HolePointer::BearingTo(const glm::vec3& ball, const glm::vec3& hole, const glm::vec3& centre,
                                            const glm::vec3& right, const glm::vec3& ahead) {
    Bearing b;
    const glm::vec3 up = ball - centre;
    const glm::vec3 to = hole - centre;
    if (glm::length(up) < 1e-6f || glm::length(to) < 1e-6f) return b;
    const glm::vec3 n = glm::normalize(up);
    const glm::vec3 h = glm::normalize(to);
    b.distance = std::acos(std::clamp(glm::dot(n, h), -1.0f, 1.0f)) * glm::length(to);
    // The screen's right laid on the ground, and the ground's ahead at right
    // angles to it, turned to the side the screen's up leans to.
    glm::vec3 r = right - n * glm::dot(n, right);
    if (glm::length(r) < 1e-6f) return b;
    r = glm::normalize(r);
    glm::vec3 f = glm::cross(n, r);
    if (glm::dot(f, ahead) < 0) f = -f;
    const glm::vec3 way = h - n * glm::dot(n, h);
    if (glm::length(way) < 1e-6f) {
        // Right under the ball, or at its very antipode: every way is as good.
        return b;
    }
    b.degrees = glm::degrees(std::atan2(glm::dot(way, r), glm::dot(way, f)));
    return b;
}

bool HolePointer::SeenOver(const glm::vec3& eye, const glm::vec3& point, const glm::vec3& centre, float radius) {
    // The sight line eye + s·d for s in [0, 1] against the ball: hidden when
    // it enters the ball before it reaches the point.
    const glm::vec3 d = point - eye;
    const glm::vec3 m = eye - centre;
    const float a = glm::dot(d, d);
    if (a < 1e-12f) return true;
    const float b = glm::dot(m, d);
    const float c = glm::dot(m, m) - radius * radius;
    const float disc = b * b - a * c;
    if (disc <= 0) return true;
    const float s = (-b - std::sqrt(disc)) / a;
    return !(s > 0 && s < 1);
}

void HolePointer::OnCreate() {
    if (!player) player = GetScene().Find("Player");
    if (marker) {
        images_ = marker->Owner().GetComponentsInChildren<Image>(true);
        for (Image* i : images_) imageColours_.push_back(i->Color());
    }
    if (distanceText) textColour_ = distanceText->Color();
}

void HolePointer::OnEnable() { Refresh(0, true); }

void HolePointer::OnFrame() { Refresh(Time::DeltaTime(), false); }

bool HolePointer::FindHole() {
    SceneObject* planet = GetScene().FindWithTag("Planet");
    if (!planet) {
        planet_ = {};
        hole_ = {};
        return false;
    }
    if (planet_.Get() == planet && hole_) return true;
    planet_ = planet;
    hole_ = {};
    flag_ = {};
    // The hole is a level object somewhere under the planet.
    std::vector<SceneObject*> stack{planet};
    while (!stack.empty() && !hole_) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (SceneObject* c : o->GetTransform().Children()) {
            if (c->Tag() == "Hole" && !c->PendingDestroy()) {
                hole_ = c;
                break;
            }
            stack.push_back(c);
        }
    }
    if (hole_)
        if (Transform* f = hole_->GetTransform().FindPath("Flag/Cloth")) flag_ = f->Owner();
    return static_cast<bool>(hole_);
}

void HolePointer::Refresh(float dt, bool snap) {
    Camera* cam = Camera::Main();
    float target = 0;
    if (cam && player && FindHole()) {
        const Transform& ct = cam->GetTransform();
        const glm::vec3 centre = planet_->GetTransform().Position();
        const glm::vec3 holeAt = hole_->GetTransform().Position();
        const float radius = glm::length(holeAt - centre);
        const glm::vec3 ballAt = player->GetTransform().Position();
        bearing_ = BearingTo(ballAt, holeAt, centre, ct.Right(), ct.Up() + ct.Forward());

        // The flag is in view when its cloth projects inside the screen and
        // the planet does not stand between it and the eye.
        const glm::vec3 flagAt =
            flag_ ? flag_->GetTransform().Position() : holeAt + glm::normalize(holeAt - centre) * 1.6f;
        const glm::mat4 vp = cam->Projection() * cam->View();
        const glm::vec4 clip = vp * glm::vec4(flagAt, 1.0f);
        flagInView_ = clip.w > 0 && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w &&
                      SeenOver(ct.Position(), flagAt, centre, radius * 0.999f);
        target = flagInView_ ? 0.0f : 1.0f;

        // The badge lies on the edge of this object's rectangle, on the line
        // from the ball's place on the screen in the arrow's direction.
        RectTransform* area = GetComponent<RectTransform>();
        if (marker && area) {
            const RectTransform::Placement pl = area->Place();
            const glm::vec4 bc = vp * glm::vec4(ballAt, 1.0f);
            glm::vec2 from = pl.local.Center();
            if (bc.w > 0 && pl.screenScale > 0) {
                const glm::vec2 px{(bc.x / bc.w + 1) * 0.5f * static_cast<float>(Screen::Width()),
                                   (bc.y / bc.w + 1) * 0.5f * static_cast<float>(Screen::Height())};
                from = (px / pl.screenScale - pl.origin) / pl.scale;
            }
            const glm::vec2 half = marker->SizeDelta() * 0.5f;
            const Rect inner{pl.local.min + half, pl.local.max - half};
            if (!inner.Empty()) {
                from = glm::clamp(from, inner.min, inner.max);
                const float a = glm::radians(bearing_.degrees);
                const glm::vec2 dir{std::sin(a), std::cos(a)};
                float s = 1e9f;
                if (dir.x > 1e-6f) s = std::min(s, (inner.max.x - from.x) / dir.x);
                if (dir.x < -1e-6f) s = std::min(s, (inner.min.x - from.x) / dir.x);
                if (dir.y > 1e-6f) s = std::min(s, (inner.max.y - from.y) / dir.y);
                if (dir.y < -1e-6f) s = std::min(s, (inner.min.y - from.y) / dir.y);
                marker->AnchoredPosition(from + dir * s - pl.local.Center());
            }
        }
        if (!arrowSprites.empty()) {
            const float step = 360.0f / static_cast<float>(arrowSprites.size());
            const int n = static_cast<int>(arrowSprites.size());
            const int i = ((static_cast<int>(std::lround(bearing_.degrees / step)) % n) + n) % n;
            arrowDegrees_ = static_cast<float>(i) * step;
            if (arrowDegrees_ > 180) arrowDegrees_ -= 360;
            if (arrow) arrow->SetSprite(arrowSprites[static_cast<size_t>(i)]);
        }
        const int metres = static_cast<int>(std::lround(bearing_.distance));
        if (distanceText && metres != shownMetres_) {
            distanceText->Text(std::to_string(metres) + " m");
            shownMetres_ = metres;
        }
    }
    if (snap || fadeTime <= 0) {
        opacity_ = target;
    } else {
        const float step = dt / fadeTime;
        opacity_ = opacity_ < target ? std::min(target, opacity_ + step) : std::max(target, opacity_ - step);
    }
    Apply();
}

void HolePointer::Apply() {
    for (size_t i = 0; i < images_.size(); ++i) {
        glm::vec4 c = imageColours_[i];
        c.a *= opacity_;
        images_[i]->Color(c);
    }
    if (distanceText) {
        glm::vec4 c = textColour_;
        c.a *= opacity_;
        distanceText->Color(c);
    }
    // Gone from the screen (and from the draw lists) once faded out.
    if (marker && marker->Owner().ActiveSelf() != (opacity_ > 0)) marker->Owner().SetActive(opacity_ > 0);
}
