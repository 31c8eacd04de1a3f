/*
 * Pairs OnEnable with OnDisable as a component is switched, and forwards its task requests to the
 * engine's scheduler through its object.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
  return IsAlive() && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The Start pass clears this mark even while skipping a disabled component, which without it
  // could miss Start and so Update.
  if (on && gameObject_) gameObject_->mayNeedStart_ = true;
  if (!gameObject_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (on && !enableCalled_) {
    // Set before the hook, so an OnEnable that disables its own component still gets OnDisable.
    enableCalled_ = true;
    OnEnable();
  } else if (!on && enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

TaskHandle Component::StartTask(Task task) {
  if (!IsAlive() || !gameObject_ || !gameObject_->activeInHierarchy()) return nullptr;
  return gameObject_->engine()->tasks().Start(this, std::move(task));
}

void Component::StopTask(const TaskHandle& handle) {
  if (gameObject_) gameObject_->engine()->tasks().Stop(handle);
}

void Component::StopAllTasks() {
  // Matches the owner StartTask passed.
  if (gameObject_) gameObject_->engine()->tasks().StopAllOf(this);
}

}  // namespace engine
