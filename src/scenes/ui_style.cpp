/*
 * Assembles the game's shared UI pieces out of toolkit primitives and sets their look. Small
 * builders feed larger ones: IconButton places an Icon on a button, CloseButton is an IconButton
 * with a wider hit area, and the title in PopupFrame comes from HudText. A popup is built in
 * order: PopupFrame makes the root and panel, the caller adds its content and popup component, and
 * FinishPopup attaches the effects and hides the root. Nothing is stored between calls; each
 * returned pointer refers to an object placed below the given parent.
 */
#include "scenes/ui_style.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "ui/popup_effect_fade.h"
#include "ui/popup_effect_move.h"
#include "ui/ui_popup.h"
#include "ui/ui_switch.h"

using engine::UIFactory;

engine::Image* UIStyle::Icon(engine::Transform* parent, const std::string& name,
                             const std::string& picture, glm::vec2 size, glm::vec4 color) {
  // Colour and size are applied at creation, so without a current UISystem the image still exists,
  // only with no sprite assigned.
  engine::Image* im = UIFactory::CreateImage(parent, name, color, size);
  if (engine::UISystem* ui = engine::UISystem::current())
    im->sprite = ui->resources().LoadSprite("UI/" + picture + ".png");
  im->type = engine::Image::Type::Simple;
  // Keeps a picture that is not square from being stretched to fill `size`.
  im->preserveAspect = true;
  // Icons sit on top of buttons, so they must not catch the tap meant for the control beneath.
  im->raycastTarget = false;
  return im;
}

engine::Button* UIStyle::IconButton(engine::Transform* parent, const std::string& name,
                                    const std::string& picture, glm::vec2 size, glm::vec4 color) {
  engine::Button* b = UIFactory::CreateButton(parent, name, "", size, color);
  engine::Image* face = UIFactory::FaceOf(b);
  // The glyph is a square sized from the shorter side, so it fits wide and tall buttons alike: a
  // 120 x 120 button gets a glyph of 69.6 units.
  const float glyph = std::min(size.x, size.y) * 0.58f;
  // The icon goes below the button's face when there is one, otherwise directly below the button.
  engine::Image* icon =
      Icon(face ? face->transform() : b->transform(), "Icon", picture, {glyph, glyph});
  icon->shadow = false;
  return b;
}

engine::Text* UIStyle::HudText(engine::Transform* parent, const std::string& name,
                               const std::string& text, float size, glm::vec2 box,
                               glm::vec4 color) {
  engine::Text* t = UIFactory::CreateText(parent, name, text, size, color, box);
  // The outline grows with the text but never drops below 3 units: size 72 gives 5.04, while size
  // 40 would give 2.8 and gets 3.
  t->outlineWidth = std::max(3.0f, size * 0.07f);
  t->outlineColor = {0.16f, 0.08f, 0.30f, 0.85f};
  t->shadowOffset = {0.0f, -5.0f};
  t->shadowColor = {0.10f, 0.04f, 0.20f, 0.45f};
  return t;
}

UISwitch* UIStyle::Switch(engine::Transform* parent, const std::string& handlerName,
                          glm::vec2 position) {
  constexpr glm::vec2 kTrack{220.0f, 110.0f};
  constexpr float kKnob = 92.0f;
  // The last argument is half the track's height, 55 units, which rounds both ends into a pill;
  // the knob does the same with half of 92 to become a circle.
  engine::Image* track =
      UIFactory::CreateImage(parent, "Switch", kSwitchOff, kTrack, kTrack.y * 0.5f);
  track->rectTransform()->anchoredPosition = position;
  track->shadow = true;
  track->shadowOffset = {0.0f, 4.0f};  // an inner-looking lip along the top edge
  track->shadowBlur = 6.0f;
  track->shadowColor = {0.1f, 0.05f, 0.2f, 0.18f};
  engine::Image* knob =
      UIFactory::CreateImage(track->transform(), "Knob", kWhite, {kKnob, kKnob}, kKnob * 0.5f);
  // The knob lets taps through to the track, whose object carries the button.
  knob->raycastTarget = false;
  knob->shadow = true;
  knob->shadowOffset = {0.0f, -5.0f};
  knob->shadowBlur = 8.0f;
  knob->shadowColor = {0.1f, 0.05f, 0.2f, 0.35f};
  engine::GameObject* go = track->gameObject();
  // The switch gets references to the track as the part it recolours and to the knob as the part
  // it moves, so both must exist before this point.
  auto* sw = go->AddComponent<UISwitch>([&](UISwitch& s) {
    s.border = engine::Ref<engine::Image>(track);
    s.circle = engine::Ref<engine::RectTransform>(knob->rectTransform());
    s.colorOn = UIFactory::kGreen;
    s.colorOff = kSwitchOff;
  });
  auto* button =
      go->AddComponent<engine::Button>([](engine::Button& b) { b.pressedScale = 0.97f; });
  // The handler holds a plain pointer to the switch. Both components live on the same object, so
  // don't remove the switch while leaving the button in place.
  button->Bind(handlerName, [sw] { sw->OnClick(); });
  return sw;
}

