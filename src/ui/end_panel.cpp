/*
 * Fills the end-of-level screen from the level and the saved records, then animates it. Show
 * writes the fixed texts once, sets the score labels to 0 and stores the real scores as targets;
 * Update moves the follow values towards them and rewrites the labels each frame. After a win the
 * rating follows through a delayed action. litStars, set by Show, also tells OnClickNext whether a
 * daily was won. The opening fade and the stepping back under a popup use two separate canvas
 * groups, so they do not fight over one alpha.
 */
#include "ui/end_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/clipboard.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/translation.h"
#include "player/daily_record.h"
#include "player/rate_utils.h"
#include "player/user_data.h"
#include "services/ad_manager.h"
#include "ui/rate_popup.h"
#include "ui/ui_manager.h"
#include "utils/coroutine_utils.h"

namespace {
// Writes a translated text with its one placeholder `{name}` filled into a label through a stack
// buffer: no allocation once the label's string holds that many characters (the score rows count
// up every frame).
template <class V>
void Write(engine::Text* label, std::string_view text, std::string_view name, V value) {
  // The text is split around the placeholder: "SCORE: {score}" with 1250 becomes "SCORE: ", 1250
  // and an empty tail. A text without the placeholder stays whole and gets the value appended.
  if (!label) return;
  char buffer[192];
  std::string_view before = text, after;
  char placeholder[32];
  const auto p = fmt::format_to_n(placeholder, sizeof placeholder, "{{{}}}", name);
  const std::string_view mark(placeholder, std::min(p.size, sizeof placeholder));
  if (const size_t at = text.find(mark); at != std::string_view::npos) {
    before = text.substr(0, at);
    after = text.substr(at + mark.size());
  }
  const auto r = fmt::format_to_n(buffer, sizeof buffer, "{}{}{}", before, value, after);
  // format_to_n returns the length the full output would have had, so it is capped at the 192
  // characters the buffer holds; a longer text is cut.
  label->SetText(std::string_view(buffer, std::min(r.size, sizeof buffer)));
}

void Approach(float& displayed, int32_t target, float t) {
  displayed += (static_cast<float>(target) - displayed) * t;
}

int32_t Rounded(float v) { return static_cast<int32_t>(std::nearbyint(v)); }  // halves to even
}  // namespace

void EndPanel::Show(bool isWin, const std::string& scoreRating) {
  gameObject()->SetActive(true);
  const LevelView* gm = level.get();
  if (!gm) return;  // nothing to show without a level
  const bool daily = gm->IsDaily();
  if (engine::GameObject* rows = dailyRows.get()) rows->SetActive(daily);
  for (auto& row : campaignRows)
    if (row) row->SetActive(!daily);
  if (daily) {
    const std::string line = gm->DailyShareLine();
    if (dailyShareText) dailyShareText->SetText(line);
    if (dailyStreakText)
      dailyStreakText->SetText(
          engine::Format(engine::Tr("STREAK {streak}  BEST {best}"),
                         {{"streak", std::to_string(DailyRecord::Streak())},
                          {"best", std::to_string(DailyRecord::BestStreak())}}));
    if (copyButtonText) copyButtonText->SetText(engine::Tr("COPY"));
  }
  if (levelText) {
    if (daily)
      levelText->SetText(engine::Tr("DAILY LEVEL"));
    else if (gm->IsRandomMode())
      levelText->SetText(engine::Tr("LEVEL: RANDOM"));
    else
      Write(levelText.get(), engine::Tr("LEVEL: {level}"), "level", gm->GetCurrentLevel());
  }
  SetTotalScore(0);
  SetHighScore(0);
  SetScore(0);
  SetScoreRating(NoRating);
  totalScore = UserData::GetTotalScore();
  highScore = UserData::GetHighScore();
  score = gm->GetScore();

  if (isWin) {
    if (titleText) titleText->SetText(engine::Tr("COMPLETED"));
    litStars = gm->GetStars(true);
    for (size_t i = 0; i < stars.size(); ++i)
      if (engine::Image* s = stars[i].get())
        s->color = static_cast<int32_t>(i) < litStars ? starOnColor : starOffColor;
    if (!winEffects.empty()) {
      // The tutorial overrides the draw with the first decoration, so it shows the same one each
      // time.
      int index = engine::Random::Range(0, static_cast<int>(winEffects.size()));
      if (gm->IsTutorial()) index = 0;
      if (auto& fx = winEffects[static_cast<size_t>(index)]) fx->SetActive(true);
    }
    AudioManager::Instance()->PlaySound("finish", 0.7f);
    if (nextButtonText) nextButtonText->SetText(engine::Tr("NEXT"));
    const int32_t level = gm->GetCurrentLevel();
    if (!daily && !RateUtils::IsRated() && (level == 5 || level == 15))
      UIManager::Instance()->ShowPopup<RatePopup>();
    // The rating is captured by value, since the caller's string may be gone when the delay ends.
    // After a loss no action is started and the label keeps NoRating.
    ratingAction_ = CoroutineUtils::Delay(this, RatingDelaySeconds,
                                          [this, scoreRating] { SetScoreRating(scoreRating); });
  } else {
    litStars = 0;
    if (titleText) titleText->SetText(engine::Tr("GAME OVER"));
    if (!loseEffects.empty() && loseEffects.front()) loseEffects.front()->SetActive(true);
    AudioManager::Instance()->PlaySound("gameover", 0.8f);
    if (nextButtonText) nextButtonText->SetText(engine::Tr("REPLAY"));
  }

  if (engine::CanvasGroup* g = canvasGroup.get()) {
    g->alpha = 0.0f;
    engine::Tweens::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f,
                              FadeSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetTarget(g);
  }
  // A daily's end is the result players compare: nothing stands before it.
  if (!gm->IsTutorial() && !daily)
    if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
  // Set after the rate popup was asked for: if a popup is open by now, the panel starts out
  // transparent instead of fading from full view.
  if (engine::CanvasGroup* cover = coverGroup.get()) cover->alpha = IsCovered() ? 0.0f : 1.0f;
}

