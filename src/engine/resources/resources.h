#pragma once
// Packaged resources: text and pictures shipped in the asset folder
// (engine::Application::assetsPath()), named without their extension the way the game names
// them: "Levels/1", "Levels/total", "Textures/Candy/7".
//
// A name resolves to the first regular file that exists among
//   text (LoadText):     <name>.json, <name>.txt, <name>
//   pictures (LoadImage): <name>.png, <name>
//   any (Exists, ResolvePath): <name>.json, <name>.txt, <name>.png, <name>
// Names are relative, '/'-separated, and may not climb out of the asset folder ("..", an
// absolute path).
//
// Depends on the engine log, the filesystem and stb_image (implementation linked from -lstb).
// Main thread only; no GL. A missing or malformed resource writes one error line naming the
// file and what is wrong and gives an empty result; nothing throws. Nothing is cached: every
// load reads the file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/image_data.h"

namespace engine {

class Resources {
 public:
  // The file's text (UTF-8, a leading byte-order mark removed).
  static std::optional<std::string> LoadText(std::string_view name);
  // The picture decoded to RGBA8 (PNG, and whatever else stb_image reads).
  static std::optional<ImageData> LoadImage(std::string_view name);
  // Whether the name resolves to a file. Logs nothing.
  static bool Exists(std::string_view name);
  // The full path the name resolves to, or empty when none exists. Logs nothing.
  static std::string ResolvePath(std::string_view name);

  // Largest picture side LoadImage accepts, pixels; a bigger one is reported as malformed
  // rather than decoded (a 40000×40000 header would ask for 6 GB).
  static constexpr int MaxImageSide = 8192;
  // Largest resource file read, bytes: the shipped ones are well under 1 MiB.
  static constexpr size_t MaxFileBytes = size_t{64} << 20;

  // Why `name` cannot name a file inside the asset folder (empty, absolute, climbing out with
  // "..", a NUL byte), or empty when it can. Any path read from an asset file is checked so.
  static std::string NameProblem(std::string_view name);
};

}  // namespace engine
