// levelcheck: plays every level headless with the game's own pilot, with no
// hands on the screen, and with a few hundred random thumbs; prints one table
// row per level and exits with 1 when a level breaks a rule:
//   - the pilot cannot win it, or wins it with fewer than three stars;
//   - it is won with no steering at all (level 1 of a world excepted);
//   - it holds an unsteered ball bouncing for more than 5 s;
//   - two worlds' holes of the same level lie within 10 degrees of each other,
//     or a world's layouts repeat (fewer than four, or two neighbours alike);
//   - with --curve, the stars or the difficulty curve do not hold (see the
//     rules printed after the table), on every seed of --seeds.
// Every try starts from a copy of the same run (see game/Pilot.h), so the
// table is the same for the same seed.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cmath>
#include <fstream>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "common/Worlds.h"
#include "game/GameManager.h"
#include "game/GameTypes.h"
#include "game/Pilot.h"
#include "platform/ads/AdService.h"
#include "platform/app/App.h"
#include "platform/app/EngineSystems.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/ResourceLoaders.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/Application.h"
#include "platform/io/Resources.h"
#include "platform/prefs/Prefs.h"
#include "platform/screen/Screen.h"

namespace {
constexpr float kTrapLimit = 5.0f;

struct Args {
    std::string content = GT_CONTENT_DIR;
    std::vector<std::string> worlds;
    int level = 0;  // 1..9, 0 for all
    int plans = 300;
    unsigned seed = 1;
    // Seeds the curve and the stars are judged on (none: --seed alone). Each
    // plays every level's random plans again from its own seed.
    std::vector<unsigned> seeds;
    int jobs = Pilot::DefaultJobs();
    bool curve = false;  // curve steps that fail count as faults
    bool pilot = true;   // --no-pilot: random plans and unsteered only (quick, for tuning)
    std::vector<std::pair<std::string, int>> only;  // --only World:N, none for all
};

const char* kUsage =
    "usage: levelcheck [--world NAME]... [--level N] [--only NAME:N]... [--plans N] [--seed N] [--jobs N]\n"
    "                  [--seeds N,N,...] [--curve] [--no-pilot] [--content DIR]\n"
    "Plays each level with the pilot, unsteered and with N random steering plans (default 300)\n"
    "and prints a Markdown table; with --seeds, the random plans again from each of those seeds,\n"
    "on which the curve and the stars are then judged. Exit code 1 when a level breaks a rule\n"
    "(with --curve also when the curve or the stars do not hold), 2 for bad arguments.\n";

bool Parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "levelcheck: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        const char* v = nullptr;
        if (s == "--world" && (v = value("--world"))) {
            if (Worlds::IndexOf(v) < 0) {
                std::fprintf(stderr, "levelcheck: no world '%s'\n", v);
                return false;
            }
            a.worlds.push_back(v);
        } else if (s == "--level" && (v = value("--level"))) {
            a.level = std::atoi(v);
            if (a.level < 1 || a.level > 9) {
                std::fprintf(stderr, "levelcheck: --level takes 1 to 9\n");
                return false;
            }
        } else if (s == "--only" && (v = value("--only"))) {
            const char* colon = std::strrchr(v, ':');
            const std::string name = colon ? std::string(v, static_cast<size_t>(colon - v)) : std::string();
            const int n = colon ? std::atoi(colon + 1) : 0;
            if (n < 1 || n > 9 || Worlds::IndexOf(name) < 0) {
                std::fprintf(stderr, "levelcheck: --only takes WORLD:LEVEL, as Earth:3\n");
                return false;
            }
            a.only.push_back({name, n});
        } else if (s == "--curve") {
            a.curve = true;
        } else if (s == "--no-pilot") {
            a.pilot = false;
        } else if (s == "--plans" && (v = value("--plans"))) {
            a.plans = std::max(0, std::atoi(v));
        } else if (s == "--seed" && (v = value("--seed"))) {
            a.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (s == "--seeds" && (v = value("--seeds"))) {
            std::stringstream list(v);
            std::string one;
            while (std::getline(list, one, ','))
                if (!one.empty()) a.seeds.push_back(static_cast<unsigned>(std::strtoul(one.c_str(), nullptr, 10)));
            if (a.seeds.empty()) {
                std::fprintf(stderr, "levelcheck: --seeds takes a list such as 2,3,4\n");
                return false;
            }
        } else if (s == "--jobs" && (v = value("--jobs"))) {
            a.jobs = std::max(1, std::atoi(v));
        } else if (s == "--content" && (v = value("--content"))) {
            a.content = v;
        } else if (s == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            if (!v) std::fprintf(stderr, "levelcheck: unknown argument '%s'\n%s", s.c_str(), kUsage);
            return false;
        }
    }
    return true;
}

