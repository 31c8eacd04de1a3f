/*
 * Builds the popups of the persistent layer in code, under one canvas. The builders share one
 * path: UIStyle::PopupFrame makes the popup's root and hands back its panel, the contents are laid
 * out on the panel, the popup component goes on the root, the buttons are bound to that component,
 * and UIStyle::FinishPopup ends the build. Rows and button pairs are written for left-to-right
 * reading and mirrored by RowX and PlaceInRow. Those read the language while the popup is being
 * built, so the side each item takes is settled at that moment.
 */
#include "scenes/persistent_ui.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_direction.h"
#include "engine/ui/translation.h"
#include "engine/ui/ui_factory.h"
#include "scenes/ui_style.h"
#include "ui/confirm_popup.h"
#include "ui/continue_popup.h"
#include "ui/language_row.h"
#include "ui/notify_popup.h"
#include "ui/rate_popup.h"
#include "ui/setting_popup.h"
#include "ui/ui_manager.h"
#include "ui/ui_switch.h"
#include "ui/video_reward_popup.h"

using engine::N_;
using engine::UIFactory;

namespace {

constexpr float kPanelWidth = 900.0f;  // canvas units; the reference width is 1080
// Two of these centred at -200 and 200 cover -370 to -30 and 30 to 370: a gap of 60 between them,
// and both inside the panel's half width of 450.
constexpr glm::vec2 kWideButton{340.0f, 150.0f};

// Adds the message, hung from the panel's top centre: `top` is the space above it and `height`
// grows downwards, so 130 and 240 fill the panel from 130 to 370. The width of 780 leaves 60 units
// free on each side.
engine::Text* Body(engine::GameObject* panel, const std::string& text, float top, float height) {
  engine::Text* t =
      UIFactory::CreateText(panel->transform(), "Message", text, 58.0f, UIFactory::kInk);
  t->rectTransform()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -top},
                            {kPanelWidth - 120.0f, height});
  t->lineSpacing = 1.15f;
  return t;
}

// Readers of a right-to-left language expect a row of buttons in the opposite order, and a
// settings row read from the right: its badge and label there, its switch on the left.
bool RightToLeft() { return engine::IsRightToLeftLanguage(engine::CurrentLanguage()); }
// Mirrors an offset measured from the panel's centre: 200 becomes -200 for a right-to-left
// language, and 0 stays where it is.
float RowX(float x) { return RightToLeft() ? -x : x; }
// Takes a left-to-right placement and reflects it within the parent when needed. Anchor, pivot and
// position must change together: anchor 0, pivot 0 and x 150 become anchor 1, pivot 1 and x -150,
// the same distance from the opposite edge. Size and the vertical values are left alone.
void PlaceInRow(engine::RectTransform* rt, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
                glm::vec2 size) {
  if (RightToLeft()) {
    anchor.x = 1.0f - anchor.x;
    pivot.x = 1.0f - pivot.x;
    pos.x = -pos.x;
  }
  rt->Place(anchor, pivot, pos, size);
}
// Keeps a row's text against the edge nearest its badge, which PlaceInRow moves to the other side.
engine::TextAnchor RowTextAlignment() {
  return RightToLeft() ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
}

// Adds a button that stands 60 units above the panel's bottom edge, so it fills 60 to 210. `x` is
// the left-to-right position of its centre; callers pass it unmirrored, as RowX is applied here
// and a second mirroring would undo the first.
engine::Button* BottomButton(engine::GameObject* panel, const std::string& name,
                             const std::string& label, glm::vec4 color, float x) {
  engine::Button* b = UIFactory::CreateButton(panel->transform(), name, label, kWideButton, color);
  b->rectTransform()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {RowX(x), 60.0f}, kWideButton);
  return b;
}

