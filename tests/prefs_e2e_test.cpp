// End-to-end: the binary opens <data-dir>/prefs.sqlite3 at start-up, moves a broken one aside
// with one error line, and leaves saved values alone from one run to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/save_store_file.h"

namespace fs = std::filesystem;

namespace {

int CountLines(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t pos = 0; (pos = text.find(needle, pos)) != std::string::npos; pos += needle.size())
    ++n;
  return n;
}

TEST(PrefsE2E, ABrokenSaveFileIsMovedAsideOnceAndTheNextRunIsClean) {
  TempDir d;
  const std::string save = d.path + "/prefs.sqlite3";
  std::ofstream(save, std::ios::binary) << std::string(2048, '\x13');

  auto first = RunTripile("--headless --frames 10 --data-dir " + d.path);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(CountLines(first.err, "is damaged"), 1) << first.err;
  fs::path aside;
  for (auto& e : fs::directory_iterator(d.path))
    if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0 &&
        e.path().filename().string().find("-shm") == std::string::npos)
      aside = e.path();
  ASSERT_FALSE(aside.empty()) << first.err;
  EXPECT_NE(first.err.find(save), std::string::npos);
  EXPECT_NE(first.err.find(aside.string()), std::string::npos);
  EXPECT_EQ(fs::file_size(aside), 2048u) << "the player's file is kept";
  EXPECT_EQ(SaveStoreFile(save).Column("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'"),
            std::vector<std::string>{"1"});

  // Progress saved between runs (as a finished level would) is still there after the next one.
  SaveStoreFile(save, SaveStoreFile::Mode::ReadWrite)
      .Exec("INSERT INTO prefs VALUES('highest_completed_level', 4), ('is_tutorial_completed', 1)");
  auto second = RunTripile("--headless --frames 10 --data-dir " + d.path);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(CountLines(second.err, "is damaged"), 0) << second.err;
  SaveStoreFile after(save);
  EXPECT_EQ(after.Column("SELECT value FROM prefs WHERE key = 'highest_completed_level'"),
            std::vector<std::string>{"4"});
  EXPECT_EQ(after.Column("SELECT value FROM prefs WHERE key = 'is_tutorial_completed'"),
            std::vector<std::string>{"1"});
}

// The game's own choice of keys whose highest row a salvage keeps: a damaged store that holds
// level 7 won and, written after it by a run that could not find that row, level 1, continues
// after level 7.
TEST(PrefsE2E, ADamagedSaveWithALaterLowerRowContinuesAfterTheHighestLevel) {
  TempDir d;
  const std::string save = d.path + "/prefs.sqlite3";
  SaveStoreFile(save, SaveStoreFile::Mode::ReadWrite)
      .Exec(
          "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
          "INSERT INTO prefs VALUES('highest_completed_level', 7), ('is_tutorial_completed', 1),"
          "('AdsSandbox.ConsentStatus', 3)");
  SaveStoreFile::DamageKeyIndex(save, "highest_completed_level");
  SaveStoreFile(save, SaveStoreFile::Mode::ReadWrite)
      .Exec("INSERT INTO prefs VALUES('highest_completed_level', 1)");
  ASSERT_EQ(SaveStoreFile(save).Column(
                "SELECT value FROM prefs NOT INDEXED WHERE key = 'highest_completed_level'"),
            (std::vector<std::string>{"7", "1"}));

  // The bot presses play on the start screen; the level it starts is the one after level 7.
  auto run = RunTripile("--headless --autoplay --events --frames 900 --data-dir " + d.path);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(CountLines(run.err, "is damaged"), 1) << run.err;
  EXPECT_NE(run.out.find("{\"event\":\"play_start\",\"level\":8,"), std::string::npos)
      << run.out.substr(0, 300);
}

// A save made by an earlier run (write-ahead log, as the game keeps it): level 4 won.
void MakeSave(const std::string& save) {
  SaveStoreFile(save, SaveStoreFile::Mode::ReadWrite)
      .Exec(
          "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT "
          "NULL);"
          "INSERT INTO prefs VALUES('highest_completed_level', 4), ('is_tutorial_completed', 1),"
          "('AdsSandbox.ConsentStatus', 3)");
}

