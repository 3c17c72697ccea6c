/*
 * On being enabled, reads the biome and played level from the run and writes that level's saved
 * records into the label on its own object.
 */
#include "ui/PassedRecords.h"

#include <cstdio>

#include "common/GameRun.h"
#include "persistence/Records.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/ui/TextLabel.h"

void PassedRecords::Describe(TypeInfo<PassedRecords>& t) { (void)t; }

std::string PassedRecords::Line(const std::string& biome, int level) {
    const Records::Level r = Records::Of(biome, level);
    // A negative value means no record; zero counts as one and is shown.
    if (r.distance < 0 && r.coins < 0) return "";
    std::string s;
    if (r.distance >= 0) {
        char b[32];
        std::snprintf(b, sizeof b, "%.1f", static_cast<double>(r.distance));
        s = Strings::Format("records.distance", b);
    }
    // The gap follows a distance only, so coins alone start the line.
    if (r.coins >= 0) s += (s.empty() ? "" : "   ") + Strings::Format("records.coins", std::to_string(r.coins));
    return s;
}

void PassedRecords::OnEnable() {
    GameRun* gm = GameRun::Instance();
    TextLabel* label = GetComponent<TextLabel>();
    if (!gm || !label) return;
    label->Text(Line(gm->CurrentBiome(), gm->PlayedLevel()));
}
