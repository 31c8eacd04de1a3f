#pragma once
// The settings popup's LANGUAGE row: the language the game speaks, by its own name; a tap steps
// to the next one, keeps it in the store and speaks it at once. Labels that show a fixed text
// follow by themselves (engine::TranslatedLabel); a screen's own texts (a level number) take the
// new language when they are next set.
//
// Depends on LanguageUtils (store and catalogue) and the row's Text.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

class LanguageRow : public engine::ComponentOf<LanguageRow> {
 public:
  ENGINE_COMPONENT_NAME(LanguageRow)

  engine::Ref<engine::Text> nameText;  // scene reference: shows the current language's name

  void OnClickNext();
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};
