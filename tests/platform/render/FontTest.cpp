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
    EXPECT_GT(w, 32.0f);
    EXPECT_LT(w, 32.0f * 7);
    EXPECT_NEAR(f->MeasureWidth("Level 1", 64.0f), 2 * w, 1e-3f);
    EXPECT_FLOAT_EQ(f->MeasureWidth("", 32.0f), 0.0f);
    // Multi-line: the widest line, and one line height per line.
    EXPECT_FLOAT_EQ(f->MeasureWidth("ab\nLevel 1\nc", 32.0f), w);
    EXPECT_FLOAT_EQ(f->MeasureHeight("a\nb\nc", 32.0f), 3 * f->LineHeight(32.0f));
    EXPECT_GT(f->Ascent(32.0f), 0.0f);
    EXPECT_LT(f->Descent(32.0f), 0.0f);
    EXPECT_GT(f->Find('W').advance, f->Find('i').advance);
}

TEST(Font, BakesTheEuropeanScriptsAndWhatTheCallerNames) {
    auto f = GameFont();
    ASSERT_TRUE(f);
    // é, ł, ż, Ω, Ж, я, „, …: Latin-1, Latin Extended-A, Greek, Cyrillic, punctuation.
    for (uint32_t cp : {0xE9u, 0x142u, 0x17Cu, 0x3A9u, 0x416u, 0x44Fu, 0x201Eu, 0x2026u}) {
        EXPECT_TRUE(f->Has(cp)) << std::hex << cp;
        EXPECT_NE(&f->Find(cp), &f->Find('?')) << std::hex << cp;
        EXPECT_GT(f->Find(cp).advance, 0.0f) << std::hex << cp;
    }
    // Outside the blocks, and characters the font itself lacks, are not baked.
    for (uint32_t cp : {0x4E2Du, 0x1F600u, 0x149u, 0xFFFDu}) {
        EXPECT_FALSE(f->Has(cp)) << std::hex << cp;
        EXPECT_EQ(&f->Find(cp), &f->Find('?')) << std::hex << cp;
    }
    // Named extras join the atlas when the font has them: the arrow does, the ideograph not.
    std::string err;
    auto g = Font::Load(std::string(GT_CONTENT_DIR) + "/fonts/Comfortaa-Bold.ttf", &err, 64.0f, {0x2192, 0x4E2D});
    ASSERT_TRUE(g) << err;
    EXPECT_FALSE(f->Has(0x2192));
    EXPECT_TRUE(g->Has(0x2192));
    EXPECT_EQ(g->GlyphCount(), f->GlyphCount() + 1);
    EXPECT_FALSE(g->Has(0x4E2D));
    EXPECT_LE(g->Atlas()->Height(), 2048);
}

TEST(Font, ReadsCodepointListsLineByLine) {
    struct Case { std::string text; std::vector<uint32_t> expect; };
    const std::vector<Case> cases = {
        {"", {}},
        {"# only a comment\n", {}},
        {"0142\n17c\r\n  0416  # Zhe\n", {0x142, 0x17C, 0x416}},
        {"1F600", {0x1F600}},
        {"zz\n0041\n", {0x41}},               // a line that is no number is skipped
        {"1234567\n110000\n10FFFF\n", {0x10FFFF}},  // too long, beyond Unicode
    };
    for (const Case& c : cases) EXPECT_EQ(Font::ParseCodepoints(c.text), c.expect) << c.text;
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
