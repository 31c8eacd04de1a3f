// Physics on Bullet: bodies falling onto a static floor and resting, the kinematic switch,
// colliders switched off, ray casts (nearest, distance, layers), bodies leaving the world when
// their objects are deactivated or destroyed, convex hulls, and a settling pile.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/convex_hull.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "game/pile_tuning.h"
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
  GameObject* Box(const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.0f), int layer = 3,
                  bool body = true) {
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

TEST_F(PhysicsTest, LiftingAPieceThroughAnotherDoesNotFlingIt) {
  Floor();
  GameObject* piece = Box({0.0f, 0.5f, 0.0f});
  GameObject* onTop = Box({0.2f, 1.5f, 0.0f});
  StepSeconds(1.0);
  piece->GetComponent<Rigidbody>()->SetKinematic(true);
  Step(2);
  piece->transform()->localPosition.y = 2.0f;  // 1.5 units in one step, half into the box above
  float fastest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Step();
    fastest = std::max(fastest, glm::length(onTop->GetComponent<Rigidbody>()->velocity()));
  }
  // Moved by its Transform the lifted piece has no velocity to hand on (it would be 75 units/s);
  // the box above is only pushed out of it.
  EXPECT_LT(fastest, 5.0f);
  EXPECT_LT(Pos(onTop).y, 3.6f);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestHitWithinReachOnTheMasksLayers) {
  Floor(0.0f, 3);
  GameObject* low = Box({0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 3, false);   // top at 1
  GameObject* high = Box({0.0f, 3.0f, 0.0f}, glm::vec3(1.0f), 5, false);  // top at 3.5, other layer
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
      {"the box on layer 5 is skipped, the one behind it hit", Down(0, 0), 1000.0f, kPickMask, low,
       49.0f},
      {"with both layers the nearer box is hit", Down(0, 0), 1000.0f, kPickMask | (1u << 5), high,
       46.5f},
      {"the floor beside the boxes", Down(2.5f, 0), 1000.0f, kPickMask, nullptr, 50.0f},
      {"out of reach", Down(0, 0), 48.9f, kPickMask, nullptr, 0.0f},
      {"just in reach", Down(0, 0), 49.1f, kPickMask, low, 49.0f},
      {"no layer in the mask", Down(0, 0), 1000.0f, 0u, nullptr, 0.0f},
      {"sideways, unnormalised direction", Ray{{0.0f, 0.5f, 0.0f}, {4.0f, 0.0f, 0.0f}}, 1000.0f,
       kPickMask, side, 4.5f},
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
    EXPECT_TRUE(found);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject()->name, c.expect ? c.expect->name : "floor");
    if (c.expect) {
      EXPECT_EQ(hit.collider->gameObject(), c.expect);
    }
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    const glm::vec3 dir = glm::normalize(c.ray.direction);
    EXPECT_NEAR(glm::length(hit.point - c.ray.GetPoint(c.distance * 1.0f) +
                            (c.ray.direction - dir) * c.distance),
                0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(hit.normal, -dir), 1.0f, 1e-3f) << "faces the ray";
  }
}

TEST_F(PhysicsTest, SyncedRaycastsSeeTheWorldAsLastSyncedUntilTheNextSync) {
  GameObject* box = Box({0.0f, 0.5f, 0.0f}, glm::vec3(1.0f), 3, false);  // top at 1
  RaycastHit hit;
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::RaycastSynced(Down(0, 0), 1000.0f, kPickMask, hit));
  EXPECT_NEAR(hit.distance, 49.0f, 1e-3f);
  box->transform()->localPosition.y = 2.5f;  // top at 3
  ASSERT_TRUE(Physics::RaycastSynced(Down(0, 0), 1000.0f, kPickMask, hit));
  EXPECT_NEAR(hit.distance, 49.0f, 1e-3f) << "not synced yet: the box where it was";
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::RaycastSynced(Down(0, 0), 1000.0f, kPickMask, hit));
  EXPECT_NEAR(hit.distance, 47.0f, 1e-3f);
  box->transform()->localPosition.y = 0.5f;
  ASSERT_TRUE(Physics::Raycast(Down(0, 0), 1000.0f, kPickMask, hit));
  EXPECT_NEAR(hit.distance, 49.0f, 1e-3f) << "a plain ray syncs first";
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

