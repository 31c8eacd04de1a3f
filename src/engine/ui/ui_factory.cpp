/*
 * Builds ready-made UI objects: each creator makes a game object, gives it a RectTransform, then
 * adds and configures the components that draw or take input. The larger ones build on the
 * smaller: a panel is an image with a shadow, and a button's label comes from CreateText, which
 * also attaches the translation. A button is a small tree, the root holding the lip and the
 * Button, its child "Face" the coloured front, and "Label" under that the text. FaceOf and LabelOf
 * find these by name, so the names must stay in step with CreateButton.
 */
#include "engine/ui/ui_factory.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/translated_label.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// The engine is reached through the parent, so parent must not be null.
GameObject* NewChild(Transform* parent, const std::string& name) {
  return parent->gameObject()->engine()->CreateObject(name, parent);
}

// Gives a null sprite when the radius is zero or less or no UISystem is current, so the creators
// still work without one.
SpritePtr Rounded(float radius) {
  UISystem* ui = UISystem::current();
  return ui && radius > 0.0f ? ui->resources().RoundedRect(radius) : nullptr;
}
}  // namespace

// Positive t moves each channel towards white, negative t towards black, and alpha stays. A
// channel of 0.5 becomes 0.61 at t = 0.22 and 0.325 at t = -0.35.
glm::vec4 UIFactory::Shade(glm::vec4 c, float t) {
  const glm::vec3 rgb(c);
  const glm::vec3 out = t >= 0.0f ? rgb + (glm::vec3(1.0f) - rgb) * t : rgb * (1.0f + t);
  return {glm::clamp(out, glm::vec3(0.0f), glm::vec3(1.0f)), c.a};
}

// Takes the engine as an argument, unlike the other creators, which get it from their parent.
Canvas* UIFactory::CreateCanvas(Engine& engine, const std::string& name, int sortingOrder,
                                Transform* parent) {
  GameObject* go = engine.CreateObject(name, parent);
  go->AddComponent<RectTransform>();
  go->AddComponent<CanvasScaler>();
  return go->AddComponent<Canvas>([sortingOrder](Canvas& c) { c.sortingOrder = sortingOrder; });
}

RectTransform* UIFactory::CreateRect(Transform* parent, const std::string& name) {
  return NewChild(parent, name)->AddComponent<RectTransform>();
}

RectTransform* UIFactory::CreateStretched(Transform* parent, const std::string& name) {
  auto* rt = CreateRect(parent, name);
  rt->Stretch();
  return rt;
}

Image* UIFactory::CreateImage(Transform* parent, const std::string& name, glm::vec4 color,
                              glm::vec2 size, float radius) {
  GameObject* go = NewChild(parent, name);
  go->AddComponent<RectTransform>([size](RectTransform& rt) { rt.sizeDelta = size; });
  return go->AddComponent<Image>([&](Image& im) {
    im.color = color;
    im.sprite = Rounded(radius);
  });
}

// Takes size before colour, the other way round from CreateImage.
Image* UIFactory::CreatePanel(Transform* parent, const std::string& name, glm::vec2 size,
                              glm::vec4 color, float radius) {
  Image* im = CreateImage(parent, name, color, size, radius);
  im->shadow = true;
  im->shadowOffset = {0.0f, -14.0f};
  im->shadowBlur = 28.0f;
  im->shadowColor = {0.10f, 0.05f, 0.20f, 0.30f};
  return im;
}

Text* UIFactory::CreateText(Transform* parent, const std::string& name, const std::string& text,
                            float fontSize, glm::vec4 color, glm::vec2 size) {
  GameObject* go = NewChild(parent, name);
  go->AddComponent<RectTransform>([size](RectTransform& rt) {
    // Both sides must be positive for a fixed size; otherwise the text stretches.
    if (size.x > 0.0f && size.y > 0.0f)
      rt.sizeDelta = size;
    else
      rt.Stretch();
  });
  Text* label = go->AddComponent<Text>([&](Text& t) {
    t.fontSize = fontSize;
    t.color = color;
    // The minimum is 40% of the size but at least 12, and never above the size itself: 40 gives
    // 16, 20 gives 12, 10 gives 10.
    t.minFontSize = std::min(fontSize, std::max(12.0f, fontSize * 0.4f));
  });
  // Comes after the Text, because Apply looks for one on the same object and does nothing without
  // it. An empty text gets no TranslatedLabel.
  if (!text.empty()) {
    go->AddComponent<TranslatedLabel>([&](TranslatedLabel& l) { l.source = text; })->Apply();
  }
  return label;
}

