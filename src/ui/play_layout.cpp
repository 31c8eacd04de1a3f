#include "ui/play_layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "sdk/ads/ads_types.h"
#include "ui/play_area_fit.h"

void PlayLayout::Apply() {
  landscape_ = engine::Screen::width() > engine::Screen::height();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;  // pixels a canvas unit
  const float bannerUnits =
      static_cast<float>(
          engine::ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
              engine::ads::AdSize::FullWidth)
              .height) /
      (scale > 0.0f ? scale : 1.0f);
  const float lowest =
      bannerUnits + BannerGap + CaptionRoom + ButtonSize * 0.5f;  // centre of the lowest button
  // The row closes up over hidden buttons, and draws closer when more than fit the width.
  int shown = 0;
  for (const Control& c : controls)
    if (c.rect && c.rect->gameObject()->activeSelf()) ++shown;
  float spacing = RowSpacing;
  if (canvas && shown > 1)
    spacing = std::min(spacing, (canvas->size().x - ButtonSize) / static_cast<float>(shown - 1));
  for (const Control& c : controls) {
    engine::RectTransform* rt = c.rect.get();
    if (!rt) continue;
    rt->sizeDelta = {ButtonSize, ButtonSize};
    rt->pivot = {0.5f, 0.5f};
    if (!landscape_) {
      int at = 0;  // shown buttons before it in the row (a hidden one keeps the next one's place)
      for (const Control& o : controls)
        if (o.rect && o.rect->gameObject()->activeSelf() && o.place.row < c.place.row) ++at;
      rt->anchorMin = rt->anchorMax = {0.5f, 0.0f};
      rt->anchoredPosition = {
          (static_cast<float>(at) - 0.5f * static_cast<float>(shown - 1)) * spacing, lowest};
      continue;
    }
    const bool leftSide = c.place.side == Side::Left;
    rt->anchorMin = rt->anchorMax = {leftSide ? 0.0f : 1.0f, 0.0f};
    rt->anchoredPosition = {(leftSide ? 1.0f : -1.0f) * (40.0f + ButtonSize * 0.5f),
                            lowest + static_cast<float>(c.place.step) * ColumnSpacing};
  }
  if (engine::RectTransform* row = picksRow.get())
    row->anchoredPosition.y = -(tutorial ? TutorialPicksRowY : PicksRowY);
  // Framed again at once: whatever follows the view this frame (the hand) sees the new lens.
  if (PlayAreaFit* f = fit.get()) {
    f->controlsBeside = landscape_;
    f->Fit();
  }
}
