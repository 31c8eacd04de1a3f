#include "ui/start_panel.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "player/user_data.h"

void StartPanel::Show(const std::string& text) {
  gameObject()->SetActive(true);
  levelInfoText = text;
  if (totalScoreText) totalScoreText->SetText(std::to_string(UserData::GetTotalScore()));
  if (levelInfo) levelInfo->SetText(text);
  if (engine::CanvasGroup* g = canvasGroup.get()) {
    g->alpha = 0.0f;
    engine::Tweens::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f,
                              FadeSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetTarget(g);
  }
}

void StartPanel::Hide() { gameObject()->SetActive(false); }

void StartPanel::OnClickStartGame() {
  Hide();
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
