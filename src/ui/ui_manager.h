#pragma once
// The persistent popup registry. Every popup sits below the manager's object (on the popup
// canvas drawn above the game's), so popups survive the game scene's reloads. The registry is
// filled once, when the manager starts, with every UIPopup below it, hidden ones included, in
// hierarchy order; popups added later are never found. Lookups match the exact class: a
// subclass of T is not a T here.
//
// Depends on the popups and the single-instance base; knows nothing of the game.

#include <string>
#include <typeinfo>
#include <vector>

#include "ui/popup_params.h"
#include "ui/ui_popup.h"
#include "utils/action_utils.h"
#include "utils/singletons.h"

class UIManager : public DontDestroyMonoSingleton<UIManager> {
 public:
  ENGINE_COMPONENT_NAME(UIManager)

  std::vector<engine::Ref<UIPopup>> popups;

  template <class T>
  void ShowPopup(const PopupParam& param = nullptr) {
    if (UIPopup* p = GetPopup<T>()) p->Show(param);
  }
  template <class T>
  void HidePopup() {
    if (UIPopup* p = GetPopup<T>()) p->Hide();
  }
  template <class T>
  UIPopup* GetPopup() const {
    for (const auto& ref : popups)
      if (UIPopup* p = ref.get(); p && typeid(*p) == typeid(T)) return p;
    return nullptr;
  }

  // True while any popup is on screen, opening and closing included.
  bool IsAnyPopupShown() const;
  // True while a popup is open or opening (not closing): a screen under it steps back.
  bool IsAnyPopupOpen() const;
  // The popup the player sees on top (shown last and not closing), or null.
  UIPopup* TopPopup() const;
  static constexpr float CoverSeconds = 0.15f;  // a covered popup fades out or back in

  // A yes/no question; every key is put in, empty callbacks included.
  void ShowConfirm(const std::string& text, Action onYes, Action onNo);
  // A notice with an OK button; onClose runs once the notice has gone.
  void ShowNotify(const std::string& text, Action onClose);

 protected:
  void Start() override;
  // Keeps the order in which popups came up and fades out those with another over them.
  void Update() override;

 private:
  std::vector<engine::Ref<UIPopup>> shownOrder_;  // shown popups, oldest first
};
