// The UI pass on real GL (Mesa llvmpipe through SDL's offscreen driver): a small screen with a
// rounded panel, a title and candy buttons, checked pixel by pixel in the PNG it writes to its
// temporary folder (TRIPILE_KEEP_UI_SHOT=<file> keeps a copy, worth a look).
#include <stb/stb_image.h>

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/platform/sdl_platform.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_renderer.h"
#include "support/gl_required.h"
#include "support/offscreen_render.h"
#include "support/run_binary.h"
#include "support/ui_fixture.h"
#include "support/ui_screenshot_fixture.h"

using namespace engine;

namespace {
struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Screen pixels (origin bottom-left) to the PNG's rows (top first).
  glm::ivec3 At(glm::vec2 p) const {
    const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
    const unsigned char* c = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {c[0], c[1], c[2]};
  }
};

glm::ivec3 Bytes(glm::vec4 c) { return glm::ivec3(glm::round(glm::vec3(c) * 255.0f)); }

void ExpectNear(glm::ivec3 got, glm::ivec3 want, int tolerance, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tolerance) << what << " channel " << k;
}
}  // namespace

class UIScreenshotTest : public UIScreenshotFixture {};

TEST_F(UIScreenshotTest, RoundedPanelWithButtonsLooksRight) {
  TempDir dir;
  const std::string path = dir.path + "/ui_screenshot.png";
  SdlPlatform* platform = BootScreenshot(540, 960, path);
  REQUIRE_GL(platform->Init() && platform->hasGL());
  UISystem* ui = AddDrawingUI();

  Canvas* canvas = UIFactory::CreateCanvas(engine(), "Canvas");
  const glm::vec4 skyTop{0.47f, 0.78f, 1.0f, 1.0f}, skyBottom{0.62f, 0.50f, 0.98f, 1.0f};
  auto* bg = UIFactory::CreateImage(canvas->transform(), "Background", skyTop, {0, 0});
  bg->rectTransform()->Stretch();
  bg->useGradient = true;
  bg->gradientColor = skyBottom;
  Image* panel =
      UIFactory::CreatePanel(canvas->transform(), "Panel", {880, 760}, UIFactory::kPanel, 64);
  panel->rectTransform()->anchoredPosition = {0, 80};
  Text* title = UIFactory::CreateText(panel->transform(), "Title", "SETTINGS", 92, UIFactory::kInk,
                                      {760, 130});
  title->rectTransform()->Place({0.5f, 1}, {0.5f, 1}, {0, -56}, {760, 130});
  Text* line = UIFactory::CreateText(panel->transform(), "Body",
                                     "Sound, music and the timer can be switched here.", 52,
                                     UIFactory::Shade(UIFactory::kInk, 0.25f), {720, 200});
  line->rectTransform()->anchoredPosition = {0, 40};
  Button* play = UIFactory::CreateButton(panel->transform(), "Play", "PLAY", {520, 170});
  play->rectTransform()->Place({0.5f, 0}, {0.5f, 0}, {0, 70}, {520, 170});
  Button* close =
      UIFactory::CreateButton(panel->transform(), "Close", "X", {120, 120}, UIFactory::kPink, 60);
  close->rectTransform()->Place({1, 1}, {0.5f, 0.5f}, {-20, -20}, {120, 120});
  Step(4);
  EXPECT_EQ(ui->lastDrawCalls(), 1);  // sprites and glyphs from one atlas page

  Png png;
  int n = 0;
  KeepFileIfAsked("TRIPILE_KEEP_UI_SHOT", path);
  unsigned char* data = stbi_load(path.c_str(), &png.w, &png.h, &n, 4);
  ASSERT_NE(data, nullptr) << "no screenshot at " << path;
  png.px.assign(data, data + png.w * png.h * 4);
  stbi_image_free(data);
  ASSERT_EQ(png.w, 540);
  ASSERT_EQ(png.h, 960);

  auto px = [&](glm::vec2 canvasPoint) { return png.At(canvas->CanvasToScreen(canvasPoint)); };
  // The panel's body (left of the text), its cut-away corner and its shadow below it.
  ExpectNear(px({-400, 80}), Bytes(UIFactory::kPanel), 3, "panel body");
  const glm::ivec3 corner = px({-440 + 6, 80 + 380 - 6});
  const glm::ivec3 besideCorner = px({-440 - 30, 80 + 380 - 6});
  ExpectNear(corner, besideCorner, 12, "rounded corner shows the background");
  const glm::ivec3 under = px({0, 80 - 380 - 12}), farUnder = px({0, 80 - 380 - 120});
  EXPECT_LT(under.x + under.y + under.z, farUnder.x + farUnder.y + farUnder.z - 30)
      << "drop shadow under the panel";
  // The background's gradient runs from sky blue at the top to violet at the bottom.
  ExpectNear(png.At({270, 955}), Bytes(skyTop), 6, "sky top");
  ExpectNear(png.At({270, 4}), Bytes(skyBottom), 6, "sky bottom");
  // The play button: green face with a darker lip beneath; a white label on it.
  const glm::vec2 playCentre = play->rectTransform()->ScreenCenter();
  const glm::ivec3 face = png.At(playCentre + glm::vec2(-110, 10));
  EXPECT_GT(face.y, face.x + 40) << "green face";
  EXPECT_GT(face.y, face.z + 40) << "green face";
  const glm::ivec3 lip = png.At(playCentre + glm::vec2(-110, -40));
  EXPECT_LT(lip.y, face.y - 40) << "darker lip at the bottom";
  int white = 0, ink = 0;
  for (int y = -20; y <= 20; ++y)
    for (int x = -70; x <= 70; ++x) {
      const glm::ivec3 c = png.At(playCentre + glm::vec2(x, y + 6));
      white += c.x > 235 && c.y > 235 && c.z > 235;
    }
  EXPECT_GT(white, 200) << "white label";
  const glm::vec2 titleCentre = title->rectTransform()->ScreenCenter();
  for (int y = -20; y <= 20; ++y)
    for (int x = -150; x <= 150; ++x) {
      const glm::ivec3 c = png.At(titleCentre + glm::vec2(x, y));
      ink += c.x < 110 && c.z < 140;
    }
  EXPECT_GT(ink, 500) << "dark title";
}

