#include "ui/continue_popup.h"

void ContinuePopup::OnClickWatch() {
  onNo = nullptr;  // the answer is given; what the video brings is the level's business
  ActionUtils::ExecuteOnce(onWatch);
}

void ContinuePopup::OnClickNo() {
  onWatch = nullptr;
  Hide();
}

void ContinuePopup::OnBeforeHide() {
  onWatch = nullptr;
  ActionUtils::ExecuteOnce(onNo);
}
