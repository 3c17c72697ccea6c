#pragma once
#include "platform/core/TypeInfo.h"

class SoundManager;

// Plays the star sound from the result animation.
class Star final : public Component {
public:
    static void Describe(TypeInfo<Star>& t);
    void StarSound();

private:
    Ref<SoundManager> soundManager;
};
