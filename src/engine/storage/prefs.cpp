#include "engine/storage/prefs.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/storage/prefs_snapshot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
// Milliseconds a statement waits for another process's lock (a second copy of the game, the
// sqlite3 shell) before it gives up; short, because it stalls the frame.
constexpr int kBusyTimeoutMs = 250;
// A rollback journal, not a write-ahead log: the store is a dozen rows written a few times a
// level, so WAL's concurrency buys nothing, and a -wal file beside the store is applied by SQLite
// whoever wrote it (a restored backup, a copied folder) where a rollback-mode store of ours never
// has one (see SetAsideForeignWal). With synchronous=FULL each commit is on disk before it returns.
constexpr const char* kJournal = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL";
// Seconds between two attempts to write what is waiting in memory (see RetryPendingWrites).
bool IsBroken(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* del = nullptr;
  std::string path;          // empty: in memory
  bool unavailable = false;  // the last Open found no usable store
  bool readOnly = false;     // the save is read but cannot be written
  bool readErrorLogged = false;
  bool writeErrorLogged = false;  // one line for a run of failing writes, not one per write
  bool recovering = false;
  bool snapshotErrorLogged = false;
  std::string cannotSave;  // why progress cannot be saved; empty while it can
  std::string wanted;      // the file Open was given, kept to reopen it for writing later
  // Writes that have not reached the file (nothing: a delete). Reads see them first, so the run
  // goes on as if they had been written; each later write and RetryPendingWrites try again.
  std::map<std::string, std::optional<int64_t>> pending;
  // Every row as of the last committed write (what the snapshot file holds): a row found to
  // hold something other than a whole number is read from here.
  prefs_snapshot::Rows lastGood;
  std::set<std::string> wrongKindLogged;

  ~Store() { Reset(); }

  void CloseDb() {
    for (sqlite3_stmt** st : {&get, &set, &has, &del}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  void Reset() {
    CloseDb();
    path.clear();
    unavailable = false;
    readOnly = false;
    readErrorLogged = false;
    writeErrorLogged = false;
    snapshotErrorLogged = false;
    cannotSave.clear();
    wanted.clear();
    pending.clear();
    lastGood.clear();
    wrongKindLogged.clear();
  }

  std::string Where() const {
    return path.empty() ? std::string("the in-memory preferences store") : path;
  }
};

// Every row of a sound store whose value is a whole number.
prefs_snapshot::Rows ReadAllRows(sqlite3* db) {
  prefs_snapshot::Rows rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK)
    return rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER)
      continue;
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    rows[std::string(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)))] =
        sqlite3_column_int64(st, 1);
  }
  sqlite3_finalize(st);
  return rows;
}

// A write reached the file: the snapshot beside it is brought up to date. In the browser the
// file lives in memory until the data folder is written back to IndexedDB, which this asks for
// (coalesced; nothing on the desktop).
void Committed(Store& s) {
  if (s.path.empty()) return;
  s.lastGood = ReadAllRows(s.db);
  std::string error;
  const std::string file = prefs_snapshot::PathFor(s.path);
  if (!prefs_snapshot::Write(file, s.lastGood, error)) {
    if (!s.snapshotErrorLogged)
      Log::Error("Cannot write the save's second copy {}: {}; further failures are not logged",
                 file, error);
    s.snapshotErrorLogged = true;
  } else {
    s.snapshotErrorLogged = false;
  }
  SyncDataFolderSoon();
}

std::set<std::string>& KeepHighestKeys() {
  static std::set<std::string> keys;
  return keys;
}

std::function<void(const std::string&)>& CannotSaveListener() {
  static std::function<void(const std::string&)> fn;
  return fn;
}

