#pragma once
// The menu's Quit button: ends the game on the desktop; hidden where the
// platform has its own way out (phones, browsers).
#include "platform/core/TypeInfo.h"

class QuitButton final : public Component {
public:
    static void Describe(TypeInfo<QuitButton>& t);
    void Quit();

private:
    void OnEnable() override;
};
