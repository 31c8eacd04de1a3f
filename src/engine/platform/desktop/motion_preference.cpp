// The desktop's wish for less motion: GTK's animation switch, as the user's desktop wrote it.
#include <cstdlib>
#include <string>

#include "engine/core/file_read.h"
#include "engine/platform/motion_preference.h"

namespace engine {

bool SystemPrefersReducedMotion() {
  if (const char* env = std::getenv("GTK_ENABLE_ANIMATIONS"); env && *env)
    return std::string(env) == "0";
  std::string dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    dir = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    dir = std::string(home) + "/.config";
  else
    return false;
  std::string error;
  constexpr size_t kMaxBytes = 64 * 1024;  // a settings.ini is a few lines
  const auto text = ReadFileCapped(dir + "/gtk-3.0/settings.ini", kMaxBytes, error);
  return text && GtkSettingsDisableAnimations(*text);
}

}  // namespace engine