void SetCannotSave(Store& s, const std::string& why) {
  const bool first = s.cannotSave.empty();
  s.cannotSave = why;
  if (first && CannotSaveListener()) CannotSaveListener()(why);
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

// A read-only look at a file that leaves nothing behind: a read-only connection to a
// write-ahead-log database creates an empty -wal and a 32 KiB -shm beside it, which are removed
// again on close unless they were there before (or the log now holds something).
class ReadOnlyPeek {
 public:
  // `uri`, when given, is the address to open `file` by (with its query).
  explicit ReadOnlyPeek(const std::string& file, const std::string& uri = {}) : file_(file) {
    std::error_code ec;
    hadWal_ = fs::exists(file + "-wal", ec);
    hadShm_ = fs::exists(file + "-shm", ec);
    const int rc =
        sqlite3_open_v2(uri.empty() ? file.c_str() : uri.c_str(), &db_,
                        SQLITE_OPEN_READONLY | (uri.empty() ? 0 : SQLITE_OPEN_URI), nullptr);
    if (rc != SQLITE_OK) {
      error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      openRc_ = rc;
      sqlite3_close_v2(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }
  ~ReadOnlyPeek() {
    sqlite3_close_v2(db_);
    std::error_code ec;
    const bool walEmpty = !fs::exists(file_ + "-wal", ec) || fs::file_size(file_ + "-wal", ec) == 0;
    if (!hadWal_ && walEmpty) {
      fs::remove(file_ + "-wal", ec);
      if (!hadShm_) fs::remove(file_ + "-shm", ec);
    }
  }
  ReadOnlyPeek(const ReadOnlyPeek&) = delete;
  ReadOnlyPeek& operator=(const ReadOnlyPeek&) = delete;

  sqlite3* db() const { return db_; }
  const std::string& error() const { return error_; }
  int openRc() const { return openRc_; }

 private:
  std::string file_;
  sqlite3* db_ = nullptr;
  bool hadWal_ = false, hadShm_ = false;
  std::string error_;
  int openRc_ = SQLITE_OK;
};

enum class Verdict { Usable, NotOurs, Failed };

// Reads the whole file once: a garbage or truncated file shows as SQLITE_NOTADB/SQLITE_CORRUPT
// or a failed integrity check (which, unlike the quick check, also compares the key index with
// the rows: a damaged index hides progress that is still in the table); a database of some
// other program shows by its tables. Any other error (a lock, an I/O error) is not proof of a
// broken file, so the file is left alone.
// The result code of the last failed step of an Open: a lock is never taken for a folder that
// cannot be written.
int lastFailure = SQLITE_OK;

Verdict Inspect(sqlite3* db, std::string& reason) {
  auto classify = [&](int rc) {
    reason = sqlite3_errmsg(db);
    lastFailure = rc;
    return IsBroken(rc) ? Verdict::NotOurs : Verdict::Failed;
  };

  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  if (rc != SQLITE_OK) return classify(rc);
  std::string firstProblem;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (firstProblem.empty() && text && std::string_view(text) != "ok") firstProblem = text;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return classify(rc);
  if (!firstProblem.empty()) {
    reason = "integrity check: " + firstProblem;
    return Verdict::NotOurs;
  }

  rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &st, nullptr);
  if (rc != SQLITE_OK) return classify(rc);
  int columns = 0;
  bool keyOk = false, valueOk = false;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    ++columns;
    const auto* nameText = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const std::string name = nameText ? nameText : "";
    const char* typeText = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    const bool notNull = sqlite3_column_int(st, 3) != 0;
    const int pk = sqlite3_column_int(st, 5);
    const bool isText = typeText && sqlite3_stricmp(typeText, "TEXT") == 0;
    const bool isInteger = typeText && sqlite3_stricmp(typeText, "INTEGER") == 0;
    if (name == "key") keyOk = isText && pk == 1;
    if (name == "value") valueOk = isInteger && notNull && pk == 0;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return classify(rc);
  if (columns > 0) {
    if (columns == 2 && keyOk && valueOk) return Verdict::Usable;
    reason = "its prefs table has another layout";
    return Verdict::NotOurs;
  }

  // No prefs table: an empty database (a zero-length file) is ours to set up; one that already
  // holds other tables belongs to something else.
  rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr);
  if (rc != SQLITE_OK) return classify(rc);
  rc = sqlite3_step(st);
  const int objects = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return classify(rc);
  if (objects > 0) {
    reason = "it has no prefs table";
    return Verdict::NotOurs;
  }
  return Verdict::Usable;
}

bool Prepare(Store& s, std::string& error) {
  struct {
    sqlite3_stmt** st;
    const char* sql;
  } statements[] = {
      {&s.get, "SELECT value FROM prefs WHERE key = ?1"},
      {&s.set,
       "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
       "excluded.value"},
      {&s.has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&s.del, "DELETE FROM prefs WHERE key = ?1"},
  };
  for (auto& p : statements) {
    if (sqlite3_prepare_v3(s.db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.st, nullptr) !=
        SQLITE_OK) {
      error = sqlite3_errmsg(s.db);
      return false;
    }
  }
  return true;
}

// Looks at an existing file through a read-only connection, so that judging the file never
// changes it: a read-write connection would checkpoint or delete a -wal companion on close.
Verdict InspectFile(const std::string& file, std::string& reason) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return ec ? (reason = ec.message(), Verdict::Failed) : Verdict::Usable;
  if (fs::is_directory(file, ec)) {
    reason = "it is a folder";
    return Verdict::Failed;
  }
  ReadOnlyPeek peek(file);
  if (!peek.db()) {
    reason = peek.error();
    lastFailure = peek.openRc();
    return IsBroken(peek.openRc()) ? Verdict::NotOurs : Verdict::Failed;
  }
  return Inspect(peek.db(), reason);
}

