#pragma once
// A locked level says so: over each level button that cannot be pressed, a
// lock and the words of which level opens it ("Win 3 first").
#include <vector>

#include "platform/core/TypeInfo.h"

class LockHints final : public Component {
public:
    static void Describe(TypeInfo<LockHints>& t);

private:
    void OnFrame() override;

    std::vector<Ref<SceneObject>> levels;  // the nine level buttons, each with a "Lock" child
};
