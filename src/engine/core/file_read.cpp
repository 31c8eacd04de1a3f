/*
 * Loads a whole file into a string under a byte cap. stat refuses a missing, irregular or
 * oversized path before anything is opened, one fread then takes the size stat reported, and a
 * loop collects what was appended since. Every refusal sets `error` and returns nullopt; success
 * leaves `error` untouched.
 */
#include "engine/core/file_read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

// Only exact multiples get a larger unit, so nothing is rounded: 2048 gives "2 KiB", 1536 stays
// "1536 bytes".
std::string ByteCount(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::optional<std::string> ReadFileCapped(const std::string& path, size_t maxBytes,
                                          std::string& error) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "it is a folder, not a file";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "it is not a regular file (a device, a pipe or a socket)";
    return std::nullopt;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "it has " + std::to_string(st.st_size) + " bytes, more than the " +
            ByteCount(maxBytes) + " allowed";
    return std::nullopt;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  // The file may have grown since: read on, but never past the cap.
  char extra[4096];
  // Entered only if the first read filled the buffer; a short read means end of file or an error.
  // A reported size of 0 also enters, as 0 == 0.
  for (size_t n; got == bytes.size() && (n = std::fread(extra, 1, sizeof extra, f)) > 0;) {
    if (bytes.size() + n > maxBytes) {
      std::fclose(f);
      error = "it grew past the " + ByteCount(maxBytes) + " allowed while it was read";
      return std::nullopt;
    }
    bytes.append(extra, n);
    got = bytes.size();
  }
  // Must be read before fclose, which ends the stream's life.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = std::strerror(errno ? errno : EIO);
    return std::nullopt;
  }
  // Drops the zero-filled tail left when the file shrank after stat.
  bytes.resize(got);
  return bytes;
}

}  // namespace engine
