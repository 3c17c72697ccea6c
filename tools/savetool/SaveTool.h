#pragma once
// savetool: looks into and writes the game's save files from the command line.
// The logic lives here so the tests can run it without a process.
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/serial/NrbfValue.h"

class SaveTool {
public:
    static constexpr int kOk = 0;
    static constexpr int kBad = 1;    // a file missing, damaged or not writable
    static constexpr int kUsage = 2;  // the command line is wrong

    // args excludes the program name. Results go to `out`, problems to `err`.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // {"kind": ..., "entries": [...]} plus size, version and capacity for lists.
    static nlohmann::json ToJson(const NrbfValue& value);

    static const char* Help();

private:
    static int Dump(const std::string& file, std::ostream& out, std::ostream& err);
    static int Write(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int Check(const std::string& dir, const std::string& contentDir, std::ostream& out, std::ostream& err);
};
