#pragma once
// Fonts fetched while the game runs. Desktop: every font ships with the game; there is nothing
// to fetch. Browser: the script fonts stay out of the preloaded data and are fetched from the
// site's fonts/ folder (which the service worker keeps once fetched) only when a text needs one,
// then written to FontDownloadFolder(), where the UI's font lookup finds them.
//
// Depends on the page (browser) only; backends desktop/font_download.cpp and
// web/font_download.cpp. Main thread only.

#include <string>
#include <vector>

namespace engine {

// Starts fetching the font file `name` (a plain file name). False when this platform fetches no
// fonts (desktop), or the name is not a plain file name.
bool StartFontDownload(const std::string& name);

// The downloads that ended since the last call: those now in FontDownloadFolder() in `arrived`,
// those that failed (each said once in the log) in `failed`.
void TakeFinishedFontDownloads(std::vector<std::string>& arrived, std::vector<std::string>& failed);

// Where fetched fonts are written; empty where none are fetched.
std::string FontDownloadFolder();

}  // namespace engine
