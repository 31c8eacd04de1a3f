// What helps the player beyond the rule itself, on the real game scene: the picks row, the
// match's sound and burst, hints, and the gestures and keys (drag, pinch, wheel, Esc/back).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "audio/audio_manager.h"
#include "drivers/autoplay_bot.h"
#include "engine/app/settings.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/global_data.h"
#include "sdk/ads/ads_sandbox.h"
#include "services/ad_manager.h"
#include "services/ad_network_adapter.h"
#include "support/game_fixture.h"
#include "ui/booster_button.h"
#include "ui/confirm_popup.h"
#include "ui/match_burst.h"
#include "ui/notify_popup.h"
#include "ui/picks_row.h"
#include "ui/play_panel.h"
#include "ui/setting_popup.h"
#include "ui/start_panel.h"
#include "ui/ui_manager.h"
#include "ui/video_reward_popup.h"

namespace {

class PlayAidsTest : public GameFixture {
 protected:
  // Level 3, a tile level of the shipped set, up to the start of play with the pile settled.
  void StartLevel() {
    SetProgress(2);
    GameManager::showStartPanel = false;
    BootGame();
    ASSERT_TRUE(RunUntilPlaying());
    StepSeconds(1.0);
  }
  // The picture file a tile of this image shows, from the theme in use (pictures are 1..40).
  static std::string TilePicture(const CubeObject* c) {
    return std::string("Textures/") +
           GlobalData::ThemeFolders[static_cast<size_t>(GlobalData::Instance()->themeIndex)] + "/" +
           std::to_string(c->GetImageIndex() + 1) + ".png";
  }
  BoosterButton* HintButton() const {
    return probe().scene().playPanel->BoosterButtonOf(Booster::Hint);
  }
  // The picture file a slot shows, relative to the assets folder ("" when empty).
  std::string Slot(int i) {
    engine::SpritePtr s = probe().scene().picksRow->SlotSprite(i);
    if (!s) return "";
    const size_t at = s->name.rfind("Textures/");
    return at == std::string::npos ? s->name : s->name.substr(at);
  }
  int Playing(const std::string& clip) {
    int n = 0;
    for (auto& s : AudioManager::Instance()->soundAudioSources)
      if (s && s->isPlaying() && s->clip() && s->clip()->name() == clip) ++n;
    return n;
  }
  float Yaw() { return probe().scene().cameraRotate->transform()->localEulerAngles().y; }
  float CameraY() { return probe().scene().camera3d->transform()->localPosition.y; }
  bool HandShows() { return probe().scene().tutorialHand->gameObject()->activeInHierarchy(); }
  template <class Popup>
  static bool OfferShows() {
    UIPopup* p = UIManager::Instance()->GetPopup<Popup>();
    return p && p->gameObject()->activeSelf() && !p->isClosing;
  }
};

// ---- the picks row ---------------------------------------------------------------------------

TEST_F(PlayAidsTest, PicksRowShowsTheSelectionInTapOrderAndEmptiesOnADrop) {
  StartLevel();
  CubeObject *a, *b, *other;
  ASSERT_TRUE(PickPairAndOther(a, b, other));
  ASSERT_NE(TilePicture(a), TilePicture(other));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(i), "") << i;

  ASSERT_TRUE(TapPiece(a));
  EXPECT_EQ(Slot(0), TilePicture(a));
  EXPECT_EQ(Slot(1), "");
  ASSERT_TRUE(TapPiece(b));
  EXPECT_EQ(Slot(0), TilePicture(a));
  EXPECT_EQ(Slot(1), TilePicture(b));

  // Another picture drops the two: the row holds only the new pick.
  ASSERT_TRUE(TapPiece(other));
  EXPECT_EQ(probe().currentComboCubes().size(), 1u);
  EXPECT_EQ(Slot(0), TilePicture(other));
  EXPECT_EQ(Slot(1), "");

  // Putting the pick back, and a tap on the floor, empty it.
  gm()->OnTouchCube(other);
  EXPECT_EQ(Slot(0), "");
  StepSeconds(1.0);
  ASSERT_TRUE(TapPiece(a));
  EXPECT_EQ(Slot(0), TilePicture(a));
  const glm::vec3 corner = probe().scene().camera3d->WorldToScreenPoint({-4.2f, 0.0f, -6.0f});
  Tap(corner.x, corner.y);
  EXPECT_TRUE(probe().currentComboCubes().empty());
  EXPECT_EQ(Slot(0), "");
}

