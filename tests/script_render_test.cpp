// Sentences of four scripts drawn by the real UI pass (Mesa llvmpipe through SDL's offscreen
// driver): Arabic starts at the right of a box its label puts at the left, the others at the left,
// and every line leaves ink. TRIPILE_KEEP_SCRIPTS_SHOT=<file> keeps the picture, worth a look.
#include <stb/stb_image.h>

#include <string>
#include <vector>

#include "engine/platform/sdl_platform.h"
#include "support/gl_required.h"
#include "support/run_binary.h"
#include "support/ui_fixture.h"
#include "support/ui_screenshot_fixture.h"

using namespace engine;

class ScriptRenderTest : public UIScreenshotFixture {};

TEST_F(ScriptRenderTest, EachScriptDrawsFromItsOwnEdge) {
  TempDir dir;
  const std::string path = dir.path + "/scripts.png";
  SdlPlatform* platform = BootScreenshot(540, 960, path);
  REQUIRE_GL(platform->Init() && platform->hasGL());
  AddDrawingUI();
  Canvas* canvas = UIFactory::CreateCanvas(engine(), "Canvas");
  auto* bg = UIFactory::CreateImage(canvas->transform(), "Background", UIFactory::kPanel, {0, 0});
  bg->rectTransform()->Stretch();

  struct Line {
    const char* text;
    bool rightToLeft;
  };
  const Line lines[] = {
      {"أحسنت! بقي 30 ثانية", true},        // Well done! 30 seconds left
      {"क्षमा करें, फिर से कोशिश करें", false},   // Sorry, try again
      {"レベル3をクリア！Tripile", false},  // Level 3 cleared!
      {"Уровень 3 пройден!", false},        // Level 3 passed!
  };
  const glm::vec2 box{960, 150};
  std::vector<Text*> labels;
  for (size_t i = 0; i < std::size(lines); ++i) {
    Text* t =
        UIFactory::CreateText(canvas->transform(), "Line", lines[i].text, 56, UIFactory::kInk, box);
    t->alignment = TextAnchor::MiddleLeft;
    t->autoShrink = false;
    t->rectTransform()->anchoredPosition = {0, 330.0f - 220.0f * static_cast<float>(i)};
    labels.push_back(t);
  }
  Step(4);
  KeepFileIfAsked("TRIPILE_KEEP_SCRIPTS_SHOT", path);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr) << "no screenshot at " << path;
  std::vector<unsigned char> px(data, data + w * h * 4);
  stbi_image_free(data);

  for (size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(lines[i].text);
    // Dark pixels in the left and right fifths of the label's box, on screen.
    glm::vec2 corners[4];  // bottom-left, top-left, top-right, bottom-right
    labels[i]->rectTransform()->GetScreenCorners(corners);
    const glm::vec2 lo = corners[0], hi = corners[2];
    const int x0 = static_cast<int>(lo.x), x1 = static_cast<int>(hi.x);
    const int fifth = (x1 - x0) / 5;
    int left = 0, right = 0, all = 0;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* c = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        if (c[0] + c[1] + c[2] > 3 * 110) continue;
        ++all;
        left += x < x0 + fifth;
        right += x >= x1 - fifth;
      }
    EXPECT_GT(all, 1500) << "the line leaves ink";
    if (lines[i].rightToLeft) {
      EXPECT_GT(right, 200);
      EXPECT_EQ(left, 0);
    } else {
      EXPECT_GT(left, 200);
      EXPECT_EQ(right, 0);
    }
  }
}
