// Keeping the screen awake in the browser: the Wake Lock API, taken again as the page shows.
#include "engine/platform/wake_lock.h"

#include <emscripten.h>

namespace engine {
namespace {

// clang-format off
EM_JS(void, tripile_keep_awake, (int awake), {
  var w = Module['tripileWake'] || (Module['tripileWake'] = {wanted: false, lock: null, said: false});
  function say(text) {
    if (w.said) return;
    w.said = true;
    console.warn('Tripile: the screen may dim while playing (' + text + ')');
  }
  function take() {
    if (!w.wanted || w.lock || document.visibilityState !== 'visible') return;
    if (!('wakeLock' in navigator)) { say('this browser has no Wake Lock API'); return; }
    navigator.wakeLock.request('screen').then(function(lock) {
      // The request is asynchronous: the wish may have been withdrawn before the lock arrived, so
      // it is given straight back.
      if (!w.wanted) { lock.release(); return; }
      w.lock = lock;
      lock.addEventListener('release', function() { w.lock = null; });
    }, function(e) { say('the browser refused a wake lock: ' + e.message); });
  }
  if (!w.listening) {
    // The take function is created anew on each call, so without this flag the listeners would
    // pile up.
    w.listening = true;
    document.addEventListener('visibilitychange', take);
  }
  w.wanted = !!awake;
  if (w.wanted) take();
  else if (w.lock) { w.lock.release(); w.lock = null; }
});
// clang-format on

}  // namespace

void KeepScreenAwake(bool awake) { tripile_keep_awake(awake ? 1 : 0); }

}  // namespace engine
