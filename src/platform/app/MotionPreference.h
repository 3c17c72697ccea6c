#pragma once
// Whether the desktop asks applications for less motion. GTK keeps the
// choice as `gtk-enable-animations` in its settings.ini (the desktops without
// a settings daemon write it there; a player may too).
#include <string>
#include <string_view>

namespace MotionPreference {
// The [Settings] group of a GTK settings.ini turns animations off.
bool AnimationsOff(std::string_view settingsIni);
// Reads $XDG_CONFIG_HOME (or ~/.config) gtk-4.0 and gtk-3.0 settings.ini; false without them.
bool DesktopPrefersReducedMotion();
}  // namespace MotionPreference
