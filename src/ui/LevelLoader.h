#pragma once
#include <vector>

#include "platform/core/TypeInfo.h"

// Makes each level button selectable or not each time the level menu opens.
class LevelLoader final : public Component {
public:
    static void Describe(TypeInfo<LevelLoader>& t);

private:
    void OnEnable() override;
    Ref<Component> gm;
    std::vector<Ref<SceneObject>> levels;
};
