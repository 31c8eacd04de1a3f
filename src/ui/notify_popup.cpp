/*
 * Takes both parameters before changing a member, so a failed read returns false with the old text
 * and callback kept. The callback waits for OnAfterHide.
 */
#include "ui/notify_popup.h"

#include <string>

#include "engine/ui/text.h"

bool NotifyPopup::OnBeforeShow(const PopupParam& param) {
  std::string message;
  Action close;
  if (!PopupParamReader::Read(param, "NotifyPopup", "text", message) ||
      !PopupParamReader::Read(param, "NotifyPopup", "onClose", close))
    return false;
  if (text) text->SetText(message);
  onClose = std::move(close);
  return true;
}

void NotifyPopup::OnAfterHide() { ActionUtils::ExecuteOnce(onClose); }
