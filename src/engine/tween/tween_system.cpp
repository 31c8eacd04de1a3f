/*
 * Advances a pool of tween records once per frame. UpdateTweens moves the records that have no
 * parent through Goto, and GotoSequence calls Goto again for children, so nested timelines
 * recurse. A record ends through Finish, which runs its completion callback, or through Die, which
 * does not; both change its generation and queue its index in ended_ until Recycle clears it for
 * reuse. Callbacks can re-enter the system at many points, so the code checks index and generation
 * again with Still before it goes on.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// Tolerance for float sums of a virtual clock: nine frames of 1/60 s make 0.15 s.
constexpr double kEps = 1e-5;
// Far enough past any end to complete everything in one step.
constexpr double kFarFuture = 1e18;
}  // namespace

// Serials start at 1 while a null handle carries 0, so null handles fail the first test in Find,
// as do handles made by another system.
TweenSystem::TweenSystem() : serial_(nextSerial_++) {
  assert(!current_ && "one TweenSystem at a time");
  current_ = this;
  free_.reserve(256);
  active_.reserve(256);
  ended_.reserve(256);
}

TweenSystem::~TweenSystem() {
  // Clears the pointer only if it is still this system's own.
  if (current_ == this) current_ = nullptr;
}

// Takes the index freed last, or grows the pool. A reused record was reset by Recycle but keeps
// its raised generation, so old handles to the same index do not match.
uint32_t TweenSystem::Allocate() {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  TweenRecord& r = records_[index];
  r.alive = true;
  r.createdFrame = Time::frameCount();
  active_.push_back(index);
  return index;
}

Tween TweenSystem::HandleOf(uint32_t index) const {
  return Tween(index, records_[index].generation, serial_);
}

Tween TweenSystem::Create(std::unique_ptr<TweenValue> value, float duration) {
  const uint32_t index = Allocate();
  TweenRecord& r = records_[index];
  r.value = std::move(value);
  // Negative and NaN durations both become 0, because std::max keeps its first argument unless the
  // second compares greater.
  r.duration = std::max(0.0, static_cast<double>(duration));
  return HandleOf(index);
}

Sequence TweenSystem::CreateSequence() {
  const uint32_t index = Allocate();
  records_[index].sequence = std::make_unique<SequenceData>();
  return Sequence(index, records_[index].generation, serial_);
}

TweenRecord* TweenSystem::Find(const Tween& t) {
  if (t.system_ != serial_ || t.index_ >= records_.size()) return nullptr;
  TweenRecord& r = records_[t.index_];
  return (r.alive && r.generation == t.generation_) ? &r : nullptr;
}

// Does no bounds check: the index must come from the pool.
bool TweenSystem::Still(uint32_t index, uint32_t generation) const {
  const TweenRecord& r = records_[index];
  return r.alive && r.generation == generation;
}

// The flag separates a tween that was never bound from one whose target is gone; an empty
// reference alone could not.
bool TweenSystem::TargetLost(const TweenRecord& r) const { return r.hasTarget && !r.target; }

// Scans the whole pool, and live children of sequences count too.
size_t TweenSystem::activeCount() const {
  return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                           [](const TweenRecord& r) { return r.alive; }));
}

void TweenSystem::UpdateTweens(float dt) {
  inPass_ = true;
  const uint64_t frame = Time::frameCount();
  const size_t n = active_.size();  // tweens made by callbacks below wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    // Read by index because a callback may create a tween and make active_ reallocate.
    const uint32_t index = active_[i];
    TweenRecord& r = records_[index];
    if (!r.alive || r.parent >= 0 || r.paused || r.createdFrame >= frame) continue;
    r.elapsed += static_cast<double>(dt);
    Goto(index, r.elapsed);
  }
  // Ended records must leave the list before Allocate can hand out their index again, or the index
  // would be listed twice and move twice a frame. Children leave too, since their sequence moves
  // them.
  active_.erase(
      std::remove_if(active_.begin(), active_.end(),
                     [this](uint32_t i) { return !records_[i].alive || records_[i].parent >= 0; }),
      active_.end());
  inPass_ = false;
  Recycle();
}

void TweenSystem::Recycle() {
  // Only here, with no callback on the stack, may a record's callbacks and value be dropped.
  for (uint32_t index : ended_) {
    TweenRecord& r = records_[index];
    r.started = false;
    r.paused = false;
    r.hasTarget = false;
    r.parent = -1;
    r.elapsed = 0.0;
    r.delay = 0.0;
    r.duration = 0.0;
    r.ease = Ease::OutQuad;
    r.target.reset();
    r.value.reset();
    r.sequence.reset();
    r.onUpdate = nullptr;
    r.onComplete = nullptr;
    free_.push_back(index);
  }
  ended_.clear();
}

// Takes an absolute time rather than a step, so a sequence can place a child directly and
// completion can jump past the end.
void TweenSystem::Goto(uint32_t index, double time) {
  TweenRecord& r = records_[index];
  if (!r.alive) return;
  const uint32_t gen = r.generation;
  if (TargetLost(r)) return Die(index);
  if (time + kEps < r.delay) return;
  // The overshoot past the delay is kept: with a delay of 0.02 s and frames of 1/60 s, the second
  // update is at 0.0333 s and starts the movement at 0.0133 s.
  const double local = time - r.delay;
  if (!r.started) {
    // Set once. It also closes a sequence to new items, which GotoSequence relies on while it
    // walks the list.
    r.started = true;
    if (r.value) r.value->Capture();
  }
  if (r.sequence) return GotoSequence(index, local);

  // Decided before the value is written, so a zero duration writes the end value instead of being
  // divided by.
  const bool ends = local + kEps >= r.duration;
  if (r.value) {
    if (ends)
      r.value->ApplyEnd();
    else
      r.value->Apply(Easing::Evaluate(r.ease, static_cast<float>(local / r.duration)));
  }
  if (!Still(index, gen)) return;  // the setter ended it
  CallUpdate(index);
  if (ends && Still(index, gen)) Finish(index);
}

void TweenSystem::GotoSequence(uint32_t index, double local) {
  TweenRecord& r = records_[index];
  const uint32_t gen = r.generation;
  SequenceData& s = *r.sequence;
  // Items are sorted by start, and a started sequence takes no new items, so indices hold.
  for (size_t i = 0; i < s.items.size(); ++i) {
    SequenceItem& it = s.items[i];
    if (it.done) continue;
    // The list is sorted, so no later item can be due either.
    if (local + kEps < it.start) break;
    if (it.isCallback) {
      // Marked before the call: if the callback completes this same sequence, the nested pass
      // skips the item and does not run it twice.
      it.done = true;
      --s.remaining;
      if (TargetLost(r)) return Die(index);
      if (auto cb = std::move(it.callback)) cb();
      if (!Still(index, gen)) return;
      continue;
    }
    // The child gets time since its slot began: at 0.5 s, a child placed at 0.3 s goes to 0.2 s,
    // its own delay included.
    if (Still(it.index, it.generation)) Goto(it.index, local - it.start);
    if (!Still(index, gen)) return;  // the child's callbacks ended the sequence
    // A child killed from elsewhere counts as done as well, so it cannot hold up the sequence.
    if (!Still(it.index, it.generation)) {
      it.done = true;
      --s.remaining;
    }
  }
  // Both tests are needed: an interval at the end outlasts the last item, and a child may outlast
  // the slot measured for it.
  const bool ends = s.remaining == 0 && local + kEps >= r.duration;
  CallUpdate(index);
  if (ends && Still(index, gen)) Finish(index);
}

void TweenSystem::CallUpdate(uint32_t index) {
  TweenRecord& r = records_[index];
  if (!r.onUpdate) return;
  if (TargetLost(r)) return Die(index);
  const uint32_t gen = r.generation;
  // Called from a local so that the callback may replace it (or end its tween) safely.
  auto cb = std::move(r.onUpdate);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly for the test
  // below to detect a replacement.
  r.onUpdate = nullptr;
  cb();
  if (Still(index, gen) && !r.onUpdate) r.onUpdate = std::move(cb);
}

// The record is marked dead before the callback runs, so inside it the tween's own handle is
// already inactive and killing it does nothing.
void TweenSystem::Finish(uint32_t index) {
  TweenRecord& r = records_[index];
  if (TargetLost(r)) return Die(index);
  auto cb = std::move(r.onComplete);
  r.onComplete = nullptr;
  r.alive = false;
  ++r.generation;
  ended_.push_back(index);
  if (cb) cb();
}

void TweenSystem::Die(uint32_t index) {
  TweenRecord& r = records_[index];
  // Stops a record from entering ended_ twice, which would put its index in free_ twice.
  if (!r.alive) return;
  r.alive = false;
  ++r.generation;
  ended_.push_back(index);
  if (r.sequence)
    for (const SequenceItem& it : r.sequence->items)
      if (!it.isCallback && Still(it.index, it.generation)) Die(it.index);
}

void TweenSystem::Kill(const Tween& t, bool complete) {
  if (!Find(t)) return;
  if (complete) {
    // Also passes any delay, so a tween that has not begun still captures its start and writes its
    // end value.
    Goto(t.index_, kFarFuture);
    if (Find(t)) Die(t.index_);  // a callback re-armed nothing, but never leave it half-done
  } else {
    Die(t.index_);
  }
}

void TweenSystem::KillAll(bool complete) {
  for (uint32_t i = 0; i < records_.size(); ++i) {
    TweenRecord& r = records_[i];
    // Children are left to their sequence, which completes them in timeline order or kills them
    // with itself.
    if (r.alive && r.parent < 0) Kill(HandleOf(i), complete);
  }
}

bool TweenSystem::AddToSequence(const Tween& sequence, double at, const Tween& child,
                                const char* operation) {
  TweenRecord* s = Find(sequence);
  // An inactive sequence is refused without a log entry, unlike an inactive child.
  if (!s || !s->sequence) return false;
  TweenRecord* c = Find(child);
  if (!c) {
    Log::Error("Sequence.{}: the tween is not active (null, completed or killed); nothing added",
               operation);
    return false;
  }
  if (s->started) {
    Log::Error("Sequence.{}: the sequence has already started; the tween runs on its own",
               operation);
    return false;
  }
  if (c->parent >= 0) {
    Log::Error("Sequence.{}: the tween already belongs to a sequence; nothing added", operation);
    return false;
  }
  if (c == s) {
    Log::Error("Sequence.{}: a sequence cannot contain itself", operation);
    return false;
  }
  SequenceData& d = *s->sequence;
  const double start = at < 0.0 ? s->duration : at;
  SequenceItem item;
  item.start = start;
  item.index = child.index_;
  item.generation = child.generation_;
  // upper_bound lands after equal starts, which keeps items with the same start in insertion
  // order.
  auto pos = std::upper_bound(d.items.begin(), d.items.end(), start,
                              [](double v, const SequenceItem& e) { return v < e.start; });
  d.items.insert(pos, std::move(item));
  ++d.remaining;
  d.lastStart = start;
  // The slot is a snapshot: start 0.3, delay 0.1 and duration 0.5 stretch the sequence to 0.9 s. A
  // child that fits inside leaves the length unchanged.
  s->duration = std::max(s->duration, start + c->delay + c->duration);
  c->parent = static_cast<int32_t>(sequence.index_);
  c->paused = false;
  return true;
}

bool TweenSystem::AddCallbackToSequence(const Tween& sequence, double at, std::function<void()> cb,
                                        const char* operation) {
  TweenRecord* s = Find(sequence);
  if (!s || !s->sequence) return false;
  if (s->started) {
    Log::Error("Sequence.{}: the sequence has already started; the callback is dropped", operation);
    return false;
  }
  SequenceData& d = *s->sequence;
  const double start = at < 0.0 ? s->duration : at;
  SequenceItem item;
  item.start = start;
  item.isCallback = true;
  item.callback = std::move(cb);
  auto pos = std::upper_bound(d.items.begin(), d.items.end(), start,
                              [](double v, const SequenceItem& e) { return v < e.start; });
  d.items.insert(pos, std::move(item));
  ++d.remaining;
  d.lastStart = start;
  // A callback takes no time, so it lengthens the sequence only when placed past the current end.
  s->duration = std::max(s->duration, start);
  return true;
}

}  // namespace engine
