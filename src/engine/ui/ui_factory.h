#pragma once
// Shortcuts for building UI trees in scene builders, with the house style as defaults: rounded
// panels with soft shadows, candy buttons (a gradient face over a darker lip) with white
// shadowed labels, the rounded UI font. Every function returns the new element's main
// component; its RectTransform is there to place it (RectTransform::Place / Stretch). Nothing
// here is needed to use the toolkit; it only saves repetition.
//
//   Canvas* canvas = UIFactory::CreateCanvas(engine, "GameCanvas");
//   Image* panel = UIFactory::CreatePanel(canvas->transform(), "Panel", {900, 600});
//   Text* title = UIFactory::CreateText(panel->transform(), "Title", "SETTINGS", 72,
//   UIFactory::kInk); title->rectTransform()->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0, -40}, {800,
//   100}); Button* ok = UIFactory::CreateButton(panel->transform(), "Ok", "OK", {360, 130});
//   ok->Bind("SettingPopup.Hide", [popup] { popup->Hide(); });

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Engine;
class Transform;
class Canvas;
class RectTransform;
class Image;
class Text;
class Button;
class PointerReceiver;

class UIFactory {
 public:
  // House palette (RGBA 0..1).
  static constexpr glm::vec4 kInk{0.24f, 0.20f, 0.36f, 1.0f};    // dark text on light panels
  static constexpr glm::vec4 kPanel{1.0f, 0.98f, 0.95f, 1.0f};   // warm white
  static constexpr glm::vec4 kGreen{0.36f, 0.80f, 0.33f, 1.0f};  // primary action
  static constexpr glm::vec4 kOrange{1.0f, 0.62f, 0.18f, 1.0f};  // secondary action
  static constexpr glm::vec4 kBlue{0.27f, 0.60f, 0.98f, 1.0f};   // neutral action
  static constexpr glm::vec4 kPink{0.97f, 0.38f, 0.55f, 1.0f};   // warnings, close
  static constexpr glm::vec4 kDim{0.05f, 0.03f, 0.12f, 0.55f};   // behind popups

  // A root canvas with a 1080x1920 "Expand" scaler; created active.
  static Canvas* CreateCanvas(Engine& engine, const std::string& name, int sortingOrder = 0,
                              Transform* parent = nullptr);
  // An empty element, centred in its parent, 100x100.
  static RectTransform* CreateRect(Transform* parent, const std::string& name);
  // An element stretched over its parent (insets in canvas units).
  static RectTransform* CreateStretched(Transform* parent, const std::string& name);
  // A flat or rounded coloured rectangle (radius 0: square corners).
  static Image* CreateImage(Transform* parent, const std::string& name, glm::vec4 color,
                            glm::vec2 size, float radius = 0.0f);
  // A rounded panel with a soft drop shadow.
  static Image* CreatePanel(Transform* parent, const std::string& name, glm::vec2 size,
                            glm::vec4 color = kPanel, float radius = 48.0f);
  // A label over `size` (0x0: stretched over the parent). A non-empty `text` is an English
  // source: the label shows its translation and follows the language (TranslatedLabel).
  static Text* CreateText(Transform* parent, const std::string& name, const std::string& text,
                          float fontSize, glm::vec4 color = kInk, glm::vec2 size = {0.0f, 0.0f});
  // A candy button: the object carries the Button, its lip Image (the raycast target) and a
  // "Face" child (gradient) with a "Label" child. An empty label makes no Label.
  static Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                              glm::vec2 size, glm::vec4 color = kGreen, float radius = -1.0f);
  // An invisible full-screen pointer target (put it first under the canvas, beneath the buttons).
  static PointerReceiver* CreateFullScreenReceiver(Transform* parent, const std::string& name);

  // The label and face of a button made by CreateButton (null for other buttons).
  static Text* LabelOf(Button* button);
  static Image* FaceOf(Button* button);

  // `c` lighter (t > 0) or darker (t < 0) by a fraction, alpha kept.
  static glm::vec4 Shade(glm::vec4 c, float t);
};

}  // namespace engine
