#include "platform/core/Scene.h"
#include "persistence/DataStream.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "game/Singleton.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/prefs/Prefs.h"
#include "platform/serial/Nrbf.h"

namespace {
const char* kBiomeFile = "BiomeLock.save";
const char* kEarthFile = "EarthLock.save";
const char* kDesertFile = "DesertLock.save";
const char* kFossilFile = "FossilLock.save";
const char* kCandyFile = "CandyLock.save";
const char* kEgyptFile = "EgyptLock.save";
const char* kRacingFile = "RacingLock.save";
const char* kSkinsFile = "UnlockedSkins.save";

std::vector<uint8_t> Encode(const DataStream::LockArray& a) { return WriteBoolArray(std::vector<bool>(a.begin(), a.end())); }
std::vector<uint8_t> Encode(const NetList<std::string>& l) { return WriteStringList(l); }
std::vector<uint8_t> Encode(const NetList<int32_t>& l) { return WriteIntList(l); }

// The object a file holds when the store starts afresh, kept when a load
// gives nothing so the game is never without its progress objects.
DataStream::LockArray StartingLocks(bool earth) {
    DataStream::LockArray a{};
    a[0] = earth;
    return a;
}
NetList<std::string> StartingBiomes() {
    NetList<std::string> l;
    l.Add("Earth");
    return l;
}
NetList<int32_t> StartingSkins() {
    NetList<int32_t> l;
    l.Add(0);
    return l;
}

template <class T>
std::optional<T> Extract(const NrbfValue& v);
template <>
std::optional<DataStream::LockArray> Extract(const NrbfValue& v) {
    const auto* b = v.BoolArray();
    if (!b || b->size() != 9) return std::nullopt;
    DataStream::LockArray a{};
    for (size_t i = 0; i < 9; ++i) a[i] = (*b)[i];
    return a;
}
template <>
std::optional<NetList<std::string>> Extract(const NrbfValue& v) {
    if (const auto* l = v.StringList()) return *l;
    return std::nullopt;
}
template <>
std::optional<NetList<int32_t>> Extract(const NrbfValue& v) {
    if (const auto* l = v.IntList()) return *l;
    return std::nullopt;
}

// A save cut short by a crash leaves its temporary ("<file>.tmp." and six
// characters) beside the file. Saves run one at a time, so any such file is
// an orphan; clearing them before each save keeps at most one per file.
void ClearInterruptedSaves(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp.";
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}

// Keeps a file the game cannot read, instead of overwriting it later.
void KeepAside(const std::string& path) {
    std::string target = path + ".damaged";
    for (int n = 1; File::Exists(target) && n < 1000; ++n) target = path + ".damaged." + std::to_string(n);
    std::string err;
    if (File::Rename(path, target, &err))
        Log::Error("kept the unreadable save file aside as " + target);
    else
        Log::Error("could not keep the unreadable save file aside: " + err);
}
}  // namespace

void DataStream::Describe(TypeInfo<DataStream>& t) { t.Order(20); }

DataStream* DataStream::Instance() { return IsLive(instance_) ? instance_.Get() : nullptr; }

const std::array<const char*, 8>& DataStream::FileNames() {
    static const std::array<const char*, 8> names = {kBiomeFile, kEarthFile, kDesertFile, kFossilFile,
                                                     kCandyFile, kEgyptFile, kRacingFile, kSkinsFile};
    return names;
}

void DataStream::OnCreate() {
    if (!ClaimInstance(instance_, this)) return;
    for (LockArray* a : {&earthLevelLockData, &desertLevelLockData, &fossilLevelLockData, &candyLevelLockData,
                         &egyptLevelLockData, &racingLevelLockData})
        a->fill(false);
    earthLevelLockData[0] = true;
    if (Prefs::GetInt(PrefKeys::FirstRun) != 0) {
        LoadLevelData();
        LoadSkins();
        return;
    }
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    unlockedSkins.Add(0);
    biomeLock.Add("Earth");
    SaveBiomeData();
    SaveEarthData();
    SaveDesertData();
    SaveFossilData();
    SaveEgyptData();
    SaveCandyData();
    SaveRacingData();
    SaveSkins();
}

void DataStream::LoadLock(LockArray& field, const char* file, bool earth) {
    if (auto v = DeserializeData<LockArray>(file))
        field = *v;
    else
        field = StartingLocks(earth);
}

