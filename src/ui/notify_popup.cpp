/*
 * Reads the message and the close callback into locals first, so a failed read refuses the showing
 * with the popup's members untouched; the callback runs after hiding.
 */
#include "ui/notify_popup.h"

#include <string>

#include "engine/ui/text.h"
#include "engine/ui/translation.h"

bool NotifyPopup::OnBeforeShow(const PopupParam& param) {
  std::string message;
  Action close;
  if (!PopupParamReader::Read(param, "NotifyPopup", "text", message) ||
      !PopupParamReader::Read(param, "NotifyPopup", "onClose", close))
    return false;
  if (text) text->SetText(engine::Tr(message));  // the caller hands an English source
  onClose = std::move(close);
  return true;
}

void NotifyPopup::OnAfterHide() { ActionUtils::ExecuteOnce(onClose); }
