// The browser's frame loop (see main_loop.h): one frame per call from the browser.
#include "engine/platform/main_loop.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/ui/translation.h"

namespace engine {
namespace {

struct Loop {
  Engine* engine = nullptr;
  std::function<int()> finish;
  std::function<void()> release;
  double lastMs = -1.0;  // the previous frame's start, -1 before the first
  bool inFrame = false;
  bool ended = false;
  bool otherTab = false;     // another tab of the game took the save: no more frames here
  bool historyBack = false;  // the browser's Back reached the game as the back key this frame
  bool backPassed = false;   // and the game handed it on (PassBackToHost)
};

Loop loop;

// The page learns of the end through Module.onExit, after the last write-back of the data
// folder. The runtime stays (idle): an exit from here would surface as an uncaught exception.
// clang-format off
EM_JS(void, tripile_end_after_sync, (int code), {
  var done = function() { if (Module["onExit"]) Module["onExit"](code); };
  if (Module["tripileOwnsSave"] === false) { done(); return; }  // another tab writes the save
  FS.syncfs(false, function(err) {
    if (err) console.error("Tripile: the last save did not reach IndexedDB: " + err);
    done();
  });
});
// clang-format on

void End() {
  loop.ended = true;
  emscripten_cancel_main_loop();
  const int code = loop.finish ? loop.finish() : 0;
  if (loop.release) loop.release();
  tripile_end_after_sync(code);
}

// Asks the page to cover the game with the other-tab message (its button reloads the page,
// which makes this tab the one that saves, on the store as the other tab left it).
// clang-format off
EM_JS(void, tripile_show_other_tab, (const char* text, const char* button), {
  var ctx = Module["SDL2"] && Module["SDL2"].audioContext;
  if (ctx && ctx.state === "running") ctx.suspend();
  if (Module["tripileShowOtherTab"]) Module["tripileShowOtherTab"](UTF8ToString(text), UTF8ToString(button));
});
EM_JS(int, tripile_save_taken, (), { return Module["tripileOwnsSave"] === false ? 1 : 0; });
// clang-format on

// Back in the browser: once the player has touched the game (a history entry added without a
// gesture is one Chromium's Back skips), the page adds an entry of its own. Back leaves it: the
// game gets the back key (it closes the top popup or asks whether to leave the level) and the
// entry comes back, unless the game hands Back on, when the page goes back for real. Forward
// onto the entry changes nothing. A page restored from the back-forward cache listens again.
// clang-format off
EM_JS(void, tripile_watch_history, (), {
  var ours = function(state) { return !!state && state.tripile === "game"; };
  var arm = function() { if (!ours(history.state)) history.pushState({tripile: "game"}, ""); };
  var gestures = ["pointerup", "touchend", "keydown"];
  var first = function() {
    gestures.forEach(function(g) { document.removeEventListener(g, first, true); });
    arm();
  };
  gestures.forEach(function(g) { document.addEventListener(g, first, true); });
  Module["tripileArmBack"] = arm;
  window.addEventListener("popstate", function(e) {
    if (Module["tripileLeaving"] || ours(e.state)) return;
    Module["_tripile_history_back"]();
  });
  window.addEventListener("pageshow", function(e) { if (e.persisted) Module["tripileLeaving"] = false; });
});
EM_JS(void, tripile_after_history_back, (int leave), {
  if (!leave) { Module["tripileArmBack"](); return; }
  Module["tripileLeaving"] = true;
  history.back();
});
// clang-format on

// A tab that no longer saves must not let the player play on: a win there would be lost.
void StopForOtherTab() {
  if (loop.otherTab) return;
  loop.otherTab = true;
  Log::Info("Stopped: the game is open in another tab, which saves the progress now");
  tripile_show_other_tab(Tr("Tripile is open in another tab — play here").c_str(),
                         Tr("PLAY HERE").c_str());
  if (!loop.ended) emscripten_pause_main_loop();
}

void Frame(void*) {
  if (loop.ended) return;
  if (loop.otherTab || tripile_save_taken()) {
    StopForOtherTab();
    return;
  }
  Engine& e = *loop.engine;
  const double now = emscripten_get_now();
  double dt = e.config().fixedDt;
  if (dt <= 0.0) {
    // The clock stands still in the background: the first frame after it moves on from there.
    dt = (loop.lastMs < 0.0 || e.frameCount() == 0)
             ? 0.0
             : std::min((now - loop.lastMs) / 1000.0, e.config().maxDeltaTime);
  }
  loop.lastMs = now;
  loop.inFrame = true;
  e.RunFrame(dt);
  loop.inFrame = false;
  if (loop.historyBack) tripile_after_history_back(loop.backPassed ? 1 : 0);
  loop.historyBack = loop.backPassed = false;
  if (e.applicationPaused()) loop.lastMs = -1.0;
  if (e.quitRequested()) End();
}

// SDL turns visibilitychange into window events, which the platform reads at the next frame;
// a hidden page gets no more frames, so that frame runs now.
int OnWindowEvent(void*, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_HIDDEN) return 0;
  if (loop.inFrame || loop.ended || loop.otherTab || !loop.engine) return 0;
  Frame(nullptr);
  SyncDataFolderNow();
  return 0;
}

}  // namespace

// The page's Back (see tripile_watch_history): the game's frame that follows answers it.
extern "C" EMSCRIPTEN_KEEPALIVE void tripile_history_back() {
  if (!loop.engine || loop.ended || loop.otherTab) {
    tripile_after_history_back(1);  // no game to ask: Back leaves
    return;
  }
  loop.historyBack = true;
  loop.engine->InjectBackKey();
}

// pre.js calls this when a newer tab takes the save's lock.
extern "C" EMSCRIPTEN_KEEPALIVE void tripile_other_tab_took_save() {
  if (loop.engine && !loop.inFrame) StopForOtherTab();
}

int RunMainLoop(Engine& engine, std::function<int()> finish, std::function<void()> release) {
  loop.engine = &engine;
  loop.finish = std::move(finish);
  loop.release = std::move(release);
  SDL_AddEventWatch(OnWindowEvent, nullptr);
  tripile_watch_history();
  // 0 frames a second: the browser's own pace (requestAnimationFrame). The last argument
  // leaves main() here, keeping everything on its stack alive for the frames.
  emscripten_set_main_loop_arg(Frame, nullptr, 0, 1);
  std::abort();  // not reached
}

bool HostPacesFrames() { return true; }
bool ThreadsAvailable() { return false; }
bool WindowTakesIcon() { return false; }
void PassBackToHost() {
  if (loop.inFrame && loop.historyBack) loop.backPassed = true;
}

}  // namespace engine
