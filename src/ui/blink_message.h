#pragma once
// A message that fades in, blinks ten times and fades out: the "COMPLETED" shout over the pile
// one second after a win. Sits on the message's own UI object, beside its Text and CanvasGroup.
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

  // Seconds: the pause before and after the blinking, and the blink period.
  static constexpr float BlinkInterval = 0.15f;

  // Scene references. When the builder leaves them empty, the Text and CanvasGroup on this
  // component's own object are taken at Awake.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Text> text;

  std::shared_ptr<CoroutineAction> blinkAction;  // the running blink repetition, if any
  engine::Sequence sequence;  // the fade-in (with the blink start) or the fade-out
  int32_t blinkCount = 0;     // blinks since the last Show

  // Restarts from the beginning: text drawn, transparent, then fade-in, ten blinks, fade-out.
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
