// The shipped campaign: 200 levels that together show every picture of both themes and every
// 3D piece, random play drawn from levels 15 to 200 after the last, and the ENDLESS button once
// there is a won level for it to replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/ui/text.h"
#include "game/global_data.h"
#include "player/user_data.h"
#include "support/game_fixture.h"
#include "ui/start_panel.h"

namespace {

const std::string kLevels = std::string(TRIPILE_TEST_ASSETS) + "/Levels/";

int ShippedTotal() {
  std::ifstream in(kLevels + "total.txt");
  int total = 0;
  in >> total;
  return total;
}

TEST(CampaignTest, TwoHundredLevelsShowEveryPictureAndEvery3DPiece) {
  const int total = ShippedTotal();
  ASSERT_EQ(total, 200);
  std::ifstream modelsFile(std::string(TRIPILE_TEST_ASSETS) + "/Models/objects.json");
  const size_t models = nlohmann::json::parse(modelsFile).size();
  ASSERT_EQ(models, 24u);
  // Matches take the images in turn: a level shows images 0 .. min(imageCount, comboCount) - 1,
  // tile images as the pictures of the level's theme (either theme may come up), object images
  // as the 3D pieces.
  std::set<int> tiles, objects;
  for (int n = 1; n <= total; ++n) {
    std::ifstream f(kLevels + std::to_string(n) + ".json");
    ASSERT_TRUE(f) << n;
    const auto level = nlohmann::json::parse(f);
    const int shown = std::min(level["imageCount"].get<int>(), level["comboCount"].get<int>());
    auto& used = level["objectType"] == "Square" ? tiles : objects;
    for (int i = 0; i < shown; ++i) used.insert(i);
  }
  EXPECT_EQ(tiles.size(), static_cast<size_t>(GlobalData::PicturesPerTheme));
  EXPECT_EQ(*tiles.rbegin(), GlobalData::PicturesPerTheme - 1);
  EXPECT_EQ(objects.size(), models);
  EXPECT_EQ(*objects.rbegin(), static_cast<int>(models) - 1);
}

class CampaignGameTest : public GameFixture {};

TEST_F(CampaignGameTest, AfterTheLastLevelRandomPlayDrawsFromFifteenToTwoHundred) {
  SetProgress(200);
  BootGame();
  std::vector<int32_t> order = GlobalData::Instance()->randomLevels;
  std::sort(order.begin(), order.end());
  ASSERT_EQ(order.size(), 186u);
  EXPECT_EQ(order.front(), 15);
  EXPECT_EQ(order.back(), 200);
  EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
}

TEST_F(CampaignGameTest, EndlessShowsOnceALevelItDrawsFromHasBeenWon) {
  for (auto [highest, shown] : {std::pair{0, false}, {14, false}, {15, true}, {200, true}}) {
    SCOPED_TRACE(highest);
    Reboot();
    SetProgress(highest);
    BootGame();
    const StartPanel* start = probe().scene().startPanel.get();
    ASSERT_TRUE(start && start->endlessButton);
    EXPECT_EQ(start->endlessButton->activeSelf(), shown);
    const auto* label = start->endlessButton->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "ENDLESS");
  }
}

}  // namespace
