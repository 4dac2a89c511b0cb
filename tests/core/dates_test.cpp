// Base date, day numbers, weekdays and the clock.
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

// Checks incdat and trfdat as inverses of each other around the day set by basdat, which has to be
// called first, and then the weekdays, the leap year rules and the clock. The base date is state
// shared between calls, so several tests look at what a call leaves behind.
class DatesTest : public LibraryTest {};

TEST_F(DatesTest, DayNumbersFromTheBaseDate) {
  basdat(1, 1, 2000);
  struct Case {
    int d, m, y, n;
  };
  // 1900 and 2100 are not leap years: 1 March 1900 lies 36524 - 59 = 36465 days before the base
  // date.
  const Case cases[] = {
      {1, 3, 2000, 60}, {31, 12, 1999, -1}, {1, 1, 2000, 0},       {1, 1, 2001, 366},
      {1, 1, 1999, -365}, {1, 3, 1900, -36465}, {31, 12, 2100, 36889},
  };
  for (const Case& cs : cases) {
    EXPECT_EQ(incdat(cs.d, cs.m, cs.y), cs.n) << cs.d << "." << cs.m << "." << cs.y;
    int d = 0, m = 0, y = 0;
    trfdat(cs.n, &d, &m, &y);
    EXPECT_EQ(d, cs.d);
    EXPECT_EQ(m, cs.m);
    EXPECT_EQ(y, cs.y);
  }
}

TEST_F(DatesTest, NoBaseDate) {
  capture();
  EXPECT_EQ(incdat(1, 1, 2000), 0);
  int d = 7, m = 7, y = 7;
  trfdat(3, &d, &m, &y);
  EXPECT_EQ(captured(),
            " <<<< Warning 105: No base date is defined with basdat in incdat!\n"
            " <<<< Warning 111: No base date is defined with basdat in trfdat!\n");
  // The outputs stay untouched without a base date.
  EXPECT_EQ(d, 7);
  EXPECT_EQ(m, 7);
  EXPECT_EQ(y, 7);
}

TEST_F(DatesTest, BaseDateChecks) {
  capture();
  basdat(29, 2, 1900);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in basdat!   ( 29)\n");
  basdat(29, 2, 2000);
  EXPECT_EQ(incdat(29, 2, 2000), 0);
  basdat(31, 4, 2001);  // accepted: counts as 1 May
  EXPECT_EQ(incdat(1, 5, 2001), 0);
  EXPECT_EQ(incdat(30, 4, 2001), -1);
}

TEST_F(DatesTest, Weekdays) {
  // Weekdays run from 1 for Monday to 7 for Sunday; 0 is left for an invalid date.
  EXPECT_EQ(nwkday(5, 7, 1999), 1);
  EXPECT_EQ(nwkday(4, 7, 1999), 7);
  EXPECT_EQ(nwkday(1, 1, 2000), 6);
  EXPECT_EQ(nwkday(17, 12, 2026), 4);
  EXPECT_EQ(nwkday(1, 1, 1000), 3);
  capture();
  EXPECT_EQ(nwkday(31, 2, 2000), 0);
  EXPECT_NE(captured().find("( 31)"), std::string::npos);
}

TEST_F(DatesTest, WeekdayKeepsTheScriptsBaseDate) {
  basdat(3, 4, 2005);
  nwkday(1, 1, 2000);
  // A base date left at any other day by nwkday would change this difference of 1.
  EXPECT_EQ(incdat(4, 4, 2005), 1);
}

TEST_F(DatesTest, HugeValuesDoNotHang) {
  basdat(1, 1, 2000);
  EXPECT_GT(incdat(1, 1, 2000000000), 0);
  int d, m, y;
  trfdat(2147483647, &d, &m, &y);
  // 2147483647 days are about 5.88 million years of 365.2425 days.
  EXPECT_GT(y, 5000000);
}

TEST_F(DatesTest, CalendarHelpers) {
  EXPECT_EQ(qqleap(1900), 0);
  EXPECT_EQ(qqleap(2000), 1);
  EXPECT_EQ(qqleap(2024), 1);
  EXPECT_EQ(qqleap(2023), 0);
  EXPECT_EQ(qqmday(2, 2024), 29);
  EXPECT_EQ(qqmday(2, 2023), 28);
  EXPECT_EQ(qqmday(4, 2023), 30);
}

TEST_F(DatesTest, ClockHonoursSourceDateEpoch) {
  setenv("SOURCE_DATE_EPOCH", "931147500", 1);  // 1999-07-05 04:05:00 UTC
  EXPECT_STREQ(qqdate(), "05.07.1999");
  EXPECT_STREQ(qqtime(), "04:05:00");
  EXPECT_EQ(qqnow(), 931147500);
  setenv("SOURCE_DATE_EPOCH", "not a number", 1);
  // An unreadable value falls back to the real clock, which is later than 1999.
  EXPECT_GT(qqnow(), 931147500);
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(std::string(qqdate()).size(), 10u);
  EXPECT_EQ(std::string(qqtime()).size(), 8u);
}

}  // namespace
}  // namespace talvek
