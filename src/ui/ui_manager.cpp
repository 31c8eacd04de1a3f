#include "ui/ui_manager.h"

#include <memory>

#include "engine/core/game_object.h"
#include "ui/confirm_popup.h"
#include "ui/notify_popup.h"

void UIManager::Start() {
  popups.clear();
  for (UIPopup* p : gameObject()->GetComponentsInChildren<UIPopup>(true)) popups.emplace_back(p);
}

bool UIManager::IsAnyPopupShown() const {
  for (const auto& ref : popups)
    if (const UIPopup* p = ref.get(); p && p->gameObject()->activeSelf()) return true;
  return false;
}

void UIManager::ShowConfirm(const std::string& text, Action onYes, Action onNo) {
  auto param = std::make_shared<PopupParams>();
  (*param)["text"] = text;
  (*param)["onYes"] = std::move(onYes);
  (*param)["onNo"] = std::move(onNo);
  ShowPopup<ConfirmPopup>(std::move(param));
}

void UIManager::ShowNotify(const std::string& text, Action onClose) {
  auto param = std::make_shared<PopupParams>();
  (*param)["text"] = text;
  (*param)["onClose"] = std::move(onClose);
  ShowPopup<NotifyPopup>(std::move(param));
}