std::string FileUri(const std::string& path, const char* query);

// The rows a damaged file still gives, read by a full scan of the table (never through the key
// index, which may be what is damaged): from the first row on until the damage, then from the
// last row back, so damage in the middle of the table costs only the rows on the damaged pages.
// The file is read twice, with its -wal and as it is without one (a log that is not its own
// can make the whole file unreadable). Per key: the highest value for the keys that only ever
// grow (progress, scores, flags set once), the latest row (highest row id, the log's before the
// file's) for the others (settings, consent), since a damaged index can have let a second row of
// a key be written after the first.
prefs_snapshot::Rows Salvage(const std::string& file) {
  struct Row {
    std::string key;
    int64_t value;
  };
  prefs_snapshot::Rows best;
  for (const std::string& uri : {std::string(), FileUri(file, "?immutable=1")}) {
    std::map<sqlite3_int64, Row> byRowid;
    ReadOnlyPeek peek(file, uri);
    if (!peek.db()) continue;
    for (const char* sql :
         {"SELECT rowid, key, value FROM prefs NOT INDEXED ORDER BY rowid",
          "SELECT rowid, key, value FROM prefs NOT INDEXED ORDER BY rowid DESC"}) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(peek.db(), sql, -1, &st, nullptr) != SQLITE_OK) break;
      while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 1) != SQLITE_TEXT ||
            sqlite3_column_type(st, 2) != SQLITE_INTEGER)
          continue;
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        byRowid[sqlite3_column_int64(st, 0)] = {
            std::string(k, static_cast<size_t>(sqlite3_column_bytes(st, 1))),
            sqlite3_column_int64(st, 2)};
      }
      sqlite3_finalize(st);
    }
    prefs_snapshot::Rows pass;
    for (const auto& [rowid, row] : byRowid) {  // in row id order: a later row replaces one before
      auto [it, fresh] = pass.try_emplace(row.key, row.value);
      if (fresh) continue;
      it->second = KeepHighestKeys().count(row.key) ? std::max(it->second, row.value) : row.value;
    }
    for (const auto& [key, value] : pass) {
      auto [it, fresh] = best.try_emplace(key, value);
      if (!fresh && KeepHighestKeys().count(key)) it->second = std::max(it->second, value);
    }
  }
  return best;
}

// Adds to `rows` what the snapshot holds by the same rules: the highest value of a key that only
// grows; for the others, the snapshot's value only where `rows` has none (what the store still
// holds is as new as the snapshot, or newer). Returns the keys that `rows` lacked or held lower.
std::vector<std::string> MergeSnapshot(prefs_snapshot::Rows& rows,
                                       const prefs_snapshot::Rows& snapshot) {
  std::vector<std::string> restored;
  for (const auto& [key, value] : snapshot) {
    auto [it, fresh] = rows.try_emplace(key, value);
    if (fresh) {
      restored.push_back(key);
    } else if (KeepHighestKeys().count(key) && value > it->second) {
      it->second = value;
      restored.push_back(key);
    }
  }
  return restored;
}

std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + Log::Quote(k, 40);
  return out;
}

// "file:" address for a path, with the characters that mean something in an address escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '?' || c == '#' || c == '%' || static_cast<unsigned char>(c) < 0x20) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri + query;
}

// Opens `file` (":memory:" for the in-memory store) into `s`. On failure `s` holds no database.
// `verdict` tells a file that is not ours apart from one that could not be read at all.
std::string Timestamp();

// A store of ours in rollback-journal mode (file format bytes 18-19 are 1) never has a -wal
// beside it, yet SQLite would apply one found there: another database's log reads as damage, and
// another player's puts their progress over ours. Such a log is renamed aside (kept, never
// applied), with one line. A store still in WAL mode (made by an earlier version) keeps its log,
// which may hold its last writes; the snapshot check at Open guards its progress.
void SetAsideForeignWal(const std::string& file) {
  std::error_code ec;
  const std::string wal = file + "-wal";
  if (!fs::is_regular_file(wal, ec) || !fs::is_regular_file(file, ec)) return;
  unsigned char header[20] = {};
  {
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return;
  }
  if (std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1 || header[19] != 1) return;
  if (fs::file_size(wal, ec) == 0) {
    fs::remove(wal, ec);
    return;
  }
  const std::string aside = wal + ".stale-" + Timestamp();
  fs::rename(wal, aside, ec);
  fs::remove(file + "-shm", ec);
  Log::Error("Save file {} had a write-ahead log beside it that is not its own; moved it to {}{}",
             file, aside, ec ? " (failed: " + ec.message() + ")" : std::string());
}

