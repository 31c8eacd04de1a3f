#include "scenes/game_ui.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_direction.h"
#include "engine/ui/translation.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "game/touch_handler.h"
#include "scenes/ui_style.h"
#include "ui/blink_message.h"
#include "ui/booster_button.h"
#include "ui/end_panel.h"
#include "ui/interstitial_loading_panel.h"
#include "ui/match_burst.h"
#include "ui/picks_row.h"
#include "ui/play_layout.h"
#include "ui/play_panel.h"
#include "ui/scale_by_screen_width.h"
#include "ui/setting_popup.h"
#include "ui/start_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_sine_scale.h"

using engine::Button;
using engine::Image;
using engine::N_;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using engine::UIFactory;

namespace {

constexpr glm::vec2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kCenter{0.5f, 0.5f};
constexpr glm::vec2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f};

template <class T>
engine::Ref<T> R(T* p) {
  return engine::Ref<T>(p);
}

engine::GameObject* Screen(Transform* root, const char* name) {
  RectTransform* rt = UIFactory::CreateStretched(root, name);
  rt->gameObject()->AddComponent<engine::CanvasGroup>();
  return rt->gameObject();
}

Button* PlaceButton(Button* b, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  b->rectTransform()->Place(anchor, {0.5f, 0.5f}, pos, size);
  return b;
}

// Scattered pieces of confetti over a region (canvas units about the parent's centre), the
// same every time: a fixed little generator, not the game's random numbers.
void Confetti(Transform* parent, int count, glm::vec2 halfExtent, float minSize, float maxSize) {
  static const char* kShapes[] = {"confetti_rect", "confetti_circle", "confetti_triangle",
                                  "confetti_ribbon"};
  static const glm::vec4 kColors[] = {{1.0f, 0.42f, 0.55f, 1},  {0.36f, 0.80f, 0.33f, 1},
                                      {0.27f, 0.60f, 0.98f, 1}, {1.0f, 0.80f, 0.20f, 1},
                                      {0.62f, 0.42f, 0.95f, 1}, {1.0f, 0.60f, 0.20f, 1}};
  uint32_t s = 0x2545F491u;
  auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s % 10000u) / 10000.0f;
  };
  for (int i = 0; i < count; ++i) {
    const float size = minSize + (maxSize - minSize) * next();
    Image* c =
        UIStyle::Icon(parent, "Confetti", kShapes[i % 4], {size, size}, kColors[(i * 7) % 6]);
    c->rectTransform()->anchoredPosition = {(next() * 2.0f - 1.0f) * halfExtent.x,
                                            (next() * 2.0f - 1.0f) * halfExtent.y};
    c->transform()->SetLocalEulerAngles({0.0f, 0.0f, next() * 360.0f});
  }
}

// ---- start screen ---------------------------------------------------------------------------

