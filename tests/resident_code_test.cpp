// ResidentCode: which mappings count as a library's code, and that giving them back lowers the
// resident memory while the code still runs.
#include "engine/platform/resident_code.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

using engine::ResidentCode;

namespace {

// Lines as /proc/self/maps writes them: LLVM's four mappings (read-only headers, code,
// relocated read-only data, writable data), a look-alike name, a deleted file, a JIT's
// writable code, an anonymous mapping and the stack.
constexpr const char* kMaps =
    "7f993be00000-7f993be10000 r--p 00000000 fe:00 332525                     "
    "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1\n"
    "7f993be10000-7f994257c000 r-xp 00010000 fe:00 332525                     "
    "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1\n"
    "7f994257d000-7f9942d9b000 r--p 0677c000 fe:00 332525                     "
    "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1\n"
    "7f9942d9b000-7f9942da5000 rw-p 06f9a000 fe:00 332525                     "
    "/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1\n"
    "7f9943000000-7f9943001000 r-xp 00000000 fe:00 4711                       /opt/x/mylibLLVM.so\n"
    "7f9943100000-7f9943101000 r-xp 00000000 fe:00 4712                       "
    "/usr/lib/libLLVM-old.so (deleted)\n"
    "7f98d5c00000-7f98d6600000 rwxp 00000000 00:00 0 \n"
    "7f98d6fff000-7f98d77ff000 r-xp 00000000 00:00 0 \n"
    "7ffe9f1e7000-7ffe9f30d000 rw-p 00000000 00:00 0                          [stack]\n"
    "7f9944000000-7f9944100000 r-xs 00000000 fe:00 99                         "
    "/usr/lib/libLLVM-shared.so";

long ResidentKbOf(const char* library) {
  std::ifstream in("/proc/self/smaps");
  std::string line;
  bool inside = false;
  long kb = 0;
  while (std::getline(in, line)) {
    const bool header = !line.empty() && line.find(':') > line.find(' ');
    if (header) {
      const std::string file = line.substr(line.rfind('/') + 1);
      inside = line.find(" r-xp ") != std::string::npos && file.rfind(library, 0) == 0;
    } else if (inside && line.rfind("Rss:", 0) == 0) {
      kb += std::stol(line.substr(4));
    }
  }
  return kb;
}

}  // namespace

TEST(ResidentCodeTest, FindsOnlyTheLibrarysNeverWritableCode) {
  struct Case {
    const char* library;
    std::vector<ResidentCode::Range> want;
  };
  const Case cases[] = {
      {"libLLVM", {{0x7f993be10000, 0x7f994257c000}, {0x7f9943100000, 0x7f9943101000}}},
      {"libLLVM-15", {{0x7f993be10000, 0x7f994257c000}}},
      {"mylib", {{0x7f9943000000, 0x7f9943001000}}},
      {"libGL", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ResidentCode::Find(kMaps, c.library), c.want) << c.library;
}

TEST(ResidentCodeTest, IgnoresDamagedLines) {
  const char* maps =
      "zz-7f00 r-xp 0 fe:00 1 /usr/lib/libLLVM.so\n"
      "7f00-7e00 r-xp 0 fe:00 1 /usr/lib/libLLVM.so\n"
      "7f00 r-xp\n"
      "\n"
      "1000-2000 r-xp 0 fe:00 1 /usr/lib/libLLVM.so";
  EXPECT_EQ(ResidentCode::Find(maps, "libLLVM"),
            (std::vector<ResidentCode::Range>{{0x1000, 0x2000}}));
}

// SQLite's code is linked into the tests as it is into the game: once given back its pages are
// no longer resident, and a call into it brings back what it runs and answers as before.
TEST(ResidentCodeTest, ReleasedCodeLeavesMemoryAndStillRuns) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(v INTEGER); INSERT INTO t VALUES (41);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const long before = ResidentKbOf("libsqlite3");
  ASSERT_GT(before, 0) << "SQLite is not linked as a shared library here";

  EXPECT_GT(ResidentCode::Release("libsqlite3"), 0u);
  const long after = ResidentKbOf("libsqlite3");
  EXPECT_LT(after, before / 2) << before << " kB before, " << after << " kB after";

  int value = 0;
  auto read = [](void* out, int, char** cols, char**) {
    *static_cast<int*>(out) = std::stoi(cols[0]);
    return 0;
  };
  EXPECT_EQ(sqlite3_exec(db, "SELECT v + 1 FROM t;", read, &value, nullptr), SQLITE_OK);
  EXPECT_EQ(value, 42);
  EXPECT_GT(ResidentKbOf("libsqlite3"), after);
  sqlite3_close(db);
  EXPECT_EQ(ResidentCode::Release("libNoSuchLibrary"), 0u);
}
