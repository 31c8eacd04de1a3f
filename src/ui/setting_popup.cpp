/*
 * Fills the settings popup from the stored values and carries out its buttons. OnBeforeShow runs
 * for each showing, setting the switches to their stored state and giving them handlers that store
 * a change. The privacy and text size buttons act at once, without waiting for the popup to close.
 */
#include "ui/setting_popup.h"

#include "audio/audio_manager.h"
#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/translation.h"
#include "engine/ui/ui_factory.h"
#include "player/setting_utils.h"
#include "services/ad_manager.h"

namespace {
// Replaces the switch's handler at each showing; a switch the scene lacks is skipped.
void SetUp(UISwitch* s, bool stored, ActionOf<bool> onChange) {
  if (!s) return;
  s->isOn = stored;
  s->UpdateCurrentStatus();
  s->onChange = std::move(onChange);
}
}  // namespace

bool SettingPopup::OnBeforeShow(const PopupParam&) {
  SetUp(soundSwitch, AudioManager::Instance()->SoundOn(),
        [](bool on) { AudioManager::Instance()->SetSoundOn(on); });
  SetUp(musicSwitch, AudioManager::Instance()->MusicOn(),
        [](bool on) { AudioManager::Instance()->SetMusicOn(on); });
  SetUp(vibrationSwitch, SettingUtils::IsVibration(),
        [](bool on) { SettingUtils::SetIsVibration(on); });
  // The setting is stored first, so a level that reads it back sees the new value. The level is
  // looked up when the switch changes, so the handler reaches whichever one is set at that time.
  SetUp(timerSwitch, SettingUtils::IsTimer(), [this](bool on) {
    SettingUtils::SetIsTimer(on);
    if (LevelControls* running = level.get()) running->UpdateTimerStatus();
  });
  SetUp(reducedMotionSwitch, SettingUtils::IsReducedMotion(),
        [](bool on) { SettingUtils::SetIsReducedMotion(on); });
  if (textSizeButton)
    if (engine::Text* l = engine::UIFactory::LabelOf(textSizeButton.get()))
      l->SetText(std::to_string(SettingUtils::TextSizePercent()) + " %");
  if (version) version->SetText(engine::Application::version());
  return true;
}

void SettingPopup::OpenPrivacyPolicy() {
  // A web copy of the policy, when the settings name one; only a web address is opened.
  if (const std::string url = engine::Settings::String(PrivacyPolicyUrlKey); !url.empty()) {
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) {
      engine::Application::OpenURL(url);
      return;
    }
    engine::Log::Error(
        "The settings' \"{}\" is not an http or https address; the shipped privacy policy opens "
        "instead",
        PrivacyPolicyUrlKey);
  }
  std::string page = engine::Settings::String(PrivacyPolicyPageKey, DefaultPrivacyPolicyPage);
  // The page in the player's language ("privacy-policy.ja.html") where one is shipped.
  if (const size_t dot = page.rfind('.'); dot != std::string::npos) {
    // The language goes in before the last dot: "privacy-policy.html" with "ja" becomes
    // "privacy-policy.ja.html". A page name without a dot is used as it is.
    const std::string translated =
        page.substr(0, dot) + "." + engine::CurrentLanguage() + page.substr(dot);
    // English is taken to be the page without a suffix, so no copy is looked for.
    if (engine::CurrentLanguage() != "en" && engine::Resources::Exists(translated))
      page = translated;
  }
  // When no address comes back for the page, nothing opens.
  if (const std::string url = engine::Application::AssetPageUrl(page); !url.empty())
    engine::Application::OpenURL(url);
}

void SettingPopup::OnClickPrivacyChoices() {
  Hide();  // the consent form takes the settings' place
  if (AdManager* ads = AdManager::Instance()) ads->ShowPrivacyOptionsForm();
}

void SettingPopup::OnClickTextSize() {
  // The step starts from the stored size, not from the label. It is stored before ApplyTextSize,
  // which is passed no value, and the label then shows the same number.
  const int next = SettingUtils::NextTextSize(SettingUtils::TextSizePercent());
  SettingUtils::SetTextSizePercent(next);
  SettingUtils::ApplyTextSize();
  if (textSizeButton)
    if (engine::Text* l = engine::UIFactory::LabelOf(textSizeButton.get()))
      l->SetText(std::to_string(next) + " %");
}
