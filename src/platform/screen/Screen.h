#pragma once
// The screen the game draws on: its size in pixels and its safe area (the
// part that notches, rounded corners and home bars leave free). On the
// desktop that is the window, or a simulated phone letterboxed in it.
#include <string>
#include <vector>

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
    bool operator==(const ScreenRect&) const = default;
};

struct DeviceProfile {
    std::string name;
    int width, height;     // portrait pixels
    ScreenRect safeArea;   // in portrait
    bool canRotate;        // landscape-capable: --device NAME-landscape
};

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static ScreenRect SafeArea() { return safeArea_; }
    // A phone held sideways: the game, made for portrait, asks to be turned.
    // Set by a landscape device profile and by the web page on a touch phone.
    static bool PhoneSideways() { return sideways_; }
    static void PhoneSideways(bool on) { sideways_ = on; }

    // The frame loop sets these; a rotation or resize changes them.
    static void Set(int width, int height, ScreenRect safeArea);
    static void SetWhole(int width, int height) { Set(width, height, {0, 0, float(width), float(height)}); }

    // The device asks for less motion (the browser's prefers-reduced-motion,
    // the desktop's animation setting, or --reduce-motion); set at start.
    static bool PrefersReducedMotion() { return reducedMotion_; }
    static void PrefersReducedMotion(bool on) { reducedMotion_ = on; }

    static const std::vector<DeviceProfile>& Devices();
    // A profile by name; "NAME-landscape" turns a landscape-capable one.
    static const DeviceProfile* FindDevice(const std::string& name, bool* landscape);
    // The profile's screen and safe area, turned to landscape if asked.
    static void UseDevice(const DeviceProfile& d, bool landscape);

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline ScreenRect safeArea_{0, 0, 540, 960};
    static inline bool reducedMotion_ = false;
    static inline bool sideways_ = false;
};