StartPanel* BuildStart(Transform* root) {
  engine::GameObject* go = Screen(root, "StartPanel");
  Transform* t = go->transform();

  Image* backdrop = UIFactory::CreateImage(t, "Backdrop", {0.47f, 0.33f, 0.88f, 0.94f}, {0, 0});
  backdrop->rectTransform()->Stretch(-20, -20, -20, -20);
  backdrop->useGradient = true;
  backdrop->gradientColor = {0.96f, 0.47f, 0.66f, 0.94f};

  RectTransform* sky = UIFactory::CreateRect(t, "Confetti");
  sky->Place(kTop, kCenter, {0.0f, -470.0f}, {1000.0f, 520.0f});
  Confetti(sky->transform(), 22, {500.0f, 250.0f}, 40.0f, 78.0f);

  // Total score: a translucent plate with a star.
  Image* plate =
      UIFactory::CreateImage(t, "ScorePlate", UIStyle::kHudPill, {560.0f, 120.0f}, 60.0f);
  plate->rectTransform()->Place(kTop, kCenter, {0.0f, -140.0f}, {560.0f, 120.0f});
  Image* star = UIStyle::Icon(plate->transform(), "Star", "star", {88.0f, 88.0f}, UIStyle::kGold);
  star->rectTransform()->Place({0.0f, 0.5f}, kCenter, {70.0f, 2.0f}, {88.0f, 88.0f});
  Text* total =
      UIStyle::HudText(plate->transform(), "TotalScore", "0", 68.0f, {0, 0}, UIStyle::kGold);
  total->rectTransform()->Stretch(130.0f, 6.0f, 40.0f, 6.0f);
  total->wrap = false;

  Text* logo = UIStyle::HudText(t, "Logo", "TRIPILE", 200.0f, {1000.0f, 240.0f});
  logo->rectTransform()->anchorMin = logo->rectTransform()->anchorMax = kTop;
  logo->rectTransform()->anchoredPosition = {0.0f, -470.0f};
  logo->outlineWidth = 14.0f;
  logo->outlineColor = {0.30f, 0.16f, 0.55f, 1.0f};
  logo->shadowOffset = {0.0f, -14.0f};
  logo->shadowColor = {0.18f, 0.08f, 0.35f, 0.6f};
  Text* tagline = UIStyle::HudText(t, "Tagline", N_("Tap three alike, clear the pile!"), 54.0f,
                                   {960.0f, 90.0f});
  tagline->rectTransform()->anchorMin = tagline->rectTransform()->anchorMax = kTop;
  tagline->rectTransform()->anchoredPosition = {0.0f, -630.0f};

  // The level card.
  Image* card = UIFactory::CreatePanel(t, "LevelCard", {760.0f, 280.0f}, UIFactory::kPanel, 60.0f);
  card->rectTransform()->anchoredPosition = {0.0f, 60.0f};
  Text* caption =
      UIFactory::CreateText(card->transform(), "Caption", N_("NEXT UP"), 44.0f, UIStyle::kSoftInk);
  caption->rectTransform()->Place(kTop, kTop, {0.0f, -28.0f}, {600.0f, 60.0f});
  Text* level =
      UIFactory::CreateText(card->transform(), "LevelInfo", "LEVEL 1", 110.0f, UIFactory::kInk);
  level->rectTransform()->Place(kBottom, kBottom, {0.0f, 36.0f}, {700.0f, 150.0f});
  level->wrap = false;

  // The stars won over the campaign, between the card and PLAY.
  RectTransform* starsRow = UIFactory::CreateRect(t, "StarsRow");
  starsRow->Place(kCenter, kCenter, {0.0f, -128.0f}, {380.0f, 84.0f});
  Image* starsIcon =
      UIStyle::Icon(starsRow->transform(), "Star", "star", {72.0f, 72.0f}, UIStyle::kGold);
  starsIcon->rectTransform()->Place({0.0f, 0.5f}, kCenter, {60.0f, 0.0f}, {72.0f, 72.0f});
  Text* stars =
      UIStyle::HudText(starsRow->transform(), "StarsTotal", "0 / 0", 56.0f, {0, 0}, UIStyle::kGold);
  stars->rectTransform()->Stretch(110.0f, 0.0f, 20.0f, 0.0f);
  stars->wrap = false;

  Button* play = PlaceButton(
      UIFactory::CreateButton(t, "Play", N_("PLAY"), {640.0f, 210.0f}, UIFactory::kGreen), kCenter,
      {0.0f, -280.0f}, {640.0f, 210.0f});
  if (Text* l = UIFactory::LabelOf(play)) l->fontSize = 96.0f;
  play->gameObject()->AddComponent<UISineScale>([](UISineScale& s) {
    s.startOnAwake = true;
    s.half = 0.06f;  // a gentle breath on a big button
  });
  // ENDLESS and DAILY share the row under PLAY (StartPanel::ShowEndless places them), clear of
  // the banner on a short phone.
  Button* random = PlaceButton(
      UIFactory::CreateButton(t, "Random", N_("ENDLESS"), {StartPanel::kRowButtonWidth, 170.0f},
                              UIFactory::kOrange),
      kCenter, {-StartPanel::kRowButtonOffset, -530.0f}, {StartPanel::kRowButtonWidth, 170.0f});
  if (Text* l = UIFactory::LabelOf(random)) l->fontSize = 64.0f;
  Button* daily = PlaceButton(
      UIFactory::CreateButton(t, "Daily", N_("DAILY"), {StartPanel::kRowButtonWidth, 170.0f},
                              UIFactory::kBlue),
      kCenter, {StartPanel::kRowButtonOffset, -530.0f}, {StartPanel::kRowButtonWidth, 170.0f});
  if (Text* l = UIFactory::LabelOf(daily)) l->fontSize = 64.0f;

  auto* panel = go->AddComponent<StartPanel>([&](StartPanel& p) {
    p.totalScoreText = R(total);
    p.levelInfo = R(level);
    p.starsText = R(stars);
    p.endlessButton = R(random->gameObject());
    p.dailyButton = R(daily->rectTransform());
    p.canvasGroup = R(go->GetComponent<engine::CanvasGroup>());
  });
  play->Bind("StartPanel.OnClickStartGame", [panel] { panel->OnClickStartGame(); });
  random->Bind("StartPanel.OnClickRandom", [panel] { panel->OnClickRandom(); });
  daily->Bind("StartPanel.OnClickDaily", [panel] { panel->OnClickDaily(); });
  return panel;
}

// ---- play screen ----------------------------------------------------------------------------

