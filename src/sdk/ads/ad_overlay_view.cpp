/*
 * Builds the test ad, consent sheet and banner strip once on a canvas that survives scene loads,
 * then shows or hides them on request. Each Show call for an ad or a consent form stores the
 * caller's callback, and the matching button hides the part and runs that callback once. The
 * stored callback doubles as the "is showing" state, so the two must change together. Update only
 * drives the reward countdown text; it neither grants a reward nor reports one.
 */
#include "sdk/ads/ad_overlay_view.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/translation.h"
#include "engine/ui/ui_factory.h"

namespace engine::ads {
namespace {

// Almost opaque, as a full-screen ad should hide the game behind it.
constexpr glm::vec4 kBackdrop{0.03f, 0.02f, 0.08f, 0.92f};
// The consent sheet dims the game only lightly: the level behind it stays in view.
constexpr glm::vec4 kSheetBackdrop{0.03f, 0.02f, 0.08f, 0.35f};
constexpr glm::vec4 kMuted{0.45f, 0.42f, 0.52f, 1.0f};

// Places a line of text by its top edge, centred across the parent: `y` is the offset from the
// parent's top, negative going down. With y = -250 and h = 100 the label covers 250 to 350 units
// below the top. The fixed width of 760 leaves 50 units at each side of the 860-unit card.
Text* Label(Transform* parent, const char* name, const std::string& text, float size,
            glm::vec4 color, float y, float h) {
  Text* t = UIFactory::CreateText(parent, name, text, size, color, {760.0f, h});
  t->rectTransform()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {760.0f, h});
  return t;
}

// Returns the stretched root, parent of both the backdrop and whatever the caller adds, so one
// SetActive call switches the whole part.
GameObject* Dimmed(Transform* canvas, const char* name, glm::vec4 backdrop = kBackdrop) {
  RectTransform* root = UIFactory::CreateStretched(canvas, name);
  Image* dim = UIFactory::CreateImage(root->transform(), "Backdrop", backdrop, {0, 0});
  dim->rectTransform()->Stretch();
  dim->raycastTarget = true;  // the game below takes no taps while it shows
  return root->gameObject();
}

const char* FormatTitle(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "Interstitial ad";
    case AdFormat::Rewarded: return "Rewarded ad";
    case AdFormat::AppOpen: return "App open ad";
    case AdFormat::Banner: return "Banner ad";
  }
  // Reached only by a value outside the enum; the switch has no default, which lets a compiler
  // point out a format added later.
  return "";
}

}  // namespace

