#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <regex>

#include "engine/app/application.h"

ParseResult ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& o) {
  CLI::App app{"Tripile: tap three identical pieces to clear the pile.", "tripile"};
  app.set_version_flag("--version", "tripile " + engine::Application::version(), "Print the version and exit");
  std::string size;
  app.add_flag("--headless", o.headless, "No window; dummy audio; virtual clock; as fast as it can");
  app.add_option("--dt", o.dt, "Virtual clock with frames of S seconds (default 1/60 when headless)")
      ->check(CLI::PositiveNumber);
  app.add_option("--frames", o.frames, "Quit after N frames")->check(CLI::PositiveNumber);
  app.add_option("--size", size, "Window or virtual screen size in pixels, WxH (default 540x960)");
  app.add_option("--data-dir", o.dataDir, "Save store, analytics and logs (default $XDG_DATA_HOME/tripile)");
  app.add_option("--assets", o.assetsDir, "Resource root (default: the assets shipped with the binary)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--log-level", o.logLevel, "debug, info, error or off")
      ->check(CLI::IsMember({"debug", "info", "error", "off"}));
  app.add_option("--screenshot", o.screenshot, "Write frame --screenshot-at as a PNG to FILE");
  app.add_option("--screenshot-at", o.screenshotAt, "Frame number for --screenshot (default 60)");
  app.add_flag("--check-assets", o.checkAssets, "Validate every resource; exit 1 with one line per fault");

  auto* seedOpt = app.add_option("--seed", o.seed, "Seed every random draw, for reproducible runs");
  app.add_option("--level", o.level, "Start level N at once, skipping the start screen (and the tutorial when N > 1)")
      ->check(CLI::PositiveNumber);
  app.add_flag("--stats", o.stats, "At exit, one JSON line of frame-time percentiles and counters");
  app.add_flag("--autoplay", o.autoplay, "A bot plays through the real pointer path: buttons and taps on pieces");
  app.add_option("--autoplay-pace", o.autoplayPace, "Seconds between the bot's taps (default 0.25)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--levels", o.levels, "With --autoplay: quit after N levels have ended")->check(CLI::PositiveNumber);
  app.add_option("--replay", o.replay, "Run an input script (see README)")->check(CLI::ExistingFile);

  ParseResult r;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    r.action = ParseResult::Action::Exit;
    r.output = app.help();
    return r;
  } catch (const CLI::CallForVersion&) {
    r.action = ParseResult::Action::Exit;
    r.output = "tripile " + engine::Application::version() + "\n";
    return r;
  } catch (const CLI::ParseError& e) {
    r.action = ParseResult::Action::Exit;
    r.exitCode = 2;
    r.error = std::string("tripile: ") + e.what() + "\n\n" + app.help();
    return r;
  }
  if (!size.empty()) {
    std::smatch m;
    if (!std::regex_match(size, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
      r.action = ParseResult::Action::Exit;
      r.exitCode = 2;
      r.error = "tripile: --size: expected WxH in pixels such as 540x960, got \"" + size + "\"\n\n" + app.help();
      return r;
    }
    o.width = std::stoi(m[1]);
    o.height = std::stoi(m[2]);
  }
  o.hasSeed = seedOpt->count() > 0;
  if (o.levels > 0 && !o.autoplay) {
    r.action = ParseResult::Action::Exit;
    r.exitCode = 2;
    r.error = "tripile: --levels works with --autoplay only\n\n" + app.help();
    return r;
  }
  if (!o.screenshot.empty() && o.screenshotAt == 0) o.screenshotAt = 60;
  if (o.headless && o.dt <= 0.0) o.dt = 1.0 / 60.0;
  return r;
}