// A button of the play screen's row (columns on a wide screen): what it shows, where it stands,
// what it does. A counted booster also gets the count and video badges. A new button is one
// entry here; a new booster also names itself in Booster and gets its use in the level.
struct PlayControl {
  const char* name;  // the object's name
  const char* icon;
  glm::vec4 color;
  const char* caption;  // under the button, or null
  PlayLayout::Place place;
  const char* handler;  // the name the bot, scripts and --events press
  void (*click)(PlayPanel&);
  engine::Ref<engine::GameObject> PlayPanel::*panelField =
      nullptr;                       // where the screen keeps it, if anywhere
  Booster booster = Booster::Count;  // Count: no count badges
  int startCount = 0;                // the count shown before the level tells it
};

using Side = PlayLayout::Side;
// In the order they are made (so drawn): the portrait row reads HINT, turn left, zoom out, zoom
// in, turn right, +TIME; the left column HINT, zoom out, turn left bottom to top, the right
// one its mirror with +TIME.
const PlayControl kPlayControls[] = {
    {"RotateLeft",
     "rotate_left",
     UIStyle::kPurple,
     nullptr,
     {1, Side::Left, 2},
     "PlayPanel.OnClickRotateLeft",
     [](PlayPanel& p) { p.OnClickRotateLeft(); }},
    {"ZoomOut",
     "zoom_out",
     UIFactory::kBlue,
     nullptr,
     {2, Side::Left, 1},
     "PlayPanel.OnClickZoomOut",
     [](PlayPanel& p) { p.OnClickZoomOut(); }},
    {"ZoomIn",
     "zoom_in",
     UIFactory::kBlue,
     nullptr,
     {3, Side::Right, 1},
     "PlayPanel.OnClickZoonIn",
     [](PlayPanel& p) { p.OnClickZoonIn(); }},
    {"RotateRight",
     "rotate_right",
     UIStyle::kPurple,
     nullptr,
     {4, Side::Right, 2},
     "PlayPanel.OnClickRotateRight",
     [](PlayPanel& p) { p.OnClickRotateRight(); }},
    {"AddTime",
     "video",
     UIFactory::kGreen,
     N_("+TIME"),
     {5, Side::Right, 0},
     "PlayPanel.OnClickAddInvalidMoveLimit",
     [](PlayPanel& p) { p.OnClickAddInvalidMoveLimit(); },
     &PlayPanel::addTimeButton},
    // HINT mirrors +TIME on the left, with the hints left on a badge.
    {"Hint",
     "bulb",
     UIStyle::kGoldButton,
     N_("HINT"),
     {0, Side::Left, 0},
     "PlayPanel.OnClickHint",
     [](PlayPanel& p) { p.OnClickHint(); },
     nullptr,
     Booster::Hint,
     GameManager::HintsPerLevel},
};

// The uses left on a pink badge, or a video badge once they are used up and a video can bring
// more (BoosterButton::UpdateCount switches between them).
void CountBadges(BoosterButton& booster, int startCount) {
  Transform* t = booster.transform();
  Image* countBadge =
      UIFactory::CreateImage(t, "CountBadge", UIFactory::kPink, {62.0f, 62.0f}, 31.0f);
  countBadge->rectTransform()->Place(kTopRight, kCenter, {-8.0f, -8.0f}, {62.0f, 62.0f});
  countBadge->raycastTarget = false;
  Text* count = UIStyle::HudText(countBadge->transform(), "Count", std::to_string(startCount),
                                 40.0f, {62.0f, 62.0f});
  count->rectTransform()->Stretch();
  count->wrap = false;
  Image* videoBadge =
      UIFactory::CreateImage(t, "VideoBadge", UIFactory::kGreen, {62.0f, 62.0f}, 31.0f);
  videoBadge->rectTransform()->Place(kTopRight, kCenter, {-8.0f, -8.0f}, {62.0f, 62.0f});
  videoBadge->raycastTarget = false;
  UIStyle::Icon(videoBadge->transform(), "Icon", "video", {40.0f, 40.0f});
  videoBadge->gameObject()->SetActive(false);
  booster.countText = R(count);
  booster.countBadge = R(countBadge->gameObject());
  booster.videoBadge = R(videoBadge->gameObject());
}

