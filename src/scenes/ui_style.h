#pragma once
// The game's look, shared by the popup canvas and the game scene's screens: the palette, the
// rounded white glyph buttons, the popup frame (dimmed backdrop, a panel with a coloured title
// ribbon, a close button) and the effects every popup carries. Scene set-up only: it builds
// objects and binds nothing but what it is asked to.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class UISwitch;

class UIStyle {
 public:
  UIStyle() = delete;

  // Palette (RGBA 0..1) beyond the toolkit's house colours.
  static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 kPurple{0.55f, 0.38f, 0.92f, 1.0f};  // title ribbons
  // Captions on the light panels: 6:1 on them (the lighter lilac it replaces read at 3.8:1).
  static constexpr glm::vec4 kSoftInk{0.42f, 0.32f, 0.62f, 1.0f};
  static constexpr glm::vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};       // scores, stars
  static constexpr glm::vec4 kHudPill{0.16f, 0.10f, 0.30f, 0.55f};  // translucent HUD plates
  static constexpr glm::vec4 kTimerRed{1.0f, 0.27f, 0.30f, 1.0f};
  static constexpr glm::vec4 kSwitchOff{0.74f, 0.72f, 0.80f, 1.0f};
  static constexpr glm::vec4 kGoldButton{1.0f, 0.70f, 0.12f, 1.0f};  // the HINT button

  // The UI picture "UI/<name>.png", tinted white by default; null sprite when it cannot load.
  static engine::Image* Icon(engine::Transform* parent, const std::string& name,
                             const std::string& picture, glm::vec2 size, glm::vec4 color = kWhite);
  // A candy button with a white glyph (and an optional small caption under it).
  static engine::Button* IconButton(engine::Transform* parent, const std::string& name,
                                    const std::string& picture, glm::vec2 size, glm::vec4 color);
  // A label with a soft dark outline, readable over the 3D scene.
  static engine::Text* HudText(engine::Transform* parent, const std::string& name,
                               const std::string& text, float size, glm::vec2 box,
                               glm::vec4 color = kWhite);

  // An on/off switch (track, knob, and a button bound to `handlerName` that clicks it), centred
  // on its parent's point `anchor`; on is the toolkit's green, off a soft grey.
  static UISwitch* Switch(engine::Transform* parent, const std::string& handlerName,
                          glm::vec2 position);

  // The frame of a popup below `canvasRoot`: a full-screen root (returned, still active), a
  // dimmed backdrop that swallows taps, and a panel of `panelSize` with a title ribbon. The
  // panel is `outPanel`; content goes below it.
  static engine::GameObject* PopupFrame(engine::Transform* canvasRoot, const std::string& name,
                                        const std::string& title, glm::vec2 panelSize,
                                        engine::GameObject*& outPanel);
  // A round close button at the panel's top-right corner.
  static engine::Button* CloseButton(engine::GameObject* panel);
  // An invisible pressable area of `size` canvas units centred on `b`, for a control drawn
  // smaller than a finger needs (44 points a side on a 360-point-wide phone: 132 units).
  static void WidenHitArea(engine::Button* b, glm::vec2 size);
  static constexpr float kMinTouchUnits = 140.0f;  // 46.7 points on a 360-point-wide phone
  // The group, fade and slide every popup opens and closes with; then the popup is hidden.
  // Call after the popup component has been added.
  static void FinishPopup(engine::GameObject* root, engine::GameObject* panel);
};
