/*
 * Checks the art generator from the bottom up: distance fields against hand-worked geometry, the
 * raster on images a few pixels wide, then the sheet's list and the finished sprites. The sheet is
 * compared with a separately written table of paths and sizes, so a sprite added, dropped or
 * resized has to be changed in both places. Log is shared state: tests that expect messages clear
 * it first and turn echo back on at the end.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "Brush.h"
#include "PanelArt.h"
#include "PlanetArt.h"
#include "Raster.h"
#include "Sdf.h"
#include "Sheet.h"
#include "platform/core/Log.h"

namespace {
constexpr float kPi = 3.14159265f;

struct DistanceCase {
    const char* name;
    float got;
    float want;
};

TEST(Sdf, DistancesMatchGeometry) {
    const std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The same corners in the opposite order, to show that the sign of Polygon does not depend on
    // winding.
    const std::vector<Vec2> squareReversed(square.rbegin(), square.rend());
    // Some values worked through: at the rounded corner q is (2, 2), giving 2.83 - 2 = 0.83. Past
    // the capsule's end the nearest axis point is (10, 0), offset (3, 4), so 5 - 1 = 4. The arc
    // gap point lies just before angle 0, wraps to nearly a full turn, and is measured to the cap
    // at (10, 0): 3 - 1 = 2. On the vertex's row the crossing test flips twice, at x = 0 and x =
    // 10, so the point stays outside.
    const DistanceCase cases[] = {
        {"circle centre", sdf::Circle({5, 5}, {5, 5}, 3), -3},
        {"circle outside", sdf::Circle({5, 10}, {5, 5}, 3), 2},
        {"box side", sdf::RoundBox({15, 0}, {0, 0}, {10, 5}, 0), 5},
        {"box rounded corner", sdf::RoundBox({10, 5}, {0, 0}, {10, 5}, 2), 2 * std::sqrt(2.f) - 2},
        {"box inside", sdf::RoundBox({0, 0}, {0, 0}, {10, 5}, 2), -5},
        {"capsule beside", sdf::Capsule({5, 4}, {0, 0}, {10, 0}, 1), 3},
        {"capsule past end", sdf::Capsule({13, 4}, {0, 0}, {10, 0}, 1), 4},
        {"polygon inside", sdf::Polygon({2, 5}, square), -2},
        {"polygon outside", sdf::Polygon({13, 14}, square), 5},
        {"polygon other winding", sdf::Polygon({2, 5}, squareReversed), -2},
        {"polygon on a vertex's row", sdf::Polygon({-3, 0}, square), 3},
        {"arc mid", sdf::Arc({0, 10}, {0, 0}, 10, 0, kPi, 2), -2},
        {"arc gap uses the cap", sdf::Arc({10, -3}, {0, 0}, 10, 0, kPi, 1), 2},
        {"ellipse along major", sdf::Ellipse({12, 0}, {0, 0}, {10, 5}), 2},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 0.05f) << c.name;
}

TEST(Sdf, StarPointsUpAndIsHollowBetweenPoints) {
    const Vec2 c{0, 0};
    // The outline point nearest the centre is a valley vertex at 0.4 x 10 = 4 units, so the true
    // value is -4.
    EXPECT_LT(sdf::Star(c, c, 10, 0.4f), -3.f);
    EXPECT_NEAR(sdf::Star({0, -10}, c, 10, 0.4f), 0.f, 0.05f);  // top point, screen y is down
    EXPECT_GT(sdf::Star({0, 9}, c, 10, 0.4f), 0.f);              // straight below lies between two points
    // Together with the check below the centre this fixes the orientation: an upside-down star
    // would swap both signs.
    EXPECT_LT(sdf::Star({0, -9}, c, 10, 0.4f), 0.f);
}

TEST(Sdf, DegeneratePolygonIsEmpty) {
    // Fewer than three vertices give a huge positive distance, so such a shape counts as outside
    // everywhere and paints nothing.
    EXPECT_GT(sdf::Polygon({0, 0}, {}), 1000.f);
    EXPECT_GT(sdf::Polygon({0, 0}, {{0, 0}, {1, 1}}), 1000.f);
}

TEST(Raster, EdgesAreAntialiasedByCoverage) {
    Raster r(10, 1);
    // The edge at 5.5 cuts pixel 5 in half, while pixels 4 and 6 lie wholly on one side and must
    // be exactly full and empty.
    r.Fill([](Vec2 p) { return p.x - 5.5f; }, Rgba::Hex(0xFFFFFF));
    EXPECT_FLOAT_EQ(r.Pixel(4, 0).a, 1.f);
    EXPECT_NEAR(r.Pixel(5, 0).a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(r.Pixel(6, 0).a, 0.f);
}

TEST(Raster, DesignUnitsScaleToPixels) {
    // The same half-plane at two pixels per unit: the edge lands at x = 11.
    Raster r(20, 1, 2.f);
    r.Fill([](Vec2 p) { return p.x - 5.5f; }, Rgba::Hex(0xFFFFFF));
    // Pixel 10 spans units 5.0 to 5.5 and pixel 11 spans 5.5 to 6.0, so the edge falls between
    // them and neither is partly covered.
    EXPECT_FLOAT_EQ(r.Pixel(10, 0).a, 1.f);
    EXPECT_FLOAT_EQ(r.Pixel(11, 0).a, 0.f);
}

TEST(Raster, LayersCompositeInStraightAlpha) {
    Raster r(1, 1);
    // Negative everywhere and far from any edge, so the single pixel gets full coverage and only
    // the colour's alpha matters.
    const Field all = [](Vec2) { return -10.f; };
    r.Fill(all, Rgba::Hex(0xFF0000, 0.5f));
    r.Fill(all, Rgba::Hex(0x0000FF, 0.5f));
    const Rgba c = r.Pixel(0, 0);
    // Blue over red: alpha is 0.5 + 0.5 x 0.5 = 0.75. Premultiplied red is 0.25 and blue 0.5;
    // dividing by 0.75 gives 1/3 and 2/3.
    EXPECT_NEAR(c.a, 0.75f, 1e-5f);
    EXPECT_NEAR(c.r, 1.f / 3.f, 1e-5f);
    EXPECT_NEAR(c.b, 2.f / 3.f, 1e-5f);
    EXPECT_NEAR(c.g, 0.f, 1e-5f);
}

TEST(Raster, BytesAreStraightAndBleedColourIntoTransparency) {
    Raster r(8, 1);
    // The edge sits on a pixel boundary, so pixels 0 and 1 are half transparent and the rest are
    // empty. Half of 255 is 127.5, which rounds to 128 in the alpha byte.
    r.Fill([](Vec2 p) { return p.x - 2.f; }, Rgba::Hex(0xFFFFFF, 0.5f));
    const auto b = r.Bytes();
    ASSERT_EQ(b.size(), 8u * 4);
    EXPECT_EQ(b[0], 255);  // not premultiplied down to 128
    EXPECT_EQ(b[3], 128);
    // Transparent neighbours carry the white so filtering shows no dark fringe.
    EXPECT_EQ(b[3 * 4 + 3], 0);
    // Pixel 3 is the second empty one, so this also shows that the colour spreads further than the
    // immediate neighbour.
    EXPECT_EQ(b[3 * 4 + 0], 255);
}

TEST(Raster, HostileSizesAreClamped) {
    // Too small, too large and a negative scale at once: they become 1, 4096 and 1. Reads outside
    // the resulting image must give zero alpha rather than touch memory beyond it.
    Raster r(-5, 100000, -1.f);
    EXPECT_EQ(r.Width(), 1);
    EXPECT_EQ(r.Height(), 4096);
    EXPECT_FLOAT_EQ(r.Unit(), 1.f);
    EXPECT_EQ(r.Pixel(-1, 0).a, 0.f);
    EXPECT_EQ(r.Pixel(0, 5000).a, 0.f);
}

TEST(Brush, HashIsStableAndInRange) {
    EXPECT_EQ(Brush::Hash(3, 7), Brush::Hash(3, 7));
    // Swapping the arguments must change the result, so the hash may not treat them symmetrically.
    EXPECT_NE(Brush::Hash(3, 7), Brush::Hash(7, 3));
    for (int i = 0; i < 200; ++i) {
        const float h = Brush::Hash(i, 1);
        EXPECT_GE(h, 0.f);
        EXPECT_LT(h, 1.f);
    }
}

// Expected size of every file the game loads.
const std::map<std::string, std::pair<int, int>>& ExpectedSizes() {
    // The lambda runs once, on the first call, and later calls return a reference to the same map.
    // Biome names are spelled out here instead of taken from PlanetArt::Biomes(), so a mistake
    // there cannot hide itself.
    static const std::map<std::string, std::pair<int, int>> sizes = [] {
        std::map<std::string, std::pair<int, int>> m;
        for (const char* n : {"panel", "panel_shadow", "button", "circle", "ring", "frame", "coin", "star", "star_empty",
                              "lock", "sound_on", "sound_off", "shield", "play", "back", "next", "replay", "home",
                              "shop", "levels", "video", "gift", "hand", "arrows_lr", "check", "close", "pause", "gear",
                              "power"})
            m[std::string("textures/ui/") + n + ".png"] = {128, 128};
        for (int deg = 0; deg < 360; deg += 15) {
            char n[40];
            std::snprintf(n, sizeof n, "textures/ui/pointer_%03d.png", deg);
            m[n] = {128, 128};
        }
        m["textures/ui/app_icon.png"] = {256, 256};
        m["textures/ui/price_tag.png"] = {96, 48};
        m["textures/ui/cloud.png"] = {256, 128};
        m["textures/ui/logo.png"] = {900, 300};
        for (const char* b : {"Earth", "Desert", "Fossil", "Candy", "Egypt", "Racing"}) {
            m[std::string("textures/ui/biome_") + b + ".png"] = {256, 256};
            // Earth is the free world and has no locked emblem, so the six biomes give 6 + 5 + 6 =
            // 17 files.
            if (std::string(b) != "Earth") m[std::string("textures/ui/biome_") + b + "_locked.png"] = {256, 256};
            m[std::string("textures/backgrounds/bg_") + b + ".png"] = {540, 960};
        }
        return m;
    }();
    return sizes;
}

TEST(Sheet, ListsExactlyTheSpritesTheGameLoads) {
    std::set<std::string> listed;
    // The set would silently swallow a repeated path, so duplicates are caught here through
    // insert's result; the comparison below then catches missing and extra paths.
    for (const auto& e : Sheet::All()) EXPECT_TRUE(listed.insert(e.path).second) << "twice: " << e.path;
    std::set<std::string> expected;
    for (const auto& [path, size] : ExpectedSizes()) expected.insert(path);
    EXPECT_EQ(listed, expected);
}

TEST(Sheet, DrawingIsDeterministic) {
    for (const auto& e : Sheet::All()) {
        // Two sprites stand in for the whole sheet, each drawn twice and compared byte for byte.
        if (e.path != "textures/ui/coin.png" && e.path != "textures/ui/biome_Candy.png") continue;
        EXPECT_EQ(e.draw().Bytes(), e.draw().Bytes()) << e.path;
    }
}

TEST(Sheet, WritesEveryFileAtItsSize) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "uigen_test_out";
    // A failed ASSERT returns before the cleanup at the end, so leftovers from an earlier run are
    // removed first; otherwise old files could satisfy the checks.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(Sheet::WriteAll(dir.string()));
    for (const auto& [path, size] : ExpectedSizes()) {
        int w = 0, h = 0, n = 0;
        // Asking for 4 channels makes px RGBA whatever the file holds, while n still reports the
        // file's own channel count. That is why n is checked separately, to prove alpha was
        // stored.
        unsigned char* px = stbi_load((dir / path).string().c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << path;
        EXPECT_EQ(w, size.first) << path;
        EXPECT_EQ(h, size.second) << path;
        EXPECT_EQ(n, 4) << path;
        bool anyVisible = false;
        // Stops at the first pixel with non-zero alpha; a sprite with none was saved blank.
        for (int i = 0; i < w * h && !anyVisible; ++i) anyVisible = px[i * 4 + 3] > 0;
        EXPECT_TRUE(anyVisible) << path;
        stbi_image_free(px);
    }
    fs::remove_all(dir);
}

TEST(Sheet, MissingContentDirectoryFailsWithAMessage) {
    Log::SetEcho(false);
    // Clearing first ensures the message found below was logged by this test. The checks are
    // EXPECT, so a failure still reaches the line that restores echo.
    Log::Clear();
    EXPECT_FALSE(Sheet::WriteAll("/nonexistent/uigen/dir"));
    EXPECT_FALSE(Sheet::WriteAll(""));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "uigen: content directory '' does not exist"));
    Log::SetEcho(true);
}

// The nine-slice sprites must be exactly flat across their stretched middle,
// or a wide panel shows bands.
TEST(PanelArt, NineSliceMiddlesAreFlat) {
    // border is the width in pixels of the margin on each side that is not stretched. For the
    // 128-pixel panel with border 40, columns and rows 40 to 87 are the middle.
    struct Slice {
        const char* name;
        Raster image;
        int border;
    };
    const Slice slices[] = {{"panel", PanelArt::Panel(), 40},       {"panel_shadow", PanelArt::PanelShadow(), 40},
                            {"button", PanelArt::Button(), 48},     {"frame", PanelArt::Frame(), 40},
                            {"price_tag", PanelArt::PriceTag(), 22}};
    for (const auto& s : slices) {
        const Raster& r = s.image;
        // Along each edge strip the alpha must not change across the middle.
        for (int y = 0; y < r.Height(); ++y) {
            // The first middle pixel of the row is the reference for the rest. Only alpha is
            // compared, so shading may still vary; the second loop repeats this for columns.
            const float ref = r.Pixel(s.border, y).a;
            for (int x = s.border; x < r.Width() - s.border; ++x)
                ASSERT_NEAR(r.Pixel(x, y).a, ref, 1e-4f) << s.name << " row " << y << " x " << x;
        }
        for (int x = 0; x < r.Width(); ++x) {
            const float ref = r.Pixel(x, s.border).a;
            for (int y = s.border; y < r.Height() - s.border; ++y)
                ASSERT_NEAR(r.Pixel(x, y).a, ref, 1e-4f) << s.name << " column " << x << " y " << y;
        }
    }
}

TEST(PanelArt, TintableSpritesAreWhiteOrGrey) {
    for (const Raster& r : {PanelArt::Panel(), PanelArt::Button(), PanelArt::Circle(), PanelArt::Ring(),
                            PanelArt::Frame(), PanelArt::PriceTag()}) {
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) {
                const Rgba c = r.Pixel(x, y);
                // A fully transparent pixel has no meaningful colour, so it is skipped.
                if (c.a <= 0.f) continue;
                // The gap between the strongest and weakest channel is zero for pure grey; 0.08
                // allows a slight tint, about 20 steps out of 255.
                ASSERT_LT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.08f) << x << "," << y;
            }
    }
}

// Averages saturation (largest minus smallest channel) or brightness (weighted r, g, b) over the
// image, weighting each pixel by alpha so the empty surroundings do not count. One white pixel at
// alpha 0.5 and one opaque black pixel average 0.5 / 1.5 = 0.33. A fully transparent image gives
// 0.
float MeanOf(const Raster& r, bool saturation) {
    double sum = 0, weight = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
            const Rgba c = r.Pixel(x, y);
            const float v = saturation ? std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b})
                                       : 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            sum += v * c.a;
            weight += c.a;
        }
    return weight > 0 ? static_cast<float>(sum / weight) : 0.f;
}

TEST(PlanetArt, LockedLookIsDarkerAndGreyerWithTheSameShape) {
    for (const std::string& b : PlanetArt::Biomes()) {
        if (!PlanetArt::IsBought(b)) continue;
        const Raster open = PlanetArt::Emblem(b, false), locked = PlanetArt::Emblem(b, true);
        // Locked must lose over 30 percent of the brightness and over half of the saturation,
        // while alpha at the centre stays the same.
        EXPECT_LT(MeanOf(locked, false), 0.7f * MeanOf(open, false)) << b;
        EXPECT_LT(MeanOf(locked, true), 0.5f * MeanOf(open, true)) << b;
        EXPECT_NEAR(locked.Pixel(128, 128).a, open.Pixel(128, 128).a, 1e-5f) << b;
    }
}

TEST(PlanetArt, OnlyTheFirstWorldIsFree) {
    EXPECT_FALSE(PlanetArt::IsBought("Earth"));
    EXPECT_TRUE(PlanetArt::IsBought("Racing"));
    // A name that is not in the list counts as not bought.
    EXPECT_FALSE(PlanetArt::IsBought("Moon"));
}

TEST(PlanetArt, UnknownBiomeWarnsAndStillDraws) {
    Log::SetEcho(false);
    Log::Clear();
    const Raster r = PlanetArt::Emblem("Moon", false);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "uigen: unknown biome 'Moon'"));
    // A point near the middle must be opaque, which shows that the fallback paints a planet body
    // and not an empty image.
    EXPECT_GT(r.Pixel(128, 146).a, 0.99f);
    Log::SetEcho(true);
}
}  // namespace