PlayPanel* BuildPlay(Transform* root, PicksRow*& picksOut, GameUI& hud) {
  engine::GameObject* go = Screen(root, "PlayPanel");
  Transform* t = go->transform();

  // A soft shade behind the heads-up display keeps white text readable over any background.
  Image* shade = UIFactory::CreateImage(t, "TopShade", {0.12f, 0.06f, 0.25f, 0.42f}, {0, 0});
  shade->rectTransform()->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  shade->rectTransform()->pivot = {0.5f, 1.0f};
  shade->rectTransform()->anchoredPosition = {0.0f, 0.0f};
  shade->rectTransform()->sizeDelta = {0.0f, 400.0f};
  shade->useGradient = true;
  shade->gradientColor = {0.12f, 0.06f, 0.25f, 0.0f};
  shade->raycastTarget = false;

  constexpr glm::vec2 kTopButton{136.0f, 136.0f};
  Button* home = PlaceButton(UIStyle::IconButton(t, "Home", "home", kTopButton, UIFactory::kBlue),
                             kTopLeft, {100.0f, -110.0f}, kTopButton);
  Button* reload =
      PlaceButton(UIStyle::IconButton(t, "Reload", "reload", kTopButton, UIFactory::kOrange),
                  kTopLeft, {256.0f, -110.0f}, kTopButton);
  Button* setting =
      PlaceButton(UIStyle::IconButton(t, "Setting", "settings", kTopButton, UIStyle::kPurple),
                  kTopRight, {-100.0f, -110.0f}, kTopButton);
  Button* rate = PlaceButton(UIStyle::IconButton(t, "Rate", "star", kTopButton, UIFactory::kPink),
                             kTopRight, {-256.0f, -110.0f}, kTopButton);

  Text* level = UIStyle::HudText(t, "LevelText", "LEVEL 1", 66.0f, {400.0f, 84.0f});
  level->rectTransform()->anchorMin = level->rectTransform()->anchorMax = kTop;
  level->rectTransform()->anchoredPosition = {0.0f, -78.0f};
  level->wrap = false;
  Image* pill = UIFactory::CreateImage(t, "ScorePill", UIStyle::kHudPill, {300.0f, 74.0f}, 37.0f);
  pill->rectTransform()->Place(kTop, kCenter, {0.0f, -168.0f}, {300.0f, 74.0f});
  pill->raycastTarget = false;
  Image* star = UIStyle::Icon(pill->transform(), "Star", "star", {56.0f, 56.0f}, UIStyle::kGold);
  star->rectTransform()->Place({0.0f, 0.5f}, kCenter, {44.0f, 2.0f}, {56.0f, 56.0f});
  Text* total =
      UIStyle::HudText(pill->transform(), "TotalScore", "0", 48.0f, {0, 0}, UIStyle::kGold);
  total->rectTransform()->Stretch(80.0f, 4.0f, 24.0f, 4.0f);
  total->wrap = false;

  Text* time = UIStyle::HudText(t, "TimeText", "TIME: 00:00", 80.0f, {640.0f, 100.0f});
  time->rectTransform()->anchorMin = time->rectTransform()->anchorMax = kTop;
  time->rectTransform()->anchoredPosition = {0.0f, -270.0f};
  time->wrap = false;
  // The last 30 s are told by more than the red: a clock sign beside the time (still, so
  // reduced motion keeps it).
  Image* hurry =
      UIStyle::Icon(time->transform(), "HurrySign", "timer", {84.0f, 84.0f}, UIStyle::kTimerRed);
  hurry->rectTransform()->Place({0.0f, 0.5f}, {1.0f, 0.5f}, {-8.0f, 0.0f}, {84.0f, 84.0f});
  hurry->gameObject()->SetActive(false);

  Text* soon = UIStyle::HudText(t, "LevelComingSoon", N_("NEW LEVELS COMING SOON!"), 46.0f,
                                {900.0f, 70.0f}, UIStyle::kGold);
  soon->rectTransform()->anchorMin = soon->rectTransform()->anchorMax = kTop;
  soon->rectTransform()->anchoredPosition = {0.0f, -535.0f};
  soon->gameObject()->SetActive(false);

  Text* tutorial = UIStyle::HudText(
      t, "TutorialText", N_("Tap the piece the hand points at.\nMatch three identical pieces!"),
      56.0f, {940.0f, 150.0f});
  tutorial->rectTransform()->anchorMin = tutorial->rectTransform()->anchorMax = kTop;
  tutorial->rectTransform()->anchoredPosition = {
      0.0f, -280.0f};  // where the clock is, hidden in the tutorial
  tutorial->gameObject()->SetActive(false);

  // The picks row: three places under the clock with the pictures picked so far.
  constexpr float kPlaceSpacing = 112.0f, kPlateWidth = 2 * kPlaceSpacing + 94.0f + 36.0f;
  Image* picksPlate =
      UIFactory::CreateImage(t, "PicksRow", UIStyle::kHudPill, {kPlateWidth, 112.0f}, 36.0f);
  picksPlate->rectTransform()->Place(kTop, kCenter, {0.0f, -PlayLayout::PicksRowY},
                                     {kPlateWidth, 112.0f});
  picksPlate->raycastTarget = false;
  auto* picks = picksPlate->gameObject()->AddComponent<PicksRow>();
  for (int i = 0; i < PicksRow::SlotCount; ++i) {
    Image* slot = UIFactory::CreateImage(picksPlate->transform(), "Slot",
                                         {1.0f, 0.98f, 0.94f, 0.92f}, {94.0f, 94.0f}, 22.0f);
    slot->rectTransform()->anchoredPosition = {static_cast<float>(i - 1) * kPlaceSpacing, 0.0f};
    slot->raycastTarget = false;
    Image* picture = UIFactory::CreateImage(slot->transform(), "Picture", UIStyle::kWhite,
                                            {PicksRow::PictureSize, PicksRow::PictureSize});
    picture->type = Image::Type::Simple;
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    picture->gameObject()->SetActive(false);
    picks->slotPictures[i] = R(picture);
  }

  // The camera buttons and the boosters: a row above the banner, or columns beside the tray on
  // a wide screen (PlayLayout places them every frame, each where kPlayControls puts it).
  std::vector<PlayLayout::Control> controls;
  std::vector<engine::Ref<BoosterButton>> boosters;
  std::vector<std::pair<Button*, const PlayControl*>> bindings;
  for (const PlayControl& c : kPlayControls) {
    Button* b = UIStyle::IconButton(t, c.name, c.icon,
                                    {PlayLayout::ButtonSize, PlayLayout::ButtonSize}, c.color);
    if (c.caption) {
      // As wide as the button, so a long word in another language shrinks to fit rather than
      // run off a button at the screen's edge.
      const glm::vec2 box{PlayLayout::ButtonSize, 50.0f};
      Text* caption = UIStyle::HudText(b->transform(), "Caption", c.caption, 38.0f, box);
      caption->rectTransform()->Place(kBottom, kTop, {0.0f, -4.0f}, box);
    }
    auto* booster = b->gameObject()->AddComponent<BoosterButton>(
        [&](BoosterButton& bb) { bb.booster = c.booster; });
    if (c.booster != Booster::Count) {
      CountBadges(*booster, c.startCount);
      boosters.push_back(R(booster));
    }
    controls.push_back({R(b->rectTransform()), c.place});
    bindings.emplace_back(b, &c);
  }

  auto* panel = go->AddComponent<PlayPanel>([&](PlayPanel& p) {
    p.totalScoreTxt = R(total);
    p.levelText = R(level);
    p.canvasGroup = R(go->GetComponent<engine::CanvasGroup>());
    p.timeText = R(time);
    p.hurrySign = engine::Ref<engine::GameObject>(hurry->gameObject());
    p.redColor = UIStyle::kTimerRed;
    p.levelComingSoon = R(soon->gameObject());
    p.tutorialText = R(tutorial->gameObject());
    for (const auto& [button, c] : bindings)
      if (c->panelField) p.*(c->panelField) = R(button->gameObject());
    p.boosters = boosters;
  });
  picksOut = picks;
  // On the canvas, not the panel: the buttons have their places (and the play area its frame)
  // while the panel is still hidden, during the drop and the camera's rise.
  auto* layout = root->gameObject()->AddComponent<PlayLayout>([&](PlayLayout& l) {
    l.controls = controls;
    l.picksRow = R(picksPlate->rectTransform());
    l.canvas = R(root->gameObject()->GetComponent<engine::Canvas>());
  });
  panel->layout = R(layout);
  // What the play area must stay clear of: the top bar down to the picks row, and the buttons.
  // Not the clock: it stands above the picks row and leaves downwards when the time runs out,
  // a passing animation the frame must not follow.
  hud.topRects = {home->rectTransform(), reload->rectTransform(),   setting->rectTransform(),
                  rate->rectTransform(), level->rectTransform(),    pill->rectTransform(),
                  soon->rectTransform(), tutorial->rectTransform(), picksPlate->rectTransform()};
  for (const PlayLayout::Control& c : layout->controls) hud.controlRects.push_back(c.rect);
  setting->Bind("PlayPanel.OnClickSetting", [panel] { panel->OnClickSetting(); });
  rate->Bind("PlayPanel.OnClickRate", [panel] { panel->OnClickRate(); });
  home->Bind("PlayPanel.OnClickHome", [panel] { panel->OnClickHome(); });
  reload->Bind("PlayPanel.OnClickReload", [panel] { panel->OnClickReload(); });
  for (const auto& [button, c] : bindings)
    button->Bind(c->handler, [panel, click = c->click] { click(*panel); });
  return panel;
}

