/*
 * Holds the table of skins and exports it as JSON. Entries is the single source: SkinAtlas takes
 * an entry's id, pattern and half flag to paint a cell, and ToJson writes the id, name, price,
 * sprite name and layout. The half flag decides both the painted layout and the exported "uv", so
 * the two stay in step.
 */
#include "SkinCatalogue.h"

#include <cstdio>

#include <nlohmann/json.hpp>

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Ids run from 0 to 31 in table order and fill two atlas pages of 16; changing one moves the skin
// to another cell and renames its sprite.
const std::vector<SkinCatalogue::Entry>& SkinCatalogue::Entries() {
    using P = Pattern;
    // Prices climb with fanciness: a level pays a few hundred to a few thousand coins.
    static const std::vector<Entry> entries = {
        {0, "Classic", 0, false, P::Classic},
        {1, "Sherbet Stripes", 500, true, P::SherbetStripes},
        {2, "Sailor", 500, false, P::SailorStripes},
        {3, "Candy Cane", 650, false, P::CandyCane},
        {4, "Polka Dots", 700, true, P::PolkaDots},
        {5, "Checkers", 750, false, P::Checkers},
        {6, "Football", 1200, false, P::Football},
        {7, "Basketball", 1200, true, P::Basketball},
        {8, "Tennis Ball", 1200, false, P::Tennis},
        {9, "Beach Ball", 1000, true, P::BeachBall},
        {10, "Eight Ball", 1500, false, P::EightBall},
        {11, "Blue Planet", 3000, false, P::Earth},
        {12, "Gas Giant", 2500, false, P::GasGiant},
        {13, "Ringed Planet", 3200, false, P::RingedPlanet},
        {14, "Moon", 2000, true, P::Moon},
        {15, "Zebra", 1800, false, P::Zebra},
        {16, "Tiger", 2000, false, P::Tiger},
        {17, "Leopard", 2200, true, P::Leopard},
        {18, "Cow", 1500, false, P::Cow},
        {19, "Giraffe", 1800, true, P::Giraffe},
        {20, "Ladybug", 1600, true, P::Ladybug},
        {21, "Smiley", 1000, true, P::Smiley},
        {22, "Kitty", 2400, true, P::Cat},
        {23, "Panda", 2400, true, P::Panda},
        {24, "Froggy", 2400, true, P::Frog},
        {25, "Candy Swirl", 2800, false, P::CandySwirl},
        {26, "Watermelon", 2000, false, P::Watermelon},
        {27, "Donut", 2600, true, P::Donut},
        {28, "Lava", 4500, false, P::Lava},
        {29, "Galaxy", 6000, false, P::Galaxy},
        {30, "Gold", 8000, false, P::Gold},
        {31, "Rainbow", 5000, false, P::Rainbow},
    };
    return entries;
}

std::string SkinCatalogue::SpriteName(int id) {
    char name[32];
    // Pads to two digits, so 7 gives skin_07.
    std::snprintf(name, sizeof name, "skin_%02d", id);
    return name;
}

std::string SkinCatalogue::ToJson() {
    // The ordered type keeps keys as inserted, where the default json type would sort them by
    // name.
    nlohmann::ordered_json skins = nlohmann::ordered_json::array();
    for (const Entry& e : Entries()) {
        skins.push_back({{"id", e.id}, {"name", e.name}, {"value", e.value},
                         {"texture", SpriteName(e.id)}, {"uv", e.half ? "half" : "full"}});
    }
    return skins.dump(2) + "\n";
}
