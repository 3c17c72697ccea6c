// stringcheck: the string tables (content/strings/<code>.json) against the UI font.
//
//   stringcheck glyphs FONT STRINGS_DIR OUT   every character of every table must be one the
//                                             font can draw; OUT lists the code points the
//                                             tables use (the game bakes them into its atlas)
//   stringcheck complete STRINGS_DIR          every language has exactly English's keys, no
//                                             empty text, and the same {0}-style placeholders
//
// Both print every fault (file, key, what is wrong) and exit 1 if there was one.
#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Table = std::map<std::string, std::string>;

namespace {
// Shared by both modes. The checks carry on after most faults, so one run can report many
// problems, and the count at the end decides the exit code. In glyphs mode a count above zero also
// keeps OUT from being written.
int g_faults = 0;

void Fault(const std::string& what) {
    std::cerr << "stringcheck: " << what << "\n";
    ++g_faults;
}

// Binary mode keeps the bytes as they are, which the exact comparison with the old OUT in Glyphs
// relies on. An empty file still returns true; when the file cannot be opened, out is left
// untouched.
bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// A table: one JSON object of key to text. The JSON parser has checked the UTF-8.
bool ReadTable(const fs::path& p, Table& out) {
    std::string text;
    if (!ReadFile(p, text)) {
        Fault(p.filename().string() + ": cannot be read");
        return false;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) {
            Fault(p.filename().string() + ": not a JSON object of key to text");
            return false;
        }
        // A value that is not a string counts as a fault but does not reject the table. Its key
        // stays out, so Complete will also report it as missing.
        for (const auto& [k, v] : j.items()) {
            if (!v.is_string())
                Fault(p.filename().string() + ": \"" + k + "\" is not a text");
            else
                out[k] = v.get<std::string>();
        }
    } catch (const std::exception& e) {
        Fault(p.filename().string() + ": " + e.what());
        return false;
    }
    return true;
}

// Relies on valid UTF-8: the lead byte alone gives the length, and each following byte adds six
// bits. For the bytes E2 82 AC, len is 3 and the mask 0x7F >> 3 leaves 2; then 2 << 6 | 0x02 is
// 0x82, and 0x82 << 6 | 0x2C is 0x20AC.
std::vector<uint32_t> Codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<uint8_t>(s[i]);
        const int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Keys are file names without the extension, so de.json becomes "de". A table that cannot be read
// is left out, its fault already counted. If the directory cannot be opened the loop has nothing
// to visit, and ec is reported after it.
std::map<std::string, Table> ReadTables(const fs::path& dir) {
    std::map<std::string, Table> tables;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".json") continue;
        Table t;
        if (ReadTable(e.path(), t)) tables[e.path().stem().string()] = std::move(t);
    }
    if (ec) Fault(dir.string() + ": " + ec.message());
    return tables;
}

// Pads to at least four digits: 0xE9 gives 00E9, while 0x1F600 gives 1F600.
std::string Hex(uint32_t cp) {
    char b[16];
    std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(cp));
    return b;
}

int Glyphs(const fs::path& fontPath, const fs::path& dir, const fs::path& out) {
    // Must outlive info: stb_truetype keeps a pointer into these bytes and does not copy them.
    std::string font;
    stbtt_fontinfo info;
    if (!ReadFile(fontPath, font) || font.size() < 12 ||
        !stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(font.data()),
                        stbtt_GetFontOffsetForIndex(reinterpret_cast<const unsigned char*>(font.data()), 0))) {
        Fault(fontPath.string() + ": not a font that can be read");
        return 1;
    }
    // Sorted and free of duplicates, so OUT does not depend on the order in which tables or texts
    // are read.
    std::set<uint32_t> used;
    for (const auto& [lang, table] : ReadTables(dir)) {
        for (const auto& [key, text] : table) {
            const std::vector<uint32_t> cps = Codepoints(text);
            for (size_t i = 0; i < cps.size(); ++i) {
                const uint32_t cp = cps[i];
                // A line break needs no glyph. Other control characters, tab included, are faults
                // below.
                if (cp == '\n') continue;
                if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
                    Fault(lang + ".json: \"" + key + "\": control character U+" + Hex(cp));
                else if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0)
                    Fault(lang + ".json: \"" + key + "\": U+" + Hex(cp) + " (character " + std::to_string(i + 1) +
                          " of \"" + text + "\") is not in the font " + fontPath.filename().string());
                else
                    used.insert(cp);
            }
        }
    }
    // Also covers faults from reading the tables, so a list from incomplete input never replaces
    // OUT.
    if (g_faults) return 1;
    std::ostringstream list;
    list << "# Written by stringcheck: the code points the string tables use.\n";
    // Printable ASCII was checked against the font like the rest, but is not listed.
    for (uint32_t cp : used)
        if (cp > 0x7E) list << Hex(cp) << "\n";
    // Unchanged text keeps the file's time, so nothing downstream rebuilds.
    std::string before;
    if (!ReadFile(out, before) || before != list.str()) {
        fs::create_directories(out.parent_path());
        std::ofstream o(out, std::ios::binary);
        o << list.str();
        if (!o) {
            Fault(out.string() + ": cannot be written");
            return 1;
        }
    }
    return 0;
}

// A multiset ignores order but keeps repeats: "{0} of {1}" matches "{1}: {0}", while "{0} {0}"
// does not match "{0}".
std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex re(R"(\{[0-9]+\})");
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

int Complete(const fs::path& dir) {
    const auto tables = ReadTables(dir);
    const auto en = tables.find("en");
    if (en == tables.end()) {
        Fault(dir.string() + ": no en.json, the source every language is checked against");
        return 1;
    }
    // English goes through the loop too, which is how its own empty texts are found.
    for (const auto& [lang, table] : tables) {
        for (const auto& [key, source] : en->second) {
            const auto it = table.find(key);
            if (it == table.end()) {
                Fault(lang + ".json: no \"" + key + "\" (English: \"" + source + "\")");
                continue;
            }
            if (it->second.empty()) Fault(lang + ".json: \"" + key + "\" is empty");
            if (Placeholders(it->second) != Placeholders(source))
                Fault(lang + ".json: \"" + key + "\": \"" + it->second + "\" has other placeholders than \"" +
                      source + "\"");
        }
        // The loop above finds missing keys; this one finds extra keys.
        for (const auto& [key, text] : table)
            if (!en->second.count(key)) Fault(lang + ".json: \"" + key + "\" is not an English key");
    }
    // Without faults every table has exactly the English keys, so one key count holds for all.
    if (!g_faults) std::cout << "stringcheck: " << tables.size() << " languages, " << en->second.size() << " keys each\n";
    return g_faults ? 1 : 0;
}
}  // namespace

// Exits with 0 when all is well, 1 on faults and 2 on wrong usage. argc includes the program name
// and the mode, so 5 means three further arguments.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "glyphs" && argc == 5) return Glyphs(argv[2], argv[3], argv[4]);
    if (mode == "complete" && argc == 3) return Complete(argv[2]);
    std::cerr << "usage: stringcheck glyphs FONT STRINGS_DIR OUT | stringcheck complete STRINGS_DIR\n";
    return 2;
}