// ---- end screen -----------------------------------------------------------------------------

Text* ScoreRow(Transform* panel, const char* name, float y, float size, glm::vec4 color,
               glm::vec4 plateColor) {
  Image* plate = UIFactory::CreateImage(panel, std::string(name) + "Plate", plateColor,
                                        {780.0f, size * 1.7f}, size * 0.6f);
  plate->rectTransform()->Place(kTop, kCenter, {0.0f, y}, {780.0f, size * 1.7f});
  plate->raycastTarget = false;
  Text* t = UIFactory::CreateText(plate->transform(), name, "", size, color);
  t->rectTransform()->Stretch(30.0f, 4.0f, 30.0f, 4.0f);
  t->wrap = false;
  return t;
}

EndPanel* BuildEnd(Transform* root) {
  engine::GameObject* panelGo = nullptr;
  engine::GameObject* go =
      UIStyle::PopupFrame(root, "EndPanel", N_("COMPLETED"), {920.0f, 1040.0f}, panelGo);
  go->AddComponent<engine::CanvasGroup>();
  auto* cover = go->AddComponent<engine::CanvasGroup>();
  Transform* panel = panelGo->transform();
  panelGo->GetComponent<RectTransform>()->anchoredPosition = {0.0f, -70.0f};
  Text* title = panel->Find("Ribbon")->Find("Title")->gameObject()->GetComponent<Text>();
  title->fontSize = 76.0f;

  Text* level = UIFactory::CreateText(panel, "LevelText", "LEVEL: 1", 58.0f, UIStyle::kSoftInk);
  level->rectTransform()->Place(kTop, kCenter, {0.0f, -125.0f}, {800.0f, 80.0f});
  const glm::vec4 plate{0.96f, 0.93f, 0.99f, 1.0f};
  // A deep orange: 3.8:1 on its cream plate (large text needs 3:1).
  Text* score = ScoreRow(panel, "ScoreText", -255.0f, 80.0f, {0.78f, 0.36f, 0.02f, 1.0f},
                         {1.0f, 0.95f, 0.80f, 1.0f});
  Text* high = ScoreRow(panel, "HighScoreText", -395.0f, 54.0f, UIFactory::kInk, plate);
  Text* total = ScoreRow(panel, "TotalScoreText", -500.0f, 54.0f, UIFactory::kInk, plate);
  Text* rating = ScoreRow(panel, "ScoreRatingText", -625.0f, 62.0f,
                          UIFactory::Shade(UIStyle::kPurple, -0.25f), plate);

  // Right-to-left readers expect the row's order mirrored: the main action first from the right.
  const bool rtl = engine::IsRightToLeftLanguage(engine::CurrentLanguage());
  Button* home = UIStyle::IconButton(panel, "Home", "home", {180.0f, 180.0f}, UIFactory::kBlue);
  home->rectTransform()->Place(kBottom, kBottom, {rtl ? 290.0f : -290.0f, 60.0f}, {180.0f, 180.0f});
  Button* next =
      UIFactory::CreateButton(panel, "Next", N_("NEXT"), {500.0f, 180.0f}, UIFactory::kGreen);
  next->rectTransform()->Place(kBottom, kBottom, {rtl ? -95.0f : 95.0f, 60.0f}, {500.0f, 180.0f});
  Text* nextLabel = UIFactory::LabelOf(next);
  nextLabel->fontSize = 80.0f;

  // Decorations in the band above the title ribbon (the panel's top is at y = 450, the ribbon's
  // at 516): drawn after the panel, so on top, and clear of every label.
  auto effect = [&](const char* name) {
    RectTransform* rt = UIFactory::CreateRect(go->transform(), name);
    rt->Place(kCenter, kCenter, {0.0f, 745.0f}, {1000.0f, 400.0f});
    rt->gameObject()->SetActive(false);
    return rt->transform();
  };
  // A row of three stars over the ribbon, the middle one raised; the end screen lights one to
  // three of them, left to right, by the time the level was won with.
  Transform* stars = effect("WinStars");
  Confetti(stars, 18, {490.0f, 170.0f}, 30.0f, 60.0f);
  std::vector<engine::Ref<Image>> starImages;
  for (int i = 0; i < 3; ++i) {
    const float size = i == 1 ? 250.0f : 190.0f;
    Image* s = UIStyle::Icon(stars, "Star", "win_star", {size, size}, UIStyle::kGold);
    s->rectTransform()->anchoredPosition = {(i - 1) * 230.0f, i == 1 ? 30.0f : -20.0f};
    s->transform()->SetLocalEulerAngles({0.0f, 0.0f, (1 - i) * 12.0f});
    starImages.push_back(R(s));
  }
  // The loss: a sad face on a round badge.
  Transform* sad = effect("LoseSadFace");
  Image* badge =
      UIFactory::CreateImage(sad, "Badge", {0.55f, 0.62f, 0.85f, 1.0f}, {260.0f, 260.0f}, 130.0f);
  badge->rectTransform()->anchoredPosition = {0.0f, 10.0f};
  badge->useGradient = true;
  badge->color = {0.64f, 0.72f, 0.94f, 1.0f};
  badge->gradientColor = {0.45f, 0.52f, 0.80f, 1.0f};
  badge->shadow = true;
  badge->raycastTarget = false;
  UIStyle::Icon(badge->transform(), "Face", "sad_face", {200.0f, 200.0f});

  // A daily's rows, in the place of the high score, total and rating rows.
  RectTransform* dailyRows = UIFactory::CreateRect(panel, "DailyRows");
  dailyRows->Stretch(0.0f, 0.0f, 0.0f, 0.0f);
  Text* share =
      ScoreRow(dailyRows->transform(), "DailyShareText", -395.0f, 40.0f, UIFactory::kInk, plate);
  share->wrap = true;
  share->transform()->parent()->gameObject()->GetComponent<RectTransform>()->sizeDelta.y = 130.0f;
  Text* streak =
      ScoreRow(dailyRows->transform(), "DailyStreakText", -530.0f, 50.0f, UIStyle::kPurple, plate);
  Button* copy = UIFactory::CreateButton(dailyRows->transform(), "Copy", engine::Tr("COPY"),
                                         {420.0f, 120.0f}, UIFactory::kOrange);
  copy->rectTransform()->Place(kTop, kCenter, {0.0f, -665.0f}, {420.0f, 120.0f});
  dailyRows->gameObject()->SetActive(false);

  auto* end = go->AddComponent<EndPanel>([&](EndPanel& p) {
    p.titleText = R(title);
    p.levelText = R(level);
    p.totalScoreText = R(total);
    p.highScoreText = R(high);
    p.scoreText = R(score);
    p.scoreRatingText = R(rating);
    p.winEffects = {R(stars->gameObject())};
    p.stars = starImages;
    p.starOnColor = UIStyle::kGold;
    p.loseEffects = {R(sad->gameObject())};
    p.nextButtonText = R(nextLabel);
    p.canvasGroup = R(go->GetComponent<engine::CanvasGroup>());
    p.coverGroup = R(cover);
    p.dailyRows = R(dailyRows->gameObject());
    p.dailyShareText = R(share);
    p.dailyStreakText = R(streak);
    p.copyButtonText = R(UIFactory::LabelOf(copy));
    for (Text* row : {high, total, rating})
      p.campaignRows.push_back(R(row->transform()->parent()->gameObject()));
  });
  next->Bind("EndPanel.OnClickNext", [end] { end->OnClickNext(); });
  copy->Bind("EndPanel.OnClickCopy", [end] { end->OnClickCopy(); });
  home->Bind("EndPanel.OnClickHome", [end] { end->OnClickHome(); });
  return end;
}

