#pragma once
// Records every pointer event the game receives (a player's, the bot's, a script's) as an
// input script of down/move/up lines (drivers/input_script.h), so that a run played by the
// bot or by hand can be played again with --replay, on this build or another, to the same
// state hashes. Registered after every driver: its input phase sees the whole frame's events.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/engine_system.h"

namespace engine {
class Engine;
}

class InputRecorder : public engine::EngineSystem {
 public:
  // Writes to `path` as the events come (flushed every line) unless it is empty; the text is
  // kept either way (text()), up to InputScript::MaxBytes.
  InputRecorder(engine::Engine& engine, const std::string& path);
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  const char* SystemName() const override { return "record"; }
  void DispatchInput() override;

  bool opened() const { return file_ != nullptr || path_.empty(); }
  const std::string& text() const { return text_; }
  // The script of the current run so far, for the browser's console export; empty when none.
  static const std::string& CurrentText();

 private:
  engine::Engine& engine_;
  std::string path_;
  FILE* file_ = nullptr;
  std::string text_;
};
