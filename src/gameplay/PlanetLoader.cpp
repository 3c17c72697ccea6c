/*
 * Puts the planet of the current world and level into the scene. GameRun holds that choice, so its
 * biome and level must be set before LoadPlanet is called; on creation they are restored from the
 * preferences, once checked. Loading rebuilds the level's planet from its template, hides all
 * planets, shows the chosen one and finally resets the ball. A world's planets, templates and
 * holder come either from the bound fields or from a store filled when the world is first asked
 * for.
 */
#include "platform/core/Scene.h"
#include <set>
#include <string>
#include <utility>
#include "gameplay/PlanetLoader.h"

#include "common/Worlds.h"
#include "common/GameRun.h"
#include "gameplay/CharacterActions.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/core/ContentError.h"
#include "platform/app/Lookups.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/SceneRendering.h"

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
    GameRun* gm = GameRun::Instance();
    if (!gm) {
        Log::Error("PlanetLoader: created before GameManager; nothing is restored");
        return;
    }
    // With nothing stored, GameRun keeps the biome and level it already has.
    if (Prefs::HasKey(PrefKeys::LatestLevel)) {
        const auto [biome, level] =
            Playable(Prefs::GetString(PrefKeys::LatestBiome), Prefs::GetInt(PrefKeys::LatestLevel));
        gm->CurrentLevel(level);
        gm->CurrentBiome(biome);
    }
    LoadPlanet();
}

std::pair<std::string, int> PlanetLoader::Playable(const std::string& biome, int level) {
    // What was stored may name a world that is gone, one not bought, or a
    // level out of range or still locked (an older or damaged file, another
    // build's content): the game resumes at a level the player can play.
    const World* world = Worlds::Find(biome);
    DataStream* ds = DataStream::Instance();
    const DataStream::Progress progress = ds && world ? ds->ProgressOf(world->name) : DataStream::Progress{};
    // Despite its name, biomeLock holds the worlds that are owned: being in it means playable. The
    // first world needs no entry, and without a DataStream every known world counts as owned.
    const bool owned = world && (world == &Worlds::All().front() || !ds || ds->biomeLock.Contains(world->name));
    if (!world || !owned) {
        Log::Warning("the stored world '" + biome + "' cannot be played; resuming at " + Worlds::FirstName() +
                     " level 1");
        return {Worlds::FirstName(), 0};
    }
    // A true entry in lock means the level is open. Level 0 is open regardless, and so is every
    // level when there is no progress to consult.
    const auto open = [&](int l) { return l == 0 || !progress || (*progress.lock)[static_cast<size_t>(l)]; };
    // The range is tested first because open indexes the lock list with the level unchecked.
    if (level >= 0 && level < Worlds::kLevels && open(level)) return {biome, level};
    // Falls back to the highest open level. If levels 0 to 3 are open, a stored 7 resumes at 3,
    // which the log shows as level 4 because it counts from one.
    int furthest = 0;
    for (int l = 0; l < Worlds::kLevels; ++l)
        if (open(l)) furthest = l;
    Log::Warning("the stored level " + std::to_string(level + 1) + " of " + biome +
                 " cannot be played; resuming at level " + std::to_string(furthest + 1));
    return {biome, furthest};
}

namespace {
// Ties a world's field name to the three members that hold its content, so SlotsOf can reach them
// through pointers to members without a branch for each world.
struct Bound {
    const char* field;
    std::vector<Ref<SceneObject>> PlanetLoader::*planets;
    std::vector<Template> PlanetLoader::*templates;
    Ref<SceneObject> PlanetLoader::*holder;
};
constexpr Bound kBound[] = {
    {"earth", &PlanetLoader::earthPlanets, &PlanetLoader::earthPlanetsPrfb, &PlanetLoader::earth},
    {"desert", &PlanetLoader::desertPlanets, &PlanetLoader::desertPlanetsPrfb, &PlanetLoader::desert},
    {"fossil", &PlanetLoader::fossilPlanets, &PlanetLoader::fossilPlanetsPrfb, &PlanetLoader::fossil},
    {"candy", &PlanetLoader::candyPlanets, &PlanetLoader::candyPlanetsPrfb, &PlanetLoader::candy},
    {"egypt", &PlanetLoader::egyptPlanets, &PlanetLoader::egyptPlanetsPrfb, &PlanetLoader::egypt},
    {"racing", &PlanetLoader::racingPlanets, &PlanetLoader::racingPlanetsPrfb, &PlanetLoader::racing},
};
}  // namespace

