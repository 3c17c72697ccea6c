#pragma once
// Writes 16-bit PCM mono WAV files: the plainest form every player and our
// own AudioClip read.
#include <cstdint>
#include <string>
#include <vector>

class WavFile {
public:
    static std::vector<std::uint8_t> Encode(const std::vector<std::int16_t>& samples, int sampleRate);
    // False, with the reason in *error, when the file can't be written.
    static bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error);
};
