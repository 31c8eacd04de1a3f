// Packaged resources: name resolution, decoded pixels, and one clear error line for every kind
// of missing or malformed file.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;
using engine::Resources;

namespace {

// Checks name lookup, image decoding and lazy textures against files written into a temporary
// folder. SetUp makes that folder the process-wide assets path and TearDown puts the earlier one
// back, so a test can switch the path again without cleaning up. A test writes its files, some of
// them encoded in memory by Png, loads them by a name relative to the folder, then counts the
// captured error lines. Those lines add up through a test, so one that needs a count for a single
// load clears the log first.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this copy, later tests in the same process would go on looking in this test's
    // folder.
    saved = engine::Application::assetsPath();
    engine::Application::SetAssetsPath(dir.path);
  }
  void TearDown() override { engine::Application::SetAssetsPath(saved); }
  void Write(const std::string& rel, const std::string& bytes) {
    // An ofstream creates no folders, so the parents come first; for a top-level name the parent
    // is the test folder itself and the call changes nothing.
    fs::create_directories(fs::path(dir.path / fs::path(rel)).parent_path());
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // a load reads it. Binary mode keeps the bytes exact.
    std::ofstream(dir.path + "/" + rel, std::ios::binary) << bytes;
  }
  // Expects `px` to hold w * h * comps bytes with no padding between rows, since the stride passed
  // on is w * comps.
  std::string Png(int w, int h, int comps, const std::vector<uint8_t>& px) {
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
          // Appending keeps the result whole even if the encoder hands over its output in several
          // pieces.
          static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, w, h, comps, px.data(), w * comps);
    return out;
  }
  std::vector<std::string> Errors() const { return log.Texts(engine::LogLevel::Error); }

  TempDir dir;
  std::string saved;
  engine::Log::Capture log;
};

TEST_F(ResourcesTest, NamesResolveByExtensionInTheDocumentedOrder) {
  Write("a.json", "json");
  Write("a.txt", "txt");
  Write("a", "bare");
  Write("b.txt", "txt");
  Write("b", "bare");
  Write("c", "bare");
  Write("Levels/total.txt", "50\n");
  // Endings are added to the full name asked for: "d" stands for d.json, d.txt or d, and this file
  // is none of them.
  Write("d.png.json", "not this");
  fs::create_directories(dir.path + "/Levels/7");  // a folder is not a resource
  struct Case {
    const char* name;
    std::optional<std::string> text;
  } cases[] = {{"a", "json"},      {"b", "txt"},
               {"c", "bare"},      {"Levels/total", "50\n"},
               {"a.txt", "txt"},   {"Levels/7", std::nullopt},
               {"d", std::nullopt}};
  for (auto& c : cases) EXPECT_EQ(Resources::LoadText(c.name), c.text) << c.name;
  EXPECT_EQ(Resources::ResolvePath("b"), dir.path + "/b.txt");
  EXPECT_TRUE(Resources::Exists("Levels/total"));
  EXPECT_FALSE(Resources::Exists("Levels/7"));
  EXPECT_EQ(Resources::ResolvePath("Levels/7"), "");
  // The two are the loads of "Levels/7" and "d" in the table.
  EXPECT_EQ(Errors().size(), 2u) << "one line per failed load, none for Exists/ResolvePath";
}

