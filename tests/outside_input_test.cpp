// Values and files from outside the program (settings, scripts, models, the model list) that
// could crash the game or exhaust it: each is refused with one line naming the file and value.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "drivers/input_script.h"
#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/core/checked_number.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "scenes/piece_templates.h"
#include "support/engine_fixture.h"
#include "support/run_binary.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {

// Replaces whatever the path held, so a test can write the same file again for its next case.
// Binary mode keeps the bytes as given, which the size checks rely on, and the temporary stream
// closes at the end of the statement, so the text is on disk before the code under test opens it.
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The rows sit on both sides of each 32-bit limit: 2147483647 converts and 2147483648 does not,
// -2147483648 converts and -2147483649 does not. A double holds all four exactly, so no rounding
// blurs the edge.
TEST(CheckedNumber, OnlyWholeNumbersTheTargetHoldsConvert) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(),
                   kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    std::optional<int32_t> expected;
  } cases[] = {
      {7.0, 7},
      {-3.0, -3},
      {2147483647.0, 2147483647},
      {2147483648.0, std::nullopt},
      {-2147483648.0, INT32_MIN},
      {-2147483649.0, std::nullopt},
      {2.5, std::nullopt},
      {1e30, std::nullopt},
      {1e300, std::nullopt},
      {kNaN, std::nullopt},
      {kInf, std::nullopt},
      {-kInf, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::WholeNumberIn<int32_t>(c.v), c.expected) << c.v;
  // The largest int64_t is 2^63 - 1, which a double cannot hold: converted, it rounds up to 2^63.
  // A range check that compares with that rounded limit by "not greater" would let this value
  // through.
  EXPECT_EQ(engine::WholeNumberIn<int64_t>(9223372036854775808.0), std::nullopt);  // 2^63
  // Clamping differs from the strict conversion above: values past an end, infinities included,
  // become that end (16 or 0 here). Only NaN, which is nearer to neither end, gives the last
  // argument, -1.
  EXPECT_EQ(engine::ClampToInt<int>(1e300, 0, 16, -1), 16);
  EXPECT_EQ(engine::ClampToInt<int>(-kInf, 0, 16, -1), 0);
  EXPECT_EQ(engine::ClampToInt<int>(kNaN, 0, 16, -1), -1);
}

TEST(SettingsNumbers, OutOfRangeValuesGiveTheDefaultWithOneLinePerKeyNamingFileAndValue) {
  TempDir d;
  const std::string file = d.path + "/settings.json";
  // The two nested values are read below by dotted keys. "big" is 2^64 - 1, which fits an unsigned
  // 64-bit integer but not the signed type the expected values use.
  Write(
      file,
      R"({"msaaSamples": 1e300, "ads": {"sandbox": {"initFailCount": 1e300, "impressionValueMicros": -5}},
                 "half": 2.5, "text": "7", "top": 16, "past": 17, "whole": 5.0, "big": 18446744073709551615,
                 "grant": 1e300})");
  engine::Log::Capture log;
  ASSERT_TRUE(engine::Settings::Load(file));
  struct Case {
    const char* key;
    int64_t expected;   // with fallback 4 and the range 0..16
    const char* shown;  // the value as the error line shows it; empty: no error
  } cases[] = {
      {"msaaSamples", 4, "1e+300"},
      {"ads.sandbox.initFailCount", 4, "1e+300"},
      {"ads.sandbox.impressionValueMicros", 4, "-5"},
      {"half", 4, "2.5"},
      {"text", 4, "\"7\""},
      {"top", 16, ""},
      {"past", 4, "17"},
      {"whole", 5, ""},
      {"big", 4, "18446744073709551615"},
      {"missing", 4, ""},
  };
  // Each key is read twice but its error line must appear once, so code that asks for a setting
  // repeatedly does not flood the log. The range includes both ends: "top" at 16 is accepted and
  // "past" at 17 falls back to 4. A missing key gives the fallback without an error.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(engine::Settings::Int(c.key, 4, 0, 16), c.expected) << c.key;
    EXPECT_EQ(engine::Settings::Int(c.key, 4, 0, 16), c.expected) << c.key << " (read again)";
    const std::string line = file + ": " + c.key + " is " + c.shown +
                             ", not a whole number from 0 to 16; using the default";
    EXPECT_EQ(log.Count(line), *c.shown ? 1 : 0) << ::testing::PrintToString(log.Texts());
  }
  // NumberIn takes fractions as well, so its message says "a number" rather than "a whole number".
  // 1e300 is a finite double and fails only on the upper limit of 86400.
  EXPECT_EQ(engine::Settings::NumberIn("grant", 30.0, 0, 86400), 30.0);
  EXPECT_EQ(engine::Settings::NumberIn("whole", 30.0, 0, 86400), 5.0);
  EXPECT_TRUE(
      log.Contains(file + ": grant is 1e+300, not a number from 0 to 86400; using the default"));
  // The loaded settings are static state shared by the whole test process; without this they would
  // still be there for the tests that follow.
  engine::Settings::Clear();
}

