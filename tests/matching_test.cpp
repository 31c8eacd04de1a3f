// Matching, taps and the camera on the real game scene, driven through the pointer path.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "audio/audio_manager.h"
#include "drivers/autoplay_bot.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "player/user_data.h"
#include "support/game_fixture.h"

namespace {

class MatchingTest : public GameFixture {
 protected:
  // Plays level 3 (a "Square" level of the shipped set) up to the start of play.
  void StartLevel(int highestCompleted = 2) {
    SetProgress(highestCompleted);
    GameManager::showStartPanel = false;
    BootGame();
    ASSERT_TRUE(RunUntilPlaying());
    StepSeconds(1.0);  // let the pile settle
  }
  size_t SelectionSize() { return probe().currentComboCubes().size(); }
  // How many effect sources are playing the named clip now.
  int Playing(const std::string& clip) {
    int n = 0;
    for (auto& s : AudioManager::Instance()->soundAudioSources)
      if (s && s->isPlaying() && s->clip() && s->clip()->name() == clip) ++n;
    return n;
  }
};

TEST_F(MatchingTest, TappingASelectedPieceAgainPutsItBack) {
  StartLevel();
  CubeObject *a, *b, *other;
  ASSERT_TRUE(PickPairAndOther(a, b, other));
  ASSERT_TRUE(TapPiece(a));
  EXPECT_TRUE(a->IsSelecting());
  EXPECT_NEAR(a->transform()->position().y, 2.0f, 1e-4f);
  EXPECT_TRUE(probe().isFirstObjectTouched());
  StepSeconds(0.3);      // the click has played out
  gm()->OnTouchCube(a);  // the same piece again (it now spins above the pile)
  EXPECT_EQ(Playing("click") + Playing("bad"), 0);  // put back silently
  EXPECT_FALSE(a->IsSelecting());
  EXPECT_EQ(SelectionSize(), 0u);
  StepSeconds(1.5);
  EXPECT_LT(a->transform()->position().y, 1.5f);  // fell back onto the pile
}

TEST_F(MatchingTest, AnotherPictureDropsTheSelection) {
  StartLevel(14);  // level 15: pictures 0 to 3, at least three pieces of each
  std::map<int, std::vector<CubeObject*>> byImage;
  for (auto& c : probe().allCubes()) byImage[c->GetImageIndex()].push_back(c.get());
  struct Case {
    int selected;  // the picture of the selection
    size_t count;  // how many of it are selected
    int tapped;    // the picture tapped next: lower or higher than the selection's
  };
  for (const Case c : {Case{1, 1, 3}, Case{1, 2, 3}, Case{3, 1, 1}, Case{3, 2, 1}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.count << " of picture " << c.selected << ", then picture " << c.tapped);
    ASSERT_GE(byImage[c.selected].size(), c.count);
    ASSERT_FALSE(byImage[c.tapped].empty());
    for (size_t i = 0; i < c.count; ++i) gm()->OnTouchCube(byImage[c.selected][i]);
    EXPECT_EQ(SelectionSize(), c.count);
    StepSeconds(0.3);  // the clicks have played out
    CubeObject* other = byImage[c.tapped][0];
    gm()->OnTouchCube(other);
    EXPECT_EQ(Playing("bad"), 1);
    EXPECT_EQ(Playing("click"), 1);  // the new piece is selected
    for (size_t i = 0; i < c.count; ++i) EXPECT_FALSE(byImage[c.selected][i]->IsSelecting()) << i;
    ASSERT_EQ(SelectionSize(), 1u);
    EXPECT_EQ(probe().currentComboCubes().front().get(), other);
    EXPECT_TRUE(other->IsSelecting());
    gm()->OnTouchCube(other);  // put back, for the next case
    EXPECT_EQ(SelectionSize(), 0u);
    StepSeconds(1.0);  // every sound has played out
  }
}

TEST_F(MatchingTest, ThreeOfAPictureFlyToTheRowInTapOrderThenToThePicksRow) {
  StartLevel();
  std::vector<CubeObject*> three;
  for (auto& c : probe().allCubes())
    if (c->GetImageIndex() == 0 && three.size() < 3) three.push_back(c.get());
  ASSERT_EQ(three.size(), 3u);
  for (CubeObject* c : three) gm()->OnTouchCube(c);
  EXPECT_EQ(SelectionSize(), 0u);
  for (CubeObject* c : three) EXPECT_TRUE(c->IsCompleted());
  // A flying piece cannot be tapped: its colliders are off.
  engine::RaycastHit hit;
  const glm::vec3 p = three[0]->transform()->position();
  EXPECT_FALSE(engine::Physics::Raycast({p + glm::vec3(0, 5, 0), {0, -1, 0}}, 5.2f,
                                        GameManager::PickableMask, hit) &&
               hit.collider->gameObject() == three[0]->gameObject());
  // The row: x = -2, 0, 2 at height 2, z = 0, in tap order, once the slowest has arrived.
  ASSERT_TRUE(RunUntil(
      [&] {
        for (int i = 0; i < 3; ++i)
          if (glm::distance(three[i]->transform()->position(),
                            glm::vec3(-2.0f + 2.0f * i, 2.0f, 0.0f)) > 0.05f)
            return false;
        return true;
      },
      3.0));
  // Then up the play area to the picks row's three places. On 540x960 the canvas has 0.5
  // pixels a unit; the places stand 112 units apart, centred 385 units below the top edge:
  // x = 214, 270, 326 and y = 960 - 192.5 pixels. The clock's text ends 320 units below the top
  // (y = 800): no piece's centre climbs past its place, so none crosses the clock or the level.
  const engine::Camera& cam = *probe().scene().camera3d;
  auto screen = [&](const CubeObject* c) {
    return cam.WorldToScreenPoint(c->transform()->position());
  };
  float highest = 0.0f;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (CubeObject* c : three) highest = std::max(highest, screen(c).y);
        return !three[0]->gameObject()->activeSelf() && !three[2]->gameObject()->activeSelf();
      },
      3.0));
  EXPECT_LE(highest, 767.5f + 1.0f);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(three[i]->gameObject()->activeSelf());
    EXPECT_NEAR(screen(three[i]).x, 214.0f + 56.0f * static_cast<float>(i), 1.0f);
    EXPECT_NEAR(screen(three[i]).y, 767.5f, 1.0f);
    // It arrives shrunk to about its place: no wider than the 94-unit place.
    const glm::vec3 side =
        cam.transform()->right() * (0.5f * three[i]->transform()->lossyScale().x);
    const glm::vec3 p = three[i]->transform()->position();
    EXPECT_LE(glm::distance(glm::vec2(cam.WorldToScreenPoint(p + side)),
                            glm::vec2(cam.WorldToScreenPoint(p - side))),
              94.0f * 0.5f);
  }
}

