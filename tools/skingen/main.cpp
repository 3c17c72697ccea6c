// skingen CONTENTDIR: writes the ball skins' content (atlas pages, the "Skins" catalogue, the shop
// sprites and the two sphere meshes) into CONTENTDIR. Same bytes on every run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PngFile.h"
#include "SkinAtlas.h"
#include "SkinCatalogue.h"
#include "SphereMesh.h"
#include "SpriteRenderer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWorkers = 4;       // the build machine is shared
constexpr int kCellSamples = 4;   // per axis, per texel

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a disk that fills up on the last bytes is
    // reported too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "skingen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Runs job(i) for i in [0, count) on a few threads; each i owns its own output, so order is moot.
template <typename Job>
void Parallel(int count, const Job& job) {
    std::vector<std::thread> threads;
    // The threads hold job by reference, which is valid because all of them are joined before this
    // function returns.
    for (int w = 0; w < kWorkers; ++w)
        threads.emplace_back([&job, w, count] {
            // Each worker strides through the range: with four workers, worker 1 takes 1, 5, 9 and
            // so on, so no index is shared and no lock is needed for handing out work.
            for (int i = w; i < count; i += kWorkers) job(i);
        });
    for (auto& t : threads) t.join();
}

}  // namespace

// Returns 2 for wrong usage, 1 for the first failed directory or file, and 0 on success. The order
// matters: directories come before the files in them, and painting the atlas comes before
// rendering the sprites that sample it. Files written before a failure stay on disk.
int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).empty()) {
        std::fprintf(stderr, "usage: skingen CONTENTDIR\n");
        return 2;
    }
    const fs::path content = argv[1];
    const fs::path resources = content / "resources";
    std::error_code error;
    // A directory that already exists is not an error, so the tool can run again over its old
    // output.
    for (const fs::path& dir : {resources / "Sprites", resources / "FBX", content / "textures" / "skins"}) {
        fs::create_directories(dir, error);
        if (error) {
            std::fprintf(stderr, "skingen: cannot create %s: %s\n", dir.string().c_str(), error.message().c_str());
            return 1;
        }
    }

    const SphereMesh full(SphereMesh::Layout::Full), half(SphereMesh::Layout::Half);
    if (!WriteText(resources / "FBX" / "Full_uv_sphere.gltf", full.ToGltf()) ||
        !WriteText(resources / "FBX" / "Half_uv_sphere.gltf", half.ToGltf()))
        return 1;

    const auto& skins = SkinCatalogue::Entries();
    const int count = int(skins.size());
    // The page of the last skin decides how many pages there are, so the catalogue must hold at
    // least one skin.
    SkinAtlas atlas(SkinAtlas::Page(count - 1) + 1);
    Parallel(count, [&](int i) { atlas.PaintCell(skins[std::size_t(i)], kCellSamples); });
    for (int page = 0; page < atlas.PageCount(); ++page) {
        const fs::path path = content / "textures" / "skins" / ("SkinAtlas_" + std::to_string(page) + ".png");
        if (!PngFile::Write(path.string(), SkinAtlas::kPageSize, SkinAtlas::kPageSize, atlas.PagePixels(page))) {
            std::fprintf(stderr, "skingen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }

    if (!WriteText(resources / "Skins.json", SkinCatalogue::ToJson())) return 1;

    // Sized up front so that each thread assigns to its own element and the vector never
    // reallocates under the others.
    std::vector<std::vector<std::uint8_t>> sprites(static_cast<std::size_t>(count));
    Parallel(count, [&](int i) {
        const auto& skin = skins[std::size_t(i)];
        sprites[std::size_t(i)] = SpriteRenderer::Render(skin.half ? half : full, atlas, skin.id);
    });
    for (const auto& skin : skins) {
        const fs::path path = resources / "Sprites" / (SkinCatalogue::SpriteName(skin.id) + ".png");
        // Sprites were stored by position and are read here by id, so each skin's id must equal
        // its position in the catalogue.
        if (!PngFile::Write(path.string(), SpriteRenderer::kSize, SpriteRenderer::kSize, sprites[std::size_t(skin.id)])) {
            std::fprintf(stderr, "skingen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    std::printf("skingen: %d skins, %d atlas pages, %d sprites, 2 meshes\n", count, atlas.PageCount(), count);
    return 0;
}