// The picture a place shows is loaded no larger than the row draws it swollen, at each screen
// size: 86 canvas units times 1.45, at 0.5 pixels a unit on 540x960 (63 px) and 2/3 of a pixel
// on 720x1280 (84 px); the 256-pixel picture is halved while it stays that large.
TEST_F(PlayAidsTest, APicksPictureIsLoadedAtTheSizeTheRowDrawsItAtEachScreenSize) {
  struct Size {
    int w, h, picturePx;
  };
  for (const Size s : {Size{540, 960, 64}, Size{720, 1280, 128}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Boot(s.w, s.h);
    AddGameSystems();
    StartLevel();
    CubeObject *a, *b, *other;
    ASSERT_TRUE(PickPairAndOther(a, b, other));
    ASSERT_TRUE(TapPiece(a));
    ASSERT_TRUE(probe().scene().picksRow->SlotSprite(0));
    EXPECT_EQ(probe().scene().picksRow->SlotSprite(0)->region.w, s.picturePx);
  }
}

TEST_F(PlayAidsTest, AMatchFillsTheThirdPlaceSoundsAndBurstsThenPopsAsThePiecesArrive) {
  StartLevel();
  auto v = ReachablePieces();
  std::vector<CubeObject*> three;
  for (auto& [img, list] : v)
    if (list.size() >= 3 && three.empty()) three = {list[0], list[1], list[2]};
  if (three.empty()) {  // fewer in reach: pick the rest of a picture by hand
    for (auto& [img, list] : v)
      for (auto& c : probe().allCubes())
        if (three.size() < 3 && c && c->GetImageIndex() == img && !c->IsCompleted())
          three.push_back(c.get());
  }
  ASSERT_EQ(three.size(), 3u);
  gm()->OnTouchCube(three[0]);
  gm()->OnTouchCube(three[1]);
  StepSeconds(0.3);  // the clicks have played out
  ASSERT_EQ(Playing("click"), 0);
  gm()->OnTouchCube(three[2]);
  // The third tap still clicks; the pieces are on their way, the row shows all three.
  EXPECT_EQ(Playing("click"), 1);
  EXPECT_EQ(Playing("match"), 0);
  EXPECT_EQ(Playing("bad"), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(i), TilePicture(three[i])) << i;
  EXPECT_FALSE(probe().scene().picksRow->IsPopping());
  EXPECT_EQ(probe().scene().matchBurst->burstCount(), 0);
  // They meet on the row (at 22 units a second from at most a few units away) before 0.5 s.
  RunUntil([&] { return probe().scene().matchBurst->burstCount() > 0; }, 0.5);
  EXPECT_EQ(probe().scene().matchBurst->burstCount(), 1);
  EXPECT_EQ(Playing("match"), 1);
  EXPECT_TRUE(probe().scene().matchBurst->IsPlaying());
  EXPECT_FALSE(probe().scene().picksRow->IsPopping());  // the three still fly to their places
  // The row pops when the last of them has arrived, and not before.
  ASSERT_TRUE(RunUntil([&] { return probe().scene().picksRow->IsPopping(); }, 2.0));
  for (CubeObject* c : three) EXPECT_FALSE(c->gameObject()->activeSelf());
  StepSeconds(PicksRow::PopSeconds + MatchBurst::LifeSeconds);
  EXPECT_FALSE(probe().scene().picksRow->IsPopping());
  EXPECT_FALSE(probe().scene().matchBurst->IsPlaying());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(i), "") << i;
}

