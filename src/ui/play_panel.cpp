/*
 * Turns game state into labels and button visibility, and passes taps on to GameManager or
 * UIManager. Show fills in what stays fixed for a level, while the clock, its visibility and the
 * hint count arrive through their own update methods. Labels and buttons are tested before use, so
 * a scene may leave them unset. Home and replay do their work in confirm callbacks, which run only
 * once the player has answered.
 */
#include "ui/play_panel.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "player/setting_utils.h"
#include "player/user_data.h"
#include "services/ad_manager.h"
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

void PlayPanel::Show() {
  gameObject()->SetActive(true);
  GameManager* gm = GameManager::Instance();
  if (totalScoreTxt) totalScoreTxt->SetText(std::to_string(UserData::GetTotalScore()));
  if (engine::CanvasGroup* g = canvasGroup.get()) {
    g->alpha = 0.0f;
    engine::Tweens::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, FadeSeconds).SetTarget(g);
  }
  // The score and the fade need no level controller, so they are done before this check;
  // everything below reads from it.
  if (!gm) return;
  if (levelText) levelText->SetText(gm->IsRandomMode() ? std::string("RANDOM") : fmt::format("LEVEL {}", gm->GetTargetLevel()));
  if (levelComingSoon) levelComingSoon->SetActive(gm->IsMaxLevel());
  if (gm->IsTutorial() && tutorialText) tutorialText->SetActive(true);
  if (hintButton) hintButton->SetActive(!gm->IsTutorial());
  // Applied after the HINT button is shown or hidden, because the layout counts active buttons to
  // close up and centre the row.
  if (layout) {
    layout->tutorial = gm->IsTutorial();
    layout->Apply();
  }
}

void PlayPanel::UpdateHintCount(int hintsLeft, bool videoOffered) {
  if (hintCountText) hintCountText->SetText(std::to_string(hintsLeft));
  // Exactly one badge shows: the count while hints remain, or a count of 0 when no video is
  // offered; the video badge only with none left and a video on offer.
  if (hintCountBadge) hintCountBadge->SetActive(hintsLeft > 0 || !videoOffered);
  if (hintVideoBadge) hintVideoBadge->SetActive(hintsLeft <= 0 && videoOffered);
}

void PlayPanel::Hide() { gameObject()->SetActive(false); }

void PlayPanel::UpdateTime(float second) {
  // Minutes are floored but seconds are rounded, so the carry below has to bring them back
  // together: 119.6 gives 1 and 60, which becomes 2 and 0.
  int minutes = static_cast<int>(std::floor(second / 60.0f));
  int seconds = static_cast<int>(std::nearbyint(std::fmod(second, 60.0f)));  // halves to even
  if (seconds >= 60) {  // 59.7 s reads 01:00, never 00:60
    seconds -= 60;
    ++minutes;
  }
  if (!timeText) return;
  char buffer[32];
  const auto end = fmt::format_to_n(buffer, sizeof buffer, "TIME: {:02}:{:02}", minutes, seconds);
  // format_to_n returns the length the whole text would need, which can exceed the buffer, so the
  // view is capped at the buffer's size. It writes no terminator, hence the explicit length.
  timeText->SetText(std::string_view(buffer, end.size < sizeof buffer ? end.size : sizeof buffer));
  // Compares the rounded seconds, so the colour agrees with the digits: 30.4 reads 00:30 and turns
  // red, 30.6 reads 00:31 and does not.
  if (minutes == 0 && static_cast<float>(seconds) <= RedBelowSeconds) timeText->color = redColor;
}

void PlayPanel::UpdateTimerStatus() {
  GameManager* gm = GameManager::Instance();
  // With no GameManager the player's timer setting decides alone.
  timerVisible = SettingUtils::IsTimer() && !(gm && gm->IsTutorial());
  if (timeText) timeText->gameObject()->SetActive(timerVisible);
  if (addTimeButton) addTimeButton->SetActive(timerVisible);
}

void PlayPanel::MoveDownTimeLimit() {
  engine::RectTransform* rt = timeText ? timeText->rectTransform() : nullptr;
  if (!rt) return;
  // Only y is animated, so the clock keeps its horizontal place. OutBack carries it slightly past
  // TimeOutY before it settles.
  engine::Tweens::To<float>([rt] { return rt->anchoredPosition.y; }, [rt](float y) { rt->anchoredPosition.y = y; }, TimeOutY,
                            TimeOutDropSeconds)
      .SetDelay(TimeOutPause)
      .SetEase(engine::Ease::OutBack)
      .SetTarget(rt);
}

void PlayPanel::OnClickSetting() { UIManager::Instance()->ShowPopup<SettingPopup>(); }

void PlayPanel::OnClickRate() { UIManager::Instance()->ShowPopup<RatePopup>(); }

void PlayPanel::OnClickHome() {
  GameManager* gm = GameManager::Instance();
  if (gm->IsTutorial()) return;
  if (!gm->IsGamePlaying()) {  // the level has ended: nothing left to lose
    gm->ReloadAndShowStartPanel();
    return;
  }
  UIManager::Instance()->ShowConfirm(
      LeaveQuestion,
      [] {
        // The answer comes later than the tap, so the instance is looked up again here instead of
        // being captured, and may be null by then.
        GameManager* current = GameManager::Instance();
        if (!current) return;
        current->ReloadAndShowStartPanel();
        if (current->IsGamePlaying()) RequestInterstitial();
      },
      nullptr);
}

void PlayPanel::OnClickReload() {
  if (GameManager::Instance()->IsTutorial()) return;
  UIManager::Instance()->ShowConfirm(
      ReplayQuestion,
      [] {
        RequestInterstitial();
        if (GameManager* gm = GameManager::Instance()) gm->ReloadCurrentScene();
      },
      nullptr);
}

void PlayPanel::OnClickZoonIn() { GameManager::Instance()->ZoomIn(); }
void PlayPanel::OnClickZoomOut() { GameManager::Instance()->ZoomOut(); }
void PlayPanel::OnClickResetTransform() { GameManager::Instance()->ResetTransform(); }
void PlayPanel::OnClickRotateLeft() { GameManager::Instance()->RotateLeft(); }
void PlayPanel::OnClickRotateRight() { GameManager::Instance()->RotateRight(); }
void PlayPanel::OnClickHint() {
  if (GameManager* gm = GameManager::Instance()) gm->UseHint();
}

// Opens the rewarded-video offer; no move limit is touched here, whatever the name says.
void PlayPanel::OnClickAddInvalidMoveLimit() { UIManager::Instance()->ShowPopup<VideoRewardPopup>(); }