// Quads that change atlas page from one to the next still draw in one call, each from its own
// page: four pages of their own (pictures wider than a page) in turn with the shared page.
TEST(UIRendererTest, QuadsOnManyPagesDrawInOneCallEachFromItsPage) {
  OffscreenRender gl(200, 40);  // leaves the context out of leak checking itself
  REQUIRE_GL(gl.hasGL());
  UIAtlas atlas;
  const glm::ivec3 colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  AtlasRegion regions[4];
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> px(static_cast<size_t>(UIAtlas::kPageSize + 1) * 4);
    for (size_t k = 0; k < px.size(); k += 4)
      px[k] = static_cast<uint8_t>(colours[i].r), px[k + 1] = static_cast<uint8_t>(colours[i].g),
      px[k + 2] = static_cast<uint8_t>(colours[i].b), px[k + 3] = 255;
    regions[i] =
        atlas.AddRgba(UIAtlas::kPageSize + 1, 1, px.data(), static_cast<int>(px.size()), "wide");
    ASSERT_EQ(regions[i].page, i + 1);
  }
  UIMesh mesh;
  const uint32_t grey = PackPremultiplied({0.5f, 0.5f, 0.5f, 1.0f});
  for (int q = 0; q < 8; ++q) {  // 25 pixels wide each: white page, then a page of its own
    const float x0 = 25.0f * q, x1 = x0 + 25.0f;
    const glm::vec2 pos[4] = {{x0, 0}, {x0, 40}, {x1, 40}, {x1, 0}};
    if (q % 2 == 0)
      mesh.AddQuad(0, pos, atlas.whiteUv(), atlas.whiteUv(), grey);
    else
      mesh.AddQuad(regions[q / 2].page, pos, regions[q / 2].uvMin, regions[q / 2].uvMax,
                   0xffffffffu);
  }
  ASSERT_EQ(mesh.batches().size(), 8u);
  UIRenderer renderer;
  int calls = -1;
  std::vector<uint8_t> px(200 * 40 * 4);
  gl.render().AddOverlay([&] {
    calls = renderer.Draw(mesh, atlas, 200, 40);
    glReadPixels(0, 0, 200, 40, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  });
  gl.engine().RunFrame(1.0 / 60.0);
  EXPECT_EQ(calls, 1);
  for (int q = 0; q < 8; ++q) {
    const uint8_t* c = &px[(20 * 200 + 25 * q + 12) * 4];
    const glm::ivec3 want = q % 2 == 0 ? glm::ivec3(128, 128, 128) : colours[q / 2];
    ExpectNear({c[0], c[1], c[2]}, want, 2, ("quad " + std::to_string(q)).c_str());
  }
}

