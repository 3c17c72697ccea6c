#include "platform/screen/Screen.h"

void Screen::Set(int width, int height, ScreenRect safeArea) {
    width_ = width;
    height_ = height;
    safeArea_ = safeArea;
}

const std::vector<DeviceProfile>& Screen::Devices() {
    // A few shapes that matter: a plain 16:9 phone, a tall one with a notch
    // and a home bar, a very tall one with a punch-hole, a tablet, and a
    // narrow 3x phone.
    static const std::vector<DeviceProfile> d = {
        {"phone-16x9", 1080, 1920, {0, 0, 1080, 1920}, true},
        {"notch-phone", 1080, 2340, {0, 80, 1080, 2160}, true},
        {"tall-phone", 1080, 2520, {0, 60, 1080, 2370}, false},
        {"tablet", 1536, 2048, {0, 0, 1536, 2048}, true},
        // 390 x 844 points at 3x with a notch (47 points) and a home bar (34):
        // the narrowest phone the touch targets are sized for.
        {"phone-390", 1170, 2532, {0, 102, 1170, 2289}, true},
    };
    return d;
}

const DeviceProfile* Screen::FindDevice(const std::string& name, bool* landscape) {
    *landscape = false;
    std::string base = name;
    const std::string suffix = "-landscape";
    if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
        base = base.substr(0, base.size() - suffix.size());
        *landscape = true;
    }
    for (const auto& d : Devices())
        if (d.name == base) return (*landscape && !d.canRotate) ? nullptr : &d;
    return nullptr;
}

void Screen::UseDevice(const DeviceProfile& d, bool landscape) {
    // A tablet is fine sideways; a phone asks to be turned upright.
    sideways_ = landscape && d.width < 1400;
    if (!landscape) {
        Set(d.width, d.height, d.safeArea);
        return;
    }
    // Turned a quarter to the left: the portrait top (the notch) is now on
    // the left, the bottom (the home bar) on the right.
    const ScreenRect& s = d.safeArea;
    const float top = d.height - (s.y + s.height), bottom = s.y;
    const float left = s.x, right = d.width - (s.x + s.width);
    Set(d.height, d.width, {top, left, d.height - top - bottom, d.width - left - right});
}
