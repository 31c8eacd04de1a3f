// Canvas scaling, anchored layout and the geometry hit tests rely on.
#include <glm/gtc/quaternion.hpp>

#include "engine/ui/canvas_scaler.h"
#include "support/ui_fixture.h"

using namespace engine;

TEST(CanvasScalerTest, FactorForScreens) {
  const glm::vec2 ref{1080, 1920};
  struct Case {
    glm::vec2 screen;
    ScreenMatchMode mode;
    float match;
    float factor;
  } cases[] = {
      {{1080, 1920}, ScreenMatchMode::Expand, 0, 1.0f},
      {{540, 960}, ScreenMatchMode::Expand, 0, 0.5f},
      {{1080, 2340}, ScreenMatchMode::Expand, 0, 1.0f},     // taller phone: width matches
      {{1440, 1080}, ScreenMatchMode::Expand, 0, 0.5625f},  // wide window: height matches
      {{1440, 1080}, ScreenMatchMode::Shrink, 0, 1440.0f / 1080.0f},
      {{1440, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0, 1440.0f / 1080.0f},
      {{1440, 1080}, ScreenMatchMode::MatchWidthOrHeight, 1, 0.5625f},
      {{1440, 1080},
       ScreenMatchMode::MatchWidthOrHeight,
       0.5f,
       std::sqrt(1440.0f / 1080.0f * 0.5625f)},
      {{0, 0}, ScreenMatchMode::Expand, 0, 1.0f},  // a minimised window must not divide by zero
  };
  for (const auto& c : cases)
    EXPECT_NEAR(CanvasScaler::ScaleFactorFor(c.screen, ref, c.mode, c.match), c.factor, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " mode " << static_cast<int>(c.mode) << " match "
        << c.match;
}

class UILayoutTest : public UIFixture {};

// Screen rectangles (pixels) of five elements on three screens: anchors, pivots, stretching,
// nesting, and the canvas growing sideways on a wide window.
TEST_F(UILayoutTest, AnchorsPivotAndSizeOnThreeScreens) {
  struct Screen {
    int w, h;
    float factor;
    glm::vec4 expected[5];  // xMin, yMin, xMax, yMax
  } screens[] = {
      {1080,
       1920,
       1.0f,
       {{440, 910, 640, 1010},
        {760, 1770, 1060, 1890},
        {50, 40, 1030, 240},
        {10, 20, 1050, 1880},
        {450, 770, 500, 820}}},
      {540,
       960,
       0.5f,
       {{220, 455, 320, 505},
        {380, 885, 530, 945},
        {25, 20, 515, 120},
        {5, 10, 525, 940},
        {225, 385, 250, 410}}},
      {1440,
       1080,
       0.5625f,
       {{663.75f, 511.875f, 776.25f, 568.125f},
        {1260, 995.625f, 1428.75f, 1063.125f},
        {28.125f, 22.5f, 1411.875f, 135},
        {5.625f, 11.25f, 1423.125f, 1057.5f},
        {669.375f, 433.125f, 697.5f, 461.25f}}},
  };
  for (const auto& s : screens) {
    BootUI(s.w, s.h);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), s.factor);
    RectTransform* e[5];
    e[0] = Rect(root(), "centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    e[1] = Rect(root(), "topRight", {1, 1}, {1, 1}, {-20, -30}, {300, 120});
    e[2] = UIFactory::CreateRect(root(), "bottomBar");
    e[2]->SetAnchors({0, 0}, {1, 0});
    e[2]->pivot = {0.5f, 0};
    e[2]->anchoredPosition = {0, 40};
    e[2]->sizeDelta = {-100, 200};
    e[3] = UIFactory::CreateRect(root(), "inset");
    e[3]->Stretch(10, 20, 30, 40);
    auto* parent = Rect(root(), "parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 400});
    e[4] = Rect(parent->transform(), "child", {0, 0}, {0, 0}, {10, 10}, {50, 50});
    for (int i = 0; i < 5; ++i) {
      glm::vec2 c[4];
      e[i]->GetScreenCorners(c);
      const glm::vec4 got{c[0].x, c[0].y, c[2].x, c[2].y};
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], s.expected[i][k], 1e-3f)
            << s.w << "x" << s.h << " " << e[i]->gameObject()->name << " [" << k << "]";
    }
    // The local rect depends on the element alone when its anchors meet.
    EXPECT_EQ(e[1]->rect(), (UIRect{-300, -120, 300, 120}));
  }
}

TEST_F(UILayoutTest, CanvasCoversTheScreenAroundItsCentre) {
  BootUI(1440, 1080);
  EXPECT_EQ(canvas->rect(), (UIRect{-1280, -960, 2560, 1920}));
  EXPECT_EQ(canvas->GetComponent<RectTransform>()->rect(), canvas->rect());
  EXPECT_EQ(canvas->CanvasToScreen({0, 0}), glm::vec2(720, 540));
  EXPECT_EQ(canvas->ScreenToCanvas({1440, 1080}), glm::vec2(1280, 960));
  // Resizing the window re-lays everything out on the next query.
  auto* bar = UIFactory::CreateRect(root(), "bar");
  bar->Stretch();
  engine().SetScreenSize(540, 960);
  EXPECT_EQ(bar->rect().size(), glm::vec2(1080, 1920));
}

TEST_F(UILayoutTest, TransformScaleRotationAndOffsetMoveTheRect) {
  auto* e = Rect(root(), "e", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto* child =
      Rect(e->transform(), "child", {1, 0.5f}, {0, 0.5f}, {0, 0}, {40, 40});  // right of e
  // A quarter turn about the pivot stands the rect upright, and carries its child along.
  e->transform()->localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  EXPECT_TRUE(e->ContainsScreenPoint(Px({0, 90})));
  EXPECT_FALSE(e->ContainsScreenPoint(Px({90, 0})));
  EXPECT_NEAR(child->ScreenCenter().x, Px({0, 120}).x, 1e-3f);
  EXPECT_NEAR(child->ScreenCenter().y, Px({0, 120}).y, 1e-3f);
  // Scale shrinks it about the pivot.
  e->transform()->localRotation = glm::quat(1, 0, 0, 0);
  e->transform()->localScale = glm::vec3(0.5f);
  EXPECT_TRUE(e->ContainsScreenPoint(Px({45, 0})));
  EXPECT_FALSE(e->ContainsScreenPoint(Px({55, 0})));
  // The drawing-only feedback scale leaves hit geometry alone.
  e->transform()->localScale = glm::vec3(1.0f);
  e->feedbackScale = 0.5f;
  EXPECT_TRUE(e->ContainsScreenPoint(Px({95, 0})));
  // localPosition is an offset on top of the anchored position (a slide effect moves it).
  e->transform()->localPosition = {0, 500, 0};
  e->anchoredPosition = {10, 0};
  EXPECT_NEAR(e->ScreenCenter().x, Px({10, 500}).x, 1e-3f);
  EXPECT_NEAR(e->ScreenCenter().y, Px({10, 500}).y, 1e-3f);
}

TEST_F(UILayoutTest, PlainObjectsInTheTreeStretchOverTheirParent) {
  auto* panel = Rect(root(), "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  GameObject* holder = engine().CreateObject("holder", panel->transform());  // no RectTransform
  auto* leaf = Rect(holder->transform(), "leaf", {1, 1}, {1, 1}, {0, 0}, {10, 10});
  glm::vec2 c[4];
  leaf->GetCanvasCorners(c);
  EXPECT_EQ(c[2], glm::vec2(200, 150));
}