TEST_F(ResourcesTest, PicturesDecodeToRgbaRowsFromTheTop) {
  // 2×2 RGBA: red, green / blue, half-transparent white.
  const std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                     0,   0, 255, 255, 255, 255, 255, 128};
  Write("Textures/Candy/7.png", Png(2, 2, 4, rgba));
  auto img = Resources::LoadImage("Textures/Candy/7");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 2);
  EXPECT_EQ(img->height, 2);
  // The half-transparent white comes back as 255, 255, 255, 128: LoadImage leaves colours
  // unmultiplied, while a Texture premultiplies them.
  EXPECT_EQ(img->pixels, rgba);

  // RGB without alpha, 3×1: alpha is filled opaque.
  Write("rgb.png", Png(3, 1, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90}));
  auto rgb = Resources::LoadImage("rgb");
  ASSERT_TRUE(rgb);
  // Nine bytes become twelve, a 255 after each three. The 9-byte source row is no multiple of
  // four, so row padding would show up here.
  EXPECT_EQ(rgb->pixels, (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ResourcesTest, TheShippedLevelsAndPicturesLoad) {
  engine::Application::SetAssetsPath(TRIPILE_TEST_ASSETS);
  auto total = Resources::LoadText("Levels/total");
  ASSERT_TRUE(total);
  EXPECT_GT(std::stoi(*total), 0);
  auto level = Resources::LoadText("Levels/1");
  ASSERT_TRUE(level);
  EXPECT_NE(level->find("comboCount"), std::string::npos);
  for (const char* theme : {"Ingredients", "Candy"}) {
    SCOPED_TRACE(theme);
    auto img = Resources::LoadImage(std::string("Textures/") + theme + "/7");
    ASSERT_TRUE(img) << theme;
    // The cast comes first so that the whole product is computed as size_t rather than int.
    EXPECT_EQ(img->pixels.size(), static_cast<size_t>(img->width) * img->height * 4);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ResourcesTest, MissingOrMalformedResourcesGiveOneErrorLineNamingTheFile) {
  const std::string png = Png(4, 4, 4, std::vector<uint8_t>(64, 200));
  // A valid signature and header chunk claiming 12000×12000 pixels (576 MB decoded).
  std::string huge = png.substr(0, 33);
  // Width and height are big-endian at bytes 16 and 20, and 0x2ee0 is 12000. The explicit length 4
  // is needed because the literal begins with zero bytes and would otherwise give an empty string.
  for (int off : {16, 20}) huge.replace(off, 4, std::string("\x00\x00\x2e\xe0", 4));
  Write("garbage.png", std::string(300, '\x42'));
  Write("cut.png", png.substr(0, png.size() / 2));
  Write("huge.png", huge);
  // In UTF-8, 0xe9 opens a three-byte sequence, but the text ends right there.
  Write("latin1.txt", "caf\xe9");
  // These bytes follow the three-byte pattern but decode to U+D800, a surrogate, which UTF-8 does
  // not allow.
  Write("surrogate.txt", "\xed\xa0\x80");
  Write("bom.json", "\xEF\xBB\xBF{}");
  fs::create_directories(dir.path + "/Levels");
  ASSERT_EQ(mkfifo((dir.path + "/Levels/7.json").c_str(), 0644), 0);
  // With its .json ending the folder sits on the first path tried for "Levels/8", unlike the bare
  // folder in the name test.
  fs::create_directories(dir.path + "/Levels/8.json");

  // `mustName` is a part of the expected line. For a missing resource it is the first path tried,
  // with .json for text and .png for pictures.
  struct Case {
    const char* what;
    std::function<bool()> load;
    std::string mustName;
  } cases[] = {
      {"missing text", [] { return Resources::LoadText("Levels/999").has_value(); },
       dir.path + "/Levels/999.json"},
      {"missing picture", [] { return Resources::LoadImage("Textures/Candy/41").has_value(); },
       dir.path + "/Textures/Candy/41.png"},
      {"garbage picture", [] { return Resources::LoadImage("garbage").has_value(); },
       dir.path + "/garbage.png"},
      {"truncated picture", [] { return Resources::LoadImage("cut").has_value(); },
       dir.path + "/cut.png"},
      {"oversized picture", [] { return Resources::LoadImage("huge").has_value(); },
       dir.path + "/huge.png is 12000x12000"},
      {"text that is not UTF-8", [] { return Resources::LoadText("latin1").has_value(); },
       dir.path + "/latin1.txt"},
      {"encoded surrogate", [] { return Resources::LoadText("surrogate").has_value(); },
       dir.path + "/surrogate.txt"},
      {"climbing name", [] { return Resources::LoadText("../etc/passwd").has_value(); },
       "../etc/passwd"},
      {"absolute name", [] { return Resources::LoadText("/etc/hostname").has_value(); },
       "/etc/hostname"},
      {"empty name", [] { return Resources::LoadImage("").has_value(); }, "\"\""},
      // Not missing: there, but nothing a read can take (a pipe would block it for ever).
      {"a pipe", [] { return Resources::LoadText("Levels/7").has_value(); },
       dir.path + "/Levels/7.json is a pipe, not a regular file"},
      {"a folder", [] { return Resources::LoadText("Levels/8").has_value(); },
       dir.path + "/Levels/8.json is a folder, not a regular file"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    EXPECT_FALSE(c.load()) << c.what;
    const auto errors = Errors();
    // Stops here on a wrong count, since the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_NE(errors[0].find(c.mustName), std::string::npos) << c.what << ": " << errors[0];
  }
  log.Clear();
  // Relies on the table above having already loaded "garbage" once and reported it.
  EXPECT_FALSE(Resources::LoadImage("garbage").has_value());
  EXPECT_TRUE(Errors().empty()) << "a bad picture asked for again is not said again";
  EXPECT_FALSE(Resources::Exists("../storage"));
  EXPECT_EQ(Resources::LoadText("bom"), "{}") << "a byte-order mark is not part of the text";
}

TEST_F(ResourcesTest, PicturesFromResourcesDecodeAtTheirFirstUseOnly) {
  // 3x2, a half-transparent red pixel at the top left: premultiplied it reads (128, 0, 0, 128).
  std::vector<uint8_t> px(3 * 2 * 4, 255);
  px[0] = 255, px[1] = 0, px[2] = 0, px[3] = 128;
  // No file exists yet, so a texture that read at creation would miss the picture and log an
  // error.
  auto lazy = engine::Texture::FromResource("Textures/lazy");
  EXPECT_FALSE(lazy->decoded());
  Write("Textures/lazy.png", Png(3, 2, 4, px));  // made after the texture: read at its first use
  EXPECT_EQ(lazy->width(), 3);
  EXPECT_TRUE(lazy->decoded());
  EXPECT_EQ(lazy->height(), 2);
  // Red is 255 * 128 / 255 = 128, and alpha itself stays 128.
  EXPECT_EQ((std::vector<uint8_t>(lazy->pixels().begin(), lazy->pixels().begin() + 4)),
            (std::vector<uint8_t>{128, 0, 0, 128}));
  EXPECT_TRUE(Errors().empty());

  // A missing picture says so when first used, and then draws white.
  auto missing = engine::Texture::FromResource("Textures/none");
  EXPECT_TRUE(Errors().empty()) << "nothing is read before the first use";
  EXPECT_EQ(missing->width(), 1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Textures/none.png"), std::string::npos) << Errors()[0];
  EXPECT_EQ(missing->pixels(), (std::vector<uint8_t>{255, 255, 255, 255}));
}

}  // namespace
