#pragma once
// Text a developer can take out of a running game. Browser: the page's console has
// tripileReplay(), which returns the text the game registered (the run's input script, to
// play back with the desktop's --replay). Desktop: nothing to call it from (--record writes the
// file instead); the text is kept all the same.
//
// Backends desktop/debug_export.cpp and web/debug_export.cpp. Main thread only.

#include <functional>
#include <string>

namespace engine {

// Sets where tripileReplay() gets its text; an empty function for none.
void SetReplayExport(std::function<std::string()> source);
// The text as the console call would see it (empty when none is set).
std::string ReplayExportText();

}  // namespace engine