// The message starts empty and is filled through the popup's text reference. In the panel of 640
// it ends 370 below the top and the buttons begin at 430, so a longer message box needs a taller
// panel.
void BuildConfirm(engine::Transform* root) {
  engine::GameObject* panel = nullptr;
  engine::GameObject* go =
      UIStyle::PopupFrame(root, "ConfirmPopup", N_("CONFIRM"), {kPanelWidth, 640.0f}, panel);
  engine::Text* message = Body(panel, "", 130.0f, 240.0f);
  engine::Button* yes = BottomButton(panel, "Yes", N_("YES"), UIFactory::kGreen, 200.0f);
  engine::Button* no = BottomButton(panel, "No", N_("NO"), UIFactory::kPink, -200.0f);
  // The lambda captures the local `message` by reference, so it has to run inside this call,
  // before the builder returns.
  auto* popup = go->AddComponent<ConfirmPopup>(
      [&](ConfirmPopup& p) { p.text = engine::Ref<engine::Text>(message); });
  // The popup pointer is captured by value, because the local variable is gone by the time of a
  // click.
  yes->Bind("ConfirmPopup.OnClickYes", [popup] { popup->OnClickYes(); });
  no->Bind("ConfirmPopup.OnClickNo", [popup] { popup->OnClickNo(); });
  UIStyle::FinishPopup(go, panel);
}

// Laid out like the confirmation, but there is nothing to choose: the one button goes straight to
// Hide. At x 0 it stays in the middle in either reading direction.
void BuildNotify(engine::Transform* root) {
  engine::GameObject* panel = nullptr;
  engine::GameObject* go =
      UIStyle::PopupFrame(root, "NotifyPopup", N_("NOTICE"), {kPanelWidth, 640.0f}, panel);
  engine::Text* message = Body(panel, "", 130.0f, 240.0f);
  engine::Button* ok = BottomButton(panel, "Ok", N_("OK"), UIFactory::kBlue, 0.0f);
  auto* popup = go->AddComponent<NotifyPopup>(
      [&](NotifyPopup& p) { p.text = engine::Ref<engine::Text>(message); });
  ok->Bind("NotifyPopup.Hide", [popup] { popup->Hide(); });
  UIStyle::FinishPopup(go, panel);
}

// From the top of the 760 panel, the stars take 120 to 270, the message 290 to 510 and the buttons
// 550 to 700. A change to one height moves into the next block unless the others follow.
void BuildRate(engine::Transform* root) {
  engine::GameObject* panel = nullptr;
  engine::GameObject* go =
      UIStyle::PopupFrame(root, "RatePopup", N_("RATE US"), {kPanelWidth, 760.0f}, panel);
  // Five gold stars, the middle one a little larger.
  engine::RectTransform* stars = UIFactory::CreateRect(panel->transform(), "Stars");
  stars->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -120.0f}, {700.0f, 150.0f});
  // Centres fall at -270, -135, 0, 135 and 270. The middle star reaches 75 to either side, just
  // where its neighbours' boxes begin, so a larger one would overlap them. The row is symmetric
  // and needs no mirroring.
  for (int i = 0; i < 5; ++i) {
    const float size = i == 2 ? 150.0f : 120.0f;
    engine::Image* star =
        UIStyle::Icon(stars->transform(), "Star", "star", {size, size}, UIStyle::kGold);
    star->rectTransform()->anchoredPosition = {(i - 2) * 135.0f, i == 2 ? 6.0f : -6.0f};
  }
  Body(panel, N_("Enjoying the game?\nTap RATE and leave us five stars!"), 290.0f, 220.0f);
  engine::Button* rate = BottomButton(panel, "Rate", N_("RATE"), UIFactory::kGreen, 200.0f);
  engine::Button* later = BottomButton(panel, "Later", N_("LATER"), UIFactory::kOrange, -200.0f);
  auto* popup = go->AddComponent<RatePopup>();
  rate->Bind("RatePopup.OnClickRate", [popup] { popup->OnClickRate(); });
  later->Bind("RatePopup.Hide", [popup] { popup->Hide(); });
  UIStyle::FinishPopup(go, panel);
}

