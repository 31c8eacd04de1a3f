#pragma once
// The persistent preferences store: 32-bit integers under string keys, kept in one SQLite file
// ("prefs.sqlite3" in the data folder) in the table
//   prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)
// with one row per key.
//
// Depends on SQLite, the engine log and the platform's data folder (engine/platform/
// data_folder.h: each commit asks for its write-back). Main thread only. It must not cache
// values: every read asks the database (through prepared statements, so a read stays a few
// microseconds) and every write is committed before it returns, so whatever any part of the game
// wrote last is what the next read sees, in this run and the next.
//
// Durability: a rollback journal with synchronous=FULL, so a killed process (or a power cut)
// loses at most the write in flight and never corrupts what was already saved. After each
// committed write every row is copied to a snapshot file beside the store (prefs_snapshot.h).
//
// Where the values live:
//   - Until Open is called (tests, tools) and again after Close, the store is a private
//     in-memory database: reads and writes work, nothing reaches disk.
//   - Open(path) switches to that file (creating it if absent), after a full integrity check
//     (the file is kilobytes). A file that is not a sound preferences database (garbage bytes,
//     a truncated file, a damaged page or key index, another schema) is salvaged: every row the
//     table still gives is read by a full scan (with its -wal and without), the snapshot's rows
//     are added by the rules below, a fresh store with those rows is written beside it, and only
//     then is the damaged file renamed aside to "<path>.corrupt-YYYYMMDD-HHMMSS" (with a -wal
//     that holds something, and a -journal) and the fresh one put in its place. Per key the
//     salvage keeps the highest value for the keys named by SetKeepHighest (progress that only
//     grows) and the latest row for the others. One error line names both files and the number
//     of values saved; when no snapshot could vouch for them, TakeSalvageLoss tells the UI. The
//     player's file is never deleted. A statement that later finds the file damaged
//     (SQLITE_CORRUPT, SQLITE_NOTADB) does the same at once and is run again on the fresh store.
//   - A sound file is checked against its snapshot at Open: values that are not whole numbers,
//     and progress lower than the snapshot's (a -wal that is not the store's own), are taken
//     from the snapshot with one line. A -wal beside a store in rollback mode is never ours and
//     is moved aside unread.
//   - A write that cannot reach the file (a read-only or full folder, a read-only file) is kept
//     in memory: reads see it, so the run goes on as if it had been saved; one error line and
//     the OnCannotSave listener say so, and each later write and RetryPendingWrites try again,
//     reopening for writing a store that was opened read-only.
//   - When no store can be opened at all (a directory in the way, a lock held too long, no
//     file and a folder that cannot be written), reads give their defaults or what this run
//     wrote; nothing throws.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Prefs {
 public:
  static constexpr const char* FileName = "prefs.sqlite3";

  // Opens (or creates) the store at `path`, closing the one in use. Returns false when no file
  // store could be opened; the store is then unavailable until the next Open or Close.
  static bool Open(const std::string& path);
  // Closes the file store; the store is an empty in-memory one again.
  static void Close();

  // The stored value, or `defaultValue` when the key is absent, the store is unavailable, or
  // the row holds something other than an integer (written by some other tool). Values outside
  // the 32-bit range are clamped to it.
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  // Stores `value` under `key` and commits. Returns false (after one error line naming the key
  // and the file) when the write did not reach the store.
  // The value is kept in memory when it cannot be written (see above); reads see it.
  static bool SetInt(std::string_view key, int32_t value);
  static bool HasKey(std::string_view key);
  static bool DeleteKey(std::string_view key);

  // The file in use; empty while the store is in memory or unavailable.
  static const std::string& path();
  // False after an Open that could not open any store.
  static bool isAvailable();
  // False while writes cannot reach the file: opened read-only, no store, or writes waiting in
  // memory. cannotSaveReason() says why, in words a player can act on.
  static bool canSave();
  static const std::string& cannotSaveReason();
  // Called once when progress stops being savable (at Open, or at the first failing write),
  // with the reason; the UI tells the player.
  static void OnCannotSave(std::function<void(const std::string& why)> listener);
  // Tries again to write what waits in memory (reopening a read-only store for writing); the
  // game calls it every few seconds. True when nothing waits any more.
  static bool RetryPendingWrites();
  static size_t pendingWrites();
  // True once after a salvage that no snapshot could vouch for: some progress may be lost. The
  // listener hears of a salvage during the run.
  static bool TakeSalvageLoss();
  static void OnSalvageLoss(std::function<void()> listener);
  // Tests: called between the steps of a salvage with the name of the step just done.
  static void OnSalvageStep(std::function<void(std::string_view step)> hook);
  // Keys whose salvage from a damaged file keeps the highest of their rows (see above).
  static void SetKeepHighest(std::vector<std::string> keys);
};

}  // namespace engine
