#include "ui/play_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "sdk/ads/ads_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/play_area_fit.h"

void PlayLayout::Apply() {
  landscape_ = engine::Screen::width() > engine::Screen::height();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;  // pixels a canvas unit
  const float bannerUnits = static_cast<float>(engine::ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
                                                   engine::ads::AdSize::FullWidth).height) /
                            (scale > 0.0f ? scale : 1.0f);
  const float lowest = bannerUnits + BannerGap + CaptionRoom + ButtonSize * 0.5f;  // centre of the lowest button
  // The row closes up over hidden buttons (HINT and +TIME in the tutorial, +TIME with the timer off).
  int shown = 0;
  for (const auto& c : controls)
    if (c && c->gameObject()->activeSelf()) ++shown;
  int slot = 0;
  for (int i = 0; i < ControlCount; ++i) {
    engine::RectTransform* rt = controls[i].get();
    if (!rt) continue;
    rt->sizeDelta = {ButtonSize, ButtonSize};
    rt->pivot = {0.5f, 0.5f};
    if (!landscape_) {
      const int at = rt->gameObject()->activeSelf() ? slot++ : slot;
      rt->anchorMin = rt->anchorMax = {0.5f, 0.0f};
      rt->anchoredPosition = {(static_cast<float>(at) - 0.5f * static_cast<float>(shown - 1)) * RowSpacing, lowest};
      continue;
    }
    // Columns: left holds HINT (bottom), zoom out, turn left (top); right the mirror.
    const bool leftSide = i < ControlCount / 2;
    const int fromBottom = leftSide ? i : ControlCount - 1 - i;  // 0: HINT / +TIME
    const float level = fromBottom == 0 ? 0.0f : static_cast<float>(3 - fromBottom);  // zoom 1, turn 2
    rt->anchorMin = rt->anchorMax = {leftSide ? 0.0f : 1.0f, 0.0f};
    rt->anchoredPosition = {(leftSide ? 1.0f : -1.0f) * (40.0f + ButtonSize * 0.5f), lowest + level * ColumnSpacing};
  }
  if (engine::RectTransform* row = picksRow.get()) row->anchoredPosition.y = -(tutorial ? TutorialPicksRowY : PicksRowY);
  // Framed again at once: whatever follows the view this frame (the hand) sees the new lens.
  if (PlayAreaFit* f = fit.get()) {
    f->controlsBeside = landscape_;
    f->Fit();
  }
}
