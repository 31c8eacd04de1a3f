/*
 * Fills the play screen's labels, shows or hides its parts according to a LevelView, and passes
 * button presses on to LevelControls or the popup manager. Show sets up what depends on the level
 * when the screen opens; the clock, timer and booster updates follow the play after that.
 * LateUpdate compares translation generations and writes the level label again when they differ.
 * The scene's references are tested before use, so a screen built with fewer parts skips those
 * steps, and the confirm popups' answers test them again because time has passed.
 */
#include "ui/play_panel.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/translation.h"
#include "player/setting_utils.h"
#include "player/user_data.h"
#include "services/ad_manager.h"
#include "ui/booster_button.h"
#include "ui/play_layout.h"
#include "ui/rate_popup.h"
#include "ui/setting_popup.h"
#include "ui/ui_manager.h"
#include "ui/video_reward_popup.h"

namespace {
void RequestInterstitial() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
}
}  // namespace

// The score and the fade come before the level check, so they also work on a screen without a
// level; everything after that check needs one.
void PlayPanel::Show() {
  gameObject()->SetActive(true);
  const LevelView* gm = level.get();
  if (totalScoreTxt) totalScoreTxt->SetText(std::to_string(UserData::GetTotalScore()));
  // Alpha drops to 0 before the tween starts, so each opening fades in from nothing. The lambdas
  // hold a bare pointer, so the group has to outlive the tween.
  if (engine::CanvasGroup* g = canvasGroup.get()) {
    g->alpha = 0.0f;
    engine::Tweens::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f,
                              FadeSeconds)
        .SetTarget(g);
  }
  if (!gm) return;
  ShowLevelText();
  if (levelComingSoon) levelComingSoon->SetActive(gm->IsMaxLevel());
  if (gm->IsTutorial() && tutorialText) tutorialText->SetActive(true);
  for (const auto& b : boosters)
    if (b) b->gameObject()->SetActive(!gm->IsTutorial());
  // Runs after the boosters are switched, because the row closes up over hidden buttons. The flag
  // is set before Apply so that the first placement already uses the tutorial's layout.
  if (layout) {
    layout->tutorial = gm->IsTutorial();
    layout->Apply();
  }
}

void PlayPanel::ShowLevelText() {
  const LevelView* gm = level.get();
  if (!gm || !levelText) return;
  levelText->SetText(gm->IsRandomMode()
                         ? engine::Tr("RANDOM")
                         : engine::Format(engine::Tr("LEVEL {level}"),
                                          {{"level", std::to_string(gm->GetTargetLevel())}}));
  // Recorded only once the label is written: when the level or the label is missing, the early
  // return leaves the old number and LateUpdate tries again next frame.
  languageShown_ = engine::TranslationGeneration();
}

void PlayPanel::LateUpdate() {
  if (languageShown_ != engine::TranslationGeneration()) ShowLevelText();
}

void PlayPanel::UpdateBoosterCount(Booster booster, int left, bool videoOffered) {
  if (BoosterButton* b = BoosterButtonOf(booster)) b->UpdateCount(left, videoOffered);
}

// A linear search that skips empty references and returns the first match, so a second button for
// the same booster would not be reached.
BoosterButton* PlayPanel::BoosterButtonOf(Booster booster) const {
  for (const auto& b : boosters)
    if (b && b->booster == booster) return b.get();
  return nullptr;
}

void PlayPanel::Hide() { gameObject()->SetActive(false); }

// Splits the seconds into whole minutes and a rounded rest: 95 s gives 1 and 35, shown as 01:35.
// The text is put together in stack buffers and handed over as a view.
void PlayPanel::UpdateTime(float second) {
  int minutes = static_cast<int>(std::floor(second / 60.0f));
  int seconds = static_cast<int>(std::nearbyint(std::fmod(second, 60.0f)));  // halves to even
  if (seconds >= 60) {  // 59.7 s reads 01:00, never 00:60
    seconds -= 60;
    ++minutes;
  }
  if (!timeText) return;
  // The clock's digits read left to right in every language; only the words around them change.
  char clock[16];
  // format_to_n reports the full length even when it had to cut the text, so the view is limited
  // to the buffer's size. The buffer has no terminating zero.
  const auto digits = fmt::format_to_n(clock, sizeof clock, "{:02}:{:02}", minutes, seconds);
  const std::string_view time(clock, std::min(digits.size, sizeof clock));
  const std::string& text = engine::Tr("TIME: {time}");
  std::string_view before = text, after;
  // Cuts the translation around the placeholder, whose six characters are the 6 below. A
  // translation without it keeps its whole text in "before", and the digits follow at the end.
  if (const size_t at = before.find("{time}"); at != std::string_view::npos) {
    before = std::string_view(text).substr(0, at);
    after = std::string_view(text).substr(at + 6);
  }
  char buffer[96];
  const auto end = fmt::format_to_n(buffer, sizeof buffer, "{}{}{}", before, time, after);
  timeText->SetText(std::string_view(buffer, std::min(end.size, sizeof buffer)));
  // Tested on the rounded digits, so the warning agrees with what the player reads: 30.4 s shows
  // 00:30 and counts, 30.6 s shows 00:31 and does not.
  const bool hurry = minutes == 0 && static_cast<float>(seconds) <= RedBelowSeconds;
  // The colour is only ever set here, not put back, while the sign below follows "hurry" both ways
  // and is switched only when its state differs.
  if (hurry) timeText->color = redColor;
  if (engine::GameObject* sign = hurrySign.get(); sign && sign->activeSelf() != hurry)
    sign->SetActive(hurry);
}