// ---- overlays -------------------------------------------------------------------------------

RectTransform* BuildHand(Transform* root) {
  Image* hand = UIStyle::Icon(root, "TutorialHand", "hand", {190.0f, 190.0f});
  RectTransform* rt = hand->rectTransform();
  rt->anchorMin = rt->anchorMax = kCenter;  // anchoredPosition is a canvas point about the centre
  rt->pivot = {0.42f, 0.97f};               // the fingertip of the picture
  // Pulses about the fingertip, so the tip stays on the piece.
  rt->gameObject()->AddComponent<UISineScale>([](UISineScale& s) { s.startOnAwake = true; });
  rt->gameObject()->SetActive(false);
  return rt;
}

BlinkMessage* BuildBlink(Transform* root) {
  Text* text =
      UIStyle::HudText(root, "BlinkMessage", "", 150.0f, {1000.0f, 220.0f}, UIStyle::kGold);
  text->rectTransform()->anchoredPosition = {0.0f, 180.0f};
  text->wrap = false;
  text->outlineWidth = 12.0f;
  text->outlineColor = {0.55f, 0.25f, 0.05f, 1.0f};
  text->shadowOffset = {0.0f, -12.0f};  // lifts the word off the pile
  text->shadowColor = {0.20f, 0.08f, 0.02f, 0.55f};
  auto* group = text->gameObject()->AddComponent<engine::CanvasGroup>([](engine::CanvasGroup& g) {
    g.alpha = 0.0f;
    g.blocksRaycasts = false;
  });
  return text->gameObject()->AddComponent<BlinkMessage>([&](BlinkMessage& b) {
    b.text = R(text);
    b.canvasGroup = R(group);
  });
}

