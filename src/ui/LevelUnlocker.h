#pragma once
// The biome buttons: open ones go to their level menu, locked ones try to
// buy the biome with coins.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"

class GameUIManager;
class Button;
class Sprite;

class LevelUnlocker final : public Component {
public:
    static void Describe(TypeInfo<LevelUnlocker>& t);
    void UnlockBiome(std::string biome);

private:
    void OnStart() override;
    struct Row {
        std::string name;
        int price;
        Ref<Button>* button;
        std::shared_ptr<Sprite>* unlocked;
    };
    std::vector<Row> Table();
    void ShowUnlocked(Button& b, const std::shared_ptr<Sprite>& picture);

    Ref<GameUIManager> GUIM;
    std::shared_ptr<Sprite> desertUnlocked, fossilUnlocked, candyUnlocked, egyptUnlocked, racingUnlocked;
    Ref<Button> desert, fossil, candy, egypt, racing;
    std::vector<Ref<Button>> levels;

    // Button and picture of worlds without design fields, by name.
    struct Stored {
        Ref<Button> button;
        std::shared_ptr<Sprite> unlocked;
    };
    std::map<std::string, Stored> stored_;
};
