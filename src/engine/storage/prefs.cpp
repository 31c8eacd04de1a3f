#include "engine/storage/prefs.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <limits>

#include "engine/app/application.h"
#include "engine/core/log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/data_folder.h"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
// Milliseconds a statement waits for another process's lock (a second copy of the game, the
// sqlite3 shell) before it gives up; short, because it stalls the frame.
constexpr int kBusyTimeoutMs = 250;

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* del = nullptr;
  std::string path;          // empty: in memory
  bool unavailable = false;  // the last Open found no usable store
  bool readErrorLogged = false;

  ~Store() { Reset(); }

  void Reset() {
    for (sqlite3_stmt** st : {&get, &set, &has, &del}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
    unavailable = false;
    readErrorLogged = false;
  }

  std::string Where() const { return path.empty() ? std::string("the in-memory preferences store") : path; }
};

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

enum class Verdict { Usable, NotOurs, Failed };

// Reads the whole file once: a garbage or truncated file shows as SQLITE_NOTADB/SQLITE_CORRUPT
// or a failed integrity check; a database of some other program shows by its tables. Any other
// error (a lock, an I/O error) is not proof of a broken file, so the file is left alone.
Verdict Inspect(sqlite3* db, std::string& reason) {
  auto classify = [&](int rc) {
    reason = sqlite3_errmsg(db);
    const int primary = rc & 0xff;
    return (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ? Verdict::NotOurs : Verdict::Failed;
  };

  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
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
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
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
      {&s.set, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&s.has, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&s.del, "DELETE FROM prefs WHERE key = ?1"},
  };
  for (auto& p : statements) {
    if (sqlite3_prepare_v3(s.db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.st, nullptr) != SQLITE_OK) {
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
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  Verdict v = Verdict::Failed;
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    v = Inspect(db, reason);
  } else {
    reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
  sqlite3_close_v2(db);
  return v;
}

// Opens `file` (":memory:" for the in-memory store) into `s`. On failure `s` holds no database.
// `verdict` tells a file that is not ours apart from one that could not be read at all.
bool Connect(Store& s, const std::string& file, Verdict& verdict, std::string& error) {
  const bool inMemory = file == ":memory:";
  verdict = inMemory ? Verdict::Usable : InspectFile(file, error);
  if (verdict != Verdict::Usable) return false;
  verdict = Verdict::Failed;
  const int rc = sqlite3_open_v2(file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
    s.Reset();
    return false;
  }
  sqlite3_extended_result_codes(s.db, 1);
  sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
  if ((!inMemory && (!Exec(s.db, "PRAGMA journal_mode=WAL", &error) || !Exec(s.db, "PRAGMA synchronous=FULL", &error))) ||
      !Exec(s.db, kCreateTable, &error) || !Prepare(s, error)) {
    s.Reset();
    return false;
  }
  verdict = Verdict::Usable;
  return true;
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
// that name is taken). The companions keep their suffixes so the aside copy opens as it was.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  const std::string base = path + ".corrupt-" + Timestamp();
  aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
  }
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

// A write reached the file. In the browser the file lives in memory until the data folder is
// written back to IndexedDB, which this asks for (coalesced).
void Committed(const Store& s) {
#ifdef __EMSCRIPTEN__
  if (!s.path.empty()) web::SyncDataFolderSoon();
#else
  (void)s;
#endif
}

}  // namespace

bool Prefs::Open(const std::string& path) {
  Store& s = TheStore();
  s.Reset();
  Verdict verdict;
  std::string error;
  if (Connect(s, path, verdict, error)) {
    s.path = path;
    Log::Info("Opened the preferences store {}", path);
    Committed(s);
    return true;
  }
  if (verdict == Verdict::NotOurs) {
    std::string aside, moveError;
    if (!MoveAside(path, aside, moveError)) {
      Log::Error("Save file {} is not a readable preferences database ({}) and could not be moved to {}: {}; "
                 "playing on the defaults without saving",
                 path, error, aside, moveError);
      s.unavailable = true;
      return false;
    }
    std::string freshError;
    if (Connect(s, path, verdict, freshError)) {
      s.path = path;
      Log::Error("Save file {} is not a readable preferences database ({}); moved it to {} and started on the "
                 "defaults with a fresh store",
                 path, error, aside);
      Committed(s);
      return true;
    }
    Log::Error("Save file {} is not a readable preferences database ({}); moved it to {}, but a fresh store "
               "cannot be created there: {}; playing on the defaults without saving",
               path, error, aside, freshError);
    s.unavailable = true;
    return false;
  }
  Log::Error("Cannot open the preferences store {}: {}; playing on the defaults without saving", path, error);
  s.path.clear();
  s.unavailable = true;
  return false;
}

void Prefs::Close() { TheStore().Reset(); }

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
  Store& s = TheStore();
  if (!s.db) return defaultValue;
  int32_t result = defaultValue;
  const int rc = StepWithKey(s.get, key);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(s.get, 0) == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s.get, 0);
      constexpr sqlite3_int64 lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
      result = static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
    }
  } else if (rc != SQLITE_DONE) {
    LogReadError(s, key);
  }
  sqlite3_reset(s.get);
  return result;
}

bool Prefs::SetInt(std::string_view key, int32_t value) {
  Store& s = TheStore();
  if (!s.db) {
    Log::Error("Cannot save {} = {}: the preferences store is not available", key, value);
    return false;
  }
  sqlite3_bind_int64(s.set, 2, value);
  const int rc = StepWithKey(s.set, key);
  if (rc != SQLITE_DONE) Log::Error("Cannot save {} = {} to {}: {}", key, value, s.Where(), sqlite3_errmsg(s.db));
  sqlite3_reset(s.set);
  if (rc == SQLITE_DONE) Committed(s);
  return rc == SQLITE_DONE;
}

bool Prefs::HasKey(std::string_view key) {
  Store& s = TheStore();
  if (!s.db) return false;
  const int rc = StepWithKey(s.has, key);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogReadError(s, key);
  sqlite3_reset(s.has);
  return rc == SQLITE_ROW;
}

bool Prefs::DeleteKey(std::string_view key) {
  Store& s = TheStore();
  if (!s.db) {
    Log::Error("Cannot delete {}: the preferences store is not available", key);
    return false;
  }
  const int rc = StepWithKey(s.del, key);
  if (rc != SQLITE_DONE) Log::Error("Cannot delete {} from {}: {}", key, s.Where(), sqlite3_errmsg(s.db));
  sqlite3_reset(s.del);
  if (rc == SQLITE_DONE) Committed(s);
  return rc == SQLITE_DONE;
}

const std::string& Prefs::path() { return TheStore().path; }

bool Prefs::isAvailable() { return TheStore().db != nullptr; }

}  // namespace engine
