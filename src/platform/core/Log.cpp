/*
 * Keeps the log lines in one vector shared by the whole process and reached through Store; the
 * level shorthands all go through Write, which alone appends, trims and echoes.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace {
std::vector<LogLine>& Store() {
    // Room for every line kept from the start: a long session's memory does
    // not jump when the log passes a power of two and its array is copied.
    static std::vector<LogLine> lines = [] {
        std::vector<LogLine> v;
        v.reserve(Log::kMaxLines);
        return v;
    }();
    return lines;
}
bool g_echo = true;
std::size_t g_dropped = 0;
}  // namespace

void Log::Info(const std::string& text) { Write(LogLevel::Info, text); }
void Log::Warning(const std::string& text) { Write(LogLevel::Warning, text); }
void Log::Error(const std::string& text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, const std::string& text) {
    auto& lines = Store();
    // At 10000 lines the oldest 5000 go before the new one is added, leaving 5001, so the vector
    // never outgrows its reserved room and the shifting comes once in 5000 writes.
    if (lines.size() >= Log::kMaxLines) {
        const std::size_t half = lines.size() / 2;
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(half));
        g_dropped += half;
    }
    lines.push_back({level, text});
    if (g_echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
}

// This is the live store: the next Write or Clear can move or remove the lines a caller is looking
// at.
const std::vector<LogLine>& Log::Lines() { return Store(); }
void Log::Clear() {
    Store().clear();
    g_dropped = 0;
}
std::size_t Log::Dropped() { return g_dropped; }
void Log::SetEcho(bool on) { g_echo = on; }

bool Log::Contains(LogLevel level, const std::string& text) {
    for (const auto& l : Store())
        if (l.level == level && l.text == text) return true;
    return false;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
