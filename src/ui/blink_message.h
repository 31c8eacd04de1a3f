#pragma once
// A message that fades in, switches off and on twice and fades out: the "COMPLETED" shout over the
// pile one second after a win. A blink switches the text every 0.25 s: two flashes a second (a
// flash is an off and an on), under the three a second at which flashing can set off a seizure
// (WCAG 2.3.1's general threshold), whatever the message's size and brightness. With reduced
// motion it does not blink at all: it fades in, stays as long as the blinking would, and fades out.
// Sits on the message's own UI object, beside its Text and CanvasGroup.
//
// Depends on the timed actions (the blink repetition) and tweens (the fades). It never moves,
// scales or deactivates its object: afterwards the message stays where it is, fully transparent.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/sequence.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine
class CoroutineAction;

class BlinkMessage : public engine::ComponentOf<BlinkMessage> {
 public:
  ENGINE_COMPONENT_NAME(BlinkMessage)

  // Seconds: the pause before and after the blinking, and the time between two switches.
  static constexpr float BlinkInterval = 0.25f;
  static constexpr int BlinkSwitches = 4;  // an even count, so the text ends drawn

  // Scene references. When the builder leaves them empty, the Text and CanvasGroup on this
  // component's own object are taken at Awake.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Text> text;

  std::shared_ptr<CoroutineAction> blinkAction;  // the running blink repetition, if any
  engine::Sequence sequence;  // the fade-in (with the blink start) or the fade-out
  int32_t blinkCount = 0;     // blinks since the last Show

  // Restarts from the beginning: text drawn, transparent, then fade-in, the blinks, fade-out.
  void Show(const std::string& message);
  void OnBlink();
  // Stops the blinking and kills the running sequence without completing it.
  void StopAllTweener();
  // Ends the message at once: stopped and fully transparent (the end screen takes its place).
  void Clear();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
