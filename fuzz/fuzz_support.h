#pragma once
// Shared set-up of the fuzz harnesses: a quiet log and a scratch folder of the process's own.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Turns the engine's log off (a harness runs millions of inputs) once per process.
void Quiet();
// A folder of this process's own, removed when the process ends.
const std::string& ScratchDir();
// Writes bytes to a file, replacing it.
void WriteFile(const std::string& path, const uint8_t* data, size_t size);
inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
