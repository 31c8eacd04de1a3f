// The desktop process's memory: /proc/self/status and glibc's malloc statistics.
#include "engine/platform/process_memory.h"

#include <cstdlib>
#include <fstream>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // Scans for the kernel's peak resident figure; a missing file or line ends the loop and gives 0.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
  return 0.0;
}

double HeapInUseMb() {
#if defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  // uordblks covers blocks in use inside the arenas and hblkhd those mapped separately, so large
  // allocations need the second term.
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
  return 0.0;
#endif
}

}  // namespace engine