TEST_F(MatchingTest, TheLastMatchWinsAtTheTapWhileItsFlightPlays) {
  StartLevel();
  std::map<int, std::vector<CubeObject*>> byImage;
  for (auto& c : probe().allCubes()) byImage[c->GetImageIndex()].push_back(c.get());
  CubeObject* last = nullptr;
  for (auto& [img, list] : byImage)
    for (size_t i = 0; i < list.size(); ++i) {
      gm()->OnTouchCube(list[i]);
      last = list[i];
    }
  EXPECT_EQ(probe().gameState(), GameState::EndGame);
  EXPECT_EQ(gm()->GetScore(), static_cast<int>(probe().allCubes().size()) * 10);
  EXPECT_TRUE(last->gameObject()->activeSelf());  // still flying
  EXPECT_EQ(UserData::GetHighestCompletedLevel(), 3);
}

TEST_F(MatchingTest, AWatchedVideoAddsTimeOnlyWhilePlaying) {
  StartLevel();
  const float before = probe().remainTime();
  gm()->AddTime(30.0f);
  EXPECT_FLOAT_EQ(probe().remainTime(), before + 30.0f);
  gm()->EndGame(EndGameState::Lose);
  gm()->AddTime(30.0f);
  EXPECT_FLOAT_EQ(probe().remainTime(), before + 30.0f);
}

