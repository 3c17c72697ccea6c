#pragma once
// An RGBA8 image (or a white one with coverage in alpha, at two bytes a texel),
// kept on the CPU and uploaded to GL lazily (on first bind with a live context,
// and again after the context changed). Linear filtering, with mipmaps unless
// turned off; repeat or clamp at the edges.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TextureWrap { Repeat, Clamp };
// Rgba: 4 bytes a texel. LuminanceAlpha: 2 (luminance, alpha), sampled as
// (l, l, l, a): white text needs only its coverage, at half the memory.
enum class TexelFormat { Rgba, LuminanceAlpha };

class Texture {
public:
    static constexpr int kMaxSize = 8192;

    // PNG (or anything stb_image reads) from a file / from bytes. Null with *err
    // on a missing, corrupt or oversized image. From a file only the header is
    // read here; the pixels are decoded at the first upload.
    static std::shared_ptr<Texture> LoadPng(const std::string& path, std::string* err,
                                            TextureWrap wrap = TextureWrap::Repeat);
    static std::shared_ptr<Texture> LoadPngFromMemory(const std::vector<uint8_t>& bytes, std::string* err,
                                                      TextureWrap wrap = TextureWrap::Repeat);
    // rgba: width * height * 4 bytes, rows top-down (as image files are).
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               TextureWrap wrap = TextureWrap::Repeat, std::string* err = nullptr);

    // Pixels made by `make` (width * height texels of `format`, rows top-down)
    // when the texture is uploaded, and let go once on the GPU: for generated
    // images whose owner keeps a cheaper form (a font's coverage) to make them
    // again after a context change.
    static std::shared_ptr<Texture> Generated(int width, int height, std::function<std::vector<uint8_t>()> make,
                                              TextureWrap wrap = TextureWrap::Repeat, std::string* err = nullptr,
                                              TexelFormat format = TexelFormat::Rgba);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Empty for a texture read from a file or generated (its pixels live on the GPU).
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Replaces the pixels (same size); uploaded again at the next bind.
    bool SetPixels(std::vector<uint8_t> rgba);
    TextureWrap Wrap() const { return wrap_; }
    void SetWrap(TextureWrap w);
    bool Mipmaps() const { return mipmaps_ == MipState::On; }
    // Every texel fully opaque, as far as its last upload showed (false before one).
    bool Opaque() const { return opaque_; }
    void SetMipmaps(bool on);
    // No mipmaps until the renderer draws it smaller than its texels (UI art
    // drawn at 1:1 or larger never needs the extra third of memory).
    void SetMipmapsWhenMinified();
    // Called by the renderer when it draws this texture minified: a texture
    // set to SetMipmapsWhenMinified gets mipmaps from its next bind.
    void DrawnMinified() const;

    // GL only: binds to texture unit `unit`, uploading first if needed. False
    // without a live context.
    bool Bind(int unit) const;

    // The part of the image that uv * scale + offset reaches for uv within
    // [0, 1] (an atlas cell), as a texture of its own with the same wrap and
    // mipmaps: a page drawn only through its cells never goes up whole. Null
    // unless that part lies on whole texels inside the image and is smaller
    // than it. This texture keeps the last few asked for.
    const Texture* Region(float scaleU, float scaleV, float offsetU, float offsetV) const;

private:
    Texture() = default;
    void Upload() const;
    // The pixels, rows top-down, from wherever they live (empty if unreadable).
    std::vector<uint8_t> ReadPixels() const;
    std::vector<uint8_t> Decode() const;

    struct Cell {
        int x, y, w, h;  // in texels, y from the top row
        std::unique_ptr<Texture> texture;
    };
    static constexpr size_t kCells = 4;
    mutable std::vector<Cell> cells_;  // most recently asked for first

    size_t TexelBytes() const { return format_ == TexelFormat::Rgba ? 4 : 2; }
    size_t ByteSize() const { return static_cast<size_t>(width_) * height_ * TexelBytes(); }

    int width_ = 0, height_ = 0;
    TexelFormat format_ = TexelFormat::Rgba;
    mutable std::vector<uint8_t> pixels_;  // empty once uploaded, for textures read from a file
    std::string source_;
    std::function<std::vector<uint8_t>()> make_;  // for a generated texture
    TextureWrap wrap_ = TextureWrap::Repeat;
    enum class MipState : uint8_t { On, Off, WhenMinified };
    mutable MipState mipmaps_ = MipState::On;
    mutable unsigned name_ = 0;
    mutable uint32_t generation_ = 0;
    mutable bool dirty_ = true;
    mutable bool opaque_ = false;
    mutable bool unreadable_ = false;  // its file could not be decoded
};
