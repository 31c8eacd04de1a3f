#pragma once
// The data folder (save store, analytics, log): where it is by default, and its persistence.
// On the desktop the folder is on disk and a committed write is kept by the file system: nothing to
// do here. In the browser it is mounted on IndexedDB by the start-up glue (web/pre.js) and restored
// before main(); written back from here. Every committed write of the save store asks for a
// write-back, which starts at once when none is running; requests made while one runs are coalesced
// into one more after it, so a save reaches IndexedDB within a few milliseconds without a
// write-back per key.
//
// Only the newest tab of the game writes back (pre.js takes a Web Lock from older tabs, which
// then stop writing): a tab holds a whole copy of the file, and two writing tabs would undo each
// other's progress.
//
// Depends on the engine core (its log). Backends: desktop/data_folder.cpp, web/data_folder.cpp.
// Main thread only. Never blocks: IndexedDB answers later, and a failure is logged once per run
// of failures.

#include <string>

namespace engine {

// Where `appName` keeps its data unless told otherwise. Desktop: $XDG_DATA_HOME/<appName>, else
// ~/.local/share/<appName>, else <appName>-data in the working folder. Browser: the folder the
// start-up glue mounted on IndexedDB (Module.tripileDataDir).
std::string DefaultDataFolder(const std::string& appName);
// A write-back now, or right after the one running (coalesced with others asked for meanwhile).
void SyncDataFolderSoon();
// A write-back now, e.g. when the page is hidden and may be closed without another chance.
void SyncDataFolderNow();
// Write-backs that have finished (tests and logs); 0 where nothing is written back.
int dataFolderSyncs();
// The folder's files are this process's own copy (a browser tab's), which no other program
// reads or writes while it runs: a store may keep its lock and cached pages between statements.
bool DataFolderIsPrivateCopy();

}  // namespace engine
