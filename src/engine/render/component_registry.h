#pragma once
// Class-wide lists of the enabled cameras, mesh renderers and sprites, kept by their OnEnable /
// OnDisable hooks, so that the renderer and Camera::main() never walk the whole scene.
//
// A slot knows its place in the list (swap-remove, O(1)); a copied component starts outside the
// list. Depends on nothing; must not be touched by game code.

#include <cstddef>
#include <vector>

namespace engine {

class RegistrySlot {
 public:
  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}  // a copy is not registered until it is enabled itself
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
  bool registered() const { return index_ >= 0; }

 private:
  template <class T>
  friend class ComponentRegistry;
  int index_ = -1;
};

// T must expose `RegistrySlot registrySlot_` to this class.
template <class T>
class ComponentRegistry {
 public:
  static void Add(T* c) {
    if (c->registrySlot_.registered()) return;
    c->registrySlot_.index_ = static_cast<int>(list_.size());
    list_.push_back(c);
  }
  static void Remove(T* c) {
    const int i = c->registrySlot_.index_;
    if (i < 0) return;
    T* last = list_.back();
    list_[static_cast<size_t>(i)] = last;
    last->registrySlot_.index_ = i;
    list_.pop_back();
    c->registrySlot_.index_ = -1;
  }
  static const std::vector<T*>& All() { return list_; }

 private:
  static inline std::vector<T*> list_;
};

}  // namespace engine
