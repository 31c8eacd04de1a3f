/*
 * Replaces the global operator new and delete: the new forms raise a per-thread counter and pass
 * the call on to the next definition in library search order, found by its mangled name, while the
 * delete forms pass it on without counting. A test compares the counter before and after the code
 * it measures.
 */
#include "support/allocation_count.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

namespace {

thread_local size_t allocations = 0;

// The definition this binary's one hides (looked up once, on first use; dlsym allocates through
// malloc only, never through operator new).
template <typename Fn>
Fn Next(const char* mangled) {
  void* f = dlsym(RTLD_NEXT, mangled);
  // Without a next definition there is no allocator to hand the call to, so the process ends here.
  if (!f) std::abort();
  return reinterpret_cast<Fn>(f);
}

using New = void* (*)(size_t);
using NewNothrow = void* (*)(size_t, const std::nothrow_t&);
using Delete = void (*)(void*);
using SizedDelete = void (*)(void*, size_t);
using DeleteNothrow = void (*)(void*, const std::nothrow_t&);

}  // namespace

size_t AllocationsOnThisThread() { return allocations; }

void* operator new(size_t n) {
  // The m in these names is the Itanium ABI's code for unsigned long, so they fit platforms where
  // size_t is that type.
  static const New next = Next<New>("_Znwm");
  ++allocations;
  return next(n);
}
void* operator new[](size_t n) {
  static const New next = Next<New>("_Znam");
  ++allocations;
  return next(n);
}
void* operator new(size_t n, const std::nothrow_t& t) noexcept {
  static const NewNothrow next = Next<NewNothrow>("_ZnwmRKSt9nothrow_t");
  ++allocations;
  return next(n, t);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept {
  static const NewNothrow next = Next<NewNothrow>("_ZnamRKSt9nothrow_t");
  ++allocations;
  return next(n, t);
}

// Leaves the counter alone: a new followed by its delete still leaves it raised.
void operator delete(void* p) noexcept {
  static const Delete next = Next<Delete>("_ZdlPv");
  next(p);
}
void operator delete[](void* p) noexcept {
  static const Delete next = Next<Delete>("_ZdaPv");
  next(p);
}
void operator delete(void* p, size_t n) noexcept {
  static const SizedDelete next = Next<SizedDelete>("_ZdlPvm");
  next(p, n);
}
void operator delete[](void* p, size_t n) noexcept {
  static const SizedDelete next = Next<SizedDelete>("_ZdaPvm");
  next(p, n);
}
void operator delete(void* p, const std::nothrow_t& t) noexcept {
  static const DeleteNothrow next = Next<DeleteNothrow>("_ZdlPvRKSt9nothrow_t");
  next(p, t);
}
void operator delete[](void* p, const std::nothrow_t& t) noexcept {
  static const DeleteNothrow next = Next<DeleteNothrow>("_ZdaPvRKSt9nothrow_t");
  next(p, t);
}
