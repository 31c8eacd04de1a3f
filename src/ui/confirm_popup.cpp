/*
 * Fills a yes/no question from its parameters and runs the chosen answer's callback. OnBeforeShow
 * reads into locals and returns false before touching a member if one of the three cannot be read,
 * so the previous text and callbacks stay.
 */
#include "ui/confirm_popup.h"

#include <string>

#include "engine/ui/text.h"
#include "engine/ui/translation.h"

bool ConfirmPopup::OnBeforeShow(const PopupParam& param) {
  std::string message;
  Action yes, no;
  if (!PopupParamReader::Read(param, "ConfirmPopup", "text", message) ||
      !PopupParamReader::Read(param, "ConfirmPopup", "onYes", yes) ||
      !PopupParamReader::Read(param, "ConfirmPopup", "onNo", no))
    return false;
  if (text) text->SetText(engine::Tr(message));  // the caller hands an English source
  onYes = std::move(yes);
  onNo = std::move(no);
  return true;
}

void ConfirmPopup::OnClickYes() {
  Hide();
  ActionUtils::ExecuteOnce(onYes);
}

void ConfirmPopup::OnClickNo() {
  Hide();
  ActionUtils::ExecuteOnce(onNo);
}
