/*
 * Compares a stored generation with the catalogue's on each LateUpdate, and looks the text up
 * again only when they differ and the label still shows what Apply set.
 */
#include "engine/ui/translated_label.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/translation.h"

namespace engine {

void TranslatedLabel::Apply() {
  Text* label = gameObject()->GetComponent<Text>();
  if (!label) return;
  shown_ = context.empty() ? Tr(source) : TrC(context, source);
  label->SetText(shown_);
  generation_ = TranslationGeneration();
  applied_ = true;
}

void TranslatedLabel::LateUpdate() {
  if (applied_ && generation_ == TranslationGeneration()) return;
  Text* label = gameObject()->GetComponent<Text>();
  // Nothing is recorded without a Text, so the next update tries again.
  if (!label) return;
  // Written over by its owner since: not ours to change.
  if (applied_ && label->text != shown_) {
    // Taking over the generation lets later updates return early until the catalogue changes
    // again.
    generation_ = TranslationGeneration();
    return;
  }
  Apply();
}

}  // namespace engine