bool Connect(Store& s, const std::string& file, Verdict& verdict, std::string& error) {
  const bool inMemory = file == ":memory:";
  if (!inMemory && !DataFolderIsPrivateCopy()) SetAsideForeignWal(file);
  verdict = inMemory ? Verdict::Usable : InspectFile(file, error);
  if (verdict != Verdict::Usable) return false;
  verdict = Verdict::Failed;
  const int rc =
      sqlite3_open_v2(file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
    lastFailure = rc;
    s.CloseDb();
    return false;
  }
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
  // A page's files are its own (each tab of the game has its copy; see data_folder.h), so the
  // store keeps its lock, and with it its cached pages, from one statement to the next: a read
  // then makes no file-system call, where each made several (0.13-0.34 ms a read in the
  // browser's file system).
  // The rollback journal stays beside the file, emptied, between writes and after the store
  // closes (TRUNCATE; with the lock kept, the default would delete it at the close). A
  // write-back to IndexedDB lists the folder's files and reads each of them later, between
  // frames: a journal deleted in between made it fail ("FS error") when a run ended right after
  // a save.
  if (!inMemory && DataFolderIsPrivateCopy() &&
      (!Exec(s.db, "PRAGMA locking_mode=EXCLUSIVE", &error) ||
       !Exec(s.db, "PRAGMA journal_mode=TRUNCATE", &error))) {
    lastFailure = sqlite3_extended_errcode(s.db);
    s.CloseDb();
    return false;
  }
  const char* journal = DataFolderIsPrivateCopy() ? "PRAGMA synchronous=FULL" : kJournal;
  if ((!inMemory && !Exec(s.db, journal, &error)) || !Exec(s.db, kCreateTable, &error) ||
      !Prepare(s, error)) {
    lastFailure = sqlite3_extended_errcode(s.db);
    s.CloseDb();
    return false;
  }
  verdict = Verdict::Usable;
  return true;
}

// A sound save in a folder that cannot be written (read-only, full, no permission): read it
// without writing. First as usual; when even the read-only connection cannot set up its
// shared-memory companion there, as an immutable file (its -wal, if any, is then not read).
bool ConnectReadOnly(Store& s, const std::string& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0) return false;
  for (const std::string& name : {file, FileUri(file, "?immutable=1")}) {
    const int flags = SQLITE_OPEN_READONLY | (name == file ? 0 : SQLITE_OPEN_URI);
    if (sqlite3_open_v2(name.c_str(), &s.db, flags, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(s.db, 1);
      sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
      std::string unused;
      sqlite3_stmt* probe = nullptr;
      const bool readable = sqlite3_prepare_v2(s.db, "SELECT count(*) FROM prefs", -1, &probe,
                                               nullptr) == SQLITE_OK &&
                            sqlite3_step(probe) == SQLITE_ROW;
      sqlite3_finalize(probe);
      if (readable && Prepare(s, unused)) return true;
    }
    s.CloseDb();
  }
  return false;
}

// What keeps anything from being written beside `file`, in words a player can act on; empty
// when nothing is in the way that can be seen without writing.
std::string WriteObstacle(const std::string& file) {
  const fs::path folder = fs::path(file).parent_path();
  const std::string dir = folder.empty() ? std::string(".") : folder.string();
  if (access(dir.c_str(), W_OK) != 0)
    return std::string("the save folder cannot be written (") + std::strerror(errno) + ")";
  struct statvfs fsInfo {};
  if (statvfs(dir.c_str(), &fsInfo) == 0 &&
      static_cast<uint64_t>(fsInfo.f_bavail) * fsInfo.f_frsize < 64 * 1024)
    return "the disk that holds the save folder is full";
  if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), W_OK) != 0)
    return std::string("the save file cannot be written (") + std::strerror(errno) + ")";
  return {};
}

std::string WhyNotWritable(const std::string& file, const std::string& sqliteError) {
  std::string why = WriteObstacle(file);
  return why.empty() ? "the save file cannot be written (" + Log::Quote(sqliteError, 80) + ")"
                     : why;
}

std::string Timestamp() {
  const std::time_t t = std::chrono::system_clock::to_time_t(Application::Now());
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the broken file and its companions to "<path>.corrupt-<time>" (plus "-1", "-2"... if
// that name is taken). A -wal that holds something and a -journal keep their suffixes so the
// aside copy opens as it was; the -shm (an index SQLite rebuilds) and an empty -wal are removed.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  const std::string base = path + ".corrupt-" + Timestamp();
  aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::string companion = path + suffix;
    if (!fs::exists(companion, ec)) continue;
    if (std::string(suffix) == "-wal" && fs::file_size(companion, ec) == 0)
      fs::remove(companion, ec);
    else
      fs::rename(companion, aside + suffix, ec);
  }
  fs::remove(path + "-shm", ec);
  return true;
}

