#include "platform/core/Scene.h"
#include "persistence/DataStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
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

// ---- moving progress between devices ------------------------------------

namespace {
constexpr const char* kProgressFormat = "Globetrot progress";
// Keys that stay with the device: the window's antialiasing, and the
// records of saves under way (an export finishes those first).
bool KeptOnDevice(const std::string& key) {
    return key == "Msaa" || key.rfind(PrefKeys::PendingSave(""), 0) == 0;
}

// CRC-32 (the zlib polynomial) of the file's content: finds a damaged file.
uint32_t Crc32(const std::string& text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
std::string ChecksumOf(const nlohmann::json& body) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", Crc32(body.dump()));
    return std::string("crc32:") + buf;
}

bool Refuse(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// Whether bytes are a valid save of the kind the file holds.
bool ValidSave(const std::string& file, const std::vector<uint8_t>& bytes) {
    try {
        const NrbfValue v = ReadNrbf(std::span<const uint8_t>(bytes));
        if (file == DataStream::kBiomeFile) return Extract<NetList<std::string>>(v).has_value();
        if (file == DataStream::kSkinsFile) return Extract<NetList<int32_t>>(v).has_value();
        return Extract<DataStream::LockArray>(v).has_value();
    } catch (const SerializationError&) {
        return false;
    }
}
}  // namespace

std::optional<std::string> DataStream::ExportProgress(std::string* why) {
    FinishInterruptedSaves();
    nlohmann::json files = nlohmann::json::object();
    for (const std::string& f : FileNames()) {
        std::string err;
        const auto bytes = File::ReadBytes(PathForDocumentsFile(f), &err);
        if (!bytes) {
            Refuse(why, "the save file " + f + " cannot be read: " + err);
            return std::nullopt;
        }
        files[f] = Hex(*bytes);
    }
    nlohmann::json prefs = nlohmann::json::array();
    if (Preferences* store = Prefs::Store())
        for (const Preferences::Entry& e : store->All()) {
            if (KeptOnDevice(e.key)) continue;
            nlohmann::json value;
            std::visit([&](const auto& v) { value = v; }, e.value);
            prefs.push_back({e.key, Preferences::TypeName(e.type), value});
        }
    nlohmann::json body = {{"format", kProgressFormat}, {"version", kProgressVersion}, {"files", files},
                           {"prefs", prefs}};
    body["checksum"] = ChecksumOf(body);
    return body.dump(1) + "\n";
}

bool DataStream::ImportProgress(const std::string& text, std::string* why, ImportFault* fault) {
    ImportFault ignored;
    ImportFault& kind = fault ? *fault : ignored;
    kind = ImportFault::Foreign;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("format", "") != kProgressFormat)
        return Refuse(why, "this is not a Globetrot progress file");
    kind = ImportFault::Version;
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() != kProgressVersion)
        return Refuse(why, "the progress file is of another version (" + doc.value("version", nlohmann::json()).dump() +
                             "); this game reads version " + std::to_string(kProgressVersion));
    kind = ImportFault::Damaged;
    if (!doc.contains("checksum") || !doc["checksum"].is_string()) return Refuse(why, "the progress file has no checksum");
    const std::string checksum = doc["checksum"].get<std::string>();
    doc.erase("checksum");
    if (ChecksumOf(doc) != checksum) return Refuse(why, "the progress file is damaged (its checksum does not match)");
    if (!doc["files"].is_object() || !doc["prefs"].is_array()) return Refuse(why, "the progress file is incomplete");

    // Everything is checked before anything is written.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> saves;
    const std::vector<std::string> names = FileNames();
    for (const std::string& f : names) {
        const auto it = doc["files"].find(f);
        if (it == doc["files"].end() || !it->is_string()) return Refuse(why, "the progress file has no " + f);
        auto bytes = Unhex(it->get<std::string>());
        if (!bytes || !ValidSave(f, *bytes)) return Refuse(why, "the progress file's " + f + " is not a valid save");
        saves.emplace_back(f, std::move(*bytes));
    }
    for (const auto& [name, _] : doc["files"].items())
        if (std::find(names.begin(), names.end(), name) == names.end())
            return Refuse(why, "the progress file holds " + name + ", which this game does not know");
    std::vector<Preferences::Entry> entries;
    for (const nlohmann::json& e : doc["prefs"]) {
        if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string())
            return Refuse(why, "the progress file has a malformed preference");
        const std::string key = e[0].get<std::string>(), type = e[1].get<std::string>();
        if (key.empty() || KeptOnDevice(key)) return Refuse(why, "the progress file has the preference '" + key + "', which stays on a device");
        const nlohmann::json& v = e[2];
        if (type == "int" && v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max())
            entries.push_back({key, Preferences::ValueType::Int, int(v.get<int64_t>())});
        else if (type == "float" && v.is_number() && std::isfinite(v.get<double>()))
            entries.push_back({key, Preferences::ValueType::Float, float(v.get<double>())});
        else if (type == "string" && v.is_string())
            entries.push_back({key, Preferences::ValueType::String, v.get<std::string>()});
        else
            return Refuse(why, "the progress file's preference '" + key + "' has a wrong value");
    }
    kind = ImportFault::NotStored;
    Preferences* store = Prefs::Store();
    if (!store) return Refuse(why, "no preferences store is open");

    // One transaction: the preferences as the file has them and a record of
    // every save file's new bytes. Before it commits nothing has changed;
    // after, the files are written from the records, here or at the next
    // launch if a crash comes first.
    // The store is replaced as a whole, whatever keys the file holds, so it
    // is written as the store, not key by key through the game's names.
    Prefs::Begin();
    for (const Preferences::Entry& e : store->All())
        if (!KeptOnDevice(e.key)) store->DeleteKey(e.key);
    for (const Preferences::Entry& e : entries) {
        if (const int* i = std::get_if<int>(&e.value)) store->SetInt(e.key, *i);
        else if (const float* f = std::get_if<float>(&e.value)) store->SetFloat(e.key, *f);
        else store->SetString(e.key, std::get<std::string>(e.value));
    }
    for (const auto& [name, bytes] : saves) Prefs::SetString(PrefKeys::PendingSave(name), Hex(bytes));
    Prefs::Commit();
    untouchable_.clear();
    bool written = true;
    for (const auto& [name, bytes] : saves) {
        if (WriteSave(name, bytes)) Prefs::DeleteKey(PrefKeys::PendingSave(name));
        else written = false;
    }
    if (!written) return Refuse(why, "the progress is stored, but a save file could not be written yet; the next launch writes it");
    kind = ImportFault::None;
    return true;
}
