#pragma once
// Two of the settings popup's switches, vibration and the level timer, over the preferences
// store. Sound and music are the audio service's own keys ("SoundOn", "MusicOn").
//
// Depends on engine::Prefs only. Writing a setting only stores it and notifies nobody: whoever
// changes one applies its effect (every vibration asks IsVibration first; the settings popup
// asks the level controller to re-apply the timer).

class SettingUtils {
 public:
  SettingUtils() = delete;

  static constexpr const char* VibrationKey = "is_vibration";
  static constexpr const char* TimerKey = "is_timer";

  // On when absent; on only when the stored value is exactly 1. Written as 1 or 0.
  static bool IsVibration();
  static void SetIsVibration(bool on);
  static bool IsTimer();
  static void SetIsTimer(bool on);
};
