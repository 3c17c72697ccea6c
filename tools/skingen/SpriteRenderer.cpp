/*
 * Ray casts a unit ball into a 256 by 256 RGBA image and lays a soft shadow under it. Each pixel
 * takes 16 samples: a hit is turned from view space into the ball's own space, mapped to a texture
 * coordinate by the mesh, looked up in the atlas and lit by Shade. The averaged ball is then
 * blended over the shadow. Render keeps no state between calls.
 */
#include "SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

constexpr int kSamples = 4;            // per axis, per pixel
constexpr float kCentreX = 128.0f, kCentreY = 118.0f, kRadius = 100.0f;
constexpr float kTilt = 0.3f;          // the camera looks a little down on the ball

glm::vec3 Shade(const glm::vec3& albedo, const glm::vec3& n) {
    const glm::vec3 light = glm::normalize(glm::vec3(-0.55f, 0.7f, 0.6f));
    // Wrapped light: a dot product of -0.4 gives 0 and 1 gives 1, so brightness fades out beyond
    // the edge of the lit half.
    const float wrap = std::clamp((glm::dot(n, light) + 0.4f) / 1.4f, 0.0f, 1.0f);
    const glm::vec3 half = glm::normalize(light + glm::vec3(0.0f, 0.0f, 1.0f));
    const float shine = std::pow(std::max(glm::dot(n, half), 0.0f), 48.0f) * 0.5f;
    const float rim = std::pow(1.0f - std::clamp(n.z, 0.0f, 1.0f), 3.0f) * 0.35f * std::clamp(0.6f - n.y, 0.0f, 1.0f);
    const glm::vec3 c = albedo * (0.42f + 0.7f * wrap) + glm::vec3(shine) + glm::vec3(0.75f, 0.85f, 1.0f) * rim;
    return glm::clamp(c, 0.0f, 1.0f);
}

}  // namespace

std::vector<std::uint8_t> SpriteRenderer::Render(const SphereMesh& mesh, const SkinAtlas& atlas, int id) {
    std::vector<std::uint8_t> out(std::size_t(kSize) * kSize * 4, 0);
    const float c = std::cos(kTilt), s = std::sin(kTilt);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            glm::vec3 ball(0.0f);
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (float(px) + (float(sx) + 0.5f) / kSamples - kCentreX) / kRadius;
                    const float y = (kCentreY - float(py) - (float(sy) + 0.5f) / kSamples) / kRadius;
                    const float rr = x * x + y * y;
                    if (rr >= 1.0f) continue;
                    const glm::vec3 view(x, y, std::sqrt(1.0f - rr));
                    // Tip the ball towards the camera: the view's centre shows a point above the equator.
                    const glm::vec3 object(view.x, view.y * c + view.z * s, -view.y * s + view.z * c);
                    // The colour comes from the tilted point but the lighting from the untilted
                    // one, which on a unit ball is also its normal, so the light stays fixed to
                    // the camera.
                    ball += Shade(atlas.Sample(id, mesh.TexcoordAt(object)), view);
                    ++inside;
                }
            }
            const float cover = float(inside) / float(kSamples * kSamples);
            const float ex = (float(px) + 0.5f - kCentreX) / 80.0f;
            const float ey = (float(py) + 0.5f - (kCentreY + kRadius + 6.0f)) / 15.0f;
            // The max comes first because a negative base with exponent 1.5 gives NaN.
            const float shadow = 0.38f * std::pow(std::max(0.0f, 1.0f - (ex * ex + ey * ey)), 1.5f);
            const float alpha = cover + (1.0f - cover) * shadow;
            std::uint8_t* o = &out[(std::size_t(py) * kSize + std::size_t(px)) * 4];
            // Keeps the pixel's initial zeros and avoids dividing by a zero alpha below.
            if (alpha <= 0.0f) continue;
            const glm::vec3 shadowColour(0.08f, 0.06f, 0.18f);
            // Missed samples add nothing to ball, so the division by 16 already weights it by
            // cover; dividing by alpha then gives straight, not premultiplied, colour.
            const glm::vec3 colour = (ball / float(kSamples * kSamples) + shadowColour * shadow * (1.0f - cover)) / alpha;
            for (int k = 0; k < 3; ++k) o[k] = std::uint8_t(std::lround(std::clamp(colour[k], 0.0f, 1.0f) * 255.0f));
            o[3] = std::uint8_t(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}
