/*
 * Validates an asset folder by loading its contents through the loaders the engine uses and
 * collecting one line of text for each fault. Run first points the application's assets path at
 * the folder, because the engine loaders resolve names such as "Levels/1" under it, then puts the
 * former path back. In between, one Checker goes through levels, pictures, models, clips, fonts
 * and settings in turn, and its steps add to the same fault list; the translation faults come
 * last. A fault does not end the run, so a single pass shows problems from different areas. Main
 * wraps Run for the command line and turns the list into an exit code.
 */
#include "asset_check/asset_check.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "asset_check/translation_check.h"
#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/resources/resources.h"
#include "engine/ui/font_files.h"
#include "game/global_data.h"
#include "game/level_data.h"

namespace fs = std::filesystem;

namespace {

// Each entry is a folder under Textures. CheckPictures expects a full set of numbered pictures and
// a names.txt in each, so adding a theme here makes both mandatory for it.
const char* const kThemes[] = {"Ingredients", "Candy"};
// The clips the game plays by name; each must exist as Sounds/<name>.wav or .ogg.
const char* const kClips[] = {"ready",          "click",  "bad",      "lose",
                              "new_high_score", "finish", "gameover", "match"};

// Holds the state the checks share. `root` must be set before any of them runs, and it must be the
// same folder as the application's assets path: paths built here start from `root`, while the
// engine loaders look names up under the assets path.
struct Checker {
  fs::path root;
  std::vector<std::string> faults;
  int levels = 0, pictures = 0, models = 0, clips = 0, fonts = 0;

  // Only records the fault. The caller decides whether to return, skip the item or go on looking
  // for more.
  void Fault(const std::string& file, const std::string& what) {
    faults.push_back(file + ": " + what);
  }

  // Works on the text of the paths without touching the disk, so it also names files that do not
  // exist. With root "assets", "assets/Levels/3.json" becomes "Levels/3.json", with forward
  // slashes on every platform.
  std::string Rel(const fs::path& p) const { return p.lexically_relative(root).generic_string(); }

  // Runs an engine loader with its error lines captured, so a bad file gives one fault line.
  template <class F>
  bool Quietly(const std::string& file, F&& load) {
    // The capture has to exist before load() runs, or the loader's error lines would not be in it.
    // The callers' lambdas store the loaded object in a variable of their own and return only
    // whether that worked.
    engine::Log::Capture capture;
    if (load()) return true;
    const auto errors = capture.Texts(engine::LogLevel::Error);
    Fault(file, errors.empty() ? "cannot be loaded" : errors.front());
    return false;
  }

  // ---- levels ------------------------------------------------------------------------------

