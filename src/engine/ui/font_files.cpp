#include "engine/ui/font_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::vector<std::string>& ExtraFolders() {
  static std::vector<std::string> folders = [] {
    std::vector<std::string> f;
#ifdef TRIPILE_GENERATED_FONTS
    f.emplace_back(TRIPILE_GENERATED_FONTS);
#endif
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

void AddFontFolder(std::string folder) {
  auto& f = ExtraFolders();
  if (std::find(f.begin(), f.end(), folder) == f.end()) f.push_back(std::move(folder));
}

}  // namespace engine
