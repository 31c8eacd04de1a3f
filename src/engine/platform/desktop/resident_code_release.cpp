// Giving back a library's resident code on the desktop: Linux's madvise over the mappings that
// /proc/self/maps lists. Other desktops give back nothing.
#include "engine/platform/resident_code.h"

#include <fstream>
#include <sstream>
#include <string>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace engine {

size_t ResidentCode::Release(std::string_view library) {
#ifdef __linux__
  std::ifstream in("/proc/self/maps");
  if (!in) return 0;
  std::ostringstream text;
  text << in.rdbuf();
  size_t bytes = 0;
  for (const Range& r : Find(text.str(), library)) {
    // A private file mapping that was never writable holds only the file's own pages: dropping
    // them loses nothing, the next call into them reads them back from the page cache.
    if (madvise(reinterpret_cast<void*>(r.begin), r.end - r.begin, MADV_DONTNEED) == 0)
      bytes += r.end - r.begin;
  }
  return bytes;
#else
  (void)library;
  return 0;
#endif
}

}  // namespace engine
