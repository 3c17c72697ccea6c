#pragma once
// Watches the screen's safe area once per frame and tells the panels when
// it changes; SafeAreaPanel fits a panel's anchors to it.
#include <functional>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/screen/Screen.h"

class RectTransform;

// The listeners of a safe-area change. Attach returns a token for Detach.
class SafeAreaChanged {
public:
    using Listener = std::function<void(ScreenRect safeArea)>;
    int Attach(Listener l);
    void Detach(int token);
    bool Empty() const { return listeners_.empty(); }
    void Raise(ScreenRect r) const;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 1;
};

class SafeAreaDetection final : public Component {
public:
    static void Describe(TypeInfo<SafeAreaDetection>& t);
    static inline SafeAreaChanged OnSafeAreaChanged;

private:
    void OnCreate() override;
    void OnFrame() override;
    ScreenRect safeArea;
};