// The game headless, with its own data directory that is thrown away after.
class Game {
public:
    explicit Game(const Args& a) {
        Log::SetEcho(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "levelcheck-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        std::filesystem::create_directories(root_ + "/files");
        Application::persistentDataPath = root_ + "/files";
        Application::dataPath = root_;
        prefs_ = std::make_unique<Preferences>();
        prefs_->Open(root_ + "/files/prefs.sqlite");
        Prefs::Use(prefs_.get());
        Resources::SetRoot(a.content);
        Assets::ClearCache();
        EngineSystems::RegisterTypes();
        ResourceLoaders::Register(a.content, true);
        RegisterGameComponents();
        AdService::Reset();
        AdService::Get().Configure(AdSettings{});
        Time::Reset();
        Input::Reset();
        Random::Seed(a.seed);
        Screen::SetWhole(540, 960);
        scene_ = std::make_unique<Scene>();
        EngineSystems::SetScreen(*scene_, Screen::Width(), Screen::Height());
        scene_->LoadFile(a.content + "/scenes/main.scene.json", a.content);
        hooks_ = MakeGameHooks();
        Frames(2);
    }
    ~Game() {
        scene_.reset();
        Prefs::Use(nullptr);
        prefs_.reset();
        std::filesystem::remove_all(root_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop_.Step(*scene_, Pilot::kFrame);
    }
    // Starts a run of the level and waits out the start delay.
    bool Start(const std::string& biome, int level) {
        if (!hooks_.startLevel(biome, level)) return false;
        GameManager* gm = GameManager::Instance();
        for (int i = 0; i < 600 && gm && !gm->IsPlaying(); ++i) Frames(1);
        return gm && gm->IsPlaying();
    }
    Scene& GetScene() { return *scene_; }
    FrameLoop& Loop() { return loop_; }

private:
    std::string root_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Scene> scene_;
    FrameLoop loop_;
    GameHooks hooks_;
};

// Coins of the level in play: those still lying on the active planet.
int CoinsLeft(const Scene& scene) {
    int n = 0;
    for (const auto& o : scene.Objects()) n += o->Tag() == "Coin" && o->ActiveInHierarchy();
    return n;
}

std::string Seconds(float s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f s", s);
    return b;
}

// What a level's row tells the curve.
struct LevelResult {
    bool started = false;
    bool fault = false;
    double win = 0, three = 0;  // shares of the random plans
    int wins = 0, threes = 0;   // counts of them
    float pilotDistance = 0;
    int pilotStars = 0;
};

const std::string& LayoutOf(const std::string& biome, int level) {
    static const std::string none = "-";
    const World* w = Worlds::Find(biome);
    if (!w || !w->levelStyle.contains("layouts")) return none;
    const auto& l = w->levelStyle.at("layouts");
    return l.is_array() && level < static_cast<int>(l.size()) && l[level].is_string() ? l[level].get_ref<const std::string&>()
                                                                                      : none;
}

// The random plans alone from another seed: the shares the curve is judged on.
LevelResult PlayShares(Game& world, const Args& a, unsigned seed, const std::string& biome, int level) {
    LevelResult r;
    Random::Seed(seed);
    if (!world.Start(biome, level)) return r;
    r.started = true;
    Steering finger;
    uint64_t rng = (static_cast<uint64_t>(seed) << 16) ^ static_cast<uint64_t>(Worlds::IndexOf(biome) * 9 + level);
    std::vector<Pilot::Plan> plans;
    for (int i = 0; i < a.plans; ++i) plans.push_back(Pilot::RandomPlan(rng));
    const auto tries = Pilot::TryAll(world.GetScene(), world.Loop(), finger, plans, a.jobs);
    for (const RunOutcome& t : tries) {
        r.wins += t.won;
        r.threes += t.won && t.stars == 3;
    }
    const double n = std::max(1, a.plans);
    r.win = r.wins / n;
    r.three = r.threes / n;
    return r;
}

// Plays one level three ways and prints its row.
LevelResult PlayLevel(Game& world, const Args& a, const std::string& biome, int level) {
    LevelResult r;
    Random::Seed(a.seed);
    if (!world.Start(biome, level)) return r;
    r.started = true;
    Scene& scene = world.GetScene();
    const int coinsAll = CoinsLeft(scene);
    Steering finger;
    // Every try from the same moment: the first frame of play.
    uint64_t rng = (static_cast<uint64_t>(a.seed) << 16) ^ static_cast<uint64_t>(Worlds::IndexOf(biome) * 9 + level);
    std::vector<Pilot::Plan> plans{Pilot::Plan{}};
    for (int i = 0; i < a.plans; ++i) plans.push_back(Pilot::RandomPlan(rng));
    const auto tries = Pilot::TryAll(scene, world.Loop(), finger, plans, a.jobs);
    const RunOutcome& hands = tries.front();
    // Coins as the player counts them: the run's takings over what one is worth.
    const int worth = std::max(1, Worlds::All()[static_cast<size_t>(Worlds::IndexOf(biome))].coinWorth);
    int wins = 0, three = 0, boldest = 0;
    float trappedRandom = 0;
    for (size_t i = 1; i < tries.size(); ++i) {
        wins += tries[i].won;
        three += tries[i].won && tries[i].stars == 3;
        if (tries[i].won) boldest = std::max(boldest, tries[i].coins / worth);
        trappedRandom = std::max(trappedRandom, tries[i].trapped);
    }
    RunOutcome pilot;
    if (a.pilot) {
        const Pilot::Plan plan = Pilot::Search(scene, world.Loop(), finger, a.seed, a.jobs);
        // The pilot's own run, for real in this world.
        pilot = Pilot::Play(scene, world.Loop(), finger, plan);
    } else {
        // No pilot: end the run with the first random plan that won.
        size_t first = 1;
        while (first < tries.size() && !tries[first].won) ++first;
        Pilot::Play(scene, world.Loop(), finger, first < tries.size() ? plans[first] : Pilot::Plan{});
        pilot.stars = 3, pilot.won = true;  // not played: no fault from it
    }
    finger.Release();
    world.Frames(90);  // the end-of-run routine and its panel

    std::string why;
    if (!pilot.won) why += "pilot loses; ";
    else if (pilot.stars < 3) why += "pilot under 3 stars; ";
    if (hands.won && level != 0) why += "won unsteered; ";
    if (hands.trapped > kTrapLimit) why += "unsteered ball trapped; ";
    if (!why.empty()) {
        r.fault = true;
        why.resize(why.size() - 2);
    }
    const double n = std::max(1, a.plans);
    r.win = wins / n;
    r.three = three / n;
    r.wins = wins;
    r.threes = three;
    r.pilotDistance = pilot.distance;
    r.pilotStars = pilot.stars;
    std::string unsteered = hands.won ? "won" : hands.ended ? "lost" : "rolling";
    unsteered += " " + Seconds(hands.time);
    std::printf("| %s | %d | %s %s | %d | %.1f | %.1f%% | %.1f%% | %d / %d / %d | %s | %s | %s | %s | %s |\n",
                biome.c_str(), level + 1, pilot.won ? "won" : pilot.ended ? "lost" : "rolling",
                Seconds(pilot.time).c_str(), pilot.stars, pilot.distance, 100.0 * wins / n, 100.0 * three / n,
                pilot.coins / worth, boldest, coinsAll, unsteered.c_str(),
                Seconds(hands.trapped).c_str(), Seconds(trappedRandom).c_str(), LayoutOf(biome, level).c_str(),
                why.empty() ? "" : why.c_str());
    std::fflush(stdout);
    return r;
}

// Plays the level in a copy of this process, so every level starts from the
// game as it was loaded: what one level leaves behind (the physics world's
// broadphase, pools, the random generator) never moves the next one's shares,
// and a level played alone (--only) gives the row it has in the whole table.
template <class Play>
LevelResult PlayIsolated(const Play& play) {
    LevelResult r;
    std::fflush(stdout);
    int p[2];
    if (pipe(p) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        const LevelResult mine = play();
        const ssize_t n = write(p[1], &mine, sizeof mine);
        _exit(n == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(p[1]);
    if (pid < 0) {
        close(p[0]);
        return r;
    }
    LevelResult got;
    size_t have = 0;
    auto* bytes = reinterpret_cast<char*>(&got);
    while (have < sizeof got) {
        const ssize_t n = read(p[0], bytes + have, sizeof got - have);
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return have == sizeof got ? got : r;
}
}  // namespace

int main(int argc, char** argv) {
    Args a;
    // The worlds first: --world is checked against them.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--content") == 0) a.content = argv[i + 1];
    if (const std::string err = LoadGameContent(a.content); !err.empty()) {
        std::fprintf(stderr, "levelcheck: %s\n", err.c_str());
        return 2;
    }
    if (!Parse(argc, argv, a)) return 2;
    if (a.worlds.empty())
        for (const World& w : Worlds::All())
            if (a.only.empty() || std::any_of(a.only.begin(), a.only.end(), [&](const auto& o) { return o.first == w.name; }))
                a.worlds.push_back(w.name);
    Game world(a);
    std::printf("| World | Level | Pilot | Stars | Distance | Random wins | Random 3 stars | Coins: pilot / boldest win / all | Unsteered | Trapped unsteered | Trapped random (max) | Layout | Faults |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    int faults = 0;
    // Every seed the curve is judged on: --seeds, or the table's own.
    const std::vector<unsigned> seeds = a.seeds.empty() ? std::vector<unsigned>{a.seed} : a.seeds;
    struct Shares {
        std::string world;
        LevelResult main[9];
        std::vector<std::array<LevelResult, 9>> bySeed;
        bool seen[9] = {};
    };
    std::vector<Shares> curve;
    for (const std::string& biome : a.worlds) {
        curve.push_back(Shares{biome, {}, std::vector<std::array<LevelResult, 9>>(seeds.size()), {}});
        for (int level = 0; level < 9; ++level) {
            if (a.level && level != a.level - 1) continue;
            if (!a.only.empty() && std::none_of(a.only.begin(), a.only.end(), [&](const auto& o) {
                    return o.first == biome && o.second == level + 1;
                }))
                continue;
            const LevelResult r = PlayIsolated([&] { return PlayLevel(world, a, biome, level); });
            if (!r.started) {
                std::printf("| %s | %d | cannot start | | | | | | | | | | cannot start |\n", biome.c_str(), level + 1);
                ++faults;
                continue;
            }
            faults += r.fault;
            Shares& c = curve.back();
            c.main[level] = r;
            c.seen[level] = true;
            for (size_t k = 0; k < seeds.size(); ++k)
                c.bySeed[k][level] = a.seeds.empty() ? r : PlayIsolated([&] {
                    return PlayShares(world, a, seeds[k], biome, level);
                });
        }
    }

    // The content's own rules: the holes of one level stand apart across the
    // worlds, and every world mixes its layouts.
    std::printf("\nContent:\n");
    int content = 0;
    {
        std::map<int, std::vector<std::pair<std::string, glm::dvec3>>> holes;
        for (const World& w : Worlds::All())
            for (int n = 1; n <= 9; ++n) {
                std::ifstream in(a.content + "/prefabs/" + w.name + "/Level_" + std::to_string(n) + ".json");
                nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
                bool found = false;
                std::vector<const nlohmann::json*> stack{&doc};
                while (!stack.empty() && !found) {
                    const nlohmann::json* o = stack.back();
                    stack.pop_back();
                    if (!o->is_object()) continue;
                    const std::string prefab = o->value("prefab", std::string());
                    if (prefab.size() >= 11 && prefab.compare(prefab.size() - 11, 11, "common/hole") == 0 &&
                        o->contains("position") && (*o)["position"].is_array() && (*o)["position"].size() == 3) {
                        const auto& v = (*o)["position"];
                        holes[n].push_back({w.name, glm::normalize(glm::dvec3(v[0].get<double>(), v[1].get<double>(),
                                                                              v[2].get<double>()))});
                        found = true;
                    }
                    if (o->contains("children") && (*o)["children"].is_array())
                        for (const auto& c : (*o)["children"]) stack.push_back(&c);
                }
                if (!found) {
                    std::printf("- %s %d: no hole found in its level file\n", w.name.c_str(), n);
                    ++content;
                }
            }
        double nearest = 180;
        for (auto& [n, list] : holes)
            for (size_t i = 0; i < list.size(); ++i)
                for (size_t j = i + 1; j < list.size(); ++j) {
                    const double deg = glm::degrees(std::acos(std::clamp(glm::dot(list[i].second, list[j].second), -1.0, 1.0)));
                    nearest = std::min(nearest, deg);
                    if (deg < 10) {
                        std::printf("- the holes of %s %d and %s %d lie %.1f degrees apart, under 10\n",
                                    list[i].first.c_str(), n, list[j].first.c_str(), n, deg);
                        ++content;
                    }
                }
        std::printf("- nearest two holes of the same level in two worlds: %.1f degrees apart\n", nearest);
        for (const World& w : Worlds::All()) {
            std::set<std::string> kinds;
            std::string line;
            for (int n = 0; n < 9; ++n) {
                kinds.insert(LayoutOf(w.name, n));
                line += (n ? ", " : "") + LayoutOf(w.name, n);
                if (n > 0 && LayoutOf(w.name, n) == LayoutOf(w.name, n - 1)) {
                    std::printf("- %s %d and %d share the layout %s\n", w.name.c_str(), n, n + 1, LayoutOf(w.name, n).c_str());
                    ++content;
                }
            }
            if (kinds.size() < 4) {
                std::printf("- %s mixes only %zu layouts, not four\n", w.name.c_str(), kinds.size());
                ++content;
            }
            std::printf("- %s: %s\n", w.name.c_str(), line.c_str());
        }
    }
    faults += content;

    // The stars and the difficulty curve, judged on every seed of --seeds:
    // - stars: on levels 7-9 the pilot's (quickest found) line is 25-29.5
    //   long and at most a third of the random wins earn three stars; on
    //   levels 1-3 the pilot's line is at most 24, well inside the 30 limit;
    // - within a world the share of random wins falls with the level: rank
    //   correlation at most -0.8, and no step up by more than two standard
    //   errors of the difference;
    // - the worlds' mean shares fall in menu (purchase) order.
    std::printf("\nStars and curve (random plans that win, and the share of those wins with three stars), %d plans a seed:\n\n",
                a.plans);
    std::printf("| World | Level |");
    for (unsigned sd : seeds) std::printf(" Wins, seed %u | 3 stars of wins, seed %u |", sd, sd);
    std::printf("\n|---|---|");
    for (size_t k = 0; k < seeds.size(); ++k) std::printf("---|---|");
    std::printf("\n");
    auto ofWins = [](const LevelResult& r) { return r.wins ? static_cast<double>(r.threes) / r.wins : 0.0; };
    for (const Shares& c : curve)
        for (int l = 0; l < 9; ++l) {
            if (!c.seen[l]) continue;
            std::printf("| %s | %d |", c.world.c_str(), l + 1);
            for (size_t k = 0; k < seeds.size(); ++k)
                std::printf(" %.1f%% | %.0f%% |", 100 * c.bySeed[k][l].win, 100 * ofWins(c.bySeed[k][l]));
            std::printf("\n");
        }
    std::printf("\n");
    int steps = 0;
    const double n = std::max(1, a.plans);
    for (const Shares& c : curve)
        for (int l = 0; l < 9; ++l) {
            if (!c.seen[l] || !a.pilot) continue;
            if (l >= 6 && (c.main[l].pilotDistance < 25 || c.main[l].pilotDistance > 29.5)) {
                std::printf("- %s %d: the pilot's line is %.1f long, not 25-29.5\n", c.world.c_str(), l + 1,
                            c.main[l].pilotDistance);
                ++steps;
            }
            if (l <= 2 && c.main[l].pilotDistance > 24) {
                std::printf("- %s %d: the pilot's line is %.1f long, over 24: not generous\n", c.world.c_str(), l + 1,
                            c.main[l].pilotDistance);
                ++steps;
            }
        }
    for (size_t k = 0; k < seeds.size(); ++k) {
        std::vector<double> means;
        for (const Shares& c : curve) {
            int levels = 0;
            double sum = 0;
            for (int l = 0; l < 9; ++l) {
                if (!c.seen[l]) continue;
                const LevelResult& r = c.bySeed[k][l];
                ++levels;
                sum += r.win;
                if (l >= 6 && r.wins && 3 * r.threes > r.wins) {
                    std::printf("- seed %u, %s %d: %d of %d random wins earn three stars, over a third\n", seeds[k],
                                c.world.c_str(), l + 1, r.threes, r.wins);
                    ++steps;
                }
                if (l > 0 && c.seen[l - 1]) {
                    const double p0 = c.bySeed[k][l - 1].win, p1 = r.win;
                    const double se = std::sqrt(p0 * (1 - p0) / n + p1 * (1 - p1) / n);
                    if (p1 - p0 > 2 * se) {
                        std::printf("- seed %u, %s %d is won more often than %s %d beyond two standard errors (%.1f%% against %.1f%%)\n",
                                    seeds[k], c.world.c_str(), l + 1, c.world.c_str(), l, 100 * p1, 100 * p0);
                        ++steps;
                    }
                }
            }
            means.push_back(levels ? sum / levels : 0);
            // Spearman's rank correlation of the level against its share.
            std::vector<double> x, y;
            for (int l = 0; l < 9; ++l)
                if (c.seen[l]) x.push_back(l), y.push_back(c.bySeed[k][l].win);
            if (x.size() >= 3) {
                auto ranks = [](const std::vector<double>& v) {
                    std::vector<double> r(v.size());
                    for (size_t i = 0; i < v.size(); ++i) {
                        double less = 0, same = 0;
                        for (double o : v) less += o < v[i], same += o == v[i];
                        r[i] = less + (same + 1) / 2;
                    }
                    return r;
                };
                const std::vector<double> rx = ranks(x), ry = ranks(y);
                const double mx = (rx.size() + 1) / 2.0;
                double sxy = 0, sxx = 0, syy = 0;
                for (size_t i = 0; i < rx.size(); ++i)
                    sxy += (rx[i] - mx) * (ry[i] - mx), sxx += (rx[i] - mx) * (rx[i] - mx), syy += (ry[i] - mx) * (ry[i] - mx);
                const double rho = syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
                std::printf("- seed %u, %s: rank correlation of level and wins %.2f, mean %.1f%%%s\n", seeds[k],
                            c.world.c_str(), rho, 100 * means.back(), rho > -0.8 ? " (above -0.8)" : "");
                steps += rho > -0.8;
            }
        }
        for (size_t w = 1; w < means.size(); ++w)
            if (means[w] >= means[w - 1]) {
                std::printf("- seed %u: %s is won on average as often as %s or more (%.1f%% against %.1f%%)\n", seeds[k],
                            curve[w].world.c_str(), curve[w - 1].world.c_str(), 100 * means[w], 100 * means[w - 1]);
                ++steps;
            }
    }
    std::printf("%d star or curve rule(s) fail%s.\n", steps, a.curve ? "" : " (reported only; --curve makes them faults)");
    std::printf("\n%d level(s) break a rule.\n", faults);
    return faults || (a.curve && steps) ? 1 : 0;
}
