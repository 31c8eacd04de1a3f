// End-to-end: the damage a save file meets on a real disk (a broken page, a wrong header field,
// values of the wrong kind, a -wal that is not its own), made to the file a finished run left,
// then the game run on it: the player goes on at the saved level and hears of a loss only when
// something could not be rescued.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/save_store_file.h"

namespace fs = std::filesystem;

namespace {

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t pos = 0; (pos = text.find(needle, pos)) != std::string::npos; pos += needle.size())
    ++n;
  return n;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const std::string& path, size_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

constexpr size_t kPage = 4096;
constexpr const char* kSalvageLoss = "YOUR SAVE WAS DAMAGED";

class SaveDamageE2E : public ::testing::Test {
 public:  // the damage of a case is a function of the fixture
  std::string Save() const { return dir.path + "/prefs.sqlite3"; }

  // The store a player at level 12 has, left by a run of the game (which writes its snapshot).
  // Three hundred further rows (what other parts of a long-lived save may hold) make the table
  // deeper than one page, so that it has an interior root page.
  void MakePlayerAtLevel12() {
    {
      SaveStoreFile db(Save(), SaveStoreFile::Mode::ReadWrite);
      db.Exec(
          "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
          "INSERT INTO prefs VALUES('highest_completed_level', 12), ('is_tutorial_completed', 1),"
          "('high_score', 270), ('total_score', 1800), ('is_timer', 0),"
          "('AdsSandbox.ConsentStatus', 3), ('AdsSandbox.ConsentChoice', 1);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
          "INSERT INTO prefs SELECT printf('zz_extra_%03d', i), i FROM n");
    }
    auto r = RunTripile("--headless --frames 5 --data-dir " + dir.path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::exists(Save() + ".snapshot"));
  }

  // The page (1-based) that is the root of the prefs table, and the leaf page holding `key`.
  int RootPage() {
    return std::stoi(
        SaveStoreFile(Save()).Column("SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'")[0]);
  }
  size_t LeafPageOf(const std::string& key) {
    const std::string bytes = ReadBytes(Save());
    for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
      if (at / kPage > 0 && bytes[(at / kPage) * kPage] == 13) return at / kPage + 1;
    ADD_FAILURE() << key << " is on no table leaf page";
    return 0;
  }

  // Plays one level and checks that it was level 13 with the whole saved progress behind it.
  RunResult PlayOnAndCheckProgress() {
    auto r = RunTripile("--headless --autoplay --levels 1 --data-dir " + dir.path);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"level\":13,"), std::string::npos) << "saved level 12: " << r.out;
    SaveStoreFile after(Save());
    EXPECT_EQ(after.Int("highest_completed_level"), 13);
    EXPECT_EQ(after.Int("is_tutorial_completed"), 1) << "no tutorial again";
    EXPECT_EQ(after.Int("AdsSandbox.ConsentStatus"), 3) << "no consent form again";
    EXPECT_EQ(after.Int("is_timer"), 0) << "the player's setting";
    EXPECT_GE(after.Int("total_score"), 1800);
    EXPECT_EQ(after.Int("zz_extra_150"), 150);
    EXPECT_EQ(after.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    return r;
  }

  TempDir dir;
};