// A cast looks at bodies nearest box first and stops once a body's box begins beyond the
// nearest hit; a body whose box is entered first is not therefore the one hit.
TEST_F(PhysicsTest, RaycastHitsTheNearestSurfaceNotTheNearestBounds) {
  // A wedge: its box reaches up to y = 2, its slope is at y = 1 - x (0.1 above x = 0.9).
  GameObject* wedge = engine().CreateObject("wedge");
  wedge->layer = 3;
  wedge->AddComponent<MeshCollider>()->SetPoints(std::vector<glm::vec3>{
      {-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}, {-1, 2, -1}, {-1, 2, 1}});
  // Inside the wedge's box, above its slope, top at y = 0.6.
  GameObject* inside = Box({0.9f, 0.5f, 0.0f}, glm::vec3(0.2f), 3, false);
  struct Case {
    const char* what;
    float x;
    GameObject* expect;
    float distance;  // from y = 10
  };
  const Case cases[] = {
      {"the box in the wedge's bounds, over its slope", 0.9f, inside, 9.4f},
      {"the slope where no box stands", 0.5f, wedge, 9.5f},
      {"the slope's high end", -0.5f, wedge, 8.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Down(c.x, 0, 10.0f), 1000.0f, kPickMask, hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->gameObject(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 0.02f);  // the hull's margin is 0.01
  }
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

TEST_F(PhysicsTest, BodyOptionsTakeEffectBeforeAndAfterTheFirstStep) {
  Floor();
  GameObject* floating = Box({0.0f, 3.0f, 0.0f});
  floating->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* thrown = Box({-3.0f, 0.5f, 0.0f});
  thrown->GetComponent<Rigidbody>()->SetVelocity({4.0f, 0.0f, 0.0f});  // before any step
  GameObject* ghost = engine().CreateObject("ghost");                  // a body with no collider
  ghost->transform()->localPosition = {3.0f, 2.0f, 0.0f};
  ghost->AddComponent<Rigidbody>();
  StepSeconds(1.0);
  EXPECT_NEAR(Pos(floating).y, 3.0f, 1e-4f);
  EXPECT_GT(Pos(thrown).x, -2.0f) << "slid along the floor";
  EXPECT_LT(Pos(ghost).y, -2.0f) << "falls through everything";
  floating->GetComponent<Rigidbody>()->useGravity = true;
  StepSeconds(2.0);
  EXPECT_NEAR(Pos(floating).y, 0.5f, 0.02f);
}

// Velocity change = impulse / mass, at once and on top of the velocity the body has; a mass
// set since the last step counts already. Worked by hand: 6 on 2 kg is 3 units/s.
TEST_F(PhysicsTest, ImpulseChangesTheVelocityByImpulseOverMass) {
  GameObject* box = Box({0.0f, 5.0f, 0.0f});
  auto* rb = box->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->mass = 2.0f;
  rb->AddImpulse({6.0f, 0.0f, -1.0f});
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().z, -0.5f, 1e-5f);
  rb->AddImpulse({0.0f, 4.0f, 1.0f});
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-5f);
  rb->mass = 4.0f;  // not yet stepped: the push divides by the new mass
  rb->SetVelocity(glm::vec3(0.0f));
  rb->AddImpulse({-2.0f, 0.0f, 0.0f});
  EXPECT_NEAR(rb->velocity().x, -0.5f, 1e-5f);
  rb->SetKinematic(true);
  rb->AddImpulse({100.0f, 0.0f, 0.0f});
  EXPECT_EQ(rb->velocity(), glm::vec3(0.0f)) << "a kinematic body is not pushed";
}

