// The settings popup over the real audio service and preferences store: opening shows the
// stored states and writes nothing, a switch stores its setting when its animation ends, the
// timer switch without a level controller only stores, the version, the privacy page and the
// privacy choices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/audio_manager.h"
#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/audio/audio_system.h"
#include "engine/storage/prefs.h"
#include "player/language_utils.h"
#include "player/setting_utils.h"
#include "services/ad_manager.h"
#include "support/fake_ad_network.h"
#include "support/popup_fixture.h"
#include "ui/setting_popup.h"

namespace {

namespace fs = std::filesystem;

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
  static constexpr const char* kKeys[] = {AudioManager::SoundOnKey, AudioManager::MusicOnKey,
                                          SettingUtils::VibrationKey, SettingUtils::TimerKey};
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
    SCOPED_TRACE(c.handler);
    Press(c.handler);
    EXPECT_TRUE(c.stored()) << c.handler << ": stored before the animation ended";
    StepSeconds(0.15);
    EXPECT_FALSE(c.stored()) << c.handler;
  }
  EXPECT_EQ(log_->Texts(engine::LogLevel::Error), std::vector<std::string>{});
}

TEST_F(SettingPopupTest, ThePrivacyPolicyButtonOpensThePageShippedWithTheGame) {
  Open();
  Press("SettingPopup.OpenPrivacyPolicy");
  ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
  const fs::path page =
      fs::absolute(fs::path(TRIPILE_TEST_ASSETS) / "privacy-policy.html").lexically_normal();
  EXPECT_EQ(engine::Application::openedUrls()[0], "file://" + page.generic_string());
  // A page of our own that says what the game keeps and sends, with no stand-in address.
  std::ifstream in(page);
  const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* topic :
       {"prefs.sqlite3", "analytics.jsonl", "configUrl", "sandbox", "PRIVACY CHOICES"})
    EXPECT_NE(html.find(topic), std::string::npos) << topic;
  EXPECT_EQ(html.find("example."), std::string::npos);
  EXPECT_EQ(log_->Texts(engine::LogLevel::Error), std::vector<std::string>{});

  // A web copy named in the settings opens instead; any other scheme does not.
  engine::Settings::Set("privacyPolicyUrl", "\"https://tripile.org/privacy\"");
  popup()->OpenPrivacyPolicy();
  EXPECT_EQ(engine::Application::openedUrls().back(), "https://tripile.org/privacy");
  engine::Settings::Set("privacyPolicyUrl", "\"javascript:alert(1)\"");
  popup()->OpenPrivacyPolicy();
  EXPECT_EQ(engine::Application::openedUrls().back(), "file://" + page.generic_string());
}

TEST_F(SettingPopupTest, ThePrivacyPageOpensInThePlayersLanguageWhereOneShips) {
  const auto pageUrl = [](const std::string& file) {
    return "file://" +
           fs::absolute(fs::path(TRIPILE_TEST_ASSETS) / file).lexically_normal().generic_string();
  };
  struct EnglishAfter {
    ~EnglishAfter() { LanguageUtils::Apply(LanguageUtils::English()); }
  } englishAfter;
  Open();
  for (const LanguageUtils::Language& l : LanguageUtils::Supported()) {
    SCOPED_TRACE(l.tag);
    ASSERT_TRUE(LanguageUtils::Apply(l));
    popup()->OpenPrivacyPolicy();
    const std::string english = "privacy-policy.html";
    EXPECT_EQ(engine::Application::openedUrls().back(),
              pageUrl(l.id == LanguageUtils::English().id
                          ? english
                          : "privacy-policy." + std::string(l.tag) + ".html"));
  }
  // A page the settings name that has no translation opens as it is.
  engine::Settings::Set("privacyPolicyPage", "\"icon.png\"");
  popup()->OpenPrivacyPolicy();
  EXPECT_EQ(engine::Application::openedUrls().back(), pageUrl("icon.png"));
  engine::Settings::Set("privacyPolicyPage", "\"privacy-policy.html\"");
  // Each translated page covers what the English one does: the files, the address, the choices.
  for (const LanguageUtils::Language& l : LanguageUtils::Supported()) {
    if (l.id == LanguageUtils::English().id) continue;
    const std::string file = "privacy-policy." + std::string(l.tag) + ".html";
    SCOPED_TRACE(file);
    std::ifstream in(fs::path(TRIPILE_TEST_ASSETS) / file);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* topic : {"prefs.sqlite3", "analytics.jsonl", "tripile.log", "configUrl",
                              "settings.json", "--data-dir"})
      EXPECT_NE(html.find(topic), std::string::npos) << topic;
  }
}

TEST_F(SettingPopupTest, PrivacyChoicesClosesTheSettingsAndReopensTheConsentForm) {
  engine::GameObject* go = engine().CreateObject("AdManager");
  go->AddComponent<AdManager>();
  auto* network = go->AddComponent<FakeAdNetwork>();
  Step();
  Open();
  Press("SettingPopup.OnClickPrivacyChoices");
  EXPECT_EQ(network->privacyFormShows, 1);
  EXPECT_TRUE(popup()->isClosing);
  StepSeconds(0.35);
  EXPECT_FALSE(popup()->gameObject()->activeSelf());
}

TEST_F(SettingPopupTest, OnlyAPlainPageInsideTheAssetsBecomesAnAddress) {
  // A folder with a space and a non-ASCII letter: both are percent-encoded in the address.
  const fs::path dir = fs::path(dataDir()) / "my assets \xc3\xa9";
  fs::create_directories(dir / "docs");
  std::ofstream(dir / "docs" / "page.html") << "<p>hi</p>";
  engine::Application::SetAssetsPath(dir.string());
  const std::string base = "file://" + fs::absolute(dataDir()).lexically_normal().generic_string() +
                           "/my%20assets%20%C3%A9";
  EXPECT_EQ(engine::Application::AssetPageUrl("docs/page.html"), base + "/docs/page.html");
  for (const char* bad :
       {"", "../prefs.sqlite3", "/etc/passwd", "docs/../docs/page.html", "docs//page.html", "docs/",
        "page.html?x=1", "docs/page.html#top", "a b.html", "%2e%2e/x.html"}) {
    log_->Clear();
    EXPECT_EQ(engine::Application::AssetPageUrl(bad), "") << bad;
    EXPECT_EQ(log_->Texts(engine::LogLevel::Error).size(), 1u) << bad;
  }
  log_->Clear();
  EXPECT_EQ(engine::Application::AssetPageUrl("missing.html"), "");
  const auto errors = log_->Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find((dir / "missing.html").string()), std::string::npos) << errors[0];
  engine::Application::SetAssetsPath(TRIPILE_TEST_ASSETS);
}

}  // namespace
