// Pairs of boxes found apart are passed over until their bodies may have closed the gap. The
// pass-over must never change what the world does: each case runs two identical Bullet worlds,
// one whose bodies report their travel and one whose bodies do not (so every pair is tested
// every step), and asks for bit-identical poses.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/box_pair_algorithm.h"

namespace {

using engine::BodyTravel;
using engine::BoxPairAlgorithm;

class BoxWorld {
 public:
  explicit BoxWorld(bool trackTravel, btVector3 gravity = btVector3(0, -9.81f, 0))
      : track_(trackTravel) {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize = BoxPairAlgorithm::Size();
    config_ = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    boxPairs_ = BoxPairAlgorithm::Register(*dispatcher_);
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), &broadphase_, &solver_,
                                                       config_.get());
    world_->setGravity(gravity);
  }
  ~BoxWorld() {
    for (auto& b : bodies_) world_->removeRigidBody(b.body.get());
  }

  // mass 0: static, or kinematic when `kinematic`.
  btRigidBody* Add(const btVector3& half, const btTransform& pose, float mass,
                   bool kinematic = false) {
    Body b;
    b.shape = std::make_unique<btBoxShape>(half);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) b.shape->calculateLocalInertia(mass, inertia);
    b.body = std::make_unique<btRigidBody>(mass, nullptr, b.shape.get(), inertia);
    b.body->setWorldTransform(pose);
    b.body->setFriction(0.6f);
    if (kinematic) {
      b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
      b.body->setActivationState(DISABLE_DEACTIVATION);
    }
    b.reach = b.shape->getHalfExtentsWithMargin().length();
    world_->addRigidBody(b.body.get());
    bodies_.push_back(std::move(b));
    return bodies_.back().body.get();
  }

  void Step() {
    if (track_)
      for (auto& b : bodies_) b.travel.Update(*b.body, b.reach);
    world_->stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
    btOverlappingPairCache& pairs = *world_->getPairCache();
    for (int i = 0; i < pairs.getNumOverlappingPairs(); ++i)
      knownApart_ += BoxPairAlgorithm::KnownApart(pairs.getOverlappingPairArray()[i]);
  }

  const std::vector<btRigidBody*> Bodies() const {
    std::vector<btRigidBody*> out;
    for (auto& b : bodies_) out.push_back(b.body.get());
    return out;
  }
  long knownApart() const { return knownApart_; }  // pair-steps that ended with a note
  int Manifolds() const {
    int n = 0;
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i)
      n += dispatcher_->getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return n;
  }

 private:
  struct Body {
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btRigidBody> body;
    BodyTravel travel;
    btScalar reach = 0;
  };
  bool track_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxPairs_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Body> bodies_;
  long knownApart_ = 0;
};

btTransform Pose(const btVector3& at, const btQuaternion& turn = btQuaternion::getIdentity()) {
  return btTransform(turn, at);
}

bool Same(const btVector3& a, const btVector3& b) {
  // The same bits, not merely equal values: the two paths must give identical results.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

// Every body of both worlds in the very same pose, to the bit.
void ExpectSamePoses(const BoxWorld& tracked, const BoxWorld& plain) {
  const auto a = tracked.Bodies(), b = plain.Bodies();
  ASSERT_EQ(a.size(), b.size());
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const btTransform& x = a[i]->getWorldTransform();
    const btTransform& y = b[i]->getWorldTransform();
    bool same = Same(x.getOrigin(), y.getOrigin());
    for (int r = 0; r < 3; ++r) same = same && Same(x.getBasis()[r], y.getBasis()[r]);
    differ += !same;
  }
  EXPECT_EQ(differ, 0) << "of " << a.size() << " bodies";
}

TEST(BoxPairPassOverTest, APileOfTiltedTilesMovesExactlyAsWhenEveryPairIsTested) {
  BoxWorld tracked(true), plain(false);
  for (BoxWorld* w : {&tracked, &plain}) w->Add({10, 0.5f, 10}, Pose({0, -0.5f, 0}), 0);
  // 90 thin tiles dropped one a step over a small spot, each tilted its own way: the pile
  // holds many pairs of overlapping bounds that do not touch.
  for (int i = 0; i < 90; ++i) {
    const btTransform pose =
        Pose({0.4f * std::sin(i * 2.1f), 3.0f, 0.4f * std::cos(i * 1.7f)},
             btQuaternion(btVector3(std::sin(i * 0.7f), 1.0f, std::cos(i * 1.3f)).normalized(),
                          0.3f * i));
    for (BoxWorld* w : {&tracked, &plain}) w->Add({0.6f, 0.06f, 0.6f}, pose, 1.0f);
    tracked.Step();
    plain.Step();
  }
  for (int i = 0; i < 240; ++i) {
    tracked.Step();
    plain.Step();
  }
  ExpectSamePoses(tracked, plain);
  EXPECT_GT(tracked.knownApart(), 1000) << "pairs were passed over";
  EXPECT_EQ(plain.knownApart(), 0) << "bodies without travel are tested every step";
}

