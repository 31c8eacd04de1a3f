/*
 * Runs the message as a chain of timed steps, each starting the next: Show builds the fade-in,
 * whose closing callback starts the repetition, and OnBlink, on its last switch, stops that
 * repetition and builds the fade-out. sequence and blinkAction hold whichever step is running, so
 * StopAllTweener can cut the chain at any point. Reduced motion puts the whole run in a single
 * sequence.
 */
#include "ui/blink_message.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "player/setting_utils.h"
#include "utils/coroutine_utils.h"

namespace {

constexpr float FadeSeconds = 0.3f;  // fade-in and fade-out

// Both lambdas test the captured reference on each call, so a group destroyed during the fade is
// left alone.
engine::Tween FadeTo(engine::CanvasGroup* group, float alpha) {
  engine::Ref<engine::CanvasGroup> g(group);
  return engine::Tweens::To<float>([g] { return g ? g->alpha : 0.0f; },
                                   [g](float a) {
                                     if (g) g->alpha = a;
                                   },
                                   alpha, FadeSeconds)
      .SetTarget(group);
}

}  // namespace

void BlinkMessage::Awake() {
  if (!text) text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
  if (!canvasGroup)
    canvasGroup = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
}

void BlinkMessage::Start() {
  if (canvasGroup) canvasGroup->alpha = 0.0f;
}

void BlinkMessage::OnDestroy() { StopAllTweener(); }

void BlinkMessage::OnCloned(const engine::CloneMap& map) {
  map.Remap(canvasGroup);
  map.Remap(text);
  blinkAction.reset();  // a copy runs nothing of its template's
  sequence = {};
}

void BlinkMessage::StopAllTweener() {
  if (blinkAction) blinkAction->Stop();
  sequence.Kill();
}

void BlinkMessage::Clear() {
  StopAllTweener();
  if (canvasGroup) canvasGroup->alpha = 0.0f;
}

void BlinkMessage::Show(const std::string& message) {
  StopAllTweener();
  if (text) {
    // A previous Show may have been cut between an off and an on switch, leaving the text
    // disabled.
    text->SetEnabled(true);
    text->SetText(message);
  }
  if (canvasGroup) canvasGroup->alpha = 0.0f;
  blinkCount = 0;
  engine::Sequence s = engine::Sequence::Create();
  if (canvasGroup) s.Append(FadeTo(canvasGroup.get(), 1.0f).SetEase(engine::Ease::OutQuad));
  // The steady time is 0.25 s × (4 + 1) = 1.25 s.
  if (SettingUtils::IsReducedMotion()) {
    // Steady: as long on screen as with the blinks, then the same fade-out.
    s.AppendInterval(BlinkInterval * static_cast<float>(BlinkSwitches + 1));
    if (canvasGroup) s.Append(FadeTo(canvasGroup.get(), 0.0f).SetEase(engine::Ease::InQuad));
    sequence = s.SetTarget(this);
    return;
  }
  sequence = s.AppendInterval(BlinkInterval)
                 .AppendCallback([this] {
                   blinkAction = CoroutineUtils::Repeat(this, BlinkInterval, [this] { OnBlink(); });
                 })
                 .SetTarget(this);
}

void BlinkMessage::OnBlink() {
  if (text) text->SetEnabled(!text->enabled());
  // Starting drawn, the text goes off, on, off, on; the fourth call passes this line and ends the
  // blinking with the text drawn.
  if (++blinkCount < BlinkSwitches) return;
  if (blinkAction) blinkAction->Stop();
  engine::Sequence s = engine::Sequence::Create().AppendInterval(BlinkInterval);
  if (canvasGroup) s.Append(FadeTo(canvasGroup.get(), 0.0f).SetEase(engine::Ease::InQuad));
  sequence = s.SetTarget(this);
}
