/*
 * Starts the game, runs its main loop and reports on the run at the end. Run first answers the
 * flags that need no game, then calls Start, whose steps build on one another: paths, settings,
 * prefs, audio, backend, content, scene. Each pass of the loop polls the backend, steps the script
 * if there is one, plays an overlay, pilot or ordinary frame, and presents it. What belongs to the
 * game itself comes in through the hooks, several of which may be absent. Failures become exit
 * codes: 1 for output that could not be written, 2 for a bad flag value, 3 for a failed script.
 */
#include "platform/app/App.h"
#include "platform/app/Lookups.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/app/Backend.h"
#include "platform/app/EngineSystems.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/ResourceLoaders.h"
#include "platform/ads/AdService.h"
#include "platform/io/Application.h"
#include "platform/io/File.h"
#include "platform/screen/Screen.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"
#include "platform/core/Pause.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/io/Resources.h"
#include "platform/prefs/Prefs.h"
#include "platform/core/ContentJson.h"

std::unique_ptr<Backend> CreateWindowBackend(const Options& o, std::string* error);

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Frame takes the warm-up memory reading when this many frames have been timed; a shorter run
// never takes it.
constexpr long kWarmUpFrames = 2000;

// VmHWM is the Linux kernel's high-water mark of resident memory, so it never falls during the
// run. For "VmHWM:   51200 kB" strtol skips the blanks after the six-character label and stops at
// the unit, giving 51200. The result is -1 where the file or the line does not exist.
long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}
}  // namespace

namespace {
// The marked moment and its peak in kB, printed again by PrintStats. A negative value means
// nothing has been marked.
std::string g_memoryMark;
long g_memoryMarkKb = -1;
}  // namespace

void EngineSystems::MarkMemory(const std::string& when) {
    if (g_memoryMarkKb >= 0) return;  // the first mark counts
    g_memoryMark = when;
    g_memoryMarkKb = PeakRssKb();
    Log::Info("memory: " + when + "; the peak so far is " + std::to_string(g_memoryMarkKb / 1024) + " MB");
}

// The clock starts at the first call, not at the real start of the process. Later calls return
// that same moment, from which Run measures the start-up time.
std::chrono::steady_clock::time_point App::ProcessStart() {
    static const auto start = Clock::now();
    return start;
}

App::App(Options options, GameHooks hooks) : options_(std::move(options)), hooks_(std::move(hooks)) {
    // Called for its effect: it fixes the starting moment, unless an earlier call already has.
    ProcessStart();
}

App::~App() {
    // The scene goes first, while Prefs and Audio still point at live objects that its components
    // might use. The two globals are then cleared before the members they point to are destroyed,
    // which happens after this body.
    scene_.reset();
    Prefs::Use(nullptr);
    Audio::Use(nullptr);
}