// Call it once the engine can create UI objects. The view is a component of the canvas object and
// lives as long as that does; the returned pointer does not own it.
AdOverlayView* AdOverlayView::Create(Engine& engine) {
  Canvas* canvas = UIFactory::CreateCanvas(engine, "AdOverlayCanvas", SortingOrder);
  engine.DontDestroyOnLoad(canvas->gameObject());
  auto* view = canvas->gameObject()->AddComponent<AdOverlayView>();
  Transform* root = canvas->transform();

  // Banner strip, built first so that the full-screen parts cover it; its height follows the
  // banner's pixel size when it shows.
  Image* strip = UIFactory::CreateImage(root, "Banner", UIFactory::kPanel, {0.0f, 150.0f});
  // The anchors span the parent's full width, so a sizeDelta.x of 0 means exactly that width,
  // while sizeDelta.y is the height itself. With the pivot on the bottom edge the strip grows
  // upwards.
  strip->rectTransform()->anchorMin = {0.0f, 0.0f};
  strip->rectTransform()->anchorMax = {1.0f, 0.0f};
  strip->rectTransform()->pivot = {0.5f, 0.0f};
  strip->rectTransform()->anchoredPosition = {0.0f, 0.0f};
  strip->rectTransform()->sizeDelta = {0.0f, 150.0f};
  Image* edge =
      UIFactory::CreateImage(strip->transform(), "Edge", UIFactory::kOrange, {0.0f, 6.0f});
  edge->rectTransform()->anchorMin = {0.0f, 1.0f};
  edge->rectTransform()->anchorMax = {1.0f, 1.0f};
  edge->rectTransform()->pivot = {0.5f, 1.0f};
  edge->rectTransform()->sizeDelta = {0.0f, 6.0f};
  // The spaces after the escaped bytes also end the hex escape; a "b" directly behind it would be
  // read as another hex digit.
  UIFactory::CreateText(strip->transform(), "Label", "Test ad  \xC2\xB7  banner", 48.0f,
                        UIFactory::kInk);
  view->banner = Ref<GameObject>(strip->gameObject());

  // Full-screen ad.
  GameObject* full = Dimmed(root, "FullScreenAd");
  // The labels are laid out by hand from the card's top, the countdown ending at 710 units. The
  // CLOSE button starts 960 units down (1180 - 70 - 150), so there are 250 units to spare for
  // another line.
  Image* card = UIFactory::CreatePanel(full->transform(), "Card", {860.0f, 1180.0f});
  Label(card->transform(), "Title", "Test ad", 110.0f, UIFactory::kInk, -70.0f, 150.0f);
  view->formatLabel =
      Ref<Text>(Label(card->transform(), "Format", "", 64.0f, UIFactory::kBlue, -250.0f, 100.0f));
  view->unitLabel = Ref<Text>(Label(card->transform(), "Unit", "", 40.0f, kMuted, -370.0f, 70.0f));
  view->ratingLabel =
      Ref<Text>(Label(card->transform(), "Rating", "", 44.0f, kMuted, -450.0f, 70.0f));
  view->countdownLabel = Ref<Text>(
      Label(card->transform(), "Countdown", "", 64.0f, UIFactory::kOrange, -600.0f, 110.0f));
  Button* close = UIFactory::CreateButton(card->transform(), "Close", N_("CLOSE"), {420.0f, 150.0f},
                                          UIFactory::kPink);
  close->rectTransform()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 70.0f}, {420.0f, 150.0f});
  // The handlers hold a plain pointer to the view, which works because the buttons sit below the
  // very object that carries it.
  close->Bind("AdOverlay.OnClickClose", [view] { view->OnClickClose(); });
  view->fullScreen = Ref<GameObject>(full);

  // Consent dialog: a sheet along the bottom of the screen, over the game's lower buttons, as
  // consent banners usually are; the taps outside it still go nowhere.
  GameObject* form = Dimmed(root, "ConsentForm", kSheetBackdrop);
  Image* panel = UIFactory::CreatePanel(form->transform(), "Panel", {1000.0f, 600.0f});
  panel->rectTransform()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {1000.0f, 600.0f});
  Label(panel->transform(), "Title", N_("Your privacy"), 72.0f, UIFactory::kInk, -36.0f, 100.0f);
  Text* body =
      Label(panel->transform(), "Message",
            N_("Tripile and its ad partners would like to use your data to choose the ads you "
               "see. This is the ads sandbox's test consent form."),
            42.0f, UIFactory::kInk, -140.0f, 250.0f);
  // Widens the message from Label's 760 units to 900, keeping its top and height; the 1000-unit
  // panel then has margins of 50.
  body->rectTransform()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -140.0f}, {900.0f, 250.0f});
  body->lineSpacing = 1.15f;
  Button* yes = UIFactory::CreateButton(panel->transform(), "Consent", N_("Consent"),
                                        {430.0f, 130.0f}, UIFactory::kGreen);
  // The centres at -235 and +235 with widths of 430 give -450 to -20 and 20 to 450: a gap of 40
  // units, with outer edges in line with the message.
  yes->rectTransform()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {-235.0f, 50.0f}, {430.0f, 130.0f});
  yes->Bind("AdOverlay.OnClickConsent", [view] { view->OnClickConsent(); });
  Button* no = UIFactory::CreateButton(panel->transform(), "DoNotConsent", N_("Do not consent"),
                                       {430.0f, 130.0f}, UIFactory::kBlue);
  no->rectTransform()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {235.0f, 50.0f}, {430.0f, 130.0f});
  no->Bind("AdOverlay.OnClickDoNotConsent", [view] { view->OnClickDoNotConsent(); });
  view->consent = Ref<GameObject>(form);

  // Hidden last, once everything is built and referenced; the Show methods only have to activate a
  // part.
  full->SetActive(false);
  form->SetActive(false);
  strip->gameObject()->SetActive(false);
  return view;
}

