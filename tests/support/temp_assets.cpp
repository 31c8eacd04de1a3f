/*
 * Builds a throwaway asset folder in which a test supplies its own levels. The constructor links
 * the shipped asset folders, copies the settings and starts with no levels and a total of 0; the
 * Write methods then fill it in.
 */
#include "support/temp_assets.h"

#include <unistd.h>

#include <fmt/format.h>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TempAssets::TempAssets() {
  char tmpl[] = "/tmp/tripile-assets-XXXXXX";
  path = mkdtemp(tmpl);
  const fs::path shipped = TRIPILE_TEST_ASSETS;
  // Links save copying, but a WriteFile below one of these folders would land in the shipped
  // assets. The settings are a real copy and can be overwritten.
  for (const char* dir : {"Textures", "Models", "Sounds", "Fonts", "UI"})
    if (fs::exists(shipped / dir))
      fs::create_directory_symlink(shipped / dir, fs::path(path) / dir);
  if (fs::exists(shipped / "settings.json"))
    fs::copy_file(shipped / "settings.json", fs::path(path) / "settings.json");
  fs::create_directories(fs::path(path) / "Levels");
  WriteTotal(0);
}

TempAssets::~TempAssets() {
  std::error_code ec;
  // Removes the links themselves and does not follow them into the shipped folders.
  fs::remove_all(path, ec);
}

void TempAssets::WriteFile(const std::string& relative, const std::string& content) {
  fs::create_directories((fs::path(path) / relative).parent_path());
  std::ofstream(fs::path(path) / relative) << content;
}

void TempAssets::WriteLevel(int n, const std::string& objectType, int comboCount, int imageCount) {
  WriteFile(fmt::format("Levels/{}.json", n),
            fmt::format(R"({{"objectType": "{}", "comboCount": {}, "imageCount": {}}})", objectType,
                        comboCount, imageCount));
}

void TempAssets::WriteTotal(int total) { WriteFile("Levels/total.txt", std::to_string(total)); }
