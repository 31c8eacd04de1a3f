#pragma once
// Reading a file that comes from outside the program (a level, a model, a script, settings):
// only a regular file (never a device such as /dev/zero, a pipe or a folder), and never more
// than a cap, so a wrong path cannot hang the game or exhaust its memory.

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The whole file, or nothing with the reason in `error` ("is a folder, not a file", "is 3 GB,
// more than the 16 MiB a model may have", the system's error text).
std::optional<std::string> ReadFileCapped(const std::string& path, size_t maxBytes,
                                          std::string& error);

// "16 MiB", "64 KiB", "512 bytes".
std::string ByteCount(size_t bytes);

}  // namespace engine
