#pragma once
// dynamic_cast for the lookups a frame makes by the hundred (a component of a type on an object,
// a UI handler interface, a system): the answer depends only on the object's own class, so it
// is worked out once per class and target and then read from a small table.
//
// Whether a `Derived` is a `T`, and where its T part lies, is the same for every object of that
// class: FastCast keys a table per target by the object's type_info and keeps the offset that
// dynamic_cast found (or "not a T"). A hit costs a load of the type and a probe or two; a miss
// asks dynamic_cast, whose walk of the type graph compares type names (strcmp) on the way. The
// tables are shared by all threads: a slot is claimed with a compare-and-swap and published
// once its offset is written. Each holds up to kSlots classes; past that, lookups ask
// dynamic_cast every time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {

struct CastSlot {
  std::atomic<const void*> type{nullptr};  // null: free; &kClaiming: being written
  std::ptrdiff_t offset = 0;               // from the source pointer to its T part; kNotA: none
};
inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
inline constexpr size_t kSlots = 64;  // a power of two: the classes one target remembers
inline constexpr char kClaiming = 0;

template <class T, class Base>
struct CastTable {
  static inline CastSlot slots[kSlots];
};

inline size_t CastHash(const void* t) {
  const auto p = reinterpret_cast<uintptr_t>(t);
  return static_cast<size_t>((p >> 4) ^ (p >> 12)) & (kSlots - 1);
}

}  // namespace detail

// dynamic_cast<T*>(p) for a polymorphic Base, remembered per class of *p. Null stays null.
template <class T, class Base>
T* FastCast(Base* p) {
  static_assert(std::is_polymorphic_v<std::remove_cv_t<Base>>,
                "FastCast needs a polymorphic source");
  using Target = std::remove_cv_t<T>;
  using Source = std::remove_cv_t<Base>;
  if constexpr (std::is_base_of_v<Target, Source>) {
    return p;  // an upcast (or the same type) needs no table
  } else {
    if (!p) return nullptr;
    using Byte = std::conditional_t<std::is_const_v<T> || std::is_const_v<Base>, const char, char>;
    const void* type = &typeid(*p);
    detail::CastSlot* slots = detail::CastTable<Target, Source>::slots;
    size_t i = detail::CastHash(type);
    for (size_t probes = 0; probes < detail::kSlots; ++probes, i = (i + 1) & (detail::kSlots - 1)) {
      detail::CastSlot& s = slots[i];
      const void* seen = s.type.load(std::memory_order_acquire);
      if (seen == type) {
        if (s.offset == detail::kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + s.offset);
      }
      if (seen) continue;  // another class, or one being written
      T* t = dynamic_cast<T*>(p);
      if (s.type.compare_exchange_strong(seen, &detail::kClaiming, std::memory_order_acq_rel)) {
        s.offset = t ? reinterpret_cast<Byte*>(t) - reinterpret_cast<Byte*>(p) : detail::kNotA;
        s.type.store(type, std::memory_order_release);
      }
      return t;  // another thread took this slot first: it is remembered on a later call
    }
    return dynamic_cast<T*>(p);  // the table is full
  }
}

}  // namespace engine
