// Touch targets on a small phone (360x640 points, as the screen's pixels here): every button a
// player can press on the start, play, settings and end screens takes a press anywhere in a
// 44x44 point square around its centre, and no two of those squares overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "support/game_fixture.h"
#include "ui/setting_popup.h"
#include "ui/ui_manager.h"

namespace {

constexpr float kTarget = 44.0f;  // points a side

class TouchTargetTest : public GameFixture {
 protected:
  void Reboot360() {
    Boot(360, 640);
    AddGameSystems();
  }
  // The button a press at `p` reaches (the pressable object above the topmost hit), or null.
  engine::Button* ButtonAt(glm::vec2 p) {
    engine::Graphic* hit = engine::UISystem::current()->Raycast(p);
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
      if (auto* b = t->gameObject()->GetComponent<engine::Button>()) return b;
    return nullptr;
  }
  // Every visible button: pressable across its 44-point square, and clear of the others'.
  void CheckScreen(const std::string& screen) {
    SCOPED_TRACE(screen);
    std::vector<engine::UISystem::ButtonLookup> buttons;
    engine::UISystem::current()->VisibleButtons(buttons);
    ASSERT_FALSE(buttons.empty());
    const float h = kTarget / 2.0f - 0.5f;  // just inside the square's edge
    for (const auto& b : buttons) {
      SCOPED_TRACE(b.button->handlerName());
      const glm::vec2 c = b.screenCenter;
      for (const glm::vec2 d :
           {glm::vec2(-h, -h), glm::vec2(h, -h), glm::vec2(-h, h), glm::vec2(h, h), glm::vec2(0, h),
            glm::vec2(0, -h), glm::vec2(h, 0), glm::vec2(-h, 0)})
        EXPECT_EQ(ButtonAt(c + d), b.button) << "no press at offset " << d.x << "," << d.y;
      for (const auto& other : buttons) {
        if (other.button == b.button) continue;
        const glm::vec2 gap = glm::abs(other.screenCenter - c);
        EXPECT_TRUE(gap.x >= kTarget || gap.y >= kTarget)
            << "too close to " << other.button->handlerName();
      }
    }
  }
};

TEST_F(TouchTargetTest, EveryButtonTakesA44PointSquareAtThreeSixtyBySixForty) {
  Reboot360();
  WalkTheScreens([&](const std::string& screen) { CheckScreen(screen); });
}

}  // namespace