// Damage that leaves the rows on disk but out of SQL's reach: the snapshot of the last good
// write gives every value back, so nothing is lost and the player is not troubled.
TEST_F(SaveDamageE2E, PageDamageThatHidesTheRowsLosesNoProgress) {
  struct Case {
    const char* what;
    std::function<void(SaveDamageE2E&)> damage;
  } cases[] = {
      {"broken cell count",
       [](SaveDamageE2E& t) {
         WriteBytes(t.Save(), (t.LeafPageOf("highest_completed_level") - 1) * kPage + 3,
                    std::string("\xff\xff", 2));
       }},
      {"zeroed interior root page",
       [](SaveDamageE2E& t) {
         const int root = t.RootPage();
         ASSERT_EQ(ReadBytes(t.Save())[static_cast<size_t>(root - 1) * kPage], 5)
             << "the table's root is an interior page";
         WriteBytes(t.Save(), static_cast<size_t>(root - 1) * kPage, std::string(kPage, '\0'));
       }},
      {"wrong page-size field",
       [](SaveDamageE2E& t) { WriteBytes(t.Save(), 16, std::string("\x02\x00", 2)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& e : fs::directory_iterator(dir.path)) fs::remove_all(e.path());
    MakePlayerAtLevel12();
    c.damage(*this);
    auto r = PlayOnAndCheckProgress();
    EXPECT_EQ(Count(r.err, "is damaged"), 1) << r.err;
    EXPECT_EQ(Count(r.out, kSalvageLoss), 0) << "nothing was lost: " << r.out;
  }
}

// Without a snapshot (a save from before there was one) nothing can vouch for what the damaged
// file gave: the player is told once, on screen.
TEST_F(SaveDamageE2E, ASalvageWithoutASecondCopyIsToldOnScreenOnce) {
  MakePlayerAtLevel12();
  fs::remove(Save() + ".snapshot");
  WriteBytes(Save(), (LeafPageOf("highest_completed_level") - 1) * kPage + 3,
             std::string("\xff\xff", 2));
  auto r = RunTripile("--headless --autoplay --levels 1 --data-dir " + dir.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Count(r.out, kSalvageLoss), 1) << r.out;
  EXPECT_NE(r.err.find("which does not exist yet"), std::string::npos) << r.err;
}

// Text, a real number or a blob where a whole number belongs passes SQLite's integrity check;
// it is damage of that row, taken from the snapshot with one line.
TEST_F(SaveDamageE2E, AValueOfTheWrongKindIsTakenFromTheSnapshot) {
  for (const char* value : {"'twelve'", "12.5", "x'0c'"}) {
    SCOPED_TRACE(value);
    for (auto& e : fs::directory_iterator(dir.path)) fs::remove_all(e.path());
    MakePlayerAtLevel12();
    SaveStoreFile(Save(), SaveStoreFile::Mode::ReadWrite)
        .Exec(std::string("UPDATE prefs SET value = ") + value +
              " WHERE key IN ('highest_completed_level', 'is_tutorial_completed')");
    auto r = PlayOnAndCheckProgress();
    EXPECT_EQ(Count(r.err, "not a whole number"), 1) << r.err;
    EXPECT_EQ(Count(r.out, kSalvageLoss), 0) << r.out;
  }
  // With no snapshot the value is gone, read as its default, and the player is told once.
  for (auto& e : fs::directory_iterator(dir.path)) fs::remove_all(e.path());
  MakePlayerAtLevel12();
  fs::remove(Save() + ".snapshot");
  SaveStoreFile(Save(), SaveStoreFile::Mode::ReadWrite)
      .Exec("UPDATE prefs SET value = 'twelve' WHERE key = 'high_score'");
  auto r = RunTripile("--headless --autoplay --levels 1 --data-dir " + dir.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"level\":13,"), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.err, "1 read as the default"), 1) << r.err;
  EXPECT_EQ(Count(r.out, kSalvageLoss), 1) << r.out;
}

// A write-ahead log beside the store that is not its own (a restored backup, a copied folder):
// another database's, or another player's at level 3. Neither lowers the progress.
TEST_F(SaveDamageE2E, AWriteAheadLogThatIsNotTheStoresOwnCannotLowerProgress) {
  struct Case {
    const char* what;
    const char* otherDb;  // made in WAL mode; its -wal keeps the last statement's pages
    bool storeInWalMode;  // the store as an earlier version of the game left it
  } cases[] = {
      {"another database's log", "CREATE TABLE t(x); INSERT INTO t VALUES(randomblob(9000))",
       false},
      {"another player's log",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
       "INSERT INTO prefs VALUES('highest_completed_level', 3), ('is_tutorial_completed', 1)",
       false},
      {"another player's log beside a store in WAL mode",
       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
       "INSERT INTO prefs VALUES('highest_completed_level', 3), ('is_tutorial_completed', 1)",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& e : fs::directory_iterator(dir.path)) fs::remove_all(e.path());
    MakePlayerAtLevel12();
    if (c.storeInWalMode)
      SaveStoreFile(Save(), SaveStoreFile::Mode::ReadWrite).Exec("PRAGMA journal_mode=WAL");
    TempDir other;
    const std::string otherDb = other.path + "/prefs.sqlite3";
    std::string log;
    {
      SaveStoreFile db(otherDb, SaveStoreFile::Mode::ReadWrite);
      db.Exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
      db.Exec(c.otherDb);
      log = ReadBytes(otherDb + "-wal");  // taken while the log is open and full
    }
    ASSERT_GT(log.size(), 32u);
    std::ofstream(Save() + "-wal", std::ios::binary) << log;
    PlayOnAndCheckProgress();
  }
}

}  // namespace
