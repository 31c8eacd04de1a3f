/*
 * Turns a resource name into a file under the asset folder and loads it as checked UTF-8 text or
 * as RGBA8 pixels. Both loaders take the same path: resolve the name, read the bytes, then
 * validate or decode them, and any step that fails logs its reason and ends the load with nullopt.
 * Exists and ResolvePath share the lookup but stay silent. The one state kept between calls is the
 * set of pictures already reported as unusable.
 */
#include "engine/resources/resources.h"

#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>

#include "engine/app/application.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::initializer_list<const char*> kTextExtensions = {".json", ".txt", ""};
constexpr std::initializer_list<const char*> kImageExtensions = {".png", ""};
// With both a.txt and a.png on disk, a lookup through this list finds a.txt, while LoadImage("a")
// reads a.png.
constexpr std::initializer_list<const char*> kAnyExtensions = {".json", ".txt", ".png", ""};

}  // namespace

std::string Resources::NameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.find('\0') != std::string_view::npos) return "the name holds a NUL byte";
  const fs::path p(name);
  // Joining an absolute path with operator/ would discard the asset folder on its left, so such
  // names must be stopped before Candidate.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
    return "the name is an absolute path";
  // Whole components are compared: "a..b" passes, while "x/../y" is refused even though it would
  // stay inside the folder.
  for (const auto& part : p)
    if (part == "..") return "the name climbs out of the asset folder";
  return {};
}

namespace {

std::string NameProblem(std::string_view name) { return Resources::NameProblem(name); }

// The extension is appended, not substituted, so a dot in the name survives: "a.b" with ".png"
// gives "a.b.png".
fs::path Candidate(std::string_view name, const char* extension) {
  return fs::path(Application::assetsPath()) / (std::string(name) + extension);
}

std::optional<fs::path> Resolve(std::string_view name,
                                std::initializer_list<const char*> extensions) {
  if (!NameProblem(name).empty()) return std::nullopt;
  for (const char* ext : extensions) {
    fs::path p = Candidate(name, ext);
    std::error_code ec;
    // The error_code overload makes a failed lookup count as no match instead of throwing.
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

// Resolves and logs the one error line when nothing fits.
std::optional<fs::path> ResolveOrLog(std::string_view name,
                                     std::initializer_list<const char*> extensions,
                                     const char* kind) {
  // Resolve gives nullopt for a bad name and for a missing file alike, so the name is checked here
  // first to log the right cause.
  if (std::string problem = NameProblem(name); !problem.empty()) {
    Log::Error("Bad {} resource name \"{}\": {}", kind, name, problem);
    return std::nullopt;
  }
  if (auto p = Resolve(name, extensions)) return p;
  // No candidate was a regular file, so the first one that exists at all explains the failure.
  for (const char* ext : extensions) {
    // There, but not a file that can be read as one (a pipe would block the read for ever).
    std::error_code ec;
    const fs::path p = Candidate(name, ext);
    const fs::file_status st = fs::status(p, ec);
    if (ec || !fs::exists(st)) continue;
    Log::Error("Bad {} resource {}: {} is {}, not a regular file", kind, name, p.string(),
               fs::is_directory(st) ? "a folder"
               : fs::is_fifo(st)    ? "a pipe"
               : fs::is_socket(st)  ? "a socket"
                                    : "a device");
    return std::nullopt;
  }
  std::string tried;
  for (const char* ext : extensions) {
    if (!tried.empty()) tried += ", ";
    tried += Candidate(name, ext).string();
  }
  Log::Error("Missing {} resource {}: none of {} exists", kind, name, tried);
  return std::nullopt;
}

std::optional<std::string> ReadBytes(const fs::path& path) {
  std::string error;
  auto bytes = ReadFileCapped(path.string(), Resources::MaxFileBytes, error);
  if (!bytes) Log::Error("Cannot read resource file {}: {}", path.string(), error);
  return bytes;
}

// Offset of the first byte that breaks UTF-8, or npos.
size_t FirstBadUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length: 0xE2 starts three bytes, and a stray
    // continuation byte such as 0x80 gets 0.
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    // 0xC0 and 0xC1 could only encode ASCII in two bytes, and a sequence running past the end is
    // cut short.
    if (len == 0 || (len == 2 && c < 0xC2) || i + len > s.size()) return i;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return i;
    // A one-byte character at the very end has no next byte, so its own value stands in; the tests
    // below ignore it unless len is 3 or 4.
    const auto c1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    // For example, E0 9F BF would be U+07FF, which fits in two bytes, ED A0 80 would be the
    // surrogate U+D800, and F4 90 80 80 would be U+110000.
    if ((len == 3 && c == 0xE0 && c1 < 0xA0) || (len == 3 && c == 0xED && c1 >= 0xA0) ||
        (len == 4 && c == 0xF0 && c1 < 0x90) ||
        (len == 4 && (c > 0xF4 || (c == 0xF4 && c1 >= 0x90))))
      return i;  // overlong forms, surrogates, beyond U+10FFFF
    i += len;
  }
  return std::string_view::npos;
}

// A picture that cannot be used is said once a run: the same file is asked for by the tile
// materials, the picks row and the hint, and each asking logged the same line again.
bool FirstReportOf(const fs::path& path) {
  // Keyed by path alone, so a second, different problem with the same picture is not logged. The
  // set has no lock and relies on main-thread use.
  static std::set<std::string> reported;
  return reported.insert(path.string()).second;
}

}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view name) {
  auto path = ResolveOrLog(name, kTextExtensions, "text");
  if (!path) return std::nullopt;
  auto text = ReadBytes(*path);
  if (!text) return std::nullopt;
  if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
  // An empty file passes this check and comes back as an empty string, not as nullopt.
  if (size_t bad = FirstBadUtf8(*text); bad != std::string::npos) {
    Log::Error("Resource file {} is not UTF-8 text (bad byte at offset {})", path->string(), bad);
    return std::nullopt;
  }
  return text;
}

