#pragma once
// Whole-file reads and writes for the save tests: they compare and plant raw
// bytes, bypassing the game's own file layer on purpose.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace save_bytes {
using Bytes = std::vector<uint8_t>;

inline Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace save_bytes
