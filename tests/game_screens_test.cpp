// The three game screens on the real game scene: the clock's text and colour, the end screen's
// texts, count-up, rating and rate offer, random mode, the home button's question and
// interstitial, the tutorial's refusals, the timer switch during play with the +TIME offer.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "player/rate_utils.h"
#include "player/setting_utils.h"
#include "player/user_data.h"
#include "scenes/game_ui.h"
#include "services/ad_manager.h"
#include "support/fake_ad_network.h"
#include "support/game_fixture.h"
#include "support/popup_fixture.h"
#include "ui/blink_message.h"
#include "ui/confirm_popup.h"
#include "ui/end_panel.h"
#include "ui/notify_popup.h"
#include "ui/play_panel.h"
#include "ui/rate_popup.h"
#include "ui/start_panel.h"
#include "ui/ui_manager.h"

namespace {

// ---- the clock, on the play screen alone ------------------------------------------------------

class PlayClockTest : public PopupFixture {};

TEST_F(PlayClockTest, TheClockReadsMinutesAndSecondsAndTurnsRedAtThirty) {
  struct Case {
    float seconds;
    const char* text;
    bool red;
  } cases[] =
      {
          {61.2f, "TIME: 01:01", false},  {59.4f, "TIME: 00:59", false},
          {30.4f, "TIME: 00:30", true},   {31.0f, "TIME: 00:31", false},
          {59.7f, "TIME: 01:00", false},  // the minute carries: never 00:60
          {30.5f, "TIME: 00:30", true},   // halves go to the even neighbour
          {31.5f, "TIME: 00:32", false},  {0.0f, "TIME: 00:00", true},
          {600.0f, "TIME: 10:00", false},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.seconds << " s");
    BootPopups();
    PlayPanel* play = BuildGameCanvas(engine()).playPanel;
    const glm::vec4 normal = play->timeText->color;
    play->UpdateTime(c.seconds);
    EXPECT_EQ(play->timeText->text, c.text) << c.seconds;
    EXPECT_EQ(play->timeText->color == play->redColor, c.red) << c.seconds;
    if (!c.red) {
      EXPECT_EQ(play->timeText->color, normal) << c.seconds;
    }
  }
}

// 29 seconds turns the clock red and going back up to 45 does not undo it, so UpdateTime sets the
// colour but does not restore it.
TEST_F(PlayClockTest, RedStaysAndTheRunOutClockDropsToTheMiddleAfterAPause) {
  PlayPanel* play = BuildGameCanvas(engine()).playPanel;
  play->UpdateTime(29.0f);
  play->UpdateTime(45.0f);
  EXPECT_EQ(play->timeText->color, play->redColor);

  engine::RectTransform* rt = play->timeText->rectTransform();
  const glm::vec2 start = rt->anchoredPosition;
  play->MoveDownTimeLimit();
  // Nothing has moved after 0.28 s and the drop is complete by 0.68 s, so the pause and the
  // movement together must fit between those two checks. Only y changes.
  StepSeconds(0.28);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, start.y);
  StepSeconds(0.4);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, PlayPanel::TimeOutY);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, start.x);
}

// ---- the screens in the game ------------------------------------------------------------------

