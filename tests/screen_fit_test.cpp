// The game scene's 3D camera at other screen aspects: a phone taller than 9:16 sees the tray
// as wide as the design does, a window wider than 9:16 sees it as tall; the camera buttons stay
// above the banner at every aspect.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/platform/ads/ads_types.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "support/game_fixture.h"

namespace {

class ScreenFitTest : public GameFixture {
 protected:
  struct Extents {
    float left, right, bottom, top;  // viewport fractions of the tray's edges on its centre lines
    float controlsBottom = 0.0f;     // screen pixels from the bottom edge to the camera buttons
  };
  Extents TrayOn(int w, int h) {
    Boot(w, h);
    AddGameSystems();
    BootGame();
    EXPECT_TRUE(RunUntilPlaying());
    const engine::Camera& cam = *gm()->camera3d;
    Extents e{cam.WorldToViewportPoint({-4.5f, 0.0f, 0.0f}).x, cam.WorldToViewportPoint({4.5f, 0.0f, 0.0f}).x,
              cam.WorldToViewportPoint({0.0f, 0.0f, -6.5f}).y, cam.WorldToViewportPoint({0.0f, 0.0f, 6.5f}).y};
    RunUntil([] { return static_cast<bool>(engine::UISystem::current()->FindButton("PlayPanel.OnClickZoomOut")); }, 2.0);
    auto zoom = engine::UISystem::current()->FindButton("PlayPanel.OnClickZoomOut");
    EXPECT_TRUE(zoom) << zoom.error;
    if (zoom) {
      glm::vec2 c[4];
      zoom.button->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
      e.controlsBottom = c[0].y;
    }
    return e;
  }
};

TEST_F(ScreenFitTest, TallPhonesKeepTheTrayWidthAndWideWindowsItsHeight) {
  const Extents design = TrayOn(1080, 1920);
  const Extents tall = TrayOn(1080, 2340);
  const Extents wide = TrayOn(1440, 1080);
  EXPECT_NEAR(tall.left, design.left, 0.01f);
  EXPECT_NEAR(tall.right, design.right, 0.01f);
  EXPECT_GT(tall.top - tall.bottom, 0.0f);
  EXPECT_LT(tall.top - tall.bottom, design.top - design.bottom);  // more room above and below
  EXPECT_NEAR(wide.bottom, design.bottom, 0.01f);
  EXPECT_NEAR(wide.top, design.top, 0.01f);
  EXPECT_GT(wide.left, 0.2f);  // side room, nothing cut off
  EXPECT_LT(wide.right, 0.8f);

  // The banner is as tall in pixels as the sandbox's adaptive size for the screen's width.
  for (auto [w, h, e] : {std::tuple{1080, 1920, design}, {1080, 2340, tall}, {1440, 1080, wide}}) {
    Boot(w, h);
    const int banner = engine::ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
                           engine::ads::AdSize::FullWidth).height;
    EXPECT_GT(e.controlsBottom, banner + 10.0f) << w << "x" << h;
  }
}

}  // namespace
