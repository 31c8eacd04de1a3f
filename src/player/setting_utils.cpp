#include "player/setting_utils.h"

#include "engine/platform/motion_preference.h"
#include "engine/storage/prefs.h"

using engine::Prefs;

bool SettingUtils::IsVibration() { return Prefs::GetInt(VibrationKey, 1) == 1; }
void SettingUtils::SetIsVibration(bool on) { Prefs::SetInt(VibrationKey, on ? 1 : 0); }
bool SettingUtils::IsTimer() { return Prefs::GetInt(TimerKey, 1) == 1; }
void SettingUtils::SetIsTimer(bool on) { Prefs::SetInt(TimerKey, on ? 1 : 0); }
bool SettingUtils::IsReducedMotion() {
  const int32_t stored = Prefs::GetInt(ReducedMotionKey, -1);
  if (stored == 0 || stored == 1) return stored == 1;
  return engine::SystemPrefersReducedMotion();
}
void SettingUtils::SetIsReducedMotion(bool on) { Prefs::SetInt(ReducedMotionKey, on ? 1 : 0); }
