#pragma once
// Whether the player has asked their system for less motion on screen: the browser's
// `prefers-reduced-motion: reduce` media query; on a Linux desktop, GTK's
// "gtk-enable-animations" turned off in the user's GTK 3 settings (the switch GNOME's and
// Xfce's animation settings write), or GTK_ENABLE_ANIMATIONS=0 in the environment.
//
// Backends desktop/motion_preference.cpp and web/motion_preference.cpp. Read once, where a
// default is chosen; the game's own setting decides after that.

#include <string_view>

namespace engine {

bool SystemPrefersReducedMotion();

// The value of "gtk-enable-animations" in the text of a GTK settings.ini: false when the
// key is absent (a false, 0, no or off value means animations are off).
bool GtkSettingsDisableAnimations(std::string_view settingsIni);

}  // namespace engine
