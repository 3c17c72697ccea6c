#pragma once
// The records of each level on the level grid (the best stars, the fewest
// metres and the most coins), from the saved records, every time the grid is shown.
#include <vector>

#include "platform/core/TypeInfo.h"

class LevelRecords final : public Component {
public:
    static void Describe(TypeInfo<LevelRecords>& t);

private:
    void OnEnable() override;
    // The nine buttons, each with a "Record" row of three stars and a "Best"
    // row of the metres ("Distance") and the coins ("Coins").
    std::vector<Ref<SceneObject>> levels;
};