std::optional<ImageData> Resources::LoadImage(std::string_view name) {
  auto path = ResolveOrLog(name, kImageExtensions, "picture");
  if (!path) return std::nullopt;
  auto bytes = ReadBytes(*path);
  if (!bytes) return std::nullopt;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
  const int size = static_cast<int>(bytes->size());
  int w = 0, h = 0, channels = 0;
  // stb takes the length as an int, so the size test must come first to keep a wrapped value from
  // reaching it. The info call reads the dimensions without decoding the pixels.
  if (bytes->size() > static_cast<size_t>(INT32_MAX) ||
      !stbi_info_from_memory(data, size, &w, &h, &channels)) {
    if (FirstReportOf(*path))
      Log::Error(
          "Cannot decode picture {}: not a picture format stb_image reads, or a header it refuses "
          "(stb_image: {})",
          path->string(), stbi_failure_reason() ? stbi_failure_reason() : "no reason given");
    return std::nullopt;
  }
  // Checked before decoding so that the header cannot demand a huge buffer: the largest accepted
  // picture, 8192x8192, takes 256 MiB at 4 bytes a pixel.
  if (w <= 0 || h <= 0 || w > MaxImageSide || h > MaxImageSide) {
    if (FirstReportOf(*path))
      Log::Error("Picture {} is {}x{} pixels; each side must be 1 to {}", path->string(), w, h,
                 MaxImageSide);
    return std::nullopt;
  }
  // Another part of the program may have asked stb for flipped rows; this one wants them as stored.
  stbi_set_flip_vertically_on_load_thread(0);
  // The final 4 forces RGBA output whatever the file holds; channels receives the file's own
  // count, so it must not be used to size the buffer.
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) {
    // stb's own reasons are terse ("I", "bad zlib"): say what they mean and keep them for detail.
    if (FirstReportOf(*path))
      Log::Error("Cannot decode picture {}: the data is corrupt or truncated (stb_image: {})",
                 path->string(), stbi_failure_reason() ? stbi_failure_reason() : "no reason given");
    return std::nullopt;
  }
  ImageData image;
  image.width = w;
  image.height = h;
  // The pixels are copied into the vector because stb owns its buffer, which has to be released
  // with stbi_image_free.
  image.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return image;
}

bool Resources::Exists(std::string_view name) { return Resolve(name, kAnyExtensions).has_value(); }

std::string Resources::ResolvePath(std::string_view name) {
  auto p = Resolve(name, kAnyExtensions);
  return p ? p->string() : std::string();
}

}  // namespace engine
