/*
 * Maps two on/off switches to integers in the preferences store, with 1 as the fallback for a
 * missing key.
 */
#include "player/setting_utils.h"

#include "engine/storage/prefs.h"

using engine::Prefs;

bool SettingUtils::IsVibration() { return Prefs::GetInt(VibrationKey, 1) == 1; }
void SettingUtils::SetIsVibration(bool on) { Prefs::SetInt(VibrationKey, on ? 1 : 0); }
bool SettingUtils::IsTimer() { return Prefs::GetInt(TimerKey, 1) == 1; }
void SettingUtils::SetIsTimer(bool on) { Prefs::SetInt(TimerKey, on ? 1 : 0); }