// The atlas keeps no copy of what it sent: coverage regions draw from the GPU's copy alone,
// later ones arrive as sub-images beside them, and a reset starts every page transparent.
TEST(UIRendererTest, CoverageDrawsFromWhatWasSentAndAResetStartsThePagesAfresh) {
  OffscreenRender gl(120, 40);
  REQUIRE_GL(gl.hasGL());
  UIAtlas atlas;
  auto block = [&](uint8_t coverage) {
    const std::vector<uint8_t> px(64, coverage);
    return atlas.AddCoverage(8, 8, px.data(), 8, "block");
  };
  UIMesh mesh;
  auto quad = [&](int slot, const AtlasRegion& r) {
    const float x0 = 40.0f * static_cast<float>(slot), x1 = x0 + 40.0f;
    const glm::vec2 pos[4] = {{x0, 0}, {x0, 40}, {x1, 40}, {x1, 0}};
    mesh.AddQuad(r.page, pos, r.uvMin, r.uvMax, 0xffffffffu);
  };
  auto frame = [&](std::initializer_list<std::pair<int, AtlasRegion>> quads) {
    mesh.Clear();
    const glm::vec2 all[4] = {{0, 0}, {0, 40}, {120, 40}, {120, 0}};
    mesh.AddQuad(0, all, atlas.whiteUv(), atlas.whiteUv(),
                 PackPremultiplied({0.0f, 0.0f, 0.0f, 1.0f}));
    for (const auto& [slot, r] : quads) quad(slot, r);
    gl.engine().RunFrame(1.0 / 60.0);
  };
  UIRenderer renderer;
  std::vector<uint8_t> px(120 * 40 * 4);
  gl.render().AddOverlay([&] {
    renderer.Draw(mesh, atlas, 120, 40);
    glReadPixels(0, 0, 120, 40, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  });
  auto grey = [&](int slot) {
    const uint8_t* c = &px[(20 * 120 + 40 * slot + 20) * 4];
    return glm::ivec3(c[0], c[1], c[2]);
  };

  const AtlasRegion full = block(255);
  frame({{0, full}});
  EXPECT_TRUE(atlas.uploads().empty());
  EXPECT_EQ(atlas.stagedBytes(), 0u);
  ExpectNear(grey(0), {255, 255, 255}, 0, "first block");
  const AtlasRegion half = block(128);
  frame({{0, full}, {1, half}});
  ExpectNear(grey(0), {255, 255, 255}, 0, "first block, its pixels long gone from the CPU");
  ExpectNear(grey(1), {128, 128, 128}, 1, "second block");

  // After a reset the first free place is the first block's again; the second's is empty now.
  atlas.Reset();
  const AtlasRegion quarter = block(64);
  ASSERT_EQ(quarter.x, full.x);
  ASSERT_EQ(quarter.y, full.y);
  frame({{0, quarter}, {1, half}});
  ExpectNear(grey(0), {64, 64, 64}, 1, "block after the reset");
  ExpectNear(grey(1), {0, 0, 0}, 0, "an old region after the reset");

  // A renderer that never saw this epoch's first pixels cannot draw it: it asks for a reset.
  EXPECT_FALSE(atlas.wantsReset());
  UIRenderer late;
  gl.render().AddOverlay([&] { late.Draw(mesh, atlas, 120, 40); });
  gl.engine().RunFrame(1.0 / 60.0);
  EXPECT_TRUE(atlas.wantsReset());
}
