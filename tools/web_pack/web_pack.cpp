// Makes the browser's asset package smaller at build time (cmake/web_assets.cmake runs it):
//   web_pack mesh IN.obj OUT.mesh [IN.obj OUT.mesh]...
//       reads each model with the game's own OBJ reader and writes its binary form, read back
//       once to prove it loads;
//   web_pack picture SIDE IN.png OUT.png [IN.png OUT.png]...
//       scales a picture whose longer side is over SIDE pixels down to SIDE (alpha-weighted,
//       in sRGB); a picture no larger is copied unchanged.
// Built with the browser build's compiler and run by Node.js; exits 1 after naming what failed.

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace {

bool WriteBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

bool PackMesh(const std::string& in, const std::string& out) {
  auto mesh = engine::Mesh::LoadObj(in);  // names the file and line on a fault
  if (!mesh) return false;
  const std::string bytes = engine::Mesh::ToBinary(*mesh);
  if (!engine::Mesh::ParseBinary(bytes, out)) return false;
  if (!WriteBytes(out, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "web_pack: cannot write %s\n", out.c_str());
    return false;
  }
  return true;
}

bool PackPicture(int side, const std::string& in, const std::string& out) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(in.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    std::fprintf(stderr, "web_pack: cannot read the picture %s: %s\n", in.c_str(),
                 stbi_failure_reason());
    return false;
  }
  bool ok = true;
  if (std::max(w, h) <= side) {
    std::ifstream src(in, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(src)),
                            std::istreambuf_iterator<char>());
    ok = WriteBytes(out, bytes.data(), bytes.size());
  } else {
    const int nw = std::max(1, w * side / std::max(w, h)),
              nh = std::max(1, h * side / std::max(w, h));
    std::vector<unsigned char> small(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
    ok = stbir_resize_uint8_srgb(pixels, w, h, 0, small.data(), nw, nh, 0, 4, 3, 0) != 0;
    stbi_write_png_compression_level = 9;
    ok = ok && stbi_write_png(out.c_str(), nw, nh, 4, small.data(), nw * 4) != 0;
  }
  stbi_image_free(pixels);
  if (!ok) std::fprintf(stderr, "web_pack: cannot write %s\n", out.c_str());
  return ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: web_pack mesh IN.obj OUT.mesh [...]\n"
               "       web_pack picture SIDE IN.png OUT.png [...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  size_t first = 1;
  int side = 0;
  if (args[0] == "picture") {
    if (args.size() < 2) return Usage();
    side = std::atoi(args[1].c_str());
    if (side < 1) return Usage();
    first = 2;
  } else if (args[0] != "mesh") {
    return Usage();
  }
  if ((args.size() - first) % 2 != 0) return Usage();
  bool ok = true;
  for (size_t i = first; i < args.size(); i += 2)
    ok = (side ? PackPicture(side, args[i], args[i + 1]) : PackMesh(args[i], args[i + 1])) && ok;
  return ok ? 0 : 1;
}
