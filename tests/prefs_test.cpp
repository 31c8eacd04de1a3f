// The preferences store on SQLite: the file format other tools read, commits that survive a
// killed process, hostile keys, values written by other tools, and broken or unopenable files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "engine/storage/prefs_snapshot.h"
#include "support/run_binary.h"
#include "support/save_store_file.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

// A second, independent connection: what another process (or the sqlite3 shell) sees.
struct RawDb : SaveStoreFile {
  explicit RawDb(const std::string& path) : SaveStoreFile(path, Mode::ReadWrite) {}
};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The layout Prefs accepts as its own; a database with a different prefs table is moved aside, as
// a case below shows.
constexpr const char* kSchema = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";

// Changes one byte of a file in place, as a bad sector or a stray write would.
void PokeByte(const std::string& path, size_t offset, char value) {
  // Opening for both reading and writing keeps the existing bytes; writing alone would empty the
  // file first.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.put(value);
}

// Offset of `key` inside page `page` (1-based) of a database file.
size_t FindInPage(const std::string& path, int page, const std::string& key) {
  const std::string bytes = ReadFile(path);
  const size_t pageSize =
      (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  const size_t at = bytes.find(key, pageSize * static_cast<size_t>(page - 1));
  EXPECT_LT(at, pageSize * static_cast<size_t>(page)) << key << " is not on page " << page;
  return at;
}

// The table leaf pages (1-based, b-tree page type 13) that hold `key`'s row.
std::set<size_t> TablePagesOf(const std::string& path, const std::string& key) {
  const std::string bytes = ReadFile(path);
  const size_t pageSize =
      (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  std::set<size_t> pages;
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    const size_t page = at / pageSize + 1;
    if (page > 1 && bytes[(page - 1) * pageSize] == 13) pages.insert(page);
  }
  return pages;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::Close(); }
  void TearDown() override {
    Prefs::Close();
    Prefs::SetKeepHighest({});
  }
  std::string File() const { return dir.path + "/prefs.sqlite3"; }
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        out.push_back(e.path());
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
  // The in-memory store lasts only until Close; nothing of it carries over to the next use.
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
  EXPECT_EQ(
      other.Column("SELECT sql FROM sqlite_schema WHERE name = 'prefs'"),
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
  // Opens the second file without a Close in between: Open has to switch stores by itself, and the
  // value written next must not reach the first file.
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
  // SetUp has closed the store, so no open SQLite connection is carried across the fork, which
  // SQLite does not allow.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Prefs::Open(File());
    Prefs::SetInt("highest_completed_level", 12);
    raise(SIGKILL);  // no Close, no destructors, no checkpoint
    // Reached only if the signal did not end the process. It keeps the child from running on into
    // the rest of the test program.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died from the signal and did not exit in the normal way.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_EQ(Prefs::GetInt("highest_completed_level"), 12);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

// A salvage killed between its steps: after the fresh store was written, and after the damaged
// file was moved aside. No snapshot exists (a save from before there was one), so only the order
// of the steps keeps level 12: the next start salvages the damaged file again, or puts the whole
// fresh store in its place.
TEST_F(PrefsTest, ASalvageKilledBetweenItsStepsLosesNothingAtTheNextStart) {
  for (const char* step : {"fresh store written", "damaged file moved aside"}) {
    SCOPED_TRACE(step);
    for (auto& e : fs::directory_iterator(dir.path)) fs::remove_all(e.path());
    {
      RawDb db(File());
      db.Exec(kSchema);
      db.Exec("INSERT INTO prefs VALUES('highest_completed_level', 12), ('is_timer', 0)");
    }
    // A damaged key index: the integrity check fails, the table's rows are all still there.
    int indexPage = std::stoi(RawDb(File()).Column(
        "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'")[0]);
    PokeByte(File(), FindInPage(File(), indexPage, "is_timer") + 7, 'z');

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Prefs::OnSalvageStep([step](std::string_view done) {
        if (done == step) raise(SIGKILL);
      });
      Prefs::Open(File());
      _exit(1);  // the stop never came
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed at the step";

    Prefs::SetKeepHighest({"highest_completed_level"});
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetInt("highest_completed_level"), 12);
    EXPECT_EQ(Prefs::GetInt("is_timer", 1), 0);
    Prefs::Close();
    EXPECT_EQ(RawDb(File()).Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_FALSE(fs::exists(File() + ".fresh"));
    EXPECT_EQ(AsideFiles().size(), 1u) << "the damaged file is kept, once";
  }
}

// The snapshot is believed only whole: any key survives the round trip, and a copy cut short or
// with one byte changed is not used at all (it could otherwise raise progress that was never
// made).
TEST(PrefsSnapshot, AnyKeyRoundTripsAndADamagedCopyIsRefused) {
  namespace snap = engine::prefs_snapshot;
  const snap::Rows rows = {{"highest_completed_level", 12},
                           {"line\nbreak \\ and space", -7},
                           {"", std::numeric_limits<int64_t>::min()},
                           {"ключ", 1}};
  const std::string text = snap::Encode(rows);
  std::string error;
  ASSERT_EQ(snap::Decode(text, error), rows) << error;
  std::string flipped = text;
  flipped[flipped.find("12")] = '9';
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut short", text.substr(0, text.size() - 5)},
      {"cut at a line", text.substr(0, text.find('\n', 30) + 1)},
      {"one byte changed", flipped},
      {"empty", ""},
      {"another file", "SQLite format 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    error.clear();
    EXPECT_FALSE(snap::Decode(c.text, error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(PrefsTest, KeysAreDataNeverSql) {
  ASSERT_TRUE(Prefs::Open(File()));
  const std::vector<std::string> keys = {"it's", "x'); DROP TABLE prefs; --", "", "ключ", "a\"b",
                                         "%_*"};
  for (size_t i = 0; i < keys.size(); ++i) Prefs::SetInt(keys[i], static_cast<int>(i) + 1);
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(Prefs::GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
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
  for (auto& c : cases)
    raw.Exec(std::string("INSERT INTO prefs VALUES('") + c.key + "', " + c.sqlValue + ")");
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
           for (int i = 0; i < 400; ++i)
             db.Exec("INSERT INTO prefs VALUES('k" + std::to_string(i) + "', " + std::to_string(i) +
                     ")");
           db.Exec("COMMIT");
         }
         fs::resize_file(p, fs::file_size(p) / 2);
       }},
      {"header only",
       [](const std::string& p) {
         WriteFile(p, std::string("SQLite format 3\0", 16) + std::string(40, '\0'));
       }},
      {"another prefs layout",
       [&](const std::string& p) { validWith(p, "CREATE TABLE prefs(key TEXT, value TEXT)"); }},
      {"another program's database",
       [&](const std::string& p) { validWith(p, "CREATE TABLE scores(name TEXT)"); }},
      {"a damaged page of a write-ahead-log save",
       [](const std::string& p) {
         {
           RawDb db(p);
           db.Exec("PRAGMA journal_mode=WAL");
           db.Exec(kSchema);
           db.Exec("INSERT INTO prefs VALUES('total_score', 5)");
         }
         PokeByte(p, 4096, '\x7f');  // page 2, the table: no b-tree page type
       }},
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
    for (const auto& a : aside) {
      const std::string name = a.filename().string();
      EXPECT_FALSE(name.ends_with("-shm"))
          << name << ": looking at the file must leave nothing behind";
      EXPECT_FALSE(name.ends_with("-wal") && fs::file_size(a) == 0) << name;
    }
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
  // Shares the save's name up to the suffix, so a move that took everything beginning with that
  // name would carry it off.
  WriteFile(File() + ".garbage", "");  // unrelated files stay
  Prefs::Close();
  WriteFile(File(), "garbage again");  // within the same second: a second aside name
  ASSERT_TRUE(Prefs::Open(File()));
  // The suffix after ".corrupt-" is not known in advance, so each moved file is recognised by what
  // it contains.
  std::map<std::string, std::string> byContent;  // content → file name
  for (auto& p : AsideFiles()) byContent[ReadFile(p.string())] = p.filename().string();
  ASSERT_EQ(byContent.count("garbage"), 1u);
  ASSERT_EQ(byContent.count("garbage again"), 1u);
  const std::string first = byContent["garbage"], second = byContent["garbage again"];
  EXPECT_NE(first, second);
  EXPECT_EQ(byContent["old wal"], first + "-wal") << "the companion keeps its file's name";
  // If the clock passed into a new second between the moves, the two names differ by themselves
  // and have equal length. Only a clash adds "-1" to the second, which makes it longer.
  if (second.size() > first.size()) {
    EXPECT_EQ(second, first + "-1");  // both moves fell within one second
  }
  EXPECT_TRUE(fs::exists(File() + ".garbage"));
}

// A rollback journal lives only for the length of a write: between writes the folder holds the
// store and its snapshot, nothing a copied folder could carry into another player's store.
TEST_F(PrefsTest, NothingButTheStoreAndItsSnapshotLiesBesideItBetweenWrites) {
  ASSERT_TRUE(Prefs::Open(File()));
  for (int i = 1; i <= 20; ++i) ASSERT_TRUE(Prefs::SetInt(i % 2 ? "total_score" : "level", i));
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir.path)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"prefs.sqlite3", "prefs.sqlite3.snapshot"}));
  Prefs::Close();
  RawDb other(File());
  EXPECT_EQ(other.Column("SELECT value FROM prefs WHERE key = 'level'"),
            std::vector<std::string>{"20"});
  EXPECT_EQ(other.Column("PRAGMA journal_mode"), std::vector<std::string>{"delete"});
}

