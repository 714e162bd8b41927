// The random source's range conventions, seeding and scripting.
#include <set>

#include "engine/core/Random.h"
#include "tests/support/TestSupport.h"

namespace {

// Draws from the static random source and checks its range rules, its seeding and its scripted
// values. The state is shared by all callers, so each test seeds it first, which also makes the
// drawn numbers the same on each run.
TEST(RandomTest, IntegerRangeExcludesUpperBoundAndReachesLower) {
  fw::Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = fw::Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  EXPECT_EQ(fw::Random::Range(4, 4), 4) << "an empty range returns its lower bound";
  EXPECT_EQ(fw::Random::Range(5, 2), 5);
}

TEST(RandomTest, FloatRangeIncludesBothBounds) {
  fw::Random::Seed(7);
  // Start values at the far ends let the first draws pull both inwards.
  float lo = 2, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    float v = fw::Random::Range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1.0f - 1e-4f);
}

TEST(RandomTest, PercentIsUniformOver0To99) {
  fw::Random::Seed(3);
  int counts[100] = {};
  for (int i = 0; i < 100000; ++i) counts[fw::Random::Percent()]++;
  for (int c : counts) {
    // 100000 draws over 100 values average 1000 each; the limits allow 20 percent either way.
    EXPECT_GT(c, 800);
    EXPECT_LT(c, 1200);
  }
}

TEST(RandomTest, SameSeedSameStreamAndScriptOverrides) {
  fw::Random::Seed(42);
  int a = fw::Random::Range(0, 1000000);
  fw::Random::Seed(42);
  EXPECT_EQ(fw::Random::Range(0, 1000000), a);

  fw::Random::Script({2, 99, 0.25});
  EXPECT_EQ(fw::Random::Range(0, 10), 2);
  // The scripted 99 becomes 9, since the upper bound 10 is excluded.
  EXPECT_EQ(fw::Random::Range(0, 10), 9) << "scripted integers are clamped into the range";
  EXPECT_FLOAT_EQ(fw::Random::Range(0.0f, 1.0f), 0.25f);
  fw::Random::Seed(42);
  EXPECT_EQ(fw::Random::Range(0, 1000000), a) << "the script does not consume the stream";
}

}  // namespace