// A second match made while the first one's pieces climb to the row: the first one's arrival
// leaves the second's pictures in place; they pop when their own pieces arrive.
TEST_F(PlayAidsTest, ASecondMatchDuringTheFirstsFlightPopsOnlyWhenItsOwnPiecesArrive) {
  StartLevel();
  std::map<int, std::vector<CubeObject*>> byImage;
  for (auto& c : probe().allCubes()) byImage[c->GetImageIndex()].push_back(c.get());
  ASSERT_GE(byImage.size(), 2u);
  const std::vector<CubeObject*>& first = byImage.begin()->second;
  const std::vector<CubeObject*>& second = std::next(byImage.begin())->second;
  for (int i = 0; i < 3; ++i) gm()->OnTouchCube(first[static_cast<size_t>(i)]);
  // The first three have met and are on their way up when the second match is made.
  ASSERT_TRUE(RunUntil([&] { return probe().scene().matchBurst->burstCount() > 0; }, 1.0));
  for (int i = 0; i < 3; ++i) gm()->OnTouchCube(second[static_cast<size_t>(i)]);
  ASSERT_TRUE(RunUntil([&] { return !first[2]->gameObject()->activeSelf(); }, 2.0));
  Step(1);
  ASSERT_TRUE(second[0]->gameObject()->activeSelf()) << "the second match is still flying";
  EXPECT_FALSE(probe().scene().picksRow->IsPopping());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Slot(i), TilePicture(second[static_cast<size_t>(i)])) << i;
  ASSERT_TRUE(RunUntil([&] { return probe().scene().picksRow->IsPopping(); }, 2.0));
  for (CubeObject* c : {second[0], second[1], second[2]})
    EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(PlayAidsTest, APickDuringAMatchsFlightShowsAtOnceAndTheFlightPopsNothing) {
  StartLevel();
  std::map<int, std::vector<CubeObject*>> byImage;
  for (auto& c : probe().allCubes()) byImage[c->GetImageIndex()].push_back(c.get());
  ASSERT_GE(byImage.size(), 2u);
  const std::vector<CubeObject*>& first = byImage.begin()->second;
  CubeObject* next = std::next(byImage.begin())->second.front();
  for (int i = 0; i < 3; ++i) gm()->OnTouchCube(first[static_cast<size_t>(i)]);
  Step(2);
  gm()->OnTouchCube(next);
  EXPECT_EQ(Slot(0), TilePicture(next));
  EXPECT_EQ(Slot(1), "");
  ASSERT_TRUE(RunUntil([&] { return !first[2]->gameObject()->activeSelf(); }, 3.0));
  Step(2);
  EXPECT_FALSE(probe().scene().picksRow->IsPopping());
  EXPECT_EQ(Slot(0), TilePicture(next));
}

// ---- hints ----------------------------------------------------------------------------------

TEST_F(PlayAidsTest, AHintPointsAtAPieceThatCompletesTheSelection) {
  StartLevel();
  CubeObject *a, *b, *other;
  ASSERT_TRUE(PickPairAndOther(a, b, other));
  ASSERT_TRUE(TapPiece(a));
  ASSERT_TRUE(engine::UISystem::current()->ClickButton("PlayPanel.OnClickHint"));
  Step(2);
  ASSERT_TRUE(probe().hintCube());
  EXPECT_EQ(probe().hintCube()->GetImageIndex(), a->GetImageIndex());
  EXPECT_NE(probe().hintCube().get(), a);
  EXPECT_TRUE(HandShows());
  EXPECT_EQ(probe().hintsLeft(), 2);
  EXPECT_EQ(HintButton()->countText->text, "2");
  // Tapping what it points at completes the pair; the hand goes.
  ASSERT_TRUE(TapPiece(probe().hintCube().get()));
  EXPECT_EQ(probe().currentComboCubes().size(), 2u);
  EXPECT_FALSE(HandShows());
  EXPECT_FALSE(probe().hintCube());
}

TEST_F(PlayAidsTest, WithNothingPickedAHintTakesThePictureWithTheMostReachableCopies) {
  StartLevel();
  size_t most = 0;
  for (auto& [img, list] : ReachablePieces()) most = std::max(most, list.size());
  ASSERT_GT(most, 0u);
  ASSERT_TRUE(gm()->UseHint());
  ASSERT_TRUE(probe().hintCube());
  EXPECT_EQ(ReachablePieces()[probe().hintCube()->GetImageIndex()].size(), most);
}

