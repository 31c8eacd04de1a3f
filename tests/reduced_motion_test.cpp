// Reduced motion: where the wish comes from (the system's, then the player's own setting), and
// on the real game scene that with it on a level's first seconds and a match move nothing but
// the falling pile: no camera sweep, no spin, no flight, no blinking.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/platform/motion_preference.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/prefs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "player/setting_utils.h"
#include "support/game_fixture.h"
#include "support/scoped_env.h"
#include "ui/blink_message.h"

namespace {

// Tests the preference on its own first, then its effect in a booted game. The parser test passes
// settings text straight to a function, and the preference test compares the environment variable
// with the stored setting. The scene tests store the setting, call StartLevel and step frames,
// comparing positions, rotations or alpha with values sampled earlier. The setting has to be
// stored before StartLevel, so that the level runs under it from its first frame.
TEST(MotionPreference, GtkAnimationSwitch) {
  struct Case {
    const char* ini;
    bool off;
  };
  const Case cases[] = {
      {"", false},
      {"[Settings]\ngtk-theme-name=Adwaita\n", false},
      {"[Settings]\ngtk-enable-animations=false\n", true},
      {"[Settings]\n  gtk-enable-animations = 0  \n", true},
      {"[Settings]\ngtk-enable-animations=FALSE", true},  // no final newline
      {"[Settings]\ngtk-enable-animations=true\n", false},
      {"[Settings]\ngtk-enable-animations=1\n", false},
      {"gtk-enable-animations=false\ngtk-enable-animations=true\n", false},  // the last wins
      {"gtk-enable-animations-extra=false\n", false},                        // another key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    EXPECT_EQ(engine::GtkSettingsDisableAnimations(c.ini), c.off);
  }
}

class ReducedMotionTest : public GameFixture {
 protected:
  // Progress and the start panel flag are set before BootGame so that the boot already sees them.
  void StartLevel() {
    SetProgress(2);
    GameManager::showStartPanel = false;
    BootGame();
  }
  // Looked up afresh on each call, so no pointer is carried over a Reboot; call it only once a
  // level has been booted.
  engine::Transform* Camera() { return probe().scene().camera3d->transform(); }
};

TEST_F(ReducedMotionTest, TheSystemsWishUntilThePlayerChooses) {
  {
    // The inner block ends this override before the opposite one below is made, so the two never
    // overlap.
    ScopedEnv off("GTK_ENABLE_ANIMATIONS", "0");
    EXPECT_TRUE(SettingUtils::IsReducedMotion());
    SettingUtils::SetIsReducedMotion(false);
    EXPECT_FALSE(SettingUtils::IsReducedMotion());  // the player's choice wins
    // The default of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(engine::Prefs::GetInt(SettingUtils::ReducedMotionKey, -1), 0);
  }
  // Without this the stored 0 would answer false by itself, and the next check would pass without
  // consulting the environment.
  engine::Prefs::DeleteKey(SettingUtils::ReducedMotionKey);
  ScopedEnv on("GTK_ENABLE_ANIMATIONS", "1");
  EXPECT_FALSE(SettingUtils::IsReducedMotion());
  SettingUtils::SetIsReducedMotion(true);
  EXPECT_TRUE(SettingUtils::IsReducedMotion());
}

TEST_F(ReducedMotionTest, NoCameraSweepInALevelsFirstThreeSeconds) {
  // The full-motion pass is the control: it proves that this measurement does notice a sweep, so
  // the still result means something.
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    Reboot();
    SettingUtils::SetIsReducedMotion(reduced);
    StartLevel();
    ASSERT_TRUE(RunUntil([&] { return probe().sceneStarted(); }));
    // Both extremes start from the height before the first step, so a jump in that step counts
    // too.
    float lowest = Camera()->localPosition.y, highest = lowest;
    const glm::quat turn = probe().scene().cameraRotate->transform()->localRotation;
    bool turned = false;
    for (double t = 0.0; t < 3.0; t += 1.0 / 60.0) {
      Step();
      lowest = std::min(lowest, Camera()->localPosition.y);
      highest = std::max(highest, Camera()->localPosition.y);
      // The flag latches, so a turn that ends back at its starting rotation is still caught.
      turned |= probe().scene().cameraRotate->transform()->localRotation != turn;
    }
    if (reduced) {
      EXPECT_EQ(highest, lowest);  // not a hair
    } else {
      EXPECT_GT(highest - lowest, 3.0f);  // the sweep: 4 units up to its place
    }
    // Holds in both passes: even with full motion the pivot must not turn here.
    EXPECT_FALSE(turned);
  }
}

