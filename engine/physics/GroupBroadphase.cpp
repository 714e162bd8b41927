/*
 * A Bullet broadphase that keeps one bounding-box tree per collision filter group, so a search for
 * pairs can skip whole groups that a proxy's mask excludes. Creating a proxy or moving its leaf
 * adds new pairs at once, while pairs that have drifted apart stay in the cache until
 * calculateOverlappingPairs sweeps them out. `leavesMoved_` links the two, letting the sweep be
 * skipped when nothing moved. Ray and box queries walk the trees of all groups and leave filtering
 * to the callback.
 */
#include "engine/physics/GroupBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace fw {

// Remembers its leaf and tree so that moving or removing it needs no search. The tree pointer
// stays good as `trees_` grows, because trees are allocated one by one and deleted only with the
// broadphase.
struct GroupBroadphase::Proxy : btBroadphaseProxy {
  Proxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask)
      : btBroadphaseProxy(aabbMin, aabbMax, userPtr, group, mask) {}
  btDbvtNode* leaf = nullptr;
  Tree* tree = nullptr;
};

namespace {

// Hands every leaf it reaches to a broadphase callback.
struct LeafTester : btDbvt::ICollide {
  explicit LeafTester(btBroadphaseAabbCallback& c) : callback(c) {}
  void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
  btBroadphaseAabbCallback& callback;
};

// Pairs one proxy with every leaf it reaches; the pair cache applies both sides' filters.
struct PairMaker : btDbvt::ICollide {
  PairMaker(btOverlappingPairCache& p, btBroadphaseProxy* self) : pairs(p), proxy(self) {}
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
    // A proxy is already in its tree when its pairs are sought, so the search can reach the proxy
    // itself.
    if (other != proxy) pairs.addOverlappingPair(proxy, other);
  }
  btOverlappingPairCache& pairs;
  btBroadphaseProxy* proxy;
};

}  // namespace

// One traversal stack is allocated here and shared by all ray tests, so two rayTest calls on the
// same broadphase must not overlap in time.
GroupBroadphase::GroupBroadphase() { rayStack_.resize(btDbvt::DOUBLE_STACKSIZE); }

GroupBroadphase::~GroupBroadphase() {
  for (Tree* t : trees_) delete t;
}

// Matches the whole group value, not single bits: group 3 gets its own tree beside those of 1 and
// 2. A tree is kept even after its last proxy leaves.
GroupBroadphase::Tree& GroupBroadphase::TreeOf(int group) {
  for (Tree* t : trees_)
    if (t->group == group) return *t;
  trees_.push_back(new Tree);
  trees_.back()->group = group;
  return *trees_.back();
}

void GroupBroadphase::FindPairs(Proxy& p) {
  PairMaker maker(pairs_, &p);
  for (Tree* t : trees_) {
    // Only this proxy's mask is tested here. With mask 6, the tree of group 1 is skipped and those
    // of 2 and 4 are searched.
    if ((t->group & p.m_collisionFilterMask) == 0) continue;  // no pair can come of this tree
    t->dbvt.collideTV(t->dbvt.m_root, p.leaf->volume, maker);
  }
}

btBroadphaseProxy* GroupBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int /*shapeType*/,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* /*dispatcher*/) {
  auto* p = new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  p->m_uniqueId = ++nextId_;
  p->tree = &TreeOf(collisionFilterGroup);
  // The leaf has to exist before FindPairs, which searches with the leaf's volume.
  p->leaf = p->tree->dbvt.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
  FindPairs(*p);
  return p;
}

void GroupBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  p->tree->dbvt.remove(p->leaf);
  // The pair cache holds pointers to the proxy, so its pairs have to go before the delete.
  pairs_.removeOverlappingPairsContainingProxy(p, dispatcher);
  delete p;
}

void GroupBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* /*dispatcher*/) {
  auto* p = static_cast<Proxy*>(proxy);
  btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
  btDbvt& tree = p->tree->dbvt;
  bool moved = true;
  if (Intersect(p->leaf->volume, aabb)) {
    // Grown by Bullet's leaf margin; false while it is still inside its leaf.
    moved = tree.update(p->leaf, aabb, btVector3(0, 0, 0), gDbvtMargin);
  } else {
    tree.update(p->leaf, aabb);  // a jump: a tight leaf where it landed
  }
  // The exact box is stored even when the leaf stays put, so getAabb reports the real bounds and
  // not the enlarged leaf.
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  if (!moved) return;
  // FindPairs only adds; this flag asks the next calculateOverlappingPairs to drop the pairs that
  // the move has separated.
  leavesMoved_ = true;
  FindPairs(*p);
}

void GroupBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void GroupBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  LeafTester tester(rayCallback);
  for (Tree* t : trees_)
    t->dbvt.rayTestInternal(t->dbvt.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                            rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
}

void GroupBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  LeafTester tester(callback);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (Tree* t : trees_) t->dbvt.collideTV(t->dbvt.m_root, bounds, tester);
}

void GroupBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Spreads tree upkeep over many calls, with one pass plus one per hundred leaves: a tree of 250
  // leaves gets 3.
  for (Tree* t : trees_) t->dbvt.optimizeIncremental(1 + t->dbvt.m_leaves / 100);
  if (!leavesMoved_) return;
  leavesMoved_ = false;
  btBroadphasePairArray& pairs = pairs_.getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    const auto* a = static_cast<const Proxy*>(pairs[i].m_pProxy0);
    const auto* b = static_cast<const Proxy*>(pairs[i].m_pProxy1);
    // Compares leaf volumes, as FindPairs does, not the exact boxes. A pair therefore survives
    // small movements inside the margin instead of being dropped and found again.
    if (Intersect(a->leaf->volume, b->leaf->volume)) {
      ++i;
      continue;
    }
    // Removing moves the last pair into this slot: look at the same index again.
    pairs_.removeOverlappingPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1, dispatcher);
  }
}

void GroupBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  bool any = false;
  // This zero-size box at the origin is the result when no tree has a leaf.
  btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  for (const Tree* t : trees_) {
    // An empty tree has no root to read a volume from.
    if (t->dbvt.empty()) continue;
    // The first volume replaces the placeholder instead of merging with it; otherwise the result
    // would always stretch to include the origin.
    if (any) Merge(bounds, t->dbvt.m_root->volume, bounds);
    else bounds = t->dbvt.m_root->volume;
    any = true;
  }
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

}  // namespace fw