// On false, *error holds the message, so error must not be null. Cases that set startExit_ to 2
// are flag values found to be wrong only here.
bool App::Start(std::string* error) {
    paths_ = Paths::Resolve(options_.dataDir, options_.contentDir);
    if (!Paths::EnsurePersistentDataPath(paths_)) {
        *error = "cannot create the data directory " + paths_.persistentDataPath;
        return false;
    }
    Resources::SetRoot(paths_.contentDir);
    Application::dataPath = paths_.dataPath;
    Application::persistentDataPath = paths_.persistentDataPath;
    if (!LoadSettings(error)) return false;
    // A chosen device replaces the window size with half its screen: 1080 by 2400 opens as 540 by
    // 1200. This has to come before the backend is made from these options.
    if (!options_.device.empty()) {
        bool landscape = false;
        const DeviceProfile* d = Screen::FindDevice(options_.device, &landscape);
        if (!d) {
            *error = "unknown device '" + options_.device + "'; the devices are:";
            for (const auto& p : Screen::Devices())
                *error += " " + p.name + (p.canRotate ? " (also " + p.name + "-landscape)" : "");
            return false;
        }
        Screen::UseDevice(*d, landscape);
        options_.width = Screen::Width() / 2;
        options_.height = Screen::Height() / 2;
    }
    // Opened ahead of the backend because the saved antialiasing below goes into the options the
    // window is created with.
    prefs_ = std::make_unique<Preferences>();
    prefs_->Open(Paths::JoinPath(paths_.persistentDataPath, "prefs.sqlite"));
    Prefs::Use(prefs_.get());
    // The antialiasing chosen once stays chosen.
    const char* kMsaaKey = "Msaa";
    // A value given on the command line is stored for later runs. Without one the stored value is
    // used, but only if it is -1, 0, 2 or 4; anything else leaves the option as it was.
    if (options_.msaaGiven) {
        Prefs::SetInt(kMsaaKey, options_.msaa);
    } else if (Prefs::HasKey(kMsaaKey)) {
        const int m = Prefs::GetInt(kMsaaKey, -1);
        if (m == -1 || m == 0 || m == 2 || m == 4) options_.msaa = m;
    }

    audio_ = CreateAudioDevice(options_.headless);
    Audio::Use(audio_.get());

    Pause::Reset();
    // Set before the backend is created, since the window backend receives these options.
    options_.iconPath = Paths::JoinPath(paths_.contentDir, "textures/ui/app_icon.png");
    if (options_.headless) {
        backend_ = std::make_unique<HeadlessBackend>(options_.width, options_.height, options_.frameTime);
    } else {
        backend_ = CreateWindowBackend(options_, error);
        if (!backend_) return false;
    }

    // Either source is enough: the option can ask for reduced motion, but leaving it out does not
    // overrule the backend's answer.
    Screen::PrefersReducedMotion(options_.reduceMotion || backend_->PrefersReducedMotion());
    // Seeded ahead of the content and scene loading, so random draws made during loading follow
    // the seed as well.
    Random::Seed(options_.seed);
    Time::Reset();
    Input::Reset();
    // Engine types, resource loaders and the game's own types are registered before the content
    // and the scene are loaded.
    EngineSystems::RegisterTypes();
    ResourceLoaders::Register(paths_.contentDir, options_.headless);
    if (hooks_.registerTypes) hooks_.registerTypes();
    // The hook returns its error as text, and an empty text means success.
    if (hooks_.loadContent) {
        *error = hooks_.loadContent(paths_.contentDir);
        if (!error->empty()) return false;
    }
    // LoadStrings returns the language it settled on, which may differ from the one asked for; the
    // warning covers that case, and the game starts anyway.
    const std::string lang = ResourceLoaders::LoadStrings(paths_.contentDir, Strings::Pick(options_.lang));
    if (!options_.lang.empty() && lang != Strings::Pick(options_.lang))
        Log::Warning("--lang " + options_.lang + ": the game has no texts in that language; English it is");

    if (!options_.script.empty()) {
        script_ = std::make_unique<Automation>();
        if (!script_->Load(options_.script, error)) {
            // The flag's value is at fault: a bad flag.
            *error = "--script " + *error;
            startExit_ = 2;
            return false;
        }
    }

    scene_ = std::make_unique<Scene>();
    // Emptied so that the check after loading sees only faults reported by this scene.
    ContentFaults::Clear();
    // Without a device profile the screen is as large as the backend turned out to be, so this has
    // to wait until the backend exists.
    if (options_.device.empty()) Screen::SetWhole(backend_->Width(), backend_->Height());
    EngineSystems::SetScreen(*scene_, Screen::Width(), Screen::Height());
    const std::string scenePath = Paths::JoinPath(paths_.contentDir, "scenes/main.scene.json");
    try {
        // Must be chosen before LoadFile, which builds the scene under this setting.
        scene_->SetDeferInactiveCopies(!options_.eagerScene);
        scene_->LoadFile(scenePath, paths_.contentDir);
    } catch (const ContentError& e) {
        *error = e.what();
        return false;
    }
    // A component that found its own content broken reported it while the
    // scene started: that is a start-up failure as much as a broken scene.
    if (!ContentFaults::All().empty()) {
        *error = ContentFaults::All().front();
        return false;
    }
    // Splits "forest:3" into the name "forest" and the zero-based index 2. The level is only noted
    // here; Run starts it after the first frame.
    if (!options_.level.empty()) {
        const size_t colon = options_.level.find(':');
        levelBiome_ = options_.level.substr(0, colon);
        // The options checked the form: a name, a colon, 1 to 9.
        levelIndex_ = static_cast<int>(std::strtol(options_.level.c_str() + colon + 1, nullptr, 10)) - 1;
        // Also refuses the flag when the game has no hook to start a level, so Run can call the
        // hook without testing it.
        if (levelIndex_ < 0 || levelIndex_ > 8 || !hooks_.startLevel) {
            *error = "--level takes BIOME:N with N from 1 to 9, not '" + options_.level + "'";
            startExit_ = 2;
            return false;
        }
    }
    return true;
}

