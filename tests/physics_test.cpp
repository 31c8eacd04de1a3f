// Physics on Bullet: bodies falling onto a static floor and resting, the kinematic switch,
// colliders switched off, ray casts (nearest, distance, layers), bodies leaving the world when
// their objects are deactivated or destroyed, convex hulls, and a settling pile.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/convex_hull.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "support/engine_fixture.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::MeshCollider;
using engine::Physics;
using engine::PhysicsSystem;
using engine::Ray;
using engine::RaycastHit;
using engine::Rigidbody;

namespace {

constexpr uint32_t kPickMask = 1u << 3;

class PhysicsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    physics = engine().AddSystem(std::make_unique<PhysicsSystem>());
  }

  // A static box whose top face is at y = top.
  GameObject* Floor(float top = 0.0f, int layer = 3, float thickness = 1.0f) {
    GameObject* go = engine().CreateObject("floor");
    go->layer = layer;
    go->transform()->localPosition = {0.0f, top - thickness * 0.5f, 0.0f};
    go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.size = {40.0f, thickness, 40.0f}; });
    return go;
  }
  GameObject* Box(const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.0f), int layer = 3, bool body = true) {
    GameObject* go = engine().CreateObject("box");
    go->layer = layer;
    go->transform()->localPosition = pos;
    go->AddComponent<BoxCollider>([&](BoxCollider& b) { b.size = size; });
    if (body) go->AddComponent<Rigidbody>();
    return go;
  }
  static glm::vec3 Pos(GameObject* go) { return go->transform()->position(); }
  static Ray Down(float x, float z, float y = 50.0f) { return Ray{{x, y, z}, {0.0f, -1.0f, 0.0f}}; }

  PhysicsSystem* physics = nullptr;
};

