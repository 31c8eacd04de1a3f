#pragma once
// Who runs the frames, and on how many threads.
//
// Desktop: Engine::Run, a blocking loop that paces itself to the target frame rate, then returns;
// threads are there. Browser: the browser calls one frame at a time (requestAnimationFrame,
// through emscripten_set_main_loop_arg) into Engine::RunFrame; nothing blocks and the game's
// stack stays as main() left it. A page that turns hidden runs one frame at once, so the game
// pauses (and saves) as a phone app does when it goes to the background, before the browser
// stops calling frames; it resumes on the first frame after the page shows again. A page has
// one thread (no cross-origin isolation is asked for).
//
// Depends on the engine core and SDL's events; backends desktop/main_loop.cpp and
// web/main_loop.cpp. Main thread only.

#include <functional>

namespace engine {

class Engine;

// Runs the engine's frames until it quits (--frames, --levels, the window closed); then
// `finish` runs once (it prints what a run prints at its end) and its result is the exit code.
// Where the loop belongs to the browser this never returns: the caller's stack is kept for the
// frames and never unwound, so what the caller's guards would do at the end is `release`'s job,
// run after `finish` (closing the save store before the data folder's last write-back); then
// the page's Module.onExit (if any) gets the exit code. Where it returns, `release` is not run.
int RunMainLoop(Engine& engine, std::function<int()> finish, std::function<void()> release);
// The host calls each frame at its own pace (the browser's requestAnimationFrame): there is no
// swap interval to ask for and no sleeping between frames.
bool HostPacesFrames();
// Work may run on threads of its own; false where there is one thread (a page).
bool ThreadsAvailable();
// The host's Back (a browser's Back button, or a phone's back gesture in a page) reaches the
// game as the back key (Esc's). When the game has nothing to close or ask about (its start
// screen), it hands that Back on with this, and the page leaves as Back would have left it.
// Nothing happens for a back key that did not come from the host (Esc), nor on the desktop.
void PassBackToHost();
// The window shows the game's icon; false in a page, whose icons are the site's (the manifest's
// and the favicon), so the asset package there carries none.
bool WindowTakesIcon();

}  // namespace engine
