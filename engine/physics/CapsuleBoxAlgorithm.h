#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btPersistentManifold;

namespace engine {

// The nearest points of a segment (a to b) and a box of half extents `half` centred at the
// origin, in the box's frame: the squared distance, with the points on each.
btScalar SegmentBoxNearest(const btVector3& a, const btVector3& b, const btVector3& half,
                           btVector3& onSegment, btVector3& onBox);

// Contact points between a capsule and a box, for Bullet's dispatcher. A capsule is a segment
// with a radius and Bullet's box a smaller box with a rounded margin, so while the cores stay
// apart the contact is their nearest points in closed form: the point and normal Bullet's GJK
// iterates towards (a player standing on the ground is this case every step). Cores that
// meet need the penetration depth: those go to GJK and EPA as before.
class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);
  ~CapsuleBoxAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1);
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  // A body's compound shares one manifold among its parts' algorithms; alone, one is made.
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
};

}  // namespace engine
