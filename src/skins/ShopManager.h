#pragma once
// The skin shop: a frame per skin, a preview ball, buying with coins and
// choosing the skin to wear.
#include <memory>
#include <vector>

#include "platform/core/TypeInfo.h"

class TextLabel;
class Button;
class Mesh;

class ShopManager final : public Component {
public:
    static void Describe(TypeInfo<ShopManager>& t);

    void SkinState();
    void BuySelect();

private:
    void OnEnable() override;
    void OnDisable() override;
    void LoadSkins();
    bool BuyItem(int id);
    void SetButtonLabel(SceneObject* button, const std::string& text);
    static void SetChildActive(SceneObject* frame, size_t index, bool on);

    Ref<TextLabel> coinText;
    Ref<SceneObject> skinFrame;
    Ref<SceneObject> skinContainer;
    Ref<SceneObject> preview;
    std::shared_ptr<Mesh> halfUV, fullUV;
    Ref<Button> buyButton;
    // A skin id that doubles as an index into allSkins; a tap changes it, and each opening brings
    // it back to the worn skin.
    int interactingSkinID = 0;
    int playerCoin = 0;
    // Keeps the frames from being built again on later openings.
    bool loaded = false;
    std::vector<Ref<SceneObject>> allSkins;
};
