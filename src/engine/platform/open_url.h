#pragma once
// Opening an address outside the game, and the address of a page shipped among the assets.
// Desktop: the system's handler through SDL_OpenURL (no shell is involved); a shipped page is a
// file:// address of the installed file. Browser: a new tab (the game's tab stays), without
// handing the new page a handle on the game's window (noopener), called from a button's handler
// one frame after the tap, which browsers still count as the tap's gesture (no popup blocker); a
// shipped page is its address relative to the game's page (the site serves it beside the game).
//
// Depends on the engine core (its log). Backends: desktop/open_url.cpp, web/open_url.cpp. Main
// thread only. Must not decide whether to open anything (headless runs, the records tests read:
// Application::OpenURL does that).

#include <string>

namespace engine {

// Hands `url` to the system. False, with an error line naming the address, when nothing took it.
bool OpenUrlWithSystem(const std::string& url);
// The address of the page `relativePath` (already checked to be a plain relative name) in the
// assets folder `assetsPath`. Empty, with one error line naming the file, when it is missing.
std::string ShippedPageUrl(const std::string& assetsPath, const std::string& relativePath);

}  // namespace engine