// A missing level counts as not being a tutorial, so the stored timer setting alone decides then.
void PlayPanel::UpdateTimerStatus() {
  const LevelView* gm = level.get();
  timerVisible = SettingUtils::IsTimer() && !(gm && gm->IsTutorial());
  if (timeText) timeText->gameObject()->SetActive(timerVisible);
  if (addTimeButton) addTimeButton->SetActive(timerVisible);
}

// Moves only the clock's anchored y, after the pause; with the constants as they stand it arrives
// 0.6 s after the call, having gone slightly past its target because of OutBack.
void PlayPanel::MoveDownTimeLimit() {
  engine::RectTransform* rt = timeText ? timeText->rectTransform() : nullptr;
  if (!rt) return;
  engine::Tweens::To<float>([rt] { return rt->anchoredPosition.y; },
                            [rt](float y) { rt->anchoredPosition.y = y; }, TimeOutY,
                            TimeOutDropSeconds)
      .SetDelay(TimeOutPause)
      .SetEase(engine::Ease::OutBack)
      .SetTarget(rt);
}

void PlayPanel::OnClickSetting() { UIManager::Instance()->ShowPopup<SettingPopup>(); }

void PlayPanel::OnClickRate() { UIManager::Instance()->ShowPopup<RatePopup>(); }

void PlayPanel::OnClickHome() {
  const LevelView* gm = level.get();
  LevelControls* control = controls.get();
  if (!gm || !control || gm->IsTutorial()) return;
  if (!gm->IsGamePlaying()) {  // the level has ended: nothing left to lose
    control->ReloadAndShowStartPanel();
    return;
  }
  // Answered while this screen and its level still stand (a popup holds the clock and the taps).
  UIManager::Instance()->ShowConfirm(
      LeaveQuestion,
      [panel = engine::Ref<PlayPanel>(this)] {
        // The answer comes later, so the panel, its level and its controls are looked up afresh
        // through the captured reference instead of being kept as pointers from the click.
        const LevelView* current = panel ? panel->level.get() : nullptr;
        LevelControls* currentControls = panel ? panel->controls.get() : nullptr;
        if (!current || !currentControls) return;
        currentControls->ReloadAndShowStartPanel();
        if (current->IsGamePlaying()) RequestInterstitial();
      },
      nullptr);
}

// Asks whether or not the level has ended, unlike OnClickHome, which skips the question once play
// is over.
void PlayPanel::OnClickReload() {
  if (!level || level->IsTutorial()) return;
  UIManager::Instance()->ShowConfirm(
      ReplayQuestion,
      [panel = engine::Ref<PlayPanel>(this)] {
        // Requested before the reload and outside the panel check, so it does not depend on the
        // panel still being there.
        RequestInterstitial();
        if (LevelControls* current = panel ? panel->controls.get() : nullptr)
          current->ReloadCurrentScene();
      },
      nullptr);
}

void PlayPanel::OnClickZoonIn() {
  if (controls) controls->ZoomIn();
}
void PlayPanel::OnClickZoomOut() {
  if (controls) controls->ZoomOut();
}
void PlayPanel::OnClickResetTransform() {
  if (controls) controls->ResetTransform();
}
void PlayPanel::OnClickRotateLeft() {
  if (controls) controls->RotateLeft();
}
void PlayPanel::OnClickRotateRight() {
  if (controls) controls->RotateRight();
}
void PlayPanel::OnClickHint() { OnClickBooster(Booster::Hint); }
void PlayPanel::OnClickBooster(Booster booster) {
  if (controls) controls->UseBooster(booster);
}

void PlayPanel::OnClickAddInvalidMoveLimit() {
  UIManager::Instance()->ShowPopup<VideoRewardPopup>();
}