TEST_F(PhysicsTest, FastThinTileStopsOnWhatItHits) {
  struct Case {
    const char* what;
    float floorThickness;
    bool tileBelow;  // a resting tile on the floor to land on
  };
  const Case cases[] = {{"a thin floor", 0.1f, false}, {"a resting tile", 1.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    physics = engine().AddSystem(std::make_unique<PhysicsSystem>());
    Floor(0.0f, 3, c.floorThickness);
    const glm::vec3 tile(1.5f, 0.18f, 1.5f);
    float top = 0.0f;
    if (c.tileBelow) {
      Box({0.0f, 0.09f, 0.0f}, tile);
      top = 0.18f;
    }
    GameObject* fast = Box({0.0f, 6.0f, 0.0f}, tile);
    // 40 units a second: 0.8 units a step, four times the tile's thickness.
    fast->GetComponent<Rigidbody>()->SetVelocity({0.0f, -40.0f, 0.0f});
    StepSeconds(2.0);
    EXPECT_GT(Pos(fast).y, top) << "it did not pass through";
    EXPECT_LT(Pos(fast).y, top + 0.8f);
  }
}

// Two boxes side by side, 0.08 apart: near enough for their bounds to overlap (Bullet widens each
// by 0.07), too far to touch. A pair holds a contact manifold only while it touches, on a plain
// floor and on one whose collider sits off its object's centre (a compound shape).
TEST_F(PhysicsTest, BoxesHoldAContactManifoldOnlyWhileTheyTouch) {
  for (const bool offsetFloor : {false, true}) {
    SCOPED_TRACE(offsetFloor ? "floor collider off centre" : "plain floor");
    Boot();
    // Nothing held at rest: a held box's broadphase bounds are exact, and the pair of boxes
    // just apart that this shows would not overlap.
    engine::PhysicsSettings settings;
    settings.holdSeconds = 0.0f;
    physics = engine().AddSystem(std::make_unique<PhysicsSystem>(settings));
    if (offsetFloor) {
      GameObject* go = engine().CreateObject("floor");
      go->AddComponent<BoxCollider>([](BoxCollider& b) {
        b.center = {0.0f, -0.5f, 0.0f};
        b.size = {40.0f, 1.0f, 40.0f};
      });
    } else {
      Floor();
    }
    GameObject* a = Box({0.0f, 0.5f, 0.0f});
    GameObject* b = Box({1.08f, 0.5f, 0.0f});
    auto objectOf = [](const btCollisionObject* o) {
      return static_cast<engine::PhysicsBody*>(o->getUserPointer())->gameObject();
    };
    auto isAB = [&](const btCollisionObject* x, const btCollisionObject* y) {
      return (objectOf(x) == a && objectOf(y) == b) || (objectOf(x) == b && objectOf(y) == a);
    };
    auto pairsAB = [&] {
      int n = 0;
      btOverlappingPairCache& pairs = *physics->world().getPairCache();
      for (int i = 0; i < pairs.getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& p = pairs.getOverlappingPairArray()[i];
        n += isAB(static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject),
                  static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject));
      }
      return n;
    };
    // Manifolds between a and b, and whether every manifold of the world holds a contact.
    auto manifoldsAB = [&](bool& allTouch) {
      int n = 0;
      allTouch = true;
      btDispatcher& d = *physics->world().getDispatcher();
      for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        n += isAB(m->getBody0(), m->getBody1());
        allTouch = allTouch && m->getNumContacts() > 0;
      }
      return n;
    };
    bool allTouch = false;
    StepSeconds(1.0);
    EXPECT_NEAR(Pos(a).y, 0.5f, 0.02f) << "resting on the floor";
    EXPECT_NEAR(Pos(b).y, 0.5f, 0.02f);
    EXPECT_EQ(pairsAB(), 1);
    EXPECT_EQ(manifoldsAB(allTouch), 0);
    EXPECT_TRUE(allTouch);

    for (int i = 0; i < 8; ++i) {  // b pushed against a
      b->GetComponent<Rigidbody>()->SetVelocity({-1.0f, 0.0f, 0.0f});
      Step();
    }
    EXPECT_EQ(manifoldsAB(allTouch), 1);
    EXPECT_TRUE(allTouch);

    b->transform()->SetPosition(Pos(a) + glm::vec3(1.1f, 0.0f, 0.0f));  // apart again, still near
    Step(2);
    EXPECT_EQ(pairsAB(), 1);
    EXPECT_EQ(manifoldsAB(allTouch), 0);
    EXPECT_TRUE(allTouch);
  }
}