TEST_F(PrefsTest, AnEmptyFileIsANewStoreNotABrokenOne) {
  // SQLite takes a file of zero bytes for a new, empty database, so there is nothing in it to move
  // aside.
  WriteFile(File(), "");
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(Prefs::SetInt("k", 1));
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(PrefsTest, AStoreThatCannotBeOpenedGivesDefaultsAndLogsTheFirstFailedWriteOnly) {
  for (const std::string& path : {dir.path, dir.path + "/missing/prefs.sqlite3"}) {
    SCOPED_TRACE(path);
    log.Clear();
    EXPECT_FALSE(Prefs::Open(path));
    EXPECT_FALSE(Prefs::isAvailable());
    EXPECT_FALSE(Prefs::canSave());
    EXPECT_FALSE(Prefs::cannotSaveReason().empty());
    ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find(path), std::string::npos);
    EXPECT_EQ(Prefs::GetInt("is_timer", 1), 1);
    EXPECT_FALSE(Prefs::HasKey("is_timer"));
    EXPECT_FALSE(Prefs::SetInt("is_timer", 0));
    EXPECT_FALSE(Prefs::SetInt("is_timer", 1));
    EXPECT_FALSE(Prefs::SetInt("total_score", 1));
    EXPECT_EQ(Prefs::GetInt("is_timer", 1), 1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u)
        << "one line for the failing writes, not one each";
  }
  EXPECT_TRUE(AsideFiles().empty());
}