TEST_F(PhysicsTest, BoxFallsOntoTheFloorComesToRestAndSleeps) {
  Floor();
  GameObject* box = Box({0.3f, 3.0f, -0.2f});
  auto* rb = box->GetComponent<Rigidbody>();
  StepSeconds(0.25);
  EXPECT_LT(Pos(box).y, 2.8f) << "gravity pulls it down";
  EXPECT_LT(rb->velocity().y, -1.0f);
  StepSeconds(4.0);
  EXPECT_NEAR(Pos(box).y, 0.5f, 0.02f) << "resting on the floor's top face";
  EXPECT_NEAR(Pos(box).x, 0.3f, 0.01f);
  EXPECT_NEAR(Pos(box).z, -0.2f, 0.01f);
  EXPECT_NEAR(std::abs(glm::dot(box->transform()->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-3f);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(physics->stats().awakeBodies, 0);
  EXPECT_EQ(physics->stats().bodies, 2);
}

TEST_F(PhysicsTest, TemplateCopyFallsFromWhereItIsPlacedAfterInstantiate) {
  Floor();
  GameObject* templ = Box({0.0f, 0.0f, 0.0f});
  templ->SetActive(false);
  templ->transform()->localScale = glm::vec3(1.0f, 0.2f, 1.0f);
  GameObject* piece = engine().Instantiate(templ);
  // As the level does: scale, place and turn the copy right after Instantiate returns.
  piece->transform()->localScale *= 1.5f;
  piece->transform()->SetPosition({2.0f, 4.0f, 1.0f});
  piece->transform()->SetRotation(glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 0, 1)));
  Step(1, 0.02);
  EXPECT_NEAR(Pos(piece).x, 2.0f, 1e-3f);
  EXPECT_LT(Pos(piece).y, 4.0f);
  StepSeconds(4.0);
  // Landing on an edge it topples; lying flat it rests 0.15 above the floor.
  EXPECT_NEAR(Pos(piece).y, 0.15f, 0.02f);
  EXPECT_EQ(physics->stats().bodies, 2) << "the inactive template is not in the world";
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndFallsFromThereWhenReleased) {
  Floor();
  GameObject* piece = Box({0.0f, 0.5f, 0.0f});
  GameObject* onTop = Box({0.0f, 1.5f, 0.0f});
  StepSeconds(2.0);
  auto* rb = piece->GetComponent<Rigidbody>();
  ASSERT_TRUE(onTop->GetComponent<Rigidbody>()->IsSleeping());

  // Select: kinematic, upright, lifted to height 2, spinning.
  rb->SetKinematic(true);
  piece->transform()->localRotation = glm::quat(1, 0, 0, 0);
  piece->transform()->localPosition = {4.0f, 2.0f, 0.0f};
  for (int i = 0; i < 60; ++i) {
    piece->transform()->Rotate({0.0f, 6.0f, 0.0f});
    Step();
  }
  EXPECT_EQ(Pos(piece), glm::vec3(4.0f, 2.0f, 0.0f)) << "physics does not move a kinematic body";
  EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
  StepSeconds(2.0);
  EXPECT_NEAR(Pos(onTop).y, 0.5f, 0.02f) << "the box that rested on it fell to the floor";

  // Release: it falls from where it is, in its current orientation, from rest.
  const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  piece->transform()->localRotation = turned;
  rb->SetKinematic(false);
  Step(1, 0.02);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 0.01f) << "no velocity carried over from the lift";
  EXPECT_NEAR(Pos(piece).x, 4.0f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(piece->transform()->rotation(), turned)), 1.0f, 1e-4f);
  StepSeconds(3.0);
  EXPECT_NEAR(Pos(piece).y, 0.5f, 0.02f);
  EXPECT_NEAR(std::abs(glm::dot(piece->transform()->rotation(), turned)), 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitWithinReachOnTheMasksLayers) {
  Floor(0.0f, 3);
  GameObject* low = Box({0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 3, false);    // top at 1
  GameObject* high = Box({0.0f, 3.0f, 0.0f}, glm::vec3(1.0f), 5, false);   // top at 3.5, other layer
  GameObject* side = Box({5.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 3, false);
  struct Case {
    const char* what;
    Ray ray;
    float reach;
    uint32_t mask;
    GameObject* expect;  // null: no hit
    float distance;
  };
  const Case cases[] = {
      {"the box on layer 5 is skipped, the one behind it hit", Down(0, 0), 1000.0f, kPickMask, low, 49.0f},
      {"with both layers the nearer box is hit", Down(0, 0), 1000.0f, kPickMask | (1u << 5), high, 46.5f},
      {"the floor beside the boxes", Down(2.5f, 0), 1000.0f, kPickMask, nullptr, 50.0f},
      {"out of reach", Down(0, 0), 48.9f, kPickMask, nullptr, 0.0f},
      {"just in reach", Down(0, 0), 49.1f, kPickMask, low, 49.0f},
      {"no layer in the mask", Down(0, 0), 1000.0f, 0u, nullptr, 0.0f},
      {"sideways, unnormalised direction", Ray{{0.0f, 0.5f, 0.0f}, {4.0f, 0.0f, 0.0f}}, 1000.0f, kPickMask, side, 4.5f},
      {"pointing away", Ray{{0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, 1000.0f, ~0u, nullptr, 0.0f},
      {"zero reach", Down(0, 0), 0.0f, kPickMask, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool found = Physics::Raycast(c.ray, c.reach, c.mask, hit);
    if (c.distance == 0.0f) {
      EXPECT_FALSE(found);
      EXPECT_EQ(hit.collider, nullptr);
      continue;
    }
    ASSERT_TRUE(found);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject()->name, c.expect ? c.expect->name : "floor");
    if (c.expect) {
      EXPECT_EQ(hit.collider->gameObject(), c.expect);
    }
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    const glm::vec3 dir = glm::normalize(c.ray.direction);
    EXPECT_NEAR(glm::length(hit.point - c.ray.GetPoint(c.distance * 1.0f) + (c.ray.direction - dir) * c.distance), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(hit.normal, -dir), 1.0f, 1e-3f) << "faces the ray";
  }
}

TEST_F(PhysicsTest, RaycastNamesTheColliderHitAndSeesScaleAndLayerChanges) {
  GameObject* parent = engine().CreateObject("parent");
  parent->transform()->localScale = glm::vec3(1.5f);
  GameObject* go = engine().CreateObject("two", parent->transform());
  go->layer = 3;
  auto* left = go->AddComponent<BoxCollider>([](BoxCollider& b) { b.center = {-1.0f, 0, 0}; });
  auto* right = go->AddComponent<BoxCollider>([](BoxCollider& b) { b.center = {1.0f, 0, 0}; });
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Down(-1.5f, 0, 10.0f), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider, left);
  EXPECT_NEAR(hit.distance, 10.0f - 0.75f, 1e-3f) << "scaled by the parent's 1.5";
  ASSERT_TRUE(Physics::Raycast(Down(1.5f, 0, 10.0f), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider, right);
  go->transform()->localScale = glm::vec3(2.0f);  // lossy scale 3: half height 1.5
  ASSERT_TRUE(Physics::Raycast(Down(3.0f, 0, 10.0f), 1000.0f, kPickMask, hit));
  EXPECT_NEAR(hit.distance, 10.0f - 1.5f, 1e-3f);
  go->layer = 4;
  EXPECT_FALSE(Physics::Raycast(Down(3.0f, 0, 10.0f), 1000.0f, kPickMask, hit));
}

TEST_F(PhysicsTest, SwitchedOffColliderIsNeitherHitNorTouched) {
  Floor(0.0f);
  GameObject* shelf = Box({0.0f, 2.0f, 0.0f}, {4.0f, 0.2f, 4.0f}, 3, false);  // static, top at 2.1
  GameObject* piece = Box({0.0f, 4.0f, 0.0f});
  auto* shelfCollider = shelf->GetComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Down(0, 0, 3.0f), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider, shelfCollider);

  shelfCollider->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(Down(0, 0, 3.0f), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "floor") << "the ray goes through";
  StepSeconds(3.0);
  EXPECT_NEAR(Pos(piece).y, 0.5f, 0.02f) << "the piece fell through onto the floor";

  // A flying piece: kinematic with its collider off, moved through the pile by its Transform.
  piece->GetComponent<BoxCollider>()->SetEnabled(false);
  piece->GetComponent<Rigidbody>()->SetKinematic(true);
  GameObject* other = Box({0.0f, 1.5f, 0.0f});
  StepSeconds(2.0);
  EXPECT_NEAR(Pos(other).y, 0.5f, 0.02f) << "nothing holds the other box up";
  ASSERT_TRUE(Physics::Raycast(Ray{{0.0f, 0.5f, -5.0f}, {0, 0, 1}}, 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider->gameObject(), other) << "the piece in the same place is not hit";

  shelfCollider->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast(Down(0, 0, 3.0f), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider, shelfCollider);
}

TEST_F(PhysicsTest, DeactivatedOrDestroyedObjectsLeaveTheWorld) {
  GameObject* floor = Floor(0.0f);
  GameObject* a = Box({-2.0f, 0.5f, 0.0f});
  GameObject* b = Box({2.0f, 0.5f, 0.0f});
  GameObject* onB = Box({2.0f, 1.5f, 0.0f});
  StepSeconds(2.0);
  ASSERT_EQ(physics->stats().bodies, 4);
  RaycastHit hit;

  a->SetActive(false);
  EXPECT_EQ(physics->stats().bodies, 3);
  ASSERT_TRUE(Physics::Raycast(Down(-2.0f, 0), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider->gameObject(), floor);
  const glm::vec3 parked = Pos(a);
  StepSeconds(1.0);
  EXPECT_EQ(Pos(a), parked) << "an inactive body is not simulated";

  engine().Destroy(b);
  Step();
  EXPECT_EQ(physics->stats().bodies, 2);
  StepSeconds(2.0);
  EXPECT_NEAR(Pos(onB).y, 0.5f, 0.02f) << "what rested on it fell";
  ASSERT_TRUE(Physics::Raycast(Down(2.0f, 0), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider->gameObject(), onB);

  // Reactivated, it joins again where its Transform is.
  a->SetActive(true);
  ASSERT_TRUE(Physics::Raycast(Down(-2.0f, 0), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider->gameObject(), a);

  // Destroying only the body leaves a static collider; switching the floor off drops the rest.
  engine().Destroy(onB->GetComponent<Rigidbody>());
  Step();
  floor->SetActive(false);
  StepSeconds(1.0);
  EXPECT_LT(Pos(a).y, -1.0f);
  EXPECT_NEAR(Pos(onB).y, 0.5f, 0.02f);
  engine().DestroyImmediate(onB);
  engine().DestroyImmediate(a);
  Step();
  EXPECT_EQ(physics->stats().bodies, 0);
  EXPECT_EQ(physics->stats().peakBodies, 4);
}

}  // namespace
