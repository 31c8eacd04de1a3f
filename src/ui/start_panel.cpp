/*
 * Shows the start screen's texts and buttons and starts a game from its choices. Each start button
 * hides the panel first and then calls the controls, so the panel closes even when no controls are
 * set.
 */
#include "ui/start_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/translation.h"
#include "player/user_data.h"

void StartPanel::Show(const std::string& text) {
  gameObject()->SetActive(true);
  levelInfoText = text;
  if (totalScoreText) totalScoreText->SetText(std::to_string(UserData::GetTotalScore()));
  if (levelInfo) levelInfo->SetText(text);
  if (engine::CanvasGroup* g = canvasGroup.get()) {
    // Set to 0 before the tween, so a repeated Show fades in from nothing again.
    g->alpha = 0.0f;
    engine::Tweens::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f,
                              FadeSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetTarget(g);
  }
}

// Both numbers cover the same levelCount levels. The count is widened to 64 bits before
// multiplying, so the product cannot overflow a 32-bit integer.
void StartPanel::ShowStars(int32_t levelCount) {
  if (!starsText) return;
  starsText->SetText(
      engine::Format(engine::Tr("{stars} / {all}"),
                     {{"stars", std::to_string(UserData::GetTotalStars(levelCount))},
                      {"all", std::to_string(int64_t{levelCount} * UserData::MaxStars)}}));
}

void StartPanel::ShowEndless(bool offered) {
  if (endlessButton) endlessButton->SetActive(offered);
  // The daily button moves aside to make room for the endless one and returns to x = 0 when it
  // stands without it.
  if (engine::RectTransform* daily = dailyButton.get())
    daily->anchoredPosition.x = offered ? kRowButtonOffset : 0.0f;
}

void StartPanel::Hide() { gameObject()->SetActive(false); }

void StartPanel::OnClickStartGame() {
  Hide();
  // The flag is the only difference between the normal and the random start: false here, true in
  // OnClickRandom.
  if (controls) controls->InitGame(false);
}

void StartPanel::OnClickRandom() {
  Hide();
  if (controls) controls->InitGame(true);
}

void StartPanel::OnClickDaily() {
  Hide();
  if (controls) controls->StartDaily();
}
