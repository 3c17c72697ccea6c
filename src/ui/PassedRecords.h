#pragma once
// The records of the level just won, under the passed panel's distance: the
// fewest metres and the most coins, from the saved records each time the
// panel is shown (the run's own result is submitted before that).
#include "platform/core/TypeInfo.h"

class TextLabel;

class PassedRecords final : public Component {
public:
    static void Describe(TypeInfo<PassedRecords>& t);
    // "Best: 15.9 M   Most coins: 300", or "" for a level never won.
    static std::string Line(const std::string& biome, int level);

private:
    void OnEnable() override;
};
