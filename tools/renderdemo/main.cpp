// renderdemo: draws one frame with every kind of thing the renderer knows (sky,
// lit planet and props, instanced trees, ball with blob shadow, water, world
// text, particles, a rounded UI panel) and writes it to a PNG.
//   renderdemo OUT.png [--size WxH] [--content DIR] [--show]
// Without a display: SDL_VIDEODRIVER=offscreen renderdemo out.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace {

// Builds a small scene in code and draws it without a visible window unless asked to show it. The
// order in main matters: the window brings the GL context, the renderer starts on top of it, and
// only then are the font, meshes and panel texture made. The scene is submitted twice between
// BeginFrame and EndFrame, then read back into the PNG. Wrong arguments exit with 2, a failure
// while running with 1.
constexpr float kPlanetRadius = 3.0f;

// A transform standing on the planet at direction dir (up = dir), lifted by height.
glm::mat4 OnPlanet(glm::vec3 dir, float height, float spinDegrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
    // Callers pass rough directions such as {1.1, 1, 0.7}; without this their length would change
    // the distance from the centre.
    dir = glm::normalize(dir);
    glm::quat tilt = glm::rotation(glm::vec3(0, 1, 0), dir);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), dir * (kPlanetRadius + height));
    // The factors act from right to left: scale, then spin about the object's own up axis, then
    // tilt, then the move outwards. So neither the spin nor the scale shifts the spot where it
    // stands or its height.
    m = m * glm::mat4_cast(tilt) * glm::rotate(glm::mat4(1.0f), glm::radians(spinDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, scale);
}

// A white rounded rectangle with soft (antialiased) edges, for nine-slicing.
std::shared_ptr<Texture> RoundedPanel(int size, float radius) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Clamps the pixel centre to the inner rectangle spanned by the corner centres. For
            // size 64 and radius 24 that is 24 to 40, so only the corner areas measure a slanted
            // distance; along the sides it is straight, and in the middle it is 0.
            float cx = std::clamp(x + 0.5f, radius, size - radius), cy = std::clamp(y + 0.5f, radius, size - radius);
            // The radius is cut by 1 so that the outermost pixels stay clear. Halfway up the left
            // edge, pixel 0 is 23.5 from its clamped point, so d is 0.5 and alpha 0; pixel 1 gives
            // -0.5 and alpha 1.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - (radius - 1.0f);
            float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            // The colour is white even where alpha is 0, so blending between neighbouring pixels
            // does not darken the rim.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    auto t = Texture::FromPixels(size, size, std::move(px), TextureWrap::Clamp);
    t->SetMipmaps(false);
    return t;
}

