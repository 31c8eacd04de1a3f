/*
 * Silences the log once per process, hands out one temporary folder, made on first use and deleted
 * at normal exit, and overwrites files with raw bytes.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"

namespace fuzz {

void Quiet() {
  static const bool done = [] {
    engine::Log::Configure("", "off");
    return true;
  }();
  (void)done;
}

const std::string& ScratchDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/tripile-fuzz-XXXXXX";
    std::string d = mkdtemp(tmpl);
    // Constructed before std::atexit registers the handler, so it is destroyed only after the
    // handler has run.
    static const std::string keep = d;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(keep, ec);
    });
    return d;
  }();
  return dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace fuzz
