#pragma once
// A pressable UI element bound to one handler, named "Class.Handler" after the game operation it
// calls (Bind("PlayPanel.OnClickSetting", ...)); tests, the input scripts and the bot find and
// press buttons by that name through UISystem::FindButton / ClickButton.
//
// It fires once when a pointer that went down on it comes up over it, as phone buttons do: if
// the pointer slides off before the release, the press is cancelled (coming back does not
// revive it). While pressed, the button draws slightly smaller and its face darker; while not
// interactable (its own flag, or a CanvasGroup above), it is greyed out, takes no presses and
// still blocks the pointer. The pressed scale is drawing-only, so it never moves the edge out
// from under the finger. Needs a raycast target on its object or below (its Image face).

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class RectTransform;

class Button : public ComponentOf<Button>,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  ENGINE_COMPONENT_NAME(Button)

  bool interactable = true;
  Ref<Graphic>
      targetGraphic;  // the face that takes the tints; defaults to a Graphic on this object
  std::function<void()> onClick;

  // Feedback. Scales are fractions of the resting size; tints multiply the face colour.
  float pressedScale = 0.94f;
  glm::vec4 pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
  glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.55f};
  float feedbackSpeed = 30.0f;  // 1/seconds: how fast the feedback follows the state
  // Canvas units the face sinks while pressed (a candy button's face onto its lip); applied
  // to targetGraphic's own object when that is a child of the button. 0: none.
  float pressedSink = 0.0f;

  // Sets the handler and its "Class.Handler" name, replacing any earlier binding.
  void Bind(std::string handlerName, std::function<void()> handler);
  const std::string& handlerName() const { return handlerName_; }

  // Own flag, enabled, and every CanvasGroup above interactable.
  bool IsInteractable() const;
  RectTransform* rectTransform() const;
  bool isPressed() const { return pressed_; }
  int clickCount() const { return clicks_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;
  void OnCloned(const CloneMap& map) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Moves the feedback a fraction t of the way to its target; `neutral` aims at the resting look
  // (a hidden button must not come back greyed or pressed).
  void ApplyFeedback(float t, bool neutral = false);

  std::string handlerName_;
  bool pressed_ = false;
  bool cancelled_ = false;
  int pressPointer_ = 0;
  int clicks_ = 0;
  float scaleNow_ = 1.0f;
  float sinkNow_ = 0.0f;
  glm::vec4 tintNow_{1.0f};
};

}  // namespace engine
