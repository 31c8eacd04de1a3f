// An input script for --replay, read from a file as the game does (cap and all).
#include "drivers/input_script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const std::string path = fuzz::ScratchDir() + "/script.replay";
  fuzz::WriteFile(path, data, size);
  std::string error;
  (void)InputScript::Load(path, error);
  return 0;
}
