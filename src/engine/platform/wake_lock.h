#pragma once
// Keeping the screen awake while the game wants it (Screen::sleepTimeout set to NeverSleep).
// Desktop: SDL's screen saver switch. Browser: the Wake Lock API (navigator.wakeLock), where the
// browser has it. The browser drops the lock whenever the page is hidden; it is taken again when
// the page shows, for as long as it is wanted. Without the API (or when the browser refuses: no
// secure context, battery saver) the screen may dim as the phone decides — one info line.
//
// Depends on SDL2 (desktop) or the page (browser) only; backends desktop/wake_lock.cpp and
// web/wake_lock.cpp. Main thread only; called by the platform layer when the wish changes.

namespace engine {

void KeepScreenAwake(bool awake);

}  // namespace engine