void AdOverlayView::ShowFullScreen(const FullScreenPresentation& ad,
                                   std::function<void()> onClose) {
  // Must hold a function: isFullScreenShowing and OnClickClose both take an empty one to mean that
  // no ad is up.
  onClose_ = std::move(onClose);
  formatLabel->SetText(FormatTitle(ad.format));
  unitLabel->SetText(ad.unitId.empty() ? "(no unit id)" : ad.unitId);
  const std::string rating = MaxAdContentRatingName(ad.rating);
  const std::string kind = ad.personalized ? "Personalised" : "Non-personalised";
  // An unspecified rating has an empty name and is left out: "Personalised" alone, against
  // "Personalised · Rated PG".
  ratingLabel->SetText(rating.empty() ? kind : kind + " · Rated " + rating);
  // -1 marks an ad without a countdown. Zero can't serve for that, as it is where a finished
  // countdown rests.
  rewardLeft_ = ad.rewardSeconds > 0 ? ad.rewardSeconds : -1.0f;
  // No countdown second is ever -1, so the first tick is certain to write its text.
  shownSecond_ = -1;
  // Clears what an earlier rewarded ad may have left, as an ad without a countdown never writes
  // this label.
  countdownLabel->SetText("");
  Update();
  fullScreen->SetActive(true);
}

// Runs the countdown only while the ad is active, so hiding it stops the clock. CLOSE works
// throughout, whether or not time is left.
void AdOverlayView::Update() {
  if (rewardLeft_ < 0 || !fullScreen || !fullScreen->activeSelf()) return;
  // Held at 0 so that a long frame can't turn it negative, which would mean that no countdown
  // runs.
  rewardLeft_ = std::max(0.0f, rewardLeft_ - Time::deltaTime());
  // Rounding up keeps the display at 1 until time has really run out: 4.98 shows 5, 0.3 shows 1,
  // and only 0 shows "Reward earned!".
  const int second = static_cast<int>(std::ceil(rewardLeft_));
  if (second == shownSecond_) return;  // text changes once a second, not every frame
  shownSecond_ = second;
  countdownLabel->SetText(
      second > 0 ? Format(Tr("Reward in {seconds} s"), {{"seconds", std::to_string(second)}})
                 : Tr("Reward earned!"));
}

void AdOverlayView::OnClickClose() {
  // A second click before another ad is shown finds no callback and does nothing.
  if (!onClose_) return;
  fullScreen->SetActive(false);
  // The callback is moved out and the member cleared before the call, so it already sees the ad as
  // closed and may show the next one without that being wiped afterwards. The explicit null is
  // needed because a moved-from std::function has an unspecified state.
  auto cb = std::move(onClose_);
  onClose_ = nullptr;
  cb();
}

void AdOverlayView::ShowConsentForm(std::function<void(ConsentAnswer)> onAnswer) {
  // As with the ad, an empty function would count as no form showing and leave both buttons
  // without effect.
  onAnswer_ = std::move(onAnswer);
  consent->SetActive(true);
}

// Shared end of both consent buttons, in the same order as OnClickClose: hide, clear, then call.
// The buttons pass Consent or DoNotConsent; this view never answers Dismissed.
void AdOverlayView::Answer(ConsentAnswer a) {
  if (!onAnswer_) return;
  consent->SetActive(false);
  auto cb = std::move(onAnswer_);
  onAnswer_ = nullptr;
  cb(a);
}

void AdOverlayView::ShowBanner(const BannerPresentation& b) {
  Canvas* canvas = RectTransform::RootCanvasOf(banner.get());
  // Banner sizes are in screen pixels and the layout in canvas units: at a scale factor of 0.5, 84
  // pixels become 168 units. Without a canvas, the pixels are used as units.
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  banner->GetComponent<RectTransform>()->sizeDelta = {0.0f,
                                                      static_cast<float>(b.size.height) / scale};
  // Both anchors and the pivot switch edge together: at 1 the strip hangs down from the top, at 0
  // it rises from the bottom. Changing only some of them would stretch it or push it off the
  // screen.
  banner->GetComponent<RectTransform>()->anchorMin.y = b.position == AdPosition::Top ? 1.0f : 0.0f;
  banner->GetComponent<RectTransform>()->anchorMax.y = b.position == AdPosition::Top ? 1.0f : 0.0f;
  banner->GetComponent<RectTransform>()->pivot.y = b.position == AdPosition::Top ? 1.0f : 0.0f;
  banner->SetActive(true);
}

// Size and edge are left as they are, since ShowBanner sets them anew each time.
void AdOverlayView::HideBanner() { banner->SetActive(false); }

}  // namespace engine::ads
