#pragma once
// Durations shared by every popup effect. Plain constants; nothing else belongs here.

class UIConstants {
 public:
  UIConstants() = delete;
  static constexpr float SHOW_DURATION = 0.3f;  // seconds, every effect's opening animation
  static constexpr float HIDE_DURATION = 0.3f;  // seconds, every effect's closing animation
};
