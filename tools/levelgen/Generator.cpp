/*
 * Drives a whole levelgen run and the check of its levels. WriteAll writes the shared clips,
 * effects and object kinds first, then each biome's own kinds, decor and nine levels, and the
 * worlds last. CheckAll reads level files back from disk, so they have to be written before it is
 * called.
 */
#include "Generator.h"

#include "BiomeCatalog.h"
#include "DriftPath.h"
#include "EffectLibrary.h"
#include "LevelPlanner.h"
#include "LevelWriter.h"
#include "ObjectLibrary.h"
#include "WorldWriter.h"
#include "platform/core/Log.h"

bool Generator::WriteAll(ContentWriter& out) {
    const SurfaceFrame frame(LevelWriter::kRadius);
    const DriftPath drift(kForwardRate, kYawRate);
    bool ok = true;
    ObjectLibrary::WriteClips(out);
    EffectLibrary::Write(out);
    const std::vector<Kind> common = ObjectLibrary::WriteCommon(out);
    for (const auto& style : BiomeCatalog::All()) {
        std::vector<Kind> kinds = ObjectLibrary::WriteBiome(style, out);
        const std::vector<Kind> decor = ObjectLibrary::WriteDecor(style, out);
        // The planner and the level writer share this list; decor stays out of it and goes to the
        // writer alone.
        kinds.insert(kinds.end(), common.begin(), common.end());
        const LevelPlanner planner(style, kinds, frame, drift);
        for (int n = 1; n <= 9; ++n) {
            Layout layout;
            // Level 1 uses layouts[0]. An unknown name costs only that level: the rest are still
            // written, but the run returns false.
            if (!LevelPlanner::Parse(style.layouts[static_cast<size_t>(n - 1)], &layout)) {
                Log::Error("levelgen: worlds.json: world \"" + style.name + "\", level " + std::to_string(n) +
                           ": unknown layout \"" + style.layouts[static_cast<size_t>(n - 1)] +
                           "\" (gates, slalom, islands or ring road)");
                ok = false;
                continue;
            }
            LevelWriter::Write(style, planner.Plan(n), kinds, frame, out, decor);
        }
    }
    WorldWriter::Write(out);
    return ok && out.Ok();
}

std::vector<LevelReport> Generator::CheckAll(const std::string& contentDir) {
    std::vector<LevelReport> all;
    for (const auto& style : BiomeCatalog::All())
        for (int n = 1; n <= 9; ++n) all.push_back(LevelChecker::Check(contentDir, style.name, n));
    return all;
}
