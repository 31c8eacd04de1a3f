#pragma once
// The game's haptic tick, given on every piece selection and after a win. It honours the
// vibration setting ("is_vibration", read on every tick, never cached) and relies on the game
// scene having initialised the haptics layer.
//
// Depends on SettingUtils and engine::Haptics; makes no decision of its own beyond the setting.

class VibrationUtils {
 public:
  VibrationUtils() = delete;
  // One short peek vibration while vibration is on; nothing otherwise.
  static void Peek();
};