TEST_F(MatchingTest, ADragCancelsATapAndTheNextTapWorks) {
  StartLevel();
  CubeObject *a, *b, *other;
  ASSERT_TRUE(PickPairAndOther(a, b, other));
  glm::vec2 p;
  ASSERT_TRUE(AutoplayBot::VisiblePoint(*gm(), *a, p));
  Press(p.x, p.y);
  Step();
  Move(p.x + 60, p.y + 60);
  Step();
  Move(p.x, p.y);
  Step();
  Release(p.x, p.y);
  Step();
  EXPECT_FALSE(a->IsSelecting());
  EXPECT_TRUE(TapPiece(a));
  EXPECT_TRUE(a->IsSelecting());
}

TEST_F(MatchingTest, AFloorTapDropsTheSelectionWithoutStartingTheClocks) {
  StartLevel();
  CubeObject *a, *b, *other;
  ASSERT_TRUE(PickPairAndOther(a, b, other));
  gm()->OnTouchCube(a);
  gm()->OnTouchCube(b);
  probe().SetFirstObjectTouched(false);
  // The tray's corner, where no piece lies.
  const glm::vec3 corner = probe().scene().camera3d->WorldToScreenPoint({-4.2f, 0.0f, -6.0f});
  Tap(corner.x, corner.y);
  EXPECT_EQ(SelectionSize(), 0u);
  EXPECT_FALSE(a->IsSelecting());
  EXPECT_FALSE(probe().isFirstObjectTouched());
}

TEST_F(MatchingTest, ZoomIsClampedAndPressesDuringAZoomAreLost) {
  StartLevel();
  engine::Transform* cam = probe().scene().camera3d->transform();
  const float y0 = probe().originalCameraY();
  gm()->ZoomIn();
  gm()->ZoomIn();  // lost: the first zoom still runs
  StepSeconds(0.2);
  EXPECT_NEAR(cam->localPosition.y, y0 - 1.0f, 1e-4f);
  for (int i = 0; i < 6; ++i) {
    gm()->ZoomIn();
    StepSeconds(0.2);
  }
  EXPECT_NEAR(cam->localPosition.y, y0 - 5.0f, 1e-4f);
  for (int i = 0; i < 12; ++i) {
    gm()->ZoomOut();
    StepSeconds(0.2);
  }
  EXPECT_NEAR(cam->localPosition.y, y0 + 5.0f, 1e-4f);
}

TEST_F(MatchingTest, FourLeftTurnsTurnTheViewByFortyDegrees) {
  StartLevel();
  for (int i = 0; i < 4; ++i) {
    gm()->RotateLeft();
    gm()->RotateLeft();  // lost while the turn runs
    StepSeconds(0.2);
  }
  EXPECT_NEAR(probe().scene().cameraRotate->transform()->localEulerAngles().y, 40.0f, 1e-2f);
}

TEST_F(MatchingTest, TheTutorialOnlyTakesTheTappedTarget) {
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(probe().targetCube()); }, 1.0));
  CubeObject* target = probe().targetCube().get();
  // Every visible piece but the target: nothing happens, and the clocks stay still.
  for (auto& c : probe().allCubes())
    if (c.get() != target) TapPiece(c.get());
  const glm::vec3 corner = probe().scene().camera3d->WorldToScreenPoint({-4.2f, 0.0f, -6.0f});
  Tap(corner.x, corner.y);
  EXPECT_EQ(SelectionSize(), 0u);
  EXPECT_FALSE(probe().isFirstObjectTouched());
  ASSERT_TRUE(TapPiece(target));
  EXPECT_TRUE(target->IsSelecting());
  // The hand moves on to another unselected piece of the same picture.
  ASSERT_TRUE(RunUntil([&] { return probe().targetCube().get() != target; }, 1.0));
  EXPECT_EQ(probe().targetCube()->GetImageIndex(), target->GetImageIndex());
  EXPECT_FALSE(probe().targetCube()->IsSelecting());
}

}  // namespace
