#pragma once
// Plain records of the ads platform (the sandbox that stands in for a mobile ads SDK): ad
// formats, requests and their configuration, errors, rewards, ad values, initialisation status
// and banner sizes. No behaviour beyond naming and text forms.

#include <cstdint>
#include <map>
#include <string>

namespace engine::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
const char* AdFormatName(AdFormat f);  // "banner", "interstitial", "rewarded", "app open"

// The highest content rating of the ads a request may be served. Unspecified: no limit.
enum class MaxAdContentRating { Unspecified, G, PG, T, MA };
const char* MaxAdContentRatingName(MaxAdContentRating r);  // "", "G", "PG", "T", "MA"

// Applies to every request made after it is set (MobileAds::SetRequestConfiguration).
struct RequestConfiguration {
  MaxAdContentRating maxAdContentRating = MaxAdContentRating::Unspecified;
};

// One ad request. The game sends empty ones; the fields exist so a request can be inspected.
struct AdRequest {
  std::map<std::string, std::string> extras;
};

// Why showing an ad failed. `ToString` is the text form the logs append.
struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const;  // "Code: 3, Message: The ad has already been shown."
};
// Why loading an ad failed.
struct LoadAdError : AdError {};

struct Reward {
  double amount = 0.0;
  std::string type;
};

// What an impression earned: micros of the currency (1 000 000 = one unit).
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
};

enum class AdapterState { NotReady, Ready };
const char* AdapterStateName(AdapterState s);  // "NotReady", "Ready"
struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
  int latencyMillis = 0;
};
// What initialisation reports: one entry per mediation adapter, keyed by the adapter's name.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapterStatusMap;
  const std::map<std::string, AdapterStatus>* getAdapterStatusMap() const {
    return &adapterStatusMap;
  }
};

enum class AdPosition { Top, Bottom };

// Banner size in screen pixels.
struct AdSize {
  int width = 0;
  int height = 0;
  static constexpr int FullWidth = -1;  // as `width`: the screen's full width
  // The anchored adaptive size for the current orientation: the given width (or the screen's,
  // for FullWidth) and a height of about width/6.4, kept between 50 and 150 pixels (540 → 84).
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

}  // namespace engine::ads
