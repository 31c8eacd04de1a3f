#include "engine/ui/font_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/font_download.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::vector<std::string>& ExtraFolders() {
  static std::vector<std::string> folders = [] {
    std::vector<std::string> f;
#ifdef TRIPILE_GENERATED_FONTS
    f.emplace_back(TRIPILE_GENERATED_FONTS);
#endif
    if (std::string fetched = FontDownloadFolder();
        !fetched.empty() && (f.empty() || f[0] != fetched))
      f.push_back(std::move(fetched));
    return f;
  }();
  return folders;
}
}  // namespace

std::vector<std::string> FallbackFontNames(const std::string& assetsFolder) {
  const fs::path file = fs::path(assetsFolder) / "Fonts" / "fallback.txt";
  std::ifstream in(file);
  std::vector<std::string> names;
  if (!in) {
    Log::Error("Cannot read the list of UI fonts {}", file.string());
    return names;
  }
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

std::vector<std::string> FontFolders(const std::string& assetsFolder) {
  std::vector<std::string> folders{(fs::path(assetsFolder) / "Fonts").string()};
  folders.insert(folders.end(), ExtraFolders().begin(), ExtraFolders().end());
  return folders;
}

std::string FindFontFile(const std::string& assetsFolder, const std::string& name) {
  // A plain file name only: the list cannot point outside the font folders.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..")
    return {};
  for (const std::string& folder : FontFolders(assetsFolder)) {
    std::error_code ec;
    const fs::path p = fs::path(folder) / name;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

std::string ScriptFontFor(uint32_t c) {
  struct Range {
    uint32_t first, last;
    const char* font;
  };
  static constexpr Range kRanges[] = {
      {0x0600, 0x06FF, "NotoSansArabic-Bold.ttf"},
      {0x0750, 0x077F, "NotoSansArabic-Bold.ttf"},
      {0x08A0, 0x08FF, "NotoSansArabic-Bold.ttf"},
      {0xFB50, 0xFDFF, "NotoSansArabic-Bold.ttf"},
      {0xFE70, 0xFEFF, "NotoSansArabic-Bold.ttf"},
      {0x0900, 0x097F, "NotoSansDevanagari-Bold.ttf"},
      {0xA8E0, 0xA8FF, "NotoSansDevanagari-Bold.ttf"},
      {0x1100, 0x11FF, "NotoSansCJKjp-Bold.otf"},
      {0x2E80, 0x9FFF, "NotoSansCJKjp-Bold.otf"},
      {0xAC00, 0xD7AF, "NotoSansCJKjp-Bold.otf"},
      {0xF900, 0xFAFF, "NotoSansCJKjp-Bold.otf"},
      {0xFF00, 0xFFEF, "NotoSansCJKjp-Bold.otf"},
      {0x20000, 0x3FFFF, "NotoSansCJKjp-Bold.otf"},
  };
  for (const Range& r : kRanges)
    if (c >= r.first && c <= r.last) return r.font;
  return {};
}

void AddFontFolder(std::string folder) {
  auto& f = ExtraFolders();
  if (std::find(f.begin(), f.end(), folder) == f.end()) f.push_back(std::move(folder));
}

}  // namespace engine
