#pragma once
// Every text the game shows, by key, from the string table of the chosen
// language (content/strings/<code>.json), falling back to English and then to
// the key itself, so a missing translation shows English, never nothing.
#include <map>
#include <string>

class Strings {
public:
    using Table = std::map<std::string, std::string>;
    static void Use(std::string language, Table table, Table english);
    static const std::string& Get(const std::string& key);
    // "Level {0}" with {0} replaced by `a`.
    static std::string Format(const std::string& key, const std::string& a);
    static const std::string& Language() { return language_; }
    static void Reset();

    // The language to show: `wanted` if given, else the system's (LC_ALL,
    // LC_MESSAGES, LANG: "de_DE.UTF-8" gives "de"), else "en".
    static std::string Pick(const std::string& wanted);

private:
    static inline std::string language_ = "en";
    static inline Table table_;
    static inline Table english_;
};
