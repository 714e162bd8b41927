// The submission order of a frame's meshes: what may share an instanced call and what may not,
// front to back for the opaque ones, far to near for the transparent ones, nothing lost or doubled,
// and a steady frame ordered without the heap.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/DrawOrder.h"
#include "tests/support/CountingNew.h"

namespace fw::render {
namespace {

// Two stand-in meshes: only their addresses matter.
const int kMeshes[2] = {};
const void* const kMeshA = &kMeshes[0];
const void* const kMeshB = &kMeshes[1];

// The groups as lists of indices, in submission order.
std::vector<std::vector<std::size_t>> Groups(const DrawOrder& order) {
  std::vector<std::vector<std::size_t>> out;
  for (const DrawGroup& g : order.groups()) {
    std::vector<std::size_t>& group = out.emplace_back();
    for (std::size_t i = g.first; i < g.first + g.count; ++i) group.push_back(order.opaque()[i].index);
  }
  return out;
}

TEST(DrawOrder, OnlyDrawsOfOneMeshTextureAndWindingShareACall) {
  struct Case {
    const char* name;
    std::vector<DrawItem> items;
    std::vector<std::vector<std::size_t>> groups;
  };
  const Case cases[] = {
      {"one mesh and texture, scattered in the list: one call",
       {{kMeshA, 1, false, 5, 0}, {kMeshB, 1, false, 9, 1}, {kMeshA, 1, false, 7, 2}},
       {{0, 2}, {1}}},
      {"two textures on one mesh (two materials): two calls",
       {{kMeshA, 1, false, 5, 0}, {kMeshA, 2, false, 6, 1}, {kMeshA, 1, false, 7, 2}},
       {{0, 2}, {1}}},
      {"a mirrored one turns its winding: its own call",
       {{kMeshA, 1, false, 5, 0}, {kMeshA, 1, true, 6, 1}},
       {{0}, {1}}},
      {"the same texture on two meshes: two calls", {{kMeshA, 3, false, 5, 0}, {kMeshB, 3, false, 5, 1}}, {{0}, {1}}},
  };
  DrawOrder order;
  for (const Case& c : cases) {
    order.Clear();
    for (const DrawItem& item : c.items) order.AddOpaque(item);
    order.Sort();
    EXPECT_EQ(Groups(order), c.groups) << c.name;
    for (const DrawGroup& g : order.groups()) {
      const DrawItem& first = order.opaque()[g.first];
      for (std::size_t i = g.first; i < g.first + g.count; ++i) {
        const DrawItem& it = order.opaque()[i];
        EXPECT_TRUE(it.mesh == first.mesh && it.texture == first.texture && it.mirrored == first.mirrored)
            << c.name << ": draw " << it.index << " merged into another's call";
      }
    }
  }
}

TEST(DrawOrder, OpaqueGoFrontToBackTransparentFarToNear) {
  DrawOrder order;
  // A ground far behind everything, a crowd of one mesh at several depths, a wall in between.
  order.AddOpaque({kMeshA, 1, false, DrawOrder::Depth(10.0f, 50.0f), 0});  // ground
  order.AddOpaque({kMeshB, 1, false, 8.0f, 1});
  order.AddOpaque({kMeshB, 1, false, 2.0f, 2});
  order.AddOpaque({kMeshB, 1, false, 30.0f, 3});
  order.AddOpaque({kMeshB, 2, false, DrawOrder::Depth(12.0f, 3.0f), 4});  // wall
  order.AddTransparent(3.0f, 5);
  order.AddTransparent(9.0f, 6);
  order.AddTransparent(3.0f, 7);  // as far as 5: keeps its place after it
  order.AddTransparent(1.0f, 8);
  order.Sort();
  const std::vector<std::vector<std::size_t>> expected{{2, 1, 3}, {4}, {0}};
  EXPECT_EQ(Groups(order), expected) << "groups by their nearest draw, each near to far; the ground last";
  EXPECT_EQ(order.transparent(), (std::vector<std::size_t>{6, 5, 7, 8}));
}

TEST(DrawOrder, EveryDrawComesOutOnceWhateverItsDepth) {
  DrawOrder order;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float depths[] = {nan, 3.0f, inf, -inf, 1.0f, nan, 2.0f, 0.0f, nan, -4.0f};
  for (std::size_t i = 0; i < std::size(depths); ++i) {
    // Alternating meshes and textures, every third transparent.
    if (i % 3 == 2) {
      order.AddTransparent(depths[i], i);
    } else {
      order.AddOpaque({i % 2 ? kMeshA : kMeshB, static_cast<unsigned>(i % 4), false, depths[i], i});
    }
  }
  order.Sort();
  std::multiset<std::size_t> seen;
  std::size_t grouped = 0;
  for (const DrawGroup& g : order.groups()) grouped += g.count;
  EXPECT_EQ(grouped, order.opaque().size()) << "the groups cover the opaque list exactly";
  for (const DrawItem& it : order.opaque()) seen.insert(it.index);
  for (std::size_t i : order.transparent()) seen.insert(i);
  ASSERT_EQ(seen.size(), std::size(depths));
  for (std::size_t i = 0; i < std::size(depths); ++i) EXPECT_EQ(seen.count(i), 1u) << i;
  for (const DrawItem& it : order.opaque()) EXPECT_TRUE(std::isfinite(it.depth));
}

TEST(DrawOrder, ASteadyFrameIsOrderedWithoutTheHeap) {
  if (!test::CountingHeapAllocations()) GTEST_SKIP() << "the address sanitizer owns operator new here";
  DrawOrder order;
  auto fill = [&](float shift) {
    order.Clear();
    for (std::size_t i = 0; i < 200; ++i) {
      const float depth = std::fmod(static_cast<float>(i * 37) + shift, 50.0f);
      if (i % 5 == 0) {
        order.AddTransparent(depth, i);
      } else {
        order.AddOpaque({i % 3 ? kMeshA : kMeshB, static_cast<unsigned>(i % 7), i % 11 == 0, depth, i});
      }
    }
    order.Sort();
  };
  fill(0.0f);
  const long long before = test::HeapAllocations();
  for (int frame = 1; frame < 10; ++frame) fill(static_cast<float>(frame) * 3.5f);
  EXPECT_EQ(test::HeapAllocations() - before, 0);
}

}  // namespace
}  // namespace fw::render
