#pragma once
// Puts a skin on a ball: the sphere mesh of its kind and its cell of the
// texture atlas. Wearing one on the game ball remembers it; the shop's
// preview ball remembers nothing.
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "platform/core/TypeInfo.h"

class Material;
class Texture;

class SkinManager final : public Component {
public:
    static void Describe(TypeInfo<SkinManager>& t);
    static SkinManager* Instance();

    void ChangeSkin(int id);
    void ChangeSkinPreview(int id);
    void UnlockSkin(int id);
    // The skin a win just gave away, for the gift panel's "Wear it"; -1: none.
    void Gifted(int id) { gifted_ = id; }
    int Gifted() const { return gifted_; }
    void WearGift();

    // Where a skin's texture lives: page and offset of its 4 x 4 cell.
    static int AtlasPage(int id) { return id / 16; }
    static glm::vec2 AtlasOffset(int id);

private:
    void OnCreate() override;
    // Steps shared by both balls; false when it stopped on an error.
    bool Apply(int id, SceneObject* target, Material* mat);

    Ref<SceneObject> ball;
    Ref<SceneObject> previewBall;
    std::shared_ptr<Material> playerMat;
    std::shared_ptr<Material> playerPreviewMat;
    std::vector<std::shared_ptr<Texture>> textureAtlas;
    int gifted_ = -1;

    static inline Ref<SkinManager> _instance;
};