// One settings row: a round coloured badge with a glyph, a label, and the switch on the right
// (no switch with an empty handler: the row is in *rowOut for another control).
UISwitch* SettingRow(engine::GameObject* panel, const char* label, const char* picture,
                     glm::vec4 color, float y, const std::string& handler,
                     engine::Transform** rowOut = nullptr) {
  // The object's name comes from the untranslated label, for example "SOUNDRow".
  engine::RectTransform* row =
      UIFactory::CreateRect(panel->transform(), std::string(label) + "Row");
  // The pivot is the row's centre, so `y` is the centre's offset from the panel's top: -170 with a
  // height of 140 covers 100 to 240.
  row->Place({0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, y}, {kPanelWidth - 100.0f, 140.0f});
  engine::Image* plate =
      UIFactory::CreateImage(row->transform(), "Plate", {0.96f, 0.93f, 0.99f, 1.0f}, {0, 0}, 44.0f);
  // Stretch fits the plate to the row, which is why it is created without a size.
  plate->rectTransform()->Stretch();
  plate->raycastTarget = false;
  // A corner radius of 48, half of 96, makes the badge round. Centred at 78, it spans 30 to 126
  // and ends 24 units before the label.
  engine::Image* badge =
      UIFactory::CreateImage(row->transform(), "Badge", color, {96.0f, 96.0f}, 48.0f);
  PlaceInRow(badge->rectTransform(), {0.0f, 0.5f}, {0.5f, 0.5f}, {78.0f, 0.0f}, {96.0f, 96.0f});
  badge->raycastTarget = false;
  UIStyle::Icon(badge->transform(), "Icon", picture, {60.0f, 60.0f});
  engine::Text* text =
      UIFactory::CreateText(row->transform(), "Label", label, 56.0f, UIFactory::kInk);
  // The row is 800 wide: the label from 150 to 540, clear of the switch from 550 to 770.
  PlaceInRow(text->rectTransform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {150.0f, 0.0f}, {390.0f, 100.0f});
  text->alignment = RowTextAlignment();
  text->wrap = false;
  // Set before the early return below, since the callers that pass no handler are the ones that
  // need the row.
  if (rowOut) *rowOut = row->transform();
  if (handler.empty()) return nullptr;
  // The position given here is provisional: PlaceInRow sets the final one, mirrored if need be.
  UISwitch* sw = UIStyle::Switch(row->transform(), handler, {0.0f, 0.0f});
  PlaceInRow(sw->GetComponent<engine::RectTransform>(), {1.0f, 0.5f}, {0.5f, 0.5f}, {-140.0f, 0.0f},
             {220.0f, 110.0f});
  if (auto* b = sw->GetComponent<engine::Button>())
    UIStyle::WidenHitArea(b, {240.0f, UIStyle::kMinTouchUnits});
  return sw;
}

// The LANGUAGE row: a label, and a button naming the language in use that steps to the next.
// The badge's "Aa" is text, so its green is dark enough for white text on it (4.5:1).
constexpr glm::vec4 kLanguageBadge{0.16f, 0.50f, 0.22f, 1.0f};

// Repeats SettingRow's plate, badge and label with the same measures, because its badge holds text
// in place of a picture and its label is narrower to make room for a wider button. A change to the
// look of the rows has to be made in both functions.
void LanguageSettingRow(engine::GameObject* panel, float y) {
  engine::RectTransform* row = UIFactory::CreateRect(panel->transform(), "LANGUAGERow");
  row->Place({0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, y}, {kPanelWidth - 100.0f, 140.0f});
  engine::Image* plate =
      UIFactory::CreateImage(row->transform(), "Plate", {0.96f, 0.93f, 0.99f, 1.0f}, {0, 0}, 44.0f);
  plate->rectTransform()->Stretch();
  plate->raycastTarget = false;
  engine::Image* badge =
      UIFactory::CreateImage(row->transform(), "Badge", kLanguageBadge, {96.0f, 96.0f}, 48.0f);
  PlaceInRow(badge->rectTransform(), {0.0f, 0.5f}, {0.5f, 0.5f}, {78.0f, 0.0f}, {96.0f, 96.0f});
  badge->raycastTarget = false;
  engine::Text* glyph =
      UIFactory::CreateText(badge->transform(), "Icon", "", 48.0f, glm::vec4(1.0f));
  glyph->SetText("Aa");  // a picture, not a word: never translated
  engine::Text* text =
      UIFactory::CreateText(row->transform(), "Label", N_("LANGUAGE"), 56.0f, UIFactory::kInk);
  // The row is 800 wide: the label from 150 to 440, a gap, the button from 460 to 780.
  PlaceInRow(text->rectTransform(), {0.0f, 0.5f}, {0.0f, 0.5f}, {150.0f, 0.0f}, {290.0f, 100.0f});
  text->alignment = RowTextAlignment();
  text->wrap = false;
  constexpr glm::vec2 kChoice{320.0f, 100.0f};
  // The button's own label is left empty; the language name goes in the separate text below, which
  // LanguageRow is given to write to.
  engine::Button* choice =
      UIFactory::CreateButton(row->transform(), "Choice", "", kChoice, UIStyle::kPurple);
  PlaceInRow(choice->rectTransform(), {1.0f, 0.5f}, {1.0f, 0.5f}, {-20.0f, 0.0f}, kChoice);
  UIStyle::WidenHitArea(choice, {kChoice.x, UIStyle::kMinTouchUnits});
  engine::Text* name =
      UIFactory::CreateText(choice->transform(), "Name", "", 44.0f, glm::vec4(1.0f));
  name->rectTransform()->Stretch(24.0f, 16.0f, 24.0f, 4.0f);
  // The text covers the button, so it must not take the touch meant for it.
  name->raycastTarget = false;
  // The component sits on the row itself and not on the popup, so the settings popup needs no
  // reference to this row.
  auto* language = row->gameObject()->AddComponent<LanguageRow>(
      [&](LanguageRow& r) { r.nameText = engine::Ref<engine::Text>(name); });
  // The bound name has the settings popup's prefix, but the click goes to the row's own component.
  choice->Bind("SettingPopup.OnClickLanguage", [language] { language->OnClickNext(); });
}

