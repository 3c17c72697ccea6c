#pragma once
// The biome buttons: open ones go to their level menu, locked ones try to
// buy the biome with coins.
#include <memory>
#include <vector>

#include "platform/core/TypeInfo.h"

class GameUIManager;
class Button;
class Sprite;

class LevelUnlocker final : public Component {
public:
    static void Describe(TypeInfo<LevelUnlocker>& t);
    void UnlockBiome(std::string biome);

    // Price of a biome, or -1 for one that is not for sale.
    static int PriceOf(const std::string& biome);

private:
    void OnStart() override;
    struct Row {
        const char* name;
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
};

// Refreshes the biome buttons' pictures each time the biome menu opens.
class BiomeLoader final : public Component {
public:
    static void Describe(TypeInfo<BiomeLoader>& t);

private:
    void OnEnable() override;
    std::vector<Ref<SceneObject>> biomes;
    std::shared_ptr<Sprite> desert, fossil, candy, egypt, racing;
};

// Makes each level button selectable or not each time the level menu opens.
class LevelLoader final : public Component {
public:
    static void Describe(TypeInfo<LevelLoader>& t);

private:
    void OnEnable() override;
    Ref<Component> gm;
    std::vector<Ref<SceneObject>> levels;
};

// The menu background picture, per biome.
class BackgroundEditor final : public Component {
public:
    static void Describe(TypeInfo<BackgroundEditor>& t);
    static BackgroundEditor* Instance();
    void ChangeBG(std::string biome);

private:
    void OnCreate() override;
    void OnStart() override;
    Ref<class Image> background;
    std::vector<std::shared_ptr<Sprite>> biomeBG;
    static inline Ref<BackgroundEditor> _instance;
};