class GameScreensTest : public GameFixture {
 protected:
  // The ad facade with a fake network, persistent like the boot scene's.
  void AddAds() {
    engine::GameObject* go = engine().CreateObject("AdManager");
    // Past a new player's wait for the first interstitial.
    ads = go->AddComponent<AdManager>([](AdManager& m) {
      m.interstitialFirstLevel = 0;
      m.interstitialFirstSeconds = 0;
    });
    network = go->AddComponent<FakeAdNetwork>();
  }
  void Press(const std::string& handler) {
    auto* ui = engine::UISystem::current();
    RunUntil([&] { return static_cast<bool>(ui->FindButton(handler)); }, 1.0);  // screens fade in
    auto found = ui->FindButton(handler);
    ASSERT_TRUE(found) << found.error;
    Tap(found.screenCenter.x, found.screenCenter.y);
  }
  using GameFixture::Press;
  bool Active(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  bool Active(engine::GameObject* g) { return g && g->activeInHierarchy(); }
  UIPopup* ratePopup() { return UIManager::Instance()->GetPopup<RatePopup>(); }
  EndPanel* end() { return probe().scene().endPanel.get(); }
  PlayPanel* play() { return probe().scene().playPanel.get(); }

  // Both stay null until AddAds runs, so a test that reads them has to call it first.
  AdManager* ads = nullptr;
  FakeAdNetwork* network = nullptr;
};

TEST_F(GameScreensTest, TheRatePopupFollowsAWinOfLevelFiveOrFifteenUntilRated) {
  struct Case {
    int level;
    bool rated;
    bool offered;
  } cases[] = {
      {5, false, true}, {5, true, false}, {6, false, false}, {15, false, true}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "level " << c.level << (c.rated ? ", rated" : ", not rated"));
    Reboot();
    SetProgress(c.level - 1);
    engine::Prefs::SetInt(RateUtils::RatedKey, c.rated ? 1 : 0);  // the store outlives the reboot
    BootGame();
    probe().SetLevelIndex(c.level - 1);
    end()->Show(true, "GOOD");
    EXPECT_EQ(ratePopup()->gameObject()->activeSelf(), c.offered)
        << "level " << c.level << " rated " << c.rated;
    // After a loss never.
    ratePopup()->gameObject()->SetActive(false);
    end()->Show(false, "");
    EXPECT_FALSE(ratePopup()->gameObject()->activeSelf()) << "level " << c.level;
  }
}

TEST_F(GameScreensTest, TheLoseScreenSaysGameOverScoresNothingAndNeverRates) {
  SetProgress(3);
  BootGame();
  probe().SetLevelIndex(3);
  end()->Show(false, "");
  StepSeconds(2.0);
  EXPECT_EQ(end()->titleText->text, "GAME OVER");
  EXPECT_EQ(end()->nextButtonText->text, "REPLAY");
  EXPECT_EQ(end()->scoreText->text, "SCORE: 0");
  EXPECT_EQ(end()->scoreRatingText->text, "RATING: ---");
  EXPECT_EQ(end()->levelText->text, "LEVEL: 4");
  EXPECT_TRUE(end()->loseEffects[0]->activeSelf());
  for (auto& fx : end()->winEffects) EXPECT_FALSE(fx->activeSelf());
}

TEST_F(GameScreensTest, AWinCountsTheScoresUpAndWritesTheRatingAfterOnePointThreeSeconds) {
  SetProgress(2);
  engine::Prefs::SetInt(UserData::TotalScoreKey, 1240);
  engine::Prefs::SetInt(UserData::HighScoreKey, 240);
  BootGame();
  probe().SetLevelIndex(2);
  probe().SetScore(240);
  end()->Show(true, "PERFECT");
  EXPECT_EQ(end()->titleText->text, "COMPLETED");
  EXPECT_EQ(end()->nextButtonText->text, "NEXT");
  EXPECT_EQ(end()->scoreText->text, "SCORE: 0");
  int on = 0;
  for (auto& fx : end()->winEffects) on += fx->activeSelf() ? 1 : 0;
  EXPECT_EQ(on, 1);

  int last = 0;
  bool settled = false;
  for (double t = 0; t < 3.0; t += 1.0 / 60.0) {
    Step();
    const int shown = std::stoi(end()->scoreText->text.substr(7));
    EXPECT_GE(shown, last);  // from below, never passing the target
    EXPECT_LE(shown, 240);
    last = shown;
    if (engine::Time::time() > 0 && t < 1.25) {
      EXPECT_EQ(end()->scoreRatingText->text, "RATING: ---") << t;
    }
    settled = shown == 240;
  }
  EXPECT_TRUE(settled);
  EXPECT_EQ(end()->scoreRatingText->text, "RATING: PERFECT");
  EXPECT_EQ(end()->totalScoreText->text, "TOTAL SCORE: 1240");
  EXPECT_EQ(end()->highScoreText->text, "HIGH SCORE: 240");
}

