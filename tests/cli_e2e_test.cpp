// End-to-end: the tripile binary's command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/run_binary.h"

TEST(CommandLineE2E, VersionAndHelp) {
  auto v = RunTripile("--version");
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(v.out, "tripile " TRIPILE_VERSION "\n");
  auto h = RunTripile("--help");
  EXPECT_EQ(h.exitCode, 0);
  for (const char* opt : {"--headless", "--dt", "--frames", "--size", "--data-dir", "--log-level"})
    EXPECT_NE(h.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLineE2E, BadOptionsPrintWhatIsWrongAndExit2) {
  for (const char* args : {"--no-such-option", "--size 12", "--dt -1", "--frames abc", "--log-level loud"}) {
    auto r = RunTripile(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_NE(r.err.find("Usage"), std::string::npos) << args << ": " << r.err;
  }
}

TEST(CommandLineE2E, HeadlessRunBootsAndLoadsGameOnce) {
  TempDir d;
  auto r = RunTripile("--headless --frames 120 --data-dir " + d.path);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Boot:"), std::string::npos) << r.err;
  size_t n = 0, pos = 0;
  while ((pos = r.err.find("Loading scene \"Game\"", pos)) != std::string::npos) ++n, ++pos;
  EXPECT_EQ(n, 1u) << r.err;
  EXPECT_TRUE(std::filesystem::exists(d.path + "/tripile.log"));
}
