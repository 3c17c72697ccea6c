#pragma once

#include <string>
#include <vector>

// Every ball skin the shop sells, in id order: ids are positions, which the game relies on.
class SkinCatalogue {
public:
    enum class Pattern {
        Classic, SherbetStripes, SailorStripes, CandyCane, PolkaDots, Checkers, Football, Basketball,
        Tennis, BeachBall, EightBall, Earth, GasGiant, RingedPlanet, Moon, Zebra, Tiger, Leopard, Cow,
        Giraffe, Ladybug, Smiley, Cat, Panda, Frog, CandySwirl, Watermelon, Donut, Lava, Galaxy, Gold,
        Rainbow,
    };

    struct Entry {
        int id;
        std::string name;
        int value;     // price in coins
        bool half;     // drawn on the half-UV sphere
        Pattern pattern;
    };

    static const std::vector<Entry>& Entries();
    static std::string SpriteName(int id);   // "skin_07": zero-padded so names sort in id order
    static std::string ToJson();              // the "Skins" resource text
};
