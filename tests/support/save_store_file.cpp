/*
 * Reads and writes a save store file through its own SQLite connection and reports errors as test
 * failures. After a failed open db_ is null, and Exec, Column and Int then do nothing or return
 * their empty result, so a test goes on without a crash. DamageKeyIndex uses a connection only to
 * locate the index and then edits the file's bytes directly.
 */
#include "support/save_store_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

SaveStoreFile::SaveStoreFile(const std::string& path, Mode mode) {
  const int flags =
      mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails: it holds the message and still
    // has to be closed.
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

SaveStoreFile::~SaveStoreFile() { sqlite3_close(db_); }

void SaveStoreFile::Exec(const std::string& sql) {
  if (!db_) return;
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
      << sql << ": " << (err ? err : "");
  // The message is allocated by SQLite and must be released with its own function, which accepts
  // null.
  sqlite3_free(err);
}

std::vector<std::string> SaveStoreFile::Column(const std::string& sql) {
  std::vector<std::string> out;
  if (!db_) return out;
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
      << sql << ": " << sqlite3_errmsg(db_);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The text belongs to the statement and lasts only until the next step, so it is copied here.
    out.push_back(t ? t : "NULL");
  }
  sqlite3_finalize(st);
  return out;
}

int SaveStoreFile::Int(const std::string& key, int missing) {
  if (!db_) return missing;
  sqlite3_stmt* st = nullptr;
  int value = missing;
  EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db_);
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  if (st && sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return value;
}

void SaveStoreFile::DamageKeyIndex(const std::string& path, const std::string& key) {
  size_t page = 0, pageSize = 0;
  {
    // The inner scope closes this connection before the file is read and changed below.
    SaveStoreFile db(path);
    const auto root =
        db.Column("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'");
    const auto size = db.Column("PRAGMA page_size");
    ASSERT_EQ(root.size(), 1u) << path << " has no key index";
    page = std::stoul(root[0]), pageSize = std::stoul(size.at(0));
  }
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Pages count from 1, so page 3 of 4096 bytes covers offsets 8192 to 12287. The search starts
  // there and the check after it rejects a match beyond that page, such as one in the table
  // itself.
  const size_t at = bytes.find(key, pageSize * (page - 1));
  ASSERT_LT(at, pageSize * page) << key << " is not in the key index of " << path;
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  // Overwrites one byte in place, so no length or offset in the file changes: "level" becomes
  // "levez".
  f.seekp(static_cast<std::streamoff>(at + key.size() - 1));
  f.put('z');
}
