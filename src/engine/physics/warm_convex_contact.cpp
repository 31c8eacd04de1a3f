#include "engine/physics/warm_convex_contact.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btPoolAllocator.h>

namespace engine {
namespace {

// Bullet 3 gives every contact point that has rolling friction three rows of its own (spinning
// about the normal, rolling about two axes across it), each solved every iteration: on a pile of
// objects, three rows in five. Its solver still keeps a count meant for one such point a
// manifold, but never counts it down; here one point is all there is: the deepest carries the
// pair's rolling and spinning friction, the others none. A piece resting on several points
// cannot roll on them anyway; a round one touches at one or two.
void OneRollingPoint(btPersistentManifold& m) {
  const int n = m.getNumContacts();
  if (n < 2) return;
  int deepest = 0;
  btScalar rolling = 0, spinning = 0;
  for (int i = 0; i < n; ++i) {
    const btManifoldPoint& p = m.getContactPoint(i);
    rolling = btMax(rolling, p.m_combinedRollingFriction);
    spinning = btMax(spinning, p.m_combinedSpinningFriction);
    if (p.getDistance() < m.getContactPoint(deepest).getDistance()) deepest = i;
  }
  if (!(rolling > 0)) return;  // no rows for any point
  for (int i = 0; i < n; ++i) {
    btManifoldPoint& p = m.getContactPoint(i);
    p.m_combinedRollingFriction = i == deepest ? rolling : 0;
    p.m_combinedSpinningFriction = i == deepest ? spinning : 0;
  }
}

class WarmConvexAlgorithm : public btConvexConvexAlgorithm {
 public:
  WarmConvexAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                      btConvexPenetrationDepthSolver* pd)
      : btConvexConvexAlgorithm(shared, ci, a, b, pd, 0, 3),
        manifold_(shared),
        shared_(shared != nullptr) {}

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* out) override {
    if (manifold_ && StillApart(a, b)) return;
    if (!manifold_ || !Warm(a, b, out)) {
      gap_ = -1.0f;
      btConvexConvexAlgorithm::processCollision(a, b, info, out);
      if (!manifold_) {  // made by that first call
        btManifoldArray made;
        getAllContactManifolds(made);
        if (made.size() == 1) manifold_ = made[0];
      }
      Seed(a, b);
    }
    if (manifold_ && !shared_) OneRollingPoint(*manifold_);
  }

 private:
  // After a step of Bullet's own test the next search starts along the centres' direction (from
  // the second to the first, in the first shape's frame): that test's separating axis is not
  // reachable from here.
  void Seed(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    const btTransform& ta = a->getWorldTransform();
    guess_ = (ta.getOrigin() - b->getWorldTransform().getOrigin()) * ta.getBasis();
    if (guess_.length2() < SIMD_EPSILON) guess_.setValue(1, 0, 0);
  }

  // A pair last found farther apart than the search's reach, with nothing in its manifold, stays
  // so while the two together have moved less than that gap: no point of a shape moves farther
  // than its origin's shift plus its turn (the change of its rotation, as a matrix) times its
  // reach from the origin. It then gains no contact and has none to refresh.
  bool StillApart(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) const {
    if (!(gap_ > 0.0f) || manifold_->getNumContacts() != 0) return false;
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    const btScalar moved = (ta.getOrigin() - seenA_.getOrigin()).length() +
                           (tb.getOrigin() - seenB_.getOrigin()).length() +
                           Turn(ta.getBasis(), seenA_.getBasis()) * discA_ +
                           Turn(tb.getBasis(), seenB_.getBasis()) * discB_;
    return moved < gap_;
  }
  // The Frobenius norm of the difference: at least how far the turn moves a point at distance 1.
  static btScalar Turn(const btMatrix3x3& now, const btMatrix3x3& then) {
    return btSqrt((now[0] - then[0]).length2() + (now[1] - then[1]).length2() +
                  (now[2] - then[2]).length2());
  }

  bool Warm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
            btManifoldResult* out) {
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(sa, ta, sb, tb, guess_, r))
      return false;                                             // cores overlap, or no answer
    const btVector3 between = r.witnesses[0] - r.witnesses[1];  // core to core, world, B towards A
    const btScalar core = between.length();
    if (!(core > SIMD_EPSILON)) return false;
    guess_ = between * ta.getBasis();
    const btVector3 normalOnB = between / core;
    const btScalar marginA = sa->getMarginNonVirtual(), marginB = sb->getMarginNonVirtual();
    const btScalar distance = core - marginA - marginB;
    out->setPersistentManifold(manifold_);
    // The reach Bullet's test gives its search: margins, the manifold's breaking distance and
    // the caller's closest-point distance (the manifold then keeps only what is within its own).
    const btScalar reach = marginA + marginB + manifold_->getContactBreakingThreshold() +
                           out->m_closestPointDistanceThreshold;
    if (distance < reach)
      out->addContactPoint(normalOnB, r.witnesses[1] + normalOnB * marginB, distance);
    if (!shared_) out->refreshContactPoints();
    gap_ = distance - reach;
    if (gap_ > 0.0f) {
      seenA_ = ta;
      seenB_ = tb;
      discA_ = sa->getAngularMotionDisc();
      discB_ = sb->getAngularMotionDisc();
    }
    return true;
  }

  btPersistentManifold* manifold_;
  bool shared_;  // a compound's manifold: the compound refreshes it
  btVector3 guess_{1, 0, 0};
  // The last search's gap beyond its reach (not positive: none known), and the poses and
  // reaches from the origin the shapes had then.
  btScalar gap_ = -1.0f;
  btScalar discA_ = 0.0f, discB_ = 0.0f;
  btTransform seenA_, seenB_;
};

struct WarmConvexCreateFunc : btCollisionAlgorithmCreateFunc {
  btGjkEpaPenetrationDepthSolver penetration;  // what Bullet's default configuration uses
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) override {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(WarmConvexAlgorithm));
    return new (mem) WarmConvexAlgorithm(ci.m_manifold, ci, a, b, &penetration);
  }
};

}  // namespace

int WarmConvexContactBytes() { return static_cast<int>(sizeof(WarmConvexAlgorithm)); }

void RegisterWarmConvexContacts(btCollisionDispatcher& dispatcher,
                                btDefaultCollisionConfiguration& config) {
  // The dispatcher hands out algorithms from the configuration's pool without checking sizes.
  if (config.getCollisionAlgorithmPool()->getElementSize() <
      static_cast<int>(sizeof(WarmConvexAlgorithm)))
    return;
  static WarmConvexCreateFunc create;
  dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                                         &create);
  dispatcher.registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE, &create);
}

}  // namespace engine
