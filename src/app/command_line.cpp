/*
 * Turns the argument list into CommandLineOptions and a ParseResult that says whether to go on or
 * exit. A first scan catches options whose value is missing, then CLI11 fills the texts and flags,
 * and then each value is checked and stored in turn. The first fault ends the work with one
 * message, so the options may be partly filled by then. The order matters near the end: the asset
 * folder must be settled before a level number can be checked against it.
 */
#include "app/command_line.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>

#include "app/game_app.h"
#include "engine/app/application.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "game/global_data.h"
#include "player/language_utils.h"
#include "utils/daily_level.h"

namespace {

namespace fs = std::filesystem;

// The limits of the numbers the command line takes. Each says what a sensible run needs; a
// bigger number is a typing slip (or an attempt to hang the game), not a wish.
constexpr uint64_t kMaxFrames = 100'000'000;    // about 19 days at 60 frames a second
constexpr double kMinDt = 0.001, kMaxDt = 1.0;  // a virtual frame from 1 ms to 1 s
constexpr int kMinSide = 90,
              kMaxSide = 8192;     // pixels; at 64x64 the bot can no longer clear a level
constexpr double kMaxPace = 60.0;  // seconds between the bot's taps
constexpr int kMaxLevels = 1'000'000;

// Options that take a value, and what the value is, for the message when none follows.
struct ValueOption {
  const char* name;
  const char* what;
};
// An option that needs a value belongs here as well as in ParseCommandLine; left out, it gets
// CLI11's own message instead of this wording. "--daily" is absent because its date may be
// omitted.
constexpr ValueOption kValueOptions[] = {
    {"--dt", "a number of seconds"},
    {"--frames", "a whole number"},
    {"--size", "WxH in pixels"},
    {"--data-dir", "a folder"},
    {"--assets", "a folder"},
    {"--log-level", "debug, info, error or off"},
    {"--screenshot", "a file name"},
    {"--screenshot-at", "a frame number"},
    {"--seed", "a whole number"},
    {"--level", "a level number"},
    {"--autoplay-pace", "a number of seconds"},
    {"--autoplay-model", "plain or human"},
    {"--levels", "a whole number"},
    {"--replay", "an input script"},
    {"--record", "a file name"},
    {"--language", "a language code"},
};

std::string Quote(const std::string& s) { return engine::Log::Quote(s, 60); }

// A whole number from lo to hi written in decimal digits only (no sign, no blanks).
std::optional<uint64_t> WholeNumber(const std::string& text, uint64_t lo, uint64_t hi) {
  uint64_t v = 0;
  // A test of the first character is enough to refuse signs and blanks in front; what follows the
  // digits is caught by the end test below.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The reading must use up the whole text, so "12x" is refused. A number too big for 64 bits
  // comes back as an error and does not wrap round. Leading zeros are accepted: "007" is 7.
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
    return std::nullopt;
  return v;
}

// Both limits are included. The two branches are meant to accept the same texts, so a change to
// one needs its match in the other.
std::optional<double> NumberIn(const std::string& text, double lo, double hi) {
  double v = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
  // This libc++ (the browser build's) has no floating-point from_chars. strtod reads the same
  // decimal forms in the C locale once what from_chars refuses is refused first: leading blanks
  // or '+', and hexadecimal numbers.
  if (text.empty() || !(text[0] == '-' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9')) ||
      text.find_first_of("xX") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an old value would look like a
  // failure of this call.
  errno = 0;
  v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi)
    return std::nullopt;
#else
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // isfinite is needed beside the limits: from_chars reads "nan", and NaN is neither below lo nor
  // above hi, so the range test alone would let it through.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
      v < lo || v > hi)
    return std::nullopt;
#endif
  return v;
}

// The number of levels in an asset folder, or nothing when it has no readable level count.
std::optional<int> LevelsIn(const std::string& assets) {
  // Tried in this order. A file that cannot be read passes the turn to the next name, but the
  // first readable one decides: if it is blank or holds no valid count, the others are not tried.
  for (const char* name : {"Levels/total.txt", "Levels/total.json", "Levels/total"}) {
    std::string error;
    auto text = engine::ReadFileCapped((fs::path(assets) / name).string(), 64, error);
    if (!text) continue;
    // Cuts blanks and line ends off both sides: "120\r\n" gives b = 0 and e = 2, hence the three
    // characters "120".
    const auto b = text->find_first_not_of(" \t\r\n"), e = text->find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    auto n = WholeNumber(text->substr(b, e - b + 1), 1, GlobalData::MaxTotalLevels);
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
  }
  return std::nullopt;
}

}  // namespace

