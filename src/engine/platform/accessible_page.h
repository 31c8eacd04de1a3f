#pragma once
// The page's accessible layer beside the game's canvas, for screen readers and voice control: a
// live region the game speaks through and a list of labelled controls that stand for what is on
// screen (web/a11y.js builds them in the page's DOM). Only the browser has one; on the desktop
// nothing here does anything and Available() is false, so the game builds nothing for it.
//
// Backends desktop/accessible_page.cpp and web/accessible_page.cpp. Main thread only.

#include <string>
#include <string_view>

namespace engine {

class AccessiblePage {
 public:
  AccessiblePage() = delete;

  static bool Available();
  // Replaces the page's controls with these, a JSON array of
  // {"id":..,"role":"button"|"switch","label":..,"group":..,"checked":bool}; the caller
  // sends it only when it changed.
  static void PublishControls(std::string_view json);
  // Says `text` through the page's polite live region.
  static void Announce(std::string_view text);
  // The id of a control the player activated on the page since the last call (oldest first);
  // false when there is none.
  static bool TakeActivation(std::string& id);
};

}  // namespace engine
