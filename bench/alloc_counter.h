#pragma once
// Counts heap allocations made through operator new in the benchmark binary, so a benchmark can
// report allocations per frame next to its time. The counting operator new lives in
// alloc_counter_bench.cpp (the only one in the binary); read it from any benchmark.

#include <cstddef>

namespace bench {
size_t AllocationCount();
}
