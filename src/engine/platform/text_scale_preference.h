#pragma once
// How much larger than usual the player has asked their system to draw text: the browser's
// default font size against the usual 16 px (its "font size" setting); on a Linux desktop
// GDK_DPI_SCALE, GTK's text scale (what GNOME's large-text setting passes on to programs).
// 1 when nothing says otherwise. Read once, where a default is chosen.
//
// Backends desktop/text_scale_preference.cpp and web/text_scale_preference.cpp.

namespace engine {

float SystemTextScale();

}  // namespace engine
