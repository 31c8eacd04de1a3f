/*
 * Reads and writes the player's settings as integers in the preferences store. Reduced motion and
 * text size ask the system at each read while nothing is stored for them. ApplyTextSize passes the
 * size on to the text drawing, so it has to be called again after a change.
 */
#include "player/setting_utils.h"

#include "engine/platform/motion_preference.h"
#include "engine/platform/text_scale_preference.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"

using engine::Prefs;

bool SettingUtils::IsVibration() { return Prefs::GetInt(VibrationKey, 1) == 1; }
void SettingUtils::SetIsVibration(bool on) { Prefs::SetInt(VibrationKey, on ? 1 : 0); }
bool SettingUtils::IsTimer() { return Prefs::GetInt(TimerKey, 1) == 1; }
void SettingUtils::SetIsTimer(bool on) { Prefs::SetInt(TimerKey, on ? 1 : 0); }
bool SettingUtils::IsReducedMotion() {
  // -1 stands for not set; any stored value but 0 or 1 also falls back to the system.
  const int32_t stored = Prefs::GetInt(ReducedMotionKey, -1);
  if (stored == 0 || stored == 1) return stored == 1;
  return engine::SystemPrefersReducedMotion();
}
void SettingUtils::SetIsReducedMotion(bool on) { Prefs::SetInt(ReducedMotionKey, on ? 1 : 0); }

int SettingUtils::TextSizePercent() {
  const int32_t stored = Prefs::GetInt(TextSizeKey, 0);
  if (stored == 100 || stored == 150 || stored == 200) return stored;
  if (stored != 0) return 100;
  const float scale = engine::SystemTextScale();
  // The limits lie midway between the steps: 1.2 gives 100, 1.3 gives 150, 1.75 gives 200.
  return scale >= 1.75f ? 200 : scale >= 1.25f ? 150 : 100;
}
void SettingUtils::SetTextSizePercent(int percent) { Prefs::SetInt(TextSizeKey, percent); }
int SettingUtils::NextTextSize(int percent) {
  return percent >= 200 ? 100 : percent >= 150 ? 200 : 150;
}
void SettingUtils::ApplyTextSize() {
  engine::Text::SetTextScale(static_cast<float>(TextSizePercent()) / 100.0f);
}
