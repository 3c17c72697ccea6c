#pragma once
// Which planet is in play: before every run, and whenever a level is picked
// or the menu comes back, the current level's planet is replaced by a fresh
// copy of its template and made the only active one.
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Template.h"
#include "platform/core/TypeInfo.h"

class CharacterActions;

class PlanetLoader final : public Component {
public:
    static void Describe(TypeInfo<PlanetLoader>& t);

    void LoadPlanet();
    void ResetPlanet();

    std::vector<Ref<SceneObject>> earthPlanets = std::vector<Ref<SceneObject>>(9);
    std::vector<Ref<SceneObject>> desertPlanets = std::vector<Ref<SceneObject>>(9);
    std::vector<Ref<SceneObject>> fossilPlanets = std::vector<Ref<SceneObject>>(9);
    std::vector<Ref<SceneObject>> candyPlanets = std::vector<Ref<SceneObject>>(9);
    std::vector<Ref<SceneObject>> egyptPlanets = std::vector<Ref<SceneObject>>(9);
    std::vector<Ref<SceneObject>> racingPlanets = std::vector<Ref<SceneObject>>(9);
    std::vector<Template> earthPlanetsPrfb = std::vector<Template>(9);
    std::vector<Template> desertPlanetsPrfb = std::vector<Template>(9);
    std::vector<Template> fossilPlanetsPrfb = std::vector<Template>(9);
    std::vector<Template> candyPlanetsPrfb = std::vector<Template>(9);
    std::vector<Template> egyptPlanetsPrfb = std::vector<Template>(9);
    std::vector<Template> racingPlanetsPrfb = std::vector<Template>(9);
    Ref<SceneObject> earth, desert, fossil, candy, egypt, racing;
    Ref<CharacterActions> CA;

private:
    void NoteMet(const std::string& world, int level);
    void OnCreate() override;
    // The stored world and level if the player can play them, else a level they can.
    static std::pair<std::string, int> Playable(const std::string& biome, int level);
    // A world's planets, templates and holder: the design's fields for a
    // world bound to them, else storage filled from the world's entry.
    struct Slots {
        std::vector<Ref<SceneObject>>* planets = nullptr;
        std::vector<Template>* templates = nullptr;
        Ref<SceneObject>* holder = nullptr;
    };
    Slots SlotsOf(const std::string& biome);
    std::vector<Ref<SceneObject>>* PlanetsOf(const std::string& biome) { return SlotsOf(biome).planets; }
    std::vector<Template>* TemplatesOf(const std::string& biome) { return SlotsOf(biome).templates; }
    Ref<SceneObject>* HolderOf(const std::string& biome) { return SlotsOf(biome).holder; }

    struct Stored {
        std::vector<Ref<SceneObject>> planets;
        std::vector<Template> templates;
        Ref<SceneObject> holder;
    };
    std::map<std::string, Stored> stored_;  // worlds without design fields, by name
    // The planets built so far this session, for the memory mark once all were.
    std::set<std::pair<std::string, int>> met_;
    bool allMet_ = false;

    glm::quat initRot{1, 0, 0, 0};
};
