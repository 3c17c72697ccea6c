// What the web page's live region reads to a screen reader: the screen on top,
// its title and texts first, then its buttons; a message over it first of all.
// It is told again only when the screen, its buttons or the message change.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/EngineSystems.h"
#include "platform/app/ResourceLoaders.h"
#include "platform/core/Strings.h"
#include "ui/UiDriver.h"

namespace {
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

TEST(ScreenSummary, ReadsTheScreenOnTopItsTitleThenItsButtonsAndAMessageFirst) {
    UiDriver d;
    d.Launch();
    auto now = [&] { return EngineSystems::SummarizeScreen(d.GetScene()); };

    const auto tutorial = now();
    EXPECT_EQ(tutorial.text, "Drag to steer. Got it.");
    d.DismissTutorial();

    const auto menu = now();
    EXPECT_EQ(menu.key.rfind("Main Menu|", 0), 0u) << menu.key;
    EXPECT_TRUE(Has(menu.text, "Globetrot. Earth Level 1. ")) << menu.text;
    // Icon buttons go by their names; the rest by their labels, in draw order.
    EXPECT_TRUE(Has(menu.text, "Sound, Settings, Play, Levels, Shop, Shield, Quit.")) << menu.text;
    d.Frames(30);
    EXPECT_EQ(now().key, menu.key) << "nothing changed, nothing to tell again";

    d.Tap("Settings");
    const auto settings = now();
    EXPECT_NE(settings.key, menu.key);
    EXPECT_EQ(settings.text.rfind("Settings. Music. Effects. Vibration. Reduce motion. ", 0), 0u) << settings.text;
    EXPECT_TRUE(Has(settings.text, "Done")) << settings.text;
    EXPECT_FALSE(Has(settings.text, "Play")) << "the menu under the panel is not read";
    d.Tap("Done");

    d.Tap("Levels");
    d.Seconds(0.5f);
    d.Tap("Desert");
    d.Frames(2);
    const auto message = now();
    EXPECT_EQ(message.text.rfind("Not enough coins. Choose a World. ", 0), 0u) << message.text;
    d.Seconds(2.5f);
    const auto worlds = now();
    EXPECT_NE(worlds.key, message.key) << "the message going is a change too";
    EXPECT_EQ(worlds.text.rfind("Choose a World. ", 0), 0u) << worlds.text;
}

TEST(ScreenSummary, SpeaksThePlayersLanguage) {
    UiDriver d;
    d.Open();
    ASSERT_EQ(ResourceLoaders::LoadStrings(GT_CONTENT_DIR, "fr"), "fr");
    d.Load();
    d.DismissTutorial();
    const std::string text = EngineSystems::SummarizeScreen(d.GetScene()).text;
    ResourceLoaders::LoadStrings(GT_CONTENT_DIR, "en");
    EXPECT_TRUE(Has(text, "Terre Niveau 1")) << text;
    EXPECT_TRUE(Has(text, "Jouer, Niveaux, Boutique, Bouclier")) << text;
}