// A missing settings file is not an error and leaves the defaults in place. A file that exists
// must have an "ads" object with both game ids, because at() throws on a missing key; the other
// entries fall back to the values given here.
bool App::LoadSettings(std::string* error) {
    const std::string path = Paths::JoinPath(paths_.contentDir, "settings.json");
    AdSettings ads;
    if (auto text = File::ReadText(path)) {
        try {
            const auto j = ContentJson::Parse(*text);
            const auto& a = j.at("ads");
            ads.gameIdAndroid = a.at("gameIdAndroid").get<std::string>();
            ads.gameIdIos = a.at("gameIdIos").get<std::string>();
            ads.testMode = a.value("testMode", true);
            ads.readyDelay = a.value("readyDelay", 1.0f);
            ads.countdown = a.value("countdown", 5.0f);
            if (a.contains("fill"))
                for (auto it = a["fill"].begin(); it != a["fill"].end(); ++it) ads.fill[it.key()] = it.value().get<bool>();
        } catch (const std::exception& e) {
            *error = path + ": " + e.what();
            return false;
        }
    }
    // The option is applied after the file and outside its block, so it overrides the file and
    // works without one. Any other text leaves the result unforced by the option.
    if (options_.ads == "finished") ads.forced = ShowResult::Finished;
    if (options_.ads == "skipped") ads.forced = ShowResult::Skipped;
    if (options_.ads == "failed") ads.forced = ShowResult::Failed;
    AdService::Reset();
    AdService::Get().Configure(ads);
    return true;
}

// Takes the place of Frame while an advertisement covers the game. The loop is not stepped and
// nothing is added to the frame statistics, but the scene is still drawn.
void App::OverlayFrame(float dt) {
    // The game is paused behind the advertisement: no game frame, no game time.
    Input::BeginFrame();
    EngineSystems::DispatchOverlayPointer();
    // Capped, so a long stall does not pass through the advertisement in one jump.
    AdService::Get().Update(std::min(dt, Time::kMaxFrameTime));
    backend_->Render(*scene_);
}

// With draw false the step gets no render callback, which lets PilotFrames advance the game
// several times for one picture.
void App::Frame(float dt, bool draw) {
    const FrameTiming t = draw ? loop_.Step(*scene_, dt, [this] { backend_->Render(*scene_); }) : loop_.Step(*scene_, dt);
    logicStats_.Add(t.logic);
    physicsStats_.Add(t.physics);
    renderStats_.Add(t.render);
    // The sum of the measured work, without the wait in Present; the time between shown frames is
    // collected separately by Run.
    frameStats_.Add(t.logic + t.physics + t.render);
    // Once every system has warmed up (first planet built, caches filled),
    // so a later rise is growth over the session.
    if (frameStats_.Count() == static_cast<uint64_t>(kWarmUpFrames)) memoryAfterWarmUpKb_ = PeakRssKb();
}

