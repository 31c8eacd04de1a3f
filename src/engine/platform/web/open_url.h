#pragma once
// Opening an address from the browser build: a new tab (the game's tab stays), without handing
// the new page a handle on the game's window (noopener). Called from a button's handler, one
// frame after the tap, which browsers still count as the tap's gesture (no popup blocker).
//
// Browser build only (src/engine/platform/web/).

#include <string>

namespace engine::web {

void OpenInNewTab(const std::string& url);

}  // namespace engine::web
