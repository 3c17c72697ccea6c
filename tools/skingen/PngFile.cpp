/*
 * Writes tightly packed RGBA rows through stb, refusing sizes that don't match the buffer.
 */
#include "PngFile.h"

#include <stb_image_write.h>

bool PngFile::Write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}
