// Keyboard play: the focus order and the arrows' moves on hand-made layouts, and on the real game
// scene that Enter presses through the pointer path, that the focus goes into a popup and comes
// back, and that a level is won with the keys alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "support/game_fixture.h"
#include "ui/keyboard_focus.h"
#include "ui/setting_popup.h"
#include "ui/ui_manager.h"

namespace {

FocusTarget At(float x, float y) {
  FocusTarget t;
  t.center = {x, y};
  return t;
}

TEST(KeyboardFocusOrder, RowsFromTheTopThenLeftToRight) {
  // Screen 1000 px high, rows of 100 px: y 950 and 910 share the top row, 850 is the next.
  std::vector<FocusTarget> t = {At(500, 850), At(700, 910), At(100, 950), At(300, 120)};
  KeyboardFocus::SortByScreen(t, 1000.0f, 100.0f);
  const std::vector<glm::vec2> want = {{100, 950}, {700, 910}, {500, 850}, {300, 120}};
  ASSERT_EQ(t.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t[i].center, want[i]);
  }
}

TEST(KeyboardFocusOrder, ArrowsMoveToTheNearestAhead) {
  // 0 in the middle; 1 right (100 ahead), 2 up-right (30 ahead, 40 aside: 30 + 80 = 110 > 100),
  // 3 far up, 4 left.
  const std::vector<FocusTarget> t = {At(0, 0), At(100, 0), At(30, 40), At(0, 300), At(-50, 0)};
  struct Case {
    int from;
    glm::vec2 dir;
    int want;
  };
  const Case cases[] = {
      {0, {1, 0}, 1},    // straight ahead beats nearer but aside
      {0, {0, 1}, 2},    // 40 ahead, 30 aside: 100 < 300 for the one far up
      {0, {-1, 0}, 4},   //
      {0, {0, -1}, -1},  // nothing below
      {1, {1, 0}, -1},   // nothing further right
      {3, {0, -1}, 0},   // down from the top: 300 straight beats 260 ahead + 2 x 30 aside
      {9, {1, 0}, -1},   // no such start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " dir " << c.dir.x << "," << c.dir.y);
    EXPECT_EQ(KeyboardFocus::Neighbour(t, c.from, c.dir), c.want);
  }
}

class KeyboardPlayTest : public GameFixture {
 protected:
  void StartLevel(int highestCompleted = 2) {
    SetProgress(highestCompleted);
    GameManager::showStartPanel = false;
    BootGame();
    ASSERT_TRUE(RunUntilPlaying());
    StepSeconds(1.0);
  }
  KeyboardFocus& focus() { return *KeyboardFocus::Instance(); }
  void Key(engine::NavKey k) {
    engine().InjectNavKey(k);
    Step(2);  // published, handled; a press is dispatched the frame after
  }
  const FocusTarget* Focused() { return focus().focused(); }
  std::string FocusedButton() {
    const FocusTarget* t = Focused();
    const auto* b = t && t->object ? t->object->GetComponent<engine::Button>() : nullptr;
    return b ? b->handlerName() : "";
  }
  CubeObject* FocusedPiece() {
    const FocusTarget* t = Focused();
    return t && t->piece && t->object ? t->object->GetComponent<CubeObject>() : nullptr;
  }
  // Tabs until `pred` holds for the focus; false after a whole round without it.
  template <class P>
  bool TabTo(P pred) {
    for (size_t i = 0; i <= focus().targets().size() + 1; ++i) {
      if (focus().ringShown() && pred()) return true;
      Key(engine::NavKey::Next);
    }
    return pred();
  }
};

TEST_F(KeyboardPlayTest, EnterOnAPieceTapsItThroughThePointerPath) {
  StartLevel();
  EXPECT_FALSE(focus().ringShown());
  ASSERT_TRUE(TabTo([&] { return FocusedPiece() != nullptr; }));
  CubeObject* piece = FocusedPiece();
  const int taps = probe().tapCount();
  Key(engine::NavKey::Activate);
  Step(2);
  EXPECT_TRUE(piece->IsSelecting());
  EXPECT_EQ(probe().tapCount(), taps + 1);  // counted as a tap, as a finger's is
  // The lifted piece is no longer a place for the focus: it moved to another piece.
  StepSeconds(0.5);
  ASSERT_NE(FocusedPiece(), nullptr);
  EXPECT_NE(FocusedPiece(), piece);
}

TEST_F(KeyboardPlayTest, FocusGoesIntoAPopupAndComesBackWhenItCloses) {
  StartLevel();
  ASSERT_TRUE(TabTo([&] { return FocusedButton() == "PlayPanel.OnClickSetting"; }));
  const engine::GameObject* settingsButton = Focused()->object.get();
  Key(engine::NavKey::Activate);
  StepSeconds(1.0);
  UIPopup* settings = UIManager::Instance()->GetPopup<SettingPopup>();
  ASSERT_TRUE(settings->gameObject()->activeInHierarchy());
  // Inside the popup now: the play screen's buttons are covered.
  EXPECT_EQ(FocusedButton().rfind("SettingPopup.", 0), 0u) << FocusedButton();
  Key(engine::NavKey::Next);
  EXPECT_EQ(FocusedButton().rfind("SettingPopup.", 0), 0u) << FocusedButton();
  engine().InjectBackKey();  // Esc as before
  StepSeconds(1.0);
  EXPECT_FALSE(settings->gameObject()->activeInHierarchy());
  ASSERT_NE(Focused(), nullptr);
  EXPECT_EQ(Focused()->object.get(), settingsButton);
}

TEST_F(KeyboardPlayTest, ALevelIsWonWithTheKeysAlone) {
  StartLevel();
  // A keyboard player's way: look round the focus order for what is in reach, press three of
  // the picture seen most, turn the view when the third is out of sight.
  int turns = 0;
  for (int step = 0; step < 300 && probe().gameState() != GameState::EndGame; ++step) {
    std::map<int, int> seen;
    const size_t round = focus().targets().size() + 2;
    for (size_t i = 0; i < round; ++i) {
      Key(engine::NavKey::Next);
      if (CubeObject* c = FocusedPiece()) ++seen[c->GetImageIndex()];
    }
    const auto& combo = probe().currentComboCubes();
    int want = -1;
    if (!combo.empty() && combo.front() && seen.count(combo.front()->GetImageIndex()))
      want = combo.front()->GetImageIndex();
    if (want < 0 && !combo.empty() && turns < 4) {
      ++turns;
      ASSERT_TRUE(TabTo([&] { return FocusedButton() == "PlayPanel.OnClickRotateLeft"; }));
      Key(engine::NavKey::Activate);
      StepSeconds(0.3);
      continue;
    }
    turns = 0;
    for (const auto& [picture, n] : seen)
      if (want < 0 || (combo.empty() && n > seen[want])) want = picture;
    if (want < 0) {
      StepSeconds(0.3);
      continue;
    }
    ASSERT_TRUE(TabTo([&] { return FocusedPiece() && FocusedPiece()->GetImageIndex() == want; }));
    Key(engine::NavKey::Activate);
    StepSeconds(0.3);
  }
  ASSERT_EQ(probe().gameState(), GameState::EndGame);
  EXPECT_TRUE(gm()->IsCompleted());  // every piece matched: a win
}

}  // namespace
