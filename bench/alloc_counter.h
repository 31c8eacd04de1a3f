#pragma once
// Counts heap allocations in the benchmark binary, so a benchmark can report allocations per
// frame next to its time: AllocationCount those made through operator new (ours), MallocCount
// every malloc, calloc, realloc and aligned allocation of the process, from any library and
// thread (0 where glibc's allocator cannot be wrapped, as under a sanitizer). The counting
// definitions live in alloc_counter_bench.cpp (the only ones in the binary).

#include <cstddef>

namespace bench {
size_t AllocationCount();
size_t MallocCount();
}  // namespace bench