void App::PilotFrames(float dt) {
    // The pilot plans on copies that play frames of 1/60 s: in a window its
    // run plays the same frames, as many as the time since the last drawn
    // frame holds (one at least, four at most), so it follows the very run
    // that was planned. A window too slow for that slows the game down
    // rather than send the ball elsewhere.
    constexpr float kPilotFrame = 1.0f / 60.0f;
    pilotClock_ += dt;
    // From an empty clock, 0.040 s holds 2.4 pilot frames: two are played and about 0.0067 s
    // carries over. 0.010 s still plays one, and the debt is forgiven by clamping to 0. 0.100 s
    // would hold six, but four are played and the rest is cut to one frame's worth, so a slow
    // window does not pile up a backlog.
    const int n = std::clamp(static_cast<int>(pilotClock_ / kPilotFrame), 1, 4);
    pilotClock_ = std::clamp(pilotClock_ - n * static_cast<double>(kPilotFrame), 0.0, static_cast<double>(kPilotFrame));
    for (int i = 0; i < n; ++i) {
        // The pilot decides before each step, as it did when planning; only the last step of the
        // batch is drawn.
        hooks_.autopilotFrame(*scene_, loop_);
        Frame(kPilotFrame, i == n - 1);
    }
}

// --export / --import: the progress file and nothing else; no scene loads.
int App::MoveProgress() {
    // Export wins when both flags are given. A missing hook is reported as an error, not passed
    // over, so the caller of the program never takes it for success.
    const bool out = !options_.exportTo.empty();
    const auto& hook = out ? hooks_.exportProgress : hooks_.importProgress;
    const std::string file = out ? options_.exportTo : options_.importFrom;
    const std::string error = hook ? hook(file) : "this build cannot move progress";
    if (!error.empty()) {
        std::fprintf(stderr, "globetrot: %s %s: %s\n", out ? "--export" : "--import", file.c_str(), error.c_str());
        return 1;
    }
    std::printf("globetrot: progress %s %s\n", out ? "written to" : "taken from", file.c_str());
    return 0;
}

