#pragma once
// The list of every file uigen writes, relative to the content directory,
// and the writing of all of them.
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"

class Sheet {
public:
    struct Entry {
        std::string path;  // e.g. "textures/ui/coin.png"
        std::function<Raster()> draw;
    };

    static std::vector<Entry> All();
    // Draws and writes every entry under contentDir, creating the folders.
    // Logs each failure and returns false if anything could not be written.
    static bool WriteAll(const std::string& contentDir);
};
