/*
 * Folds the groups on an object and its ancestors into one state, from the root down.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_cast.h"

namespace engine {

CanvasGroup::State CanvasGroup::Apply(const GameObject* go, State s) {
  for (const auto& c : go->components()) {
    if (!c->IsAlive() || !c->enabled()) continue;
    const auto* g = FastCast<const CanvasGroup>(c.get());
    if (!g) continue;
    if (g->ignoreParentGroups) s = State{};
    // Two nested groups at 0.5 give 0.25. The reset above comes first, so a group that ignores its
    // parents still applies its own values.
    s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
  return s;
}

CanvasGroup::State CanvasGroup::EffectiveState(const GameObject* go) {
  // Root first, so ignoreParentGroups resets what lies above it.
  const Transform* parent = go->transform()->parent();
  return Apply(go, parent ? EffectiveState(parent->gameObject()) : State{});
}

}  // namespace engine
