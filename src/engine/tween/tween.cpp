/*
 * Implements the handle's calls, which look the record up afresh and then read or change it in
 * place. No pointer is kept, so a handle to an ended tween finds nothing and the call has no
 * effect. Ending a tween is left to the system.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <utility>

#include "engine/core/object.h"
#include "engine/tween/tween_system.h"

namespace engine {

TweenRecord* Tween::Record() const {
  // Records start at generation 1, so 0 can stand for null.
  if (generation_ == 0) return nullptr;
  TweenSystem* s = TweenSystem::current();
  return s ? s->Find(*this) : nullptr;
}

Tween Tween::SetEase(Ease ease) const {
  if (TweenRecord* r = Record()) r->ease = ease;
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (TweenRecord* r = Record()) r->delay = std::max(0.0, static_cast<double>(seconds));
  return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
  if (TweenRecord* r = Record()) r->onComplete = std::move(callback);
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
  if (TweenRecord* r = Record()) r->onUpdate = std::move(callback);
  return *this;
}

Tween Tween::SetTarget(const Object* target) const {
  if (TweenRecord* r = Record()) {
    // hasTarget remembers that a target was set; an empty Ref alone could not tell a destroyed
    // target from none.
    r->hasTarget = target != nullptr;
    r->target = Ref<Object>(const_cast<Object*>(target));
  }
  return *this;
}

Tween Tween::Pause() const {
  if (TweenRecord* r = Record()) r->paused = true;
  return *this;
}

Tween Tween::Play() const {
  if (TweenRecord* r = Record()) r->paused = false;
  return *this;
}

void Tween::Kill(bool complete) const {
  if (generation_ == 0) return;
  // The system does this because ending a record also ends a sequence's children and queues the
  // slot for reuse.
  if (TweenSystem* s = TweenSystem::current()) s->Kill(*this, complete);
}

void Tween::Complete() const { Kill(true); }

bool Tween::IsActive() const { return Record() != nullptr; }

bool Tween::IsPlaying() const {
  const TweenRecord* r = Record();
  return r && !r->paused;
}

float Tween::Duration() const {
  const TweenRecord* r = Record();
  return r ? static_cast<float>(r->duration) : 0.0f;
}

}  // namespace engine
