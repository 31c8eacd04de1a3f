#pragma once
// Input scripts for --replay: one action a line, "FRAME ACTION ARGS", '#' starts a comment.
//   120 tap X Y                 press and release at a screen point
//   130 drag X1 Y1 X2 Y2        press at the first point, move to the second, release there
//   200 press PlayPanel.OnClickSetting   tap the visible button bound to that handler
//   400 screenshot FILE         write that frame as a PNG
//   900 quit
//   950 down X Y [ID]           one pointer event of its own (what --record writes): a press,
//   951 move X Y [ID]           a move or a release of pointer ID (default 0) at that point, in
//   952 up X Y [ID]             the frame given; X Y written to round-trip a float exactly
// Screen points are window pixels with the origin at the TOP-left corner, as in a screenshot.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct InputAction {
  enum class Kind { Tap, Drag, Press, Screenshot, Quit, Down, Move, Up };
  uint64_t frame = 0;
  Kind kind = Kind::Tap;
  // Doubles: the script's top-left Y turns into the engine's bottom-left one without rounding.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int pointerId = 0;  // down, move, up
  std::string text;   // handler name or file
  int line = 0;
};

struct InputScript {
  std::vector<InputAction> actions;  // in frame order (stable for equal frames)
  bool hasScreenshots() const;

  // Parses a script text; on the first bad line returns nothing and says which line and why.
  static std::optional<InputScript> Parse(const std::string& text, std::string& error);
  // Only a regular file of at most MaxBytes is read (not /dev/zero, not a folder).
  static std::optional<InputScript> Load(const std::string& path, std::string& error);
  static constexpr size_t MaxBytes = size_t{4} << 20;
};
