/*
 * Steps to the next supported language and applies it before Refresh, which reads the current
 * language back.
 */
#include "ui/language_row.h"

#include "engine/ui/text.h"
#include "player/language_utils.h"

void LanguageRow::OnClickNext() {
  const auto& all = LanguageUtils::Supported();
  const LanguageUtils::Language& current = LanguageUtils::Current();
  size_t next = 0;
  // With three languages, index 2 wraps to (2 + 1) % 3 = 0.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].id == current.id) next = (i + 1) % all.size();
  LanguageUtils::SetStoredChoice(all[next]);
  LanguageUtils::Apply(all[next]);
  Refresh();
}

void LanguageRow::Refresh() {
  if (nameText) nameText->SetText(LanguageUtils::Current().name);
}
