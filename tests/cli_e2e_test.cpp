// End-to-end: the tripile binary's command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

TEST(CommandLineE2E, VersionAndHelp) {
  auto v = RunTripile("--version");
  EXPECT_EQ(v.exitCode, 0);
  // Adjacent literals join at compile time, so TRIPILE_VERSION has to be a macro for a string
  // literal. The whole output is compared, its closing newline included.
  EXPECT_EQ(v.out, "tripile " TRIPILE_VERSION "\n");
  auto h = RunTripile("--help");
  EXPECT_EQ(h.exitCode, 0);
  // Help is only searched for each option's name, so its wording and layout may change freely
  // while a dropped option still fails.
  for (const char* opt : {"--headless", "--dt", "--frames", "--size", "--data-dir", "--log-level",
                          "--autoplay-model"})
    EXPECT_NE(h.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLineE2E, BadOptionsPrintWhatIsWrongAndExit2) {
  for (const char* args :
       {"--no-such-option", "--size 12", "--dt -1", "--frames abc", "--log-level loud"}) {
    // Each entry is one command string, so "--size 12" passes an option together with its value.
    // Here it is enough that the usage text appears; the exact wording is held by the next test.
    auto r = RunTripile(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << args << ": " << r.err;
  }
}

// Every bad value is said the same way: the option, what it takes and what it got, on one line,
// then a pointer to --help; never CLI11's own wording with a 300-digit range.
TEST(CommandLineE2E, BadValuesNameTheOptionTheRangeAndWhatWasGiven) {
  // Serves twice: as an asset folder without levels in the last case, and as the data folder of
  // the run that must succeed. It is declared before the table because its path is built into the
  // expected text.
  TempDir noLevels;
  struct Case {
    // Words are kept apart so that an empty value, as in the --data-dir case, stays an argument of
    // its own.
    std::vector<std::string> args;
    std::string line;
    // 2 for a command line that is wrong in itself, 1 for a well-formed one whose asset folder
    // holds no levels.
    int exitCode;
  } cases[] = {
      {{"--level", "abc"}, "--level: expected a whole number from 1 to 200, got \"abc\"", 2},
      {{"--level", "201"}, "--level: expected a whole number from 1 to 200, got \"201\"", 2},
      {{"--level", "0"}, "--level: expected a whole number from 1 to 200, got \"0\"", 2},
      {{"--seed", "-5"},
       "--seed: expected a whole number from 0 to 18446744073709551615, got \"-5\"",
       2},
      {{"--frames", "--headless"},
       "--frames: expected a whole number, got nothing (the next word, \"--headless\", is an "
       "option)",
       2},
      {{"--headless", "--frames"}, "--frames: expected a whole number, got nothing", 2},
      {{"--frames", "99999999999999999999999"},
       "--frames: expected a whole number from 1 to 100000000, got \"99999999999999999999999\"",
       2},
      {{"--dt", "1e300"}, "--dt: expected a number of seconds from 0.001 to 1, got \"1e300\"", 2},
      {{"--size", "00x00"},
       "--size: expected WxH in pixels such as 540x960, each side from 90 to 8192, got \"00x00\"",
       2},
      {{"--size", "10x10", "--autoplay"},
       "--size: expected WxH in pixels such as 540x960, each side from 90 to 8192, got \"10x10\"",
       2},
      {{"--data-dir", ""}, "--data-dir: expected a folder, got an empty text", 2},
      {{"--autoplay", "--autoplay-model", "robot"},
       "--autoplay-model: expected plain or human, got \"robot\"",
       2},
      {{"--autoplay-model", "human"}, "--autoplay-model works with --autoplay only", 2},
      {{"--assets", noLevels.path},
       "--assets: \"" + noLevels.path +
           "\" holds no levels (no readable Levels/total); tripile --check-assets --assets " +
           noLevels.path + " says what is wrong",
       1},
  };
  for (const auto& c : cases) {
    // The program's path comes first, as argv[0], and the case's words follow it unchanged.
    std::vector<std::string> argv{TRIPILE_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = RunProgram(argv);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // The whole error output must match, so one extra line, even a log message, fails the case.
    // For "--level 0" it is "tripile: --level: expected a whole number from 1 to 200, got "0"" and
    // then the usage line.
    EXPECT_EQ(r.err, "tripile: " + c.line +
                         "\nUsage: tripile [OPTIONS]; tripile --help lists every option\n");
  }
  // The other side of each boundary is taken.
  auto ok =
      RunTripile("--headless --frames 2 --level 200 --size 90x8192 --dt 1 --seed 0 --data-dir " +
                 noLevels.path);
  // Level 200, sides of 90 and 8192, a step of 1 second and seed 0 are all ends of their ranges.
  // The two frames keep the run short.
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
}

TEST(CommandLineE2E, HeadlessRunBootsAndLoadsGameOnce) {
  TempDir d;
  auto r = RunTripile("--headless --frames 120 --data-dir " + d.path);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Boot:"), std::string::npos) << r.err;
  // The search restarts one character after each hit, or it would find the same one forever: a hit
  // at 500 makes n 1 and pos 501, and the loop ends when nothing further is found.
  size_t n = 0, pos = 0;
  while ((pos = r.err.find("Loading scene \"Game\"", pos)) != std::string::npos) ++n, ++pos;
  // Exactly one: a scene that never loads fails here just as one loaded twice does.
  EXPECT_EQ(n, 1u) << r.err;
  EXPECT_TRUE(std::filesystem::exists(d.path + "/tripile.log"));
}
