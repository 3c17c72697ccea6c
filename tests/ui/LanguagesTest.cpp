// Every language the game ships (content/strings/<code>.json) on every
// screen: each text a label can show fits the label's box, measured with the
// game's own font and atlas, on every device profile; and each screen drawn by
// the real renderer shows no replacement glyph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/OffscreenGl.h"
#include "platform/app/ResourceLoaders.h"
#include "platform/app/SceneRenderer.h"
#include "platform/core/Assets.h"
#include "platform/core/Strings.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/screen/Screen.h"
#include "ui/UiDriver.h"

namespace {
using Table = std::map<std::string, std::string>;

// Reads each language file as one flat object of key to text and files it under the file's stem,
// so en.json becomes "en". A value that is not a string throws here. The sorted map gives the same
// order of languages on every run, whatever order the directory lists its files in.
std::map<std::string, Table> Languages() {
    std::map<std::string, Table> out;
    for (const auto& e : std::filesystem::directory_iterator(std::string(GT_CONTENT_DIR) + "/strings")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        const nlohmann::json j = nlohmann::json::parse(in);
        Table t;
        for (const auto& [k, v] : j.items()) t[k] = v.get<std::string>();
        out[e.path().stem().string()] = t;
    }
    return out;
}

// Builds the path from the object up, putting each parent's name in front, so the result starts at
// the root as in "Canvas/Message/Text".
std::string PathOf(const SceneObject& o) {
    std::string p = o.Name();
    for (const Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) p = t->Owner()->Name() + "/" + p;
    return p;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test must come first: with a tail longer than the string, the unsigned subtraction
    // would wrap and compare would throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What a label can show in a language: its key's text, or for the labels the
// code writes, every text the code may put there.
std::vector<std::string> Candidates(const std::string& path, const TextLabel& l, const Table& t) {
    // at() throws on a key the language lacks, so a missing translation fails the test instead of
    // going unmeasured.
    auto keys = [&](std::initializer_list<const char*> ks) {
        std::vector<std::string> out;
        for (const char* k : ks) out.push_back(t.at(k));
        return out;
    };
    if (EndsWith(path, "Buy Button/ButtonTxt")) return keys({"shop.buy", "shop.select", "shop.selected"});
    if (EndsWith(path, "Row/Vibration/Label") || EndsWith(path, "Row/Motion/Label"))
        return keys({"settings.on", "settings.off"});
    if (EndsWith(path, "Message/Text")) return keys({"feedback.coins", "feedback.skipped", "feedback.failed"});
    // The badge holds two lines, a world's name above the level line, so each "biome." text yields
    // one candidate. The placeholder's three characters give way to one digit; a translation
    // without {0} makes find return npos, and replace then throws.
    if (EndsWith(path, "Level Badge/Level Text")) {
        std::vector<std::string> out;
        std::string level = t.at("level.n");
        level.replace(level.find("{0}"), 3, "9");
        for (const auto& [k, v] : t)
            if (k.rfind("biome.", 0) == 0) out.push_back(v + "\n" + level);
        return out;
    }
    // A label with neither a special path nor a key gives no candidates, so its text is not
    // measured.
    if (!l.TextKey().empty()) return {t.at(l.TextKey())};
    return {};
}
}  // namespace

TEST(Languages, EveryTextFitsItsBoxOnEveryDeviceWithTheGamesFont) {
    const auto languages = Languages();
    // Without this an empty folder would let the loops below pass with nothing checked.
    ASSERT_GE(languages.size(), 6u);
    for (const DeviceProfile& device : Screen::Devices()) {
        UiDriver d;
        d.Launch();
        std::string err;
        auto font = Assets::Load<Font>("fonts/Comfortaa-Bold.ttf", &err);
        ASSERT_TRUE(font) << err;
        Screen::UseDevice(device, false);
        d.Frames(1);
        int checked = 0;
        for (SceneObject* screen : d.At("Canvas")->GetTransform().Children()) {
            // Shown, so that its safe area fits this device.
            screen->SetActive(true);
            d.Frames(1);
            for (const auto& o : d.GetScene().Objects()) {
                const TextLabel* l = o->GetComponent<TextLabel>();
                const RectTransform* rt = o->GetComponent<RectTransform>();
                const std::string path = PathOf(*o);
                // The slash after the screen's path keeps out a sibling whose name merely begins
                // the same way, and the screen's own object too.
                if (!l || !rt || path.rfind(PathOf(*screen) + "/", 0) != 0) continue;
                const Rect box = rt->Place().local;
                for (const auto& [lang, table] : languages) {
                    for (const std::string& text : Candidates(path, *l, table)) {
                        ++checked;
                        const std::string where = device.name + " " + lang + " " + path + ": \"" + text + "\"";
                        // NextCodepoint moves i past the character it reads, which is why the loop
                        // has no step of its own. A line break needs no glyph.
                        for (size_t i = 0; i < text.size();) {
                            const uint32_t cp = Font::NextCodepoint(text, i);
                            EXPECT_TRUE(cp == '\n' || font->Has(cp)) << where << " U+" << std::hex << cp;
                        }
                        EXPECT_LE(font->MeasureWidth(text, l->FontSize()), box.Width() + 1.0f)
                            << where << " at " << l->FontSize() << " in " << box.Width();
                        // The last line counts only from ascent to descent, without its line gap.
                        // If two lines measure 60 at a line height of 30, with ascent 22 and
                        // descent -6, the block is 60 - 30 + 22 + 6 = 58.
                        const float block = font->MeasureHeight(text, l->FontSize()) - font->LineHeight(l->FontSize()) +
                                            font->Ascent(l->FontSize()) - font->Descent(l->FontSize());
                        EXPECT_LE(block, box.Height() + 1.0f) << where << " in " << box.Height() << " high";
                    }
                }
            }
            screen->SetActive(false);
        }
        // Counts texts over all languages together, and guards against paths that no longer match
        // any label.
        EXPECT_GT(checked, 200) << device.name;
    }
}

namespace {
class LanguagesPixelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl_.Open(256); }
    static void TearDownTestSuite() { gl_.Close(); }
    void SetUp() override {
        if (!gl_.Ready()) GTEST_SKIP() << "no GLES 3.0 context: " << gl_.Error();
    }
    // The string table outlives a test, so English is put back for whichever runs next. TearDown
    // also runs after a skip or a failed assertion.
    void TearDown() override { ResourceLoaders::LoadStrings(GT_CONTENT_DIR, "en"); }