  std::optional<int> TotalLevels() {
    // Asked before loading so that an absent file is reported plainly as missing. When this method
    // returns nullopt, CheckLevels still checks the level files it finds but cannot compare them
    // with a total.
    if (!engine::Resources::Exists("Levels/total")) {
      Fault("Levels/total.txt", "missing");
      return std::nullopt;
    }
    const std::string file = Rel(engine::Resources::ResolvePath("Levels/total"));
    std::optional<std::string> text;
    if (!Quietly(file,
                 [&] { return (text = engine::Resources::LoadText("Levels/total")).has_value(); }))
      return std::nullopt;
    std::string s = *text;
    // For a file of nothing but white space find_first_not_of gives npos, so this erases the whole
    // string. The next line then computes npos + 1, which wraps to 0, and erasing from 0 in an
    // empty string is valid.
    s.erase(0, s.find_first_not_of(" \t\r\n"));
    s.erase(s.find_last_not_of(" \t\r\n") + 1);
    size_t used = 0;
    long long n = 0;
    try {
      // stoll stops at the first character that is not part of the number: "12abc" gives 12 with
      // `used` at 2, and the comparison with the size 5 below rejects it. Text without a number
      // and values beyond long long both throw, which leaves `used` at 0.
      n = std::stoll(s, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // Parsing into long long first lets a value beyond 32 bits be seen and refused here, so the
    // cast to int at the end loses nothing.
    if (s.empty() || used != s.size() || n < INT32_MIN || n > INT32_MAX) {
      Fault(file, "does not hold a 32-bit decimal integer (" + engine::Log::Quote(s) + ")");
      return std::nullopt;
    }
    // Returning no total keeps CheckLevels from reporting every number up to an absurd count as a
    // missing level.
    if (n > GlobalData::MaxTotalLevels) {
      Fault(file, "says " + std::to_string(n) + " levels; the game plays 1 to " +
                      std::to_string(GlobalData::MaxTotalLevels));
      return std::nullopt;
    }
    // Too small a total is a fault but still a usable number, so it is returned. A total of 3, for
    // example, gives this fault, requires levels 1 to 3 and has level 4 reported as not counted.
    if (n < AssetCheck::MinTotalLevels) {
      Fault(file, "says " + std::to_string(n) + " levels; random play needs at least " +
                      std::to_string(AssetCheck::MinTotalLevels));
    }
    return static_cast<int>(n);
  }

  // Returns 0 when the listing is absent, malformed or not an array. CheckLevel takes 0 as
  // "unknown" and skips its limit on different 3D pieces, while CheckModels reports the listing
  // itself, so one bad listing does not spread to the levels.
  int TemplateCount() {
    const fs::path listing = root / "Models/objects.json";
    std::ifstream in(listing);
    if (!in) return 0;
    try {
      const auto j = nlohmann::json::parse(in);
      return j.is_array() ? static_cast<int>(j.size()) : 0;
    } catch (const nlohmann::json::exception&) {
      return 0;
    }
  }

  // Reads one level and joins everything wrong with its fields into a single fault line.
  // `templates` is the number of entries in the model listing, or 0 when that is not known.
  void CheckLevel(int n, const fs::path& path, int templates) {
    const std::string file = Rel(path);
    std::optional<std::string> text;
    const std::string name = "Levels/" + std::to_string(n);
    if (!Quietly(file, [&] { return (text = engine::Resources::LoadText(name)).has_value(); }))
      return;
    std::string why;
    const auto level = LevelData::FromJson(*text, &why);
    if (!level) {
      Fault(file, "not a level record: " + why);
      return;
    }
    // The raw JSON is parsed again because the finished record does not tell whether a field was
    // absent or had another type. No try block surrounds this call, so it relies on FromJson
    // having turned away text that is not JSON.
    const auto j = nlohmann::json::parse(*text);
    std::vector<std::string> problems;
    for (const char* key : {"comboCount", "imageCount"}) {
      auto it = j.find(key);
      if (it == j.end()) {
        problems.push_back(std::string(key) + " is missing");
      } else if (!it->is_number_integer()) {
        problems.push_back(std::string(key) + " is not an integer");
      }
    }
    if (auto it = j.find("objectType"); it != j.end() && !it->is_string() && !it->is_null())
      problems.push_back("objectType is not a string");
    // Ranges are judged only when the fields are present with the right types. A missing
    // comboCount is thus reported once, and not a second time as a number out of range.
    if (problems.empty()) {
      const bool tiles = level->objectType == "Square";
      // The limit is 40 pictures for "Square" and the number of listed models for any other
      // objectType. With "Square", comboCount 50 and imageCount 45 show 45 images and fail, while
      // comboCount 30 with the same imageCount shows 30 and passes.
      const int distinct = tiles ? AssetCheck::PicturesPerTheme : templates;
      // The matches take images 0, 1, ... in turn, so only min(comboCount, imageCount) of them
      // ever show: imageCount 41 with 40 matches shows 40 different pictures.
      const int shown = std::min(level->comboCount, level->imageCount);
      if (level->comboCount < 1)
        problems.push_back("comboCount " + std::to_string(level->comboCount) +
                           " must be 1 or more");
      if (level->comboCount > AssetCheck::MaxComboCount)
        problems.push_back("comboCount " + std::to_string(level->comboCount) + " is more than " +
                           std::to_string(AssetCheck::MaxComboCount));
      if (level->imageCount < 1)
        problems.push_back("imageCount " + std::to_string(level->imageCount) +
                           " must be 1 or more");
      else if (distinct > 0 && shown > distinct)
        problems.push_back("imageCount " + std::to_string(level->imageCount) + " with comboCount " +
                           std::to_string(level->comboCount) + " shows " + std::to_string(shown) +
                           " different images, more than the " + std::to_string(distinct) +
                           (tiles ? " tile pictures" : " 3D pieces") +
                           ", so some would look alike");
      // This limit belongs to the game's own level loader and is separate from
      // AssetCheck::MaxComboCount above. The two tests are independent, so a count past both is
      // named twice in the line.
      if (level->comboCount > LevelData::MaxComboCount)
        problems.push_back("the game refuses more than " +
                           std::to_string(LevelData::MaxComboCount) + " matches");
      // The first level needs exactly 3 matches, and at least 3 images so that each match can look
      // different.
      if (n == 1 && (level->comboCount != AssetCheck::TutorialComboCount || level->imageCount < 3))
        problems.push_back("the tutorial level needs comboCount 3 and imageCount 3 or more (has " +
                           std::to_string(level->comboCount) + " and " +
                           std::to_string(level->imageCount) + ")");
    }
    if (!problems.empty()) {
      std::string all = problems.front();
      for (size_t i = 1; i < problems.size(); ++i) all += "; " + problems[i];
      Fault(file, all);
    }
    ++levels;
  }

  // Compares the level files with the total in both directions: numbers up to the total without a
  // file, and files beyond the total. The map keeps the levels in numeric order, so the faults do
  // not come out in the arbitrary order of the directory.
  void CheckLevels() {
    const auto total = TotalLevels();
    std::map<int, fs::path> present;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / "Levels", ec)) {
      const std::string stem = e.path().stem().string();
      // Only names made of digits count as levels. Other files in the folder, such as the total,
      // are passed over without a fault.
      if (e.path().extension() != ".json" || stem.empty() ||
          !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      int n = 0;
      // from_chars reports overflow through its error code instead of throwing, so a name like
      // 99999999999.json ends up in the range fault below. `end` needs no test because the stem is
      // already known to be all digits.
      const auto [end, why] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
      if (why != std::errc() || n < 1 || n > GlobalData::MaxTotalLevels) {
        Fault(Rel(e.path()),
              "the level number is not from 1 to " + std::to_string(GlobalData::MaxTotalLevels));
        continue;
      }
      present[n] = e.path();
    }
    // If the folder cannot be opened, the iterator starts at its end and the loop body never runs.
    // Returning here avoids a missing-file fault for every level on top of this one.
    if (ec) {
      Fault("Levels", "cannot list the folder: " + ec.message());
      return;
    }
    const int templates = TemplateCount();
    if (total) {
      for (int n = 1; n <= *total; ++n)
        if (!present.count(n))
          Fault("Levels/" + std::to_string(n) + ".json",
                "missing (Levels/total says " + std::to_string(*total) + ")");
    }
    for (const auto& [n, path] : present) {
      // Levels beyond the total get this one fault and their contents are not examined.
      if (total && n > *total) {
        Fault(Rel(path), "not counted by Levels/total (" + std::to_string(*total) + ")");
        continue;
      }
      CheckLevel(n, path, templates);
    }
  }

  // ---- pictures ----------------------------------------------------------------------------

  void CheckPicture(const std::string& name, const std::string& shownAs, bool tile) {
    // `name` has no extension, as the loader expects. `shownAs` is what the fault prints when the
    // name leads to no file and there is no resolved path to show.
    if (!engine::Resources::Exists(name)) {
      Fault(shownAs, "missing");
      return;
    }
    const std::string file = Rel(engine::Resources::ResolvePath(name));
    std::optional<engine::ImageData> image;
    if (!Quietly(file, [&] { return (image = engine::Resources::LoadImage(name)).has_value(); }))
      return;
    // Either side being too short is enough: 256x100 fails although its width is fine. Other PNGs,
    // such as UI art, may have any size and only have to decode.
    if (tile &&
        (image->width < AssetCheck::MinPictureSide || image->height < AssetCheck::MinPictureSide))
      Fault(file, std::to_string(image->width) + "x" + std::to_string(image->height) +
                      " pixels; tile pictures need " + std::to_string(AssetCheck::MinPictureSide) +
                      "x" + std::to_string(AssetCheck::MinPictureSide) + " or more");
    ++pictures;
  }

  // A theme's picture names (what a screen reader says): one non-empty line a picture.
  void CheckPictureNames(const std::string& file) {
    std::string error;
    const auto text = engine::ReadFileCapped((root / file).string(), 64 * 1024, error);
    // An empty error text means that the file was not there; otherwise the reader has given its
    // own reason, such as the 64 KB cap.
    if (!text) {
      Fault(file, error.empty() ? "missing" : error);
      return;
    }
    int lines = 0;
    size_t at = 0;
    while (at < text->size()) {
      size_t end = text->find('\n', at);
      if (end == std::string::npos) end = text->size();
      ++lines;
      if (end == at || (end == at + 1 && (*text)[at] == '\r'))
        Fault(file, "line " + std::to_string(lines) + " is empty: picture " +
                        std::to_string(lines) + " has no name");
      at = end + 1;
    }
    if (lines != AssetCheck::PicturesPerTheme)
      Fault(file, std::to_string(lines) + " names for " +
                      std::to_string(AssetCheck::PicturesPerTheme) + " pictures");
  }

  void CheckPictures() {
    // Remembers the resolved tile paths so that the scan of the whole tree below does not check
    // and report them again. Paths are compared by their text, not by asking the disk.
    std::set<fs::path> tiles;
    for (const char* theme : kThemes) {
      for (int k = 1; k <= AssetCheck::PicturesPerTheme; ++k) {
        const std::string name = std::string("Textures/") + theme + "/" + std::to_string(k);
        CheckPicture(name, name + ".png", true);
        tiles.insert(fs::path(engine::Resources::ResolvePath(name)));
      }
      CheckPictureNames(std::string("Textures/") + theme + "/names.txt");
    }
    // Every other PNG shipped (UI art, the icon) must decode too.
    std::error_code ec;
    std::vector<fs::path> others;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_regular_file() && it->path().extension() == ".png" && !tiles.count(it->path()))
        others.push_back(it->path());
    }
    // Directory order is unspecified, so sorting keeps the fault lines in the same order from run
    // to run.
    std::sort(others.begin(), others.end());
    for (const auto& p : others) {
      std::string name = Rel(p);
      // Cuts off ".png", which the filter above guarantees is there, because the loader takes
      // names without an extension.
      name.resize(name.size() - 4);
      CheckPicture(name, Rel(p), false);
    }
  }

