// The command line's ranged options, each tried on both sides of its bottom and of its top, as
// docs/command-line.md gives the ranges: the ends are taken, one step beyond is refused with
// the option named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

ParseResult Parse(std::vector<std::string> words, CommandLineOptions& o) {
  words.insert(words.begin(), "tripile");
  // A level range needs the asset folder; the shipped one has 50 levels.
  words.insert(words.end(), {"--assets", TRIPILE_TEST_ASSETS});
  std::vector<const char*> argv;
  argv.reserve(words.size());
  for (const std::string& w : words) argv.push_back(w.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(CommandLine, EveryRangedOptionTakesBothEndsAndRefusesOneStepBeyond) {
  struct Case {
    std::string option;
    std::vector<std::string> also;  // what the option needs beside it
    std::string bottom, top, belowBottom, aboveTop;
  };
  const Case cases[] = {
      {"--dt", {}, "0.001", "1", "0.0009", "1.001"},
      {"--frames", {}, "1", "100000000", "0", "100000001"},
      {"--screenshot-at", {}, "1", "100000000", "0", "100000001"},
      {"--seed", {}, "0", "18446744073709551615", "-1", "18446744073709551616"},
      {"--autoplay-pace", {}, "0", "60", "-0.001", "60.001"},
      {"--levels", {"--autoplay"}, "1", "1000000", "0", "1000001"},
      {"--size", {}, "90x90", "8192x8192", "89x90", "90x8193"},
      {"--level", {}, "1", "50", "0", "51"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    auto parse = [&c](const std::string& value) {
      std::vector<std::string> words = c.also;
      words.insert(words.end(), {c.option, value});
      CommandLineOptions o;
      return Parse(words, o);
    };
    for (const std::string& v : {c.bottom, c.top}) {
      SCOPED_TRACE(v);
      const ParseResult r = parse(v);
      EXPECT_EQ(r.action, ParseResult::Action::Run) << r.error;
      EXPECT_EQ(r.error, "");
    }
    for (const std::string& v : {c.belowBottom, c.aboveTop}) {
      SCOPED_TRACE(v);
      const ParseResult r = parse(v);
      EXPECT_EQ(r.action, ParseResult::Action::Exit);
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.error.rfind("tripile: " + c.option + ": expected ", 0), 0u) << r.error;
      EXPECT_NE(r.error.find("got \"" + v + "\""), std::string::npos) << r.error;
    }
  }
  // The tops land as given.
  CommandLineOptions o;
  ASSERT_EQ(Parse({"--autoplay", "--levels", "1000000", "--frames", "100000000", "--size",
                   "8192x90", "--seed", "18446744073709551615", "--level", "50"},
                  o)
                .error,
            "");
  EXPECT_EQ(o.levels, 1000000);
  EXPECT_EQ(o.frames, 100000000u);
  EXPECT_EQ(o.width, 8192);
  EXPECT_EQ(o.height, 90);
  EXPECT_EQ(o.seed, 18446744073709551615u);
  EXPECT_EQ(o.level, 50);
}

}  // namespace
