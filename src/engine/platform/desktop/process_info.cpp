// The desktop process: /proc/self/exe and /proc/self/status, glibc's malloc statistics.
#include "engine/platform/process_info.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

std::string ExecutablePath() {
  std::error_code ec;
  // The link is resolved by the kernel, so the result does not depend on the working directory or
  // argv.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // For "VmHWM:   20480 kB", strtod starts after the six-character key, skips the blanks and stops
  // at the unit: 20480 / 1024 gives 20.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
  return 0.0;
}

double HeapInUseMb() {
#if defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
  return 0.0;
#endif
}

}  // namespace engine