// Corner points of a box with many points inside and on its faces.
std::vector<glm::vec3> BoxCloud(const glm::vec3& half) {
  std::vector<glm::vec3> pts;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j)
      for (int k = 0; k <= 4; ++k) pts.push_back(half * (glm::vec3(i, j, k) / 2.0f - 1.0f));
  return pts;
}

TEST(ConvexHullTest, KeepsTheExtremesInFewPoints) {
  // A small hull comes back exactly: the 8 corners of a box, none of its 117 other points.
  const auto box = engine::ConvexHull::Simplify(BoxCloud({1.0f, 0.5f, 2.0f}), 16);
  EXPECT_EQ(box.size(), 8u);
  for (const glm::vec3& p : box) EXPECT_EQ(glm::abs(p), glm::vec3(1.0f, 0.5f, 2.0f));

  // A round model is cut down to the limit and keeps its bounding box.
  auto mesh = engine::Mesh::RoundedBox({1.0f, 0.6f, 0.8f}, 0.25f, 6);
  std::vector<glm::vec3> pts;
  for (const auto& v : mesh->vertices) pts.push_back(v.position);
  for (int limit : {6, 12, 16, 24}) {
    SCOPED_TRACE(limit);
    const auto hull = engine::ConvexHull::Simplify(pts, limit);
    EXPECT_LE(hull.size(), static_cast<size_t>(limit));
    EXPECT_GE(hull.size(), 4u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : hull) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    EXPECT_NEAR(glm::length(hi - mesh->bounds().max()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(lo - mesh->bounds().min()), 0.0f, 1e-5f);
  }

  // Degenerate clouds: nothing, one point repeated, a line.
  EXPECT_TRUE(engine::ConvexHull::Simplify({}, 16).empty());
  const std::vector<glm::vec3> same(5, glm::vec3(1.0f));
  EXPECT_EQ(engine::ConvexHull::Simplify(same, 16).size(), 1u);
  const std::vector<glm::vec3> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  EXPECT_LE(engine::ConvexHull::Simplify(line, 16).size(), 3u);
}

TEST_F(PhysicsTest, MeshColliderRestsOnItsHullAndCopiesShareIt) {
  Floor();
  // An octahedron with its lowest point 0.5 below the origin, given as a dense cloud.
  std::vector<glm::vec3> pts{{0, -0.5f, 0}, {0, 0.5f, 0}, {0.5f, 0, 0},
                             {-0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}};
  for (int i = 0; i < 50; ++i) pts.push_back(pts[i % 6] * 0.5f);
  GameObject* templ = engine().CreateObject("gem");
  templ->SetActive(false);
  templ->layer = 3;
  templ->AddComponent<Rigidbody>();
  auto* mc = templ->AddComponent<MeshCollider>();
  mc->SetPoints(pts);
  EXPECT_EQ(mc->hullPoints().size(), 6u);

  GameObject* gem = engine().Instantiate(templ);
  gem->transform()->localScale = glm::vec3(1.5f);
  gem->transform()->SetPosition({0.0f, 2.0f, 0.0f});
  auto* copy = gem->GetComponent<MeshCollider>();
  EXPECT_EQ(&copy->hullPoints(), &mc->hullPoints()) << "one point list for every copy";

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Down(0, 0, 10.0f), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider, copy);
  EXPECT_NEAR(hit.distance, 10.0f - 2.75f, 0.02f)
      << "the tip at 2 + 0.75, plus the hull's thin margin";
  gem->transform()->SetRotation(
      glm::angleAxis(glm::radians(10.0f), glm::normalize(glm::vec3(1, 0, 0.4f))));

  StepSeconds(5.0);
  // It tips over onto a face: an octahedron face is 0.75 / sqrt(3) from its centre.
  EXPECT_NEAR(Pos(gem).y, 0.75f / std::sqrt(3.0f), 0.03f);
  EXPECT_TRUE(gem->GetComponent<Rigidbody>()->IsSleeping());

  // A mesh collider without points says so and touches nothing.
  GameObject* empty = engine().CreateObject("hollow");
  empty->transform()->localPosition = {3.0f, 1.0f, 0.0f};
  empty->AddComponent<Rigidbody>();
  empty->AddComponent<MeshCollider>();
  StepSeconds(1.0);
  EXPECT_TRUE(log_->Contains("MeshCollider on \"hollow\" has no points: it collides with nothing"));
  EXPECT_LT(Pos(empty).y, -1.0f);
}

