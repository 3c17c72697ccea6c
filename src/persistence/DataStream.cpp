#include "platform/core/Scene.h"
#include "persistence/DataStream.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/Feedback.h"
#include "common/Singleton.h"
#include "common/Worlds.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/prefs/Prefs.h"
#include "platform/serial/Nrbf.h"

namespace {
// The design's per-world fields, bound to a registry entry by its "field".
struct Bound {
    const char* field;
    DataStream::LockArray DataStream::*lock;
    DataStream::IntArray DataStream::*score;
    DataStream::IntArray DataStream::*star;
};
constexpr Bound kBound[] = {
    {"earth", &DataStream::earthLevelLockData, &DataStream::earthLevelScoreData, &DataStream::earthLevelStarData},
    {"desert", &DataStream::desertLevelLockData, &DataStream::desertLevelScoreData, &DataStream::desertLevelStarData},
    {"fossil", &DataStream::fossilLevelLockData, &DataStream::fossilLevelScoreData, &DataStream::fossilLevelStarData},
    {"candy", &DataStream::candyLevelLockData, &DataStream::candyLevelScoreData, &DataStream::candyLevelStarData},
    {"egypt", &DataStream::egyptLevelLockData, &DataStream::egyptLevelScoreData, &DataStream::egyptLevelStarData},
    {"racing", &DataStream::racingLevelLockData, &DataStream::racingLevelScoreData, &DataStream::racingLevelStarData},
};
const Bound* BoundTo(const std::string& field) {
    for (const Bound& b : kBound)
        if (field == b.field) return &b;
    return nullptr;
}
const std::string& NameOfField(const char* field) {
    static const std::string none;
    for (const World& w : Worlds::All())
        if (w.field == field) return w.name;
    return none;
}

std::vector<uint8_t> Encode(const DataStream::LockArray& a) { return WriteBoolArray(std::vector<bool>(a.begin(), a.end())); }
std::vector<uint8_t> Encode(const NetList<std::string>& l) { return WriteStringList(l); }
std::vector<uint8_t> Encode(const NetList<int32_t>& l) { return WriteIntList(l); }

// The object a file holds when the store starts afresh, kept when a load
// gives nothing so the game is never without its progress objects.
DataStream::LockArray StartingLocks(bool first) {
    DataStream::LockArray a{};
    a[0] = first;
    return a;
}
NetList<std::string> StartingBiomes() {
    NetList<std::string> l;
    l.Add(Worlds::FirstName());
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
        File::Remove(it->path().string());
    }
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::optional<std::vector<uint8_t>> Unhex(const std::string& text) {
    if (text.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

// What an empty file of each kind is given: its own starting object, except
// the lock files, which get the nine-false lock message.
template <class T>
T EmptyFileContent();
template <>
DataStream::LockArray EmptyFileContent() { return DataStream::LockArray{}; }
template <>
NetList<std::string> EmptyFileContent() { return StartingBiomes(); }
template <>
NetList<int32_t> EmptyFileContent() { return StartingSkins(); }
}  // namespace

// Keeps a file the game cannot read aside, instead of overwriting it later.
// Where even that fails, the file is left alone and its progress lives in
// memory for this session.
void DataStream::KeepAside(const std::string& filename, const std::string& path) {
    std::string target = path + ".damaged";
    for (int n = 1; File::Exists(target) && n < 1000; ++n) target = path + ".damaged." + std::to_string(n);
    std::string err = "every name for a kept copy is taken";
    // Never over an earlier kept copy.
    if (!File::Exists(target) && File::Rename(path, target, &err)) {
        Log::Error("kept the unreadable save file aside as " + target);
        return;
    }
    Log::Error("could not keep the unreadable save file aside (" + err + "); " + filename +
               " is left as it is and this session's progress for it is kept in memory only");
    untouchable_.insert(filename);
}

void DataStream::Describe(TypeInfo<DataStream>& t) { t.Order(20); }

DataStream* DataStream::Instance() { return IsLive(instance_) ? instance_.Get() : nullptr; }

std::vector<std::string> DataStream::FileNames() {
    std::vector<std::string> names = {kBiomeFile};
    for (const World& w : Worlds::All()) names.push_back(w.saveFile);
    names.push_back(kSkinsFile);
    return names;
}

DataStream::Progress DataStream::ProgressOf(const std::string& world) {
    const World* w = Worlds::Find(world);
    if (!w) return {};
    if (const Bound* b = BoundTo(w->field)) return {&(this->*b->lock), &(this->*b->score), &(this->*b->star), w->saveFile};
    Stored& s = stored_[w->name];
    return {&s.lock, &s.score, &s.star, w->saveFile};
}

bool DataStream::SaveWorldData(const std::string& world) {
    const Progress p = ProgressOf(world);
    if (!p) return false;
    SerializeData(*p.lock, p.saveFile);
    return true;
}

void DataStream::OnCreate() {
    if (!ClaimInstance(instance_, this)) return;
    untouchable_.clear();
    toldNotSaved_ = false;
    FinishInterruptedSaves();
    for (const World& w : Worlds::All()) ProgressOf(w.name).lock->fill(false);
    if (Progress first = ProgressOf(Worlds::FirstName())) (*first.lock)[0] = true;
    if (Prefs::GetInt(PrefKeys::FirstRun) != 0) {
        LoadLevelData();
        LoadSkins();
        return;
    }
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    // "FirstRun" says nothing when the preferences were lost or damaged, so
    // the files decide: the starting progress goes only where no file is.
    // An existing file is read (or kept aside when it cannot be) and never
    // replaced by starting progress.
    bool kept = false;
    for (const std::string& f : FileNames()) kept = kept || File::Exists(PathForDocumentsFile(f));
    if (!kept) {
        unlockedSkins.Add(0);
        biomeLock.Add(Worlds::FirstName());
        SaveBiomeData();
        for (const World& w : Worlds::All()) SaveWorldData(w.name);
        SaveSkins();
        return;
    }
    Log::Warning("no record of an earlier launch, but save files are there: the progress in them was kept");
    LoadLevelData();
    LoadSkins();
    // Only the files that are still absent get their starting object.
    auto absent = [](const std::string& f) { return !File::Exists(PathForDocumentsFile(f)); };
    if (absent(kBiomeFile)) SaveBiomeData();
    for (const World& w : Worlds::All())
        if (absent(w.saveFile)) SaveWorldData(w.name);
    if (absent(kSkinsFile)) SaveSkins();
}

void DataStream::LoadLock(LockArray& field, const std::string& file, bool first) {
    if (untouchable_.count(file)) return;  // its progress lives in memory only: keep what the session has
    if (auto v = DeserializeData<LockArray>(file))
        field = *v;
    else
        field = StartingLocks(first);
}

void DataStream::LoadLevelData() {
    if (untouchable_.count(kBiomeFile)) {
        // kept in memory, as the file could not be read nor moved aside
    } else if (auto v = DeserializeData<NetList<std::string>>(kBiomeFile)) {
        biomeLock = *v;
    } else {
        biomeLock = StartingBiomes();
    }
    const auto& all = Worlds::All();
    for (size_t i = 0; i < all.size(); ++i) LoadLock(*ProgressOf(all[i].name).lock, all[i].saveFile, i == 0);
}

void DataStream::LoadSkins() {
    if (untouchable_.count(kSkinsFile)) return;
    if (auto v = DeserializeData<NetList<int32_t>>(kSkinsFile))
        unlockedSkins = *v;
    else
        unlockedSkins = StartingSkins();
}

void DataStream::SaveBiomeData() { SerializeData(biomeLock, kBiomeFile); }
void DataStream::SaveEarthData() { SaveWorldData(NameOfField("earth")); }
void DataStream::SaveDesertData() { SaveWorldData(NameOfField("desert")); }
void DataStream::SaveFossilData() { SaveWorldData(NameOfField("fossil")); }
void DataStream::SaveEgyptData() { SaveWorldData(NameOfField("egypt")); }
void DataStream::SaveCandyData() { SaveWorldData(NameOfField("candy")); }
void DataStream::SaveRacingData() { SaveWorldData(NameOfField("racing")); }
void DataStream::SaveSkins() { SerializeData(unlockedSkins, kSkinsFile); }

bool DataStream::WriteSave(const std::string& filename, const std::vector<uint8_t>& bytes) {
    const std::string path = PathForDocumentsFile(filename);
    // Written beside the old file and renamed over it: a crash leaves the
    // old or the new message, never a torn one.
    ClearInterruptedSaves(path);
    std::string err;
    if (File::WriteAtomic(path, std::span<const uint8_t>(bytes), &err)) {
        // The file now holds all the session knows of it, a waiting copy included.
        if (Prefs::HasKey(PrefKeys::PendingSave(filename))) Prefs::DeleteKey(PrefKeys::PendingSave(filename));
        return true;
    }
    Log::Error("cannot save " + path + ": " + err);
    return false;
}

int DataStream::Coins() { return std::max(0, Prefs::GetInt(PrefKeys::PlayerCoins)); }

void DataStream::TellNotSaved() {
    if (toldNotSaved_) return;
    toldNotSaved_ = true;
    Feedback::Say(Strings::Get("feedback.notSaved"));
}

std::optional<int> DataStream::SaveWithCoins(int coinsDelta, const std::function<void()>& saves) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // The coins, what `saves` sets in the preferences and the new bytes of
    // every file go in one transaction; each file is then written and its
    // waiting copy dropped. A file that cannot be written yet is finished
    // from its waiting copy, which also stands in for it until then.
    Prefs::Begin();
    collecting_ = &files;
    saves();
    collecting_ = nullptr;
    int coins = coinsDelta;
    if (Prefs::GetInt(PrefKeys::PlayerCoins) < 0)
        Prefs::SetInt(PrefKeys::PlayerCoins, coins);  // a negative total counts as 0 (see Coins)
    else
        coins = Prefs::AddInt(PrefKeys::PlayerCoins, coinsDelta);
    for (const auto& [name, bytes] : files) Prefs::SetString(PrefKeys::PendingSave(name), Hex(bytes));
    if (!Prefs::Commit()) {
        Log::Error(std::string("nothing of this change was stored") + (Prefs::DiskFull() ? ": the disk is full" : ""));
        TellNotSaved();
        return std::nullopt;
    }
    for (const auto& [name, bytes] : files)
        if (!WriteSave(name, bytes)) TellNotSaved();
    return coins;
}

// Saves whose coins were stored before a crash cut them short are written now,
// before anything reads the files.
void DataStream::FinishInterruptedSaves() {
    for (const std::string& f : FileNames()) {
        if (!Prefs::HasKey(PrefKeys::PendingSave(f))) continue;
        const auto bytes = Unhex(Prefs::GetString(PrefKeys::PendingSave(f)));
        bool valid = bytes && !bytes->empty();
        if (valid) {
            try {
                ReadNrbf(std::span<const uint8_t>(*bytes));
            } catch (const SerializationError&) {
                valid = false;
            }
        }
        if (!valid) {
            Log::Error("the interrupted save of " + f + " cannot be finished: its record is damaged");
            Prefs::DeleteKey(PrefKeys::PendingSave(f));
            continue;
        }
        if (WriteSave(f, *bytes)) Log::Info("finished the save of " + f + " that a crash interrupted");
    }
}

template <class T>
void DataStream::SerializeData(const T& data, const std::string& filename) {
    if (untouchable_.count(filename)) return;  // said once, when the file could not be kept aside
    std::vector<uint8_t> bytes;
    try {
        bytes = Encode(data);
    } catch (const SerializationError& e) {
        Log::Error(e.what());
        return;
    }
    if (collecting_) {
        collecting_->emplace_back(filename, std::move(bytes));
        return;
    }
    if (!WriteSave(filename, bytes)) TellNotSaved();
}

template <class T>
std::optional<T> DataStream::DeserializeData(const std::string& filename) {
    const std::string path = PathForDocumentsFile(filename);
    // A save whose coins are stored but which could not be written yet: its
    // waiting copy is what the file would hold.
    if (Prefs::HasKey(PrefKeys::PendingSave(filename))) {
        if (const auto bytes = Unhex(Prefs::GetString(PrefKeys::PendingSave(filename)))) {
            try {
                if (auto v = Extract<T>(ReadNrbf(std::span<const uint8_t>(*bytes)))) {
                    WriteSave(filename, *bytes);
                    return v;
                }
            } catch (const SerializationError&) {
            }
        }
    }
    if (!File::Exists(path)) {
        Log::Info("file not exists" + filename);
        return std::nullopt;
    }
    std::optional<T> result;
    std::string err;
    const auto bytes = File::ReadBytes(path, &err);
    if (!bytes) {
        // Unreadable (no permission, too large, not a regular file): kept
        // aside like a malformed file, so the next save cannot overwrite it.
        Log::Error("cannot read " + filename + ": " + err);
        KeepAside(filename, path);
    } else if (bytes->empty()) {
        SerializeData(EmptyFileContent<T>(), filename);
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
        if (damaged) KeepAside(filename, path);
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
