/*
 * Gives the haptic tick only while the player's vibration setting is on.
 */
#include "audio/vibration_utils.h"

#include "engine/platform/haptics.h"
#include "player/setting_utils.h"

void VibrationUtils::Peek() {
  if (SettingUtils::IsVibration()) engine::Haptics::Peek();
}
