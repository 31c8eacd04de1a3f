/*
 * Tracks which registered popups are on screen and in what order they came up, and fades out those
 * under another. Start fills the registry; Update then compares shownOrder_ with the objects'
 * active state, so popups need not report their opening or closing. ShowConfirm and ShowNotify
 * pack their arguments into a parameter map and open their popup through the registry lookup.
 */
#include "ui/ui_manager.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "ui/confirm_popup.h"
#include "ui/notify_popup.h"

void UIManager::Start() {
  popups.clear();
  for (UIPopup* p : gameObject()->GetComponentsInChildren<UIPopup>(true)) popups.emplace_back(p);
}

void UIManager::Update() {
  // Drop the popups that have gone, then add the ones that came up (in registry order, which is
  // drawing order, when several came up in one frame).
  std::erase_if(shownOrder_,
                [](const engine::Ref<UIPopup>& r) { return !r || !r->gameObject()->activeSelf(); });
  for (const auto& ref : popups) {
    UIPopup* p = ref.get();
    if (!p || !p->gameObject()->activeSelf()) continue;
    if (std::find(shownOrder_.begin(), shownOrder_.end(), ref) == shownOrder_.end())
      shownOrder_.push_back(ref);
  }
  // The share of a full fade due this frame: 0.03 s over CoverSeconds gives 0.2, so five such
  // frames.
  const float step = engine::Time::deltaTime() / CoverSeconds;
  bool coveredFromAbove = false;
  // Newest to oldest, so the flag already tells whether an open popup stands above this one.
  for (auto it = shownOrder_.rbegin(); it != shownOrder_.rend(); ++it) {
    UIPopup* p = it->get();
    if (engine::CanvasGroup* g = p->coverGroup.get()) {
      const float target = coveredFromAbove ? 0.0f : 1.0f;
      // The min and max stop the alpha exactly at its target instead of stepping past it.
      g->alpha =
          g->alpha < target ? std::min(target, g->alpha + step) : std::max(target, g->alpha - step);
      // Input follows at once, while the alpha is still on its way.
      g->blocksRaycasts = !coveredFromAbove;
    }
    // A closing popup covers nothing, so the one below starts to fade back in while the closing
    // animation still runs.
    if (!p->isClosing) coveredFromAbove = true;
  }
}

bool UIManager::IsAnyPopupOpen() const { return TopPopup() != nullptr; }

UIPopup* UIManager::TopPopup() const {
  auto open = [](const UIPopup* p) { return p && p->gameObject()->activeSelf() && !p->isClosing; };
  // One that came up since the last Update is newer than every one in the shown order.
  for (auto it = popups.rbegin(); it != popups.rend(); ++it)
    if (open(it->get()) &&
        std::find(shownOrder_.begin(), shownOrder_.end(), *it) == shownOrder_.end())
      return it->get();
  for (auto it = shownOrder_.rbegin(); it != shownOrder_.rend(); ++it)
    if (open(it->get())) return it->get();
  return nullptr;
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
