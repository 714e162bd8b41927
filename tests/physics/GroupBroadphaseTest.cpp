// The grouped broadphase against brute force: a dense crowd that pairs with none of its own, a few
// triggers, bodies and body stand-ins, moved in small steps and in jumps. Every accepted overlap
// must be a pair, no pair may be refused by the filters or far apart, and rays and box queries must
// reach every object they cross, whichever tree it sits in.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/GroupBroadphase.h"

namespace fw {
namespace {

struct Item {
  btBroadphaseProxy* proxy = nullptr;
  btVector3 min, max;
  int group = 0, mask = 0;
};

bool Overlap(const Item& a, const Item& b, btScalar grow = 0) {
  for (int i = 0; i < 3; ++i)
    if (a.min[i] - grow > b.max[i] + grow || b.min[i] - grow > a.max[i] + grow) return false;
  return true;
}

bool Accepted(const Item& a, const Item& b) { return (a.group & b.mask) && (b.group & a.mask); }

// The part of segment from..to inside the box, by slabs; true when there is one.
bool SegmentHits(const btVector3& from, const btVector3& to, const Item& box) {
  btScalar t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    const btScalar d = to[i] - from[i];
    if (std::abs(d) < 1e-9f) {
      if (from[i] < box.min[i] || from[i] > box.max[i]) return false;
      continue;
    }
    btScalar a = (box.min[i] - from[i]) / d, b = (box.max[i] - from[i]) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

// Collects what a query reaches, set up as Bullet's world ray cast sets up its callback.
struct Reached : btBroadphaseRayCallback {
  Reached(const btVector3& from, const btVector3& to) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    seen.insert(proxy);
    return true;
  }
  std::set<const btBroadphaseProxy*> seen;
};

// Groups and masks as the physics world uses them.
constexpr int kStatic = 1, kTrigger = 2, kProxy = 4, kDynamic = 8;

class GroupBroadphaseTest : public ::testing::Test {
 protected:
  void Add(int count, int group, int mask, float half) {
    std::uniform_real_distribution<float> spot(-6.0f, 6.0f);
    for (int i = 0; i < count; ++i) {
      Item it;
      const btVector3 c(spot(rng), spot(rng) * 0.2f, spot(rng));
      it.min = c - btVector3(half, half, half);
      it.max = c + btVector3(half, half, half);
      it.group = group;
      it.mask = mask;
      it.proxy = broadphase.createProxy(it.min, it.max, BOX_SHAPE_PROXYTYPE, nullptr, group, mask, &dispatcher);
      items.push_back(it);
    }
  }
  void Move(Item& it, const btVector3& by) {
    it.min += by;
    it.max += by;
    broadphase.setAabb(it.proxy, it.min, it.max, &dispatcher);
  }
  void ExpectPairsMatchBruteForce(int round) {
    broadphase.calculateOverlappingPairs(&dispatcher);
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    int expected = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        if (!Accepted(items[i], items[j]) || !Overlap(items[i], items[j])) continue;
        ++expected;
        EXPECT_NE(cache.findPair(items[i].proxy, items[j].proxy), nullptr)
            << "round " << round << ": " << i << "-" << j;
      }
    }
    ASSERT_GT(expected, 0) << "the scene makes pairs";
    const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int k = 0; k < pairs.size(); ++k) {
      const Item& a = ItemOf(pairs[k].m_pProxy0);
      const Item& b = ItemOf(pairs[k].m_pProxy1);
      EXPECT_TRUE(Accepted(a, b)) << "round " << round << ": a pair the filters refuse";
      // A leaf is its box grown by the margin when it last moved, so two leaves that overlap hold
      // boxes at most twice the margin apart on each side.
      EXPECT_TRUE(Overlap(a, b, 2 * gDbvtMargin + 1e-4f)) << "round " << round << ": a pair that came apart";
    }
  }
  const Item& ItemOf(const btBroadphaseProxy* p) const {
    return *std::find_if(items.begin(), items.end(), [p](const Item& it) { return it.proxy == p; });
  }

  std::mt19937 rng{11};
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  GroupBroadphase broadphase;
  std::vector<Item> items;
};

