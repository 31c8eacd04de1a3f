#pragma once
// The browser build's frame loop: the browser calls one frame at a time (requestAnimationFrame,
// through emscripten_set_main_loop_arg) into Engine::RunFrame; nothing blocks and the game's
// stack stays as main() left it. A page that turns hidden runs one frame at once, so the game
// pauses (and saves) as a phone app does when it goes to the background, before the browser
// stops calling frames; it resumes on the first frame after the page shows again.
//
// Browser build only (src/engine/platform/web/). Depends on the engine core and SDL's events.

#include <functional>

namespace engine {
class Engine;
}

namespace engine::web {

// Hands the frame loop to the browser and never returns. When the engine quits (--frames,
// --levels), `finish` runs once (it prints what the desktop prints after Engine::Run), the save
// store is closed and written back, and the page's Module.onExit (if any) gets finish's code.
[[noreturn]] void RunInBrowser(Engine& engine, std::function<int()> finish);

}  // namespace engine::web
