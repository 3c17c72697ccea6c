#pragma once
#include <memory>
#include <vector>

#include "platform/core/TypeInfo.h"

class Sprite;

// Refreshes the biome buttons' pictures each time the biome menu opens.
class BiomeLoader final : public Component {
public:
    static void Describe(TypeInfo<BiomeLoader>& t);

private:
    void OnEnable() override;
    std::vector<Ref<SceneObject>> biomes;
    std::shared_ptr<Sprite> desert, fossil, candy, egypt, racing;
};
