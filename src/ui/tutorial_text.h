#pragma once
// A caption that fades in at a height of the screen and fades out again (a tutorial hint). Sits
// on the caption's own UI object, beside its Text and CanvasGroup.
//
// Depends on tweens (the fades) and the element's RectTransform. Show switches its object on,
// Hide switches it off once the fade has ended; nothing else touches the object.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class TutorialText : public engine::ComponentOf<TutorialText> {
 public:
  ENGINE_COMPONENT_NAME(TutorialText)

  static constexpr float FadeSeconds = 0.2f;

  // Scene references; when left empty, the Text and CanvasGroup of this object are taken at Awake.
  engine::Ref<engine::Text> text;
  engine::Ref<engine::CanvasGroup> canvasGroup;

  // Shows `message` with its anchored position at (0, y) (canvas units), fading in.
  void Show(float y, const std::string& message);
  // Fades out, then switches the object off if it still exists.
  void Hide();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  // The running fade: a Show right after a Hide must not be switched off by the Hide's end.
  engine::Tween fade_;
};
