#pragma once
// Plain text to and from the system's clipboard. Desktop: SDL's clipboard (it needs the video
// subsystem, so a run without a window has none). Browser: the page's Clipboard API, which only
// writes, asynchronously, during a gesture, and reads only after a permission prompt: the text
// read back is the last this page put there.
//
// Depends on SDL2 (desktop) or the page (browser) only; backends desktop/clipboard.cpp and
// web/clipboard.cpp. Main thread only.

#include <string>

namespace engine {

// Puts `text` (UTF-8) on the clipboard. False when there is no clipboard to put it on.
bool SetClipboardText(const std::string& text);
// The clipboard's text (UTF-8); empty when it holds none or there is no clipboard.
std::string ClipboardText();

}  // namespace engine