TEST(BoxPairPassOverTest, APairKnownApartMeetsWhenOneBoxOnlyTurnsOrIsMoved) {
  // A long bar turns about its own centre until it sweeps through a small box beside it: the
  // centre never moves, so only the turn (times the bar's reach of about 1) can tell the pair
  // to look again. Then the small box is put apart again and moved by hand into the bar.
  BoxWorld tracked(true, btVector3(0, 0, 0)), plain(false, btVector3(0, 0, 0));
  auto barAt = [](float degrees) {
    return Pose({0, 0, 0}, btQuaternion(btVector3(0, 1, 0), -degrees * SIMD_RADS_PER_DEG));
  };
  for (BoxWorld* w : {&tracked, &plain}) {
    w->Add({1.0f, 0.05f, 0.05f}, barAt(30), 0,
           true);  // kinematic, its end at (cos, 0, sin) of the angle
    // 0.24 from the bar's axis at 30 degrees (about 0.12 between the boxes), on it at 56.3.
    w->Add({0.05f, 0.05f, 0.05f}, Pose({0.3f, 0, 0.45f}), 1.0f);
  }
  auto both = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      tracked.Step();
      plain.Step();
    }
  };
  both(5);
  EXPECT_EQ(tracked.knownApart(), 5) << "one pair, apart";
  EXPECT_EQ(tracked.Manifolds(), 0);
  for (int deg = 31; deg <= 56; ++deg) {
    for (BoxWorld* w : {&tracked, &plain})
      w->Bodies()[0]->setWorldTransform(barAt(static_cast<float>(deg)));
    both(1);
  }
  EXPECT_GT(plain.Bodies()[1]->getWorldTransform().getOrigin().distance(btVector3(0.3f, 0, 0.45f)),
            0.05f)
      << "the bar hit the box";
  ExpectSamePoses(tracked, plain);

  const long before = tracked.knownApart();
  for (BoxWorld* w : {&tracked, &plain}) {
    btRigidBody* box = w->Bodies()[1];
    box->setWorldTransform(Pose({-0.3f, 0, 0.6f}));  // 0.55 from the bar's axis at 56 degrees
    box->setLinearVelocity(btVector3(0, 0, 0));
    box->setAngularVelocity(btVector3(0, 0, 0));
  }
  both(5);
  EXPECT_EQ(tracked.Manifolds(), 0);
  EXPECT_GT(tracked.knownApart(), before);
  for (BoxWorld* w : {&tracked, &plain})
    w->Bodies()[1]->setWorldTransform(Pose({0.28f, 0.02f, 0.41f}));  // on the bar
  both(1);
  EXPECT_EQ(plain.Manifolds(), 1) << "moved by hand into the bar";
  EXPECT_EQ(tracked.Manifolds(), 1);
  ExpectSamePoses(tracked, plain);
}

TEST(BoxPairPassOverTest, TravelIsTheMostAnyPointWithinReachMoved) {
  btBoxShape shape(btVector3(1, 1, 1));
  btRigidBody body(1.0f, nullptr, &shape);
  BodyTravel travel;
  body.setWorldTransform(Pose({0, 0, 0}));
  travel.Update(body, 2.0f);
  EXPECT_EQ(travel.total(), 0.0);
  body.setWorldTransform(Pose({3, 4, 0}));  // a shift of 5
  travel.Update(body, 2.0f);
  EXPECT_NEAR(travel.total(), 5.0, 1e-4);
  // A quarter turn in place moves a point at 2 from the axis by the chord 2 sqrt(2).
  body.setWorldTransform(Pose({3, 4, 0}, btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI)));
  travel.Update(body, 2.0f);
  EXPECT_NEAR(travel.total(), 5.0 + 2.0 * std::sqrt(2.0), 1e-4);
  travel.Update(body, 2.0f);  // not moved: nothing added
  EXPECT_NEAR(travel.total(), 5.0 + 2.0 * std::sqrt(2.0), 1e-4);
  EXPECT_GE(travel.total(), 5.0 + 2.0 * std::sqrt(2.0)) << "never less than the true travel";
}

}  // namespace
