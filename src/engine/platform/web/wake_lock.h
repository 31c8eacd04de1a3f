#pragma once
// Keeping the screen awake in the browser: the Wake Lock API (navigator.wakeLock), where the
// browser has it. The browser drops the lock whenever the page is hidden; it is taken again when
// the page shows, for as long as it is wanted. Without the API (or when the browser refuses:
// no secure context, battery saver) the screen may dim as the phone decides — one info line.
//
// Browser build only (src/engine/platform/web/). Main thread only.

namespace engine::web {

void KeepScreenAwake(bool awake);

}  // namespace engine::web
