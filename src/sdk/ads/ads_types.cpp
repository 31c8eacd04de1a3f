/*
 * Turns the ads records into short texts for logs and labels, and derives a banner's size from its
 * width.
 */
#include "sdk/ads/ads_types.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"

namespace engine::ads {

const char* AdFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "app open";
  }
  // Only a value outside the enum gets here.
  return "?";
}

const char* MaxAdContentRatingName(MaxAdContentRating r) {
  switch (r) {
    // Empty rather than a word, so callers can test for it and leave the rating out.
    case MaxAdContentRating::Unspecified: return "";
    case MaxAdContentRating::G: return "G";
    case MaxAdContentRating::PG: return "PG";
    case MaxAdContentRating::T: return "T";
    case MaxAdContentRating::MA: return "MA";
  }
  return "";
}

const char* AdapterStateName(AdapterState s) {
  return s == AdapterState::Ready ? "Ready" : "NotReady";
}

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code) + ", Message: " + message;
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  // The screen is read at the call, so a size kept across a rotation goes stale.
  const int w = width == FullWidth ? Screen::width() : width;
  // A width of 320 gives exactly 50; 1080 gives 169, cut to 150.
  const int h = std::clamp(static_cast<int>(std::lround(w / 6.4)), 50, 150);
  return {w, h};
}

}  // namespace engine::ads
