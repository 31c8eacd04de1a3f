#include "drivers/input_recorder.h"

#include <fmt/format.h>

#include "drivers/input_script.h"
#include "engine/core/engine.h"

namespace {
InputRecorder* g_current = nullptr;
}

InputRecorder::InputRecorder(engine::Engine& engine, const std::string& path)
    : engine_(engine), path_(path), text_("# recorded by tripile --record\n") {
  if (!path_.empty()) {
    file_ = std::fopen(path_.c_str(), "w");
    if (file_) std::fputs(text_.c_str(), file_);
  }
  g_current = this;
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
  if (g_current == this) g_current = nullptr;
}

const std::string& InputRecorder::CurrentText() {
  static const std::string none;
  return g_current ? g_current->text_ : none;
}

void InputRecorder::DispatchInput() {
  const double height = engine_.config().screenHeight;
  for (const engine::PointerEvent& e : engine_.pendingPointerEvents()) {
    using Type = engine::PointerEvent::Type;
    const char* verb = e.type == Type::Down ? "down" : e.type == Type::Move ? "move" : "up";
    // Top-left window Y, worked out in double: exact, so the replay gets the very same float.
    std::string line =
        fmt::format("{} {} {} {}", engine_.frameCount(), verb, static_cast<double>(e.position.x),
                    height - static_cast<double>(e.position.y));
    if (e.pointerId != 0) line += fmt::format(" {}", e.pointerId);
    line += '\n';
    // The kept text stops where --replay would stop reading (a long session's mouse moves).
    if (text_.size() + line.size() <= InputScript::MaxBytes) text_ += line;
    if (file_) {
      std::fputs(line.c_str(), file_);
      std::fflush(file_);
    }
  }
}
