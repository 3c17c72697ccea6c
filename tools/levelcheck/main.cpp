// levelcheck: plays every level headless with the game's own pilot, with no
// hands on the screen, and with a few hundred random thumbs; prints one table
// row per level and exits with 1 when a level breaks a rule:
//   - the pilot cannot win it, or wins it with fewer than two stars;
//   - it is won with no steering at all (level 1 of a world excepted);
//   - it holds an unsteered ball bouncing for more than 5 s;
//   - with --curve, the difficulty curve does not hold (see CurveFaults).
// Every try starts from a copy of the same run (see game/Pilot.h), so the
// table is the same for the same seed.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    int jobs = Pilot::DefaultJobs();
    bool curve = false;  // curve steps that fail count as faults
    bool pilot = true;   // --no-pilot: random plans and unsteered only (quick, for tuning)
    std::vector<std::pair<std::string, int>> only;  // --only World:N, none for all
};

const char* kUsage =
    "usage: levelcheck [--world NAME]... [--level N] [--only NAME:N]... [--plans N] [--seed N] [--jobs N]\n"
    "                  [--curve] [--no-pilot] [--content DIR]\n"
    "Plays each level with the pilot, unsteered and with N random steering plans (default 300)\n"
    "and prints a Markdown table. Exit code 1 when a level breaks a rule (with --curve also when\n"
    "the difficulty curve does not hold), 2 for bad arguments.\n";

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
};

// Plays one level three ways and prints its row.
LevelResult PlayLevel(Game& world, const Args& a, const std::string& biome, int level) {
    LevelResult r;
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
    else if (pilot.stars < 2) why += "pilot under 2 stars; ";
    if (hands.won && level != 0) why += "won unsteered; ";
    if (hands.trapped > kTrapLimit) why += "unsteered ball trapped; ";
    if (!why.empty()) {
        r.fault = true;
        why.resize(why.size() - 2);
    }
    const double n = std::max(1, a.plans);
    r.win = wins / n;
    r.three = three / n;
    std::string unsteered = hands.won ? "won" : hands.ended ? "lost" : "rolling";
    unsteered += " " + Seconds(hands.time);
    std::printf("| %s | %d | %s %s | %d | %.1f | %.1f%% | %.1f%% | %d / %d / %d | %s | %s | %s | %s |\n",
                biome.c_str(), level + 1, pilot.won ? "won" : pilot.ended ? "lost" : "rolling",
                Seconds(pilot.time).c_str(), pilot.stars, pilot.distance, 100.0 * wins / n, 100.0 * three / n,
                pilot.coins / worth, boldest, coinsAll, unsteered.c_str(),
                Seconds(hands.trapped).c_str(), Seconds(trappedRandom).c_str(), why.empty() ? "" : why.c_str());
    std::fflush(stdout);
    return r;
}

// Plays the level in a copy of this process, so every level starts from the
// game as it was loaded: what one level leaves behind (the physics world's
// broadphase, pools, the random generator) never moves the next one's shares,
// and a level played alone (--only) gives the row it has in the whole table.
LevelResult PlayIsolated(Game& world, const Args& a, const std::string& biome, int level) {
    LevelResult r;
    std::fflush(stdout);
    int p[2];
    if (pipe(p) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        const LevelResult mine = PlayLevel(world, a, biome, level);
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
    std::printf("| World | Level | Pilot | Stars | Distance | Random wins | Random 3 stars | Coins: pilot / boldest win / all | Unsteered | Trapped unsteered | Trapped random (max) | Faults |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    int faults = 0;
    struct Shares {
        std::string world;
        double win[9], three[9];
        bool seen[9] = {};
    };
    std::vector<Shares> curve;
    for (const std::string& biome : a.worlds) {
        curve.push_back(Shares{biome, {}, {}});
        for (int level = 0; level < 9; ++level) {
            if (a.level && level != a.level - 1) continue;
            if (!a.only.empty() && std::none_of(a.only.begin(), a.only.end(), [&](const auto& o) {
                    return o.first == biome && o.second == level + 1;
                }))
                continue;
            const LevelResult r = PlayIsolated(world, a, biome, level);
            if (!r.started) {
                std::printf("| %s | %d | cannot start | | | | | | | | | cannot start |\n", biome.c_str(), level + 1);
                ++faults;
                continue;
            }
            faults += r.fault;
            curve.back().win[level] = r.win;
            curve.back().three[level] = r.three;
            curve.back().seen[level] = true;
        }
    }
    // The difficulty curve: within a world each level is won by fewer random
    // plans than the one before, each world's level by fewer than the same
    // level of the world before it, and three stars on levels 7-9 by under 10%.
    // With a fixed seed and plan count the shares are exact, so it can be a
    // rule (--curve); with a few plans they are only noise.
    std::printf("\nCurve (shares of random plans that win):\n");
    int steps = 0;
    for (size_t w = 0; w < curve.size(); ++w)
        for (int l = 0; l < 9; ++l) {
            const Shares& c = curve[w];
            if (!c.seen[l]) continue;
            if (l > 0 && c.seen[l - 1] && c.win[l] >= c.win[l - 1]) {
                std::printf("- %s %d is won as often as %s %d or more (%.1f%% against %.1f%%)\n", c.world.c_str(),
                            l + 1, c.world.c_str(), l, 100 * c.win[l], 100 * c.win[l - 1]);
                ++steps;
            }
            if (w > 0 && curve[w - 1].seen[l] && c.win[l] >= curve[w - 1].win[l]) {
                std::printf("- %s %d is won as often as %s %d or more (%.1f%% against %.1f%%)\n", c.world.c_str(),
                            l + 1, curve[w - 1].world.c_str(), l + 1, 100 * c.win[l], 100 * curve[w - 1].win[l]);
                ++steps;
            }
            if (l >= 6 && c.three[l] >= 0.1) {
                std::printf("- %s %d: three stars by %.1f%% of random plans, not under 10%%\n", c.world.c_str(), l + 1,
                            100 * c.three[l]);
                ++steps;
            }
        }
    std::printf("%d curve step(s) fail%s.\n", steps, a.curve ? "" : " (reported only; --curve makes them faults)");
    std::printf("\n%d level(s) break a rule.\n", faults);
    return faults || (a.curve && steps) ? 1 : 0;
}
