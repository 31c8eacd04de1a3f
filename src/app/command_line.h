#pragma once
// The command line of tripile. Parse() never exits: it reports what to do.

#include <cstdint>
#include <string>

struct CommandLineOptions {
  bool headless = false;
  double dt = 0.0;  // 0: real clock (headless defaults to 1/60)
  uint64_t frames = 0;
  int width = 540;
  int height = 960;
  std::string dataDir;
  std::string assetsDir;
  std::string logLevel = "info";
  std::string screenshot;
  uint64_t screenshotAt = 0;
  bool checkAssets = false;  // validate every resource and exit instead of playing
  bool hasSeed = false;
  uint64_t seed = 0;
  int level = 0;        // start this level at once; 0: the normal flow
  bool stats = false;   // one JSON line of frame statistics at exit
  bool events = false;  // game events as JSON lines on standard output
  bool autoplay = false;
  double autoplayPace = 0.25;  // seconds between the bot's taps
  bool autoplayHuman = false;  // --autoplay-model human: taps as a person would
  int levels = 0;              // with --autoplay: quit after this many level ends
  std::string replay;          // input script
  std::string record;          // write the run's pointer events as an input script
  bool daily = false;          // play the daily level
  std::string dailyDate;       // its date, YYYY-MM-DD; empty: today (UTC)
  bool stateHash = false;      // a state_hash line after the drop and after every tap
  std::string language;        // BCP 47 tag of one of the game's languages; empty: the usual choice
};

struct ParseResult {
  enum class Action { Run, Exit } action = Action::Run;
  int exitCode = 0;
  std::string output;  // text for standard output (help, version)
  std::string error;   // text for standard error
};

ParseResult ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& out);