// One changed byte in the key index: the quick check passes, lookups by key find nothing, and a
// run that trusted the file wrote second rows beside the good ones.
TEST_F(PrefsTest, ADamagedKeyIndexIsCaughtAndTheRowsAreSalvagedWithTheBestValuePerKey) {
  {
    RawDb db(File());
    db.Exec(kSchema);
    db.Exec(
        "INSERT INTO prefs VALUES('highest_completed_level', 7), ('high_score', 210), ('is_timer', "
        "1), "
        "('total_score', 900)");
  }
  int indexPage = 0;
  {
    RawDb db(File());
    indexPage = std::stoi(
        db.Column("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'")[0]);
  }
  for (const std::string key : {"highest_completed_level", "is_timer"})
    PokeByte(File(), FindInPage(File(), indexPage, key) + key.size() - 1, 'z');
  {
    RawDb db(File());
    ASSERT_EQ(db.Column("PRAGMA quick_check"), std::vector<std::string>{"ok"});
    ASSERT_NE(db.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // What a run that trusted the file did: replayed the tutorial (level 1) and turned the timer
    // off.
    db.Exec("INSERT INTO prefs VALUES('highest_completed_level', 1)");
    db.Exec("INSERT INTO prefs VALUES('is_timer', 0)");
  }
  const std::string original = ReadFile(File());
  Prefs::SetKeepHighest({"highest_completed_level", "high_score", "total_score"});

  ASSERT_TRUE(Prefs::Open(File()));
  const auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0].string()), original);
  const auto errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(File()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("saved 4 values into a fresh store (4 read from the file"),
            std::string::npos)
      << errors[0];
  // The integrity report runs to several lines (one per damaged index entry): only an excerpt
  // of it is quoted, on the one line.
  EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
  EXPECT_LT(errors[0].size(), 400u) << errors[0];
  EXPECT_EQ(Prefs::GetInt("highest_completed_level"), 7) << "progress only grows";
  EXPECT_EQ(Prefs::GetInt("high_score"), 210);
  EXPECT_EQ(Prefs::GetInt("total_score"), 900);
  EXPECT_EQ(Prefs::GetInt("is_timer", 1), 0) << "a setting keeps the player's last choice";

  Prefs::Close();
  log.Clear();
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << "the fresh store is sound";
  EXPECT_EQ(RawDb(File()).Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"4"});
}

