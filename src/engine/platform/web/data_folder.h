#pragma once
// The browser build's data folder: mounted on IndexedDB by the start-up glue (pre.js) and
// restored before main(); written back from here. Every committed write of the save store asks
// for a write-back, which starts at once when none is running; requests made while one runs are
// coalesced into one more after it, so a save reaches IndexedDB within a few milliseconds
// without a write-back per key.
//
// Only the newest tab of the game writes back (pre.js takes a Web Lock from older tabs, which
// then stop writing): a tab holds a whole copy of the file, and two writing tabs would undo each
// other's progress.
//
// Browser build only (src/engine/platform/web/). Main thread only. Never blocks: IndexedDB
// answers later, and a failure is logged once per run of failures.

namespace engine::web {

// A write-back now, or right after the one running (coalesced with others asked for meanwhile).
void SyncDataFolderSoon();
// A write-back now, e.g. when the page is hidden and may be closed without another chance.
void SyncDataFolderNow();
// Write-backs that have finished (tests and logs).
int dataFolderSyncs();

}  // namespace engine::web
