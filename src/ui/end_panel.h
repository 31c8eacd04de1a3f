#pragma once
// The end-of-level screen: the result title, the level, three scores that count up from 0 to
// their saved values, the rating (written 1.3 s after a win), the win decoration with one to
// three stars lit by the time left (LevelView::GetStars) or the loss decoration, and the
// next/replay and home buttons. A daily level's end shows, in place of the three score rows
// below the score, its share line and the streak, with a COPY button that puts the line on the
// clipboard; it asks for no interstitial, and its NEXT after a win goes home. After a win of level
// 5 or 15 it offers the rate popup to a player who has not rated; outside the tutorial it asks for
// an interstitial as it opens.
//
// Reads the level through a LevelView and sends its buttons' requests through LevelControls
// (ui/level_view.h), both set by the scene builder; depends on the saved progress, the audio
// service, the popup manager and the ad facade. The count-up writes its labels every frame
// without allocating.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "ui/level_view.h"

class CoroutineAction;
namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class EndPanel : public engine::ComponentOf<EndPanel> {
 public:
  ENGINE_COMPONENT_NAME(EndPanel)
  static constexpr float FadeSeconds = 0.15f;        // sine ease-in-out
  static constexpr float RatingDelaySeconds = 1.3f;  // after a win
  static constexpr float CountUpRate = 5.0f;  // 1/seconds: the share of the gap closed per second
  static constexpr const char* NoRating = "---";

  engine::Ref<LevelView> level;  // null: a screen without a level
  engine::Ref<LevelControls> controls;
  engine::Ref<engine::Text> titleText, levelText, totalScoreText, highScoreText, scoreText,
      scoreRatingText;
  std::vector<engine::Ref<engine::GameObject>> winEffects;  // one is switched on after a win
  // The row of stars over the title: after a win the first GetStars of them are lit.
  std::vector<engine::Ref<engine::Image>> stars;
  glm::vec4 starOnColor{1.0f, 0.80f, 0.20f, 1.0f};
  glm::vec4 starOffColor{0.42f, 0.36f, 0.56f, 0.85f};
  int32_t litStars = 0;
  std::vector<engine::Ref<engine::GameObject>>
      loseEffects;  // the first is switched on after a loss
  engine::Ref<engine::Text> nextButtonText;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // A second group on the panel: it steps back (fades out) while a popup, the rate popup after
  // level 5, stands over it, so one dim and one title show; it comes back when the popup goes.
  engine::Ref<engine::CanvasGroup> coverGroup;
  // The daily's rows (shown only for a daily) and the campaign's rows they replace.
  engine::Ref<engine::GameObject> dailyRows;
  engine::Ref<engine::Text> dailyShareText, dailyStreakText, copyButtonText;
  std::vector<engine::Ref<engine::GameObject>> campaignRows;

  int32_t totalScore = 0, highScore = 0, score = 0;
  float followTotalScore = 0.0f, followHighScore = 0.0f, followScore = 0.0f;

  void Show(bool isWin, const std::string& scoreRating);
  void Hide();
  void SetTotalScore(int32_t value);
  void SetHighScore(int32_t value);
  void SetScore(int32_t value);
  void SetScoreRating(std::string_view rating);
  void OnClickNext();
  void OnClickHome();
  void OnClickCopy();  // the daily's share line to the clipboard

  bool IsCovered() const;

 protected:
  void Update() override;

 private:
  std::shared_ptr<CoroutineAction> ratingAction_;
};