TEST_F(GroupBroadphaseTest, PairsMatchBruteForceWhileACrowdWalksAndJumps) {
  // A crowd dense enough that most of it overlaps, and the few objects it pairs with.
  Add(300, kStatic, kDynamic | kTrigger, 0.5f);
  Add(4, kTrigger, kStatic | kProxy | kTrigger, 2.0f);
  Add(12, kDynamic, kStatic | kDynamic, 0.6f);
  Add(12, kProxy, kTrigger, 0.6f);
  std::uniform_real_distribution<float> step(-0.08f, 0.08f), jump(-5.0f, 5.0f);
  ExpectPairsMatchBruteForce(0);
  for (int round = 1; round <= 40; ++round) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].group == kTrigger && round % 10 != 0) continue;  // triggers move now and then
      const bool jumps = (i + static_cast<std::size_t>(round)) % 17 == 0;
      Move(items[i], jumps ? btVector3(jump(rng), 0, jump(rng)) : btVector3(step(rng), step(rng), step(rng)));
    }
    // Some leave and come back, as colliders switched off and on do.
    if (round % 8 == 0) {
      Item& gone = items[static_cast<std::size_t>(round)];
      broadphase.destroyProxy(gone.proxy, &dispatcher);
      gone.proxy =
          broadphase.createProxy(gone.min, gone.max, BOX_SHAPE_PROXYTYPE, nullptr, gone.group, gone.mask, &dispatcher);
    }
    ExpectPairsMatchBruteForce(round);
    if (HasFailure()) return;
  }
}

TEST_F(GroupBroadphaseTest, RaysAndBoxQueriesReachEveryObjectTheyCross) {
  Add(300, kStatic, kDynamic | kTrigger, 0.5f);
  Add(4, kTrigger, kStatic | kProxy | kTrigger, 2.0f);
  Add(12, kDynamic, kStatic | kDynamic, 0.6f);
  std::uniform_real_distribution<float> step(-0.3f, 0.3f), spot(-8.0f, 8.0f);
  for (int round = 0; round < 5; ++round)
    for (Item& it : items) Move(it, btVector3(step(rng), step(rng), step(rng)));
  broadphase.calculateOverlappingPairs(&dispatcher);

  btVector3 worldMin, worldMax;
  broadphase.getBroadphaseAabb(worldMin, worldMax);
  for (const Item& it : items) {
    EXPECT_TRUE(it.min.x() >= worldMin.x() && it.min.y() >= worldMin.y() && it.min.z() >= worldMin.z());
    EXPECT_TRUE(it.max.x() <= worldMax.x() && it.max.y() <= worldMax.y() && it.max.z() <= worldMax.z());
  }

  int crossed = 0;
  for (int r = 0; r < 60; ++r) {
    const btVector3 from(spot(rng), 5, spot(rng)), to(spot(rng), -5, spot(rng));
    Reached reached(from, to);
    broadphase.rayTest(from, to, reached);
    for (const Item& it : items) {
      if (!SegmentHits(from, to, it)) continue;
      ++crossed;
      EXPECT_TRUE(reached.seen.count(it.proxy)) << "ray " << r << " passes an object of group " << it.group;
    }
  }
  EXPECT_GT(crossed, 60);

  const btVector3 qmin(-2, -1, -2), qmax(1, 1, 3);
  Item query;
  query.min = qmin;
  query.max = qmax;
  Reached inBox(btVector3(0, 0, 0), btVector3(1, 0, 0));
  broadphase.aabbTest(qmin, qmax, inBox);
  int inside = 0;
  for (const Item& it : items) {
    if (!Overlap(it, query)) continue;
    ++inside;
    EXPECT_TRUE(inBox.seen.count(it.proxy));
  }
  EXPECT_GT(inside, 0);
}

TEST(GroupBroadphaseEmptyTest, AnEmptyBroadphaseHasAPointForBoundsAndReachesNothing) {
  GroupBroadphase broadphase;
  btVector3 mn(1, 1, 1), mx(-1, -1, -1);
  broadphase.getBroadphaseAabb(mn, mx);
  EXPECT_EQ(mn, btVector3(0, 0, 0));
  EXPECT_EQ(mx, btVector3(0, 0, 0));
  Reached reached(btVector3(-1, 0, 0), btVector3(1, 0, 0));
  broadphase.rayTest(btVector3(-1, 0, 0), btVector3(1, 0, 0), reached);
  broadphase.calculateOverlappingPairs(nullptr);
  EXPECT_TRUE(reached.seen.empty());
}

}  // namespace
}  // namespace fw