bool WriteRows(Store& s, const prefs_snapshot::Rows& rows) {
  if (rows.empty()) return true;
  if (!Exec(s.db, "BEGIN", nullptr)) return false;
  bool ok = true;
  for (const auto& [key, value] : rows) {
    sqlite3_bind_text(s.set, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s.set, 2, value);
    ok = sqlite3_step(s.set) == SQLITE_DONE && ok;
    sqlite3_reset(s.set);
  }
  return Exec(s.db, ok ? "COMMIT" : "ROLLBACK", nullptr) && ok;
}

std::function<void(std::string_view)>& SalvageStepHook() {
  static std::function<void(std::string_view)> fn;
  return fn;
}

std::function<void()>& SalvageLossListener() {
  static std::function<void()> fn;
  return fn;
}
bool salvageLoss = false;

void ReportSalvageLoss() {
  salvageLoss = true;
  if (SalvageLossListener()) SalvageLossListener()();
}

// A salvage stopped after the damaged file was moved aside leaves the fresh store, already
// whole, beside the place of the store: it is put there.
void FinishInterruptedSalvage(const std::string& path) {
  std::error_code ec;
  const std::string fresh = path + ".fresh";
  if (!fs::is_regular_file(fresh, ec) || fs::exists(path, ec)) return;
  fs::rename(fresh, path, ec);
  Log::Error("Save file {} was missing after a salvage that was cut short; {} {}", path,
             ec ? "could not put the rescued store " + fresh + " in its place: " + ec.message()
                : "put the rescued store " + fresh + " in its place",
             "");
}

// A save file found broken (at Open, or by a statement later): what it still holds, what its
// snapshot holds and what this run wrote are put together, written whole to a fresh file, and
// only then is the damaged file moved aside and the fresh one put in its place, so that a stop
// between any two steps leaves either the damaged file (salvaged again at the next start) or the
// whole fresh one. One error line says it all; the player hears of it when progress may be lost.
bool ReplaceBroken(Store& s, const std::string& path, const std::string& why) {
  s.CloseDb();
  prefs_snapshot::Rows rows = Salvage(path);
  const size_t fromFile = rows.size();
  std::string snapshotError;
  const auto snapshot = prefs_snapshot::Read(prefs_snapshot::PathFor(path), snapshotError);
  size_t fromCopy = snapshot ? MergeSnapshot(rows, *snapshot).size() : 0;
  fromCopy += MergeSnapshot(rows, s.lastGood).size();

  auto giveUp = [&](const std::string& what, const std::string& cannotSave) {
    Log::Error("Save file {} is damaged ({}); {}; playing on the defaults without saving", path,
               Log::Quote(why, 80), what);
    s.path.clear();
    s.unavailable = true;
    SetCannotSave(s, cannotSave);
    return false;
  };
  const std::string fresh = path + ".fresh";
  std::error_code ec;
  fs::remove(fresh, ec);
  fs::remove(fresh + "-journal", ec);
  {
    Store next;
    Verdict verdict;
    std::string freshError;
    const bool made = Connect(next, fresh, verdict, freshError) && WriteRows(next, rows);
    if (!made) {
      if (freshError.empty() && next.db) freshError = sqlite3_errmsg(next.db);
      next.CloseDb();
      fs::remove(fresh, ec);
      return giveUp("a fresh store cannot be written beside it: " + freshError,
                    WhyNotWritable(path, freshError));
    }
  }
  if (SalvageStepHook()) SalvageStepHook()("fresh store written");
  std::string aside, moveError;
  if (!MoveAside(path, aside, moveError)) {
    fs::remove(fresh, ec);
    return giveUp("it could not be moved to " + aside + ": " + moveError,
                  "the damaged save file " + path + " cannot be moved aside (" + moveError + ")");
  }
  if (SalvageStepHook()) SalvageStepHook()("damaged file moved aside");
  fs::rename(fresh, path, ec);
  Verdict verdict;
  std::string freshError;
  if (ec || !Connect(s, path, verdict, freshError))
    return giveUp("moved it to " + aside + ", but the fresh store cannot be opened there: " +
                      (ec ? ec.message() : freshError),
                  WhyNotWritable(path, ec ? ec.message() : freshError));
  s.path = path;
  Committed(s);
  Log::Error(
      "Save file {} is damaged ({}); moved it to {} and saved {} values into a fresh store ({} "
      "read from the file, {} from its second copy{})",
      path, Log::Quote(why, 80), aside, rows.size(), fromFile, fromCopy,
      snapshot                ? ""
      : snapshotError.empty() ? ", which does not exist yet"
                              : ", which is not usable: " + snapshotError);
  // Without a whole second copy nothing tells what the damage took.
  if (!snapshot) ReportSalvageLoss();
  return true;
}

