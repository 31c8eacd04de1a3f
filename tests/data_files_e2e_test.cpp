// End-to-end: what a run leaves in the data folder stays bounded (the log and the analytics
// events are rotated at 1 MiB with one previous copy), and a screenshot that cannot be written
// or never comes fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DataFilesE2E, TheLogAndTheEventsRotateAtOneMebibyteKeepingOnePreviousCopy) {
  TempDir d;
  const size_t nearlyFull = (size_t{1} << 20) - 100;  // the run's first lines pass the mark
  const std::string oldLog(nearlyFull, 'L'), oldEvents(nearlyFull, 'E');
  std::ofstream(d.path + "/tripile.log", std::ios::binary) << oldLog;
  std::ofstream(d.path + "/tripile.1.log", std::ios::binary) << "older still";
  std::ofstream(d.path + "/analytics.jsonl", std::ios::binary) << oldEvents;
  auto r = RunTripile("--headless --autoplay --levels 1 --level 3 --data-dir " + d.path);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  EXPECT_EQ(Slurp(d.path + "/tripile.1.log"), oldLog)
      << "the previous copy is the old log, the one before is gone";
  const std::string log = Slurp(d.path + "/tripile.log");
  EXPECT_LT(log.size(), size_t{1} << 20);
  EXPECT_NE(log.find("Tripile exiting"), std::string::npos)
      << "the run's last lines are in the new file";
  EXPECT_EQ(Slurp(d.path + "/analytics.1.jsonl"), oldEvents);
  const std::string events = Slurp(d.path + "/analytics.jsonl");
  EXPECT_EQ(events.rfind("{\"event\":\"game_end\"", 0), 0u) << events.substr(0, 200);
}

TEST(DataFilesE2E, AScreenshotThatCannotBeWrittenOrNeverComesFailsTheRun) {
  TempDir d;
  const std::string env =
      "ASAN_OPTIONS=detect_leaks=0";  // the GL driver's own allocations outlive the run
  auto unwritable = RunTripile("--headless --frames 5 --screenshot-at 2 --screenshot " + d.path +
                                   "/no/such/folder/s.png --data-dir " + d.path,
                               env);
  EXPECT_EQ(unwritable.exitCode, 1) << unwritable.err;
  EXPECT_NE(unwritable.err.find("Cannot write the screenshot " + d.path + "/no/such/folder/s.png"),
            std::string::npos);
  auto late = RunTripile("--headless --frames 5 --screenshot-at 50 --screenshot " + d.path +
                             "/s.png --data-dir " + d.path,
                         env);
  EXPECT_EQ(late.exitCode, 1) << late.err;
  EXPECT_NE(late.err.find("The screenshot " + d.path +
                          "/s.png was not taken: the run ended after frame 5, before frame 50"),
            std::string::npos)
      << late.err;
  auto ok = RunTripile("--headless --frames 5 --screenshot-at 3 --screenshot " + d.path +
                           "/s.png --data-dir " + d.path,
                       env);
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_TRUE(fs::exists(d.path + "/s.png"));
}

}  // namespace
