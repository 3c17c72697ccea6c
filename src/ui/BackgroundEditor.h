/*
 * Puts the picture of a named biome on one Image, which may be unset.
 */
#pragma once
#include <memory>
#include <vector>

#include "platform/core/TypeInfo.h"

class Sprite;
class Image;

// The menu background picture, per biome.
class BackgroundEditor final : public Component {
public:
    static void Describe(TypeInfo<BackgroundEditor>& t);
    static BackgroundEditor* Instance();
    void ChangeBG(std::string biome);

private:
    void OnCreate() override;
    void OnStart() override;
    Ref<Image> background;
    // Indexed by the world's position in Worlds; it may be shorter than that list.
    std::vector<std::shared_ptr<Sprite>> biomeBG;
    static inline Ref<BackgroundEditor> _instance;
};