void DataStream::LoadLevelData() {
    if (auto v = DeserializeData<NetList<std::string>>(kBiomeFile))
        biomeLock = *v;
    else
        biomeLock = StartingBiomes();
    LoadLock(earthLevelLockData, kEarthFile, true);
    LoadLock(desertLevelLockData, kDesertFile, false);
    LoadLock(fossilLevelLockData, kFossilFile, false);
    LoadLock(candyLevelLockData, kCandyFile, false);
    LoadLock(egyptLevelLockData, kEgyptFile, false);
    LoadLock(racingLevelLockData, kRacingFile, false);
}

void DataStream::LoadSkins() {
    if (auto v = DeserializeData<NetList<int32_t>>(kSkinsFile))
        unlockedSkins = *v;
    else
        unlockedSkins = StartingSkins();
}

void DataStream::SaveBiomeData() { SerializeData(biomeLock, kBiomeFile); }
void DataStream::SaveEarthData() { SerializeData(earthLevelLockData, kEarthFile); }
void DataStream::SaveDesertData() { SerializeData(desertLevelLockData, kDesertFile); }
void DataStream::SaveFossilData() { SerializeData(fossilLevelLockData, kFossilFile); }
void DataStream::SaveEgyptData() { SerializeData(egyptLevelLockData, kEgyptFile); }
void DataStream::SaveCandyData() { SerializeData(candyLevelLockData, kCandyFile); }
void DataStream::SaveRacingData() { SerializeData(racingLevelLockData, kRacingFile); }
void DataStream::SaveSkins() { SerializeData(unlockedSkins, kSkinsFile); }

template <class T>
void DataStream::SerializeData(const T& data, const std::string& filename) {
    const std::string path = PathForDocumentsFile(filename);
    std::vector<uint8_t> bytes;
    try {
        bytes = Encode(data);
    } catch (const SerializationError& e) {
        Log::Error(e.what());
        return;
    }
    // Written beside the old file and renamed over it: a crash leaves the
    // old or the new message, never a torn one.
    ClearInterruptedSaves(path);
    std::string err;
    if (!File::WriteAtomic(path, std::span<const uint8_t>(bytes), &err)) Log::Error("cannot save " + path + ": " + err);
}

template <class T>
std::optional<T> DataStream::DeserializeData(const std::string& filename) {
    const std::string path = PathForDocumentsFile(filename);
    if (!File::Exists(path)) {
        Log::Info("file not exists" + filename);
        return std::nullopt;
    }
    std::optional<T> result;
    if (File::Length(path) == 0) {
        // An empty file gets the all-false lock message.
        SerializeData(LockArray{}, filename);
    } else {
        std::string err;
        auto bytes = File::ReadBytes(path, &err);
        if (!bytes) {
            Log::Error("cannot read " + path + ": " + err);
        } else {
            bool damaged = false;
            try {
                NrbfValue v = ReadNrbf(std::span<const uint8_t>(*bytes));
                if (!v.IsNull()) {
                    result = Extract<T>(v);
                    if (!result) {
                        Log::Error(filename + " holds a " + NrbfValue::KindName(v.Kind()) + ", not the object expected");
                        damaged = true;
                    }
                }
            } catch (const SerializationError& e) {
                Log::Error(e.what());
                damaged = true;
            }
            if (damaged) KeepAside(path);
        }
    }
    Log::Info("file exists " + filename);
    return result;
}

template void DataStream::SerializeData(const LockArray&, const std::string&);
template void DataStream::SerializeData(const NetList<std::string>&, const std::string&);
template void DataStream::SerializeData(const NetList<int32_t>&, const std::string&);
template std::optional<DataStream::LockArray> DataStream::DeserializeData(const std::string&);
template std::optional<NetList<std::string>> DataStream::DeserializeData(const std::string&);
template std::optional<NetList<int32_t>> DataStream::DeserializeData(const std::string&);

std::string DataStream::PathForDocumentsFile(const std::string& filename) {
    return PathForDocumentsFile(filename, Application::platform, Application::dataPath, Application::persistentDataPath);
}

std::string DataStream::PathForDocumentsFile(const std::string& filename, RuntimePlatform platform,
                                             const std::string& dataPath, const std::string& persistentDataPath) {
    auto beforeLastSlash = [](const std::string& s) {
        const size_t i = s.rfind('/');
        return i == std::string::npos ? std::string() : s.substr(0, i);
    };
    if (platform == RuntimePlatform::IPhonePlayer) {
        std::string p = dataPath.size() >= 5 ? dataPath.substr(0, dataPath.size() - 5) : std::string();
        p = beforeLastSlash(p);
        return Paths::JoinPath(Paths::JoinPath(p, "Documents"), filename);
    }
    return Paths::JoinPath(beforeLastSlash(persistentDataPath), filename);
}
