// levelgen CONTENTDIR: writes the planets of every biome, their object
// templates, materials and clips, the effects and scenes/world.json, then
// checks every level it wrote. Same bytes on every run.
#include <string>

#include "BiomeCatalog.h"
#include "Generator.h"
#include "LevelWriter.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        Log::Error("usage: levelgen CONTENTDIR");
        return 2;
    }
    ContentWriter out(argv[1]);
    if (!Generator::WriteAll(out)) return 1;

    int problems = 0;
    const std::vector<LevelReport> reports = Generator::CheckAll(out.Root());
    size_t i = 0;
    for (const auto& style : BiomeCatalog::All())
        for (int n = 1; n <= 9; ++n, ++i) {
            for (const auto& p : reports[i].problems) Log::Error("levelgen: " + p), ++problems;
            Log::Info("levelgen: " + LevelWriter::PlanetName(style.name, n) + ": " + reports[i].Summary());
        }
    Log::Info("levelgen: wrote " + std::to_string(out.Written().size()) + " files");
    return problems == 0 ? 0 : 1;
}
