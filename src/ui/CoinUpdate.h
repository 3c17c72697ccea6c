#pragma once
// A label that shows the coin total each time its panel opens.
#include "platform/core/TypeInfo.h"

class TextLabel;

class CoinUpdate final : public Component {
public:
    static void Describe(TypeInfo<CoinUpdate>& t);

private:
    void OnEnable() override;

public:
    // After a purchase on a screen that stays open: every coin label shows the total again.
    static void RefreshAll(Scene& scene);

private:
    Ref<TextLabel> coin;
};
