#pragma once
// The best stars of each level on the level grid, from the saved records,
// every time the grid is shown.
#include <vector>

#include "platform/core/TypeInfo.h"

class LevelRecords final : public Component {
public:
    static void Describe(TypeInfo<LevelRecords>& t);

private:
    void OnEnable() override;
    std::vector<Ref<SceneObject>> levels;  // the nine buttons, each with a "Record" row of three stars
};
