/*
 * Turns worlds.json into the registry of worlds, all or nothing. Load reads the file and Parse
 * builds the list, with ReadEntry checking each entry by itself and Parse comparing entries with
 * each other. A bad entry throws a Fault, which Parse turns into the returned message; an empty
 * message means success. Pointers and references from the lookups lead into the registry and hold
 * only until the next Load or Use replaces it.
 */
#include "common/Worlds.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/core/ContentJson.h"

namespace {
// Built at the first call, so it does not depend on the order in which other statics are set up.
std::vector<World>& Registry() {
    static std::vector<World> worlds;
    return worlds;
}

// A content name: relative, no "..", no backslash or NUL, so an entry can
// never point outside the content folder.
bool PlainPath(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // The `<=` lets a trailing slash show itself: for "a/" the second round starts at 2, the size,
    // and finds an empty part, which is refused like the one in "a//b".
    while (start <= p.size()) {
        // For the last part find gives npos, the largest size_t, and min turns it into the end of
        // the text.
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool PlainFileName(const std::string& f) { return PlainPath(f) && f.find('/') == std::string::npos; }

// Names the game makes for itself beside the save files: the preferences
// folder, a save's temporary copy while it is written, the copies of an
// unreadable file kept aside. A world's file under such a name would be
// cleared, or moved aside, as one of them.
bool NameTheGameUses(const std::string& f) {
    // "files" counts only as the whole name, the other two anywhere in it: "files2" passes,
    // "a.damaged2" does not.
    return f == "files" || f.find(".tmp.") != std::string::npos || f.find(".damaged") != std::string::npos;
}

bool IsColour(const std::string& s) {
    // Seven characters are a hash and six digits; nine allow two digits more.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Carries a finished message from any depth of the reading up to Parse, the one place that catches
// it.
struct Fault {
    std::string message;
};

// Typed access to one entry, with errors that name the world and the field. An optional field may
// be absent, but one that is present must be valid. The entry is held by reference, so the
// document must outlive the reader.
class EntryReader {
public:
    EntryReader(const nlohmann::json& j, size_t index, const std::string& contentDir, bool checkFiles = true)
        : j_(j), contentDir_(contentDir), checkFiles_(checkFiles) {
        // Messages count worlds from 1, so index 0 reads "world 1". The name is added only if it
        // is a text, since nothing has been checked yet.
        where_ = "world " + std::to_string(index + 1);
        if (j.is_object() && j.contains("name") && j["name"].is_string())
            where_ += " (\"" + j["name"].get<std::string>() + "\")";
    }

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw Fault{"worlds.json: " + where_ + ", field \"" + field + "\": " + what};
    }

    // Null means absent and not required. The contains test must come first: reading a missing key
    // from a const json object is undefined.
    const nlohmann::json* Get(const std::string& field, bool required) const {
        if (!j_.contains(field)) {
            if (required) Fail(field, "missing");
            return nullptr;
        }
        return &j_[field];
    }
    std::string String(const std::string& field, bool required = true) const {
        const nlohmann::json* v = Get(field, required);
        if (!v) return "";
        if (!v->is_string() || v->get<std::string>().empty()) Fail(field, "must be a non-empty text");
        return v->get<std::string>();
    }
    int Int(const std::string& field, int min, bool required = true, int fallback = 0) const {
        const nlohmann::json* v = Get(field, required);
        if (!v) return fallback;
        // The type is tested first because get would throw on a text. The upper limit fits a
        // 32-bit int, so the narrowing below loses nothing.
        if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > 1000000000)
            Fail(field, "must be a whole number from " + std::to_string(min));
        return v->get<int>();
    }
    bool Bool(const std::string& field, bool fallback) const {
        const nlohmann::json* v = Get(field, false);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(field, "must be true or false");
        return v->get<bool>();
    }
    // A content file that must exist: `path` + `ext` under the content folder.
    std::string ContentFile(const std::string& field, const std::string& path, const std::string& ext) const {
        if (!PlainPath(path)) Fail(field, "'" + path + "' is not a plain relative content path");
        // The extension is used for the check only: a level "a/b" is looked for as "a/b.json" and
        // kept as "a/b". Without checkFiles the form of the path is still tested.
        if (checkFiles_ && !File::Exists(Paths::JoinPath(contentDir_, path + ext))) Fail(field, "'" + path + "' does not exist in the content");
        return path;
    }
    // An absent palette gives an empty text even for a required key; `required` speaks only of the
    // key within a palette that exists.
    std::string Colour(const std::string& palette, const std::string& key, bool required) const {
        const nlohmann::json* p = Get(palette, false);
        if (!p) return "";
        if (!p->is_object()) Fail(palette, "must be an object of colours");
        if (!p->contains(key)) {
            if (required) Fail(palette + "." + key, "missing");
            return "";
        }
        const auto& v = (*p)[key];
        if (!v.is_string() || !IsColour(v.get<std::string>())) Fail(palette + "." + key, "must be a colour as \"#RRGGBB\"");
        return v.get<std::string>();
    }

private:
    const nlohmann::json& j_;
    std::string contentDir_;
    bool checkFiles_;
    std::string where_;
};

World ReadEntry(const nlohmann::json& j, size_t index, const std::string& contentDir, bool checkFiles) {
    EntryReader r(j, index, contentDir, checkFiles);
    // Stands before the first getter, so a stray number in the list is reported as not an object
    // rather than as a world without a name.
    if (!j.is_object()) throw Fault{"worlds.json: world " + std::to_string(index + 1) + " is not an object"};
    World w;
    w.name = r.String("name");
    w.field = r.String("field", false);
    w.price = r.Int("price", 0);
    w.saveFile = r.String("saveFile");
    if (!PlainFileName(w.saveFile)) r.Fail("saveFile", "'" + w.saveFile + "' is not a plain file name");
    if (NameTheGameUses(w.saveFile)) r.Fail("saveFile", "'" + w.saveFile + "' is a name the game uses for its own files");
    const nlohmann::json* levels = r.Get("levels", true);
    // The count is exact: a level too many is refused just like one too few.
    if (!levels->is_array() || levels->size() != Worlds::kLevels)
        r.Fail("levels", "must list " + std::to_string(Worlds::kLevels) + " level templates");
    for (size_t i = 0; i < levels->size(); ++i) {
        const auto& t = (*levels)[i];
        // Level positions in messages count from 0, unlike the world number before them.
        const std::string field = "levels[" + std::to_string(i) + "]";
        if (!t.is_string()) r.Fail(field, "must be a template name");
        w.levels.push_back(r.ContentFile(field, t.get<std::string>(), ".json"));
    }
    w.holder = r.String("holder");
    w.menuButton = r.String("menuButton", false);
    w.emblem = r.ContentFile("emblem", r.String("emblem"), "");
    // The outer Get makes the field optional; once there, it must name a content file like
    // `emblem`.
    if (r.Get("emblemLocked", false)) w.emblemLocked = r.ContentFile("emblemLocked", r.String("emblemLocked"), "");
    w.background = r.ContentFile("background", r.String("background"), "");
    w.coinWorth = r.Int("coinWorth", 1);
    w.meteors = r.Bool("meteors", false);
    w.folder = r.String("folder", false);
    if (!w.folder.empty() && !PlainPath(w.folder)) r.Fail("folder", "'" + w.folder + "' is not a plain relative path");
    w.ground = r.Colour("palette", "ground", true);
    w.trapBase = r.Colour("palette", "trapBase", false);
    w.water = r.Colour("palette", "water", false);
    w.laneMarks = r.Colour("palette", "laneMarks", false);
    w.skyTop = r.Colour("palette", "skyTop", false);
    w.skyBottom = r.Colour("palette", "skyBottom", false);
    w.emblemTop = r.Colour("emblemColours", "top", false);
    w.emblemBottom = r.Colour("emblemColours", "bottom", false);
    w.emblemLine = r.Colour("emblemColours", "line", false);
    w.emblemGlow = r.Colour("emblemColours", "glow", false);
    // This makes the palette itself mandatory, since the colour reads above pass over a missing
    // one. `emblemColours` has no such test and may be left out whole.
    if (!r.Get("palette", false)) r.Fail("palette", "missing");
    if (const nlohmann::json* style = r.Get("levelStyle", false)) {
        if (!style->is_object()) r.Fail("levelStyle", "must be an object");
        // Copied as it stands; its keys are not checked here.
        w.levelStyle = *style;
    }
    return w;
}
}  // namespace

std::string Worlds::Parse(const std::string& text, const std::string& contentDir,
                          const std::vector<std::string>& reservedFiles, std::vector<World>& out, bool checkFiles) {
    nlohmann::json doc;
    try {
        doc = ContentJson::Parse(text);
    } catch (const nlohmann::json::exception& e) {
        return std::string("worlds.json: not JSON: ") + e.what();
    }
    if (!doc.is_array() || doc.empty()) return "worlds.json: must be a non-empty array of worlds";
    std::vector<World> worlds;
    // Starting `files` with the reserved names lets one insert refuse both a clash with them and a
    // clash between two worlds.
    std::set<std::string> names, files(reservedFiles.begin(), reservedFiles.end()), fields;
    try {
        for (size_t i = 0; i < doc.size(); ++i) {
            World w = ReadEntry(doc[i], i, contentDir, checkFiles);
            // Serves only to word the messages for duplicates, which need the same world number
            // and name.
            EntryReader r(doc[i], i, contentDir);
            if (!names.insert(w.name).second) r.Fail("name", "'" + w.name + "' is already another world's name");
            if (!files.insert(w.saveFile).second) r.Fail("saveFile", "'" + w.saveFile + "' is already in use");
            // An empty `field` means the entry has none, so several worlds may leave it out.
            if (!w.field.empty() && !fields.insert(w.field).second) r.Fail("field", "'" + w.field + "' is already bound");
            worlds.push_back(std::move(w));
        }
    } catch (const Fault& f) {
        return f.message;
    }
    // Reached only when all entries passed; after an error the caller's list is as it was.
    out = std::move(worlds);
    return "";
}

std::string Worlds::Load(const std::string& contentDir, const std::vector<std::string>& reservedFiles,
                         bool checkFiles) {
    const std::string path = Paths::JoinPath(contentDir, "worlds.json");
    std::string why;
    auto text = File::ReadText(path, &why);
    if (!text) return "worlds.json: cannot read " + path + ": " + why;
    std::vector<World> worlds;
    std::string error = Parse(*text, contentDir, reservedFiles, worlds, checkFiles);
    // A failed load keeps the worlds registered before it.
    if (error.empty()) Registry() = std::move(worlds);
    return error;
}

const std::vector<World>& Worlds::All() { return Registry(); }

// Null for an unknown name. Parse keeps names unique, so among parsed worlds the first match is
// the only one.
const World* Worlds::Find(const std::string& name) {
    for (const World& w : Registry())
        if (w.name == name) return &w;
    return nullptr;
}

// Gives the place in file order, counted from 0, or -1 for an unknown name.
int Worlds::IndexOf(const std::string& name) {
    const auto& all = Registry();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Worlds::FirstName() { return Registry().empty() ? std::string() : Registry().front().name; }

// Takes the list as given, with none of Parse's checks, so unique names and plain paths are up to
// the caller.
void Worlds::Use(std::vector<World> worlds) { Registry() = std::move(worlds); }