bool EndPanel::IsCovered() const {
  const UIManager* ui = UIManager::Instance();
  return ui && ui->IsAnyPopupOpen();
}

void EndPanel::Hide() { gameObject()->SetActive(false); }

void EndPanel::Update() {
  if (engine::CanvasGroup* cover = coverGroup.get()) {
    const float target = IsCovered() ? 0.0f : 1.0f;
    // A full change takes CoverSeconds at any frame rate, and min and max stop it exactly at the
    // target.
    const float step = engine::Time::deltaTime() / UIManager::CoverSeconds;
    cover->alpha = cover->alpha < target ? std::min(target, cover->alpha + step)
                                         : std::max(target, cover->alpha - step);
    // Raycasts follow the target, not the alpha: the group stops blocking them as soon as a popup
    // is seen open, before the fade ends.
    cover->blocksRaycasts = target > 0.0f;
  }
  // At 60 frames a second t is 5 / 60 = 0.083, so a gap of 1200 shrinks by 100 in the first frame
  // and by less in each later one. The clamp keeps a frame longer than 0.2 s from overshooting the
  // score.
  const float t = std::clamp(CountUpRate * engine::Time::deltaTime(), 0.0f, 1.0f);
  Approach(followTotalScore, totalScore, t);
  SetTotalScore(Rounded(followTotalScore));
  Approach(followHighScore, highScore, t);
  SetHighScore(Rounded(followHighScore));
  Approach(followScore, score, t);
  SetScore(Rounded(followScore));
}

void EndPanel::SetTotalScore(int32_t value) {
  Write(totalScoreText.get(), engine::Tr("TOTAL SCORE: {score}"), "score", value);
}
void EndPanel::SetHighScore(int32_t value) {
  Write(highScoreText.get(), engine::Tr("HIGH SCORE: {score}"), "score", value);
}
void EndPanel::SetScore(int32_t value) {
  Write(scoreText.get(), engine::Tr("SCORE: {score}"), "score", value);
}
// `rating` is an English source ("GOOD") or NoRating, which reads the same in every language.
void EndPanel::SetScoreRating(std::string_view rating) {
  Write(scoreRatingText.get(), engine::Tr("RATING: {rating}"), "rating", engine::Tr(rating));
}

void EndPanel::OnClickNext() {
  if (!controls) return;
  const LevelView* gm = level.get();
  // A lost daily has no lit stars, so it takes the other branch and is replayed.
  if (gm && gm->IsDaily() && litStars > 0)
    controls->ReloadAndShowStartPanel();  // the day is won: a new daily comes tomorrow
  else
    controls->ReloadCurrentScene();
}

void EndPanel::OnClickCopy() {
  const LevelView* gm = level.get();
  if (!gm || !gm->IsDaily()) return;
  // The label keeps this result until the next Show of a daily writes COPY again.
  const bool copied = engine::SetClipboardText(gm->DailyShareLine());
  if (copyButtonText)
    copyButtonText->SetText(copied ? engine::Tr("COPIED") : engine::Tr("NO CLIPBOARD"));
}

void EndPanel::OnClickHome() {
  if (controls) controls->ReloadAndShowStartPanel();
}
