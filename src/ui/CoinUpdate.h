#pragma once
// A label that shows the coin total each time its panel opens.
#include "platform/core/TypeInfo.h"

class TextLabel;

class CoinUpdate final : public Component {
public:
    static void Describe(TypeInfo<CoinUpdate>& t);

private:
    void OnEnable() override;
    Ref<TextLabel> coin;
};
