// Font baking and measuring with the game's own font (copied by tools/fonts).
#include <gtest/gtest.h>

#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace {
// Gives null after recording a failure that carries the loader's message. ADD_FAILURE does not
// stop the test, so callers must assert on the result before using it.
std::shared_ptr<Font> GameFont() {
    std::string err;
    auto f = Font::Load(std::string(GT_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf", &err);
    if (!f) ADD_FAILURE() << err << " (build the 'fonts' target)";
    return f;
}
}  // namespace

TEST(Font, MeasuresLinesAndScalesWithSize) {
    auto f = GameFont();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Atlas()->Width(), 1024);
    const float w = f->MeasureWidth("Level 1", 32.0f);
    // Seven characters should be wider than one em and narrower than seven, which holds without
    // pinning exact glyph metrics.
    EXPECT_GT(w, 32.0f);
    EXPECT_LT(w, 32.0f * 7);
    EXPECT_NEAR(f->MeasureWidth("Level 1", 64.0f), 2 * w, 1e-3f);
    EXPECT_FLOAT_EQ(f->MeasureWidth("", 32.0f), 0.0f);
    // Multi-line: the widest line, and one line height per line.
    EXPECT_FLOAT_EQ(f->MeasureWidth("ab\nLevel 1\nc", 32.0f), w);
    EXPECT_FLOAT_EQ(f->MeasureHeight("a\nb\nc", 32.0f), 3 * f->LineHeight(32.0f));
    EXPECT_GT(f->Ascent(32.0f), 0.0f);
    EXPECT_LT(f->Descent(32.0f), 0.0f);
    // Latin-1 is baked; others fall back to '?'.
    EXPECT_NE(&f->Find(0xE9), &f->Find('?'));
    // Comparing addresses shows that Find returns the very same glyph entry, not merely one with
    // equal metrics.
    EXPECT_EQ(&f->Find(0x4E2D), &f->Find('?'));
    EXPECT_GT(f->Find('W').advance, f->Find('i').advance);
}

TEST(Font, DecodesUtf8AndSurvivesBrokenSequences) {
    struct Case { std::string text; std::vector<uint32_t> expect; };
    // In the last case E2 announces three bytes, but 28 cannot continue it. Only E2 is replaced,
    // decoding resumes at 28, which is '(', and the leftover A1 is replaced on its own.
    const std::vector<Case> cases = {
        {"A\xC3\xA9", {'A', 0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},               // cut short
        {"\x80z", {0xFFFD, 'z'}},         // stray continuation byte
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // NextCodepoint moves i forward itself. It must consume at least one byte even of a broken
        // sequence, or this loop would never end.
        for (size_t i = 0; i < c.text.size();) got.push_back(Font::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expect) << c.text;
    }
}

TEST(Font, RejectsWhatIsNotAFont) {
    std::string err;
    EXPECT_FALSE(Font::LoadFromMemory({}, &err));
    EXPECT_FALSE(Font::LoadFromMemory(std::vector<uint8_t>(100, 0x41), &err));
    EXPECT_FALSE(Font::Load("/nonexistent/font.ttf", &err));
    EXPECT_FALSE(err.empty());
}
