/*
 * With uses left it shows the count; at zero, the video badge if offered, otherwise the count
 * badge.
 */
#include "ui/booster_button.h"

#include <string>

#include "engine/ui/text.h"

void BoosterButton::UpdateCount(int left, bool videoOffered) {
  if (countText) countText->SetText(std::to_string(left));
  if (countBadge) countBadge->SetActive(left > 0 || !videoOffered);
  if (videoBadge) videoBadge->SetActive(left <= 0 && videoOffered);
}