// The game's floor: a box collider below its object's origin. Pieces rest on its top; contacts
// with a moving box (a tile) carry no rolling friction, those of a round piece carry both
// sides' (0.02 x 0.6 + 0.6 x 0.02).
TEST_F(PhysicsTest, OffCentreFloorHoldsPiecesAndOnlyRoundOnesResistRolling) {
  GameObject* floor = engine().CreateObject("floor");
  floor->layer = 3;
  auto* floorCollider = floor->AddComponent<BoxCollider>([](BoxCollider& b) {
    b.center = {0.0f, -0.5f, 0.0f};
    b.size = {40.0f, 1.0f, 40.0f};
  });
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Down(5.0f, 5.0f, 10.0f), 1000.0f, kPickMask, hit));
  EXPECT_EQ(hit.collider, floorCollider);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f) << "its top at the origin";

  GameObject* box = Box({0.0f, 0.6f, 0.0f});
  GameObject* round = engine().CreateObject("round");
  round->transform()->localPosition = {3.0f, 0.6f, 0.0f};
  round->AddComponent<Rigidbody>();
  round->AddComponent<MeshCollider>([](MeshCollider& m) {
    std::vector<glm::vec3> pts;
    for (int i = 0; i < 24; ++i)  // a flat-bottomed drum of radius 0.5, 1 high
      for (float y : {-0.5f, 0.5f})
        pts.push_back({0.5f * std::cos(i * 0.2618f), y, 0.5f * std::sin(i * 0.2618f)});
    m.SetPoints(pts);
  });
  StepSeconds(1.0);
  EXPECT_NEAR(Pos(box).y, 0.5f, 0.02f);
  EXPECT_NEAR(Pos(round).y, 0.5f, 0.03f);

  btDispatcher& d = *physics->world().getDispatcher();
  auto objectOf = [](const btCollisionObject* o) {
    return static_cast<engine::PhysicsBody*>(o->getUserPointer())->gameObject();
  };
  auto floorContact = [&](GameObject* piece) -> const btPersistentManifold* {
    for (int i = 0; i < d.getNumManifolds(); ++i) {
      const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      if ((objectOf(m->getBody0()) == piece || objectOf(m->getBody1()) == piece) &&
          (objectOf(m->getBody0()) == floor || objectOf(m->getBody1()) == floor) &&
          m->getNumContacts() > 0)
        return m;
    }
    return nullptr;
  };
  struct Case {
    GameObject* piece;
    float rolling;
  };
  for (const Case& c : {Case{box, 0.0f}, Case{round, 0.024f}}) {
    SCOPED_TRACE(c.piece->name);
    const btPersistentManifold* m = floorContact(c.piece);
    ASSERT_NE(m, nullptr);
    // One point of the manifold, the deepest, carries the pair's rolling friction.
    EXPECT_GE(m->getNumContacts(), 2);
    int deepest = 0;
    for (int i = 1; i < m->getNumContacts(); ++i)
      if (m->getContactPoint(i).getDistance() < m->getContactPoint(deepest).getDistance())
        deepest = i;
    for (int i = 0; i < m->getNumContacts(); ++i)
      EXPECT_NEAR(m->getContactPoint(i).m_combinedRollingFriction, i == deepest ? c.rolling : 0.0f,
                  1e-6f)
          << "point " << i;
  }
}