  // ---- models ------------------------------------------------------------------------------

  bool CheckModel(const fs::path& path) {
    const std::string file = Rel(path);
    std::shared_ptr<engine::Mesh> mesh;
    if (!Quietly(file, [&] { return (mesh = engine::Mesh::LoadObj(path.string())) != nullptr; }))
      return false;
    // An OBJ file can be read without error and still hold no faces; such a piece would be
    // invisible.
    if (mesh->triangleCount() == 0) {
      Fault(file, "has no triangles");
      return false;
    }
    ++models;
    return true;
  }

  // Goes through the models in two passes: the entries of objects.json first, then the .obj files
  // in the folder that no entry names. `listed` connects the passes so that a file is not handled
  // again in the second.
  void CheckModels() {
    const fs::path listing = root / "Models/objects.json";
    std::set<fs::path> listed;
    std::ifstream in(listing);
    if (!in) {
      Fault("Models/objects.json", "missing");
    } else {
      try {
        const auto j = nlohmann::json::parse(in);
        if (!j.is_array() || j.empty()) {
          Fault("Models/objects.json", "must be a non-empty array of {\"name\", \"file\"} entries");
        } else {
          for (size_t i = 0; i < j.size(); ++i) {
            const auto& e = j[i];
            // The order of the tests matters: reading a missing key with [] from a const JSON
            // object is undefined, so contains() has to come before it, and is_object() before
            // both.
            if (!e.is_object() || !e.contains("file") || !e["file"].is_string() ||
                !e.contains("name") || !e["name"].is_string()) {
              Fault("Models/objects.json",
                    "entry " + std::to_string(i) + " needs a text \"name\" and \"file\"");
              continue;
            }
            const std::string fileName = e["file"].get<std::string>();
            // The engine's rules for names are applied before the text is joined to root, so a
            // refused name is never looked up on disk.
            if (const std::string why = engine::Resources::NameProblem(fileName); !why.empty()) {
              Fault("Models/objects.json", "entry " + std::to_string(i) + " names the file " +
                                               engine::Log::Quote(fileName, 80) +
                                               ", which is refused: " + why);
              continue;
            }
            // Listed names are relative to the asset folder, not to Models. Normalising makes
            // "Models/./a.obj" and "Models/a.obj" the same path, which the search in `listed`
            // below depends on.
            const fs::path file = (root / fileName).lexically_normal();
            if (!fs::is_regular_file(file)) {
              Fault(Rel(file),
                    "missing (listed as entry " + std::to_string(i) + " of Models/objects.json)");
              continue;
            }
            // Recorded before the model is loaded, so a listed file that turns out broken is not
            // reported a second time by the pass below.
            listed.insert(file);
            CheckModel(file);
          }
        }
      } catch (const nlohmann::json::exception& ex) {
        Fault("Models/objects.json", std::string("not valid JSON: ") + ex.what());
      }
    }
    std::error_code ec;
    std::vector<fs::path> others;
    for (const auto& e : fs::directory_iterator(root / "Models", ec))
      if (e.path().extension() == ".obj" && !listed.count(e.path().lexically_normal()))
        others.push_back(e.path());
    std::sort(others.begin(), others.end());
    for (const auto& p : others) CheckModel(p);
  }

