// The camera's framing over a level's start and over a loss on time, frame by frame: the
// tray's width on screen moves no more from one frame to the next than the camera's rise moves
// it, and the play-area fit never takes over with a cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "support/game_fixture.h"
#include "ui/continue_popup.h"
#include "ui/ui_manager.h"

namespace {

class CameraFramingTest : public GameFixture {
 protected:
  // The tray's outer width on screen (inner size 9 x 13, a 0.4-unit rim), as a share of the
  // screen's width.
  float TrayShare() const {
    const engine::Camera* cam = probe().scene().camera3d.get();
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 p{(i & 1) ? 4.9f : -4.9f, (i & 2) ? 0.35f : 0.0f, (i & 4) ? 6.9f : -6.9f};
      const glm::vec3 s = cam->WorldToScreenPoint(p);
      lo = std::min(lo, s.x), hi = std::max(hi, s.x);
    }
    return (hi - lo) / static_cast<float>(engine::Screen::width());
  }
  float CameraY() const { return probe().scene().camera3d->transform()->localPosition.y; }
  static float LargestStep(const std::vector<float>& series) {
    float most = 0.0f;
    for (size_t i = 1; i < series.size(); ++i)
      most = std::max(most, std::abs(series[i] - series[i - 1]));
    return most;
  }
};

TEST_F(CameraFramingTest, TheRiseEndsWhereTheFitFramesTheLevel) {
  for (const glm::ivec2 size : {glm::ivec2{540, 960}, glm::ivec2{1440, 1080}}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    Boot(size.x, size.y);
    AddGameSystems();
    SetProgress(2);
    GameManager::showStartPanel = false;
    BootGame();
    std::vector<float> share{TrayShare()};  // every frame
    float riseStep = 0.0f, riseStart = 0.0f, riseEnd = 0.0f;
    int riseFrames = 0, playingFrames = 0;
    while (playingFrames < 30 && share.size() < 1200) {
      const float y = CameraY();
      Step();
      share.push_back(TrayShare());
      if (CameraY() != y) {  // a frame of the rise
        if (riseFrames++ == 0) riseStart = share[share.size() - 2];
        riseEnd = share.back();
        riseStep = std::max(riseStep, std::abs(share.back() - share[share.size() - 2]));
      }
      if (gm()->IsGamePlaying()) ++playingFrames;
    }
    ASSERT_EQ(playingFrames, 30);
    // A second of rise at 60 frames a second, and the tray grew smaller on screen.
    EXPECT_GE(riseFrames, 55);
    EXPECT_GT(riseStart - riseEnd, 0.1f);
    EXPECT_LE(LargestStep(share), riseStep + 1e-4f);
    EXPECT_NEAR(share.back(), riseEnd, 1e-3f);  // play starts on the rise's last view
  }
}

TEST_F(CameraFramingTest, ALossOnTimeKeepsTheFrameWhileTheClockLeaves) {
  SetProgress(2);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  StepSeconds(0.5);
  const float framed = TrayShare();
  probe().SetFirstObjectTouched(true);
  probe().SetRemainTime(1.0f);
  std::vector<float> share;
  bool lost = false, declined = false;
  // Through the clock's move (0.3 s, then 0.3 s) and on until the play screen has gone.
  for (int f = 0; f < 4 * 60; ++f) {
    Step();
    share.push_back(TrayShare());
    // The run-out clock first offers a video for more time; "no" ends the level.
    auto* offer = static_cast<ContinuePopup*>(UIManager::Instance()->GetPopup<ContinuePopup>());
    if (offer && offer->gameObject()->activeSelf() && !declined) {
      offer->OnClickNo();
      declined = true;
    }
    lost = lost || probe().gameState() == GameState::EndGame;
  }
  ASSERT_TRUE(lost);
  EXPECT_LE(LargestStep(share), 1e-4f);
  EXPECT_NEAR(share.back(), framed, 1e-4f);
}

}  // namespace
