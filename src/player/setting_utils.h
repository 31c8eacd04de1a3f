#pragma once
// Three of the settings popup's switches, vibration, the level timer and reduced motion, over
// the preferences store. Sound and music are the audio service's own keys ("SoundOn", "MusicOn").
//
// Depends on engine::Prefs only. Writing a setting only stores it and notifies nobody: whoever
// changes one applies its effect (every vibration asks IsVibration first; the settings popup
// asks the level controller to re-apply the timer).

class SettingUtils {
 public:
  SettingUtils() = delete;

  static constexpr const char* VibrationKey = "is_vibration";
  static constexpr const char* TimerKey = "is_timer";
  static constexpr const char* ReducedMotionKey = "reduced_motion";
  static constexpr const char* TextSizeKey = "text_size";

  // On when absent; on only when the stored value is exactly 1. Written as 1 or 0.
  static bool IsVibration();
  static void SetIsVibration(bool on);
  static bool IsTimer();
  static void SetIsTimer(bool on);
  // Less motion: no camera sweep, no spinning, fades for flights, no blinking. Until the player
  // sets it, what the system asks for (engine/platform/motion_preference.h).
  static bool IsReducedMotion();
  static void SetIsReducedMotion(bool on);
  // Text size in percent: 100, 150 or 200. Until the player sets it, the step nearest the
  // system's text scale (engine/platform/text_scale_preference.h); a stored value of another
  // size reads as 100.
  static int TextSizePercent();
  static void SetTextSizePercent(int percent);
  // The size after `percent` in the settings' cycle: 100, 150, 200, 100, ...
  static int NextTextSize(int percent);
  // Has every text drawn at the stored size.
  static void ApplyTextSize();
};
