// The screen reader's view of the game on the real game scene: the pieces in reach as buttons
// named by picture and count, grouped by picture; activating one taps it; what is said on a
// selection, a match, a dropped selection and a popup; nothing sent while nothing changes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "drivers/accessible_layer.h"
#include "engine/core/engine.h"
#include "game/global_data.h"
#include "support/game_fixture.h"
#include "ui/setting_popup.h"
#include "ui/ui_manager.h"

namespace {

class AccessibleLayerTest : public GameFixture {
 protected:
  void StartLevel() {
    SetProgress(2);
    GameManager::showStartPanel = false;
    AccessibleLayer::Sinks sinks;
    sinks.publish = [this](std::string_view) { ++publishes; };
    sinks.announce = [this](std::string_view t) { said.emplace_back(t); };
    sinks.take = [this](std::string& id) {
      if (pending.empty()) return false;
      id = pending.front();
      pending.erase(pending.begin());
      return true;
    };
    layer = engine().AddSystem(std::make_unique<AccessibleLayer>(engine(), sinks));
    BootGame();
    ASSERT_TRUE(RunUntilPlaying());
    StepSeconds(2.0);
  }
  // Line k of the theme's names.txt, read here from the file itself.
  static std::string NameInFile(int image) {
    const char* theme =
        GlobalData::ThemeFolders[static_cast<size_t>(GlobalData::Instance()->themeIndex)];
    std::ifstream f(std::string(TRIPILE_TEST_ASSETS) + "/Textures/" + theme + "/names.txt");
    std::string line;
    for (int k = 0; k <= image && std::getline(f, line); ++k) {
    }
    return line;
  }
  const AccessibleLayer::Control* Find(const std::string& id) {
    for (const auto& c : layer->controls())
      if (c.id == id) return &c;
    return nullptr;
  }
  std::string Piece(const CubeObject* c) {
    const auto& all = probe().allCubes();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].get() == c) return "p:" + std::to_string(i);
    return "";
  }
  bool Said(const std::string& text) {
    for (const auto& s : said)
      if (s == text) return true;
    return false;
  }

  AccessibleLayer* layer = nullptr;
  int publishes = 0;
  std::vector<std::string> said;
  std::vector<std::string> pending;
};

TEST_F(AccessibleLayerTest, PiecesInReachAreNamedCountedAndGroupedByPicture) {
  StartLevel();
  EXPECT_TRUE(Said("Level 3. " + std::to_string(probe().allCubes().size()) + " pieces."));
  std::map<int, int> left;
  for (const auto& ref : probe().allCubes()) ++left[ref->GetImageIndex()];
  int pieces = 0, lastImage = -1;
  for (const auto& c : layer->controls()) {
    if (c.id.rfind("p:", 0) != 0) continue;
    ++pieces;
    const CubeObject* cube = probe().allCubes()[std::stoul(c.id.substr(2))].get();
    const int image = cube->GetImageIndex();
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.label, NameInFile(image) + ", " + std::to_string(left[image]) + " left");
    EXPECT_GE(image, lastImage);  // grouped, in picture order
    lastImage = image;
  }
  EXPECT_EQ(pieces, [&] {
    int n = 0;
    for (auto& [image, list] : ReachablePieces()) n += static_cast<int>(list.size());
    return n;
  }());
  EXPECT_NE(Find("b:PlayPanel.OnClickHint"), nullptr);
  EXPECT_EQ(Find("b:PlayPanel.OnClickSetting")->label, "Settings");
  // Settled: nothing more is sent while nothing changes.
  const int before = publishes;
  StepSeconds(2.0);
  EXPECT_EQ(publishes, before);
}

TEST_F(AccessibleLayerTest, ActivatingPiecesSelectsMatchesAndSaysSo) {
  StartLevel();
  std::vector<CubeObject*> three;
  CubeObject* other = nullptr;
  for (auto& [image, list] : ReachablePieces()) {
    if (three.empty() && list.size() >= 3)
      three.assign(list.begin(), list.begin() + 3);
    else if (!other)
      other = list.front();
  }
  ASSERT_EQ(three.size(), 3u);
  ASSERT_NE(other, nullptr);
  const std::string name = NameInFile(three[0]->GetImageIndex());
  pending = {Piece(three[0])};
  Step(3);
  EXPECT_TRUE(three[0]->IsSelecting());  // tapped through the pointer path
  EXPECT_TRUE(Said(name + " selected, 1 of 3"));
  pending = {Piece(other)};  // another picture drops the selection
  Step(3);
  EXPECT_TRUE(Said("Selection dropped."));
  StepSeconds(1.0);
  said.clear();
  for (CubeObject* c : three) {
    ASSERT_FALSE(Piece(c).empty());
    StepSeconds(0.6);  // the controls have caught up with the last tap
    ASSERT_NE(Find(Piece(c)), nullptr) << "not in reach";
    pending = {Piece(c)};
    Step(3);
  }
  const size_t total = probe().allCubes().size();
  EXPECT_TRUE(Said(name + " matched. " + std::to_string(total - 3) + " pieces left."))
      << (said.empty() ? "" : said.back());
}

TEST_F(AccessibleLayerTest, APopupIsSaidAndItsSwitchesAreSwitches) {
  StartLevel();
  pending = {"b:PlayPanel.OnClickSetting"};
  StepSeconds(1.0);
  EXPECT_TRUE(Said("SETTINGS"));
  const AccessibleLayer::Control* sound = Find("b:SettingPopup.soundSwitch");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->role, "switch");
  EXPECT_EQ(sound->label, "SOUND");
  EXPECT_TRUE(sound->checked);
  pending = {"b:SettingPopup.soundSwitch"};
  StepSeconds(1.0);
  EXPECT_FALSE(Find("b:SettingPopup.soundSwitch")->checked);
  EXPECT_EQ(Find("b:PlayPanel.OnClickHint"), nullptr);  // covered by the popup
}

}  // namespace