MatchBurst* BuildBurst(Transform* root) {
  RectTransform* rt = UIFactory::CreateStretched(root, "MatchBurst");
  static const char* kShapes[] = {"confetti_circle", "confetti_rect", "confetti_triangle",
                                  "confetti_ribbon"};
  static const glm::vec4 kColors[] = {{1.0f, 0.80f, 0.20f, 1},  {1.0f, 0.42f, 0.55f, 1},
                                      {0.36f, 0.80f, 0.33f, 1}, {0.27f, 0.60f, 0.98f, 1},
                                      {1.0f, 1.0f, 1.0f, 1},    {0.62f, 0.42f, 0.95f, 1}};
  auto* burst = rt->gameObject()->AddComponent<MatchBurst>();
  Image* ring =
      UIFactory::CreateImage(rt->transform(), "Flash", {1.0f, 1.0f, 1.0f, 0.9f}, {120.0f, 120.0f});
  if (engine::UISystem* ui = engine::UISystem::current())
    ring->sprite = ui->resources().RoundedFrame(60.0f, 14.0f);
  ring->raycastTarget = false;
  ring->rectTransform()->anchorMin = ring->rectTransform()->anchorMax = kCenter;
  ring->gameObject()->SetActive(false);
  burst->flash = R(ring);
  for (int i = 0; i < 24; ++i) {
    Image* p =
        UIStyle::Icon(rt->transform(), "Particle", kShapes[i % 4], {60.0f, 60.0f}, kColors[i % 6]);
    p->rectTransform()->anchorMin = p->rectTransform()->anchorMax =
        kCenter;  // canvas points about the centre
    p->gameObject()->SetActive(false);
    burst->particles.push_back(R(p));
  }
  return burst;
}

