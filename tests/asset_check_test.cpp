// The asset check: each kind of broken resource gives exactly one line naming its file, and the
// shipped content passes. Each case works on a copy of the shipped assets in a temporary folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "asset_check/asset_check.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Damages one thing at a time in a throwaway copy of the shipped assets and compares the checker's
// fault lines with the expected ones. AssetCopy makes the copy and fills in absent clips with
// TinyWav, and WriteFile and Replace do the damage. Most cases sit in one table, where each must
// yield a single line with a given beginning. The last tests go through the program's command line
// instead and look at its exit code and standard error.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A valid 16-bit mono WAV of 0.05 s of silence.
std::string TinyWav() {
  // 22050 * 0.05 is 1102.5, cut to 1102 samples, which at two bytes each makes 2204 bytes of data.
  const uint32_t rate = 22050, samples = 1102, dataBytes = samples * 2;
  std::string w;
  // WAV numbers are little-endian, so the lowest byte goes first whatever the host's order: 22050
  // is 0x5622 and is written as 22 56 00 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(char(v & 0xff));
    w.push_back(char(v >> 8));
  };
  w += "RIFF";
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8
  // of the data chunk's header make 36, plus 2204 of samples gives 2240.
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  // The format chunk is 16 bytes long: PCM (1), one channel, the sample rate, bytes per second
  // (44100), bytes per frame (2) and bits per sample. The order and width of these fields are
  // fixed by the format.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(dataBytes);
  // In signed 16-bit samples zero is the middle of the range, hence silence.
  w.append(dataBytes, '\0');
  return w;
}

// A copy of the shipped assets (any clip the game plays but the copy lacks is added as a short
// silence, so a case can remove one and see exactly that fault).
struct AssetCopy {
  // Must stay declared before root: members are initialised in declaration order, and root is
  // built from this folder's path.
  TempDir dir;
  fs::path root;
  AssetCopy() : root(fs::path(dir.path) / "assets") {
    fs::copy(TRIPILE_TEST_ASSETS, root, fs::copy_options::recursive);
    for (const char* clip :
         {"ready", "click", "bad", "lose", "new_high_score", "finish", "gameover", "match"}) {
      // A clip counts as present in either format, so a silence is written only if both the .wav
      // and the .ogg are absent.
      if (!fs::exists(root / "Sounds" / (std::string(clip) + ".wav")) &&
          !fs::exists(root / "Sounds" / (std::string(clip) + ".ogg")))
        WriteFile(root / "Sounds" / (std::string(clip) + ".wav"), TinyWav());
    }
  }
};

