// A model: the OBJ text, then after the first NUL byte the text of "m.mtl" beside it (which the
// OBJ names with "mtllib m.mtl").
#include <cstring>

#include "engine/render/mesh.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t objSize = nul ? static_cast<size_t>(nul - data) : size;
  const std::string dir = fuzz::ScratchDir();
  if (nul) fuzz::WriteFile(dir + "/m.mtl", nul + 1, size - objSize - 1);
  fuzz::WriteFile(dir + "/m.obj", data, objSize);
  (void)engine::Mesh::LoadObj(dir + "/m.obj");
  return 0;
}