// A value of the wrong kind is named once with the file, and a file that is not a settings
// object says what it is instead.
TEST(SettingsFile, AValueOfTheWrongKindOrAFileThatIsNoObjectIsNamed) {
  TempDir d;
  const std::string file = d.path + "/settings.json";
  engine::Log::Capture log;
  Write(file, R"({"configUrl": 5, "ads": "x", "music": "on", "gain": "loud"})");
  ASSERT_TRUE(engine::Settings::Load(file));
  EXPECT_EQ(engine::Settings::String("configUrl", "http://a"), "http://a");
  // Both lookups go through "ads", which is a text, so neither can reach its own key. The
  // fallbacks differ, false and then true, which shows that the caller's value comes back and not
  // a fixed one. The single line expected below names "ads", not the two keys under it.
  EXPECT_FALSE(engine::Settings::Bool("ads.enableBanner", false));
  EXPECT_TRUE(engine::Settings::Bool("ads.enableRewarded", true));
  EXPECT_TRUE(engine::Settings::Bool("music", true));
  EXPECT_EQ(engine::Settings::Number("gain", 0.5), 0.5);
  for (const std::string& line : {file + ": configUrl is 5, not a text; using the default",
                                  file + ": ads is \"x\", not an object; using the default",
                                  file + ": music is \"on\", not true or false; using the default",
                                  file + ": gain is \"loud\", not a number; using the default"})
    EXPECT_EQ(log.Count(line), 1) << line << "\n" << ::testing::PrintToString(log.Texts());

  // Each text makes the whole load fail. The last one nests 100000 arrays, far past the limit of
  // 64, and must end in an error line rather than exhaust the stack.
  struct Case {
    std::string text;
    std::string said;  // after "Settings file <file> "
  } cases[] = {
      {"1e999", "is not valid JSON: \"number overflow parsing '1e999'\"; using defaults"},
      {"{\"a\": 1e999}", "is not valid JSON: \"number overflow parsing '1e999'\"; using defaults"},
      {"{\"a\": ", "is not valid JSON: \"parse error at line 1, column 7: syntax error"},
      {"[1, 2]", "is not a JSON object; using defaults"},
      {"{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "nests values more than 64 deep; using defaults"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    // Drops the previous case's line, so that the count of exactly one error below belongs to this
    // case alone.
    log.Clear();
    Write(file, c.text);
    EXPECT_FALSE(engine::Settings::Load(file));
    const auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test. It lets the
    // syntax error row stop partway through the parser's message.
    EXPECT_EQ(errors[0].rfind("Settings file " + file + " " + c.said, 0), 0u) << errors[0];
  }
  engine::Settings::Clear();
}

TEST(SettingsFile, AFolderOrADeviceIsSaidToBeOneNotMalformedJson) {
  TempDir d;
  engine::Log::Capture log;
  fs::create_directory(d.path + "/settings.json");
  EXPECT_FALSE(engine::Settings::Load(d.path + "/settings.json"));
  EXPECT_TRUE(log.Contains("Cannot read settings file " + d.path +
                           "/settings.json: it is a folder, not a file; using defaults"))
      << ::testing::PrintToString(log.Texts());
  EXPECT_FALSE(engine::Settings::Load("/dev/zero"));
  EXPECT_TRUE(
      log.Contains("Cannot read settings file /dev/zero: it is not a regular file (a device, a "
                   "pipe or a socket); using defaults"));
}

// The cap is inclusive: 1024 bytes pass with a cap of 1024 and fail with 1023. Every refusal
// returns an empty optional and puts its reason in the error text, which callers build into their
// own messages.
TEST(ReadFileCapped, ReadsUpToTheCapAndRefusesDevicesFoldersAndMore) {
  TempDir d;
  const std::string file = d.path + "/f";
  Write(file, std::string(1024, 'x'));
  std::string error;
  ASSERT_TRUE(engine::ReadFileCapped(file, 1024, error).has_value()) << "exactly the cap is fine";
  EXPECT_EQ(engine::ReadFileCapped(file, 1024, error)->size(), 1024u);
  EXPECT_FALSE(engine::ReadFileCapped(file, 1023, error));
  EXPECT_EQ(error, "it has 1024 bytes, more than the 1023 bytes allowed");
  EXPECT_FALSE(engine::ReadFileCapped("/dev/zero", 1 << 20, error));
  EXPECT_EQ(error, "it is not a regular file (a device, a pipe or a socket)");
  EXPECT_FALSE(engine::ReadFileCapped(d.path, 1 << 20, error));
  EXPECT_EQ(error, "it is a folder, not a file");
  // Asserted because, if the pipe were not created, the next check would pass merely for a missing
  // file. The pipe has no writer, so an ordinary blocking open for reading would never return.
  ASSERT_EQ(mkfifo((d.path + "/pipe").c_str(), 0600), 0);
  EXPECT_FALSE(engine::ReadFileCapped(d.path + "/pipe", 1 << 20, error))
      << "a pipe would block for ever";
  EXPECT_FALSE(engine::ReadFileCapped(d.path + "/none", 1 << 20, error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(ReplayScript, DevZeroAndScriptsPastTheCapAreRefusedNotReadForEver) {
  // Runs the real program, so the exit code and the start of its error output are checked as a
  // user would meet them. The call to InputScript::Load below checks the loader by itself, with
  // its own wording.
  auto r = RunTripile("--headless --frames 5 --replay /dev/zero");
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_EQ(r.err.rfind("tripile: --replay: \"/dev/zero\" is not a file\n", 0), 0u) << r.err;
  std::string error;
  EXPECT_FALSE(InputScript::Load("/dev/zero", error));
  EXPECT_EQ(error,
            "cannot read the input script /dev/zero: it is not a regular file (a device, a pipe or "
            "a socket)");
  TempDir d;
  const std::string big = d.path + "/big.replay";
  Write(big, "");
  // Grows the empty file to one byte past the cap without writing the content: 4 MiB is 4194304
  // bytes, hence the 4194305 in the message.
  fs::resize_file(big, InputScript::MaxBytes + 1);
  EXPECT_FALSE(InputScript::Load(big, error));
  EXPECT_EQ(error, "cannot read the input script " + big +
                       ": it has 4194305 bytes, more than the 4 MiB allowed");
}

TEST(ObjMaterials, AMaterialFileOutsideTheModelsFolderIsRefusedAndTheModelStillLoads) {
  TempDir d;
  Write(d.path + "/ok.mtl", "newmtl red\nKd 1 0 0\n");
  const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
  struct Case {
    const char* mtllib;
    const char* refusal;  // empty: read
  } cases[] = {
      {"ok.mtl", ""},
      {"/dev/zero", "the name is an absolute path"},
      {"../../etc/passwd", "the name climbs out of the asset folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mtllib);
    engine::Log::Capture log;
    Write(d.path + "/m.obj", std::string("mtllib ") + c.mtllib + "\n" + tri);
    auto mesh = engine::Mesh::LoadObj(d.path + "/m.obj");
    ASSERT_TRUE(mesh);
    // The first vertex is pure red only if the material file was read, so the colour must match
    // exactly when no refusal is expected. A refused material still leaves a loaded mesh, as
    // asserted just before.
    EXPECT_EQ(mesh->vertices[0].color == glm::vec4(1, 0, 0, 1), !*c.refusal);
    if (*c.refusal) {
      EXPECT_TRUE(log.Contains("Model " + d.path + "/m.obj: line 1: mtllib \"" + c.mtllib +
                               "\" is refused: " + c.refusal))
          << ::testing::PrintToString(log.Texts());
    }
  }
  // This name is relative and stays inside the folder, so it is not refused as a name; the failure
  // comes at reading, because a folder stands there. It has a different message, and the mesh
  // loads all the same.
  Write(d.path + "/m.obj", "mtllib dir.mtl\n" + tri);
  fs::create_directory(d.path + "/dir.mtl");
  engine::Log::Capture log;
  EXPECT_TRUE(engine::Mesh::LoadObj(d.path + "/m.obj"));
  EXPECT_TRUE(log.Contains(
      "Model " + d.path + "/m.obj: its material file " + d.path +
      "/dir.mtl cannot be read (it is a folder, not a file); the model keeps its own colours"));
}

// The model list is outside input too: an entry of the wrong shape is named and skipped, and
// never throws out of the loader (a "name" of 5 used to end every start).
class PieceListTest : public EngineFixture {};

TEST_F(PieceListTest, ABadEntryIsNamedAndSkippedAndTheRestAreBuilt) {
  TempAssets assets;
  fs::remove(fs::path(assets.path) /
             "Models");  // a link to the shipped models: this test has its own
  assets.WriteFile("Models/a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  // The good entry comes last, so the one template expected below can exist only if the loader
  // carried on past all four bad ones.
  assets.WriteFile("Models/objects.json", R"([{"name": 5, "file": "Models/a.obj"},
      {"name": "b", "file": "Models/missing.obj"}, {"name": "c", "file": "/dev/zero"}, {"file": 7},
      {"name": "a", "file": "Models/a.obj"}])");
  // The assets path is static and shared by the process, so it is put back as soon as the
  // templates are built, before the checks.
  const std::string previous = engine::Application::assetsPath();
  engine::Application::SetAssetsPath(assets.path);
  engine::GameObject* parent = engine().CreateObject("templates");
  const PieceTemplates t = BuildPieceTemplates(engine(), parent);
  engine::Application::SetAssetsPath(previous);
  EXPECT_EQ(t.common.size(), 1u);
  const std::string list = assets.path + "/Models/objects.json";
  // Entries count from 0. Entry 0 is labelled by its file because its name is unusable, the next
  // two by their names. Entry 2 is refused for its absolute path, so the device is not reported as
  // missing or unreadable. Entry 3 lacks a name too, but its line speaks of the file.
  for (const std::string& line :
       {list +
            ": entry 0 (Models/a.obj) has a \"name\" that is not a text (5); the piece is skipped",
        list + ": entry 1 (b): the model file Models/missing.obj is missing; the piece is skipped",
        list + ": entry 2 (c): the model file /dev/zero is refused: the name is an absolute path; "
               "the piece is skipped",
        list + ": entry 3 has no text \"file\"; the piece is skipped"})
    EXPECT_TRUE(log_->Contains(line))
        << line << "\n"
        << ::testing::PrintToString(log_->Texts(engine::LogLevel::Error));
}

}  // namespace
