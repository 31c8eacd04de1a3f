#pragma once
// Keeps a label in the current language: it shows Tr(source) and looks it up again when the
// catalogue changes. A label whose text its owner has since set (a score, a level number) is the
// owner's to keep current and is left alone.
//
// Sits beside a Text. UIFactory puts one on every label it makes, with the text it was given as
// the source; mark such a literal with N_("...") so the extractor finds it.

#include <string>

#include "engine/core/component.h"

namespace engine {

class Text;

class TranslatedLabel : public ComponentOf<TranslatedLabel> {
 public:
  ENGINE_COMPONENT_NAME(TranslatedLabel)

  std::string source;   // the English source text
  std::string context;  // msgctxt, empty: none

  // Sets the label to the source's translation now.
  void Apply();

 protected:
  void LateUpdate() override;

 private:
  std::string shown_;  // what Apply last set
  unsigned generation_ = 0;
  bool applied_ = false;
};

}  // namespace engine
