// The preferences store on SQLite: the file format other tools read, commits that survive a
// killed process, hostile keys, values written by other tools, and broken or unopenable files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

// A second, independent connection: what another process (or the sqlite3 shell) sees.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
  }
  std::vector<std::string> Column(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(st) == SQLITE_ROW) {
      auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out.push_back(t ? t : "NULL");
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::Close(); }
  void TearDown() override { Prefs::Close(); }
  std::string File() const { return dir.path + "/prefs.sqlite3"; }
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    return out;
  }
  TempDir dir;
  engine::Log::Capture log;
};

TEST_F(PrefsTest, WorksInMemoryBeforeOpenAndCloseEmptiesIt) {
  EXPECT_EQ(Prefs::GetInt("a", 7), 7);
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::SetInt("a", -3));
  EXPECT_EQ(Prefs::GetInt("a", 7), -3);
  EXPECT_TRUE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::DeleteKey("a"));
  EXPECT_EQ(Prefs::GetInt("a", 7), 7);
  Prefs::SetInt("b", 1);
  Prefs::Close();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_TRUE(Prefs::path().empty());
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(PrefsTest, EveryWriteIsARowInTheDocumentedTableAtOnce) {
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_EQ(Prefs::path(), File());
  Prefs::SetInt("total_score", 30);
  Prefs::SetInt("total_score", 40);  // one row per key, replaced
  Prefs::SetInt("is_timer", 0);
  Prefs::SetInt("gone", 1);
  Prefs::DeleteKey("gone");

  RawDb other(File());  // while the game still has it open
  EXPECT_EQ(other.Column("SELECT sql FROM sqlite_schema WHERE name = 'prefs'"),
            std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"});
  EXPECT_EQ(other.Column("SELECT key || '=' || value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"is_timer=0", "total_score=40"}));

  other.Exec("UPDATE prefs SET value = 99 WHERE key = 'is_timer'");
  EXPECT_EQ(Prefs::GetInt("is_timer", 1), 99) << "a read must ask the store, not a copy";
}

TEST_F(PrefsTest, ValuesSurviveCloseAndReopenAndOpenSwitchesFiles) {
  const std::string other = dir.path + "/other.sqlite3";
  ASSERT_TRUE(Prefs::Open(File()));
  Prefs::SetInt("high_score", 360);
  ASSERT_TRUE(Prefs::Open(other));
  EXPECT_FALSE(Prefs::HasKey("high_score"));
  Prefs::SetInt("high_score", 10);
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_EQ(Prefs::GetInt("high_score"), 360);
  ASSERT_TRUE(Prefs::Open(other));
  EXPECT_EQ(Prefs::GetInt("high_score"), 10);
}

TEST_F(PrefsTest, AWriteSurvivesTheProcessBeingKilled) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Prefs::Open(File());
    Prefs::SetInt("highest_completed_level", 12);
    raise(SIGKILL);  // no Close, no destructors, no checkpoint
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_EQ(Prefs::GetInt("highest_completed_level"), 12);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(PrefsTest, KeysAreDataNeverSql) {
  ASSERT_TRUE(Prefs::Open(File()));
  const std::vector<std::string> keys = {"it's", "x'); DROP TABLE prefs; --", "", "ключ", "a\"b", "%_*"};
  for (size_t i = 0; i < keys.size(); ++i) Prefs::SetInt(keys[i], static_cast<int>(i) + 1);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Prefs::GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
  EXPECT_FALSE(Prefs::HasKey("%"));
  EXPECT_EQ(RawDb(File()).Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"6"});
}

TEST_F(PrefsTest, ValuesWrittenByOtherToolsReadSafely) {
  ASSERT_TRUE(Prefs::Open(File()));
  struct Case {
    const char* key;
    const char* sqlValue;
    int32_t expected;
  } cases[] = {
      {"negative", "-20", -20},
      {"above", "5000000000", std::numeric_limits<int32_t>::max()},
      {"below", "-5000000000", std::numeric_limits<int32_t>::min()},
      {"digits", "'7'", 7},  // the column's integer affinity stores it as 7
      {"words", "'abc'", 42},
      {"real", "2.5", 42},
  };
  RawDb raw(File());
  for (auto& c : cases) raw.Exec(std::string("INSERT INTO prefs VALUES('") + c.key + "', " + c.sqlValue + ")");
  for (auto& c : cases) EXPECT_EQ(Prefs::GetInt(c.key, 42), c.expected) << c.key;
}

TEST_F(PrefsTest, ABrokenSaveFileIsMovedAsideAndTheGameStartsFresh) {
  auto validWith = [](const std::string& path, const std::string& schema) {
    RawDb db(path);
    db.Exec(schema);
  };
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"garbage bytes",
       [](const std::string& p) {
         WriteFile(p, std::string(3000, '\x5a'));
         WriteFile(p + "-wal", "not a wal either");
       }},
      {"truncated database",
       [](const std::string& p) {
         {
           RawDb db(p);
           db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
           db.Exec("BEGIN");
           for (int i = 0; i < 400; ++i) db.Exec("INSERT INTO prefs VALUES('k" + std::to_string(i) + "', " + std::to_string(i) + ")");
           db.Exec("COMMIT");
         }
         fs::resize_file(p, fs::file_size(p) / 2);
       }},
      {"header only", [](const std::string& p) { WriteFile(p, std::string("SQLite format 3\0", 16) + std::string(40, '\0')); }},
      {"another prefs layout", [&](const std::string& p) { validWith(p, "CREATE TABLE prefs(key TEXT, value TEXT)"); }},
      {"another program's database", [&](const std::string& p) { validWith(p, "CREATE TABLE scores(name TEXT)"); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::Close();
    for (auto& e : fs::directory_iterator(dir.path)) fs::remove(e.path());
    log.Clear();
    c.make(File());
    const std::string original = ReadFile(File());

    EXPECT_TRUE(Prefs::Open(File()));
    const auto aside = AsideFiles();
    ASSERT_GE(aside.size(), 1u);
    const fs::path moved = *std::min_element(aside.begin(), aside.end(), [](auto& a, auto& b) {
      return a.string().size() < b.string().size();  // the file itself, not its -wal or -shm
    });
    EXPECT_EQ(ReadFile(moved), original) << "the player's file is kept byte for byte";
    EXPECT_EQ(moved.filename().string().rfind("prefs.sqlite3.corrupt-", 0), 0u) << moved;
    const auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(File()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(moved.string()), std::string::npos) << errors[0];

    EXPECT_EQ(Prefs::GetInt("is_vibration", 1), 1);
    EXPECT_TRUE(Prefs::SetInt("total_score", 5));
    EXPECT_EQ(Prefs::GetInt("total_score"), 5);
  }
}

TEST_F(PrefsTest, TheWalCompanionFollowsTheBrokenFileAndNamesNeverCollide) {
  WriteFile(File(), "garbage");
  WriteFile(File() + "-wal", "old wal");
  ASSERT_TRUE(Prefs::Open(File()));
  WriteFile(File() + ".garbage", "");  // unrelated files stay
  Prefs::Close();
  WriteFile(File(), "garbage again");  // within the same second: a second aside name
  ASSERT_TRUE(Prefs::Open(File()));
  std::map<std::string, std::string> byContent;  // content → file name
  for (auto& p : AsideFiles()) byContent[ReadFile(p.string())] = p.filename().string();
  ASSERT_EQ(byContent.count("garbage"), 1u);
  ASSERT_EQ(byContent.count("garbage again"), 1u);
  const std::string first = byContent["garbage"], second = byContent["garbage again"];
  EXPECT_NE(first, second);
  EXPECT_EQ(byContent["old wal"], first + "-wal") << "the companion keeps its file's name";
  if (second.size() > first.size()) {
    EXPECT_EQ(second, first + "-1");  // both moves fell within one second
  }
  EXPECT_TRUE(fs::exists(File() + ".garbage"));
}

TEST_F(PrefsTest, AnEmptyFileIsANewStoreNotABrokenOne) {
  WriteFile(File(), "");
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(Prefs::SetInt("k", 1));
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(PrefsTest, AStoreThatCannotBeOpenedGivesDefaultsAndLogsEachWrite) {
  for (const std::string& path : {dir.path, dir.path + "/missing/prefs.sqlite3"}) {
    SCOPED_TRACE(path);
    log.Clear();
    EXPECT_FALSE(Prefs::Open(path));
    EXPECT_FALSE(Prefs::isAvailable());
    ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find(path), std::string::npos);
    EXPECT_EQ(Prefs::GetInt("is_timer", 1), 1);
    EXPECT_FALSE(Prefs::HasKey("is_timer"));
    EXPECT_FALSE(Prefs::SetInt("is_timer", 0));
    EXPECT_FALSE(Prefs::SetInt("is_timer", 1));
    EXPECT_EQ(Prefs::GetInt("is_timer", 1), 1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 3u);
  }
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PrefsTest, ALockedSaveFileIsNeverTakenForABrokenOne) {
  {
    RawDb db(File());
    db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    db.Exec("INSERT INTO prefs VALUES('total_score', 500)");
  }
  const std::string before = ReadFile(File());
  {
    RawDb holder(File());
    holder.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetInt("total_score"), 0);
    holder.Exec("ROLLBACK");
  }
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_EQ(ReadFile(File()), before);
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_EQ(Prefs::GetInt("total_score"), 500);
}

}  // namespace
