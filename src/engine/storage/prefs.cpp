#include "engine/storage/prefs.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
// Milliseconds a statement waits for another process's lock (a second copy of the game, the
// sqlite3 shell) before it gives up; short, because it stalls the frame.
constexpr int kBusyTimeoutMs = 250;
// The write-ahead log is folded back into the file every 64 pages (256 KiB) and cut back to that
// size afterwards: with SQLite's default of 1,000 pages a save of a few kilobytes kept a 4 MiB log
// beside it over a long session.
constexpr const char* kWalLimits = "PRAGMA wal_autocheckpoint=64; PRAGMA journal_size_limit=262144";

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
  std::string cannotSave;  // why progress cannot be saved; empty while it can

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
    cannotSave.clear();
  }

  std::string Where() const {
    return path.empty() ? std::string("the in-memory preferences store") : path;
  }
};

// A write reached the file. In the browser the file lives in memory until the data folder is
// written back to IndexedDB, which this asks for (coalesced; nothing on the desktop).
void Committed(const Store& s) {
  if (!s.path.empty()) SyncDataFolderSoon();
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
  explicit ReadOnlyPeek(const std::string& file) : file_(file) {
    std::error_code ec;
    hadWal_ = fs::exists(file + "-wal", ec);
    hadShm_ = fs::exists(file + "-shm", ec);
    const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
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

// The rows a damaged file still gives, read by a full scan of the table (never through the key
// index, which may be what is damaged): from the first row on until the damage, then from the
// last row back, so damage in the middle of the table costs only the rows on the damaged pages.
// Per key: the highest value for the keys that only ever grow (progress, scores, flags set
// once), the latest row (highest row id) for the others (settings, consent), since a damaged
// index can have let a second row of a key be written after the first.
std::map<std::string, sqlite3_int64> Salvage(const std::string& file) {
  struct Row {
    std::string key;
    sqlite3_int64 value;
  };
  std::map<sqlite3_int64, Row> byRowid;
  {
    ReadOnlyPeek peek(file);
    if (peek.db()) {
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
    }
  }
  std::map<std::string, sqlite3_int64> best;
  for (const auto& [rowid, row] :
       byRowid) {  // in row id order: a later row replaces an earlier one
    auto [it, fresh] = best.try_emplace(row.key, row.value);
    if (fresh) continue;
    it->second = KeepHighestKeys().count(row.key) ? std::max(it->second, row.value) : row.value;
  }
  return best;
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
bool Connect(Store& s, const std::string& file, Verdict& verdict, std::string& error) {
  const bool inMemory = file == ":memory:";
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
  // a save. The browser's SQLite has no WAL, so the WAL pragma below leaves this mode as it is.
  if (!inMemory && DataFolderIsPrivateCopy() &&
      (!Exec(s.db, "PRAGMA locking_mode=EXCLUSIVE", &error) ||
       !Exec(s.db, "PRAGMA journal_mode=TRUNCATE", &error))) {
    lastFailure = sqlite3_extended_errcode(s.db);
    s.CloseDb();
    return false;
  }
  if ((!inMemory &&
       (!Exec(s.db, "PRAGMA journal_mode=WAL", &error) ||
        !Exec(s.db, "PRAGMA synchronous=FULL", &error) || !Exec(s.db, kWalLimits, &error))) ||
      !Exec(s.db, kCreateTable, &error) || !Prepare(s, error)) {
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

// Why nothing can be written beside `file`, in words a player can act on.
std::string WhyNotWritable(const std::string& file, const std::string& sqliteError) {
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
  return "the save file cannot be written (" + sqliteError + ")";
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

bool WriteRows(Store& s, const std::map<std::string, sqlite3_int64>& rows) {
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

// A save file found broken (at Open, or by a statement later): what it still holds is read, the
// file is moved aside and a fresh store is made with those rows. One error line says it all.
bool ReplaceBroken(Store& s, const std::string& path, const std::string& why) {
  s.CloseDb();
  const auto rows = Salvage(path);
  std::string aside, moveError;
  if (!MoveAside(path, aside, moveError)) {
    Log::Error(
        "Save file {} is damaged ({}) and could not be moved to {}: {}; playing on the defaults "
        "without saving",
        path, why, aside, moveError);
    s.path.clear();
    s.unavailable = true;
    SetCannotSave(s,
                  "the damaged save file " + path + " cannot be moved aside (" + moveError + ")");
    return false;
  }
  Verdict verdict;
  std::string freshError;
  if (!Connect(s, path, verdict, freshError)) {
    Log::Error(
        "Save file {} is damaged ({}); moved it to {}, but a fresh store cannot be created there: "
        "{}; "
        "playing on the defaults without saving",
        path, why, aside, freshError);
    s.path.clear();
    s.unavailable = true;
    SetCannotSave(s, WhyNotWritable(path, freshError));
    return false;
  }
  s.path = path;
  const bool written = WriteRows(s, rows);
  Committed(s);
  Log::Error(
      "Save file {} is damaged ({}); moved it to {} and saved {} of its rows into a fresh store{}",
      path, why, aside, written ? rows.size() : 0, written ? "" : " (writing them failed)");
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

}  // namespace

bool Prefs::Open(const std::string& path) {
  Store& s = TheStore();
  s.Reset();
  Verdict verdict;
  std::string error;
  lastFailure = SQLITE_OK;
  if (Connect(s, path, verdict, error)) {
    s.path = path;
    Log::Info("Opened the preferences store {}", path);
    Committed(s);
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
      SetCannotSave(s, why);
      Log::Error("Progress cannot be saved: {}; playing on the saved progress in {}, read-only",
                 why, path);
      return true;
    }
  }
  Log::Error("Cannot open the preferences store {}: {}; playing on the defaults without saving",
             path, error);
  s.path.clear();
  s.unavailable = true;
  SetCannotSave(s, WhyNotWritable(path, error));
  return false;
}

void Prefs::Close() { TheStore().Reset(); }

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
  Store& s = TheStore();
  for (int attempt = 0; attempt < 2 && s.db; ++attempt) {
    int32_t result = defaultValue;
    const int rc = StepWithKey(s.get, key);
    if (rc == SQLITE_ROW && sqlite3_column_type(s.get, 0) == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s.get, 0);
      constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min(),
                              hi = std::numeric_limits<int32_t>::max();
      result = static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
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
  if (!s.db || s.readOnly) {
    if (!s.writeErrorLogged) {
      s.writeErrorLogged = true;
      Log::Error("Cannot save {} = {}: {}; further writes are not logged", key, value,
                 s.cannotSave.empty() ? "the preferences store is not available" : s.cannotSave);
    }
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3_bind_int64(s.set, 2, value);
    const int rc = StepWithKey(s.set, key);
    const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(s.db);
    sqlite3_reset(s.set);
    if (rc == SQLITE_DONE) {
      s.writeErrorLogged = false;
      s.cannotSave.clear();
      Committed(s);
      return true;
    }
    if (RecoverFrom(s, rc)) {
      if (s.db) continue;
      return false;
    }
    if (!s.writeErrorLogged) {
      s.writeErrorLogged = true;
      Log::Error(
          "Cannot save {} = {} to {}: {}; progress is not being saved, further failed writes are "
          "not logged",
          key, value, s.Where(), error);
    }
    SetCannotSave(s, WhyNotWritable(s.path, error));
    return false;
  }
  return false;
}

bool Prefs::HasKey(std::string_view key) {
  Store& s = TheStore();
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
  if (!s.db || s.readOnly) {
    Log::Error("Cannot delete {}: {}", key,
               s.cannotSave.empty() ? "the preferences store is not available" : s.cannotSave);
    return false;
  }
  for (int attempt = 0; attempt < 2 && s.db; ++attempt) {
    const int rc = StepWithKey(s.del, key);
    const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(s.db);
    sqlite3_reset(s.del);
    if (rc == SQLITE_DONE) {
      Committed(s);
      return true;
    }
    if (RecoverFrom(s, rc)) continue;
    Log::Error("Cannot delete {} from {}: {}", key, s.Where(), error);
    return false;
  }
  return false;
}

const std::string& Prefs::path() { return TheStore().path; }

bool Prefs::isAvailable() { return TheStore().db != nullptr; }

bool Prefs::canSave() {
  const Store& s = TheStore();
  return s.db && !s.readOnly && s.cannotSave.empty();
}

const std::string& Prefs::cannotSaveReason() { return TheStore().cannotSave; }

void Prefs::OnCannotSave(std::function<void(const std::string& why)> listener) {
  CannotSaveListener() = std::move(listener);
}

void Prefs::SetKeepHighest(std::vector<std::string> keys) {
  KeepHighestKeys() = std::set<std::string>(keys.begin(), keys.end());
}

}  // namespace engine