// Hulls on hulls: the contact search starts from the last step's, a pair found apart is looked
// at again once it may have closed the gap, and a pair pressed deeper than its margins goes to
// Bullet's penetration solver. A unit cube hull grows by its 0.01 margin, so one resting on
// another on the floor sits at 0.51 + 1.02 = 1.53, a third on top at 2.55.
TEST_F(PhysicsTest, HullsStackOnHullsAtTheirMarginsFromAfarOrFromInsideEachOther) {
  Floor();
  std::vector<glm::vec3> cube;
  cube.reserve(8);
  for (int i = 0; i < 8; ++i)
    cube.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  auto hull = [&](const char* name, glm::vec3 pos) {
    GameObject* go = engine().CreateObject(name);
    go->layer = 3;
    go->transform()->localPosition = pos;
    go->AddComponent<Rigidbody>();
    go->AddComponent<MeshCollider>()->SetPoints(cube);
    return go;
  };
  GameObject* low = hull("low", {0.0f, 0.51f, 0.0f});
  GameObject* high = hull("high", {0.1f, 1.33f, 0.0f});       // 0.2 inside the lower one
  GameObject* dropped = hull("dropped", {0.0f, 4.0f, 0.1f});  // apart, and closing in for a second
  StepSeconds(0.3);                                           // before the third lands
  EXPECT_NEAR(Pos(high).y, 1.53f, 0.02f) << "pushed out of the lower one";
  EXPECT_NEAR(Pos(high).x, 0.1f, 0.02f) << "pushed straight up, not flung aside";
  StepSeconds(4.0);
  EXPECT_NEAR(Pos(low).y, 0.51f, 0.006f);
  EXPECT_NEAR(Pos(high).y, 1.53f, 0.01f);
  EXPECT_NEAR(Pos(dropped).y, 2.55f, 0.015f) << "it lands on the stack";
  EXPECT_TRUE(dropped->GetComponent<Rigidbody>()->IsSleeping());
}

// A block on the floor carries a small box and a spinning one, so their island never sleeps.
// The small box, at rest beside the spinner, is held as ground (asleep on its own) and lets
// go when the block under it goes, when something falls onto it, and when the game pushes it.
TEST_F(PhysicsTest, ARestingPieceInAMovingPileIsHeldAndLetGoWhenDisturbed) {
  for (const char* disturbance : {"support goes", "a box lands on it", "pushed"}) {
    SCOPED_TRACE(disturbance);
    Boot();
    physics = engine().AddSystem(std::make_unique<PhysicsSystem>());
    Floor();
    GameObject* block = Box({0.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 1.0f});
    GameObject* small = Box({-0.5f, 1.25f, 0.0f}, glm::vec3(0.5f));
    GameObject* spinner = Box({0.5f, 1.25f, 0.0f}, glm::vec3(0.5f));
    auto spin = [&] { spinner->GetComponent<Rigidbody>()->SetAngularVelocity({0.0f, 6.0f, 0.0f}); };
    auto* rb = small->GetComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i, Step()) spin();
    EXPECT_GT(physics->stats().awakeBodies, 0) << "the spinner keeps the island awake";
    EXPECT_TRUE(rb->IsSleeping()) << "held once it has rested a while";
    EXPECT_EQ(physics->stats().heldBodies, 1)
        << "the block touches the spinner, so only the small box";
    const glm::vec3 heldAt = Pos(small);
    for (int i = 0; i < 30; ++i, Step()) spin();
    EXPECT_EQ(Pos(small), heldAt) << "held means not moved at all";

    if (disturbance == std::string("support goes")) {
      engine().Destroy(block);
      for (int i = 0; i < 90; ++i, Step()) spin();
      EXPECT_NEAR(Pos(small).y, 0.25f, 0.03f) << "it fell to the floor";
    } else if (disturbance == std::string("a box lands on it")) {
      // From high enough to come from out of reach and hit within one step (15 units/s, a
      // quarter unit a step).
      GameObject* falling = Box(heldAt + glm::vec3(0.0f, 12.0f, 0.0f), glm::vec3(0.4f));
      bool letGo = false;
      for (int i = 0; i < 150; ++i, Step()) {
        spin();
        letGo = letGo || !rb->IsSleeping();
      }
      EXPECT_TRUE(letGo) << "the landing lets it go";
      EXPECT_NEAR(Pos(falling).y, heldAt.y + 0.25f + 0.2f, 0.03f) << "which ends on top of it";
    } else {
      rb->SetVelocity({-2.0f, 0.0f, 0.0f});
      Step(30);
      EXPECT_LT(Pos(small).x, heldAt.x - 0.2f) << "a held body the game sets moving moves";
    }
  }
}

