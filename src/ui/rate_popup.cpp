/*
 * Starts closing the popup first, then leaves the rating itself to RateUtils.
 */
#include "ui/rate_popup.h"

#include "player/rate_utils.h"

void RatePopup::OnClickRate() {
  Hide();
  RateUtils::Rate();
}
