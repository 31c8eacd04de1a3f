#include "engine/physics/box_pair_algorithm.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <new>

namespace engine {
namespace {

// The detector's points, kept until we know there are any (box against box gives at most 4).
struct PointBuffer : btDiscreteCollisionDetectorInterface::Result {
  struct Point {
    btVector3 normal, position;
    btScalar depth;
  };
  static constexpr int kMax = 8;
  Point points[kMax];
  int count = 0;

  void setShapeIdentifiersA(int, int) override {}
  void setShapeIdentifiersB(int, int) override {}
  void addContactPoint(const btVector3& normal, const btVector3& position, btScalar depth) override {
    if (count < kMax) points[count++] = {normal, position, depth};
  }
};

}  // namespace

BoxPairAlgorithm::BoxPairAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                                   const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(ci, a, b), manifold_(shared) {}

BoxPairAlgorithm::~BoxPairAlgorithm() {
  if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void BoxPairAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        const btDispatcherInfo& info, btManifoldResult* out) {
  const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
  const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
  if (!manifold_) {
    // Centres farther apart than the boxes' corners reach cannot touch (a quarter of the
    // pairs of a pile of tiles): no need for the detector.
    const btScalar reach = boxA->getHalfExtentsWithMargin().length() + boxB->getHalfExtentsWithMargin().length();
    if ((a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin()).length2() > reach * reach) return;
  }
  btDiscreteCollisionDetectorInterface::ClosestPointInput input;
  input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
  input.m_transformA = a->getWorldTransform();
  input.m_transformB = b->getWorldTransform();
  btBoxBoxDetector detector(boxA, boxB);
  if (manifold_) {
    out->setPersistentManifold(manifold_);
    detector.getClosestPoints(input, *out, info.m_debugDraw);
  } else {
    PointBuffer found;
    detector.getClosestPoints(input, found, info.m_debugDraw);
    if (found.count == 0) return;  // apart, and nothing kept from before
    manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    own_ = true;
    out->setPersistentManifold(manifold_);
    for (int i = 0; i < found.count; ++i) out->addContactPoint(found.points[i].normal, found.points[i].position, found.points[i].depth);
  }
  if (!own_) return;  // the owner of a shared manifold refreshes it
  out->refreshContactPoints();
  if (manifold_->getNumContacts() == 0) {
    m_dispatcher->releaseManifold(manifold_);
    manifold_ = nullptr;
    own_ = false;
  }
}

void BoxPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ && own_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* BoxPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                             const btCollisionObjectWrapper* a,
                                                                             const btCollisionObjectWrapper* b) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(Size());
  return new (mem) BoxPairAlgorithm(ci.m_manifold, ci, a, b);
}

std::unique_ptr<btCollisionAlgorithmCreateFunc> BoxPairAlgorithm::Register(btCollisionDispatcher& dispatcher) {
  auto func = std::make_unique<CreateFunc>();
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, func.get());
  return func;
}

}  // namespace engine
