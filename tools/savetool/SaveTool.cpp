/*
 * Turns each command line into one exit status: Run matches the command word and argument count,
 * then hands over to Dump, Write or Check. Dump and Check bring a file into memory through
 * ReadFile and parse it with ReadNrbf, while Write encodes its values to bytes first and touches
 * the target last. Filesystem trouble travels as a message in a string, and SerializationError
 * from the parser or encoder is caught inside each command. Check also needs the world registry
 * loaded before it knows which files to look for.
 */
#include "SaveTool.h"

#include "platform/io/File.h"
#include "platform/serial/NrbfJson.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "common/Worlds.h"
#include "platform/serial/Nrbf.h"

namespace fs = std::filesystem;

namespace {

// Real saves are a few hundred bytes; refuse to pull anything big into memory.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

// One file that Check expects: its name relative to the checked directory, and the kind of object
// it must hold.
struct SaveFile {
    std::string name;
    NrbfKind kind;
};

// The unlocked worlds, each world's level locks as the registry lists them,
// the owned skins.
bool SaveFiles(const std::string& contentDir, std::vector<SaveFile>& files, std::string& error) {
    // Loading has to come before Worlds::All is read below. An empty string means success; other
    // text is the reason, passed on to the caller.
    error = Worlds::Load(contentDir, {}, false);
    if (!error.empty()) return false;
    // Assignment drops whatever the caller had in the vector. The order built here is the order of
    // Check's report lines.
    files = {{"BiomeLock.save", NrbfKind::StringList}};
    for (const World& w : Worlds::All()) files.push_back({w.saveFile, NrbfKind::BoolArray});
    files.push_back({"UnlockedSkins.save", NrbfKind::IntList});
    return true;
}

// Write and Check both enforce this length, but their messages and the help text spell out the
// nine by hand and must change with it.
constexpr std::size_t kLockEntries = 9;

// An empty file counts as a successful read with zero bytes; rejecting it is left to the parser.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    // Anything else (a FIFO would block the read) is named for what it is.
    if (const auto st = fs::status(path, ec); !ec && fs::exists(st) && !fs::is_regular_file(st)) {
        const char* what = fs::is_directory(st) ? "a folder" : fs::is_fifo(st) ? "a FIFO" : "a special file";
        error = "cannot read " + path.string() + ": not a regular file (" + what + ")";
        return false;
    }
    // A path that does not exist passes the type test above and fails here, so it is reported with
    // the system's own message.
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string() + ": " + ec.message();
        return false;
    }
    // The limit itself is allowed: 16u << 20 is 16777216 bytes, and a file one byte longer is
    // refused before its content is read.
    if (size > kMaxFileSize) {
        error = path.string() + " is " + std::to_string(size) + " bytes, far too large for a save file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    // istreambuf_iterator yields raw characters; istream_iterator would skip whitespace bytes and
    // so lose data.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The return value says whether the text was understood, not what it meant: "0" sets value to
// false and returns true. Matching is case-sensitive, and value is left alone on failure.
bool ParseBool(const std::string& text, bool& value) {
    if (text == "1" || text == "true") return value = true, true;
    if (text == "0" || text == "false") return value = false, true;
    return false;
}

bool ParseInt(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, or a valid prefix would do: "1.5" stops at the dot with 1
    // parsed and is refused. A number outside int32_t, such as 2147483648, sets ec instead.
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

const char* SaveTool::Help() {
    return "savetool: read, write and check the game's save files.\n"
           "\n"
           "  savetool dump FILE\n"
           "      Print the object stored in FILE as JSON: its kind (\"null\", \"bool array\",\n"
           "      \"string list\", \"int list\") and its entries; for lists also size,\n"
           "      version and capacity.\n"
           "  savetool write lock|biomes|skins FILE VALUES...\n"
           "      Write one object as the game does. lock: exactly nine values, each\n"
           "      0, 1, false or true. biomes: the names, in order. skins: 32-bit ints.\n"
           "      A list is built by appending, so its capacity and version are what\n"
           "      the game's own list would have. FILE is replaced atomically.\n"
           "  savetool check DIR [--content CONTENT]\n"
           "      Check the save files in DIR: BiomeLock.save (a string list), the\n"
           "      level locks of each world in CONTENT/worlds.json (each a bool array\n"
           "      of 9; EarthLock.save and so on) and UnlockedSkins.save (an int list).\n"
           "      CONTENT defaults to the game's content. Reports every file missing\n"
           "      or damaged.\n"
           "  savetool --help\n"
           "      This text.\n"
           "\n"
           "Exit status: 0 all good; 1 a file missing, damaged or not writable;\n"
           "2 usage error (unknown command, wrong number or form of values, DIR not a\n"
           "directory).\n";
}

nlohmann::json SaveTool::ToJson(const NrbfValue& value) { return NrbfToJson(value); }

// Each branch tests the argument count along with the word, so a known command with the wrong
// number of arguments falls through to the usage error at the end.
int SaveTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << Help();
        return kOk;
    }
    if (!args.empty() && args[0] == "dump" && args.size() == 2) return Dump(args[1], out, err);
    if (!args.empty() && args[0] == "check" && args.size() == 2) return Check(args[1], GT_SOURCE_CONTENT, out, err);
    // The option is recognised only after the directory and with a value following it.
    if (!args.empty() && args[0] == "check" && args.size() == 4 && args[2] == "--content")
        return Check(args[1], args[3], out, err);
    // Write reads args[1] and args[2] without checking, so three is the minimum. With no values
    // after them, biomes and skins encode an empty list, while lock fails its count.
    if (!args.empty() && args[0] == "write" && args.size() >= 3) return Write(args, out, err);
    err << (args.empty() ? "savetool: no command" : "savetool: cannot understand '" + args[0] + "' here") << "\n\n"
        << Help();
    return kUsage;
}

