// The play area at the screen sizes a player meets (a phone at 9:16, a small one, a tall one, a
// landscape window): the tray's corners, every piece of the settled level-50 pile and the lifted
// ones project between the top bar and the buttons and banner, and in landscape the camera
// buttons stand beside the tray. The limits are worked out here from the layout in canvas units
// (the canvas keeps its 1080x1920 design in view: pixels a unit = min(w / 1080, h / 1920)).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "drivers/autoplay_bot.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "sdk/ads/ads_types.h"
#include "support/game_fixture.h"

namespace {

struct Limits {
  float left, right, bottom, top;  // screen pixels, origin bottom-left
};

// From the play screen's layout: the picks row (the top bar's lowest element) is centred 385
// units below the top edge and 112 tall; portrait: the six 150-unit buttons stand 30 units
// above the banner with 54 units for the captions under them; landscape: two columns of 150-unit
// buttons 40 units from the sides.
Limits ByHand(int w, int h, int bannerPx) {
  const float unit = std::min(w / 1080.0f, h / 1920.0f);
  Limits l{0.0f, static_cast<float>(w), static_cast<float>(bannerPx), h - (385.0f + 56.0f) * unit};
  if (w > h) {
    l.left = (40.0f + 150.0f) * unit;
    l.right = w - (40.0f + 150.0f) * unit;
  } else {
    l.bottom = bannerPx + (30.0f + 54.0f + 150.0f) * unit;
  }
  return l;
}

class ScreenFitTest : public GameFixture {
 protected:
  void PlayLevel50(int w, int h) {
    Boot(w, h);
    AddGameSystems();
    SetProgress(49);
    GameManager::startLevel = 50;
    BootGame();
    ASSERT_TRUE(RunUntilPlaying(60.0));
    StepSeconds(2.0);  // the pile settles
    // Lift two pieces of one picture, as a player holding a selection has them.
    std::map<int, std::vector<CubeObject*>> reach;
    for (auto& c : probe().allCubes()) {
      glm::vec2 p;
      if (c && AutoplayBot::VisiblePoint(*gm(), *c, p))
        reach[c->GetImageIndex()].push_back(c.get());
    }
    for (auto& [img, list] : reach)
      if (list.size() >= 2 && probe().currentComboCubes().empty()) {
        gm()->OnTouchCube(list[0]);
        gm()->OnTouchCube(list[1]);
      }
    ASSERT_EQ(probe().currentComboCubes().size(), 2u);
    Step(2);
  }
  // The live screen rectangle of the button bound to a handler.
  static Limits ButtonRect(const char* handler) {
    auto b = engine::UISystem::current()->FindButton(handler);
    EXPECT_TRUE(b) << handler << ": " << b.error;
    if (!b) return {};
    glm::vec2 c[4];
    b.button->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
    return {c[0].x, c[2].x, c[0].y, c[2].y};
  }
};

TEST_F(ScreenFitTest, TrayPileAndLiftedPiecesStayClearOfTheButtonsAtEverySize) {
  struct Size {
    int w, h;
  };
  for (const Size s : {Size{540, 960}, Size{360, 640}, Size{1080, 2340}, Size{1440, 1080}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    PlayLevel50(s.w, s.h);
    const int banner =
        engine::ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
            engine::ads::AdSize::FullWidth)
            .height;
    const Limits hand = ByHand(s.w, s.h, banner);
    const float unit = std::min(s.w / 1080.0f, s.h / 1920.0f);

    // The layout is where the hand figures put it.
    const Limits hint = ButtonRect("PlayPanel.OnClickHint"),
                 video = ButtonRect("PlayPanel.OnClickAddInvalidMoveLimit");
    if (s.w > s.h) {
      EXPECT_NEAR(hint.right, hand.left, 1.0f);
      EXPECT_NEAR(video.left, hand.right, 1.0f);
      EXPECT_GT(hint.bottom, banner + 10.0f);  // the lowest button clear of the banner
    } else {
      EXPECT_NEAR(hint.top, hand.bottom, 1.0f);
      EXPECT_NEAR(ButtonRect("PlayPanel.OnClickZoonIn").top, hand.bottom, 1.0f);
    }
    for (const char* top : {"PlayPanel.OnClickHome", "PlayPanel.OnClickSetting"})
      EXPECT_GT(ButtonRect(top).bottom, hand.top + 100.0f * unit)
          << top;  // the row is the lowest of the bar

    // Everything of the play area inside those limits.
    const engine::Camera& cam = *probe().scene().camera3d;
    auto inside = [&](glm::vec3 world, const std::string& what) {
      const glm::vec3 p = cam.WorldToScreenPoint(world);
      EXPECT_GT(p.z, 0.0f) << what;
      EXPECT_GE(p.x, hand.left) << what;
      EXPECT_LE(p.x, hand.right) << what;
      EXPECT_GE(p.y, hand.bottom) << what;
      EXPECT_LE(p.y, hand.top) << what;
    };
    // The tray's outer corners, board top and rim top (inner size 9 x 13, a 0.4-unit rim).
    auto trayInside = [&](const std::string& what) {
      float lo = 1e9f, hi = -1e9f;
      for (float x : {-4.9f, 4.9f})
        for (float z : {-6.9f, 6.9f})
          for (float y : {0.0f, 0.35f}) {
            inside({x, y, z}, what);
            const float sx = cam.WorldToScreenPoint({x, y, z}).x;
            lo = std::min(lo, sx), hi = std::max(hi, sx);
          }
      return hi - lo;
    };
    const float trayWidth = trayInside("tray corner");
    // On a wide screen the tray's long side runs across and fills most of the room between
    // the button columns (a tray along the screen's height took 36 % of its width).
    if (s.w > s.h) {
      EXPECT_GT(trayWidth, 0.7f * (hand.right - hand.left));
    }
    int lifted = 0;
    for (auto& c : probe().allCubes()) {
      if (!c || !c->gameObject()->activeInHierarchy()) continue;
      inside(c->transform()->position(), c->IsSelecting() ? "lifted piece" : "piece");
      lifted += c->IsSelecting() ? 1 : 0;
    }
    EXPECT_EQ(lifted, 2);
    // A piece lifted anywhere inside the walls stays in view too.
    for (float x : {-4.5f, 4.5f})
      for (float z : {-6.5f, 6.5f}) inside({x, 2.0f, z}, "lifted at a corner");

    // A quarter turn by a drag brings the other side across; the whole tray stays in view.
    gm()->TurnBy(90.0f);
    Step(2);
    trayInside("tray corner after a quarter turn");
  }
}

}  // namespace
