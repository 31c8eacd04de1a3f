#pragma once
// Counts heap allocations made through the global operator new on the calling thread, so a test
// can say that some frames of the game allocate nothing. The test binary's operator new and
// delete (all but the over-aligned forms) count and then hand over to the definitions they stand
// in front of: libstdc++'s, or AddressSanitizer's in the sanitizer build, which so keeps every
// one of its checks. Other threads (audio, HTTP, workers) count on their own.

#include <cstddef>

size_t AllocationsOnThisThread();
