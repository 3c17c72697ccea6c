#pragma once
// The engine log. Lines are kept in memory (tests and the state dump read
// them) and echoed to stderr. Nothing here throws. The memory holds at most
// kMaxLines: past that the oldest half is dropped, and counted, so a long
// session cannot grow it without bound.
#include <cstddef>
#include <string>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Write(LogLevel level, const std::string& text);

    static constexpr std::size_t kMaxLines = 10000;

    static const std::vector<LogLine>& Lines();
    // Lines dropped from the memory since the last Clear.
    static std::size_t Dropped();
    static void Clear();
    // Echo to stderr (on by default; tests turn it off to keep output short).
    static void SetEcho(bool on);
    static bool Contains(LogLevel level, const std::string& text);
    static const char* LevelName(LogLevel level);
};
