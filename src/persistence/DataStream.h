#pragma once
// The progress store: unlocked biomes, level locks per biome (and the
// in-memory scores and stars), owned skins. Eight save files in the binary
// format .NET writes, one object each, beside the persistent data directory.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/io/Application.h"
#include "platform/serial/NetList.h"

class DataStream final : public Component {
public:
    using LockArray = std::array<bool, 9>;
    using IntArray = std::array<int, 9>;

    static void Describe(TypeInfo<DataStream>& t);
    static DataStream* Instance();

    NetList<std::string> biomeLock;
    LockArray earthLevelLockData{};
    IntArray earthLevelScoreData{};
    IntArray earthLevelStarData{};
    LockArray desertLevelLockData{};
    IntArray desertLevelScoreData{};
    IntArray desertLevelStarData{};
    LockArray fossilLevelLockData{};
    IntArray fossilLevelScoreData{};
    IntArray fossilLevelStarData{};
    LockArray candyLevelLockData{};
    IntArray candyLevelScoreData{};
    IntArray candyLevelStarData{};
    LockArray egyptLevelLockData{};
    IntArray egyptLevelScoreData{};
    IntArray egyptLevelStarData{};
    LockArray racingLevelLockData{};
    IntArray racingLevelScoreData{};
    IntArray racingLevelStarData{};
    NetList<int32_t> unlockedSkins;

    // One world's level progress: the design's fields above for a world bound
    // to them, storage of its own for a world added in content. All null for
    // a name the registry does not hold.
    struct Progress {
        LockArray* lock = nullptr;
        IntArray* score = nullptr;
        IntArray* star = nullptr;
        std::string saveFile;
        explicit operator bool() const { return lock != nullptr; }
    };
    Progress ProgressOf(const std::string& world);
    // Writes that world's level locks to its save file; false for an unknown name.
    bool SaveWorldData(const std::string& world);

    void LoadLevelData();
    void LoadSkins();
    void SaveBiomeData();
    void SaveEarthData();
    void SaveDesertData();
    void SaveFossilData();
    void SaveEgyptData();
    void SaveCandyData();
    void SaveRacingData();
    void SaveSkins();

    // Adds coinsDelta to "PlayerCoins" and stores what the saves called by
    // `saves` write, and the preferences it sets, as one change that neither
    // a crash nor a full disk can split: after the next launch either the
    // coins, those preferences and every file changed, or none did. Gives the
    // new coin total, or nothing when nothing was stored (the player is told;
    // the caller undoes its change in memory).
    std::optional<int> SaveWithCoins(int coinsDelta, const std::function<void()>& saves);
    // The coin total as the game counts it: a negative stored total (a hand
    // edit) counts as 0, and stays as it is until coins are next stored.
    static int Coins();
    // Tells the player, once a session, that progress could not be saved.
    static void TellNotSaved();

    template <class T>
    static void SerializeData(const T& data, const std::string& filename);
    // None when the file is missing, empty or not a valid message of type T.
    template <class T>
    static std::optional<T> DeserializeData(const std::string& filename);

    static std::string PathForDocumentsFile(const std::string& filename);
    static std::string PathForDocumentsFile(const std::string& filename, RuntimePlatform platform,
                                            const std::string& dataPath, const std::string& persistentDataPath);

    // The files the store keeps whatever the worlds are.
    static constexpr const char* kBiomeFile = "BiomeLock.save";
    static constexpr const char* kSkinsFile = "UnlockedSkins.save";
    // Every save file, in load order: the unlocked worlds, each world's
    // locks in menu order, the owned skins.
    static std::vector<std::string> FileNames();

    // Moving progress between devices: one text file holding every save file
    // and the preferences (but the window's own), with a format version and
    // a checksum. Both work on the files and the store, not on a loaded
    // scene: the game reads what an import wrote when it next loads.
    static constexpr int kProgressVersion = 1;
    // Why an import was refused, for the player: the wording is the game's.
    enum class ImportFault { None, Foreign, Version, Damaged, NotStored };
    // The file's bytes, or none with the reason in *why.
    static std::optional<std::string> ExportProgress(std::string* why);
    // Checks the whole file first: a damaged or foreign one changes nothing
    // and says why. What it holds is then stored as one change that a crash
    // at any point cannot split (the next launch finishes it).
    static bool ImportProgress(const std::string& text, std::string* why, ImportFault* fault = nullptr);

private:
    void OnCreate() override;
    void LoadLock(LockArray& field, const std::string& file, bool first);
    static void KeepAside(const std::string& filename, const std::string& path);
    static bool WriteSave(const std::string& filename, const std::vector<uint8_t>& bytes);
    static void FinishInterruptedSaves();

    // While set, saves are collected here instead of written (SaveWithCoins).
    static inline std::vector<std::pair<std::string, std::vector<uint8_t>>>* collecting_ = nullptr;
    // Files that could neither be read nor moved aside: never written over.
    static inline std::set<std::string> untouchable_;
    static inline bool toldNotSaved_ = false;

    struct Stored {
        LockArray lock{};
        IntArray score{};
        IntArray star{};
    };
    std::map<std::string, Stored> stored_;  // worlds without design fields, by name

    static inline Ref<DataStream> instance_;
};
