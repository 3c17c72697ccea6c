#pragma once
// A coin's worth, set by the biome being played, shown on its floating label.
#include "platform/core/TypeInfo.h"

class GameRun;

class CoinValue final : public Component {
public:
    static void Describe(TypeInfo<CoinValue>& t);
    int Value() const { return value_; }
    void Value(int v) { value_ = v; }

    // Worth of a coin in a biome; -1 where the biome has no worth.
    static int WorthIn(const std::string& biome);

private:
    void OnEnable() override;
    int value_ = 0;
    Ref<GameRun> GM;
};
