#include "engine/platform/data_folder.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {
namespace {

int syncs = 0;

extern "C" EMSCRIPTEN_KEEPALIVE void tripile_data_folder_synced(int ok, const char* error) {
  static bool failing = false;
  if (ok) {
    ++syncs;
    if (failing) Log::Info("Saved progress reaches IndexedDB again");
    failing = false;
  } else if (!failing) {
    failing = true;
    Log::Error(
        "Cannot write the saved progress to IndexedDB: {}; it may be lost when the page closes",
        error);
  }
}

// One write-back at a time; a request while one runs marks the folder dirty for another.
// clang-format off
EM_JS(void, tripile_sync_data_folder, (int delayMs), {
  var s = Module['tripileSync'] || (Module['tripileSync'] = {running: false, dirty: false, timer: 0});
  function run() {
    s.timer = 0;
    if (Module["tripileOwnsSave"] === false) return;  // another tab of the game writes the save now
    if (s.running) { s.dirty = true; return; }
    s.running = true;
    s.dirty = false;
    FS.syncfs(false, function(err) {
      s.running = false;
      var text = err ? String(err && err.message || err) : "";
      var ptr = stringToNewUTF8(text);
      Module['_tripile_data_folder_synced'](err ? 0 : 1, ptr);
      _free(ptr);
      if (s.dirty) run();
    });
  }
  if (delayMs <= 0) {
    if (s.timer) { clearTimeout(s.timer); s.timer = 0; }
    run();
  } else if (!s.timer) {
    s.timer = setTimeout(run, delayMs);
  }
});
// clang-format on

// clang-format off
EM_JS(char*, tripile_data_folder_path, (), {
  return stringToNewUTF8(Module['tripileDataDir'] || "");
});
// clang-format on

}  // namespace

// pre.js names the folder for the game (it mounts it before main runs); the game has no say.
std::string DefaultDataFolder(const std::string&) {
  char* path = tripile_data_folder_path();
  std::string out = path ? path : "";
  std::free(path);
  return out;
}

// At once when none is running: a page may close right after a save. The other writes of the
// same moment (a level end saves several keys) join the running write-back, whose file contents
// are read only when IndexedDB is ready, or the one more that follows it.
void SyncDataFolderSoon() { tripile_sync_data_folder(0); }
void SyncDataFolderNow() { tripile_sync_data_folder(0); }
int dataFolderSyncs() { return syncs; }
// Each tab of the game holds its own copy of the folder (see pre.js).
bool DataFolderIsPrivateCopy() { return true; }

}  // namespace engine
