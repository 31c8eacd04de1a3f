#include "ui/setting_popup.h"

#include "audio/audio_manager.h"
#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "player/setting_utils.h"

namespace {
void SetUp(UISwitch* s, bool stored, ActionOf<bool> onChange) {
  if (!s) return;
  s->isOn = stored;
  s->UpdateCurrentStatus();
  s->onChange = std::move(onChange);
}
}  // namespace

bool SettingPopup::OnBeforeShow(const PopupParam&) {
  SetUp(soundSwitch, AudioManager::Instance()->SoundOn(), [](bool on) { AudioManager::Instance()->SetSoundOn(on); });
  SetUp(musicSwitch, AudioManager::Instance()->MusicOn(), [](bool on) { AudioManager::Instance()->SetMusicOn(on); });
  SetUp(vibrationSwitch, SettingUtils::IsVibration(), [](bool on) { SettingUtils::SetIsVibration(on); });
  SetUp(timerSwitch, SettingUtils::IsTimer(), [](bool on) {
    SettingUtils::SetIsTimer(on);
    if (GameManager* gm = GameManager::Instance()) gm->UpdateTimerStatus();
  });
  if (version) version->SetText(engine::Application::version());
  return true;
}

void SettingPopup::OpenPrivacyPolicy() {
  const std::string url = engine::Settings::String(PrivacyPolicyUrlKey);
  if (url.empty()) {
    engine::Log::Error("The settings have no \"{}\": the privacy policy cannot be opened", PrivacyPolicyUrlKey);
    return;
  }
  engine::Application::OpenURL(url);
}