// Seven rows stand 160 apart, centred from -170 to -1130, which leaves 20 units between them. The
// last ends 1200 below the top of the 1540 panel, and the privacy buttons begin at 1280. One more
// row of 160 therefore needs a taller panel; the items anchored to the bottom then move down with
// it.
void BuildSetting(engine::Transform* root) {
  engine::GameObject* panel = nullptr;
  engine::GameObject* go =
      UIStyle::PopupFrame(root, "SettingPopup", N_("SETTINGS"), {kPanelWidth, 1540.0f}, panel);
  // The handler string also decides whether the row gets a switch: an empty one makes SettingRow
  // return null.
  UISwitch* sound = SettingRow(panel, N_("SOUND"), "sound", UIFactory::kBlue, -170.0f,
                               "SettingPopup.soundSwitch");
  UISwitch* music = SettingRow(panel, N_("MUSIC"), "music", UIStyle::kPurple, -330.0f,
                               "SettingPopup.musicSwitch");
  UISwitch* vibration = SettingRow(panel, N_("VIBRATION"), "vibration", UIFactory::kOrange, -490.0f,
                                   "SettingPopup.vibrationSwitch");
  UISwitch* timer = SettingRow(panel, N_("TIMER"), "timer", UIFactory::kPink, -650.0f,
                               "SettingPopup.timerSwitch");
  // Less motion on screen: the row below the timer's.
  UISwitch* reducedMotion = SettingRow(panel, N_("REDUCED MOTION"), "spinner", UIFactory::kBlue,
                                       -810.0f, "SettingPopup.reducedMotionSwitch");
  // The text size: a row like the others with a button in the switch's place that steps
  // through 100 %, 150 % and 200 %.
  engine::Transform* sizeRow = nullptr;
  // The empty handler means no switch, so the result is dropped and `sizeRow` carries the row to
  // the button below.
  SettingRow(panel, N_("TEXT SIZE"), "zoom_in", UIStyle::kPurple, -970.0f, "", &sizeRow);
  constexpr glm::vec2 kSizeButton{220.0f, 110.0f};
  engine::Button* textSize =
      UIFactory::CreateButton(sizeRow, "TextSize", "100 %", kSizeButton, UIStyle::kPurple);
  // The same anchor, offset and size as a switch, so the button lines up with the controls above
  // it.
  PlaceInRow(textSize->rectTransform(), {1.0f, 0.5f}, {0.5f, 0.5f}, {-140.0f, 0.0f}, kSizeButton);
  UIStyle::WidenHitArea(textSize, {240.0f, UIStyle::kMinTouchUnits});

  LanguageSettingRow(panel, -1130.0f);

  // Two privacy buttons side by side: the policy page, and the consent form again.
  constexpr glm::vec2 kPrivacyButton{400.0f, 130.0f};
  // At centres -210 and 210 the two buttons cover -410 to -10 and 10 to 410: 20 units apart, and
  // 40 from the panel's edges.
  engine::Button* privacy = UIFactory::CreateButton(
      panel->transform(), "Privacy", N_("PRIVACY POLICY"), kPrivacyButton, UIFactory::kBlue);
  privacy->rectTransform()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {RowX(-210.0f), 130.0f},
                                  kPrivacyButton);
  engine::Button* choices =
      UIFactory::CreateButton(panel->transform(), "PrivacyChoices", N_("PRIVACY CHOICES"),
                              kPrivacyButton, UIStyle::kPurple);
  choices->rectTransform()->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {RowX(210.0f), 130.0f},
                                  kPrivacyButton);
  // LabelOf may give null, so a button without a label is passed over. With wrapping off, each
  // label has to fit the 400 units in one line.
  for (engine::Button* b : {privacy, choices})
    if (engine::Text* l = UIFactory::LabelOf(b)) {
      l->fontSize = 38.0f;
      l->wrap = false;
    }
  engine::Text* caption = UIFactory::CreateText(panel->transform(), "VersionCaption", N_("VERSION"),
                                                40.0f, UIStyle::kSoftInk);
  // The caption ends 10 units before the centre and the version starts 10 after it. Mirroring
  // swaps the two sides, so the caption still comes first in reading order.
  PlaceInRow(caption->rectTransform(), {0.5f, 0.0f}, {1.0f, 0.0f}, {-10.0f, 48.0f},
             {300.0f, 60.0f});
  // The opposite of RowTextAlignment: the caption is pushed towards the centre, next to the
  // version text.
  caption->alignment =
      RightToLeft() ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight;
  engine::Text* version =
      UIFactory::CreateText(panel->transform(), "Version", "", 40.0f, UIFactory::kInk);
  PlaceInRow(version->rectTransform(), {0.5f, 0.0f}, {0.0f, 0.0f}, {10.0f, 48.0f}, {300.0f, 60.0f});
  version->alignment = RowTextAlignment();
  engine::Button* close = UIStyle::CloseButton(panel);

  // Goes on after the rows, because it takes references to the controls they made. The privacy and
  // close buttons are not handed over; they reach the popup only through their bindings.
  auto* popup = go->AddComponent<SettingPopup>([&](SettingPopup& p) {
    p.soundSwitch = engine::Ref<UISwitch>(sound);
    p.musicSwitch = engine::Ref<UISwitch>(music);
    p.vibrationSwitch = engine::Ref<UISwitch>(vibration);
    p.timerSwitch = engine::Ref<UISwitch>(timer);
    p.reducedMotionSwitch = engine::Ref<UISwitch>(reducedMotion);
    p.textSizeButton = engine::Ref<engine::Button>(textSize);
    p.version = engine::Ref<engine::Text>(version);
  });
  privacy->Bind("SettingPopup.OpenPrivacyPolicy", [popup] { popup->OpenPrivacyPolicy(); });
  choices->Bind("SettingPopup.OnClickPrivacyChoices", [popup] { popup->OnClickPrivacyChoices(); });
  close->Bind("SettingPopup.Hide", [popup] { popup->Hide(); });
  textSize->Bind("SettingPopup.OnClickTextSize", [popup] { popup->OnClickTextSize(); });
  UIStyle::FinishPopup(go, panel);
}