InterstitialLoadingPanel* BuildLoading(Transform* root) {
  RectTransform* rt = UIFactory::CreateStretched(root, "InterstitialLoadingPanel");
  Image* dim = UIFactory::CreateImage(rt->transform(), "Dim", {0.05f, 0.03f, 0.12f, 0.75f}, {0, 0});
  dim->rectTransform()->Stretch(-20, -20, -20, -20);
  Image* spinner = UIStyle::Icon(rt->transform(), "LoadingIcon", "spinner", {200.0f, 200.0f});
  spinner->rectTransform()->anchoredPosition = {0.0f, 60.0f};
  Text* label =
      UIStyle::HudText(rt->transform(), "Label", N_("LOADING..."), 60.0f, {700.0f, 90.0f});
  label->rectTransform()->anchoredPosition = {0.0f, -120.0f};
  auto* panel = rt->gameObject()->AddComponent<InterstitialLoadingPanel>(
      [&](InterstitialLoadingPanel& p) { p.loadingIcon = R(spinner->gameObject()); });
  rt->gameObject()->SetActive(false);
  return panel;
}

}  // namespace

GameUI BuildGameCanvas(engine::Engine& e) {
  GameUI ui;
  ui.canvas = UIFactory::CreateCanvas(e, "GameCanvas", 0);
  Transform* root = ui.canvas->transform();
  // Beneath everything: taps that miss every button reach the level controller's touch handling.
  Image* receiver = UIFactory::CreateImage(root, "TouchHandler", {0.0f, 0.0f, 0.0f, 0.0f}, {0, 0});
  receiver->rectTransform()->Stretch();
  ui.touchHandler = receiver->gameObject()->AddComponent<TouchHandler>();
  ui.startPanel = BuildStart(root);
  ui.playPanel = BuildPlay(root, ui.picksRow, ui);
  // The blink draws below the end screen: it shouts over the pile, never over the scores.
  ui.blinkMessage = BuildBlink(root);
  ui.endPanel = BuildEnd(root);
  ui.matchBurst = BuildBurst(root);
  ui.tutorialHand = BuildHand(root);
  ui.interstitialLoadingPanel = BuildLoading(root);
  return ui;
}

GameUI BuildGameUI(engine::Engine& e, GameManager& gm, GameSceneRefs& refs) {
  GameUI ui = BuildGameCanvas(e);
  refs.canvasRect = R(ui.canvas->GetComponent<RectTransform>());
  refs.touchHandler = R(ui.touchHandler);
  refs.startPanel = R(ui.startPanel);
  refs.playPanel = R(ui.playPanel);
  refs.endPanel = R(ui.endPanel);
  refs.tutorialHand = R(ui.tutorialHand);
  refs.blinkMessage = R(ui.blinkMessage);
  refs.interstitialLoadingPanel = R(ui.interstitialLoadingPanel);
  refs.picksRow = R(ui.picksRow);
  refs.matchBurst = R(ui.matchBurst);
  // The screens read the level and send it their buttons' requests; it tells them what changed.
  const engine::Ref<GameManager> level(&gm);
  ui.startPanel->controls = level;
  ui.playPanel->level = level;
  ui.playPanel->controls = level;
  ui.endPanel->level = level;
  ui.endPanel->controls = level;
  // The settings popup outlives the scene: it takes the timer setting to this scene's level.
  if (UIManager* popups = UIManager::Instance())
    if (auto* settings = static_cast<SettingPopup*>(popups->GetPopup<SettingPopup>()))
      settings->level = level;
  return ui;
}
