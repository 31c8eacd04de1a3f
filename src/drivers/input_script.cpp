/*
 * Turns the text of an input script into a list of actions in frame order, or an error naming the
 * first bad line. Load reads the file under a size cap and hands it to Parse, which goes line by
 * line: strip the comment, split into words, check the frame, then check the words the verb takes.
 * One bad line drops the whole script, so a caller does not get part of one.
 */
#include "drivers/input_script.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

bool InputScript::hasScreenshots() const {
  return std::any_of(actions.begin(), actions.end(),
                     [](const InputAction& a) { return a.kind == InputAction::Kind::Screenshot; });
}

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
  InputScript script;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A '#' cuts the line wherever it stands, so a file name cannot hold one. Lines left empty are
    // skipped but still counted, which keeps lineNo true to the file.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    InputAction a;
    a.line = lineNo;
    auto fail = [&](const std::string& why) {
      // An excerpt: the line may be megabytes long, or a binary file's bytes.
      error = fmt::format("line {}: {}: {}", lineNo, why, engine::Log::Quote(raw, 60));
      return std::nullopt;
    };
    try {
      size_t used = 0;
      const long long frame = std::stoll(w[0], &used);
      // stoll stops at the first character it cannot use, and throws when there is no number or it
      // overflows; `used` catches the rest, so 12x and 12.5 are refused (2 characters used of 3
      // and of 4).
      if (used != w[0].size() || frame < 0)
        return fail("the frame must be a whole number of 0 or more");
      a.frame = static_cast<uint64_t>(frame);
    } catch (const std::exception&) {
      return fail("the line must start with a frame number");
    }
    if (w.size() < 2) return fail("an action must follow the frame number");
    const std::string& verb = w[1];
    auto number = [&](size_t i, double& out) {
      try {
        size_t used = 0;
        out = std::stod(w[i], &used);
        return used == w[i].size() && std::isfinite(out);  // "nan" and "inf" are no place
      } catch (const std::exception&) {
        return false;
      }
    };
    if (verb == "tap") {
      a.kind = InputAction::Kind::Tap;
      // The word count is tested first, as number() indexes w without a check of its own.
      if (w.size() != 4 || !number(2, a.x1) || !number(3, a.y1)) return fail("tap takes X Y");
    } else if (verb == "drag") {
      a.kind = InputAction::Kind::Drag;
      if (w.size() != 6 || !number(2, a.x1) || !number(3, a.y1) || !number(4, a.x2) ||
          !number(5, a.y2))
        return fail("drag takes X1 Y1 X2 Y2");
    } else if (verb == "press") {
      a.kind = InputAction::Kind::Press;
      if (w.size() != 3 || w[2].find('.') == std::string::npos)
        return fail("press takes Class.Handler");
      a.text = w[2];
    } else if (verb == "screenshot") {
      a.kind = InputAction::Kind::Screenshot;
      if (w.size() != 3) return fail("screenshot takes one file name");
      a.text = w[2];
    } else if (verb == "down" || verb == "move" || verb == "up") {
      a.kind = verb == "down"   ? InputAction::Kind::Down
               : verb == "move" ? InputAction::Kind::Move
                                : InputAction::Kind::Up;
      double id = 0;
      if ((w.size() != 4 && w.size() != 5) || !number(2, a.x1) || !number(3, a.y1) ||
          (w.size() == 5 && (!number(4, id) || id != static_cast<int>(id))))
        return fail(verb + " takes X Y and an optional whole pointer id");
      a.pointerId = static_cast<int>(id);
    } else if (verb == "quit") {
      a.kind = InputAction::Kind::Quit;
      if (w.size() != 2) return fail("quit takes nothing");
    } else {
      return fail("unknown action " + engine::Log::Quote(verb, 24) +
                  " (tap, drag, press, screenshot, quit, down, move, up)");
    }
    script.actions.push_back(a);
  }
  // Lines may be written out of order; the stable sort keeps a down before its up when both have
  // the same frame. Frames 20, 10, 10 come out as the two 10s in written order, then 20.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const InputAction& a, const InputAction& b) { return a.frame < b.frame; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  std::string why;
  auto text = engine::ReadFileCapped(path, MaxBytes, why);
  if (!text) {
    error = "cannot read the input script " + path + ": " + why;
    return std::nullopt;
  }
  auto s = Parse(*text, error);
  if (!s) error = path + ": " + error;
  return s;
}
