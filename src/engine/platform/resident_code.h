#pragma once
// Gives back the resident pages of a shared library's machine code that ran once and will rarely
// run again: Mesa's software driver links LLVM, whose static initialisers (its option objects and
// registries, spread over its 100 MB of code) leave about 20 MB of it resident as the GL context
// is made. The kernel maps those pages in whole folios and keeps them mapped for the life of the
// process, so they count towards its resident memory though nothing calls them.
//
// Linux only (elsewhere Release does nothing). Find is shared; Release has one file per backend
// (desktop/resident_code_release.cpp, web/resident_code_release.cpp). Depends on the standard
// libraries alone. Only code that can never have been written (mappings r-xp) is dropped: the
// pages stay in the page cache and come back on a minor fault when they run again, so this
// changes memory, never behaviour.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class ResidentCode {
 public:
  ResidentCode() = delete;

  struct Range {
    uintptr_t begin = 0;
    uintptr_t end = 0;  // one past the last byte
    bool operator==(const Range&) const = default;
  };

  // The read-and-execute, never-writable mappings (permissions "r-xp") of the library whose
  // file name (the path's last part) starts with `library`, from text in the form of
  // /proc/self/maps. Writable or shared mappings, other files and anonymous memory are left out.
  static std::vector<Range> Find(std::string_view maps, std::string_view library);

  // Drops this process's mappings of those pages of the loaded library. Returns the bytes of
  // code it covered (resident or not); 0 when the library is not loaded or on other systems.
  static size_t Release(std::string_view library);
};

}  // namespace engine