TEST_F(GameScreensTest, TheEndScreenLightsStarsByTheTimeLeftOnAWonLevel) {
  // A 100-second clock: the boundaries at 50 and 25 seconds, each tried from both sides.
  struct Case {
    float left;
    bool timer, tutorial, won;
    int lit;
  } cases[] = {
      {50.0f, true, false, true, 3},  {49.9f, true, false, true, 2}, {25.0f, true, false, true, 2},
      {24.9f, true, false, true, 1},  {0.5f, true, false, true, 1},  {100.0f, true, false, true, 3},
      {130.0f, true, false, true, 3},  // a watched video can leave more than the level began with
      {0.5f, false, false, true, 3},   // no timer: nothing to beat
      {0.5f, true, true, true, 3},     // the tutorial has no clock that counts
      {80.0f, true, false, false, 0},  // a loss lights none
  };
  SetProgress(3);
  BootGame();
  auto lit = [&] {
    int n = 0;
    for (auto& star : end()->stars) n += star->color == end()->starOnColor ? 1 : 0;
    return n;
  };
  ASSERT_EQ(end()->stars.size(), 3u);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.won ? "won, " : "lost, ") << c.left << " s left, timer "
                                      << c.timer << ", tutorial " << c.tutorial);
    probe().SetLevelSeconds(100.0f);
    probe().SetRemainTime(c.left);
    probe().SetTimerEnabled(c.timer);
    probe().SetTutorial(c.tutorial);
    for (int again = 0; again < 2; ++again) {  // the same result, the same stars
      end()->Show(c.won, c.won ? "GOOD" : "");
      EXPECT_EQ(c.won ? lit() : 0, c.lit)
          << c.left << " s left, timer " << c.timer << ", tutorial " << c.tutorial;
      EXPECT_EQ(end()->litStars, c.lit);
    }
  }
}

TEST_F(GameScreensTest, TheCompletedBlinkIsGoneOnceTheEndScreenOpens) {
  SetProgress(3);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  for (auto& c : probe().allCubes()) c->SetCompleted();
  probe().SetScore(0);
  gm()->EndGame(EndGameState::Win);
  engine::CanvasGroup* blink = probe().scene().blinkMessage->canvasGroup.get();
  ASSERT_TRUE(RunUntil([&] { return blink->alpha > 0.9f; }, 2.0));  // the shout over the pile
  ASSERT_TRUE(RunUntil([&] { return Active(end()); }, 3.0));
  for (double t = 0; t < 1.0; t += 1.0 / 60.0) {
    EXPECT_EQ(engine::CanvasGroup::EffectiveState(blink->gameObject()).alpha, 0.0f) << t;
    Step();
  }
}

// Objects of that name (a popup frame's "Dim" or "Ribbon") that the player can see now.
int VisibleNamed(engine::Engine& e, const std::string& name) {
  // An object that is fading counts until its alpha falls to 0.01, so a caller wanting the settled
  // number has to step past the fade first.
  int n = 0;
  for (auto& o : e.objects())
    if (o->IsAlive() && o->name == name && o->activeInHierarchy() &&
        engine::CanvasGroup::EffectiveState(o.get()).alpha > 0.01f)
      ++n;
  return n;
}

TEST_F(GameScreensTest, APopupOverAnotherShowsOneDimAndOneTitleAndGivesTheOtherBackAfter) {
  AddAds();
  ads->enableRewarded = true;  // the fake network has no video ready: the notice follows
  SetProgress(3);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  auto oneFrame = [&](const char* when) {
    EXPECT_EQ(VisibleNamed(engine(), "Dim"), 1) << when;
    EXPECT_EQ(VisibleNamed(engine(), "Ribbon"), 1) << when;
  };
  // The notice over the rewarded-video offer.
  Press("PlayPanel.OnClickAddInvalidMoveLimit");
  StepSeconds(0.4);
  oneFrame("the offer alone");
  Press("VideoRewardPopup.OnClickWatch");
  UIPopup* notice = UIManager::Instance()->GetPopup<NotifyPopup>();
  ASSERT_TRUE(notice->gameObject()->activeSelf());
  StepSeconds(0.4);
  oneFrame("the notice over the offer");
  Press("NotifyPopup.Hide");
  StepSeconds(0.4);
  EXPECT_FALSE(notice->gameObject()->activeSelf());
  oneFrame("the offer again");
  Press("VideoRewardPopup.Hide");
  StepSeconds(0.4);

  // The rate popup over the end screen of level 5.
  probe().SetLevelIndex(4);
  end()->Show(true, "GOOD");
  ASSERT_TRUE(ratePopup()->gameObject()->activeSelf());
  for (int frame = 0; frame < 30; ++frame) {  // from the first frame on, never the end screen's too
    EXPECT_LE(VisibleNamed(engine(), "Ribbon"), 1) << frame;
    EXPECT_LE(VisibleNamed(engine(), "Dim"), 1) << frame;
    Step();
  }
  oneFrame("the rate popup over the end screen");
  Press("RatePopup.Hide");
  StepSeconds(0.4);
  oneFrame("the end screen again");
  EXPECT_TRUE(Active(end()));
  EXPECT_FLOAT_EQ(end()->coverGroup->alpha, 1.0f);
}