// A rewarded-video offer: +TIME's, or the one a booster with no uses left opens.
template <class Popup>
void BuildVideoOffer(engine::Transform* root, const std::string& name, const std::string& title,
                     const std::string& message) {
  // `name` is both the object's name and the prefix of the bound handler names. `Popup` can be any
  // component with OnClickWatch and Hide, and it needs no references to the contents.
  engine::GameObject* panel = nullptr;
  engine::GameObject* go = UIStyle::PopupFrame(root, name, title, {kPanelWidth, 800.0f}, panel);
  engine::Image* badge = UIFactory::CreateImage(panel->transform(), "Badge", UIFactory::kOrange,
                                                {200.0f, 200.0f}, 100.0f);
  badge->rectTransform()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -110.0f}, {200.0f, 200.0f});
  // The gradient runs between `color` and `gradientColor`, so the flat orange given at creation is
  // replaced by a shade of it.
  badge->useGradient = true;
  badge->color = UIFactory::Shade(UIFactory::kOrange, 0.25f);
  badge->gradientColor = UIFactory::kOrange;
  UIStyle::Icon(badge->transform(), "Icon", "video", {120.0f, 120.0f});
  Body(panel, message, 330.0f, 200.0f);
  engine::Button* watch = BottomButton(panel, "Watch", N_("WATCH"), UIFactory::kGreen, 0.0f);
  // Only the size changes: with the pivot at the bottom centre, the button grows evenly to 220 on
  // each side and keeps its bottom edge.
  watch->rectTransform()->sizeDelta = {440.0f, 150.0f};
  engine::Button* close = UIStyle::CloseButton(panel);
  auto* popup = go->AddComponent<Popup>();
  // With the name "HintVideoPopup" this binds "HintVideoPopup.OnClickWatch".
  watch->Bind(name + ".OnClickWatch", [popup] { popup->OnClickWatch(); });
  close->Bind(name + ".Hide", [popup] { popup->Hide(); });
  UIStyle::FinishPopup(go, panel);
}

