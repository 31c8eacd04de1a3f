#pragma once
// Single-instance component bases.
//
// DontDestroyMonoSingleton<T>: a persistent service. The first component of T to wake becomes
// the instance, runs OnAwake and marks its object to survive scene loads; any later copy
// destroys its whole object at once, before its OnAwake. The instance is never cleared; it reads
// as missing only once its object is gone (at the end of a run or of a test). Two identical
// copies exist, this one and BaseLibs::DontDestroyMonoSingleton, each with its own instance.
//
// InSceneSingleton<T>: a single instance that lives with its scene. The newest wins; on
// destruction OnBeforeDestroy runs and Instance is emptied.

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

#define TRIPILE_DONT_DESTROY_SINGLETON_BODY                               \
 public:                                                                  \
  static T* Instance() { return instance.get(); }                         \
                                                                          \
 protected:                                                               \
  void Awake() override {                                                 \
    if (instance) {                                                       \
      this->gameObject()->engine()->DestroyImmediate(this->gameObject()); \
      return;                                                             \
    }                                                                     \
    instance = engine::Ref<T>(static_cast<T*>(this));                     \
    OnAwake();                                                            \
    this->gameObject()->engine()->DontDestroyOnLoad(this->gameObject());  \
  }                                                                       \
  virtual void OnAwake() {}                                               \
                                                                          \
 private:                                                                 \
  static inline engine::Ref<T> instance;

template <class T>
class DontDestroyMonoSingleton : public engine::ComponentOf<T> {
  TRIPILE_DONT_DESTROY_SINGLETON_BODY
};

namespace BaseLibs {
template <class T>
class DontDestroyMonoSingleton : public engine::ComponentOf<T> {
  TRIPILE_DONT_DESTROY_SINGLETON_BODY
};
}  // namespace BaseLibs

template <class T>
class InSceneSingleton : public engine::ComponentOf<T> {
 public:
  static T* Instance() { return instance.get(); }

 protected:
  void Awake() override {
    instance = engine::Ref<T>(static_cast<T*>(this));
    OnAwake();
  }
  void OnDestroy() override {
    OnBeforeDestroy();
    instance.reset();
  }
  virtual void OnAwake() {}
  virtual void OnBeforeDestroy() {}

 private:
  static inline engine::Ref<T> instance;
};
