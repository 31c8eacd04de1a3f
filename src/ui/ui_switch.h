#pragma once
// The settings popup's animated on/off control: a coloured track (border) and a knob (circle)
// that slides to x = +50 (on) or -50 (off). A click flips the state at once, animates for
// 0.15 s and only then reports the new state through onChange; clicks during the animation are
// dropped, not queued. SetStatus and UpdateCurrentStatus show a state without animating or
// reporting it.

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "utils/action_utils.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class UISwitch : public engine::ComponentOf<UISwitch> {
 public:
  ENGINE_COMPONENT_NAME(UISwitch)
  static constexpr float OnX = 50.0f;               // knob position, the knob's parent space
  static constexpr float AnimationSeconds = 0.15f;  // knob and colour, sine ease-in-out

  ActionOf<bool> onChange;
  engine::Ref<engine::Image> border;          // the track, coloured by state
  engine::Ref<engine::RectTransform> circle;  // the knob, moved by state
  glm::vec4 colorOn{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 colorOff{0.6f, 0.6f, 0.6f, 1.0f};
  bool isOn = false;
  bool isTweening = false;

  void SetStatus(bool on);
  void UpdateCurrentStatus();
  void OnClick();
  float GetTargetX() const { return isOn ? OnX : -OnX; }
  glm::vec4 GetTargetColor() const { return isOn ? colorOn : colorOff; }

 protected:
  void Start() override;
};
