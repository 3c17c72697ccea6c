/*
 * Measures bracket depth in one pass before nlohmann's parser runs, so too deep a file is refused
 * before any tree exists.
 */
#include "platform/core/ContentJson.h"

#include <string>

namespace ContentJson {
nlohmann::json Parse(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Brackets inside strings were skipped above, so they do not count; 128 open levels
            // pass and the 129th throws, with its position counted from 1.
            if (++depth > kMaxDepth)
                throw nlohmann::json::parse_error::create(
                    101, i + 1, "arrays and objects nest deeper than " + std::to_string(kMaxDepth) + " levels", nullptr);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return nlohmann::json::parse(text);
}
}  // namespace ContentJson
