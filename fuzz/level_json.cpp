// A level record as the game reads it from "Levels/{n}": mapping and the range check.
#include "fuzz_support.h"
#include "game/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  std::string error;
  if (auto level = LevelData::FromJson(fuzz::Text(data, size), &error)) (void)level->RangeProblem();
  return 0;
}
