#pragma once
// `tripile --check-assets`: validates every packaged resource before it ships, so a broken level,
// picture, piece, clip or font is found by the build and not by a player.
//
// Checks, under one asset folder: "Levels/total" (an integer, at least MinTotalLevels, equal to
// the level files present) and every level record (its fields, their types and ranges, the
// tutorial's shape); the 80 tile pictures and every other PNG (decoded through
// engine::Resources); Models/objects.json and every OBJ (loaded through engine::Mesh::LoadObj);
// the clips the game plays by name and every file in Sounds/ (SDL_mixer on the dummy driver,
// or the WAV/OGG header when no audio device opens at all); every font (FreeType); and that
// settings.json, when present, is a JSON object.
//
// Depends on the engine's resources, mesh loader and log, SDL2_mixer, FreeType and
// nlohmann/json. Never touches GL or the save store; safe to run headless. Reports each fault
// as one line that starts with the file it concerns, relative to the asset folder.

#include <string>
#include <vector>

class AssetCheck {
 public:
  // Every fault found under `root`, one line each. Empty when everything is sound.
  static std::vector<std::string> Run(const std::string& root);
  // Runs the check quietly (engine log lines are folded into the faults), writes each fault to
  // standard error and a one-line summary to standard output; 0 when sound, 1 on any fault.
  static int Main(const std::string& root);

  static constexpr int MinTotalLevels = 15;     // random play draws from level 15 on
  static constexpr int PicturesPerTheme = 40;   // "Textures/{theme}/1" .. "/40"
  static constexpr int MinPictureSide = 128;    // pixels; smaller pictures blur at play size
  static constexpr int MaxComboCount = 200;     // matches; 600 pieces no longer fit the play area
  static constexpr int TutorialComboCount = 3;  // nine pieces for the nine fixed tutorial places
};