// A pile of `bigPile` bodies or more holds a body buried deeper than `buriedDepth` under its
// top once it has moved slower than `buriedHoldSpeed` (1 unit/s) for 0.2 s, where any other
// body must be slower than `holdSpeed` (0.1). Here a column of five boxes stands on the floor
// (its top box at 2.25) and one box slides along the floor at about 0.4 units/s, pushed again
// each step; a box rushing along the floor faster than `buriedWakeSpeed` is not part of it, nor
// is a static wall 6 units tall standing apart on the same floor (its top is no pile's top).
TEST_F(PhysicsTest, ASlowBodyDeepInABigPileIsHeldAndNowhereElse) {
  struct Case {
    const char* name;
    int bigPile;
    float buriedDepth;
    bool held;
    bool wall = false;
  };
  for (const Case& c : {Case{"six bodies in a pile of at least six", 6, 1.0f, true},
                        Case{"six bodies, seven needed", 7, 1.0f, false},
                        Case{"a fast box would make seven", 7, 1.0f, false},
                        Case{"deep enough under the top: 1.75 units", 6, 1.75f, true},
                        Case{"not deep enough: 2.25 units", 6, 2.25f, false},
                        Case{"a tall wall apart: still deep enough", 6, 1.75f, true, true},
                        Case{"a tall wall apart: still not deep enough", 6, 2.25f, false, true},
                        Case{"a tall wall apart: still six bodies", 7, 1.0f, false, true}}) {
    SCOPED_TRACE(c.name);
    Boot();
    engine::PhysicsSettings settings = PileTuning::Settings();
    settings.bigPile = c.bigPile;
    settings.buriedDepth = c.buriedDepth;
    physics = engine().AddSystem(std::make_unique<PhysicsSystem>(settings));
    Floor();
    if (c.wall) Box({0.0f, 3.0f, -3.0f}, {1.0f, 6.0f, 1.0f}, 0, false);
    for (int i = 0; i < 5; ++i) Box({3.0f, 0.25f + 0.5f * i, 0.0f}, glm::vec3(0.5f));
    GameObject* slider = Box({-3.0f, 0.25f, 0.0f}, glm::vec3(0.5f));
    auto* rb = slider->GetComponent<Rigidbody>();
    Step(30);  // the column comes to rest (and is held)
    Rigidbody* fast = c.name == std::string("a fast box would make seven")
                          ? Box({-4.0f, 0.25f, 3.0f}, glm::vec3(0.5f))->GetComponent<Rigidbody>()
                          : nullptr;
    bool held = false;
    for (int i = 0; i < 30 && !held; ++i) {
      rb->SetVelocity({0.5f, 0.0f, 0.0f});
      if (fast) fast->SetVelocity({3.0f, 0.0f, 0.0f});
      Step();
      held = rb->IsSleeping();
    }
    EXPECT_EQ(held, c.held);
  }
}

