#pragma once
// The settings: four switches shown in their stored state (sound, music, vibration, the level
// timer) and the version. Opening writes nothing; each switch stores its setting when its
// animation ends, and the timer switch also has the running level take the setting over.
// Closing changes nothing. PRIVACY POLICY opens the privacy-policy page shipped with the game
// (the asset named by "privacyPolicyPage"), or an https address set as "privacyPolicyUrl";
// PRIVACY CHOICES closes the settings and reopens the ads consent form.

#include "engine/core/object.h"
#include "ui/ui_popup.h"
#include "ui/ui_switch.h"

namespace engine {
class Text;
}

class SettingPopup : public engine::ComponentOf<SettingPopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(SettingPopup)
  static constexpr const char* PrivacyPolicyUrlKey = "privacyPolicyUrl";
  static constexpr const char* PrivacyPolicyPageKey = "privacyPolicyPage";
  static constexpr const char* DefaultPrivacyPolicyPage = "privacy-policy.html";

  engine::Ref<UISwitch> soundSwitch;
  engine::Ref<UISwitch> musicSwitch;
  engine::Ref<UISwitch> vibrationSwitch;
  engine::Ref<UISwitch> timerSwitch;
  engine::Ref<engine::Text> version;

  bool OnBeforeShow(const PopupParam& param) override;
  void OpenPrivacyPolicy();
  void OnClickPrivacyChoices();
};
