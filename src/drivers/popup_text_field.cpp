/*
 * Picks the message out of a notice popup and escapes it as a JSON field with a leading comma, to
 * be appended inside an open object.
 */
#include "drivers/popup_text_field.h"

#include <fmt/format.h>

#include "engine/ui/text.h"
#include "ui/notify_popup.h"

std::string PopupTextField(const UIPopup& popup) {
  const auto* notice = dynamic_cast<const NotifyPopup*>(&popup);
  if (!notice || !notice->text) return {};
  std::string out = ",\"text\":\"";
  for (const char c : notice->text->text) {
    if (c == '"' || c == '\\')
      out += {'\\', c};
    else if (static_cast<unsigned char>(c) < 0x20)
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out + '"';
}