TEST_F(PhysicsTest, PileOfTilesSettlesSleepsAndWakesWhenAPieceIsLifted) {
  Floor();
  for (auto [x, z] : {std::pair{-4.5f, 0.0f}, {4.5f, 0.0f}, {0.0f, -4.5f}, {0.0f, 4.5f}}) {
    GameObject* wall =
        Box({x, 2.0f, z}, x == 0.0f ? glm::vec3(10, 4, 1) : glm::vec3(1, 4, 10), 0, false);
    wall->name = "wall";
  }
  GameObject* templ = Box({0.0f, 0.0f, 0.0f}, {1.0f, 0.12f, 1.0f});
  templ->SetActive(false);
  engine::Random::Seed(3);
  std::vector<GameObject*> pile;
  // One tile a frame from a drop point circling at 540 degrees a second, as a level drops them.
  for (int i = 0; i < 90; ++i) {
    const float a = glm::radians(540.0f) * i / 60.0f;
    GameObject* t = engine().Instantiate(templ);
    t->transform()->localScale *= 1.5f;
    t->transform()->SetPosition({1.5f * std::cos(a), 4.0f, 1.5f * std::sin(a)});
    t->transform()->SetRotation(engine::Random::rotation());
    pile.push_back(t);
    Step();
  }
  float settled = -1.0f;
  for (int frame = 0; frame < 60 * 10 && settled < 0.0f; ++frame) {
    Step();
    if (physics->stats().awakeBodies == 0) settled = frame / 60.0f;
  }
  ASSERT_GE(settled, 0.0f) << "the pile is still moving 10 s after the last tile";
  for (GameObject* t : pile) {
    EXPECT_GT(Pos(t).y, 0.0f) << "no tile went through the floor";
    EXPECT_LT(glm::length(glm::vec2(Pos(t).x, Pos(t).z)), 5.7f) << "none left the walled area";
  }

  // Lifting the highest tile out wakes what it touched; the pile settles again.
  GameObject* top = pile.front();
  for (GameObject* t : pile)
    if (Pos(t).y > Pos(top).y) top = t;
  top->GetComponent<Rigidbody>()->SetKinematic(true);
  top->transform()->localPosition.y = 6.0f;
  Step(2);
  EXPECT_GT(physics->stats().awakeBodies, 0);
  StepSeconds(6.0);
  EXPECT_EQ(physics->stats().awakeBodies, 0);

  // Picked out one by one, a quarter of a second apart, as a player does: the pile never rests
  // as a whole, and its resting tiles are held. None is held where it could not rest: woken at
  // the end, every tile stays where it lay (one held up by a tile that went would fall).
  engine::Random::Seed(5);
  int mostHeld = 0;
  for (int pick = 0; pick < 40; ++pick) {
    auto it = pile.begin() + engine::Random::Range(0, static_cast<int>(pile.size()));
    engine().Destroy(*it);
    pile.erase(it);
    for (int frame = 0; frame < 15; ++frame) {
      Step();
      mostHeld = std::max(mostHeld, physics->stats().heldBodies);
    }
  }
  EXPECT_GT(mostHeld, 10) << "resting tiles are held while others move";
  StepSeconds(6.0);
  EXPECT_EQ(physics->stats().awakeBodies, 0) << "what is left settles";
  std::vector<glm::vec3> rest;
  for (GameObject* t : pile) {
    rest.push_back(Pos(t));
    t->GetComponent<Rigidbody>()->WakeUp();
  }
  StepSeconds(2.0);
  float moved = 0.0f;
  for (size_t i = 0; i < pile.size(); ++i)
    moved = std::max(moved, glm::length(Pos(pile[i]) - rest[i]));
  EXPECT_LT(moved, 0.25f) << "units, the farthest a woken tile went";
  for (GameObject* t : pile) EXPECT_GT(Pos(t).y, 0.0f);
}

}  // namespace
