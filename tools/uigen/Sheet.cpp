/*
 * Pairs each output path with the function that draws it, then walks that list to paint and save
 * the images. Building the list paints nothing: each entry holds a callable, and its Raster exists
 * only while that entry is being saved, so the images never pile up in memory. Fixed sprites come
 * first, then entries generated per pointer angle and per biome. A failed entry is remembered but
 * does not stop the ones after it.
 */
#include "Sheet.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "BackdropArt.h"
#include "IconArt.h"
#include "PanelArt.h"
#include "PlanetArt.h"
#include "platform/core/Log.h"

std::vector<Sheet::Entry> Sheet::All() {
    std::vector<Entry> e = {
        {"textures/ui/panel.png", PanelArt::Panel},
        {"textures/ui/panel_shadow.png", PanelArt::PanelShadow},
        {"textures/ui/button.png", PanelArt::Button},
        {"textures/ui/circle.png", PanelArt::Circle},
        {"textures/ui/ring.png", PanelArt::Ring},
        {"textures/ui/frame.png", PanelArt::Frame},
        {"textures/ui/price_tag.png", PanelArt::PriceTag},
        {"textures/ui/coin.png", IconArt::Coin},
        {"textures/ui/star.png", IconArt::Star},
        {"textures/ui/star_empty.png", IconArt::StarEmpty},
        {"textures/ui/lock.png", IconArt::Lock},
        {"textures/ui/sound_on.png", IconArt::SoundOn},
        {"textures/ui/sound_off.png", IconArt::SoundOff},
        {"textures/ui/shield.png", IconArt::Shield},
        {"textures/ui/play.png", IconArt::Play},
        {"textures/ui/back.png", IconArt::Back},
        {"textures/ui/next.png", IconArt::Next},
        {"textures/ui/replay.png", IconArt::Replay},
        {"textures/ui/home.png", IconArt::Home},
        {"textures/ui/shop.png", IconArt::Shop},
        {"textures/ui/levels.png", IconArt::Levels},
        {"textures/ui/video.png", IconArt::Video},
        {"textures/ui/gift.png", IconArt::Gift},
        {"textures/ui/hand.png", IconArt::Hand},
        {"textures/ui/arrows_lr.png", IconArt::ArrowsLeftRight},
        {"textures/ui/check.png", IconArt::Check},
        {"textures/ui/close.png", IconArt::Close},
        {"textures/ui/cloud.png", IconArt::Cloud},
        {"textures/ui/pause.png", IconArt::Pause},
        {"textures/ui/gear.png", IconArt::Gear},
        {"textures/ui/power.png", IconArt::Power},
        {"textures/ui/app_icon.png", IconArt::AppIcon},
        {"textures/ui/logo.png", PlanetArt::Logo},
    };
    // The hole pointer's arrow every 15 degrees, so the one shown is never
    // more than 7.5 degrees off the way to the hole.
    for (int deg = 0; deg < 360; deg += 15) {
        // Zero padding gives every angle three digits, so 15 becomes
        // "textures/ui/pointer_015.png". That is 27 characters plus the terminator, well within
        // the buffer.
        char name[64];
        std::snprintf(name, sizeof name, "textures/ui/pointer_%03d.png", deg);
        // The angle is captured by value because the callable runs long after this loop variable
        // is gone; a reference would dangle.
        e.push_back({name, [deg] { return IconArt::Pointer(static_cast<float>(deg)); }});
    }
    // A bought biome adds three entries (open, locked, background), any other adds two. The name
    // is copied into each lambda.
    for (const std::string& biome : PlanetArt::Biomes()) {
        e.push_back({"textures/ui/biome_" + biome + ".png", [biome] { return PlanetArt::Emblem(biome, false); }});
        if (PlanetArt::IsBought(biome))
            e.push_back({"textures/ui/biome_" + biome + "_locked.png", [biome] { return PlanetArt::Emblem(biome, true); }});
        e.push_back({"textures/backgrounds/bg_" + biome + ".png", [biome] { return BackdropArt::Background(biome); }});
    }
    return e;
}

bool Sheet::WriteAll(const std::string& contentDir) {
    namespace fs = std::filesystem;
    // Passing an error_code makes these filesystem calls report failure through it instead of
    // throwing.
    std::error_code ec;
    if (contentDir.empty() || !fs::is_directory(fs::path(contentDir), ec)) {
        Log::Error("uigen: content directory '" + contentDir + "' does not exist");
        return false;
    }
    bool ok = true;
    for (const Entry& entry : All()) {
        const fs::path target = fs::path(contentDir) / entry.path;
        fs::create_directories(target.parent_path(), ec);
        // create_directories resets ec when it succeeds, including when the folder already exists,
        // so an earlier entry's error does not carry over to this one.
        if (ec) {
            Log::Error("uigen: cannot create " + target.parent_path().string() + ": " + ec.message());
            ok = false;
            continue;
        }
        // Save logs its own failure, so only the result is recorded here; ok never goes back to
        // true.
        if (!entry.draw().Save(target.string())) ok = false;
    }
    return ok;
}
