// The static Prefs facade: store installation and fallback, numbered keys, booleans and date-times.
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/device/Clock.h"
#include "tests/device/CivilTicks.h"
#include "tests/support/TestSupport.h"

namespace fw {
namespace {

// Prefs and Clock keep static state shared by the whole test program, so the reset on both sides
// gives each test an empty internal store and leaves nothing for the next.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::Reset(); }
  void TearDown() override {
    Prefs::Reset();
    Clock::ClearOverride();
  }
};

TEST_F(PrefsTest, WithoutAnInstalledStoreAnInternalOneIsUsed) {
  Prefs::SetInt("shopcurrency", 250);
  EXPECT_EQ(Prefs::GetInt("shopcurrency"), 250);
  EXPECT_TRUE(Prefs::Save());

  PrefsStore mine;
  Prefs::SetStore(&mine);
  // Comparing addresses shows that the facade works on the caller's own object, which must
  // therefore outlive its installation.
  EXPECT_EQ(&Prefs::Store(), &mine);
  // Installing a store does not carry values over from the internal one.
  EXPECT_FALSE(Prefs::HasKey("shopcurrency"));
  Prefs::SetFloat("FlagLevel", 0.75f);
  Prefs::SetString("name", "tower");
  EXPECT_EQ(mine.GetFloat("FlagLevel"), 0.75f);
  EXPECT_EQ(Prefs::GetString("name"), "tower");

  // Null switches back to the internal store, whose contents were untouched while the other was
  // installed.
  Prefs::SetStore(nullptr);
  EXPECT_EQ(Prefs::GetInt("shopcurrency"), 250) << "the internal store keeps its values until Reset";
  Prefs::Reset();
  EXPECT_FALSE(Prefs::HasKey("shopcurrency"));
}

TEST_F(PrefsTest, DeleteFunctionsForward) {
  Prefs::SetInt("a", 1);
  Prefs::SetInt("b", 2);
  Prefs::DeleteKey("a");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST(PrefsKeyTest, PrefixFollowedByDecimalNumberWithoutLeadingZeros) {
  struct Case {
    std::string_view prefix;
    int64_t number;
    const char* expected;
  };
  // The number follows the prefix directly, sign included, so "x" and -5 give "x-5". The smallest
  // int64_t is listed because its magnitude does not fit the type, and formatting by negating it
  // would overflow.
  const Case cases[] = {{"lockitem_", 101, "lockitem_101"},
                        {"Category", 0, "Category0"},
                        {"DailyRewardDay_", 27, "DailyRewardDay_27"},
                        {"timebaseditem_", 7, "timebaseditem_7"},
                        {"x", -5, "x-5"},
                        {"", 42, "42"},
                        {"n", std::numeric_limits<int64_t>::min(), "n-9223372036854775808"}};
  for (const Case& c : cases) EXPECT_EQ(Prefs::Key(c.prefix, c.number), c.expected);
  EXPECT_EQ(Prefs::Key("lockitem_", 101) + "_CountAds", "lockitem_101_CountAds");
}

TEST_F(PrefsTest, BooleansAreStoredAsOneAndZero) {
  Prefs::SetBool("Vibration_isOn", true);
  Prefs::SetBool("Shadow_isOn", false);
  EXPECT_EQ(Prefs::GetInt("Vibration_isOn", -1), 1);
  EXPECT_EQ(Prefs::GetInt("Shadow_isOn", -1), 0);
  EXPECT_TRUE(Prefs::GetBool("Vibration_isOn"));
  // The default is true here, so false can come only from the stored 0.
  EXPECT_FALSE(Prefs::GetBool("Shadow_isOn", true));
  EXPECT_TRUE(Prefs::GetBool("missing", true));
  EXPECT_FALSE(Prefs::GetBool("missing"));
  Prefs::SetInt("two", 2);
  // Any non-zero integer reads as true, not just the 1 that SetBool writes.
  EXPECT_TRUE(Prefs::GetBool("two"));
  Prefs::SetString("text", "1");
  EXPECT_FALSE(Prefs::GetBool("text")) << "a string is not an integer";
}

TEST_F(PrefsTest, DateTimesAreStoredAsTheTextOfTheirBinaryForm) {
  ScopedTimeZone zone("Europe/Berlin");
  // Berlin is at UTC+2 at this moment, so 22:00 UTC is already midnight of the next day there.
  // Local and UTC ticks differ, and storing the wrong ones would be noticed.
  Clock::SetFixedNow(DateTime(test::CivilTicks(2026, 10, 24, 22, 0), DateTimeKind::Utc));
  const DateTime now = Clock::Now();  // 2026-10-25 00:00 CEST

  Prefs::SetDateTime("DailyRewardLastClaimDate", now);
  const std::string text = Prefs::GetString("DailyRewardLastClaimDate");
  // The binary form of a local time holds its UTC ticks with the top bit set. Read as a signed
  // number it is negative, so the stored text starts with a minus sign.
  const uint64_t expected = static_cast<uint64_t>(test::CivilTicks(2026, 10, 24, 22, 0)) | (uint64_t{1} << 63);
  EXPECT_EQ(text, std::to_string(static_cast<int64_t>(expected)));

  const auto read = Prefs::GetDateTime("DailyRewardLastClaimDate");
  ASSERT_TRUE(read.has_value());
  // Reading converts the UTC ticks back to local time, which restores the original ticks under the
  // same zone.
  EXPECT_EQ(read->Ticks(), now.Ticks());
  EXPECT_EQ(read->Kind(), DateTimeKind::Local);
}

TEST_F(PrefsTest, UnreadableDateTimesAreAbsent) {
  Prefs::SetString("junk", "12x");
  Prefs::SetInt("number", -5);
  // One tick past the largest date is a well-formed number but out of range, so it counts as
  // absent.
  Prefs::SetString("tooLate", std::to_string(DateTime::kMaxTicks + 1));
  EXPECT_FALSE(Prefs::GetDateTime("missing").has_value());
  EXPECT_FALSE(Prefs::GetDateTime("junk").has_value());
  EXPECT_FALSE(Prefs::GetDateTime("number").has_value()) << "an integer key is not a stored date-time";
  EXPECT_FALSE(Prefs::GetDateTime("tooLate").has_value());
  // Zero is a valid date-time, the very first tick, and must stay distinct from a missing value.
  Prefs::SetString("Current Daily Achieve Date", "0");
  ASSERT_TRUE(Prefs::GetDateTime("Current Daily Achieve Date").has_value());
  EXPECT_EQ(Prefs::GetDateTime("Current Daily Achieve Date")->Ticks(), 0);
}

TEST_F(PrefsTest, SaveCommitsToTheInstalledFileStore) {
  test::TempDir folder;
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder.path()));
  Prefs::SetStore(&store);
  Prefs::SetInt("CurrentLevel", 9);
  EXPECT_TRUE(Prefs::Save());
  PrefsStore reader;
  // The reader opens while the first store is still open with no Close in between, so the value
  // can have reached the file only through Save.
  ASSERT_TRUE(reader.Open(folder.path()));
  EXPECT_EQ(reader.GetInt("CurrentLevel"), 9);
  Prefs::SetStore(nullptr);  // before the store goes out of scope
}

}  // namespace
}  // namespace fw
