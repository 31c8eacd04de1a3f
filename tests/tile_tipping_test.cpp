// A tile that comes to rest on its edge is tipped flat so its picture shows; one lying flat, or
// leaning no more than the limit, is left alone. On the real game scene (level 3, tiles).
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "scenes/piece_templates.h"
#include "support/game_fixture.h"

namespace {

class TileTippingTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetProgress(2);
    GameManager::showStartPanel = false;
    BootGame();
    ASSERT_TRUE(RunUntilPlaying());
    StepSeconds(1.0);
  }
  // Puts a tile, still, at a spot of the tray tilted by `degrees` from flat about the z axis,
  // its lowest edge on the floor.
  CubeObject* Place(float degrees, glm::vec3 at) {
    CubeObject* tile = nullptr;
    for (auto& c : probe().allCubes())
      if (c && !c->IsSelecting()) tile = c.get();
    engine::Transform* t = tile->transform();
    const float half = 0.5f * t->lossyScale().x * TileSize,
                thick = 0.5f * t->lossyScale().y * TileThickness;
    const float a = glm::radians(degrees);
    t->SetRotation(glm::angleAxis(a, glm::vec3(0.0f, 0.0f, 1.0f)));
    t->SetPosition({at.x, half * std::abs(std::sin(a)) + thick * std::cos(a) + 0.005f, at.z});
    auto* body = tile->GetComponent<engine::Rigidbody>();
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SyncFromTransform();
    return tile;
  }
  static float TiltDegrees(const CubeObject* c) {
    return glm::degrees(std::acos(std::min(1.0f, std::abs(c->transform()->up().y))));
  }
};

TEST_F(TileTippingTest, ATileOnItsEdgeFallsFlat) {
  // Upright against the tray's left wall (its inner face at x = -4.5), where it stays on its edge.
  CubeObject* tile =
      Place(90.0f, {-4.5f + 0.15f, 0.0f, -5.6f});  // half its thickness at level 3 is 0.12
  StepSeconds(0.1);
  ASSERT_GT(TiltDegrees(tile), 80.0f) << "it should stand on its edge before the tip";
  StepSeconds(3.0);
  EXPECT_GE(tile->tipCount(), 1);
  EXPECT_LT(TiltDegrees(tile), 20.0f);
}

TEST_F(TileTippingTest, AFlatTileIsLeftAlone) {
  CubeObject* tile = Place(0.0f, {-3.6f, 0.0f, -5.6f});
  StepSeconds(2.0);
  EXPECT_EQ(tile->tipCount(), 0);
  EXPECT_LT(TiltDegrees(tile), 1.0f);
}

}  // namespace

namespace {

TEST_F(TileTippingTest, AWedgedTileIsTriedOnceEachWayThenLeftToSleep) {
  // Upright between the tray's left wall and a block beside it: neither way can it fall.
  CubeObject* tile = Place(90.0f, {-4.5f + 0.15f, 0.0f, -5.6f});
  engine::GameObject* block = engine().CreateObject("block");
  block->transform()->SetPosition({-4.5f + 0.3f + 0.5f, 1.0f, -5.6f});
  block->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
    b.size = {1.0f, 2.0f, 3.0f};
  });
  StepSeconds(6.0);  // fifteen rests' worth
  EXPECT_EQ(tile->tipCount(), CubeObject::MaxTips);
  EXPECT_GT(TiltDegrees(tile), 60.0f) << "still wedged on its edge";
  EXPECT_TRUE(tile->GetComponent<engine::Rigidbody>()->IsSleeping()) << "left alone, it sleeps";
}

}  // namespace
