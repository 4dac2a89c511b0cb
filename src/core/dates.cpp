// Base date, day numbers, weekdays and the current date and time.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

// Converts dates to day counts and back by the Gregorian leap-year rule, and writes the current
// date and time as text. The base date lives in the context: basdat stores it, and incdat and
// trfdat warn and stop until it is set. Counting forward subtracts two absolute day numbers, while
// trfdat walks whole years and then months from the base. nwkday uses the same subtraction with a
// base of its own.
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Day number of a date within its year (1 January = 1).
int day_of_year(int day, int month, int year) {
  // The table gives February 28 days, so a leap day counts only from March on: 1 March 2000 is 1 +
  // 31 + 28 + 1 = 61.
  int n = day;
  for (int m = 1; m < month && m <= 12; ++m) n += kMonthDays[m - 1];
  if (month >= 3 && qqleap(year)) ++n;
  return n;
}

// Days from 1 January of year 1 to 1 January of the given year.
int64_t days_before_year(int64_t year) {
  // Counts completed years only: for 2001, 2000 years give 730000 + 500 - 20 + 5 = 730485 days.
  // The 64-bit type keeps 365 * y from overflowing for large years.
  const int64_t y = year - 1;
  return 365 * y + y / 4 - y / 100 + y / 400;
}

// Days from the base date to the date, on a context with a base date.
int64_t days_from_base(const CoreArea& c, int day, int month, int year) {
  const int64_t base = days_before_year(c.nbasyr) + day_of_year(c.nbasdy, c.nbasmo, c.nbasyr);
  const int64_t date = days_before_year(year) + day_of_year(day, month, year);
  return date - base;
}

int clamp_int(int64_t v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

int qqleap(int year) { return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 1 : 0; }

int qqmday(int month, int year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && qqleap(year)) return 29;
  return kMonthDays[month - 1];
}

std::time_t qqnow() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    const long long v = std::strtoll(epoch, &end, 10);
    // The whole string must be a non-negative number; otherwise the system clock is used.
    if (end != epoch && *end == '\0' && v >= 0) return static_cast<std::time_t>(v);
  }
  return std::time(nullptr);
}

void qqnowtm(std::tm* out) {
  const std::time_t now = qqnow();
  // Reproducible builds state their time in UTC.
  if (std::getenv("SOURCE_DATE_EPOCH"))
    gmtime_r(&now, out);
  else
    localtime_r(&now, out);
}

const char* qqdate() {
  // One buffer per thread: a caller copies the text before its next call.
  thread_local char text[11];
  std::tm t{};
  qqnowtm(&t);
  char dd[8], mm[8], yy[8];
  qqicha(t.tm_mday, dd, sizeof dd, 2, 1);
  // tm_mon counts from 0 and tm_year from 1900, hence the offsets.
  qqicha(t.tm_mon + 1, mm, sizeof mm, 2, 1);
  qqicha(t.tm_year + 1900, yy, sizeof yy, 4, 1);
  text[0] = '\0';
  qqscat(text, dd, 10);
  qqscat(text, ".", 10);
  qqscat(text, mm, 10);
  qqscat(text, ".", 10);
  qqscat(text, yy, 10);
  return text;
}

const char* qqtime() {
  thread_local char text[9];
  std::tm t{};
  qqnowtm(&t);
  char hh[8], mi[8], ss[8];
  qqicha(t.tm_hour, hh, sizeof hh, 2, 1);
  qqicha(t.tm_min, mi, sizeof mi, 2, 1);
  qqicha(t.tm_sec, ss, sizeof ss, 2, 1);
  text[0] = '\0';
  qqscat(text, hh, 8);
  qqscat(text, ":", 8);
  qqscat(text, mi, 8);
  qqscat(text, ":", 8);
  qqscat(text, ss, 8);
  return text;
}

}  // namespace talvek

using namespace talvek;

extern "C" void basdat(int day, int month, int year) {
  PlotContext* ctx = qqlevl(0, 3, "basdat");
  if (!ctx || qqchdt(ctx, day, month, year)) return;
  CoreArea& c = ctx->core;
  c.nbasdy = day;
  c.nbasmo = month;
  c.nbasyr = year;
  // Kept so that trfdat can start counting from 1 January of the base year.
  c.nbasdn = day_of_year(day, month, year);
  c.nbason = 1;
}

extern "C" int incdat(int day, int month, int year) {
  PlotContext* ctx = qqlevl(0, 3, "incdat");
  if (!ctx || qqchdt(ctx, day, month, year)) return 0;
  if (!ctx->core.nbason) {
    qqcmsg(ctx, "No base date is defined with basdat");
    qqwarn(ctx, 105);
    return 0;
  }
  return clamp_int(days_from_base(ctx->core, day, month, year));
}

extern "C" void trfdat(int n, int* day, int* month, int* year) {
  PlotContext* ctx = qqlevl(0, 3, "trfdat");
  if (!ctx) return;
  const CoreArea& c = ctx->core;
  if (!c.nbason) {
    qqcmsg(ctx, "No base date is defined with basdat");
    qqwarn(ctx, 111);
    return;
  }
  // Day number relative to the base year, widened before the addition so that a large n cannot
  // overflow. With base 1 January 2000, n = -1 gives 0, which becomes day 365 of 1999, 31
  // December.
  int64_t a = static_cast<int64_t>(n) + c.nbasdn;
  int y = c.nbasyr;
  auto year_len = [](int yr) { return qqleap(yr) ? 366 : 365; };
  if (a < 1) {
    while (a < 1) {
      --y;
      a += year_len(y);
    }
  } else {
    while (a > year_len(y)) {
      a -= year_len(y);
      ++y;
    }
  }
  int m = 1;
  while (m < 12 && a > qqmday(m, y)) {
    a -= qqmday(m, y);
    ++m;
  }
  if (day) *day = static_cast<int>(a);
  if (month) *month = m;
  if (year) *year = y;
}

extern "C" int nwkday(int day, int month, int year) {
  PlotContext* ctx = qqlevl(0, 3, "nwkday");
  if (!ctx || qqchdt(ctx, day, month, year)) return 0;
  // Count from a fixed Monday without touching the script's base date.
  CoreArea monday{};
  // days_from_base reads only these three fields, so the rest can stay zero.
  monday.nbasdy = 5;
  monday.nbasmo = 7;
  monday.nbasyr = 1999;
  const int64_t k = days_from_base(monday, day, month, year);
  // The remainder of a negative count is negative, so it is shifted into 0..6: 4 July 1999 gives
  // -1, then 6, and the result 7 for Sunday. Monday is 1, leaving 0 for failure.
  const int64_t r = ((k % 7) + 7) % 7;
  return static_cast<int>(r) + 1;
}