MeshData TreeModel() {
    MeshData tree;
    MeshData trunk = MeshData::Cylinder(0.09f, 0.4f, 12);
    // Each part is painted before it is merged, so the single mesh carries its three colours in
    // the vertices and can be drawn with one material.
    trunk.Paint({0.55f, 0.36f, 0.22f, 1.0f});
    tree.Merge(trunk, glm::translate(glm::mat4(1.0f), {0, 0.2f, 0}));
    MeshData crown = MeshData::Cone(0.38f, 0.8f, 20);
    crown.Paint({0.22f, 0.62f, 0.32f, 1.0f});
    tree.Merge(crown, glm::translate(glm::mat4(1.0f), {0, 0.75f, 0}));
    MeshData top = MeshData::Cone(0.28f, 0.55f, 20);
    top.Paint({0.30f, 0.72f, 0.38f, 1.0f});
    tree.Merge(top, glm::translate(glm::mat4(1.0f), {0, 1.1f, 0}));
    return tree;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, content = GT_CONTENT_DIR;
    GlWindowOptions opt;
    opt.hidden = true;
    opt.vsync = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that lacks its value matches no branch here and ends up as an unknown
        // argument. The value itself is consumed by ++i, so the loop does not read it again.
        if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &opt.width, &opt.height) != 2) {
                std::fprintf(stderr, "--size wants WxH, e.g. 1080x1920\n");
                return 2;
            }
        } else if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--show") {
            // Only the first plain word is taken as the output path by the next branch; a second
            // one is reported as unknown.
            opt.hidden = false;
        } else if (out.empty() && a[0] != '-') {
            out = a;
        } else {
            std::fprintf(stderr, "unknown argument '%s'\n", a.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: renderdemo OUT.png [--size WxH] [--content DIR] [--show]\n");
        return 2;
    }

    std::string err;
    auto window = GlWindow::Create(opt, &err);
    if (!window) {
        std::fprintf(stderr, "renderdemo: %s\n", err.c_str());
        return 1;
    }
    Renderer r;
    if (!r.Init(&err)) {
        std::fprintf(stderr, "renderdemo: %s\n", err.c_str());
        return 1;
    }
    auto font = Font::Load(content + "/fonts/Comfortaa-Bold.ttf", &err);
    if (!font) {
        std::fprintf(stderr, "renderdemo: %s\n", err.c_str());
        return 1;
    }

    auto planet = Mesh::Create(MeshData::Sphere(kPlanetRadius, 96, 48));
    auto ball = Mesh::Create(MeshData::Sphere(0.35f, 48, 24));
    auto tree = Mesh::Create(TreeModel());
    auto rock = Mesh::Create(MeshData::Box({0.5f, 0.35f, 0.4f}));
    auto ring = Mesh::Create(MeshData::Torus(0.3f, 0.08f, 48, 16));
    auto capsule = Mesh::Create(MeshData::Capsule(0.15f, 0.7f, 24, 8));
    auto water = Mesh::Create(MeshData::Disc(0.6f, 64));

    Material grass(ShaderKind::Lit, {0.45f, 0.80f, 0.38f, 1.0f});
    Material treeMat(ShaderKind::Lit);  // colours live in the vertices
    Material stone(ShaderKind::Lit, {0.62f, 0.60f, 0.66f, 1.0f});
    Material gold(ShaderKind::Lit, {1.0f, 0.80f, 0.20f, 1.0f});
    gold.specular = 0.6f;
    gold.emission = 0.15f;
    Material red(ShaderKind::Lit, {0.92f, 0.18f, 0.20f, 1.0f});
    red.specular = 0.5f;
    red.shininess = 48.0f;
    Material post(ShaderKind::Lit, {1.0f, 0.55f, 0.75f, 1.0f});
    Material pond(ShaderKind::LitTransparent, {0.25f, 0.55f, 1.0f, 0.6f});
    pond.specular = 0.4f;
    auto panel = RoundedPanel(64, 24.0f);

    // Asks the window for its real size in pixels, which can differ from the requested size on a
    // high-density display.
    const int w = window->DrawableWidth(), h = window->DrawableHeight();
    const float aspect = static_cast<float>(w) / h;
    const glm::vec3 eye(0.0f, 7.2f, -8.0f), target(0.0f, 2.2f, 0.6f);
    const glm::mat4 view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
    // Left-handed like the view matrix, with depth from -1 to 1 as OpenGL expects by default. View
    // and projection must use the same handedness.
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(50.0f), aspect, 0.1f, 100.0f);

    // A second frame shows the steady state (buffers warmed up, nothing new allocated).
    RenderStats stats;
    for (int frame = 0; frame < 2; ++frame) {
        r.BeginFrame(w, h);
        r.SetCamera(view, proj, eye);
        r.SetLight(glm::normalize(glm::vec3(0.5f, -1.0f, 0.6f)), {0.80f, 0.76f, 0.70f}, {0.50f, 0.58f, 0.74f},
                   {0.30f, 0.26f, 0.28f});
        r.DrawSky({0.33f, 0.62f, 0.98f}, {0.80f, 0.92f, 1.0f});

        r.Submit(*planet, grass, glm::mat4(1.0f));
        const glm::vec3 trees[] = {{-0.9f, 1, -0.4f}, {1.0f, 1, -0.2f}, {-0.4f, 1, 0.8f}, {1.1f, 1, 0.7f}, {-1.4f, 1, 0.3f}, {0.3f, 1, 1.2f}};
        float spin = 0.0f;
        // The spin grows by 50 degrees per tree, from 50 to 300, so the copies do not look alike.
        // The small negative height sinks the foot a little, as the ground curves away beneath it.
        for (glm::vec3 t : trees) r.Submit(*tree, treeMat, OnPlanet(t, -0.02f, spin += 50.0f));
        r.Submit(*rock, stone, OnPlanet({0.55f, 1, -1.1f}, 0.1f, 30.0f));
        r.Submit(*rock, stone, OnPlanet({0.85f, 1, -1.0f}, 0.05f, 70.0f, glm::vec3(0.6f)));
        // The extra turn stands on the right, so it happens about the ring's own centre and leaves
        // its place over the ground unchanged.
        glm::mat4 ringM = OnPlanet({-0.35f, 1, -0.55f}, 0.55f) * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {1, 0, 0});
        r.Submit(*ring, gold, ringM);
        r.Submit(*capsule, post, OnPlanet({-0.8f, 1, -1.3f}, 0.33f));
        // Water floats a hair above the ground so the curved surface never pokes through.
        r.Submit(*water, pond, OnPlanet({0.15f, 1, -0.95f}, 0.015f));

        // The centre is one ball radius above the top of the planet, so the ball just touches the
        // ground at the point where its shadow lies.
        const glm::vec3 ballPos(0.0f, kPlanetRadius + 0.35f, 0.0f);
        r.Submit(*ball, red, glm::translate(glm::mat4(1.0f), ballPos));
        r.SubmitBlobShadow({0.0f, kPlanetRadius, 0.0f}, {0, 1, 0}, 0.5f, 0.45f);
        // Repeats the ring's direction to put the shadow on the ground below it; if the ring
        // moves, both have to change.
        r.SubmitBlobShadow(glm::normalize(glm::vec3(-0.35f, 1, -0.55f)) * kPlanetRadius,
                           glm::normalize(glm::vec3(-0.35f, 1, -0.55f)), 0.3f, 0.3f);

        r.SubmitText3D("500", *font, ballPos + glm::vec3(0.0f, 0.85f, 0.0f), 0.45f, {1.0f, 0.95f, 0.35f, 1.0f});

        // The last column of the matrix is its translation, here the ring's centre.
        glm::vec3 ringCentre = glm::vec3(ringM[3]);
        for (int i = 0; i < 10; ++i) {
            // 0.628 is about a tenth of a full circle, so the ten sparks spread evenly round the
            // ring.
            float a = i * 0.628f;
            glm::vec3 p = ringCentre + glm::vec3(std::cos(a) * 0.45f, std::sin(a * 1.7f) * 0.3f, std::sin(a) * 0.45f);
            r.SubmitParticle(p, 0.12f + 0.04f * (i % 3), {1.0f, 0.85f, 0.3f, 0.9f}, ParticleBlend::Additive);
        }
        for (int i = 0; i < 6; ++i) {
            // Each puff lies farther behind the ball, smaller and fainter than the one before: the
            // last, i = 5, has size 0.08 and alpha 0.20.
            glm::vec3 p = ballPos + glm::vec3(-0.1f * i, -0.2f + 0.05f * i, -0.35f - 0.18f * i);
            r.SubmitParticle(p, 0.18f - 0.02f * i, {1.0f, 1.0f, 1.0f, 0.55f - 0.07f * i});
        }

        const float pw = w * 0.52f, ph = h * 0.075f;
        const glm::vec4 panelRect((w - pw) * 0.5f, h - ph - h * 0.04f, pw, ph);
        // The border equals the corner radius given to RoundedPanel, so the nine-slice stretches
        // only the straight parts. The scale follows the window height: at 1920 it is 2, and the
        // corners are 48 pixels wide.
        const float border = 24.0f, borderScale = h / 960.0f;
        // The same panel, tinted dark and slightly shifted, serves as a shadow and is submitted
        // first so that the white panel covers it.
        r.SubmitUIImage(panelRect + glm::vec4(0, -h * 0.005f, 0, 0), panel.get(), {0, 0, 1, 1}, {0.1f, 0.2f, 0.4f, 0.25f},
                        glm::vec4(border), borderScale);
        r.SubmitUIImage(panelRect, panel.get(), {0, 0, 1, 1}, {1.0f, 1.0f, 1.0f, 0.92f}, glm::vec4(border), borderScale);
        r.SubmitUIText(panelRect, "Level 1", *font, ph * 0.5f, {0.22f, 0.28f, 0.45f, 1.0f});
        // Overwritten by each pass, so the numbers printed at the end are those of the second
        // frame.
        stats = r.EndFrame();
    }
    // Taken before the swap, because the content of the back buffer is undefined after it.
    if (!r.Screenshot(out, &err)) {
        std::fprintf(stderr, "renderdemo: %s\n", err.c_str());
        return 1;
    }
    window->Swap();
    std::printf("renderdemo: %d x %d, %d draw calls, %d triangles, %d instanced batches -> %s\n", w, h, stats.drawCalls,
                stats.triangles, stats.instancedBatches, out.c_str());
    return 0;
}
