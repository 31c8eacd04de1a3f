#pragma once
// Base class of every behaviour that lives on a scene object.
//
// Hooks run in the engine's frame order: Awake when the object is first active, OnEnable /
// OnDisable on activation changes, Start before the first Update, Update, LateUpdate, OnDestroy.
// Components own nothing outside their object; tasks they start end with them.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class CloneMap;
struct TaskState;
class Task;
using TaskHandle = std::shared_ptr<TaskState>;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Starts a resumable task owned by this component; its first step runs inside this call.
  // Returns an empty handle when the component cannot run tasks (destroyed or inactive).
  TaskHandle StartTask(Task task);
  void StopTask(const TaskHandle& handle);
  void StopAllTasks();

  // Copies the component for Instantiate. Components with references into their own template
  // tree remap them in OnCloned.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void OnCloned(const CloneMap&) {}

  // Human-readable class name for logs and tooling.
  virtual const char* TypeName() const = 0;

  // Which of the per-frame hooks the component's class overrides (ComponentOf works it out from
  // the class; others claim all three). The frame loop visits only objects that carry one.
  enum Hook : uint8_t { kStartHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllHooks = 7 };
  virtual uint8_t HookMask() const { return kAllHooks; }
  template <class T>
  static constexpr uint8_t HooksOf() {
    return (OwnStart<T>(0) ? kStartHook : 0) | (OwnUpdate<T>(0) ? kUpdateHook : 0) |
           (OwnLateUpdate<T>(0) ? kLateUpdateHook : 0);
  }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool) {}

 private:
  friend class GameObject;
  friend class Engine;
  // `&T::Update` names this class's own member unless T (or a class between) declares one: a
  // public declaration has another type, a protected or private one cannot be named from here,
  // which rules the first overload out. Either way the class has its own hook.
  template <class T>
  static constexpr auto OwnStart(int) -> decltype(&T::Start, bool()) {
    return !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
  }
  template <class T>
  static constexpr bool OwnStart(...) {
    return true;
  }
  template <class T>
  static constexpr auto OwnUpdate(int) -> decltype(&T::Update, bool()) {
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  }
  template <class T>
  static constexpr bool OwnUpdate(...) {
    return true;
  }
  template <class T>
  static constexpr auto OwnLateUpdate(int) -> decltype(&T::LateUpdate, bool()) {
    return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  }
  template <class T>
  static constexpr bool OwnLateUpdate(...) {
    return true;
  }

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
  uint8_t hooks_ = 0;          // HookMask(), kept when the component joins its object
};

// Maps template objects and components to their copies while Instantiate runs.
class CloneMap {
 public:
  void Add(const Object* from, Object* to) { map_[from] = to; }
  template <class T>
  T* Map(const T* from) const {
    if (!from) return nullptr;
    auto it = map_.find(from);
    return it == map_.end() ? const_cast<T*>(from) : static_cast<T*>(it->second);
  }
  template <class T>
  void Remap(Ref<T>& ref) const {
    if (T* p = ref.get()) ref = Ref<T>(Map<T>(p));
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

// CRTP helper: gives a component its Clone and TypeName from its copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  uint8_t HookMask() const override { return Component::template HooksOf<Derived>(); }
};

#define ENGINE_COMPONENT_NAME(Name) \
  const char* TypeName() const override { return #Name; }

}  // namespace engine
