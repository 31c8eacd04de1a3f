#pragma once
// The save store's file (prefs.sqlite3) through a connection of its own: what another process, or
// the sqlite3 shell, sees. For tests that read what the game stored or make a file for it to find.
// A file that does not open and a statement that fails are test failures.

#include <string>
#include <vector>

struct sqlite3;

class SaveStoreFile {
 public:
  enum class Mode { ReadOnly, ReadWrite };  // ReadWrite creates a missing file
  explicit SaveStoreFile(const std::string& path, Mode mode = Mode::ReadOnly);
  ~SaveStoreFile();
  SaveStoreFile(const SaveStoreFile&) = delete;
  SaveStoreFile& operator=(const SaveStoreFile&) = delete;

  void Exec(const std::string& sql);
  // The first column of every row ("NULL" for a null).
  std::vector<std::string> Column(const std::string& sql);
  // The prefs table's value under `key`, or `missing` when there is none.
  int Int(const std::string& key, int missing = -1);

  // Damages a closed file's key index where it names `key` (its last letter becomes 'z'): a
  // quick check still passes, the full integrity check does not, and a lookup by `key` finds no
  // row, so a writer that trusts the file adds a second row for it, as a run did before the
  // damage was found.
  static void DamageKeyIndex(const std::string& path, const std::string& key);

 private:
  sqlite3* db_ = nullptr;
};