// The offer when the clock runs out: a video for more time, or the end of the level.
void BuildContinue(engine::Transform* root) {
  // Shares the look of BuildVideoOffer but has a second button. NO and the corner button take
  // different paths, OnClickNo and Hide, so they are not interchangeable.
  engine::GameObject* panel = nullptr;
  engine::GameObject* go =
      UIStyle::PopupFrame(root, "ContinuePopup", N_("OUT OF TIME"), {kPanelWidth, 800.0f}, panel);
  engine::Image* badge = UIFactory::CreateImage(panel->transform(), "Badge", UIFactory::kOrange,
                                                {200.0f, 200.0f}, 100.0f);
  badge->rectTransform()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -110.0f}, {200.0f, 200.0f});
  badge->useGradient = true;
  badge->color = UIFactory::Shade(UIFactory::kOrange, 0.25f);
  badge->gradientColor = UIFactory::kOrange;
  UIStyle::Icon(badge->transform(), "Icon", "video", {120.0f, 120.0f});
  Body(panel, N_("Watch a short video\nto keep playing!"), 330.0f, 200.0f);
  // The figure is plain text here, so a change to the time granted has to be made in this label
  // too.
  engine::Button* watch = BottomButton(panel, "Watch", N_("+30 s"), UIFactory::kGreen, 200.0f);
  engine::Button* no = BottomButton(panel, "No", N_("NO"), UIFactory::kPink, -200.0f);
  engine::Button* close = UIStyle::CloseButton(panel);
  auto* popup = go->AddComponent<ContinuePopup>();
  watch->Bind("ContinuePopup.OnClickWatch", [popup] { popup->OnClickWatch(); });
  no->Bind("ContinuePopup.OnClickNo", [popup] { popup->OnClickNo(); });
  close->Bind("ContinuePopup.Hide", [popup] { popup->Hide(); });
  UIStyle::FinishPopup(go, panel);
}

}  // namespace

// Meant to run once: each call would add another canvas with a full set of popups and another
// manager.
void BuildPersistentUI(engine::Engine& engine) {
  engine::Canvas* canvas = UIFactory::CreateCanvas(engine, "UIManager", PopupCanvasSortingOrder);
  engine::Transform* root = canvas->transform();
  // Later siblings draw on top: the general confirmation and notice come last, so the notice
  // opens over the rewarded-video offer that asked for it.
  BuildRate(root);
  BuildSetting(root);
  // The template argument picks the class that answers the buttons, while the string only names
  // it, so the two must be kept in step by hand.
  BuildVideoOffer<VideoRewardPopup>(root, "VideoRewardPopup", N_("MORE TIME"),
                                    N_("Watch a short video\nto get more time on the clock!"));
  BuildVideoOffer<HintVideoPopup>(root, "HintVideoPopup", N_("MORE HINTS"),
                                  N_("Watch a short video\nto get three more hints!"));
  BuildContinue(root);
  BuildConfirm(root);
  BuildNotify(root);
  // The manager goes on last so that its start finds every popup above already in place.
  canvas->gameObject()->AddComponent<UIManager>();
}