// Bound worlds are matched by their field name; any other known world gets an entry in stored_. An
// unknown name gives empty slots, which callers must test for.
PlanetLoader::Slots PlanetLoader::SlotsOf(const std::string& b) {
    const World* w = Worlds::Find(b);
    if (!w) return {};
    for (const Bound& bound : kBound)
        if (w->field == bound.field) return {&(this->*bound.planets), &(this->*bound.templates), &(this->*bound.holder)};
    // Templates are loaded only when the entry is new; later calls reuse it, even if some of its
    // templates failed to load.
    auto [it, fresh] = stored_.try_emplace(w->name);
    Stored& s = it->second;
    if (fresh) {
        s.planets.resize(w->levels.size());
        for (const std::string& name : w->levels) {
            try {
                s.templates.push_back(GetScene().LoadTemplate(name));
            } catch (const ContentError& e) {
                Log::Error(std::string("PlanetLoader: ") + e.what());
                // An empty template keeps the list in step with the levels. If level 1 fails,
                // level 2 is still found at index 2, and ResetPlanet refuses only level 1.
                s.templates.emplace_back();
            }
        }
        s.holder = GetScene().FindPath(w->holder);
        if (!s.holder) Log::Error("PlanetLoader: no holder '" + w->holder + "' for " + w->name);
    }
    return {&s.planets, &s.templates, &s.holder};
}

// The rebuild comes first, so the new copy is hidden along with the rest and then shown. If the
// rebuild is refused, the planet already in the slot is shown again.
void PlanetLoader::LoadPlanet() {
    GameRun* gm = GameRun::Instance();
    if (!gm) return;
    ResetPlanet();
    for (size_t i = 0; i < static_cast<size_t>(Worlds::kLevels); ++i)
        for (const World& w : Worlds::All())
            if (auto* list = PlanetsOf(w.name); list && i < list->size() && (*list)[i]) (*list)[i]->SetActive(false);
    if (auto* planets = PlanetsOf(gm->CurrentBiome())) {
        const int l = gm->CurrentLevel();
        if (l >= 0 && static_cast<size_t>(l) < planets->size() && (*planets)[l]) {
            (*planets)[l]->SetActive(true);
            NoteMet(gm->CurrentBiome(), l);
        }
    }
    // Comes after the swap because SetDefaults looks the planet up by tag and binds the ball to
    // the one it finds.
    if (CA) CA->SetDefaults();
}

// Once every planet of every world was built and the last new one played
// (the next planet built comes after its run), all the session's content is
// in: its memory should stop growing there (the soak reads it).
void PlanetLoader::NoteMet(const std::string& world, int level) {
    // The flag is tested before it is updated, so the mark falls on the load after the one that
    // completed the set, and on each load from then on. Replaying a level adds nothing to the set.
    if (allMet_) EngineSystems::MarkMemory("every planet was met");
    met_.emplace(world, level);
    allMet_ = met_.size() == Worlds::All().size() * static_cast<size_t>(Worlds::kLevels);
}

// Replaces the current level's planet with a fresh copy, which brings back collected coins and
// removed traps. Every check comes before the old planet is destroyed.
void PlanetLoader::ResetPlanet() {
    GameRun* gm = GameRun::Instance();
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
    // The planet there stays until its replacement can be built: a level
    // whose template cannot be had keeps the planet it has.
    const Template& t = (*templates)[l];
    if (!t.Valid() || !*holder) {
        Log::Error("PlanetLoader: no template or holder for " + gm->CurrentBiome() + " level " + std::to_string(l));
        return;
    }
    Transform& h = (*holder)->GetTransform();
    glm::quat rot(1, 0, 0, 0);
    // Fetched while the old planet still stands, so a template that cannot be read leaves it in
    // place.
    const auto desc = t.Desc();
    if (!desc) return;  // logged
    if ((*planets)[l]) GetScene().Destroy((*planets)[l].Get());
    const auto& node = desc->node;
    // Instantiate is given an explicit rotation, so the template's own is read from its root node
    // and passed on. Without one the planet gets the identity rotation.
    if (node.contains("rotation")) {
        LoadContext ctx;
        ctx.file = desc->file;
        Codec<glm::quat>::Read(node["rotation"], rot, ctx);
    }
    SceneObject* copy = GetScene().Instantiate(t, h.Position(), rot);
    (*planets)[l] = copy;
    // By now the old planet has been given up and the slot overwritten, so a failed build leaves
    // the slot empty and LoadPlanet shows no planet for this level.
    if (!copy) return;
    copy->GetTransform().SetParent(&h, true);
    // The ground is a closed opaque sphere round the planet's centre: the
    // props on the far side need not be drawn.
    if (Transform* ground = copy->GetTransform().FindChild("Ground"))
        if (auto* mr = ground->Owner()->GetComponent<MeshRenderer>()) mr->SetOccluder(true);
}
