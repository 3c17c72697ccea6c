#pragma once
// Replaces a file so that a crash or power loss mid-write leaves either the
// old file or the new one, never a torn one: write a temporary file in the
// same directory, flush and fsync it, rename it over the target, fsync the
// directory.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class AtomicFile {
public:
    // False on failure, with the reason in `error`; the target is then untouched
    // and no temporary file is left behind.
    static bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);
};
