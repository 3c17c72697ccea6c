#pragma once
// The engine log. Every line is kept in memory (tests and the state dump read
// it) and echoed to stderr. Nothing here throws.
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

    static const std::vector<LogLine>& Lines();
    static void Clear();
    // Echo to stderr (on by default; tests turn it off to keep output short).
    static void SetEcho(bool on);
    static bool Contains(LogLevel level, const std::string& text);
    static const char* LevelName(LogLevel level);
};
