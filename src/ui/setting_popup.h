#pragma once
// The settings: four switches shown in their stored state (sound, music, vibration, the level
// timer) and the version. Opening writes nothing; each switch stores its setting when its
// animation ends, and the timer switch also has the running level take the setting over.
// Closing changes nothing. PRIVACY POLICY opens the privacy-policy page shipped with the game
// (the asset named by "privacyPolicyPage", or its copy in the current language, e.g.
// "privacy-policy.ja.html", when one ships), or an https address set as "privacyPolicyUrl";
// PRIVACY CHOICES closes the settings and reopens the ads consent form.
//
// The popup outlives the game scene: each game scene hands it its level (LevelControls, see
// ui/level_view.h) as it is built; without a level the timer switch only stores.

#include "engine/core/object.h"
#include "ui/level_view.h"
#include "ui/ui_popup.h"
#include "ui/ui_switch.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class SettingPopup : public engine::ComponentOf<SettingPopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(SettingPopup)
  static constexpr const char* PrivacyPolicyUrlKey = "privacyPolicyUrl";
  static constexpr const char* PrivacyPolicyPageKey = "privacyPolicyPage";
  static constexpr const char* DefaultPrivacyPolicyPage = "privacy-policy.html";

  engine::Ref<LevelControls> level;  // the running level, or null
  engine::Ref<UISwitch> soundSwitch;
  engine::Ref<UISwitch> musicSwitch;
  engine::Ref<UISwitch> vibrationSwitch;
  engine::Ref<UISwitch> timerSwitch;
  engine::Ref<UISwitch> reducedMotionSwitch;   // stored; each effect reads it when it starts
  engine::Ref<engine::Button> textSizeButton;  // shows the text size; a press steps it
  engine::Ref<engine::Text> version;

  bool OnBeforeShow(const PopupParam& param) override;
  void OpenPrivacyPolicy();
  void OnClickPrivacyChoices();
  // The next text size (100 %, 150 %, 200 %), stored and applied to every text at once.
  void OnClickTextSize();
};