TEST_F(PlayAidsTest, ThreeHintsALevelAndAVideoRewardGivesThreeMoreInsteadOfTime) {
  StartLevel();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(gm()->UseHint()) << i;
    gm()->HideHint();
  }
  EXPECT_EQ(probe().hintsLeft(), 0);
  AdManager* ads = AdManager::Instance();
  ASSERT_NE(ads, nullptr);
  ads->enableRewarded = false;
  EXPECT_FALSE(gm()->UseHint());  // none left and no video offered: nothing happens
  EXPECT_FALSE(probe().hintCube());
  EXPECT_FALSE(UIManager::Instance()->IsAnyPopupShown());

  // A video offered: the press opens the offer and starts nothing; WATCH plays it, and its
  // reward gives three hints and no time (no tap yet, so the clock stands; the sandbox's ad
  // closes itself after the reward).
  ads->enableRewarded = true;
  gm()->UpdateHintButton();
  EXPECT_TRUE(HintButton()->videoBadge->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAvailable(); }, 5.0));
  const float clock = probe().remainTime();
  EXPECT_TRUE(gm()->UseHint());
  StepSeconds(0.5);
  EXPECT_TRUE(OfferShows<HintVideoPopup>());
  EXPECT_FALSE(probe().hintVideoPending());
  EXPECT_FALSE(ads->IsCoveringScreen());
  EXPECT_TRUE(ads->IsRewardedAvailable());  // still unshown
  ASSERT_TRUE(engine::UISystem::current()->ClickButton("HintVideoPopup.OnClickWatch"));
  Step(1);
  EXPECT_TRUE(probe().hintVideoPending());
  ASSERT_TRUE(RunUntil([&] { return probe().hintsLeft() == 3; }, 15.0));
  EXPECT_FALSE(probe().hintVideoPending());
  EXPECT_FLOAT_EQ(probe().remainTime(), clock);
  EXPECT_EQ(HintButton()->countText->text, "3");
  EXPECT_FALSE(HintButton()->videoBadge->activeSelf());
  StepSeconds(0.5);
  EXPECT_FALSE(OfferShows<HintVideoPopup>());  // a reward closes the offer

  // A reward the +TIME offer asked for still gives time.
  gm()->GrantReward(30.0f);
  EXPECT_EQ(probe().hintsLeft(), 3);
  EXPECT_FLOAT_EQ(probe().remainTime(), clock + 30.0f);
}

TEST_F(PlayAidsTest, PressesWhileTheHandPointsSpendOneHint) {
  StartLevel();
  ASSERT_TRUE(engine::UISystem::current()->ClickButton("PlayPanel.OnClickHint"));
  Step(1);
  ASSERT_TRUE(probe().hintCube());
  CubeObject* first = probe().hintCube().get();
  for (int i = 0; i < 2; ++i) {
    Step(1);
    ASSERT_TRUE(engine::UISystem::current()->ClickButton("PlayPanel.OnClickHint"));
    Step(1);
  }
  EXPECT_EQ(probe().hintCube().get(), first);
  EXPECT_TRUE(HandShows());
  EXPECT_EQ(probe().hintsLeft(), 2);
  EXPECT_EQ(HintButton()->countText->text, "2");
  // Once the hand has gone (the piece was tapped), the next press is a new hint and costs one.
  ASSERT_TRUE(TapPiece(first));
  EXPECT_FALSE(HandShows());
  ASSERT_TRUE(engine::UISystem::current()->ClickButton("PlayPanel.OnClickHint"));
  Step(1);
  EXPECT_TRUE(HandShows());
  EXPECT_EQ(probe().hintsLeft(), 1);
}

// However a HINT video ends without its reward, the reward is no longer marked for hints:
// the next video, asked for by +TIME, gives time.
TEST_F(PlayAidsTest, AHintVideoThatEndsWithoutItsRewardLeavesTheNextRewardToTime) {
  struct Case {
    const char* how;
    const char* setting;
    const char* value;
  };
  for (const Case& c : {Case{"fails to open", "ads.sandbox.failShows", "true"},
                        Case{"closed before its reward", "ads.sandbox.autoCloseSeconds", "2"},
                        Case{"none could load", "ads.sandbox.failLoads", "true"}}) {
    SCOPED_TRACE(c.how);
    engine::ads::AdsSandbox::ResetForTesting();
    AdmobManager::ResetInitializationForTesting();
    Reboot();
    engine::Settings::Set(c.setting, c.value);
    StartLevel();
    AdManager* ads = AdManager::Instance();
    ASSERT_TRUE(ads && ads->enableRewarded);
    if (std::string(c.setting) != "ads.sandbox.failLoads") {
      ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAvailable(); }, 5.0));
    }
    probe().SetHintsLeft(0);
    ASSERT_TRUE(gm()->UseHint());
    StepSeconds(0.5);
    ASSERT_TRUE(engine::UISystem::current()->ClickButton("HintVideoPopup.OnClickWatch"));
    Step(1);
    StepSeconds(8.0);
    EXPECT_FALSE(probe().hintVideoPending());
    EXPECT_FALSE(ads->IsCoveringScreen());
    EXPECT_EQ(probe().hintsLeft(), 0);
    UIManager::Instance()->HidePopup<NotifyPopup>();
    UIManager::Instance()->HidePopup<HintVideoPopup>();

    // The sandbox behaves again; +TIME's offer, a video to its end.
    engine::Settings::Set("ads.sandbox.failShows", "false");
    engine::Settings::Set("ads.sandbox.failLoads", "false");
    engine::Settings::Set("ads.sandbox.autoCloseSeconds", "6");
    ads->ShowRewarded(nullptr);  // a load for a video that was never loaded
    ASSERT_TRUE(RunUntil([&] { return ads->IsRewardedAvailable(); }, 10.0));
    const float clock = probe().remainTime();
    UIManager::Instance()->ShowPopup<VideoRewardPopup>();
    StepSeconds(0.5);
    ASSERT_TRUE(engine::UISystem::current()->ClickButton("VideoRewardPopup.OnClickWatch"));
    Step(1);
    ASSERT_TRUE(RunUntil([&] { return !ads->IsCoveringScreen(); }, 10.0));
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(probe().remainTime(), clock + 30.0f);
    EXPECT_EQ(probe().hintsLeft(), 0);
  }
}

