#pragma once
// Box against box, as Bullet's own box-box algorithm does it (the same detector, the same
// persistent contact points), except that a pair holds a contact manifold only while its boxes
// touch. Bullet's gives every pair of overlapping bounds a manifold for good; in a pile of
// tilted tiles four pairs in five are bounds that overlap without touching, and their empty
// manifolds were sorted into islands and walked by the solver every step.
//
// Register it on a dispatcher whose collision configuration's algorithm pool fits it
// (`m_customCollisionAlgorithmMaxElementSize` at least `BoxPairAlgorithm::Size()`), and keep
// what Register returns until the dispatcher is gone:
//   auto boxPairs = BoxPairAlgorithm::Register(dispatcher);
// Depends on Bullet only.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <memory>

class btCollisionDispatcher;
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
  // Box against box on this dispatcher from now on; the result must outlive the dispatcher.
  static std::unique_ptr<btCollisionAlgorithmCreateFunc> Register(btCollisionDispatcher& dispatcher);

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool own_ = false;  // the manifold is ours to make and to give back
};

}  // namespace engine
