#include <gtest/gtest.h>

#include <string>

#include "engine/net/HttpDate.h"

namespace fw {
namespace {

TEST(HttpDate, ReadsTheFixedFormAsUniversalTime) {
  const auto moment = HttpDate::Parse("Tue, 15 Nov 1994 08:12:31 GMT");
  ASSERT_TRUE(moment);
  EXPECT_EQ(moment->Kind(), DateTimeKind::Utc);
  EXPECT_EQ(*moment, DateTime(1994, 11, 15, 8, 12, 31, DateTimeKind::Utc));
}

TEST(HttpDate, AcceptsWhatThePatternAccepts) {
  struct Case {
    const char* text;
    DateTime want;
  } cases[] = {
      {"tue, 15 nov 1994 08:12:31 GMT", DateTime(1994, 11, 15, 8, 12, 31)},   // names in any case
      {"THU, 29 FEB 2024 23:59:59 GMT", DateTime(2024, 2, 29, 23, 59, 59)},   // a leap day
      {"Mon, 01 Jan 0001 00:00:00 GMT", DateTime(1, 1, 1)},                   // the first date
      {"Fri, 31 Dec 9999 23:59:59 GMT", DateTime(9999, 12, 31, 23, 59, 59)},  // the last second
  };
  for (const Case& c : cases) {
    const auto moment = HttpDate::Parse(c.text);
    ASSERT_TRUE(moment) << c.text;
    EXPECT_EQ(moment->Ticks(), c.want.Ticks()) << c.text;
  }
}

TEST(HttpDate, RefusesEverythingElse) {
  const char* cases[] = {
      "",
      "garbage",
      "Tue, 15 Nov 1994 08:12:31 GM",     // truncated
      "Tue, 15 Nov 1994 08:12",           // truncated
      "Tue, 15 Nov 1994 08:12:31 GMT ",   // trailing space
      " Tue, 15 Nov 1994 08:12:31 GMT",   // leading space
      "Wed, 15 Nov 1994 08:12:31 GMT",    // the day name is not the date's weekday
      "Tus, 15 Nov 1994 08:12:31 GMT",    // no such day
      "Tue, 15 Nob 1994 08:12:31 GMT",    // no such month
      "Tue, 15 Nov 1994 08:12:31 UTC",    // another zone name
      "Tue, 15 Nov 1994 08:12:31 gmt",    // the zone is a literal
      "Tue, 5 Nov 1994 08:12:31 GMT",     // one-digit day
      "Tue, 15 Nov 94 08:12:31 GMT",      // two-digit year
      "Tue, 15-Nov-1994 08:12:31 GMT",    // RFC 850 separators
      "Tuesday, 15-Nov-94 08:12:31 GMT",  // RFC 850
      "Tue Nov 15 08:12:31 1994",         // asctime
      "Tue, 15 Nov 1994 24:00:00 GMT",    // hour 24
      "Tue, 15 Nov 1994 08:60:31 GMT",    // minute 60
      "Tue, 15 Nov 1994 08:12:60 GMT",    // a leap second
      "Sun, 31 Apr 1994 08:12:31 GMT",    // no 31 April
      "Sat, 29 Feb 2025 08:12:31 GMT",    // no leap day
      "Sat, 00 Jan 2000 08:12:31 GMT",    // day 0
      "Sat, 01 Jan 0000 00:00:00 GMT",    // year 0: before the first date
      "Tue, 15 Nov 1994 08:12:3x GMT",    // a letter in a number
      "Tue, 15 Nov +994 08:12:31 GMT",    // a sign in a number
      "Tue, 15 Nov 1994\t08:12:31 GMT",   // a tab for a space
      "Tue; 15 Nov 1994 08:12:31 GMT",    // wrong separator
      "Fri, 31 Dec 19999 23:59:59 GMT",   // five-digit year
  };
  for (const char* text : cases) {
    std::string why;
    EXPECT_FALSE(HttpDate::Parse(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
  // An embedded NUL is refused too, not read as the end of the text.
  EXPECT_FALSE(HttpDate::Parse(std::string_view("Tue, 15 Nov 1994 08:12:31 G\0T", 29)));
}

TEST(HttpDate, FormatsWhatItParses) {
  for (const DateTime moment :
       {DateTime(1994, 11, 15, 8, 12, 31, DateTimeKind::Utc), DateTime(2027, 3, 28, 1, 0, 0, DateTimeKind::Utc),
        DateTime(1, 1, 1, 0, 0, 0, DateTimeKind::Utc)}) {
    const std::string text = HttpDate::Format(moment);
    const auto back = HttpDate::Parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->Ticks(), moment.Ticks()) << text;
  }
  EXPECT_EQ(HttpDate::Format(DateTime(1994, 11, 15, 8, 12, 31, DateTimeKind::Utc)), "Tue, 15 Nov 1994 08:12:31 GMT");
}

}  // namespace
}  // namespace fw
