#include "platform/core/Scene.h"
#include "gameplay/PlanetLoader.h"

#include "game/Biomes.h"
#include "game/GameManager.h"
#include "gameplay/CharacterActions.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

void PlanetLoader::Describe(TypeInfo<PlanetLoader>& t) {
    t.Order(60);
    t.Field("earthPlanets", &PlanetLoader::earthPlanets);
    t.Field("desertPlanets", &PlanetLoader::desertPlanets);
    t.Field("fossilPlanets", &PlanetLoader::fossilPlanets);
    t.Field("candyPlanets", &PlanetLoader::candyPlanets);
    t.Field("egyptPlanets", &PlanetLoader::egyptPlanets);
    t.Field("racingPlanets", &PlanetLoader::racingPlanets);
    t.Field("earthPlanetsPrfb", &PlanetLoader::earthPlanetsPrfb);
    t.Field("desertPlanetsPrfb", &PlanetLoader::desertPlanetsPrfb);
    t.Field("fossilPlanetsPrfb", &PlanetLoader::fossilPlanetsPrfb);
    t.Field("candyPlanetsPrfb", &PlanetLoader::candyPlanetsPrfb);
    t.Field("egyptPlanetsPrfb", &PlanetLoader::egyptPlanetsPrfb);
    t.Field("racingPlanetsPrfb", &PlanetLoader::racingPlanetsPrfb);
    t.Field("earth", &PlanetLoader::earth);
    t.Field("desert", &PlanetLoader::desert);
    t.Field("fossil", &PlanetLoader::fossil);
    t.Field("candy", &PlanetLoader::candy);
    t.Field("egypt", &PlanetLoader::egypt);
    t.Field("racing", &PlanetLoader::racing);
    t.Field("CA", &PlanetLoader::CA);
}

void PlanetLoader::OnCreate() {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        Log::Error("PlanetLoader: created before GameManager; nothing is restored");
        return;
    }
    if (Prefs::HasKey(PrefKeys::LatestLevel)) {
        gm->CurrentLevel(Prefs::GetInt(PrefKeys::LatestLevel));
        gm->CurrentBiome(Prefs::GetString(PrefKeys::LatestBiome));
    }
    LoadPlanet();
}

std::vector<Ref<SceneObject>>* PlanetLoader::PlanetsOf(const std::string& b) {
    std::vector<Ref<SceneObject>>* all[] = {&earthPlanets, &desertPlanets, &fossilPlanets,
                                            &candyPlanets, &egyptPlanets,  &racingPlanets};
    const int i = Biomes::IndexOf(b);
    return i < 0 ? nullptr : all[i];
}

std::vector<Template>* PlanetLoader::TemplatesOf(const std::string& b) {
    std::vector<Template>* all[] = {&earthPlanetsPrfb, &desertPlanetsPrfb, &fossilPlanetsPrfb,
                                    &candyPlanetsPrfb, &egyptPlanetsPrfb,  &racingPlanetsPrfb};
    const int i = Biomes::IndexOf(b);
    return i < 0 ? nullptr : all[i];
}

Ref<SceneObject>* PlanetLoader::HolderOf(const std::string& b) {
    Ref<SceneObject>* all[] = {&earth, &desert, &fossil, &candy, &egypt, &racing};
    const int i = Biomes::IndexOf(b);
    return i < 0 ? nullptr : all[i];
}

void PlanetLoader::LoadPlanet() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    ResetPlanet();
    for (size_t i = 0; i < earthPlanets.size(); ++i)
        for (auto* list : {&earthPlanets, &desertPlanets, &fossilPlanets, &candyPlanets, &egyptPlanets, &racingPlanets})
            if (i < list->size() && (*list)[i]) (*list)[i]->SetActive(false);
    if (auto* planets = PlanetsOf(gm->CurrentBiome())) {
        const int l = gm->CurrentLevel();
        if (l >= 0 && static_cast<size_t>(l) < planets->size() && (*planets)[l]) (*planets)[l]->SetActive(true);
    }
    if (CA) CA->SetDefaults();
}

void PlanetLoader::ResetPlanet() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    auto* planets = PlanetsOf(gm->CurrentBiome());
    if (!planets) return;
    auto* templates = TemplatesOf(gm->CurrentBiome());
    Ref<SceneObject>* holder = HolderOf(gm->CurrentBiome());
    const int l = gm->CurrentLevel();
    // The level index is the caller's to keep in range; out of range we log
    // rather than read past the arrays.
    if (l < 0 || static_cast<size_t>(l) >= planets->size() || static_cast<size_t>(l) >= templates->size()) {
        Log::Error("PlanetLoader: level " + std::to_string(l) + " is outside the biome's planets");
        return;
    }
    if ((*planets)[l]) GetScene().Destroy((*planets)[l].Get());
    const Template& t = (*templates)[l];
    if (!t.Valid() || !*holder) {
        Log::Error("PlanetLoader: no template or holder for " + gm->CurrentBiome() + " level " + std::to_string(l));
        (*planets)[l] = nullptr;
        return;
    }
    Transform& h = (*holder)->GetTransform();
    glm::quat rot(1, 0, 0, 0);
    const auto& node = t.Desc()->node;
    if (node.contains("rotation")) {
        LoadContext ctx;
        ctx.file = t.Desc()->file;
        Codec<glm::quat>::Read(node["rotation"], rot, ctx);
    }
    SceneObject* copy = GetScene().Instantiate(t, h.Position(), rot);
    (*planets)[l] = copy;
    if (copy) copy->GetTransform().SetParent(&h, true);
}
