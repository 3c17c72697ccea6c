// A phone can die in the middle of a save. A child process saves the eight
// files over and over, alternating two contents, and is killed at random
// moments; after every kill each file must read back whole, as one of the
// two contents, and interrupted writes must not leave litter that grows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "game/GameTestKit.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/io/File.h"
#include "platform/serial/Nrbf.h"

namespace {
namespace fs = std::filesystem;
using Lock = DataStream::LockArray;

struct Progress {
    NetList<std::string> biomes;
    std::array<Lock, 6> locks{};
    NetList<int32_t> skins;
};

const std::array<const char*, 6> kLockFiles = {"EarthLock.save", "DesertLock.save", "FossilLock.save",
                                               "CandyLock.save", "EgyptLock.save",  "RacingLock.save"};

// Two contents that differ in every file, and in length for the lists, so
// a torn mix of them can't pass for either.
Progress Old() {
    Progress p;
    p.biomes.Add("Earth");
    for (Lock& l : p.locks) l[0] = true;
    p.skins.Add(0);
    return p;
}
Progress New() {
    Progress p;
    for (const char* b : {"Earth", "Desert", "Fossil", "Candy", "Egypt", "Racing"}) p.biomes.Add(b);
    for (Lock& l : p.locks) l.fill(true);
    for (int i = 0; i < 40; ++i) p.skins.Add(i);
    return p;
}

void SaveAll(const Progress& p) {
    DataStream::SerializeData(p.biomes, "BiomeLock.save");
    for (size_t i = 0; i < kLockFiles.size(); ++i) DataStream::SerializeData(p.locks[i], kLockFiles[i]);
    DataStream::SerializeData(p.skins, "UnlockedSkins.save");
}

NrbfValue AsValue(const Lock& l) { return NrbfValue(std::vector<bool>(l.begin(), l.end())); }

// The decoded object each file holds under a content.
std::map<std::string, NrbfValue> Expected(const Progress& p) {
    std::map<std::string, NrbfValue> m;
    m["BiomeLock.save"] = NrbfValue(p.biomes);
    for (size_t i = 0; i < kLockFiles.size(); ++i) m[kLockFiles[i]] = AsValue(p.locks[i]);
    m["UnlockedSkins.save"] = NrbfValue(p.skins);
    return m;
}

[[noreturn]] void SaveForever(bool startWithNew) {
    // The child only writes; its log must not grow without bound.
    for (bool flip = startWithNew;; flip = !flip) {
        Log::Clear();
        SaveAll(flip ? New() : Old());
    }
}

TEST(CrashSafety, KilledMidSaveLeavesOldOrNewNeverTorn) {
    GameWorld world;
    SaveAll(Old());
    const auto oldFiles = Expected(Old());
    const auto newFiles = Expected(New());

    std::mt19937 rng(20240611);
    // Most of a save is waiting for the disk, so kills spread over a few
    // milliseconds land in every step of it.
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int rounds = 0, changed = 0, interrupted = 0;
    std::map<std::string, NrbfValue> last = oldFiles;
    const auto start = std::chrono::steady_clock::now();
    for (; rounds < 200; ++rounds) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) SaveForever(rounds % 2 == 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own";

        for (const auto& [file, oldValue] : oldFiles) {
            SCOPED_TRACE("round " + std::to_string(rounds) + ", " + file);
            const std::string path = world.SavePath(file);
            // Every file existed before the first round; a save never removes one.
            auto bytes = File::ReadBytes(path);
            ASSERT_TRUE(bytes.has_value()) << "the file is gone";
            NrbfValue v;
            try {
                v = ReadNrbf(*bytes);
            } catch (const SerializationError& e) {
                FAIL() << "torn file: " << e.what();
            }
            ASSERT_TRUE(v == oldValue || v == newFiles.at(file)) << "a mix of the two contents";
            if (!(v == last[file])) ++changed;
            last[file] = v;
        }
        // A write cut short may leave its temporary file; the next save of the
        // same file must clear it, so there is never more than one per file.
        std::map<std::string, int> temps;
        for (const auto& e : fs::directory_iterator(world.Root())) {
            const std::string name = e.path().filename().string();
            const size_t at = name.find(".tmp");
            if (at == std::string::npos) continue;
            ++temps[name.substr(0, at)];
        }
        if (!temps.empty()) ++interrupted;
        for (const auto& [file, n] : temps) ASSERT_LE(n, 1) << "round " << rounds << ": temporaries of " << file;
        // And nothing else appears beside the saves.
        for (const auto& e : fs::directory_iterator(world.Root())) {
            const std::string name = e.path().filename().string();
            if (name == "files" || name.find(".tmp") != std::string::npos) continue;
            ASSERT_TRUE(oldFiles.count(name)) << "stray file " << name;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("changed", changed);
    RecordProperty("interrupted", interrupted);
    std::printf("%d kills in %.1f s: %d file changes seen, %d kills left a temporary file\n", rounds, seconds,
                changed, interrupted);
    // Without changes the kills all landed before the first write and proved nothing.
    EXPECT_GT(changed, 0);

    // A later launch reads whatever the last kill left, with no error.
    Log::Clear();
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    const nlohmann::json store = {{"name", "Progress"},
                                  {"components", nlohmann::json::array({{{"type", "DataStream"}}})}};
    world.Load({{"objects", nlohmann::json::array({store})}});
    for (const LogLine& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}
}  // namespace