// A file damaged while the game runs: the statement that meets the damage salvages the store
// and is answered from the fresh one; rows on sound pages, before and after the damage, stay.
TEST_F(PrefsTest, DamageFoundByAStatementSalvagesTheStoreAtOnce) {
  {
    RawDb db(File());
    db.Exec(kSchema);
    db.Exec("BEGIN");
    db.Exec("INSERT INTO prefs VALUES('total_score', 500)");
    for (int i = 0; i < 1500; ++i)
      db.Exec("INSERT INTO prefs VALUES('k" + std::to_string(i) + "', " + std::to_string(i) + ")");
    db.Exec("INSERT INTO prefs VALUES('zz_last', 9)");
    db.Exec("COMMIT");
  }
  ASSERT_TRUE(Prefs::Open(File()));
  const auto damaged = TablePagesOf(File(), "k700");
  ASSERT_EQ(damaged.size(), 1u);
  for (const char* key : {"total_score", "zz_last"})
    for (size_t p : TablePagesOf(File(), key)) ASSERT_EQ(damaged.count(p), 0u) << key;
  for (size_t p : damaged) PokeByte(File(), (p - 1) * 4096, '\x7f');
  // The file change counter moves, as with any write from outside, so the store's page cache
  // is dropped and the next read meets the damage.
  PokeByte(File(), 27, static_cast<char>(ReadFile(File())[27] + 1));

  // The row on the damaged page is gone from the file, but the snapshot written after the last
  // commit still holds it.
  EXPECT_EQ(Prefs::GetInt("k700", -1), 700);
  const auto errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("is damaged"), std::string::npos) << errors[0];
  ASSERT_EQ(AsideFiles().size(), 1u);
  EXPECT_NE(errors[0].find(AsideFiles()[0].string()), std::string::npos) << errors[0];
  const std::string kept = RawDb(File()).Column("SELECT count(*) FROM prefs")[0];
  EXPECT_EQ(kept, "1502");
  EXPECT_NE(errors[0].find("saved 1502 values"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find(" 0 from its second copy"), std::string::npos) << errors[0];
  EXPECT_EQ(Prefs::GetInt("total_score"), 500);
  EXPECT_EQ(Prefs::GetInt("zz_last"), 9) << "rows after the damage are read from the end";
  EXPECT_TRUE(Prefs::SetInt("total_score", 510));
  EXPECT_EQ(RawDb(File()).Column("SELECT value FROM prefs WHERE key = 'total_score'"),
            std::vector<std::string>{"510"});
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
    // An exclusive transaction keeps other connections from reading, so Open can learn nothing
    // about the file's contents.
    holder.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(Prefs::Open(File()));
    // The fallback of 0 and not the saved 500: a locked store is simply unavailable for now.
    EXPECT_EQ(Prefs::GetInt("total_score"), 0);
    holder.Exec("ROLLBACK");
  }
  EXPECT_TRUE(AsideFiles().empty());
  // The refused Open must leave the save exactly as it was, since its owner is still using it.
  EXPECT_EQ(ReadFile(File()), before);
  // With the lock gone the same file opens as usual, progress included.
  ASSERT_TRUE(Prefs::Open(File()));
  EXPECT_EQ(Prefs::GetInt("total_score"), 500);
}

}  // namespace
