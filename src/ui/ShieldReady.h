#pragma once
// After the Shield advertisement the main menu says the shield is ready (in
// the place of the Shield offer), until a run uses it up.
#include "platform/core/TypeInfo.h"

class CharacterActions;

class ShieldReady final : public Component {
public:
    static void Describe(TypeInfo<ShieldReady>& t);

private:
    void OnStart() override;
    void OnFrame() override;

    Ref<SceneObject> badge;
    Ref<CharacterActions> ca;
};