TEST_F(GameScreensTest, RandomPlayReadsRandomOnThePlayAndEndScreens) {
  SetProgress(15);  // ENDLESS shows once a level it draws from has been won
  engine::Prefs::SetInt(UserData::TotalScoreKey, 90);
  BootGame();
  EXPECT_EQ(probe().scene().startPanel->totalScoreText->text, "90");
  EXPECT_EQ(probe().scene().startPanel->levelInfo->text, "LEVEL 16");
  Press("StartPanel.OnClickRandom");
  ASSERT_TRUE(RunUntilPlaying());
  EXPECT_EQ(play()->levelText->text, "RANDOM");
  EXPECT_EQ(play()->totalScoreTxt->text, "90");
  end()->Show(true, "GOOD");
  EXPECT_EQ(end()->levelText->text, "LEVEL: RANDOM");
}

TEST_F(GameScreensTest, HomeDuringALevelAsksFirstThenRequestsAnInterstitialAndGoesHome) {
  AddAds();
  SetProgress(3);
  BootGame();
  Press("StartPanel.OnClickStartGame");
  ASSERT_TRUE(RunUntilPlaying());
  const int loads = engine().sceneLoadCount();
  auto* confirm = static_cast<ConfirmPopup*>(UIManager::Instance()->GetPopup<ConfirmPopup>());
  // No: the level goes on.
  Press("PlayPanel.OnClickHome");
  ASSERT_TRUE(confirm->gameObject()->activeSelf());
  EXPECT_EQ(confirm->text->text, "Leave this level?");
  StepSeconds(0.35);
  Press("ConfirmPopup.OnClickNo");
  StepSeconds(0.35);
  EXPECT_EQ(engine().sceneLoadCount(), loads);
  EXPECT_EQ(network->interstitialShows, 0);
  EXPECT_TRUE(gm()->IsGamePlaying());
  // Yes: an interstitial, then the start screen.
  Press("PlayPanel.OnClickHome");
  StepSeconds(0.35);
  Press("ConfirmPopup.OnClickYes");
  EXPECT_EQ(network->interstitialShows, 1);
  Step();
  EXPECT_EQ(engine().sceneLoadCount(), loads + 1);
  ASSERT_TRUE(Active(probe().scene().startPanel.get()));
  StepSeconds(0.35);

  // Ended, the end screen not yet open: home goes at once, without asking or an interstitial.
  ads->remainingDelayShowInterstitial = 0.0f;
  Press("StartPanel.OnClickStartGame");
  ASSERT_TRUE(RunUntilPlaying());
  gm()->EndGame(EndGameState::Lose);
  Step();
  Press("PlayPanel.OnClickHome");
  EXPECT_FALSE(confirm->gameObject()->activeSelf());
  Step();
  EXPECT_EQ(network->interstitialShows, 1);
  EXPECT_EQ(engine().sceneLoadCount(), loads + 2);

  // The end screen's home goes at once too.
  ads->remainingDelayShowInterstitial = 1000.0f;
  Press("StartPanel.OnClickStartGame");
  ASSERT_TRUE(RunUntilPlaying());
  end()->Show(false, "");
  Press("EndPanel.OnClickHome");
  EXPECT_FALSE(confirm->gameObject()->activeSelf());
  Step();
  EXPECT_EQ(engine().sceneLoadCount(), loads + 3);
}