  // ---- clips -------------------------------------------------------------------------------

  // Header check for when no audio device opens: RIFF/WAVE with a fmt and a data chunk, or OggS.
  static std::string HeaderProblem(const fs::path& path) {
    // Looks only at the first 64 bytes. The buffer is cut to what was really read, so a short file
    // is judged by its true length, and one that cannot be opened fails as empty.
    std::ifstream in(path, std::ios::binary);
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (path.extension() == ".ogg")
      return head.rfind("OggS", 0) == 0 ? "" : "not an Ogg file (no OggS header)";
    // A WAV file starts with "RIFF", then a four-byte size, then "WAVE", hence the offsets 0 and
    // 8. Testing the length first keeps compare() from being asked for a position past the end,
    // which would throw.
    if (head.size() < 44 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0)
      return "not a WAV file (no RIFF/WAVE header)";
    if (head.find("fmt ") == std::string::npos) return "WAV file without a fmt chunk";
    return "";
  }

  // Decodes each clip with SDL_mixer when a device can be had, and otherwise falls back to
  // HeaderProblem. It may run with SDL wholly, partly or not at all started, so it notes the state
  // first and at the end undoes what it started itself.
  void CheckClips() {
    // These flags must be read before anything is started below, since SDL_InitSubSystem would
    // change the answers and the cleanup could not tell its own work from the caller's.
    const bool sdlWasUp = SDL_WasInit(SDL_INIT_EVERYTHING) != 0;
    const bool wasInit = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    bool opened = false;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how many times the device has been opened. If it is already open, it
    // is used as it is and left open.
    const bool alreadyOpen = Mix_QuerySpec(&freq, &format, &channels) != 0;
    if (!alreadyOpen) {
      // Decoding needs an open device; the dummy driver gives one on any machine.
      const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER);
      // The hint is copied because the pointer from SDL_GetHint may no longer be valid once
      // SDL_SetHint replaces the value.
      const std::string previous = hint ? hint : "";
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
      if (wasInit || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        opened = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
      // Restored as soon as the device is open, so that a later audio start does not silently get
      // the dummy driver. A null value clears the hint when there was none before.
      SDL_SetHint(SDL_HINT_AUDIODRIVER, previous.empty() ? nullptr : previous.c_str());
    }
    const bool canDecode = alreadyOpen || opened;

    const fs::path dir = root / "Sounds";
    for (const char* clip : kClips) {
      // Either format will do, so "click" is satisfied by click.ogg alone. The fault names the
      // .wav in both cases.
      if (!fs::is_regular_file(dir / (std::string(clip) + ".wav")) &&
          !fs::is_regular_file(dir / (std::string(clip) + ".ogg")))
        Fault("Sounds/" + std::string(clip) + ".wav",
              "missing (the game plays the clip \"" + std::string(clip) + "\")");
    }
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".wav" || e.path().extension() == ".ogg")
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
      if (canDecode) {
        // Our own stream, closed by us: SDL_mixer leaks the one Mix_LoadWAV opens when decoding
        // fails.
        SDL_RWops* rw = SDL_RWFromFile(p.string().c_str(), "rb");
        // The 0 tells SDL_mixer not to close the stream. A file that would not open skips the
        // decoding and reaches the same fault, with the reason SDL recorded when opening it.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
          Fault(Rel(p), std::string("cannot be decoded (SDL_mixer: ") + Mix_GetError() + ")");
          continue;
        }
        Mix_FreeChunk(chunk);
      } else if (const std::string why = HeaderProblem(p); !why.empty()) {
        Fault(Rel(p), why);
        continue;
      }
      ++clips;
    }
    if (opened) Mix_CloseAudio();
    // Three outcomes: nothing of SDL was running, so all of it is shut down; SDL was running
    // without audio, so only audio is stopped; audio was running already, so it stays. The device
    // is closed first because it depends on the audio subsystem.
    if (!sdlWasUp) {
      SDL_Quit();  // SDL was ours alone: hand everything back, hints included
    } else if (!wasInit && !alreadyOpen) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  // ---- settings -----------------------------------------------------------------------------

  void CheckSettings() {
    const fs::path path = root / "settings.json";
    std::error_code ec;
    if (!fs::exists(path, ec)) return;  // optional: every setting has a default
    std::string why;
    // Uses the size limit declared by engine::Settings, so the two cannot drift apart.
    const auto text = engine::ReadFileCapped(path.string(), engine::Settings::MaxFileBytes, why);
    if (!text) {
      Fault("settings.json", "cannot be read: " + why);
      return;
    }
    try {
      // Valid JSON is not enough: a file holding [1] parses without error and is still a fault.
      if (!nlohmann::json::parse(*text).is_object())
        Fault("settings.json", "must be a JSON object");
    } catch (const nlohmann::json::exception& ex) {
      Fault("settings.json", std::string("not valid JSON: ") + ex.what());
    }
  }

  // ---- fonts -------------------------------------------------------------------------------

  void CheckFonts() {
    // Gathers the fonts in the Fonts folder, adds those fallback.txt finds elsewhere, and has
    // FreeType render one character from each, because a font can open and still fail to draw.
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) {
      Fault("Fonts", "FreeType cannot start");
      return;
    }
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(root / "Fonts", ec))
      if (e.path().extension() == ".ttf" || e.path().extension() == ".otf")
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    // Tested before the fallback fonts are added, so a font found in another folder does not make
    // up for an empty Fonts folder.
    if (files.empty()) Fault("Fonts", "no .ttf or .otf font for the UI");
    // Every font fallback.txt lists is found (the script fonts in the build's folder when not
    // beside Comfortaa). Those after the first are other scripts' fonts without Latin letters:
    // each must render its own first letter instead.
    std::vector<std::string> scriptFonts;
    std::string primary;
    if (fs::exists(root / "Fonts" / "fallback.txt", ec)) {
      scriptFonts = engine::FallbackFontNames(root.string());
      for (const std::string& name : scriptFonts) {
        // A font found in the Fonts folder itself is already in `files` from the listing above, so
        // only those found elsewhere are added; otherwise it would be tested twice.
        const std::string found = engine::FindFontFile(root.string(), name);
        if (found.empty())
          Fault("Fonts/fallback.txt", "names " + name + ", a font in none of the font folders");
        else if (fs::path(found).parent_path() != root / "Fonts")
          files.emplace_back(found);
      }
      // The first name is the main font, which is tested with the letter A. Removing it leaves in
      // `scriptFonts` just the ones that are tested with a character of their own.
      if (!scriptFonts.empty()) {
        primary = engine::FindFontFile(root.string(), scriptFonts.front());
        scriptFonts.erase(scriptFonts.begin());
      }
    }
    FT_Face primaryFace = nullptr;
    // If the main font cannot be opened, the pointer stays null and the search below accepts the
    // first character past ASCII without comparing.
    if (!primary.empty() && FT_New_Face(ft, primary.c_str(), 0, &primaryFace) != 0)
      primaryFace = nullptr;
    for (const auto& p : files) {
      FT_Face face = nullptr;
      if (FT_New_Face(ft, p.string().c_str(), 0, &face) != 0) {
        Fault(Rel(p), "FreeType cannot open it as a font");
        continue;
      }
      const bool ofScript = std::find(scriptFonts.begin(), scriptFonts.end(),
                                      p.filename().string()) != scriptFonts.end();
      FT_ULong letter = 'A';
      if (ofScript) {  // the first character it has that the first font lacks
        FT_UInt index = 0;
        // FreeType sets `index` to 0 when the font has no further characters. The walk goes up in
        // code order, skipping ASCII and whatever the first font can draw: if a font maps U+0041,
        // U+00E9 and U+0905 and the first font has U+00E9, it stops at U+0905.
        for (letter = FT_Get_First_Char(face, &index);
             index != 0 &&
             (letter < 0x80 || (primaryFace && FT_Get_Char_Index(primaryFace, letter)));)
          letter = FT_Get_Next_Char(face, letter, &index);
        // Running out of characters means the font adds nothing to the first one; 0 makes the test
        // below fail.
        if (index == 0) letter = 0;
      }
      // The steps run in order and stop at the first failure. A size must be set before a glyph
      // can be rendered, and the glyph index is tested because FT_Load_Char draws the "missing"
      // box for an unmapped character without reporting an error.
      const bool ok = letter != 0 && FT_Set_Pixel_Sizes(face, 0, 48) == 0 &&
                      FT_Get_Char_Index(face, letter) != 0 &&
                      FT_Load_Char(face, letter, FT_LOAD_RENDER) == 0;
      // Released before the verdict is looked at, so the `continue` below cannot leak it.
      FT_Done_Face(face);
      if (!ok) {
        Fault(Rel(p), ofScript ? "FreeType cannot render a character the first font lacks with it"
                               : "FreeType cannot render the letter A with it");
        continue;
      }
      ++fonts;
    }
    // The main face is needed by every turn of the loop, so it is closed only now, and the library
    // last because the faces belong to it.
    if (primaryFace) FT_Done_Face(primaryFace);
    FT_Done_FreeType(ft);
  }
};

}  // namespace

