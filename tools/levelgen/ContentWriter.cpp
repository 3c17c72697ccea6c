/*
 * Writes JSON documents under a root directory in a compact, indented layout and remembers which
 * relative paths were written. Material() builds a small document and passes it to Write(), which
 * formats it through Format() and the recursive Emit(). A failed write is logged and clears ok_.
 */
#include "ContentWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace {
// Anything whose one-line form is short enough and holds no object with
// children stays on one line; the rest opens up.
constexpr size_t kInlineWidth = 110;

void Emit(const nlohmann::ordered_json& j, int depth, std::string& out) {
    const std::string flat = j.dump();
    const bool nested = j.is_object() && j.contains("children");
    // At depth 2 a 108-character form still fits on the line, while 109 opens up.
    if (!j.is_structured() || j.empty() || (flat.size() + depth <= kInlineWidth && !nested)) {
        out += flat;
        return;
    }
    const std::string pad(depth + 1, ' ');
    out += j.is_object() ? "{\n" : "[\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        // Dumping the key as a JSON string adds the quotes and escapes.
        if (j.is_object()) out += nlohmann::ordered_json(it.key()).dump() + ": ";
        Emit(it.value(), depth + 1, out);
        if (i + 1 < j.size()) out += ",";
        out += "\n";
    }
    out += std::string(depth, ' ') + (j.is_object() ? "}" : "]");
}
}  // namespace

std::string ContentWriter::Format(const nlohmann::ordered_json& doc) {
    std::string out;
    Emit(doc, 0, out);
    out += "\n";
    return out;
}

bool ContentWriter::Write(const std::string& rel, const nlohmann::ordered_json& doc) {
    const std::filesystem::path path = std::filesystem::path(root_) / rel;
    // The error code keeps this from throwing; a directory that could not be made shows up as a
    // failed open below.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("levelgen: cannot write " + path.string());
        ok_ = false;
        return false;
    }
    out << Format(doc);
    if (!out) {
        Log::Error("levelgen: write failed for " + path.string());
        ok_ = false;
        return false;
    }
    // Rewriting a path replaces the file but lists it once.
    if (std::find(written_.begin(), written_.end(), rel) == written_.end()) written_.push_back(rel);
    return true;
}

std::string ContentWriter::Material(const std::string& rel, const std::string& shader, const std::string& color,
                                    double emission) {
    // The first successful write of a path wins: later calls return rel without comparing shader,
    // colour or emission. After a failed write the path is not listed, so the next call tries
    // again.
    if (std::find(written_.begin(), written_.end(), rel) == written_.end()) {
        nlohmann::ordered_json m = {{"shader", shader}, {"color", color}};
        if (emission != 0) m["emission"] = emission;
        Write(rel, m);
    }
    return rel;
}