TEST_F(GameScreensTest, TheEndScreenAsksForAnInterstitialOutsideTheTutorialOnly) {
  AddAds();
  BootGame();  // a fresh install: the tutorial
  ASSERT_TRUE(gm()->IsTutorial());
  end()->Show(true, "GOOD");
  EXPECT_EQ(network->interstitialShows, 0);
  EXPECT_TRUE(end()->winEffects[0]->activeSelf());  // the tutorial's win shows the first decoration
  probe().SetTutorial(false);
  end()->Show(true, "GOOD");
  EXPECT_EQ(network->interstitialShows, 1);
}

TEST_F(GameScreensTest, TheTutorialHidesTheClockShowsItsCaptionAndRefusesHomeAndReplay) {
  AddAds();
  BootGame();
  ASSERT_TRUE(gm()->IsTutorial());
  ASSERT_TRUE(RunUntilPlaying());
  // The timer setting is on, so it is the tutorial that hides the clock and not the player's
  // choice.
  ASSERT_TRUE(SettingUtils::IsTimer());
  EXPECT_FALSE(Active(play()->timeText.get()));
  EXPECT_FALSE(Active(play()->addTimeButton.get()));  // no +TIME where the clock never ends a level
  EXPECT_TRUE(play()->tutorialText->activeSelf());
  const int loads = engine().sceneLoadCount();
  // Press fails if it cannot find the button, so both buttons are still there to tap in the
  // tutorial, and it is the press that is refused.
  Press("PlayPanel.OnClickHome");
  Press("PlayPanel.OnClickReload");
  StepSeconds(0.5);
  EXPECT_EQ(engine().sceneLoadCount(), loads);
  EXPECT_EQ(network->interstitialShows, 0);
  EXPECT_FALSE(UIManager::Instance()->GetPopup<ConfirmPopup>()->gameObject()->activeSelf());
}

TEST_F(GameScreensTest, ReplayAsksFirstAndYesRequestsAnInterstitialThenReloads) {
  AddAds();
  SetProgress(3);
  BootGame();
  Press("StartPanel.OnClickStartGame");
  ASSERT_TRUE(RunUntilPlaying());
  const int loads = engine().sceneLoadCount();
  Press("PlayPanel.OnClickReload");
  auto* confirm = static_cast<ConfirmPopup*>(UIManager::Instance()->GetPopup<ConfirmPopup>());
  ASSERT_TRUE(confirm->gameObject()->activeSelf());
  EXPECT_EQ(confirm->text->text, "Replay the current level?");
  StepSeconds(0.35);
  Press("ConfirmPopup.OnClickYes");
  EXPECT_EQ(network->interstitialShows, 1);
  EXPECT_EQ(engine().sceneLoadCount(), loads + 1);
  // The popup finishes closing over the new scene.
  EXPECT_TRUE(confirm->gameObject()->activeSelf());
  StepSeconds(0.35);
  EXPECT_FALSE(confirm->gameObject()->activeSelf());
  // Three finished levels make this level 4, and it must still be level 4 after the reload: a
  // replay does not move on.
  EXPECT_EQ(gm()->GetCurrentLevel(), 4);
}

TEST_F(GameScreensTest, TheTimerSwitchHidesAndShowsTheClockWhenItsAnimationEnds) {
  SetProgress(3);
  BootGame();
  Press("StartPanel.OnClickStartGame");
  ASSERT_TRUE(RunUntilPlaying());
  ASSERT_TRUE(Active(play()->timeText.get()));
  ASSERT_TRUE(Active(play()->addTimeButton.get()));
  Press("PlayPanel.OnClickSetting");
  StepSeconds(0.35);
  Press("SettingPopup.timerSwitch");
  EXPECT_TRUE(Active(play()->timeText.get()));
  StepSeconds(0.15);
  EXPECT_FALSE(Active(play()->timeText.get()));
  EXPECT_FALSE(Active(play()->addTimeButton.get()));  // +TIME goes with the clock
  EXPECT_FALSE(SettingUtils::IsTimer());
  EXPECT_FALSE(probe().isEnableTimer());
  Press("SettingPopup.timerSwitch");
  StepSeconds(0.15);
  EXPECT_TRUE(Active(play()->timeText.get()));
  EXPECT_TRUE(Active(play()->addTimeButton.get()));
  EXPECT_TRUE(probe().isEnableTimer());
}

}  // namespace
