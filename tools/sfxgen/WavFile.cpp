/*
 * Lays out a whole WAV file in memory, then writes it in one go. Encode emits a 44-byte header and
 * the samples through U16 and U32, which shift out the low byte first, so the result is
 * little-endian on any host. Save knows nothing of the format and takes any bytes.
 */
#include "WavFile.h"

#include <fstream>

namespace {
void U16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t((v >> 8) & 0xFF));
}
void U32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}
void Tag(std::vector<std::uint8_t>& out, const char* t) { out.insert(out.end(), t, t + 4); }
}  // namespace

std::vector<std::uint8_t> WavFile::Encode(const std::vector<std::int16_t>& samples, int sampleRate) {
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    Tag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
    U32(out, 36 + dataBytes);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    U32(out, 16);
    U16(out, 1);  // PCM
    U16(out, 1);  // mono
    U32(out, std::uint32_t(sampleRate));
    // Bytes per second, two per mono sample: 88200 at 44100 Hz.
    U32(out, std::uint32_t(sampleRate) * 2);
    U16(out, 2);
    U16(out, 16);
    Tag(out, "data");
    U32(out, dataBytes);
    for (std::int16_t s : samples) U16(out, std::uint16_t(s));
    return out;
}

bool WavFile::Save(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        if (error) *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}
