// The browser build's start-up glue, run inside the generated tripile.js before main():
//  - the data folder (save store, analytics, log) is mounted on IndexedDB and its saved contents
//    are restored before the game starts, so the boot scene reads the player's progress;
//  - the game's log lines at level "error" reach console.error, the others console.warn, its
//    standard output console.log (unless the page chose its own print/printErr);
//  - audio starts on the first gesture the browser counts as one (it refuses sound before).
// The C++ side (data_folder.cpp) writes the folder back after each committed save.

// The data folder (DefaultDataFolder in data_folder.cpp reads it from here): where the desktop's
// would be, $HOME/.local/share/tripile, with Emscripten's HOME.
Module['tripileDataDir'] = '/home/web_user/.local/share/tripile';

Module['preRun'] = [].concat(Module['preRun'] || [], function mountDataFolder() {
  var dir = Module['tripileDataDir'];
  FS.mkdirTree(dir);
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    console.warn('Tripile: cannot keep saved progress in this browser (IndexedDB: ' + e + '); playing without saving');
    return;
  }
  addRunDependency('tripile-data');
  function restore() {
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('Tripile: cannot read the saved progress from IndexedDB (' + err + '); it will not be kept');
      }
      removeRunDependency('tripile-data');
    });
  }
  // One tab at a time writes the save back (each tab holds a whole copy of the file, so two
  // writing tabs would undo each other's progress): the newest tab takes the lock from an older
  // one, which then stops writing (data_folder.cpp asks tripileOwnsSave) and stops its game
  // under a message whose button reloads it as the tab that saves (main_loop.cpp): a win in a
  // tab that cannot save it is never played.
  if (typeof navigator !== 'undefined' && navigator.locks) {
    var granted = false;
    navigator.locks.request('tripile-save', {steal: true}, function () {
      granted = true;
      Module['tripileOwnsSave'] = true;
      restore();
      return new Promise(function () {});  // held while the page lives
    }).catch(function (e) {
      if (!granted) {
        // The browser refused the lock itself (not another tab): save as a lone tab would.
        console.warn('Tripile: cannot tell other tabs of the game apart (' + e + ')');
        restore();
        return;
      }
      Module['tripileOwnsSave'] = false;
      console.warn('Tripile: the game was opened in another tab; what happens in this one is no longer saved');
      if (runtimeInitialized && Module['_tripile_other_tab_took_save']) Module['_tripile_other_tab_took_save']();
    });
  } else {
    restore();
  }
});

if (!Module['print']) {
  Module['print'] = function (line) { console.log(line); };
}
if (!Module['printErr']) {
  Module['printErr'] = function (line) {
    if (/^\[[0-9:.]+\] \[(error|critical)\] /.test(line)) console.error(line);
    else console.warn(line);
  };
}

// SDL resumes its AudioContext on touchstart, which browsers do not count as a gesture that may
// start sound (touchend, pointerup, click and keydown count): resume it on those too.
(function unlockAudioOnGesture() {
  var events = ['touchend', 'pointerup', 'click', 'keydown'];
  function resume() {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!ctx) return;  // no device open yet: try again at the next gesture
    var done = function () {
      if (ctx.state !== 'running' && ctx.state !== 'closed') return;
      events.forEach(function (e) { document.removeEventListener(e, resume, true); });
    };
    if (ctx.state === 'suspended') ctx.resume().then(done, function () {});
    else done();
  }
  if (typeof document !== 'undefined') {
    events.forEach(function (e) { document.addEventListener(e, resume, true); });
  }
})();

// tripileReplay() in the page's console: the run's pointer events as an input script, to play
// back on the desktop with --replay (and the same --seed or --daily) to the same state hashes.
if (typeof window !== 'undefined') {
  window['tripileReplay'] = function () {
    return UTF8ToString(Module['_tripile_replay_text']());
  };
}
