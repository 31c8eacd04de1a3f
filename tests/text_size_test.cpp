// The player's text size: one factor on every text's size, still kept inside its rect; the
// setting's steps, its default from the system's text scale, and the settings row that steps it.
#include <gtest/gtest.h>

#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "player/setting_utils.h"
#include "support/game_fixture.h"
#include "support/scoped_env.h"
#include "support/ui_fixture.h"
#include "ui/setting_popup.h"
#include "ui/ui_manager.h"

namespace {

using engine::Text;
using engine::UIFactory;

class TextSizeTest : public UIFixture {
 protected:
  void TearDown() override {
    Text::SetTextScale(1.0f);
    UIFixture::TearDown();
  }
};

TEST_F(TextSizeTest, EveryTextGrowsByTheFactorAndStillFitsItsRect) {
  // 540 px wide screen on a 1080 reference: two canvas units a pixel, sizes stay whole pixels.
  Text* roomy = UIFactory::CreateText(root(), "Roomy", "OK", 40.0f, glm::vec4(1.0f), {900, 400});
  Text* tight =
      UIFactory::CreateText(root(), "Tight", "VIBRATION", 40.0f, glm::vec4(1.0f), {1000, 60});
  // The tight box is as wide as the word at 40 units, so it has no room to grow.
  tight->rectTransform()->sizeDelta.x = tight->preferredWidth() + 1.0f;
  EXPECT_FLOAT_EQ(roomy->renderedFontSize(), 40.0f);
  EXPECT_FLOAT_EQ(tight->renderedFontSize(), 40.0f);
  for (const float scale : {1.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    Text::SetTextScale(scale);
    EXPECT_FLOAT_EQ(roomy->renderedFontSize(), 40.0f * scale);  // laid out again at once
    EXPECT_LE(tight->renderedFontSize(), 40.0f + 0.5f);         // shrunk back into its box
    EXPECT_LE(tight->textBounds().width, tight->rectTransform()->rect().width + 0.5f);
  }
  Text::SetTextScale(1.0f);
  EXPECT_FLOAT_EQ(roomy->renderedFontSize(), 40.0f);
}

TEST_F(TextSizeTest, TheSystemsScalePicksTheNearestStepUntilThePlayerChooses) {
  struct Case {
    const char* gdkDpiScale;
    int percent;
  };
  const Case cases[] = {{nullptr, 100}, {"1", 100},    {"1.24", 100}, {"1.25", 150},
                        {"1.74", 150},  {"1.75", 200}, {"2", 200},    {"junk", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gdkDpiScale ? c.gdkDpiScale : "unset");
    ScopedEnv env("GDK_DPI_SCALE", c.gdkDpiScale);
    EXPECT_EQ(SettingUtils::TextSizePercent(), c.percent);
  }
  ScopedEnv env("GDK_DPI_SCALE", "2");
  SettingUtils::SetTextSizePercent(150);
  EXPECT_EQ(SettingUtils::TextSizePercent(), 150);  // the player's choice wins
  engine::Prefs::SetInt(SettingUtils::TextSizeKey, 123);
  EXPECT_EQ(SettingUtils::TextSizePercent(), 100);  // no such step
  EXPECT_EQ(SettingUtils::NextTextSize(100), 150);
  EXPECT_EQ(SettingUtils::NextTextSize(150), 200);
  EXPECT_EQ(SettingUtils::NextTextSize(200), 100);
}

class TextSizeRowTest : public GameFixture {
 protected:
  void TearDown() override {
    Text::SetTextScale(1.0f);
    GameFixture::TearDown();
  }
};

TEST_F(TextSizeRowTest, TheSettingsRowStepsStoresAndAppliesTheSize) {
  SetProgress(2);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  UIManager::Instance()->ShowPopup<SettingPopup>();
  StepSeconds(1.0);
  auto* popup = dynamic_cast<SettingPopup*>(UIManager::Instance()->GetPopup<SettingPopup>());
  engine::Text* label = UIFactory::LabelOf(popup->textSizeButton.get());
  EXPECT_EQ(label->text, "100 %");
  for (const int want : {150, 200, 100}) {
    SCOPED_TRACE(want);
    ASSERT_TRUE(engine::UISystem::current()->ClickButton("SettingPopup.OnClickTextSize"));
    Step(2);
    EXPECT_EQ(label->text, std::to_string(want) + " %");
    EXPECT_EQ(engine::Prefs::GetInt(SettingUtils::TextSizeKey, 0), want);
    EXPECT_FLOAT_EQ(Text::textScale(), static_cast<float>(want) / 100.0f);
  }
  // A new run starts at the stored size.
  SettingUtils::SetTextSizePercent(200);
  Reboot();
  BootGame();
  EXPECT_FLOAT_EQ(Text::textScale(), 2.0f);
}

}  // namespace
