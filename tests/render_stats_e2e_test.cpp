// End-to-end: what `--stats` reports about drawing, on headless runs that capture one frame
// (offscreen through Mesa): only that frame is drawn, and the 3D pass stays at one instanced draw
// per material in view plus a few for the tray and the backdrop, whatever the piece count.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/gl_required.h"
#include "support/run_binary.h"

namespace {

// The runs draw through Mesa, which keeps its allocations until exit; under AddressSanitizer the
// leak checker would report them as the binary's, so it is off for these runs (everything else
// the sanitizers check stays on).
const char* const kDrawingRunEnv = "ASAN_OPTIONS=detect_leaks=0";

nlohmann::json StatsLine(const std::string& out) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("{\"event\":\"stats\"", 0) == 0) return nlohmann::json::parse(line);
  return {};
}

}  // namespace

TEST(RenderStatsE2E, HeadlessRunDrawsOnlyTheFrameItCaptures) {
  TempDir d;
  const std::string shot = d.path + "/shot.png";
  auto r = RunTripile("--headless --level 50 --seed 3 --frames 120 --stats --screenshot " + shot +
                          " --screenshot-at 110 --data-dir " + d.path,
                      kDrawingRunEnv);
  REQUIRE_GL(!RunFoundNoGL(r));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto stats = StatsLine(r.out);
  ASSERT_TRUE(stats.is_object()) << r.out;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << shot;
  stbi_image_free(px);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_EQ(stats["frames"], 120);
  EXPECT_EQ(stats["frames_drawn"], 1);
  EXPECT_GT(stats["draw_calls_last"].get<int>(), 0);
  for (const char* key :
       {"frame", "update", "physics", "physics_step", "render", "present", "game_work"})
    for (const char* p : {"p50", "p99", "max"})
      EXPECT_TRUE(stats[key][p].is_number()) << key << "." << p;
}

TEST(RenderStatsE2E, The3DPassDrawsOncePerMaterialInViewPlusAFewWhateverThePieceCount) {
  struct Case {
    int level;         // a level of picture tiles
    int pieces;        // 3 × its matches
    int pictures;      // its images
    int captureFrame;  // after the drop, the camera back up
  };
  // Materials besides the pictures: the tiles' shared body, the tray's board and its rims. Draws
  // besides one per material: the backdrop, the floor shadows, and three more rim meshes (the
  // four rims share a material but not a mesh).
  constexpr int kOtherMaterials = 3;
  constexpr int kOtherDraws = 5;
  for (const Case c : {Case{189, 180, 35, 330}, Case{9, 30, 2, 150}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    TempDir d;
    auto r = RunTripile("--headless --level " + std::to_string(c.level) + " --seed 5 --frames " +
                            std::to_string(c.captureFrame) + " --stats --screenshot " + d.path +
                            "/s.png --screenshot-at " + std::to_string(c.captureFrame) +
                            " --data-dir " + d.path,
                        kDrawingRunEnv);
    REQUIRE_GL(!RunFoundNoGL(r));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto stats = StatsLine(r.out);
    ASSERT_TRUE(stats.is_object()) << r.out;
    EXPECT_EQ(stats["peak_bodies"].get<int>(), c.pieces + 5)
        << c.level;  // the floor and four walls
    const int materials = stats["materials_last"], draws = stats["draw_calls_last"];
    EXPECT_LE(materials, c.pictures + kOtherMaterials) << c.level;
    EXPECT_GT(materials, kOtherMaterials) << c.level;  // some pictures are in view
    EXPECT_LE(draws, materials + kOtherDraws) << c.level;
    EXPECT_LE(stats["draw_calls_peak"].get<int>(), c.pictures + kOtherMaterials + kOtherDraws)
        << c.level;
  }
}