TEST_F(PlayAidsTest, TheBotCanPlayALevelOnHints) {
  SetProgress(2);
  GameManager::showStartPanel = false;
  AutoplayBot::Config config;
  config.hintFirst = true;
  config.levels = 1;
  config.out = tmpfile();
  auto* bot = engine().AddSystem(std::make_unique<AutoplayBot>(engine(), config));
  BootGame();
  ASSERT_TRUE(RunUntil([&] { return bot->levelsEnded() == 1; }, 60.0));
  EXPECT_TRUE(gm()->IsCompleted());
  EXPECT_EQ(bot->hintsUsed(), 3);
  EXPECT_EQ(probe().hintsLeft(), 0);
  std::fclose(config.out);
}

// ---- gestures and keys ----------------------------------------------------------------------

TEST_F(PlayAidsTest, AHorizontalDragTurnsTheViewAndIsNoTap) {
  StartLevel();
  CubeObject *a, *b, *other;
  ASSERT_TRUE(PickPairAndOther(a, b, other));
  glm::vec2 p;
  ASSERT_TRUE(AutoplayBot::VisiblePoint(*gm(), *a, p));
  const float yaw0 = Yaw();
  Press(p.x, p.y);
  Step();
  Move(p.x + 135.0f, p.y);  // a quarter of the 540-pixel width: a quarter of 180 degrees
  Step();
  Release(p.x + 135.0f, p.y);
  Step();
  EXPECT_NEAR(Yaw() - yaw0, 45.0f, 0.05f);
  EXPECT_FALSE(a->IsSelecting());
  EXPECT_TRUE(probe().currentComboCubes().empty());

  // An upward drag turns nothing; the buttons keep their 10-degree steps.
  Press(270.0f, 400.0f);
  Step();
  Move(270.0f, 600.0f);
  Step();
  Release(270.0f, 600.0f);
  Step();
  EXPECT_NEAR(Yaw() - yaw0, 45.0f, 0.05f);
  gm()->RotateLeft();
  StepSeconds(0.3);
  EXPECT_NEAR(Yaw() - yaw0, 55.0f, 0.05f);
}

TEST_F(PlayAidsTest, APinchZoomsWithinTheButtonsLimitsAndIsNoTap) {
  StartLevel();
  const float y0 = CameraY();
  // Two fingers 100 pixels apart move to 140: 10 units a doubling, log2(1.4) doublings in.
  Press(220.0f, 500.0f, 1);
  Press(320.0f, 500.0f, 2);
  Step();
  Move(200.0f, 500.0f, 1);
  Step();
  Move(340.0f, 500.0f, 2);
  Step();
  EXPECT_NEAR(CameraY(), y0 - 10.0f * std::log2(1.4f), 1e-3f);
  // Further apart than the limit allows: held at the nearest height the buttons reach.
  Move(60.0f, 500.0f, 1);
  Step();
  Move(480.0f, 500.0f, 2);
  Step();
  EXPECT_NEAR(CameraY(), probe().originalCameraY() - 5.0f, 1e-4f);
  Release(60.0f, 500.0f, 1);
  Step();
  Release(480.0f, 500.0f, 2);
  Step();
  EXPECT_TRUE(probe().currentComboCubes().empty());  // neither release was a tap
}

