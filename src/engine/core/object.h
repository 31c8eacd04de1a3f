#pragma once
// Lifetime tracking shared by scene objects and components.
//
// Every engine object owns a small shared "lifetime" record. A Ref<T> keeps the record alive and
// reads as missing (null) as soon as the object has been destroyed, so code that keeps a reference
// to a piece, a popup or a service never dangles. Depends on nothing; must not know about scenes.

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

struct Lifetime {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<Lifetime>()) {}
  Object(const Object&) : life_(std::make_shared<Lifetime>()) {}  // a copy is a new object
  // Assigning keeps this object's own lifetime: nothing to guard against self-assignment.
  // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }

  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<Lifetime>& lifetime() const { return life_; }

 protected:
  void MarkDestroyed() { life_->alive = false; }

 private:
  std::shared_ptr<Lifetime> life_;
};

// A reference to an engine object that reads as null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->lifetime() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.life()) {}

  T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferenced a missing (destroyed or never set) object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // Raw access for conversions; prefer get().
  T* raw() const { return ptr_; }
  const std::shared_ptr<Lifetime>& life() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) {
  return a.get() == b.get();
}
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) {
  return a.get() == nullptr;
}

}  // namespace engine