Button* UIFactory::CreateButton(Transform* parent, const std::string& name,
                                const std::string& label, glm::vec2 size, glm::vec4 color,
                                float radius) {
  // A negative radius asks for one derived from the shorter side: 300x100 gives 30. Zero is kept
  // and means no rounded sprite.
  if (radius < 0.0f) radius = std::min(size.x, size.y) * 0.3f;
  constexpr float kLip = 12.0f;  // canvas units of darker base showing under the face
  GameObject* go = NewChild(parent, name);
  go->AddComponent<RectTransform>([size](RectTransform& rt) { rt.sizeDelta = size; });
  // The lip covers the whole button and takes the pointer; it also casts a faint soft shadow.
  go->AddComponent<Image>([&](Image& im) {
    im.color = Shade(color, -0.35f);
    im.sprite = Rounded(radius);
    im.shadow = true;
    im.shadowOffset = {0.0f, -6.0f};
    im.shadowBlur = 10.0f;
    im.shadowColor = {0.1f, 0.05f, 0.2f, 0.22f};
  });
  GameObject* faceGo = NewChild(go->transform(), "Face");
  faceGo->AddComponent<RectTransform>(
      [&](RectTransform& rt) { rt.Stretch(0.0f, kLip, 0.0f, 0.0f); });
  Image* face = faceGo->AddComponent<Image>([&](Image& im) {
    im.color = Shade(color, 0.22f);
    im.useGradient = true;
    im.gradientColor = color;
    im.sprite = Rounded(radius);
    // Leaves the pointer to the root's image, which also covers the lip.
    im.raycastTarget = false;
  });
  if (!label.empty()) {
    // The font is 42% of the height up to 64: a height of 100 gives 42, one of 200 gives 64 and
    // not 84.
    Text* t = CreateText(faceGo->transform(), "Label", label, std::min(size.y * 0.42f, 64.0f),
                         glm::vec4(1.0f));
    // Insets grow with the corner radius to keep the text off the rounding: a radius of 30 gives
    // 12.
    t->rectTransform()->Stretch(radius * 0.4f, 4.0f, radius * 0.4f, 4.0f);
    t->shadowOffset = {0.0f, -4.0f};
    t->shadowColor = {Shade(color, -0.55f).r, Shade(color, -0.55f).g, Shade(color, -0.55f).b,
                      0.55f};
    // A dark rim: white on a light candy face alone reads at about 2:1; against the rim at 7:1.
    t->outlineWidth = std::max(3.0f, t->fontSize * 0.07f);
    t->outlineColor = Shade(color, -0.55f);
  }
  // Added last, once the face it targets exists. The sink is half the lip, 6 units, so part of the
  // lip remains below a face lowered that far.
  return go->AddComponent<Button>([face](Button& b) {
    b.targetGraphic = face;
    b.pressedSink = kLip * 0.5f;
  });
}

// Has no Image, so it adds nothing to draw.
PointerReceiver* UIFactory::CreateFullScreenReceiver(Transform* parent, const std::string& name) {
  GameObject* go = NewChild(parent, name);
  go->AddComponent<RectTransform>([](RectTransform& rt) { rt.Stretch(); });
  return go->AddComponent<PointerReceiver>();
}

// Null for a null button or one without a "Face" child.
Image* UIFactory::FaceOf(Button* button) {
  Transform* f = button ? button->transform()->Find("Face") : nullptr;
  return f ? f->gameObject()->GetComponent<Image>() : nullptr;
}

// Also null for a button made with an empty label, since CreateButton then adds no "Label".
Text* UIFactory::LabelOf(Button* button) {
  Transform* f = button ? button->transform()->Find("Face") : nullptr;
  Transform* l = f ? f->Find("Label") : nullptr;
  return l ? l->gameObject()->GetComponent<Text>() : nullptr;
}

}  // namespace engine