Store& TheStore() {
  static Store s;
  if (!s.db && !s.unavailable) {
    Verdict v;
    std::string error;
    if (!Connect(s, ":memory:", v, error)) {
      Log::Error("Cannot create the in-memory preferences store: {}", error);
      s.unavailable = true;
    }
  }
  return s;
}

void LogReadError(Store& s, std::string_view key) {
  if (s.readErrorLogged) return;  // a broken store would otherwise log on every frame
  s.readErrorLogged = true;
  Log::Error("Cannot read {} from {}: {}", key, s.Where(), sqlite3_errmsg(s.db));
}

// Runs a one-row-or-none statement bound to `key`; returns the step result.
int StepWithKey(sqlite3_stmt* st, std::string_view key) {
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return sqlite3_step(st);
}

// After a statement said the file is broken: salvage it and say whether to try again.
bool RecoverFrom(Store& s, int rc) {
  if (!IsBroken(rc) || s.path.empty() || s.recovering) return false;
  s.recovering = true;
  const std::string path = s.path, why = sqlite3_errmsg(s.db);
  const bool ok = ReplaceBroken(s, path, why);
  s.recovering = false;
  return ok;
}

// At Open, on a sound store: rows whose value is not a whole number (text, real, blob, written
// by some other tool) are damage of that row, and a progress key lower than the snapshot's, or a
// key the snapshot holds and the store lacks, is progress lost since the last good write (a
// write-ahead log or a backup that is not the store's own, a salvage cut short). Both are taken
// from the snapshot, with one line each; then the snapshot is brought up to date.
void CheckAgainstSnapshot(Store& s) {
  const std::string file = prefs_snapshot::PathFor(s.path);
  std::string snapshotError;
  const auto snapshot = prefs_snapshot::Read(file, snapshotError);
  if (!snapshotError.empty())
    Log::Error("The save's second copy {} is not used: {}; a fresh one is written", file,
               snapshotError);

  std::vector<std::string> wrongKeys;
  std::string wrongText;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(s.db,
                         "SELECT key, typeof(value), CAST(value AS TEXT) FROM prefs WHERE "
                         "typeof(value) <> 'integer' AND typeof(key) = 'text'",
                         -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      const std::string key(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      wrongKeys.push_back(key);
      if (wrongKeys.size() <= 4)
        wrongText += fmt::format("{}{} holds {} {}", wrongText.empty() ? "" : ", ",
                                 Log::Quote(key, 40), t ? t : "?", Log::Quote(v ? v : "", 24));
    }
    sqlite3_finalize(st);
  }

  prefs_snapshot::Rows rows = ReadAllRows(s.db);
  const std::vector<std::string> restored =
      snapshot ? MergeSnapshot(rows, *snapshot) : std::vector<std::string>{};
  prefs_snapshot::Rows toWrite;
  for (const std::string& key : restored) toWrite[key] = rows[key];
  size_t defaults = 0;
  for (const std::string& key : wrongKeys) {
    if (toWrite.count(key)) continue;
    ++defaults;  // no copy holds it: the row goes, and the key reads as its default
    StepWithKey(s.del, key);
    sqlite3_reset(s.del);
  }
  const bool written = WriteRows(s, toWrite);
  if (!wrongKeys.empty())
    Log::Error(
        "Save file {}: {} value{} not a whole number ({}{}); {} restored from its second "
        "copy, {} read as the default",
        s.path, wrongKeys.size(), wrongKeys.size() == 1 ? " is" : "s are", wrongText,
        wrongKeys.size() > 4 ? ", ..." : "", wrongKeys.size() - defaults, defaults);
  if (defaults > 0) ReportSalvageLoss();  // values no copy held are gone: the player hears of it
  std::vector<std::string> lowered;
  for (const std::string& key : restored)
    if (std::find(wrongKeys.begin(), wrongKeys.end(), key) == wrongKeys.end())
      lowered.push_back(key);
  if (!lowered.empty())
    Log::Error("Save file {} held less than its second copy {} ({}); took the copy's values{}",
               s.path, file, JoinKeys(lowered), written ? "" : " (writing them failed)");
  Committed(s);
}

// Reopens the file Open was given for writing, once nothing visible is in the way.
bool Reopen(Store& s) {
  if (s.wanted.empty() || s.recovering || !WriteObstacle(s.wanted).empty()) return false;
  s.CloseDb();
  Verdict verdict;
  std::string error;
  if (Connect(s, s.wanted, verdict, error)) {
    s.path = s.wanted;
    s.readOnly = false;
    s.unavailable = false;
    return true;
  }
  if (verdict == Verdict::NotOurs) return ReplaceBroken(s, s.wanted, error) && s.db;
  // Still not writable: go on reading what is there.
  if (ConnectReadOnly(s, s.wanted)) {
    s.path = s.wanted;
    s.readOnly = true;
  } else {
    s.unavailable = true;
  }
  return false;
}