TEST_F(PlayAidsTest, TheWheelZoomsOneStepANotchWithinTheLimits) {
  StartLevel();
  const float y0 = probe().originalCameraY();
  engine().InjectWheel(1.0f);  // away from the user: nearer
  StepSeconds(0.2);
  EXPECT_NEAR(CameraY(), y0 - 1.0f, 1e-4f);
  for (int i = 0; i < 8; ++i) {
    engine().InjectWheel(-1.0f);
    StepSeconds(0.2);
  }
  EXPECT_NEAR(CameraY(), y0 + 5.0f, 1e-4f);
  // Over a popup the wheel is the popup's.
  UIManager::Instance()->ShowPopup<SettingPopup>();
  StepSeconds(0.5);
  engine().InjectWheel(3.0f);
  StepSeconds(0.2);
  EXPECT_NEAR(CameraY(), y0 + 5.0f, 1e-4f);
}

TEST_F(PlayAidsTest, BackClosesTheTopPopupAndAnswersAQuestionNo) {
  StartLevel();
  GameManager* level = gm();
  UIManager::Instance()->ShowPopup<SettingPopup>();
  StepSeconds(0.6);
  UIPopup* settings = UIManager::Instance()->GetPopup<SettingPopup>();
  ASSERT_TRUE(settings->gameObject()->activeInHierarchy());
  engine().InjectBackKey();
  StepSeconds(0.6);
  EXPECT_FALSE(settings->gameObject()->activeInHierarchy());
  EXPECT_FALSE(UIManager::Instance()->IsAnyPopupShown());  // the press was the popup's alone

  // The replay question: back is "no", the level goes on.
  ASSERT_TRUE(engine::UISystem::current()->ClickButton("PlayPanel.OnClickReload"));
  StepSeconds(0.6);
  UIPopup* confirm = UIManager::Instance()->GetPopup<ConfirmPopup>();
  ASSERT_TRUE(confirm->gameObject()->activeInHierarchy());
  engine().InjectBackKey();
  StepSeconds(1.0);
  EXPECT_FALSE(confirm->gameObject()->activeInHierarchy());
  EXPECT_EQ(gm(), level);
  EXPECT_TRUE(gm()->IsGamePlaying());
}

TEST_F(PlayAidsTest, BackOnThePlayScreenDoesWhatHomeDoes) {
  // What the Home button does during a level, then the same with the back key in a fresh run.
  struct Outcome {
    bool startScreen = false, question = false;
    std::string text;
  };
  auto after = [&](bool useBack) {
    StartLevel();
    if (useBack)
      engine().InjectBackKey();
    else
      EXPECT_TRUE(engine::UISystem::current()->ClickButton("PlayPanel.OnClickHome"));
    StepSeconds(1.0);
    Outcome o;
    o.startScreen = probe().scene().startPanel->gameObject()->activeInHierarchy();
    auto* confirm = static_cast<ConfirmPopup*>(UIManager::Instance()->GetPopup<ConfirmPopup>());
    o.question = confirm->gameObject()->activeInHierarchy();
    if (o.question) o.text = confirm->text->text;
    return o;
  };
  const Outcome home = after(false);
  ASSERT_TRUE(home.startScreen || home.question);
  Reboot();
  GameManager::ResetRunFlags();
  const Outcome back = after(true);
  EXPECT_EQ(back.startScreen, home.startScreen);
  EXPECT_EQ(back.question, home.question);
  EXPECT_EQ(back.text, home.text);
  EXPECT_EQ(back.text, "Leave this level?");
}

TEST_F(PlayAidsTest, BackOnTheStartScreenWithNothingOpenDoesNothing) {
  SetProgress(2);
  GameManager::showStartPanel = true;
  BootGame();
  StepSeconds(0.5);
  ASSERT_TRUE(probe().scene().startPanel->gameObject()->activeInHierarchy());
  const int loads = engine().sceneLoadCount();
  engine().InjectBackKey();
  StepSeconds(0.5);
  EXPECT_EQ(engine().sceneLoadCount(), loads);
  EXPECT_TRUE(probe().scene().startPanel->gameObject()->activeInHierarchy());
  EXPECT_FALSE(UIManager::Instance()->IsAnyPopupShown());
}

}  // namespace
