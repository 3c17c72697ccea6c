/*
 * Looks up text in the chosen table, then the English one, and picks a language code from a
 * request or the environment.
 */
#include "platform/core/Strings.h"

#include <cctype>
#include <cstdlib>

void Strings::Use(std::string language, Table table, Table english) {
    language_ = std::move(language);
    table_ = std::move(table);
    english_ = std::move(english);
}

const std::string& Strings::Get(const std::string& key) {
    if (auto it = table_.find(key); it != table_.end()) return it->second;
    if (auto it = english_.find(key); it != english_.end()) return it->second;
    // This is the caller's own string, so the result must not outlive the key passed in.
    return key;
}

std::string Strings::Format(const std::string& key, const std::string& a) {
    std::string s = Get(key);
    // Only the first {0} is replaced; a text without one comes back unchanged.
    if (const size_t at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, a);
    return s;
}

void Strings::Reset() {
    language_ = "en";
    table_.clear();
    english_.clear();
}

std::string Strings::Pick(const std::string& wanted) {
    std::string raw = wanted;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!raw.empty()) break;
        if (const char* v = std::getenv(var); v && *v) raw = v;
    }
    std::string code;
    for (char c : raw) {
        // Stops at the region or encoding; "1de" yields an empty code and so "en".
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C" and "POSIX" name no language.
    if (code.size() < 2 || code == "c" || code == "posix") return "en";
    return code;
}