std::vector<std::string> AssetCheck::Run(const std::string& root) {
  // A copy, so that it still holds the old path after the setting is replaced.
  const std::string previous = engine::Application::assetsPath();
  engine::Application::SetAssetsPath(root);
  Checker c;
  // Normalised because Rel and the comparisons with `listed` work on the text of paths, where
  // "assets/./x" and "assets/x" differ.
  c.root = fs::path(root).lexically_normal();
  // A wrong folder gives this single fault instead of a "missing" line from each check.
  if (!fs::is_directory(c.root)) {
    c.Fault(root, "the asset folder does not exist");
  } else {
    c.CheckLevels();
    c.CheckPictures();
    c.CheckModels();
    c.CheckClips();
    c.CheckFonts();
    c.CheckSettings();
    for (std::string& f : TranslationCheck::Run(c.root)) c.faults.push_back(std::move(f));
  }
  engine::Application::SetAssetsPath(previous);
  return c.faults;
}

int AssetCheck::Main(const std::string& root) {
  engine::Log::Configure("", "off");  // the loaders' own lines come back folded into the faults
  const auto faults = Run(root);
  // Faults go to standard error and the summary to standard output, so a build script can keep the
  // two apart.
  for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
  if (faults.empty()) {
    std::printf("assets ok: %s\n", root.c_str());
    return 0;
  }
  std::printf("assets: %zu fault%s in %s\n", faults.size(), faults.size() == 1 ? "" : "s",
              root.c_str());
  return 1;
}