// The game runs in a mount namespace of its own (unshare, as any user may on Debian), where the
// data folder is mounted read-only, or is a tiny file system filled to the brim.
TEST(PrefsE2E, AGoodSaveOnAFolderThatCannotBeWrittenIsPlayedOnAndSaidOnce) {
  if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no unshare";
  struct Case {
    const char* what;
    const char* setUp;  // shell, with @D the data folder and @S the folder holding the save
    const char* reason;
  } cases[] = {
      {"read-only folder",
       "cp @S/prefs.sqlite3 @D/ && mount --bind @D @D && mount -o remount,bind,ro @D",
       "the save folder cannot be written (Read-only file system)"},
      {"full disk",
       "mount -t tmpfs -o size=160k tmpfs @D && cp @S/prefs.sqlite3 @D/ && { dd if=/dev/zero "
       "of=@D/fill bs=4k 2>/dev/null; true; }",
       "the disk that holds the save folder is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data, source;
    MakeSave(source.path + "/prefs.sqlite3");
    std::string script = std::string(c.setUp) + " && exec " + TRIPILE_BINARY +
                         " --headless --autoplay --levels 1 --data-dir @D";
    for (auto [from, to] : {std::pair{"@D", data.path}, std::pair{"@S", source.path}})
      for (size_t at; (at = script.find(from)) != std::string::npos;) script.replace(at, 2, to);
    auto r = RunProgram({"/usr/bin/unshare", "-rm", "sh", "-c", script});
    // Where the machine allows no mount namespace (or no mount in it) the game never starts.
    if (r.exitCode != 0 && r.err.find("starting; assets") == std::string::npos)
      GTEST_SKIP() << "no mount namespace with its own mounts here: " << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"level\":5"), std::string::npos)
        << "the saved progress is played on: " << r.out;
    EXPECT_EQ(CountLines(r.err, "Progress cannot be saved: " + std::string(c.reason)), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "Cannot save "), 1) << "one line for the failing writes: " << r.err;
    EXPECT_EQ(CountLines(r.out, "\"popup\":\"NotifyPopup\""), 1)
        << "said once on screen: " << r.out;
    EXPECT_EQ(CountLines(r.err, "playing on the defaults"), 0) << r.err;
  }
}

// A store that cannot be written while the player wins: every win moves on to the next level
// (the progress lives in memory), the notice says it will be lost on quitting, and once the
// store can be written again (space freed, the mount made writable) the progress reaches it.
TEST(PrefsE2E, WinsOnAStoreThatCannotBeWrittenMoveOnAndAreSavedOnceItCan) {
  if (!fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "no unshare";
  struct Case {
    const char* what;
    const char* setUp;  // shell, with @D the data folder and @S the folder holding the save
    const char* mend;   // run a second into the game
  } cases[] = {
      {"full disk",
       "mount -t tmpfs -o size=160k tmpfs @D && cp @S/prefs.sqlite3 @D/ && { dd if=/dev/zero "
       "of=@D/fill bs=4k 2>/dev/null; true; }",
       "rm @D/fill"},
      {"read-only folder",
       "cp @S/prefs.sqlite3 @D/ && mount --bind @D @D && mount -o remount,bind,ro @D",
       "mount -o remount,bind,rw @D"},
      {"read-only file",
       "cp @S/prefs.sqlite3 @D/ && mount --bind @D/prefs.sqlite3 @D/prefs.sqlite3 && mount -o "
       "remount,bind,ro @D/prefs.sqlite3",
       "mount -o remount,bind,rw @D/prefs.sqlite3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data, source, out;
    MakeSave(source.path + "/prefs.sqlite3");
    std::string script = std::string(c.setUp) + " && { (sleep 1; " + c.mend + ") & " +
                         TRIPILE_BINARY +
                         " --headless --autoplay --levels 30 --data-dir @D; rc=$?; wait; cp "
                         "@D/prefs.sqlite3 @O/; exit $rc; }";
    for (auto [from, to] :
         {std::pair{"@D", data.path}, std::pair{"@S", source.path}, std::pair{"@O", out.path}})
      for (size_t at; (at = script.find(from)) != std::string::npos;) script.replace(at, 2, to);
    auto r = RunProgram({"/usr/bin/unshare", "-rm", "sh", "-c", script});
    if (r.exitCode != 0 && r.err.find("starting; assets") == std::string::npos)
      GTEST_SKIP() << "no mount namespace with its own mounts here: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Saved level 4: the wins are levels 5, 6, 7... in turn, never the same level again.
    std::vector<int> levels;
    for (size_t at = 0; (at = r.out.find("\"level\":", at)) != std::string::npos; at += 8)
      levels.push_back(std::atoi(r.out.c_str() + at + 8));
    ASSERT_EQ(levels.size(), 30u) << r.out;
    for (size_t i = 0; i < levels.size(); ++i) ASSERT_EQ(levels[i], 5 + static_cast<int>(i));
    EXPECT_EQ(CountLines(r.out, "lost on quitting until it can be saved"), 1)
        << "said once on screen: " << r.out;
    EXPECT_EQ(CountLines(r.err, "Progress is saved again"), 1) << r.err;
    EXPECT_EQ(SaveStoreFile(out.path + "/prefs.sqlite3").Int("highest_completed_level"), 34)
        << r.err;
  }
}

}  // namespace