    // Each screen of the real scene shown and drawn; the replacement glyphs of each.
    static std::map<std::string, int> DrawEveryScreen(UiDriver& d, const std::string& extraText = "") {
        std::map<std::string, int> replaced;
        SceneRenderer renderer(gl_.Gl());
        for (SceneObject* screen : d.At("Canvas")->GetTransform().Children()) {
            screen->SetActive(true);
            if (!extraText.empty())
                if (SceneObject* t = d.At("Canvas/Message/Text")) t->GetComponent<TextLabel>()->Text(extraText);
            d.Frames(1);
            renderer.Draw(d.GetScene(), 540, 960);
            // Read straight after Draw, before the next screen is drawn. Screens are keyed by
            // name, so two of the same name would leave one entry.
            replaced[screen->Name()] = gl_.Gl().Stats().replacedGlyphs;
            screen->SetActive(false);
        }
        return replaced;
    }

    static OffscreenGl gl_;
};
OffscreenGl LanguagesPixelTest::gl_;
}  // namespace

TEST_F(LanguagesPixelTest, EveryScreenInEveryLanguageIsDrawnWithoutAReplacementGlyph) {
    for (const auto& [lang, table] : Languages()) {
        UiDriver d;
        d.Open();
        // The language is loaded between Open and Load, so the scene loads with its table in
        // place. Comparing the returned code stops the test if some other language was loaded
        // instead.
        ASSERT_EQ(ResourceLoaders::LoadStrings(GT_CONTENT_DIR, lang), lang);
        d.Load();
        ASSERT_EQ(Strings::Get("menu.play"), table.at("menu.play"));
        const auto replaced = DrawEveryScreen(d);
        // The map must hold a good number of screens, or the loop over the counts would prove
        // little.
        EXPECT_GE(replaced.size(), 12u);
        for (const auto& [screen, n] : replaced) EXPECT_EQ(n, 0) << lang << ": " << screen;
    }
}

// The counterpart of the test above: it shows that the counter does rise, so a zero there means
// something. The text is six bytes of UTF-8 but two characters, and the count follows the
// characters.
TEST_F(LanguagesPixelTest, ACharacterOutsideTheAtlasIsCountedWhereItIsDrawn) {
    UiDriver d;
    d.Launch();
    // Two ideographs in the message, which sits over every screen.
    const auto replaced = DrawEveryScreen(d, "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(replaced.at("Message"), 2);
}