// Returns with Action::Exit for a fault, for help and for the version; help and version put their
// text in output and leave exitCode at its default, while a fault puts its text in error.
ParseResult ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& o) {
  CLI::App app{"Tripile: tap three identical pieces to clear the pile.", "tripile"};
  app.set_version_flag("--version", "tripile " + engine::Application::version(),
                       "Print the version and exit");
  // Numbers are taken as text and checked below, so that every bad value is said the same way.
  std::string size, dt, frames, screenshotAt, seed, level, pace, levels, model;
  // Options bound straight to a field of o are written during the parse, before the checks below;
  // those bound to a local text reach o only once they have passed.
  app.add_flag("--headless", o.headless,
               "No window; dummy audio; virtual clock; as fast as it can");
  app.add_option("--dt", dt, "Virtual clock with frames of S seconds (default 1/60 when headless)")
      ->type_name("S");
  app.add_option("--frames", frames, "Quit after N frames")->type_name("N");
  app.add_option("--size", size, "Window or virtual screen size in pixels, WxH (default 540x960)")
      ->type_name("WxH");
  app.add_option("--data-dir", o.dataDir,
                 "Save store, analytics and logs (default $XDG_DATA_HOME/tripile)")
      ->type_name("DIR");
  app.add_option("--assets", o.assetsDir,
                 "Resource root (default: the assets shipped with the binary)")
      ->type_name("DIR");
  app.add_option("--log-level", o.logLevel, "debug, info, error or off")->type_name("L");
  app.add_option("--screenshot", o.screenshot, "Write frame --screenshot-at as a PNG to FILE")
      ->type_name("FILE");
  app.add_option("--screenshot-at", screenshotAt, "Frame number for --screenshot (default 60)")
      ->type_name("F");
  app.add_flag("--check-assets", o.checkAssets,
               "Validate every resource; exit 1 with one line per fault");
  app.add_option("--seed", seed, "Seed every random draw, for reproducible runs")->type_name("N");
  app.add_option("--level", level,
                 "Start level N at once, skipping the start screen (and the tutorial when N > 1)")
      ->type_name("N");
  app.add_flag("--stats", o.stats, "At exit, one JSON line of frame-time percentiles and counters");
  app.add_flag("--events", o.events,
               "Game events as JSON lines on standard output: play_start (where to tap each "
               "piece), piece_selected, level_end, popup_shown, start_shown");
  app.add_flag("--autoplay", o.autoplay,
               "A bot plays through the real pointer path: buttons and taps on pieces");
  app.add_option("--autoplay-pace", pace, "Seconds between the bot's taps (default 0.25)")
      ->type_name("S");
  app.add_option("--autoplay-model", model,
                 "plain (default: a tap every --autoplay-pace, knowing where every piece is) or "
                 "human (as long as a person takes to find each piece; --seed picks the player)")
      ->type_name("M");
  app.add_option("--levels", levels, "With --autoplay: quit after N levels have ended")
      ->type_name("N");
  app.add_option("--replay", o.replay, "Run an input script (see README)")->type_name("FILE");
  app.add_option("--record", o.record,
                 "Write every pointer event of the run to FILE as an input script for --replay")
      ->type_name("FILE");
  auto* daily = app.add_option("--daily", o.dailyDate,
                               "Play the daily level of a date (YYYY-MM-DD; default today, UTC)")
                    ->type_name("[DATE]")
                    ->expected(0, 1);
  app.add_flag("--state-hash", o.stateHash,
               "Print state_hash <hex> (every body and the level's state) after the drop and "
               "after every tap");
  app.add_option("--language", o.language,
                 "Speak this language, over the setting and the system's (en, es, pt-BR, fr, de, "
                 "it, ru, tr, id, ar, hi, ja, ko, zh-Hans, vi)")
      ->type_name("CODE");

  ParseResult r;
  // Fills the shared result and returns a copy, so that every check can end with "return
  // fail(...)". The code is 2 for a wrong command line; the one caller that passes 1 reports an
  // asset folder without levels.
  auto fail = [&](const std::string& what, int code = 2) {
    r.action = ParseResult::Action::Exit;
    r.exitCode = code;
    r.error =
        "tripile: " + what + "\nUsage: tripile [OPTIONS]; tripile --help lists every option\n";
    return r;
  };

  // A value option with nothing after it, or with another option where its value should be.
  for (int i = 1; i < argc; ++i) {
    // This scan runs before the parser, so "--seed --help" is reported as a missing value and does
    // not print the help. The form "--size=540x960" is one word, matches no name in the table and
    // goes on to the parser.
    const std::string word = argv[i] ? argv[i] : "";
    for (const auto& opt : kValueOptions) {
      if (word != opt.name) continue;
      const std::string next = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
      // Must come before the test for an empty text, since next is empty in both cases and only
      // the position tells them apart.
      if (i + 1 >= argc)
        return fail(fmt::format("{}: expected {}, got nothing", opt.name, opt.what));
      // Only two dashes count as an option: "-1" goes on to the parser as a value, to be judged by
      // the range check.
      if (next.rfind("--", 0) == 0)
        return fail(fmt::format("{}: expected {}, got nothing (the next word, {}, is an option)",
                                opt.name, opt.what, Quote(next)));
      // Further down an empty text means that the option was not given, so an empty value would
      // otherwise be silently ignored.
      if (next.empty())
        return fail(fmt::format("{}: expected {}, got an empty text", opt.name, opt.what));
    }
  }

  // CLI11 reports help and version by throwing too, with types derived from ParseError, so their
  // handlers must stand before the general one or both would end as faults.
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
    // The trailing line ends go because fail adds its own text after the message.
    std::string what = e.what();
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    return fail(what);
  }

  auto badNumber = [&](const char* opt, const std::string& range, const std::string& got) {
    return fail(fmt::format("{}: expected {}, got {}", opt, range, Quote(got)));
  };
  // From here on an empty text leaves the field of o at its default.
  if (!dt.empty()) {
    auto v = NumberIn(dt, kMinDt, kMaxDt);
    if (!v)
      return badNumber("--dt", fmt::format("a number of seconds from {} to {}", kMinDt, kMaxDt),
                       dt);
    o.dt = *v;
  }
  if (!frames.empty()) {
    auto v = WholeNumber(frames, 1, kMaxFrames);
    if (!v)
      return badNumber("--frames", fmt::format("a whole number from 1 to {}", kMaxFrames), frames);
    o.frames = *v;
  }
  if (!screenshotAt.empty()) {
    auto v = WholeNumber(screenshotAt, 1, kMaxFrames);
    if (!v)
      return badNumber("--screenshot-at", fmt::format("a frame number from 1 to {}", kMaxFrames),
                       screenshotAt);
    o.screenshotAt = *v;
  }
  if (!seed.empty()) {
    auto v = WholeNumber(seed, 0, UINT64_MAX);
    if (!v)
      return badNumber("--seed", fmt::format("a whole number from 0 to {}", UINT64_MAX), seed);
    o.seed = *v;
    // Zero is a valid seed, so the value alone cannot tell whether one was given.
    o.hasSeed = true;
  }
  if (!pace.empty()) {
    auto v = NumberIn(pace, 0.0, kMaxPace);
    if (!v)
      return badNumber("--autoplay-pace", fmt::format("a number of seconds from 0 to {}", kMaxPace),
                       pace);
    o.autoplayPace = *v;
  }
  if (!model.empty()) {
    if (model != "plain" && model != "human")
      return fail("--autoplay-model: expected plain or human, got " + Quote(model));
    o.autoplayHuman = model == "human";
  }
  if (!levels.empty()) {
    auto v = WholeNumber(levels, 1, kMaxLevels);
    if (!v)
      return badNumber("--levels", fmt::format("a whole number from 1 to {}", kMaxLevels), levels);
    o.levels = static_cast<int>(*v);
  }
  if (!size.empty()) {
    std::smatch m;
    // Both stay empty when the pattern does not match, so one test covers a wrong form and a side
    // out of range: "540X960" fails the pattern, "64x64" fits it but falls below kMinSide.
    std::optional<uint64_t> w, h;
    if (std::regex_match(size, m, std::regex(R"((\d{1,6})x(\d{1,6}))"))) {
      w = WholeNumber(m[1], kMinSide, kMaxSide);
      h = WholeNumber(m[2], kMinSide, kMaxSide);
    }
    if (!w || !h)
      return badNumber(
          "--size",
          fmt::format("WxH in pixels such as 540x960, each side from {} to {}", kMinSide, kMaxSide),
          size);
    o.width = static_cast<int>(*w);
    o.height = static_cast<int>(*h);
  }
  // Checked whether or not the option was given, so the default in CommandLineOptions must be one
  // of these four words as well.
  if (o.logLevel != "debug" && o.logLevel != "info" && o.logLevel != "error" && o.logLevel != "off")
    return fail("--log-level: expected debug, info, error or off, got " + Quote(o.logLevel));
  if (!o.replay.empty()) {
    std::error_code ec;
    // With an error_code the call returns false for a path that cannot be examined, where the
    // other overload would throw. A folder is refused too.
    if (!fs::is_regular_file(o.replay, ec))
      return fail("--replay: " + Quote(o.replay) + " is not a file");
  }
  if (!o.assetsDir.empty()) {
    std::error_code ec;
    if (!fs::is_directory(o.assetsDir, ec))
      return fail("--assets: " + Quote(o.assetsDir) + " is not a folder");
  }
  // The level range is the asset folder's: a run needs levels, and --level one of them.
  const std::string assets = o.assetsDir.empty() ? DefaultAssetsDir() : o.assetsDir;
  const std::optional<int> total = LevelsIn(assets);
  // Only a folder named on the command line is refused here. With --check-assets the run goes on,
  // since reporting such faults is its purpose; the default folder passes without a count too, and
  // the level range then falls back to MaxTotalLevels.
  if (!o.checkAssets && !total && !o.assetsDir.empty())
    return fail(
        "--assets: " + Quote(o.assetsDir) +
            " holds no levels (no readable Levels/total); tripile --check-assets --assets " +
            o.assetsDir + " says what is wrong",
        1);
  if (!level.empty()) {
    // With 120 levels in the folder, "--level 121" is refused and the message names 120 as the
    // limit.
    const int last = total.value_or(GlobalData::MaxTotalLevels);
    auto v = WholeNumber(level, 1, static_cast<uint64_t>(last));
    if (!v) return badNumber("--level", fmt::format("a whole number from 1 to {}", last), level);
    o.level = static_cast<int>(*v);
  }
  // The count tells a bare "--daily" from none at all; in both cases the date is empty. A bare one
  // skips the date check below.
  o.daily = daily->count() > 0;
  if (o.daily && !o.dailyDate.empty() && !DailyDate::Parse(o.dailyDate))
    return fail("--daily: expected a date YYYY-MM-DD from 2000-01-01 on, got " +
                Quote(o.dailyDate));
  // Level numbers start at 1, so a value above 0 means that --level was given.
  if (o.daily && o.level > 0) return fail("--daily and --level choose the level both: give one");
  if (o.levels > 0 && !o.autoplay) return fail("--levels works with --autoplay only");
  if (!o.language.empty() && !LanguageUtils::Match({o.language})) {
    std::string codes;
    for (const LanguageUtils::Language& l : LanguageUtils::Supported())
      codes += (codes.empty() ? "" : ", ") + std::string(l.tag);
    return fail("--language: expected one of " + codes + ", got " + Quote(o.language));
  }
  // Tests the text and not o.autoplayHuman, so that an explicit "plain" without --autoplay is
  // refused as well.
  if (!model.empty() && !o.autoplay) return fail("--autoplay-model works with --autoplay only");
  // Zero means not given, as the check above accepts only 1 and up. The default is filled in only
  // when there is a file to write.
  if (!o.screenshot.empty() && o.screenshotAt == 0) o.screenshotAt = 60;
  // A given --dt is at least kMinDt, so zero or less means none was given. Without --headless it
  // is left so.
  if (o.headless && o.dt <= 0.0) o.dt = 1.0 / 60.0;
  return r;
}
