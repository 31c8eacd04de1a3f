// The settings popup over the real audio service and preferences store: opening shows the
// stored states and writes nothing, a switch stores its setting when its animation ends, the
// timer switch without a level controller only stores, the version and the privacy page.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/audio/audio_system.h"
#include "engine/storage/prefs.h"
#include "player/setting_utils.h"
#include "support/popup_fixture.h"
#include "ui/setting_popup.h"

namespace {

class SettingPopupTest : public PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    engine().AddSystem(std::make_unique<engine::AudioSystem>(engine()));
    engine().CreateObject("AudioManager")->AddComponent<AudioManager>();
    Step();
  }
  SettingPopup* popup() { return static_cast<SettingPopup*>(manager()->GetPopup<SettingPopup>()); }
  void Open() {
    manager()->ShowPopup<SettingPopup>();
    StepSeconds(0.35);
  }
  static constexpr const char* kKeys[] = {AudioManager::SoundOnKey, AudioManager::MusicOnKey, SettingUtils::VibrationKey,
                                          SettingUtils::TimerKey};
};

TEST_F(SettingPopupTest, OpeningShowsTheStoredStatesAndWritesNothing) {
  for (const char* key : kKeys) ASSERT_FALSE(engine::Prefs::HasKey(key)) << key;
  Open();
  SettingPopup* p = popup();
  EXPECT_TRUE(p->soundSwitch->isOn);  // every setting is on when never stored
  EXPECT_TRUE(p->timerSwitch->isOn);
  EXPECT_FLOAT_EQ(p->timerSwitch->circle->anchoredPosition.x, 50.0f);  // placed, not animated
  EXPECT_FALSE(p->timerSwitch->isTweening);
  EXPECT_EQ(p->version->text, engine::Application::version());
  Press("SettingPopup.Hide");
  StepSeconds(0.35);
  for (const char* key : kKeys) EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;

  // Stored offs are shown as offs.
  SettingUtils::SetIsVibration(false);
  AudioManager::Instance()->SetMusicOn(false);
  Open();
  EXPECT_FALSE(p->vibrationSwitch->isOn);
  EXPECT_FALSE(p->musicSwitch->isOn);
  EXPECT_TRUE(p->soundSwitch->isOn);
  EXPECT_EQ(p->vibrationSwitch->border->color, p->vibrationSwitch->colorOff);
}

TEST_F(SettingPopupTest, EachSwitchStoresItsSettingWhenItsAnimationEnds) {
  Open();
  struct Case {
    const char* handler;
    bool (*stored)();
  } cases[] = {
      {"SettingPopup.soundSwitch", [] { return AudioManager::Instance()->SoundOn(); }},
      {"SettingPopup.musicSwitch", [] { return AudioManager::Instance()->MusicOn(); }},
      {"SettingPopup.vibrationSwitch", [] { return SettingUtils::IsVibration(); }},
      // No level controller in this scene: the timer switch only stores.
      {"SettingPopup.timerSwitch", [] { return SettingUtils::IsTimer(); }},
  };
  for (const Case& c : cases) {
    Press(c.handler);
    EXPECT_TRUE(c.stored()) << c.handler << ": stored before the animation ended";
    StepSeconds(0.15);
    EXPECT_FALSE(c.stored()) << c.handler;
  }
  EXPECT_EQ(log_->Texts(engine::LogLevel::Error), std::vector<std::string>{});
}

TEST_F(SettingPopupTest, ThePrivacyButtonOpensTheAddressFromTheSettings) {
  Open();
  Press("SettingPopup.OpenPrivacyPolicy");
  ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
  EXPECT_EQ(engine::Application::openedUrls()[0], engine::Settings::String("privacyPolicyUrl"));
  EXPECT_EQ(engine::Application::openedUrls()[0].rfind("https://", 0), 0u);

  engine::Settings::LoadFromString("{}");
  popup()->OpenPrivacyPolicy();
  EXPECT_EQ(engine::Application::openedUrls().size(), 1u);
  EXPECT_TRUE(log_->Contains("The settings have no \"privacyPolicyUrl\": the privacy policy cannot be opened"));
}

}  // namespace
