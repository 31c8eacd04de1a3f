#pragma once
// A scene object: a name, a layer, a Transform, an activation flag and a list of components.
//
// Objects are owned by the Engine; code holds them through raw pointers inside a frame and
// through Ref<GameObject> across frames. Destroy is deferred to the end of the frame;
// DestroyImmediate takes the object out at once (its memory is freed at the end of the frame).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/type_cast.h"

namespace engine {

class Engine;

class GameObject : public Object {
 public:
  GameObject(Engine* engine, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  int layer = 0;  // 0..31

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Engine* engine() const { return engine_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Adds a component. `init` runs before Awake, so it can set the fields that Awake reads.
  template <class T>
  T* AddComponent(const std::function<void(T&)>& init = {}) {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    if (init) init(*raw);
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = FastCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = FastCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object and every descendant, depth first, parents before children.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
    std::vector<T*> out;
    CollectInChildren<T>(this, includeInactive, out);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool isPersistent() const;
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;

  template <class T>
  static void CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !go->activeInHierarchy()) return;
    for (auto& c : go->components_)
      if (c->IsAlive())
        if (auto* t = FastCast<T>(c.get())) out.push_back(t);
    for (Transform* ch : go->transform_.children())
      CollectInChildren<T>(ch->gameObject(), includeInactive, out);
  }

  void OnHierarchyActiveMaybeChanged(bool wasActive);
  void PropagateActivation(bool nowActive);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);

  Engine* engine_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool persistent_ = false;  // survives scene loads (set on roots)
  bool destroyPending_ = false;
  // Creation order (objects() keeps it), and whether a component with a per-frame hook is here.
  uint64_t serial_ = 0;
  bool hooked_ = false;
  uint8_t hookBits_ = 0;  // the hooks its components have, together
  // Something here may be due its Start: set whenever a component is activated, enabled or gains
  // a hook; the Start phase clears it on its visit, so it skips objects all started long ago.
  bool mayNeedStart_ = true;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
