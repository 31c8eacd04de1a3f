// The state hash: FNV-1a itself, and a whole run's hashes against the committed golden file,
// played by the bot and then again from the bot's recorded taps without it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/state_hasher.h"
#include "support/run_binary.h"

namespace {

std::vector<std::string> HashLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("state_hash ", 0) == 0) out.push_back(line);
  return out;
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

TEST(StateHasherTest, IsFnv1aOverTheRawBytes) {
  // The published FNV-1a 64 test vectors.
  struct Case {
    const char* text;
    uint64_t hash;
  };
  for (const Case& c : {Case{"", 0xcbf29ce484222325ull}, Case{"a", 0xaf63dc4c8601ec8cull},
                        Case{"foobar", 0x85944171f73967e8ull}}) {
    SCOPED_TRACE(c.text);
    engine::StateHasher h;
    h.AddBytes(c.text, std::char_traits<char>::length(c.text));
    EXPECT_EQ(h.value(), c.hash);
  }
  // A float goes in as its bits: the two zeros differ.
  engine::StateHasher plus, minus;
  plus.Add(0.0f);
  minus.Add(-0.0f);
  EXPECT_NE(plus.value(), minus.value());
}

// A change that alters the simulation changes these hashes: update the golden file in a commit
// of its own that says why (the file's first line says how it was made).
TEST(StateHashE2E, BotRunAndItsReplayMatchTheGoldenFile) {
  const std::string golden = std::string(TRIPILE_TEST_ASSETS) + "/../tests/golden/state_hash.txt";
  const std::vector<std::string> expected = HashLines(Slurp(golden));
  ASSERT_GT(expected.size(), 5u) << golden;

  TempDir d;
  const std::string replay = d.path + "/run.replay";
  auto bot = RunTripile(
      "--headless --daily 2027-01-04 --autoplay --levels 1 --seed 1 --state-hash --record " +
      replay + " --data-dir " + d.path + "/bot");
  ASSERT_EQ(bot.exitCode, 0) << bot.err;
  EXPECT_EQ(HashLines(bot.out), expected);

  // The same taps without the bot: watching the pile to choose them changed nothing.
  std::string script = Slurp(replay);
  const size_t lastLine = script.rfind('\n', script.size() - 2);
  const int lastFrame = std::stoi(script.substr(lastLine + 1));
  std::ofstream(replay, std::ios::app) << lastFrame + 30 << " quit\n";
  auto played = RunTripile("--headless --daily 2027-01-04 --seed 1 --state-hash --replay " +
                           replay + " --data-dir " + d.path + "/replay");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(HashLines(played.out), expected);
}
