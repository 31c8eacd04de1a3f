/*
 * Builds a timeline by forwarding each step to the TweenSystem that is current at the time of the
 * call. Tweens and callbacks go through Add and AddCallback, where a negative time means the
 * present end; an interval edits the record directly. The builders return the same handle, so a
 * chain carries on even when a step was refused.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace engine {

Sequence Sequence::Create() {
  TweenSystem* s = TweenSystem::current();
  if (!s) {
    Log::Error("Sequence not made: no TweenSystem is registered with the engine");
    return {};
  }
  return s->CreateSequence();
}

bool Sequence::Add(double at, const Tween& tween, const char* operation) const {
  TweenSystem* s = TweenSystem::current();
  return s && s->AddToSequence(*this, at, tween, operation);
}

bool Sequence::AddCallback(double at, std::function<void()> callback, const char* operation) const {
  TweenSystem* s = TweenSystem::current();
  return s && s->AddCallbackToSequence(*this, at, std::move(callback), operation);
}

Sequence Sequence::Append(const Tween& tween) const {
  Add(-1.0, tween, "Append");
  return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
  // lastStart is a start, not an end: after a 0.3 s tween and a 0.15 s interval, a Join lands at
  // 0.3.
  if (TweenRecord* r = Record()) Add(r->sequence->lastStart, tween, "Join");
  return *this;
}

Sequence Sequence::Insert(float atSeconds, const Tween& tween) const {
  // Clamped because a negative time would reach Add as an append.
  Add(std::max(0.0, static_cast<double>(atSeconds)), tween, "Insert");
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  TweenRecord* r = Record();
  if (!r) return *this;
  if (r->started) {
    Log::Error("Sequence.AppendInterval: the sequence has already started; nothing added");
    return *this;
  }
  // A pause adds no item, only length: with 0.3 s so far and a 0.15 s pause, lastStart becomes 0.3
  // and duration 0.45.
  r->sequence->lastStart = r->duration;
  r->duration += std::max(0.0, static_cast<double>(seconds));
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
  AddCallback(-1.0, std::move(callback), "AppendCallback");
  return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> callback) const {
  AddCallback(std::max(0.0, static_cast<double>(atSeconds)), std::move(callback), "InsertCallback");
  return *this;
}

Sequence Sequence::SetDelay(float seconds) const {
  // The base setter returns a plain Tween, which would end the chain of Sequence calls.
  Tween::SetDelay(seconds);
  return *this;
}

Sequence Sequence::OnComplete(std::function<void()> callback) const {
  Tween::OnComplete(std::move(callback));
  return *this;
}

Sequence Sequence::OnUpdate(std::function<void()> callback) const {
  Tween::OnUpdate(std::move(callback));
  return *this;
}

Sequence Sequence::SetTarget(const Object* target) const {
  Tween::SetTarget(target);
  return *this;
}

}  // namespace engine
