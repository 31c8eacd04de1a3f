#include "engine/physics/box_pair_algorithm.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace engine {
namespace {

// The same bits as another type of the same size (the browser's library has no std::bit_cast).
template <typename To, typename From>
To BitsAs(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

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
  void addContactPoint(const btVector3& normal, const btVector3& position,
                       btScalar depth) override {
    if (count < kMax) points[count++] = {normal, position, depth};
  }
};

// What a pair found apart keeps in the broadphase pair's spare word (an int on every target,
// wasm32's pointer included): the sum of the two travel totals below which the boxes cannot
// touch, as a float's bits. It is always above zero, so Bullet's zero reads as no note.
float ReadNote(const btBroadphasePair& pair) { return BitsAs<float>(pair.m_internalTmpValue); }
void WriteNote(btBroadphasePair& pair, float below) {
  pair.m_internalTmpValue = BitsAs<int>(below);
}

// A body's published travel total; NaN (Bullet's -1 in the word) for one nobody tracks.
float TravelOf(const btCollisionObject* o) { return BitsAs<float>(o->getUserIndex3()); }

// The most any point within `reach` of the origin moved from `from` to `to`: the centre's shift
// plus the turn's. A turn by an angle t moves a point at r by 2 r sin(t/2), and the two bases
// differ by 2 sin(t/2) times the square root of two in the Frobenius norm.
btScalar Travel(const btTransform& from, const btTransform& to, btScalar reach) {
  const btMatrix3x3& a = from.getBasis();
  const btMatrix3x3& b = to.getBasis();
  const btScalar f2 = (a[0] - b[0]).length2() + (a[1] - b[1]).length2() + (a[2] - b[2]).length2();
  return (to.getOrigin() - from.getOrigin()).length() + btSqrt(0.5f * f2) * reach;
}

// A lower bound on the distance between two boxes (half extents with margin, centred on their
// poses): the widest gap along any of the six face normals, or between the spheres about their
// corners. Negative when neither separates them.
btScalar Gap(const btVector3& ha, const btTransform& ta, const btVector3& hb,
             const btTransform& tb) {
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  btScalar best = d.length() - ha.length() - hb.length();
  const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());  // b's axes in a's frame
  const btVector3 da = d * ta.getBasis();                             // the offset in a's frame
  const btVector3 db = d * tb.getBasis();                             // and in b's
  for (int i = 0; i < 3; ++i) {
    const btScalar bOnA =
        hb.x() * btFabs(r[i][0]) + hb.y() * btFabs(r[i][1]) + hb.z() * btFabs(r[i][2]);
    best = btMax(best, btFabs(da[i]) - ha[i] - bOnA);
    const btScalar aOnB =
        ha.x() * btFabs(r[0][i]) + ha.y() * btFabs(r[1][i]) + ha.z() * btFabs(r[2][i]);
    best = btMax(best, btFabs(db[i]) - hb[i] - aOnB);
  }
  return best;
}

// What rounding may take from a gap or a sum of totals near `size` (units): a few parts in a
// million of it, and a tenth of a millimetre besides for the detector's own rounding.
btScalar Slack(btScalar size) { return 1e-4f + 1e-6f * size; }

}  // namespace

BoxPairAlgorithm::BoxPairAlgorithm(btPersistentManifold* shared,
                                   const btCollisionAlgorithmConstructionInfo& ci,
                                   const btCollisionObjectWrapper* a,
                                   const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(ci, a, b), manifold_(shared) {}

BoxPairAlgorithm::~BoxPairAlgorithm() {
  if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void BoxPairAlgorithm::processCollision(const btCollisionObjectWrapper* a,
                                        const btCollisionObjectWrapper* b,
                                        const btDispatcherInfo& info, btManifoldResult* out) {
  const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
  const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
  if (!manifold_) {
    // Centres farther apart than the boxes' corners reach cannot touch (a quarter of the
    // pairs of a pile of tiles): no need for the detector.
    const btScalar reach =
        boxA->getHalfExtentsWithMargin().length() + boxB->getHalfExtentsWithMargin().length();
    if ((a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin()).length2() >
        reach * reach)
      return;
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
    for (int i = 0; i < found.count; ++i)
      out->addContactPoint(found.points[i].normal, found.points[i].position, found.points[i].depth);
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

btCollisionAlgorithm* BoxPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(Size());
  return new (mem) BoxPairAlgorithm(ci.m_manifold, ci, a, b);
}

std::unique_ptr<btCollisionAlgorithmCreateFunc> BoxPairAlgorithm::Register(
    btCollisionDispatcher& dispatcher) {
  auto func = std::make_unique<CreateFunc>();
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, func.get());
  dispatcher.setNearCallback(&BoxPairAlgorithm::NearCallback);
  return func;
}

void BoxPairAlgorithm::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info) {
  if (info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!dispatcher.needsCollision(a, b)) return;
  if (const float below = ReadNote(pair); below > 0) {
    // Still apart: the algorithm would find no contact and hold no manifold.
    if (TravelOf(a) + TravelOf(b) < below) return;
    WriteNote(pair, 0);
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);

  const btCollisionShape* sa = a->getCollisionShape();
  const btCollisionShape* sb = b->getCollisionShape();
  if (!pair.m_algorithm || sa->getShapeType() != BOX_SHAPE_PROXYTYPE ||
      sb->getShapeType() != BOX_SHAPE_PROXYTYPE)
    return;
  if (static_cast<const BoxPairAlgorithm*>(pair.m_algorithm)->touching()) return;
  const float travel = TravelOf(a) + TravelOf(b);
  if (!std::isfinite(travel)) return;  // a body nobody tracks
  const btScalar gap =
      Gap(static_cast<const btBoxShape*>(sa)->getHalfExtentsWithMargin(), a->getWorldTransform(),
          static_cast<const btBoxShape*>(sb)->getHalfExtentsWithMargin(), b->getWorldTransform());
  const btScalar below = travel + gap - Slack(travel + btFabs(gap));
  if (below > travel) WriteNote(pair, below);
}

bool BoxPairAlgorithm::KnownApart(const btBroadphasePair& pair) { return ReadNote(pair) > 0; }

void BodyTravel::Update(btCollisionObject& o, btScalar reach) {
  const btTransform& now = o.getWorldTransform();
  if (!seen_) {
    seen_ = true;
  } else if (now.getOrigin() == last_.getOrigin() && now.getBasis()[0] == last_.getBasis()[0] &&
             now.getBasis()[1] == last_.getBasis()[1] && now.getBasis()[2] == last_.getBasis()[2]) {
    return;  // unmoved (asleep, or static): the published total stands
  } else {
    // The bound's own rounding, taken up generously.
    total_ += static_cast<double>(Travel(last_, now, reach)) * (1.0 + 1e-5) + 1e-7;
  }
  last_ = now;
  Publish(o);
}

btScalar BodyTravel::ReachOf(const btCollisionShape& shape) {
  btTransform id;
  id.setIdentity();
  btVector3 mn, mx;
  shape.getAabb(id, mn, mx);
  return btMax(mn.length(), mx.length());
}

void BodyTravel::Publish(btCollisionObject& o) const {
  o.setUserIndex3(BitsAs<int>(static_cast<float>(total_)));
}

}  // namespace engine
