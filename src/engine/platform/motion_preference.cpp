/*
 * Scans GTK settings text line by line for the animation switch, ignoring section headers, and
 * reports whether it is turned off.
 */
#include "engine/platform/motion_preference.h"

#include <cctype>
#include <string>

namespace engine {

bool GtkSettingsDisableAnimations(std::string_view ini) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
  };
  bool off = false;
  while (!ini.empty()) {
    const size_t end = ini.find('\n');
    std::string_view line = trim(ini.substr(0, end));
    // Without a final newline the rest is the last line, and emptying the view ends the loop.
    ini = end == std::string_view::npos ? std::string_view() : ini.substr(end + 1);
    const size_t eq = line.find('=');
    // The whole key must match, so a line commented out with '#' is skipped.
    if (eq == std::string_view::npos || trim(line.substr(0, eq)) != "gtk-enable-animations")
      continue;
    std::string value(trim(line.substr(eq + 1)));
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    off = value == "false" || value == "0" || value == "no" || value == "off";  // the last wins
  }
  return off;
}

}  // namespace engine
