#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <GLES3/gl3.h>
#include <stb_image.h>

#include "platform/core/Log.h"
#include "platform/io/File.h"
#include "platform/render/GpuContext.h"

namespace {
// The header's size, checked before anything is decoded: a tiny file can
// claim a huge image. Empty on success, else why not.
std::string CheckHeader(const std::vector<uint8_t>& bytes, int& w, int& h) {
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return "empty or oversized image file";
    int comp = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp))
        return std::string("not a readable image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?");
    if (w <= 0 || h <= 0 || w > Texture::kMaxSize || h > Texture::kMaxSize)
        return "image is " + std::to_string(w) + " x " + std::to_string(h) + ", more than " +
               std::to_string(Texture::kMaxSize) + " a side";
    return "";
}

// The next level of a mip chain: each texel the mean of the 2 x 2 below it
// (the last row or column repeated on an odd side).
// n: bytes (channels) a texel.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& src, int w, int h, int n, int& outW, int& outH) {
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<uint8_t> dst(static_cast<size_t>(outW) * outH * n);
    for (int y = 0; y < outH; ++y) {
        const uint8_t* r0 = src.data() + static_cast<size_t>(std::min(2 * y, h - 1)) * w * n;
        const uint8_t* r1 = src.data() + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * w * n;
        uint8_t* out = dst.data() + static_cast<size_t>(y) * outW * n;
        for (int x = 0; x < outW; ++x) {
            const int a = std::min(2 * x, w - 1) * n, b = std::min(2 * x + 1, w - 1) * n;
            for (int c = 0; c < n; ++c)
                out[x * n + c] = static_cast<uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
        }
    }
    return dst;
}
}  // namespace

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path, std::string* err, TextureWrap wrap) {
    std::string why;
    auto bytes = File::ReadBytes(path, &why);
    if (!bytes) {
        if (err) *err = "image '" + path + "': " + why;
        return nullptr;
    }
    // Only the header now: the pixels are decoded when the texture is first
    // drawn, so images that are never shown (other worlds' art, locked
    // emblems) cost neither the decoding nor the memory. Once on the GPU the
    // pixels are let go; they are read again if the context is rebuilt.
    int w = 0, h = 0;
    why = CheckHeader(*bytes, w, h);
    if (!why.empty()) {
        if (err) *err = "image '" + path + "': " + why;
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = w;
    t->height_ = h;
    t->wrap_ = wrap;
    t->source_ = path;
    return t;
}

std::shared_ptr<Texture> Texture::LoadPngFromMemory(const std::vector<uint8_t>& bytes, std::string* err,
                                                    TextureWrap wrap) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Texture> {
        if (err) *err = why;
        return nullptr;
    };
    int w = 0, h = 0, comp = 0;
    if (std::string why = CheckHeader(bytes, w, h); !why.empty()) return fail(why);
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!data) return fail(std::string("could not decode image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(rgba), wrap, err);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, TextureWrap wrap,
                                             std::string* err) {
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) {
        if (err) *err = "texture size " + std::to_string(width) + " x " + std::to_string(height) + " out of range";
        return nullptr;
    }
    if (rgba.size() != static_cast<size_t>(width) * height * 4) {
        if (err) *err = "texture pixels: " + std::to_string(rgba.size()) + " bytes for " + std::to_string(width) + " x " + std::to_string(height) + " RGBA";
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->wrap_ = wrap;
    return t;
}

std::shared_ptr<Texture> Texture::Generated(int width, int height, std::function<std::vector<uint8_t>()> make,
                                            TextureWrap wrap, std::string* err, TexelFormat format) {
    if (width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize || !make) {
        if (err) *err = "generated texture " + std::to_string(width) + " x " + std::to_string(height) + ": bad size or no maker";
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->wrap_ = wrap;
    t->format_ = format;
    t->make_ = std::move(make);
    return t;
}

Texture::~Texture() {
    if (name_ && generation_ == GpuContext::Current()) glDeleteTextures(1, &name_);
}

bool Texture::SetPixels(std::vector<uint8_t> rgba) {
    if (rgba.size() != static_cast<size_t>(width_) * height_ * 4) return false;
    pixels_ = std::move(rgba);
    source_.clear();  // no longer what the file holds: keep the pixels
    make_ = nullptr;
    format_ = TexelFormat::Rgba;
    dirty_ = true;
    cells_.clear();
    return true;
}

void Texture::SetWrap(TextureWrap w) {
    if (w != wrap_) dirty_ = true;
    wrap_ = w;
    for (Cell& c : cells_) c.texture->SetWrap(w);
}

void Texture::SetMipmaps(bool on) {
    const MipState want = on ? MipState::On : MipState::Off;
    if (want != mipmaps_) dirty_ = true;
    mipmaps_ = want;
    for (Cell& c : cells_) c.texture->SetMipmaps(on);
}

void Texture::SetMipmapsWhenMinified() {
    if (mipmaps_ == MipState::On) dirty_ = true;
    mipmaps_ = MipState::WhenMinified;
    for (Cell& c : cells_) c.texture->SetMipmapsWhenMinified();
}

void Texture::DrawnMinified() const {
    if (mipmaps_ != MipState::WhenMinified) return;
    mipmaps_ = MipState::On;
    dirty_ = true;
}

void Texture::Upload() const {
    if (unreadable_) return;
    if (pixels_.empty() && !source_.empty()) {
        pixels_ = Decode();
        if (pixels_.empty()) unreadable_ = true;  // said once, not at every draw
    }
    if (pixels_.empty() && make_) {
        pixels_ = make_();
        if (pixels_.size() != ByteSize()) {
            Log::Error("generated texture " + std::to_string(width_) + " x " + std::to_string(height_) +
                       " came with " + std::to_string(pixels_.size()) + " bytes");
            pixels_.clear();
            unreadable_ = true;
        }
    }
    if (pixels_.empty()) return;
    if (generation_ != GpuContext::Current()) name_ = 0;  // the old name died with its context
    if (!name_) glGenTextures(1, &name_);
    generation_ = GpuContext::Current();
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Our pixels are top-down like image files; GL's v = 0 is the bottom row,
    // so rows go up reversed (uv from glTF and builders assume that).
    const int n = static_cast<int>(TexelBytes());
    const size_t row = static_cast<size_t>(width_) * n;
    std::vector<uint8_t> flipped(pixels_.size());
    for (int y = 0; y < height_; ++y)
        std::memcpy(flipped.data() + (height_ - 1 - y) * row, pixels_.data() + y * row, row);
    opaque_ = true;
    for (size_t i = static_cast<size_t>(n) - 1; i < pixels_.size() && opaque_; i += static_cast<size_t>(n))
        opaque_ = pixels_[i] == 255;
    if (!source_.empty() || make_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }
    // Filters before the pixels: the driver then sizes the texture for its
    // mip levels (or for one) at the first upload, instead of guessing from
    // the default filter and copying every level into a new one at the draw.
    const GLint wrap = wrap_ == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps_ == MipState::On ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // The unsized luminance-alpha format: GLES 3 and WebGL 2 filter it and take its mip levels.
    const GLint internal = format_ == TexelFormat::Rgba ? GL_RGBA8 : GL_LUMINANCE_ALPHA;
    const GLenum layout = format_ == TexelFormat::Rgba ? GL_RGBA : GL_LUMINANCE_ALPHA;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, layout, GL_UNSIGNED_BYTE, flipped.data());
    if (mipmaps_ == MipState::On) {
        // Made here rather than by glGenerateMipmap: a software renderer
        // compiles a blit shader for that, which cost more than the rest of
        // the first frame together.
        std::vector<uint8_t> level = std::move(flipped);
        for (int i = 1, w = width_, h = height_; w > 1 || h > 1; ++i) {
            int nw = 0, nh = 0;
            level = HalfSize(level, w, h, n, nw, nh);
            w = nw;
            h = nh;
            glTexImage2D(GL_TEXTURE_2D, i, internal, w, h, 0, layout, GL_UNSIGNED_BYTE, level.data());
        }
    }
    dirty_ = false;
}

std::vector<uint8_t> Texture::Decode() const {
    std::string err;
    auto bytes = File::ReadBytes(source_, &err);
    auto again = bytes ? LoadPngFromMemory(*bytes, &err, wrap_) : nullptr;
    if (again && again->width_ == width_ && again->height_ == height_) return std::move(again->pixels_);
    if (again) err = "it is now " + std::to_string(again->width_) + " x " + std::to_string(again->height_);
    Log::Error("texture '" + source_ + "' could not be read: " + err);
    return {};
}

std::vector<uint8_t> Texture::ReadPixels() const {
    if (!pixels_.empty()) return pixels_;
    if (unreadable_) return {};
    if (!source_.empty()) {
        auto decoded = Decode();
        if (decoded.empty()) unreadable_ = true;
        return decoded;
    }
    if (make_) {
        auto made = make_();
        if (made.size() == ByteSize()) return made;
    }
    return {};
}

const Texture* Texture::Region(float scaleU, float scaleV, float offsetU, float offsetV) const {
    // Texel edges only: a cell that starts or ends inside a texel would not
    // sample the same once cut out.
    auto edge = [](float at, int size, int* out) {
        const float t = at * static_cast<float>(size);
        const long r = std::lround(t);
        *out = static_cast<int>(r);
        return std::fabs(t - static_cast<float>(r)) < 1e-3f && r >= 0 && r <= size;
    };
    if (!(scaleU > 0.0f && scaleV > 0.0f)) return nullptr;
    int x0 = 0, x1 = 0, v0 = 0, v1 = 0;
    if (!edge(offsetU, width_, &x0) || !edge(offsetU + scaleU, width_, &x1) || !edge(offsetV, height_, &v0) ||
        !edge(offsetV + scaleV, height_, &v1) || x1 <= x0 || v1 <= v0)
        return nullptr;
    const int w = x1 - x0, h = v1 - v0, y = height_ - v1;  // v runs up, rows run down
    if (w == width_ && h == height_) return nullptr;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (c.x != x0 || c.y != y || c.w != w || c.h != h) continue;
        std::rotate(cells_.begin(), cells_.begin() + static_cast<long>(i), cells_.begin() + static_cast<long>(i) + 1);
        return cells_.front().texture.get();
    }
    std::unique_ptr<Texture> t(new Texture());
    t->width_ = w;
    t->height_ = h;
    t->wrap_ = wrap_;
    t->mipmaps_ = mipmaps_;
    t->format_ = format_;
    // The page lives as long as its cells (it owns them).
    t->make_ = [page = this, x0, y, w, h] {
        std::vector<uint8_t> all = page->ReadPixels();
        std::vector<uint8_t> cell;
        if (all.empty()) return cell;
        const size_t n = page->TexelBytes();
        cell.resize(static_cast<size_t>(w) * h * n);
        const size_t row = static_cast<size_t>(w) * n;
        for (int r = 0; r < h; ++r)
            std::memcpy(cell.data() + r * row, all.data() + ((static_cast<size_t>(y) + r) * page->width_ + x0) * n, row);
        return cell;
    };
    cells_.insert(cells_.begin(), Cell{x0, y, w, h, std::move(t)});
    if (cells_.size() > kCells) cells_.pop_back();
    return cells_.front().texture.get();
}

bool Texture::Bind(int unit) const {
    if (!GpuContext::Alive()) return false;
    glActiveTexture(GL_TEXTURE0 + unit);
    if (dirty_ || !name_ || generation_ != GpuContext::Current())
        Upload();
    else
        glBindTexture(GL_TEXTURE_2D, name_);
    return true;
}