// One transaction with every waiting write; the result code of the step that failed.
int WritePending(Store& s, std::string& error) {
  if (!Exec(s.db, "BEGIN IMMEDIATE", &error)) return sqlite3_extended_errcode(s.db);
  int failed = SQLITE_OK;
  for (const auto& [key, value] : s.pending) {
    sqlite3_stmt* st = value ? s.set : s.del;
    if (value) sqlite3_bind_int64(st, 2, *value);
    const int rc = StepWithKey(st, key);
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(s.db);
      failed = rc;
    }
    sqlite3_reset(st);
    if (failed != SQLITE_OK) break;
  }
  if (failed != SQLITE_OK) {
    Exec(s.db, "ROLLBACK", nullptr);
    return failed;
  }
  if (!Exec(s.db, "COMMIT", &error)) {
    failed = sqlite3_extended_errcode(s.db);
    Exec(s.db, "ROLLBACK", nullptr);
    return failed == SQLITE_OK ? SQLITE_ERROR : failed;
  }
  return SQLITE_OK;
}

// Writes what waits in memory. True when nothing waits any more; otherwise the writes stay in
// memory (reads see them), one line says so for a run of failures, and the player is told.
bool FlushPending(Store& s, std::string_view firstKey, sqlite3_int64 firstValue) {
  if (s.pending.empty() && !s.readOnly) return true;
  if ((!s.db || s.readOnly) && !Reopen(s)) {
    if (s.pending.empty()) return false;
    const std::string why =
        s.cannotSave.empty() ? WhyNotWritable(s.wanted, "no store is open") : s.cannotSave;
    if (!s.writeErrorLogged)
      Log::Error(
          "Cannot save {} = {}: {}; progress is kept in memory until it can be saved, "
          "further failed writes are not logged",
          Log::Quote(firstKey, 40), firstValue, why);
    s.writeErrorLogged = true;
    SetCannotSave(s, why);
    return false;
  }
  for (int attempt = 0; attempt < 2 && s.db; ++attempt) {
    std::string error;
    const int rc = s.pending.empty() ? SQLITE_OK : WritePending(s, error);
    if (rc == SQLITE_OK) {
      if (!s.cannotSave.empty() || s.writeErrorLogged)
        Log::Info("Progress is saved again to {} ({} waiting value{} written)", s.path,
                  s.pending.size(), s.pending.size() == 1 ? "" : "s");
      s.pending.clear();
      s.writeErrorLogged = false;
      s.cannotSave.clear();
      Committed(s);
      return true;
    }
    if (RecoverFrom(s, rc)) continue;
    if (!s.writeErrorLogged)
      Log::Error(
          "Cannot save {} = {} to {}: {}; progress is kept in memory until it can be "
          "saved, further failed writes are not logged",
          Log::Quote(firstKey, 40), firstValue, s.Where(), Log::Quote(error, 80));
    s.writeErrorLogged = true;
    SetCannotSave(s, WhyNotWritable(s.path.empty() ? s.wanted : s.path, error));
    return false;
  }
  return false;
}