int SaveTool::Dump(const std::string& file, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFile(file, bytes, error)) {
        err << "savetool: " << error << "\n";
        return kBad;
    }
    try {
        // Parsing and conversion finish before the first insertion, so a damaged file leaves
        // nothing half-printed on out.
        out << ToJson(ReadNrbf(bytes)).dump(2) << "\n";
    } catch (const SerializationError& e) {
        err << "savetool: " << file << " is damaged: " << e.what() << "\n";
        return kBad;
    }
    return kOk;
}

int SaveTool::Write(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string& what = args[1];
    const std::string& file = args[2];
    const std::vector<std::string> values(args.begin() + 3, args.end());
    std::vector<uint8_t> bytes;
    try {
        if (what == "lock") {
            if (values.size() != kLockEntries) {
                err << "savetool: a lock file holds 9 values, got " << values.size() << "\n";
                return kUsage;
            }
            std::vector<bool> entries;
            for (const auto& v : values) {
                bool b = false;
                if (!ParseBool(v, b)) {
                    err << "savetool: '" << v << "' is not 0, 1, false or true\n";
                    return kUsage;
                }
                entries.push_back(b);
            }
            bytes = WriteBoolArray(entries);
        } else if (what == "biomes") {
            // Adding one name at a time lets the list's own growth decide the stored capacity and
            // version: five names end with capacity 8 and version 5.
            NetList<std::string> list;
            for (const auto& v : values) list.Add(v);
            bytes = WriteStringList(list);
        } else if (what == "skins") {
            NetList<int32_t> list;
            for (const auto& v : values) {
                int32_t id = 0;
                if (!ParseInt(v, id)) {
                    err << "savetool: '" << v << "' is not a 32-bit integer\n";
                    return kUsage;
                }
                list.Add(id);
            }
            bytes = WriteIntList(list);
        } else {
            err << "savetool: write what? '" << what << "' is not lock, biomes or skins\n";
            return kUsage;
        }
    } catch (const SerializationError& e) {
        // Biome names reach the encoder unchecked, and it throws on one that is not valid UTF-8.
        // The input is at fault, so this is a usage error.
        err << "savetool: cannot encode the values: " << e.what() << "\n";
        return kUsage;
    }
    std::string error;
    // Every usage error has returned by now, so a bad value leaves an existing target as it was. A
    // failure here concerns the filesystem, hence kBad.
    if (!File::WriteAtomic(file, std::span<const uint8_t>(bytes), &error)) {
        err << "savetool: " << error << "\n";
        return kBad;
    }
    out << "wrote " << file << " (" << bytes.size() << " bytes)\n";
    return kOk;
}

int SaveTool::Check(const std::string& dir, const std::string& contentDir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // With an error code passed, is_directory returns false instead of throwing, so a missing path
    // and a plain file both end here.
    if (!fs::is_directory(dir, ec)) {
        err << "savetool: " << dir << " is not a directory\n";
        return kUsage;
    }
    std::vector<SaveFile> saveFiles;
    std::string registryError;
    if (!SaveFiles(contentDir, saveFiles, registryError)) {
        err << "savetool: " << registryError << "\n";
        return kUsage;
    }
    int bad = 0;
    for (const auto& save : saveFiles) {
        const fs::path path = fs::path(dir) / save.name;
        // This string is also the verdict: it stays empty for a good file, and ReadFile, the
        // comparisons and the catch block all write to it. One bad file does not stop the loop.
        std::string problem;
        std::string summary;
        std::vector<uint8_t> bytes;
        if (!fs::exists(path, ec)) {
            problem = "missing";
        } else if (ReadFile(path, bytes, problem)) {
            try {
                const NrbfValue value = ReadNrbf(bytes);
                // The kind is compared before the accessors are tried, so the branches below deal
                // only with an object of the expected kind.
                if (value.Kind() != save.kind) {
                    problem = std::string("holds kind '") + NrbfValue::KindName(value.Kind()) + "', expected '" +
                              NrbfValue::KindName(save.kind) + "'";
                } else if (const auto* b = value.BoolArray(); b && b->size() != kLockEntries) {
                    // Only bool arrays have a fixed length; a list of any size passes, even an
                    // empty one.
                    problem = "bool array of " + std::to_string(b->size()) + " entries, expected 9";
                } else if (const auto* b = value.BoolArray()) {
                    std::string bits;
                    for (bool v : *b) bits += v ? '1' : '0';
                    summary = "bool array " + bits;
                } else if (const auto* s = value.StringList()) {
                    summary = "string list of " + std::to_string(s->Size());
                } else if (const auto* i = value.IntList()) {
                    summary = "int list of " + std::to_string(i->Size());
                }
            } catch (const SerializationError& e) {
                problem = e.what();
            }
        }
        if (problem.empty()) {
            out << "ok       " << save.name << ": " << summary << "\n";
        } else {
            ++bad;
            // The label depends on the exact text "missing" set above, so the two must change
            // together.
            out << (problem == "missing" ? "MISSING  " : "DAMAGED  ") << save.name << ": " << problem << "\n";
        }
    }
    if (bad > 0) {
        err << "savetool: " << bad << " of " << saveFiles.size() << " save files missing or damaged\n";
        return kBad;
    }
    return kOk;
}