TEST_F(ReducedMotionTest, AMatchFadesWhereItIsWithoutSpinOrFlight) {
  SettingUtils::SetIsReducedMotion(true);
  StartLevel();
  ASSERT_TRUE(RunUntilPlaying());
  StepSeconds(1.0);
  std::vector<CubeObject*> three;
  // Takes the first picture with at least three reachable pieces; if there is none, the vector
  // stays empty and the size check stops the test before any indexing.
  for (auto& [picture, pieces] : ReachablePieces())
    if (pieces.size() >= 3) {
      three.assign(pieces.begin(), pieces.begin() + 3);
      break;
    }
  ASSERT_EQ(three.size(), 3u) << "no picture with three pieces in reach";
  ASSERT_TRUE(TapPiece(three[0]));
  Step(2);
  ASSERT_TRUE(three[0]->IsSelecting());
  // Sampled only once the piece is selected, so any turn made on the way there is not counted.
  const glm::quat still = three[0]->transform()->rotation();
  StepSeconds(0.5);
  EXPECT_EQ(three[0]->transform()->rotation(), still);  // lifted, not spinning
  ASSERT_TRUE(TapPiece(three[1]));
  Step(2);
  ASSERT_TRUE(TapPiece(three[2]));
  Step(1);
  ASSERT_TRUE(three[2]->IsCompleted());
  const std::vector<glm::vec3> where = {three[0]->transform()->position(),
                                        three[1]->transform()->position(),
                                        three[2]->transform()->position()};
  auto alpha = [](CubeObject* c) {
    const auto faces = c->gameObject()->GetComponentsInChildren<engine::MeshRenderer>();
    return faces.empty() ? 1.0f : faces.front()->color.a;
  };
  StepSeconds(GameManager::MatchFadeSeconds / 2);
  for (size_t i = 0; i < three.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(three[i]->transform()->position(), where[i]);  // no flight
    EXPECT_GT(alpha(three[i]), 0.0f);
    EXPECT_LT(alpha(three[i]), 1.0f);  // fading
  }
  // With the half already stepped this makes one and a half fade times, well past the end.
  StepSeconds(GameManager::MatchFadeSeconds);
  for (CubeObject* c : three) EXPECT_FALSE(c->gameObject()->activeSelf());  // gone
}

TEST_F(ReducedMotionTest, CompletedShowsSteadyWithoutBlinking) {
  SettingUtils::SetIsReducedMotion(true);
  StartLevel();
  BlinkMessage* blink = probe().scene().blinkMessage.get();
  ASSERT_NE(blink, nullptr);
  Step();
  engine::Text* text = blink->text.get();
  blink->Show("COMPLETED");
  int switches = 0;
  // Read after Show, so text being enabled by Show itself is not counted as a switch.
  bool drawn = text->enabled();
  float brightest = 0.0f;
  for (double t = 0.0; t < 3.0; t += 1.0 / 60.0) {
    Step();
    if (text->enabled() != drawn) ++switches;
    drawn = text->enabled();
    // The peak is kept because the alpha is back at 0 by the end, when it could no longer show
    // that the message appeared.
    brightest = std::max(brightest, blink->canvasGroup->alpha);
  }
  EXPECT_EQ(switches, 0);
  EXPECT_EQ(brightest, 1.0f);                  // it was shown
  EXPECT_EQ(blink->canvasGroup->alpha, 0.0f);  // and faded away
}

}  // namespace
