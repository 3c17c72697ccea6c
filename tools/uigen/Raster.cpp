/*
 * Paints distance fields and whole-image gradients into a float canvas, then turns the result into
 * 8-bit pixels or a PNG. Fill, Soft and Cover walk the pixels, convert each to design units for
 * the caller's field or paint, and pass the colour to Blend, which lays it over what is there, so
 * the order of calls is the order of layers. The canvas stays premultiplied throughout; Recolour,
 * Pixel and Bytes divide by alpha before a colour leaves it. Save encodes what Bytes returns.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <stb_image_write.h>

#include "platform/core/Log.h"

namespace {
constexpr int kMaxSide = 4096;
// Edge pixels are split into kSub x kSub samples.
constexpr int kSub = 4;
// Beyond this many pixels from the edge a pixel is surely all in or all out:
// half the pixel's diagonal plus the soft ramp of one sample.
constexpr float kEdgeBand = 0.71f + 0.5f / kSub;

// Smoothstep from 0 at e0 to 1 at e1. The two must differ, because their difference is the
// divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

// px_ is sized from the clamped members, not the arguments; this works because width_ and height_
// are declared, and so initialised, before it. The largest image holds 4096 * 4096 * 4 =
// 67,108,864 floats.
Raster::Raster(int width, int height, float unit)
    : width_(std::clamp(width, 1, kMaxSide)),
      height_(std::clamp(height, 1, kMaxSide)),
      unit_(unit > 0.f ? unit : 1.f),
      px_(static_cast<size_t>(width_) * height_ * 4, 0.f) {}

// Source-over on premultiplied values. A colour with alpha 0.5 at coverage 0.5 adds a quarter of
// itself and keeps three quarters of the old pixel.
void Raster::Blend(size_t i, const Rgba& c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    if (a <= 0.f) return;
    float* p = &px_[i * 4];
    const float keep = 1.f - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void Raster::Fill(const Field& shape, Rgba colour) {
    Fill(shape, [colour](Vec2) { return colour; });
}

void Raster::Fill(const Field& shape, const Paint& paint) {
    const float step = 1.f / unit_;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const size_t i = static_cast<size_t>(y) * width_ + x;
            const Vec2 centre{(x + 0.5f) * step, (y + 0.5f) * step};
            // The field answers in design units; scaling gives pixels, the unit of kEdgeBand. A
            // field that overstates its distances would lose edge pixels here.
            const float d = shape(centre) * unit_;
            if (d >= kEdgeBand) continue;
            if (d <= -kEdgeBand) {
                Blend(i, paint(centre), 1.f);
                continue;
            }
            // Accumulate premultiplied samples, then blend their average once.
            float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const Vec2 s{(x + (sx + 0.5f) / kSub) * step, (y + (sy + 0.5f) / kSub) * step};
                    // Coverage ramps over one sample's width, centred on the edge. With a vertical
                    // edge halfway across the pixel, the four sample columns lie -1.5, -0.5, 0.5
                    // and 1.5 sample widths from it and get 1, 1, 0 and 0, so opaque paint ends at
                    // 8/16.
                    const float cov = std::clamp(0.5f - shape(s) * unit_ * kSub, 0.f, 1.f);
                    if (cov <= 0.f) continue;
                    const Rgba c = paint(s);
                    const float w = c.a * cov;
                    r += c.r * w;
                    g += c.g * w;
                    b += c.b * w;
                    a += w;
                }
            }
            if (a <= 0.f) continue;
            const float n = static_cast<float>(kSub * kSub);
            // The paint's alpha is already inside a, so the colour goes in with alpha 1 and a / n
            // carries both alpha and coverage.
            Blend(i, Rgba{r / a, g / a, b / a, 1.f}, a / n);
        }
    }
}

void Raster::Soft(const Field& shape, Rgba colour, float blur) {
    const float step = 1.f / unit_;
    // The fade is at least one pixel, which also keeps the range given to Smooth from being empty.
    blur = std::max(blur, step);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Vec2 centre{(x + 0.5f) * step, (y + 0.5f) * step};
            const float d = shape(centre);
            if (d >= blur) continue;
            Blend(static_cast<size_t>(y) * width_ + x, colour, 1.f - Smooth(-blur, blur, d));
        }
    }
}

void Raster::Cover(const Paint& paint) {
    const float step = 1.f / unit_;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            Blend(static_cast<size_t>(y) * width_ + x, paint({(x + 0.5f) * step, (y + 0.5f) * step}), 1.f);
}

void Raster::Recolour(const std::function<Rgba(Rgba)>& change) {
    for (size_t i = 0; i < px_.size() / 4; ++i) {
        float* p = &px_[i * 4];
        // An empty pixel has no straight colour to recover, so change is not called for it.
        if (p[3] <= 0.f) continue;
        const Rgba c = change(Rgba{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]});
        const float a = std::clamp(c.a, 0.f, 1.f);
        p[0] = std::clamp(c.r, 0.f, 1.f) * a;
        p[1] = std::clamp(c.g, 0.f, 1.f) * a;
        p[2] = std::clamp(c.b, 0.f, 1.f) * a;
        p[3] = a;
    }
}

// Works pixel for pixel: the units of the two rasters play no part, and whatever falls outside
// this one is clipped.
void Raster::Draw(const Raster& other, int ox, int oy) {
    for (int y = 0; y < other.height_; ++y) {
        const int ty = y + oy;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < other.width_; ++x) {
            const int tx = x + ox;
            if (tx < 0 || tx >= width_) continue;
            const float* s = &other.px_[(static_cast<size_t>(y) * other.width_ + x) * 4];
            float* d = &px_[(static_cast<size_t>(ty) * width_ + tx) * 4];
            const float keep = 1.f - s[3];
            for (int k = 0; k < 4; ++k) d[k] = s[k] + d[k] * keep;
        }
    }
}

Rgba Raster::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
    if (p[3] <= 0.f) return {};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<uint8_t> Raster::Bytes() const {
    const size_t n = static_cast<size_t>(width_) * height_;
    std::vector<uint8_t> out(n * 4, 0);
    std::vector<uint8_t> known(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const float* p = &px_[i * 4];
        out[i * 4 + 3] = ToByte(p[3]);
        // Judged by the rounded byte, so a trace of alpha below half a step of 1/255 counts as
        // transparent and takes its colour from neighbours.
        if (out[i * 4 + 3] == 0) continue;
        for (int k = 0; k < 3; ++k) out[i * 4 + k] = ToByte(p[k] / p[3]);
        known[i] = 1;
    }
    // Grow the colour a few pixels into the transparent area (alpha stays 0),
    // as far as a mipmapped or bilinear lookup can reach.
    for (int pass = 0; pass < 4; ++pass) {
        // Pixels filled in this pass become sources only in the next, so colour spreads one pixel
        // per pass in all directions instead of running along the scan order.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const size_t i = static_cast<size_t>(y) * width_ + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        const size_t j = static_cast<size_t>(ny) * width_ + nx;
                        if (!known[j]) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += out[j * 4 + k];
                        ++count;
                    }
                }
                if (count == 0) continue;
                for (int k = 0; k < 3; ++k) out[i * 4 + k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
                next[i] = 1;
            }
        }
        known.swap(next);
    }
    return out;
}

bool Raster::Save(const std::string& path) const {
    const std::vector<uint8_t> bytes = Bytes();
    if (!stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4)) {
        Log::Error("uigen: could not write " + path);
        return false;
    }
    return true;
}