int32_t Clamp32(sqlite3_int64 v) {
  constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min(),
                          hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace

bool Prefs::Open(const std::string& path) {
  Store& s = TheStore();
  s.Reset();
  s.wanted = path;
  Verdict verdict;
  std::string error;
  lastFailure = SQLITE_OK;
  FinishInterruptedSalvage(path);
  if (Connect(s, path, verdict, error)) {
    s.path = path;
    if (const std::string obstacle = WriteObstacle(path); !obstacle.empty()) {
      // The file opened, but nothing can be written beside it (its journal, its snapshot).
      s.readOnly = true;
      s.lastGood = ReadAllRows(s.db);
      SetCannotSave(s, obstacle);
      Log::Error("Progress cannot be saved: {}; playing on the saved progress in {}, read-only",
                 obstacle, path);
      return true;
    }
    Log::Info("Opened the preferences store {}", path);
    CheckAgainstSnapshot(s);
    return true;
  }
  if (verdict == Verdict::NotOurs) return ReplaceBroken(s, path, error);
  const int primary = lastFailure & 0xff;
  const bool cannotWrite = primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN ||
                           primary == SQLITE_FULL || primary == SQLITE_IOERR ||
                           primary == SQLITE_PERM;
  if (cannotWrite) {
    // A sound file that cannot be opened for writing: play on it without saving.
    const std::string why = WhyNotWritable(path, error);
    if (ConnectReadOnly(s, path)) {
      s.path = path;
      s.readOnly = true;
      s.lastGood = ReadAllRows(s.db);
      SetCannotSave(s, why);
      Log::Error("Progress cannot be saved: {}; playing on the saved progress in {}, read-only",
                 why, path);
      return true;
    }
  }
  Log::Error("Cannot open the preferences store {}: {}; playing on the defaults without saving",
             path, Log::Quote(error, 80));
  s.path.clear();
  s.unavailable = true;
  SetCannotSave(s, WhyNotWritable(path, error));
  return false;
}

void Prefs::Close() {
  Store& s = TheStore();
  if (!s.pending.empty() && !FlushPending(s, s.pending.begin()->first, 0))
    Log::Error("Quitting with {} value{} that could not be saved ({})", s.pending.size(),
               s.pending.size() == 1 ? "" : "s", s.cannotSave);
  s.Reset();
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
  Store& s = TheStore();
  if (!s.pending.empty()) {
    const auto it = s.pending.find(std::string(key));
    if (it != s.pending.end()) return it->second ? Clamp32(*it->second) : defaultValue;
  }
  for (int attempt = 0; attempt < 2 && s.db; ++attempt) {
    int32_t result = defaultValue;
    const int rc = StepWithKey(s.get, key);
    if (rc == SQLITE_ROW && sqlite3_column_type(s.get, 0) == SQLITE_INTEGER) {
      result = Clamp32(sqlite3_column_int64(s.get, 0));
    } else if (rc == SQLITE_ROW) {
      // Something other than a whole number, written while the game runs: the row is damaged;
      // its last good value stands in for it.
      const std::string name(key);
      const auto good = s.lastGood.find(name);
      if (good != s.lastGood.end()) result = Clamp32(good->second);
      if (s.wrongKindLogged.insert(name).second)
        Log::Error("Save file {}: {} holds {}, not a whole number; reading {}", s.Where(),
                   Log::Quote(name, 40),
                   sqlite3_column_type(s.get, 0) == SQLITE_TEXT    ? "text"
                   : sqlite3_column_type(s.get, 0) == SQLITE_FLOAT ? "a real number"
                   : sqlite3_column_type(s.get, 0) == SQLITE_BLOB  ? "a blob"
                                                                   : "nothing",
                   good != s.lastGood.end() ? fmt::format("{} from its second copy", result)
                                            : fmt::format("the default {}", result));
    }
    sqlite3_reset(s.get);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return result;
    if (RecoverFrom(s, rc)) continue;
    LogReadError(s, key);
    return defaultValue;
  }
  return defaultValue;
}

bool Prefs::SetInt(std::string_view key, int32_t value) {
  Store& s = TheStore();
  s.pending[std::string(key)] = value;
  return FlushPending(s, key, value);
}

bool Prefs::HasKey(std::string_view key) {
  Store& s = TheStore();
  if (!s.pending.empty()) {
    const auto it = s.pending.find(std::string(key));
    if (it != s.pending.end()) return it->second.has_value();
  }
  for (int attempt = 0; attempt < 2 && s.db; ++attempt) {
    const int rc = StepWithKey(s.has, key);
    sqlite3_reset(s.has);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return rc == SQLITE_ROW;
    if (RecoverFrom(s, rc)) continue;
    LogReadError(s, key);
    return false;
  }
  return false;
}

bool Prefs::DeleteKey(std::string_view key) {
  Store& s = TheStore();
  s.pending[std::string(key)] = std::nullopt;
  return FlushPending(s, key, 0);
}

bool Prefs::RetryPendingWrites() {
  Store& s = TheStore();
  if (s.pending.empty() && !s.readOnly) return true;
  return FlushPending(s, s.pending.empty() ? std::string() : s.pending.begin()->first,
                      s.pending.empty() ? 0 : s.pending.begin()->second.value_or(0));
}

size_t Prefs::pendingWrites() { return TheStore().pending.size(); }

const std::string& Prefs::path() { return TheStore().path; }

bool Prefs::isAvailable() { return TheStore().db != nullptr; }

bool Prefs::canSave() {
  const Store& s = TheStore();
  return s.db && !s.readOnly && s.cannotSave.empty() && s.pending.empty();
}

const std::string& Prefs::cannotSaveReason() { return TheStore().cannotSave; }

void Prefs::OnCannotSave(std::function<void(const std::string& why)> listener) {
  CannotSaveListener() = std::move(listener);
}

bool Prefs::TakeSalvageLoss() { return std::exchange(salvageLoss, false); }

void Prefs::OnSalvageLoss(std::function<void()> listener) {
  SalvageLossListener() = std::move(listener);
}

void Prefs::OnSalvageStep(std::function<void(std::string_view step)> hook) {
  SalvageStepHook() = std::move(hook);
}

void Prefs::SetKeepHighest(std::vector<std::string> keys) {
  KeepHighestKeys() = std::set<std::string>(keys.begin(), keys.end());
}

}  // namespace engine
