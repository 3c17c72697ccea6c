#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 8-bit RGBA images; stb's encoder is deterministic, so reruns give the same bytes.
class PngFile {
public:
    static bool Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);
};