int App::Run() {
    if (options_.help) {
        std::fputs(Options::Usage(), stdout);
        return 0;
    }
    if (options_.version) {
        std::printf("globetrot %s\n", GT_VERSION);
        return 0;
    }
    // Answered before Start, which would look up "list" as the name of a device.
    if (options_.device == "list") {
        for (const auto& p : Screen::Devices())
            std::printf("%s%s\n", p.name.c_str(), p.canRotate ? (" (also " + p.name + "-landscape)").c_str() : "");
        return 0;
    }
    // Moving progress needs the store and the content's world list, no window or sound.
    if (!options_.exportTo.empty() || !options_.importFrom.empty()) options_.headless = true;
    std::string error;
    if (!Start(&error)) {
        std::fprintf(stderr, "globetrot: %s\n", error.c_str());
        return startExit_;
    }
    if (!options_.exportTo.empty() || !options_.importFrom.empty()) return MoveProgress();

    // These callbacks capture this and reach into the scene and backend, so they are built only
    // after Start has succeeded.
    Automation::Hooks ah;
    ah.screenSize = {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    ah.findButton = [this](const std::string& t) { return EngineSystems::FindButton(*scene_, t); };
    ah.isPlaying = hooks_.isPlaying;
    ah.isActive = [this](const std::string& n) { return scene_->Find(n) != nullptr; };
    ah.now = [this] { return scriptClock_; };
    ah.dump = [this](const std::string& p) { return WriteDump(p); };
    ah.screenshot = [this](const std::string& p) {
        std::string err;
        if (backend_->Screenshot(p, &err)) return true;
        Log::Error(err);
        return false;
    };

    int exitCode = 0;
    long frames = 0;
    bool running = true;
    // A static flag: cleared so that a request left from before the loop does not end it on the
    // first pass.
    Application::quitRequested = false;
    Clock::time_point lastPresent{};  // none yet: the epoch
    while (running) {
        if (!backend_->PollEvents() || Application::quitRequested) break;
        if (backend_->Paused()) {
            // In the background: no frames and no game time.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Called for its effect, with the result dropped, so the time spent paused is not
            // handed to the game on resuming. Clearing lastPresent likewise keeps the pause out of
            // the gap statistics.
            backend_->FrameTime();
            lastPresent = {};
            pilotClock_ = 0;
            continue;
        }
        // The script steps before the frame is played. A failure breaks out instead of returning,
        // so the requested screenshot, dump and statistics are still produced, often just what is
        // needed to see why it failed.
        if (script_) {
            const auto st = script_->Step(ah);
            if (st == Automation::Status::Failed) {
                std::fprintf(stderr, "globetrot: %s\n", script_->Error().c_str());
                exitCode = 3;
                break;
            }
            if (st == Automation::Status::Quit || st == Automation::Status::Finished) break;
        }
        // Headless, the pilot is called once here and an ordinary frame follows. In a window
        // PilotFrames calls it before each of its fixed steps instead, so the two routes must not
        // both run.
        const bool pilot = options_.autoplay && hooks_.autopilotFrame;
        const bool pilotFrames = pilot && !options_.headless;
        if (pilot && !pilotFrames) hooks_.autopilotFrame(*scene_, loop_);
        const float dt = backend_->FrameTime();
        // Script time grows by the capped frame time, not by the wall clock, and goes on while an
        // advertisement covers the game.
        scriptClock_ += std::min(dt, Time::kMaxFrameTime);
        if (AdService::Get().Covering()) {
            // PilotFrames does not run behind an advertisement, so the pilot gets its call here.
            if (pilotFrames) hooks_.autopilotFrame(*scene_, loop_);
            OverlayFrame(dt);
        } else if (pilotFrames) {
            PilotFrames(dt);
        } else {
            Frame(dt);
        }
        // Negative means not measured yet, so only the first frame sets it.
        if (startupMs_ < 0) startupMs_ = Ms(ProcessStart(), Clock::now());
        // After the first frame every component has started: the run can begin.
        if (!levelBiome_.empty()) {
            // A non-empty name marks a level still waiting to start; clearing it below makes this
            // happen once.
            if (!hooks_.startLevel(levelBiome_, levelIndex_)) {
                std::fprintf(stderr, "globetrot: --level: no biome '%s' in '%s'\n", levelBiome_.c_str(),
                             options_.level.c_str());
                exitCode = 2;
                break;
            }
            levelBiome_.clear();
        }
        if (!options_.replay.empty()) {
            const std::string why =
                hooks_.startReplay ? hooks_.startReplay(options_.replay, options_.headless) : "no replays in this build";
            // Cleared before the result is looked at, so a replay is tried only once.
            options_.replay.clear();
            if (!why.empty()) {
                std::fprintf(stderr, "globetrot: --replay: %s\n", why.c_str());
                exitCode = 2;
                break;
            }
        }
        if (backend_->Redrawn()) ++drawnFrames_;
        backend_->Present();
        const auto presented = Clock::now();
        if (lastPresent != Clock::time_point{}) gapStats_.Add(Ms(lastPresent, presented));
        lastPresent = presented;
        ++frames;
        // A negative limit means none. The test comes after the frame, so a limit of 0 still plays
        // one. Overlay frames count towards it; paused passes do not.
        if (options_.frames >= 0 && frames >= options_.frames) running = false;
    }

    // From here on a failure changes the exit code only if it is still 0, so an earlier cause is
    // not hidden by a later one.
    if (!options_.screenshot.empty()) {
        std::string err;
        if (!backend_->Screenshot(options_.screenshot, &err)) {
            std::fprintf(stderr, "globetrot: %s\n", err.c_str());
            if (exitCode == 0) exitCode = 1;
        }
    }
    if (!options_.dump.empty() && !WriteDump(options_.dump)) {
        std::fprintf(stderr, "globetrot: cannot write %s\n", options_.dump.c_str());
        if (exitCode == 0) exitCode = 1;
    }
    if (options_.stats) PrintStats();
    // The game's own code is asked for last, and only when nothing else went wrong.
    if (exitCode == 0 && hooks_.exitCode) exitCode = hooks_.exitCode();
    return exitCode;
}

nlohmann::json App::Dump() const {
    nlohmann::json d;
    d["frame"] = Time::FrameCount();
    d["time"] = Time::Now();
    nlohmann::json prefs = nlohmann::json::object();
    // The store exists only once Start has created it; until then the dump has an empty object
    // here.
    if (prefs_)
        for (const auto& e : prefs_->All()) {
            nlohmann::json v;
            // The visitor assigns whichever type the preference holds, so numbers stay numbers in
            // the JSON and text stays text.
            std::visit([&](const auto& x) { v = x; }, e.value);
            prefs[e.key] = {{"type", Preferences::TypeName(e.type)}, {"value", v}};
        }
    d["prefs"] = prefs;
    // Set to empty values first so that these keys are present even when no hook fills them. The
    // hook runs after the engine's part and can replace what is there.
    d["saves"] = nlohmann::json::object();
    d["game"] = nullptr;
    d["ball"] = nullptr;
    d["planet"] = nullptr;
    if (scene_) EngineSystems::FillUiDump(*scene_, d);
    if (hooks_.fillDump) hooks_.fillDump(d);
    nlohmann::json log = nlohmann::json::array();
    for (const auto& l : Log::Lines()) log.push_back({{"level", Log::LevelName(l.level)}, {"text", l.text}});
    d["log"] = log;
    d["logDropped"] = Log::Dropped();
    return d;
}

bool App::WriteDump(const std::string& path) const {
    std::ofstream out(path);
    if (!out) return false;
    // Text that is not valid UTF-8 is written with replacement characters; by default dump() would
    // throw on it.
    out << Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return static_cast<bool>(out);
}

void App::PrintStats() const {
    const double tm = frameStats_.Mean(), tp = frameStats_.Percentile(0.99);
    const double lm = logicStats_.Mean(), lp = logicStats_.Percentile(0.99);
    const double pm = physicsStats_.Mean(), pp = physicsStats_.Percentile(0.99);
    const double rm = renderStats_.Mean(), rp = renderStats_.Percentile(0.99);
    std::printf("startup to first frame: %.1f ms\n", startupMs_);
    std::printf("frames: %llu (%ld drawn; the others showed nothing new)\n",
                static_cast<unsigned long long>(frameStats_.Count()), drawnFrames_);
    std::printf("frame time mean %.3f ms, p99 %.3f ms\n", tm, tp);
    std::printf("  logic   mean %.3f ms, p99 %.3f ms\n", lm, lp);
    std::printf("  physics mean %.3f ms, p99 %.3f ms\n", pm, pp);
    std::printf("  render  mean %.3f ms, p99 %.3f ms\n", rm, rp);
    // Measured from one Present to the next, so unlike the times above it includes waiting and
    // event handling.
    std::printf("gap between frames mean %.3f ms, p99 %.3f ms, longest %.3f ms\n", gapStats_.Mean(),
                gapStats_.Percentile(0.99), gapStats_.Max());
    std::printf("draw calls (last frame): %d\n", backend_ ? backend_->DrawCalls() : 0);
    // This and the closing line read the same never-falling peak, so their difference is growth
    // after warm-up: 180.0 MB here and 196.0 MB at the end means 16 MB more.
    if (memoryAfterWarmUpKb_ >= 0)
        std::printf("peak resident memory after %ld frames: %.1f MB\n", kWarmUpFrames, memoryAfterWarmUpKb_ / 1024.0);
    if (g_memoryMarkKb >= 0)
        std::printf("peak resident memory once %s: %.1f MB\n", g_memoryMark.c_str(), g_memoryMarkKb / 1024.0);
    std::printf("peak resident memory: %.1f MB\n", PeakRssKb() / 1024.0);
}
