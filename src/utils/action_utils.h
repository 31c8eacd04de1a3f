#pragma once
// Guarded calls of optional callbacks: Execute calls a callback only when it is set;
// ExecuteOnce empties the field first and then calls what it held, so it runs at most once.

#include <functional>
#include <utility>

using Action = std::function<void()>;
template <class T>
using ActionOf = std::function<void(T)>;

class ActionUtils {
 public:
  static void Execute(const Action& action) {
    if (action) action();
  }
  template <class T>
  static void Execute(const ActionOf<T>& action, T data) {
    if (action) action(std::move(data));
  }
  static void ExecuteOnce(Action& action) {
    if (!action) return;
    Action taken = std::move(action);
    action = nullptr;
    taken();
  }
  template <class T>
  static void ExecuteOnce(ActionOf<T>& action, T data) {
    if (!action) return;
    ActionOf<T> taken = std::move(action);
    action = nullptr;
    taken(std::move(data));
  }
};
