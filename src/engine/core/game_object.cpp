/*
 * Turns activation changes in the object tree into component hooks. A change travels only if the
 * effective state differs before and after it, reaching an object's own components first and then
 * its children. Hooks can destroy, reparent or reactivate objects, so state is checked again after
 * they run.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"

namespace engine {

GameObject::GameObject(Engine* engine, std::string n)
    : name(std::move(n)), engine_(engine), transform_(this) {}

GameObject::~GameObject() {
  for (auto& c : components_) c->MarkDestroyed();
}

bool GameObject::activeInHierarchy() const {
  if (!IsAlive() || !activeSelf_) return false;
  const Transform* p = transform_.parent();
  return p ? p->gameObject()->activeInHierarchy() : true;
}

bool GameObject::isPersistent() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject()->persistent_;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_ || !IsAlive()) return;
  // Sampled before the flag changes: under an inactive parent both samples are false, so no hook
  // runs.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  OnHierarchyActiveMaybeChanged(was);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
  const bool now = activeInHierarchy();
  if (now != wasActive) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool nowActive) {
  // Indexed, because a hook may attach a component and reallocate the vector, which would
  // invalidate iterators.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->IsAlive()) continue;
    if (nowActive)
      ActivateComponent(c);
    else
      DeactivateComponent(c);
    if (!IsAlive()) return;
    // A hook may have flipped the activation again; the newer call has done the work.
    if (activeInHierarchy() != nowActive) return;
  }
  // Copy: hooks may reparent children.
  std::vector<Transform*> kids = transform_.children();
  for (Transform* ch : kids) {
    GameObject* g = ch->gameObject();
    // A child switched off by its own flag keeps its whole subtree inactive, so the walk stops
    // there.
    if (g->IsAlive() && g->activeSelf_ && ch->parent() == &transform_)
      g->PropagateActivation(nowActive);
  }
}

void GameObject::ActivateComponent(Component* c) {
  mayNeedStart_ = true;
  // While awakes are deferred, OnEnable waits too, since it must not precede Awake.
  if (engine_->deferAwake_ > 0 && !c->awoken_) {
    engine_->QueueAwake(c);
    return;
  }
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!c->IsAlive() || !IsAlive() || !activeInHierarchy()) return;
  }
  // enableCalled_ pairs the hooks: no second OnEnable without an OnDisable between.
  if (c->enabled_ && !c->enableCalled_) {
    c->enableCalled_ = true;
    c->OnEnable();
  }
}

void GameObject::DeactivateComponent(Component* c) {
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  // Runs even if OnDisable was not due, so a disabled component's tasks stop too.
  engine_->tasks().StopAllOf(c);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  raw->hooks_ = raw->HookMask();
  if (raw->hooks_) engine_->NoteHooked(this, raw->hooks_);
  // On an inactive object, Awake waits for the first activation.
  if (activeInHierarchy()) ActivateComponent(raw);
  return raw;
}

}  // namespace engine
