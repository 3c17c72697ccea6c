#pragma once
// Teaches steering by doing: while a run plays and the player has never
// steered, a hand drags over the ball; the first sideways drag (or arrow key,
// or stick) puts it away for good.
#include "platform/core/TypeInfo.h"

class GameRun;

class SteerHint final : public Component {
public:
    static void Describe(TypeInfo<SteerHint>& t);
    // Whether the player has ever steered in a run (kept in the preferences).
    static bool Steered();

private:
    void OnStart() override;
    void OnFrame() override;
    void Show(bool on);

    Ref<SceneObject> hint;
    Ref<GameRun> gm;
};