engine::GameObject* UIStyle::PopupFrame(engine::Transform* canvasRoot, const std::string& name,
                                        const std::string& title, glm::vec2 panelSize,
                                        engine::GameObject*& outPanel) {
  engine::RectTransform* root = UIFactory::CreateStretched(canvasRoot, name);

  // The backdrop dims the game and takes every tap that misses the panel.
  engine::Image* dim = UIFactory::CreateImage(root->transform(), "Dim", UIFactory::kDim, {0, 0});
  // Negative insets push the backdrop 40 units past the root on every side. It is created before
  // the panel, so the panel lies over it.
  dim->rectTransform()->Stretch(-40.0f, -40.0f, -40.0f, -40.0f);

  engine::Image* panel = UIFactory::CreatePanel(root->transform(), "Panel", panelSize);
  panel->rectTransform()->anchoredPosition = {0.0f, 40.0f};
  outPanel = panel->gameObject();

  // A ribbon straddling the panel's top edge carries the title.
  engine::Image* ribbon = UIFactory::CreateImage(panel->transform(), "Ribbon", kPurple,
                                                 {panelSize.x * 0.74f, 132.0f}, 66.0f);
  // Anchored to the middle of the panel's top edge with a centred pivot, so 66 of the ribbon's 132
  // units rise above the panel and 66 hang over it. Content placed below the panel has to leave
  // that lower half free.
  ribbon->rectTransform()->Place({0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                                 {panelSize.x * 0.74f, 132.0f});
  ribbon->useGradient = true;
  // Replaces the flat purple given at creation: the gradient runs between two shades of the same
  // colour.
  ribbon->color = UIFactory::Shade(kPurple, 0.18f);
  ribbon->gradientColor = UIFactory::Shade(kPurple, -0.08f);
  ribbon->shadow = true;
  ribbon->shadowOffset = {0.0f, -8.0f};
  ribbon->shadowBlur = 0.0f;
  ribbon->shadowColor = UIFactory::Shade(kPurple, -0.45f);
  // 72 units: 24 points on a 360-point phone, large text, which needs 3:1 on the ribbon (3.1).
  engine::Text* t = HudText(ribbon->transform(), "Title", title, 72.0f, {0, 0});
  // Sets the title's real extent, since it was created with an empty box: the ribbon less 40 units
  // at each side and 8 at top and bottom, so 116 units high.
  t->rectTransform()->Stretch(40.0f, 8.0f, 40.0f, 8.0f);
  t->wrap = false;
  // Drops the outline HudText has just set; the title keeps only its shadow, with a shorter
  // offset.
  t->outlineWidth = 0.0f;
  t->shadowOffset = {0.0f, -4.0f};
  return root->gameObject();
}

engine::Button* UIStyle::CloseButton(engine::GameObject* panel) {
  engine::Button* b =
      IconButton(panel->transform(), "Close", "close", {120.0f, 120.0f}, UIFactory::kPink);
  // The button's centre lies 36 units in from the corner on both axes. With a half size of 60, it
  // sticks out 24 units past the panel's top and right edges.
  b->rectTransform()->Place({1.0f, 1.0f}, {0.5f, 0.5f}, {-36.0f, -36.0f}, {120.0f, 120.0f});
  // At 3 units to the point, 120 units are only 40 points, so the touch area is widened by 10
  // units on each side.
  WidenHitArea(b, {kMinTouchUnits, kMinTouchUnits});
  return b;
}

void UIStyle::WidenHitArea(engine::Button* b, glm::vec2 size) {
  // Fully transparent, and a child of the button, so it moves and hides with it.
  engine::Image* area =
      UIFactory::CreateImage(b->transform(), "HitArea", {0.0f, 0.0f, 0.0f, 0.0f}, size);
  area->rectTransform()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
}

void UIStyle::FinishPopup(engine::GameObject* root, engine::GameObject* panel) {
  root->AddComponent<engine::CanvasGroup>();  // the fade's (first on the object)
  // Without a UIPopup on the root at this moment, no cover group is made, which is why the popup
  // component must come first. The cover group is a second CanvasGroup, separate from the one the
  // fade uses.
  if (UIPopup* popup = root->GetComponent<UIPopup>())
    popup->coverGroup = engine::Ref<engine::CanvasGroup>(root->AddComponent<engine::CanvasGroup>());
  root->AddComponent<PopupEffectFade>();
  // The slide is given the panel rather than the root, so the backdrop is not part of the moved
  // content.
  root->AddComponent<PopupEffectMove>([panel](PopupEffectMove& m) {
    m.moveContent = engine::Ref<engine::GameObject>(panel);
    m.moveDistance = 500.0f;
  });
  root->SetActive(false);
}