// Replaces the one occurrence of `from` in a file (the test's own slip if there is none).
void Replace(const fs::path& p, const std::string& from, const std::string& to) {
  std::ifstream in(p);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t at = text.find(from);
  // A failed ASSERT returns from this helper only, before anything is written. The calling case
  // then goes on with an undamaged file, and the failure recorded here tells why.
  ASSERT_NE(at, std::string::npos) << p << " has no " << from;
  WriteFile(p, text.replace(at, from.size(), to));
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(AssetCheck, ShippedContentWithClipsIsSound) {
  AssetCopy a;
  const auto faults = AssetCheck::Run(a.root.string());
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(AssetCheck, EachBrokenResourceGivesOneLineNamingItsFile) {
  // breakIt receives the root of a fresh copy. Since line is only a beginning, an entry may leave
  // out the tail of a message, such as the details a decoder gives.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> breakIt;
    const char* line;  // the start of the one expected fault line
  };
  const std::vector<Case> cases = {
      {"comboCount 0",
       [](const fs::path& r) {
         // The whole record is replaced, with the other fields kept valid, so that comboCount is
         // the only thing to report.
         WriteFile(r / "Levels/5.json", R"({"objectType":"Square","comboCount":0,"imageCount":3})");
       },
       "Levels/5.json: comboCount 0 must be 1 or more"},
      {"imageCount 0",
       [](const fs::path& r) {
         WriteFile(r / "Levels/6.json", R"({"objectType":"Square","comboCount":4,"imageCount":0})");
       },
       "Levels/6.json: imageCount 0 must be 1 or more"},
      {"more pictures than a 3D level can show",
       [](const fs::path& r) {
         // min(40, 30) is 30 different images, over the 24 pieces available to an "Object" level.
         WriteFile(r / "Levels/4.json",
                   R"({"objectType":"Object","comboCount":40,"imageCount":30})");
       },
       "Levels/4.json: imageCount 30 with comboCount 40 shows 30 different images, more than the "
       "24 3D pieces"},
      {"a count no 32-bit number can hold",
       [](const fs::path& r) {
         // 1e30 is valid JSON, so the parser accepts it and the range check has to refuse it
         // before any conversion to int.
         WriteFile(r / "Levels/7.json",
                   R"({"objectType":"Square","comboCount":40,"imageCount":1e30})");
       },
       "Levels/7.json: not a level record: imageCount is 1e+30, not a 32-bit whole number"},
      {"a level file numbered past any level",
       [](const fs::path& r) { WriteFile(r / "Levels/99999999999.json", "{}"); },
       "Levels/99999999999.json: the level number is not from 1 to 10000"},
      {"total far too big",
       [](const fs::path& r) { WriteFile(r / "Levels/total.txt", "2000000000\n"); },
       "Levels/total.txt: says 2000000000 levels; the game plays 1 to 10000"},
      {"total with a line break inside",
       [](const fs::path& r) { WriteFile(r / "Levels/total.txt", "5\n0\n"); },
       "Levels/total.txt: does not hold a 32-bit decimal integer (\"5\\x0a0\")"},
      {"a model listed outside the asset folder",
       [](const fs::path& r) {
         std::ifstream in(r / "Models/objects.json");
         std::string text((std::istreambuf_iterator<char>(in)), {});
         // The first "file" key belongs to entry 0, the entry the expected line names.
         const size_t at = text.find("\"file\"");
         // open is the first quote after the key's colon and close the quote ending the value. In
         // "file": "a.obj" they are at 8 and 14, so 14 - 8 + 1 = 7 characters are replaced, both
         // quotes included.
         const size_t open = text.find('"', text.find(':', at)), close = text.find('"', open + 1);
         // The list stays valid JSON, so only the path is at fault. Reading /dev/zero would never
         // reach an end, which is why the name itself must be refused.
         WriteFile(r / "Models/objects.json",
                   text.replace(open, close - open + 1, "\"/dev/zero\""));
       },
       "Models/objects.json: entry 0 names the file \"/dev/zero\", which is refused: the name is "
       "an absolute path"},
      {"settings.json that is a folder",
       [](const fs::path& r) {
         // The file has to go first, as a folder cannot be created under a name that a file holds.
         fs::remove(r / "settings.json");
         fs::create_directory(r / "settings.json");
       },
       "settings.json: cannot be read: it is a folder, not a file"},
      {"a count written as text",
       [](const fs::path& r) {
         // The 7 is in quotes, which makes it a JSON string and the record invalid, although the
         // text would read as a number.
         WriteFile(r / "Levels/8.json",
                   R"({"objectType":"Square","comboCount":"7","imageCount":5})");
       },
       "Levels/8.json: not a level record"},
      {"not JSON", [](const fs::path& r) { WriteFile(r / "Levels/9.json", "{\"comboCount\": 3,"); },
       "Levels/9.json: not a level record"},
      {"tutorial of the wrong shape",
       [](const fs::path& r) {
         WriteFile(r / "Levels/1.json", R"({"objectType":"Square","comboCount":4,"imageCount":3})");
       },
       "Levels/1.json: the tutorial level needs comboCount 3"},
      {"a level file missing", [](const fs::path& r) { fs::remove(r / "Levels/17.json"); },
       "Levels/17.json: missing (Levels/total says 200)"},
      {"total not a number",
       [](const fs::path& r) { WriteFile(r / "Levels/total.txt", "fifty\n"); },
       "Levels/total.txt: does not hold a 32-bit decimal integer"},
      {"missing texture", [](const fs::path& r) { fs::remove(r / "Textures/Candy/7.png"); },
       "Textures/Candy/7.png: missing"},
      {"picture names missing",
       [](const fs::path& r) { fs::remove(r / "Textures/Candy/names.txt"); },
       "Textures/Candy/names.txt: "},
      {"a picture without a name",
       [](const fs::path& r) {
         std::string names;
         for (int k = 1; k <= 40; ++k) names += k == 12 ? "\n" : "name\n";
         WriteFile(r / "Textures/Ingredients/names.txt", names);
       },
       "Textures/Ingredients/names.txt: line 12 is empty: picture 12 has no name"},
      {"truncated PNG",
       [](const fs::path& r) { fs::resize_file(r / "Textures/Ingredients/3.png", 200); },
       "Textures/Ingredients/3.png: Cannot decode picture"},
      {"a UI picture that is not a PNG",
       [](const fs::path& r) { WriteFile(r / "UI/close.png", "<svg/>"); },
       "UI/close.png: Cannot decode picture"},
      {"broken model",
       [](const fs::path& r) { WriteFile(r / "Models/banana.obj", "v 0 0 0\nv 1 0 0\nf 1 2 7\n"); },
       "Models/banana.obj: Cannot load the model"},
      {"listed model missing", [](const fs::path& r) { fs::remove(r / "Models/egg.obj"); },
       "Models/egg.obj: missing (listed as entry 10 of Models/objects.json)"},
      {"clip missing",
       [](const fs::path& r) {
         // Removing a file that does not exist is no error, so both calls work whichever format
         // the copy holds.
         fs::remove(r / "Sounds/bad.wav");
         fs::remove(r / "Sounds/bad.ogg");
       },
       "Sounds/bad.wav: missing (the game plays the clip \"bad\")"},
      {"clip that is not audio",
       [](const fs::path& r) { WriteFile(r / "Sounds/click.wav", "not a wave"); },
       "Sounds/click.wav: cannot be decoded"},
      {"font cut short",
       [](const fs::path& r) { fs::resize_file(r / "Fonts/Comfortaa-Bold.ttf", 64); },
       "Fonts/Comfortaa-Bold.ttf: FreeType cannot"},
      {"fallback font missing",
       [](const fs::path& r) {
         // The script fonts drop out of this list too, yet one line is expected: characters left
         // without a glyph must not add faults of their own.
         WriteFile(r / "Fonts/fallback.txt", "Comfortaa-Bold.ttf\nNotoSansThai-Bold.ttf\n");
       },
       "Fonts/fallback.txt: names NotoSansThai-Bold.ttf, a font in none of the font folders"},
      {"a fallback font adding no character",
       [](const fs::path& r) {
         // The script fonts stay listed after it, so every character still has a glyph.
         fs::copy_file(r / "Fonts/Comfortaa-Bold.ttf", r / "Fonts/Latin-Only.ttf");
         // The new entry is a copy of Comfortaa-Bold under another name and comes right after it,
         // so it cannot add a character.
         Replace(r / "Fonts/fallback.txt", "Comfortaa-Bold.ttf\n",
                 "Comfortaa-Bold.ttf\nLatin-Only.ttf\n");
       },
       "Fonts/Latin-Only.ttf: FreeType cannot render a character the first font lacks"},
      {"settings not JSON",
       [](const fs::path& r) { WriteFile(r / "settings.json", "{ packageId: 1"); },
       "settings.json: not valid JSON"},
      // The translations: one language loses a message, a placeholder, its file; a character
      // no shipped font draws; a file a translator's tool would refuse.
      {"a message removed from one language",
       [](const fs::path& r) {
         // Takes out the msgid together with its msgstr, so the catalogue stays well formed and
         // merely lacks the message.
         Replace(r / "i18n/ru.po", "msgid \"PLAY\"\nmsgstr \"ИГРАТЬ\"\n", "");
       },
       "i18n/ru.po: msgid \"PLAY\" is missing"},
      {"a message left untranslated",
       [](const fs::path& r) { Replace(r / "i18n/it.po", "msgstr \"GIOCA\"", "msgstr \"\""); },
       "i18n/it.po: msgid \"PLAY\" is not translated"},
      {"a placeholder lost",
       [](const fs::path& r) { Replace(r / "i18n/de.po", "\"PUNKTE: {score}\"", "\"PUNKTE\""); },
       "i18n/de.po: msgid \"SCORE: {score}\": {score} is missing"},
      {"a placeholder the English text does not have",
       [](const fs::path& r) {
         // {score} is kept, so the surplus {level} is the only fault.
         Replace(r / "i18n/de.po", "\"PUNKTE: {score}\"", "\"PUNKTE: {score} {level}\"");
       },
       "i18n/de.po: msgid \"SCORE: {score}\": {level} is not in the English text"},
      {"a character no font has",
       [](const fs::path& r) {
         // The snowman is added after the proper translation, leaving one character without a
         // glyph.
         Replace(r / "i18n/ja.po", "msgstr \"プレイ\"", "msgstr \"プレイ\u2603\"");
       },
       "i18n/ja.po: msgid \"PLAY\": the translation has U+2603 '\u2603' that no font has"},
      {"a language's file missing", [](const fs::path& r) { fs::remove(r / "i18n/vi.po"); },
       "i18n/vi.po: missing"},
      {"a malformed catalogue",
       [](const fs::path& r) { Replace(r / "i18n/fr.po", "msgstr \"JOUER\"", "msgstr JOUER"); },
       "i18n/fr.po: line "},
      {"the template missing", [](const fs::path& r) { fs::remove(r / "i18n/messages.pot"); },
       "i18n/messages.pot: missing"},
      {"a listed fallback font missing",
       [](const fs::path& r) {
         std::string list;
         // Lists every font in the folder, unlike the shorter list in the earlier case, so here
         // the unknown name is the only thing wrong. The extension test keeps fallback.txt itself
         // out of the list.
         for (const auto& e : fs::directory_iterator(r / "Fonts"))
           if (e.path().extension() != ".txt") list += e.path().filename().string() + "\n";
         WriteFile(r / "Fonts/fallback.txt", list + "NotoSansThai-Bold.ttf\n");
       },
       "Fonts/fallback.txt: names NotoSansThai-Bold.ttf, a font in none of the font folders"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so that the damage of one never shows up in the next.
    AssetCopy a;
    c.breakIt(a.root);
    const auto faults = AssetCheck::Run(a.root.string());
    // An ASSERT, because the next line reads faults[0]. It also ends the whole test, so the cases
    // after a wrong count do not run.
    ASSERT_EQ(faults.size(), 1u) << c.what << ":\n" << Joined(faults);
    // With a start position of 0, rfind can match only at the very beginning: 0 means that the
    // line begins with the expected text, and npos that it does not.
    EXPECT_EQ(faults[0].rfind(c.line, 0), 0u) << c.what << ": " << faults[0];
  }
}

// Matches take the images in turn, so only min(comboCount, imageCount) pictures ever show.
TEST(AssetCheck, MorePicturesThanTilesOnlyCountWhenTheMatchesShowThem) {
  AssetCopy a;
  // min(40, 41) is 40 pictures shown, which passes although the level asks for 41.
  WriteFile(a.root / "Levels/5.json", R"({"objectType":"Square","comboCount":40,"imageCount":41})");
  EXPECT_TRUE(AssetCheck::Run(a.root.string()).empty()) << Joined(AssetCheck::Run(a.root.string()));
  // One more match makes it min(41, 41) = 41 pictures shown, one too many.
  WriteFile(a.root / "Levels/5.json", R"({"objectType":"Square","comboCount":41,"imageCount":41})");
  const auto faults = AssetCheck::Run(a.root.string());
  ASSERT_EQ(faults.size(), 1u) << Joined(faults);
  EXPECT_EQ(faults[0].rfind(
                "Levels/5.json: imageCount 41 with comboCount 41 shows 41 different images", 0),
            0u)
      << faults[0];
}

TEST(AssetCheck, CommandLineExitsOneWithTheFaultOnStandardError) {
  AssetCopy a;
  // Two faults in different folders, to see that the run reports both instead of ending at the
  // first.
  WriteFile(a.root / "Levels/5.json", R"({"objectType":"Square","comboCount":0,"imageCount":3})");
  fs::remove(a.root / "Textures/Candy/7.png");
  auto r = RunTripile("--check-assets --assets " + a.root.string());
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  // Standard error is compared in full, so the order counts (levels before textures) and no other
  // output may appear there.
  EXPECT_EQ(r.err,
            "Levels/5.json: comboCount 0 must be 1 or more\nTextures/Candy/7.png: missing\n");

  // The first copy is damaged by now, so the passing run needs one of its own.
  AssetCopy good;
  auto ok = RunTripile("--check-assets --assets " + good.root.string());
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
}

// No AssetCopy here, so no silent clips are filled in: the assets that the program uses by default
// must be complete as they are.
TEST(AssetCheck, ShippedAssetsPass) {
  auto r = RunTripile("--check-assets");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
}
