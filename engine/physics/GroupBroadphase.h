// Bullet broadphase that keeps one bounding-volume tree per collision filter group and looks for
// new pairs of a moved object only in the trees of the groups its mask accepts.
//
// Bullet's own tree broadphase searches every tree for overlaps whenever an object moves and
// filters the pairs by group afterwards. A crowd of colliders the game moves, which pair only with
// a few triggers and bodies, would then search the whole crowd each time one of them moves. Here
// such a move searches the trigger and body trees only; the crowd's own tree is walked by rays and
// by the objects whose masks name it. Pairs, rays and box queries are otherwise Bullet's: the same
// fattened leaves (a margin and the motion), the same pair cache and the same ray walk.
#pragma once

#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace fw {

class GroupBroadphase : public btBroadphaseInterface {
 public:
  GroupBroadphase();
  ~GroupBroadphase() override;
  GroupBroadphase(const GroupBroadphase&) = delete;
  GroupBroadphase& operator=(const GroupBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  // Drops the pairs whose leaves no longer overlap and keeps the trees balanced.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

 private:
  struct Proxy;
  struct Tree {
    int group = 0;
    btDbvt dbvt;
  };
  Tree& TreeOf(int group);
  void FindPairs(Proxy& p);

  std::vector<Tree*> trees_;  // few (one per group in use), owned
  btHashedOverlappingPairCache pairs_;
  btAlignedObjectArray<const btDbvtNode*> rayStack_;
  int nextId_ = 0;
  bool leavesMoved_ = false;  // since the last clean-up of the pairs
};

}  // namespace fw
