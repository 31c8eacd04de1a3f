// Contrast, worked out from the UI's own colours on the start, play, settings and end screens:
// every text against what it is drawn on — its outline where it has a solid one (the rim is
// what the letters meet), else the nearest panel, plate or button face behind it (both ends
// of a gradient) — at 4.5:1, or 3:1 for large text (at least 24 points: 72 canvas units on the
// 1080-wide reference of a 360-point phone; 18.7 points bold counts too, but these fonts are
// not drawn bold). The WCAG formulas: relative luminance from linearised sRGB, (L1 + 0.05) /
// (L2 + 0.05).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/game_fixture.h"
#include "ui/play_panel.h"
#include "ui/setting_popup.h"
#include "ui/ui_manager.h"

namespace {

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(glm::vec4 c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Ratio(glm::vec4 a, glm::vec4 b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastRatio, TheWcagFormulaAtItsKnownPoints) {
  EXPECT_NEAR(Ratio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0, 1e-9);
  EXPECT_NEAR(Ratio({1, 1, 1, 1}, {1, 1, 1, 1}), 1.0, 1e-9);
  // #777777 on white: 4.48, just under 4.5, the figure every contrast checker gives.
  const float g = 0x77 / 255.0f;
  EXPECT_NEAR(Ratio({g, g, g, 1}, {1, 1, 1, 1}), 4.48, 0.01);
}

class ContrastTest : public GameFixture {
 protected:
  // The colours a text is drawn on, nearest first: its solid outline, else the first opaque
  // image up its parents (a plate, a face, a panel), both ends of its gradient.
  static std::vector<glm::vec4> Backgrounds(const engine::Text* t) {
    if (t->outlineWidth >= 2.0f && t->outlineColor.a >= 0.85f) return {t->outlineColor};
    for (engine::Transform* p = t->transform(); p; p = p->parent())
      for (const engine::Image* im : p->gameObject()->GetComponents<engine::Image>()) {
        if (!im->enabled() || im->color.a < 0.85f || im == static_cast<const void*>(t)) continue;
        if (im->useGradient) return {im->color, im->gradientColor};
        return {im->color};
      }
    return {};
  }
  // Fails for every visible text below 4.5:1 (3:1 when large).
  void CheckScreen(const std::string& screen) {
    SCOPED_TRACE(screen);
    int checked = 0;
    for (const auto& o : engine().objects()) {
      if (!o->IsAlive() || !o->activeInHierarchy()) continue;
      for (const engine::Text* t : o->GetComponents<engine::Text>()) {
        if (!t->enabled() || t->text.empty() || t->color.a < 0.5f) continue;
        if (engine::CanvasGroup::EffectiveState(o.get()).alpha < 0.5f) continue;  // not shown
        const std::vector<glm::vec4> backs = Backgrounds(t);
        if (backs.empty()) continue;  // over the 3D scene: the outline rule above applies
        ++checked;
        const bool large = t->fontSize >= 72.0f;
        for (const glm::vec4& b : backs)
          EXPECT_GE(Ratio(t->color, b), large ? 3.0 : 4.5)
              << "\"" << t->text << "\" (" << o->name << ", " << t->fontSize << " units)";
      }
    }
    EXPECT_GT(checked, 0);
  }
};

TEST_F(ContrastTest, EveryTextOnTheStartPlaySettingsAndEndScreens) {
  WalkTheScreens([&](const std::string& screen) { CheckScreen(screen); });
}

TEST_F(ContrastTest, TheClocksLastThirtySecondsAreToldByASignBesidesTheRed) {
  SetProgress(2);
  GameManager::showStartPanel = false;
  BootGame();
  ASSERT_TRUE(RunUntilPlaying());
  PlayPanel* panel = probe().scene().playPanel.get();
  ASSERT_TRUE(panel->hurrySign);
  panel->UpdateTime(31.0f);
  EXPECT_FALSE(panel->hurrySign->activeSelf());
  panel->UpdateTime(30.0f);
  EXPECT_TRUE(panel->hurrySign->activeSelf());
  EXPECT_EQ(panel->timeText->color, panel->redColor);
  panel->UpdateTime(75.0f);  // more time bought: no sign
  EXPECT_FALSE(panel->hurrySign->activeSelf());
}

}  // namespace
