// The guided first level on the real game scene, played through taps on the hand's target: the
// hand's place and its pauses between pictures, the win that completes the tutorial, and the
// next scene. (The tap filter itself is covered with the matching tests.)
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/autoplay_bot.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "player/user_data.h"
#include "support/game_fixture.h"
#include "ui/start_panel.h"
#include "ui/ui_sine_scale.h"

namespace {

class TutorialTest : public GameFixture {
 protected:
  bool HandShown() const {
    return probe().scene().tutorialHand &&
           probe().scene().tutorialHand->gameObject()->activeInHierarchy();
  }
  // Waits until the target can be tapped, then taps it where the camera sees it.
  bool TapTarget() {
    glm::vec2 p;
    if (!RunUntil(
            [&] {
              return probe().targetCube() &&
                     AutoplayBot::VisiblePoint(*gm(), *probe().targetCube(), p);
            },
            3.0))
      return false;
    Tap(p.x, p.y);
    return true;
  }
};

constexpr double kFrame = 1.0 / 60.0;

// Where the game's perspective camera shows a world point on the UI canvas, relative to the
// canvas centre with y up: the point in the camera's own axes, divided by its depth and by the
// half-extent of the view at depth 1 (tan of half the vertical field of view, times the screen's
// width / height across), moved by the lens's shift, then scaled to half the canvas.
glm::vec2 CanvasPointSeenFrom(const engine::Camera& cam, float screenAspect, glm::vec2 canvas,
                              glm::vec3 world) {
  const engine::Transform* t = cam.transform();
  const glm::vec3 d = world - t->position();
  const float x = glm::dot(d, t->right()), y = glm::dot(d, t->up()), z = glm::dot(d, t->forward());
  const float tanHalf = std::tan(glm::radians(cam.fieldOfView) / 2.0f);
  return {(x / (z * tanHalf * screenAspect) + cam.lensShift.x) * canvas.x / 2.0f,
          (y / (z * tanHalf) + cam.lensShift.y) * canvas.y / 2.0f};
}

TEST_F(TutorialTest, TheHandLeadsPictureByPictureAndTheWinGoesOnToLevelTwoWithoutTheStartScreen) {
  BootGame();
  ASSERT_TRUE(gm()->IsTutorial());
  ASSERT_TRUE(RunUntilPlaying());
  for (int picture = 0; picture < 3; ++picture) {
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(RunUntil([&] { return HandShown(); }, 2.0)) << picture << "/" << k;
      CubeObject* target = probe().targetCube().get();
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(target->GetImageIndex(), picture);
      EXPECT_FALSE(target->IsSelecting());
      // The fingertip sits 30 canvas units below the point half a unit above the piece, from
      // the very frame the hand appears: never a frame at the piece it showed before.
      engine::Transform* t = target->transform();
      ASSERT_FALSE(probe().scene().camera3d->orthographic);
      for (int frame = 0; frame < 2; ++frame) {
        const glm::vec2 above =
            CanvasPointSeenFrom(*probe().scene().camera3d, 540.0f / 960.0f,
                                probe().scene().canvasRect->size(), t->position() + 0.5f * t->up());
        const glm::vec2 hand = probe().scene().tutorialHand->anchoredPosition;
        EXPECT_NEAR(hand.x, above.x, 0.5f) << picture << "/" << k << " frame " << frame;
        EXPECT_NEAR(hand.y, above.y - 30.0f, 0.5f) << picture << "/" << k << " frame " << frame;
        Step();
      }

      if (picture == 0 && k == 0) {
        const UISineScale* pulse = probe().scene().tutorialHand->GetComponent<UISineScale>();
        ASSERT_NE(pulse, nullptr);
        EXPECT_TRUE(pulse->isStarting);  // the hand breathes about its fingertip
      }
      ASSERT_TRUE(TapTarget());
      EXPECT_TRUE(target->IsSelecting());
      if (k < 2) {
        // At once on to another unselected piece of the same picture.
        ASSERT_TRUE(RunUntil([&] { return HandShown() && probe().targetCube().get() != target; },
                             3 * kFrame));
        continue;
      }
      if (picture == 2) break;
      // Half a second without the hand before the next picture.
      const double hiddenFrom = engine::Time::timeAsDouble() - kFrame;
      EXPECT_FALSE(HandShown());
      ASSERT_TRUE(RunUntil([&] { return HandShown(); }, 1.0));
      EXPECT_NEAR(engine::Time::timeAsDouble() - hiddenFrom, 0.5, 3 * kFrame);
    }
  }
  ASSERT_TRUE(RunUntil([&] { return probe().gameState() == GameState::EndGame; }, 3.0));
  EXPECT_TRUE(gm()->IsCompleted());
  EXPECT_FALSE(HandShown());
  EXPECT_TRUE(UserData::IsTutorialCompleted());

  // The end screen's NEXT reloads the scene straight into level 2.
  engine::UISystem* ui = engine::UISystem::current();
  ASSERT_TRUE(
      RunUntil([&] { return static_cast<bool>(ui->FindButton("EndPanel.OnClickNext")); }, 6.0));
  const int loads = engine().sceneLoadCount();
  ASSERT_TRUE(ui->ClickButton("EndPanel.OnClickNext"));
  ASSERT_TRUE(RunUntil([&] { return engine().sceneLoadCount() > loads && gm(); }, 3.0));
  Step();
  EXPECT_FALSE(gm()->IsTutorial());
  EXPECT_EQ(gm()->GetCurrentLevel(), 2);
  EXPECT_FALSE(probe().scene().startPanel &&
               probe().scene().startPanel->gameObject()->activeInHierarchy());
  EXPECT_TRUE(RunUntilPlaying());
}

}  // namespace
