#pragma once
// Box against box, as Bullet's own box-box algorithm does it (the same detector, the same
// persistent contact points), except that a pair holds a contact manifold only while its boxes
// touch. Bullet's gives every pair of overlapping bounds a manifold for good; in a pile of
// tilted tiles four pairs in five are bounds that overlap without touching, and their empty
// manifolds were sorted into islands and walked by the solver every step.
//
// A pair of boxes found apart also notes, in the broadphase pair itself, how far apart they
// were at least; until the two bodies together may have moved that far (see BodyTravel), the
// pair is passed over without touching its algorithm, which the pair walk would otherwise
// fetch from memory for every pair of overlapping bounds each step. Bodies without a
// BodyTravel are tested every step.
//
// Register it on a dispatcher whose collision configuration's algorithm pool fits it
// (`m_customCollisionAlgorithmMaxElementSize` at least `BoxPairAlgorithm::Size()`), and keep
// what Register returns until the dispatcher is gone:
//   auto boxPairs = BoxPairAlgorithm::Register(dispatcher);
// Depends on Bullet only.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

#include <memory>

class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
struct btBroadphasePair;
struct btDispatcherInfo;
class btPersistentManifold;

namespace engine {

class BoxPairAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  // `shared`: a manifold the caller owns (a compound's children share their parent's), or null.
  BoxPairAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                   const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);
  ~BoxPairAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* out) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.0f;  // as Bullet's: continuous collision is done by the world's swept spheres
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;
  };
  static int Size() { return static_cast<int>(sizeof(BoxPairAlgorithm)); }
  // Box against box on this dispatcher from now on, and its pair walk passing over pairs
  // known to be apart; the result must outlive the dispatcher.
  static std::unique_ptr<btCollisionAlgorithmCreateFunc> Register(
      btCollisionDispatcher& dispatcher);
  // The dispatcher's near callback (Bullet's default with the pass-over in front).
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);

  // The pair holds the note of boxes found apart (for tests and counters).
  static bool KnownApart(const btBroadphasePair& pair);

  bool touching() const { return manifold_ != nullptr; }

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool own_ = false;  // the manifold is ours to make and to give back
};

// How far any point of one body may have come since it was first seen: a running total (units)
// that the body's owner brings up to date before each step, published on the collision object
// for the pair walk. A box pair found apart at totals a and b with a gap g cannot touch while
// the totals sum to less than a + b + g. A body whose shape changes must leave the world and
// come back (its pairs, and their notes, go with it), as PhysicsBody::Rebuild does.
class BodyTravel {
 public:
  // Adds the most any point within `reach` of the body's origin can have moved since the last
  // call (the centre's shift plus the turn times the reach) and publishes the total on `o`.
  void Update(btCollisionObject& o, btScalar reach);
  double total() const { return total_; }
  // The reach Update wants for a body of this shape: from its origin to the farthest corner of
  // its bounds.
  static btScalar ReachOf(const btCollisionShape& shape);

 private:
  void Publish(btCollisionObject& o) const;

  double total_ = 0;
  btTransform last_ = btTransform::getIdentity();  // the pose at the last call, once seen_
  bool seen_ = false;
};

}  // namespace engine
