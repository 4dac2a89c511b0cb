// Date labels: day numbers counted from the base date as dates in English,
// German or Spanish, the month arithmetic of monthly, quarterly, yearly
// labels and ticks, and the date-label options.
#include <cstdint>
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

// Rows follow the language code 0 English, 1 German, 2 Spanish that labmod stores in ndtlan. "!"
// opens a shift pair such as "!a" and is no letter of its own, so names must be shortened with
// put_name and not by byte count.
const char* const kMonths[3][12] = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Januar", "Februar", "M!arz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
     "Dezember"},
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre",
     "Noviembre", "Diciembre"},
};

// Monday comes first, to match weekday(), whose result 1..7 is used less one as the column.
const char* const kWeekdays[3][7] = {
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Sonnabend", "Sonntag"},
    {"Lunes", "Martes", "Mi!ercoles", "Jueves", "Viernes", "S!abado", "Domingo"},
};

// Months per step of the step kinds 1..7.
const int kKindMonths[8] = {0, 1, 3, 6, 12, 2, 24, 48};

// Day numbers are kept within the int range, as the date routines count.
constexpr double kDayLimit = 2147483647.0;

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar
// (any year; the month may lie outside 1..12 and is carried into the year).
int64_t days_of(int64_t year, int64_t month, int64_t day) {
  // Integer division truncates toward zero, so months before January need their own branch to
  // round down. Month 0 gives m0 = -1, a carry of -1 and December of the year before; month 14
  // gives February of the year after.
  int64_t m0 = month - 1;
  year += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  m0 -= 12 * (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
  const int64_t m = m0 + 1;
  // The year is counted from March, which puts the leap day at its end and keeps the month formula
  // free of leap-year cases.
  const int64_t y = m <= 2 ? year - 1 : year;
  // An era is 400 years or 146097 days, after which the calendar repeats. The shift by 399 makes
  // the division round down for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * k + 2) / 5 gives the days before the k-th month after March: 0 for March, 31 for April,
  // 306 for January.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of days_of, by the same March-based years and eras; the two must change together. For z
// = 0 the era is 4, yoe 369, doy 306 and mp 10, which gives 1 January 1970.
void date_of(int64_t z, int* day, int* month, int* year) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Taking out the leap days passed so far leaves years of 365 days, so the division cannot slip
  // into a neighbouring year at a leap day.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(m);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

int64_t base_days(const CoreArea& c) { return days_of(c.nbasyr, c.nbasmo, c.nbasdy); }

// The day number of a: trunc(a + 0.1), or trunc(a - 0.1) below 0.
int64_t day_number(double a) {
  // The 0.1 absorbs rounding errors of computed axis values: 41.95 becomes day 42, while 41.5
  // stays day 41.
  const auto limit = static_cast<int64_t>(kDayLimit);
  return saturate_int<int64_t>(a >= 0 ? a + 0.1 : a - 0.1, -limit, limit);
}

// Start date of the month arithmetic: the absolute day and the first of
// its month. False without a base date.
bool month_start(const PlotContext* ctx, double a, int64_t* year, int64_t* month) {
  const CoreArea& c = ctx->core;
  if (!c.nbason) return false;
  int d = 0, m = 0, y = 0;
  // Only year and month are handed back; callers measure from the first of that month and add the
  // difference to a.
  date_of(base_days(c) + day_number(a), &d, &m, &y);
  *year = y;
  *month = m;
  return true;
}

// Copies a name, at most n characters of it (the shift pair "!x" counting
// as one), upper-cased when asked.
void put_name(const char* name, int n, bool upper, char* out, int max) {
  char buf[32];
  int k = 0, letters = 0;
  for (int i = 0; name[i] && letters < n && k < 31; ++i) {
    // The "!" is copied without being counted, so three letters of "M!arz" give "M!ar", or "M!AR"
    // in upper case.
    char ch = name[i];
    if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    buf[k++] = ch;
    if (ch != '!') ++letters;
  }
  buf[k] = '\0';
  qqscpy(out, buf, max);
}

int weekday(int day, int month, int year) {
  // Day 0, 1 January 1970, was a Thursday, hence the 3: (0 + 3) % 7 + 1 = 4. The added 7 keeps the
  // remainder positive for earlier dates.
  const int64_t z = days_of(year, month, day);
  return static_cast<int>(((z + 3) % 7 + 7) % 7) + 1;
}

}  // namespace

// Returns 0 and leaves the outputs untouched without a base date. The fraction is cut off without
// the 0.1 tolerance of day_number, so 41.95 is day 41 here.
int qqdnda(const PlotContext* ctx, double n, int* day, int* month, int* year) {
  const CoreArea& c = ctx->core;
  if (!c.nbason) return 0;
  double v = n;
  // The negated comparison also catches NaN, which becomes the upper limit, so the cast below
  // stays defined.
  if (!(v < kDayLimit)) v = kDayLimit;
  if (!(v > -kDayLimit)) v = -kDayLimit;
  date_of(base_days(c) + static_cast<int64_t>(v), day, month, year);
  return 1;
}

// The date is not checked but carried over: 30 February 2001 counts as 2 March 2001.
int qqdadn(const PlotContext* ctx, int day, int month, int year, double* n) {
  const CoreArea& c = ctx->core;
  if (!c.nbason) return 0;
  *n = static_cast<double>(days_of(year, month, day) - base_days(c));
  return 1;
}

int qqdtjn(const char* p1, int l1, const char* p2, int l2, const char* p3, int l3, int sep, char* out,
           int max) {
  out[0] = '\0';
  const char* parts[3] = {p1, p2, p3};
  const int lengths[3] = {l1, l2, l3};
  char piece[81];
  for (int i = 0; i < 3; ++i) {
    const int n = lengths[i] < 80 ? lengths[i] : 80;
    if (!parts[i] || n < 1) continue;
    qqscpy(piece, parts[i], n);
    // An empty part is skipped together with its separator, so an omitted day, month or year
    // leaves no stray separator in the label.
    if (piece[0] == '\0') continue;
    if (out[0] != '\0' && sep != 0) {
      const char s[2] = {static_cast<char>(sep), '\0'};
      qqscat(out, s, max);
    }
    qqscat(out, piece, max);
  }
  return static_cast<int>(std::strlen(out));
}

int qqdtlb(PlotContext* ctx, int day, int month, int year, int axis, char* out, int max) {
  const AxisArea& x = ctx->axes;
  const int a = axis - 1;
  int lan = x.axis[a].kept.ndtlan;
  if (lan < 0 || lan > 2) lan = 0;
  const bool upper = x.axis[a].kept.ndtcas == 1;
  char dpart[40] = "", mpart[40] = "", ypart[16] = "";

  switch (x.axis[a].kept.ndtday) {
    case 1:  // SHOR
      qqicha(day, dpart, sizeof dpart, 0, 0);
      break;
    case 4:  // LONG
      qqicha(day, dpart, sizeof dpart, 2, 1);
      break;
    case 0:    // NAME
    case 3: {  // FULL
      // Every date has its weekday here, also before the year 1000.
      const int w = weekday(day, month, year);
      // Short names have two letters in German and three otherwise. "Sonnabend" cut to two would
      // read "So" like "Sonntag", so Saturday gets "Sa" instead.
      const char* name = kWeekdays[lan][w - 1];
      if (x.axis[a].kept.ndtday == 3)
        put_name(name, 40, upper, dpart, 39);
      else if (lan == 1 && w == 6)
        put_name("Sa", 2, upper, dpart, 39);
      else
        put_name(name, lan == 1 ? 2 : 3, upper, dpart, 39);
      break;
    }
    default:
      break;
  }

  const int mi = (month >= 1 && month <= 12) ? month - 1 : 0;
  switch (x.axis[a].kept.ndtmon) {
    case 1:
      qqicha(month, mpart, sizeof mpart, 0, 0);
      break;
    case 4:
      qqicha(month, mpart, sizeof mpart, 2, 1);
      break;
    case 0:
      put_name(kMonths[lan][mi], 3, upper, mpart, 39);
      break;
    case 3:
      put_name(kMonths[lan][mi], 40, upper, mpart, 39);
      break;
    case 5: {  // TINY
      // German month initials equal the English ones, so only Spanish needs its own row (E for
      // Enero).
      const char c = kMonths[lan == 2 ? 2 : 0][mi][0];
      mpart[0] = c;
      mpart[1] = '\0';
      break;
    }
    default:
      break;
  }

  if (x.axis[a].kept.ndtyr == 0) {
    qqicha(year, ypart, 5, 0, 0);
  } else if (x.axis[a].kept.ndtyr == 1) {
    // The second remainder keeps years below 0 in 0..99: -1 gives 99.
    qqicha(((year % 100) + 100) % 100, ypart, sizeof ypart, 2, 1);
  }

  const char* p[3];
  switch (x.axis[a].kept.ndtord) {
    case 1:  // DYM
      p[0] = dpart, p[1] = ypart, p[2] = mpart;
      break;
    case 2:  // MDY
      p[0] = mpart, p[1] = dpart, p[2] = ypart;
      break;
    case 3:  // MYD
      p[0] = mpart, p[1] = ypart, p[2] = dpart;
      break;
    case 4:  // YDM
      p[0] = ypart, p[1] = dpart, p[2] = mpart;
      break;
    case 5:  // YMD
      p[0] = ypart, p[1] = mpart, p[2] = dpart;
      break;
    default:  // DMY
      p[0] = dpart, p[1] = mpart, p[2] = ypart;
      break;
  }
  return qqdtjn(p[0], 40, p[1], 40, p[2], 40, x.axis[a].kept.ndtsep, out, max);
}

// Counts the whole steps of a kind that fit between a and e, measured from the first of a's month;
// 0 without a base date or for less than 28 days.
int qqnmon(PlotContext* ctx, double a, double e, int kind) {
  if (kind < 1 || kind > 7) return 0;
  int64_t y = 0, m = 0;
  if (!month_start(ctx, a, &y, &m)) return 0;
  // A descending axis is mirrored, so it is counted forward over the same length.
  const double end = e >= a ? e : a + (a - e);
  const double room = end - a;  // the months must fit into a + room
  if (!(room >= 28.0)) return 0;
  const int64_t first = days_of(y, m, 1);
  auto fits = [&](int64_t k) { return static_cast<double>(days_of(y, m + k, 1) - first) <= room; };
  // Months last 28 to 31 days: the count lies between room / 31 and room / 28.
  const double r = room < 8.0e10 ? room : 8.0e10;
  int64_t lo = static_cast<int64_t>(r / 31.0), hi = static_cast<int64_t>(r / 28.0) + 1;
  if (!fits(lo)) lo = 0;
  // Bisection: lo months fit, hi months do not. From 1 January 2001 with 90 days of room, lo = 2
  // and hi = 4; three months take exactly 90 days, so lo ends at 3, which is 3 monthly steps or 1
  // quarterly.
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid;
  }
  int64_t n = lo / kKindMonths[kind];
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(n);
}

// Position n steps from a; the direction comes from a and e, not from the sign of n. The distance
// between two firsts of months is added to a, which keeps its offset in the month: 31 January 2001
// plus one month moves 31 days, to 3 March.
double qqdstp(PlotContext* ctx, double a, double e, int n, int kind) {
  if (n == 0 || kind < 1 || kind > 7) return a;
  int64_t y = 0, m = 0;
  if (!month_start(ctx, a, &y, &m)) return a;
  const int64_t months = static_cast<int64_t>(n < 0 ? -n : n) * kKindMonths[kind];
  const int64_t first = days_of(y, m, 1);
  const int64_t target = days_of(y, e >= a ? m + months : m - months, 1);
  return a + static_cast<double>(target - first);
}

}  // namespace talvek

using namespace talvek;

extern "C" void labmod(const char* key, const char* value, const char* axes) {
  PlotContext* ctx = qqpctx("labmod");
  char k[4];
  qqkeyu(key, k, 3);
  // The position in this list selects both the switch case and the entry of fields below, so all
  // three must keep one order.
  static const char* const kKeys[8] = {"YEA", "DAY", "MON", "LAN", "FOR", "SEP", "CAS", "STE"};
  int which = -1;
  for (int i = 0; i < 8 && which < 0; ++i)
    if (std::strcmp(k, kKeys[i]) == 0) which = i;
  if (which < 0) {
    qqwstr(ctx, 2, key ? key : "");
    return;
  }
  int v = 0;
  switch (which) {
    case 0:
      v = qqkeyw(ctx, "FULL+SHOR+NONE", 3, value) - 1;
      break;
    case 1:
      // The keyword's position less one is the code that qqdtlb switches on; reordering the list
      // changes the meaning of stored options.
      v = qqkeyw(ctx, "NAME+SHOR+NONE+FULL+LONG", 5, value) - 1;
      break;
    case 2:
      v = qqkeyw(ctx, "NAME+SHOR+NONE+FULL+LONG+TINY", 6, value) - 1;
      break;
    case 3:
      v = qqkeyw(ctx, "ENGL+GERM+SPAN", 3, value) - 1;
      break;
    case 4:
      v = qqkeyw(ctx, "DMY +DYM +MDY +MYD +YDM +YMD ", 6, value) - 1;
      break;
    case 5:
      // A null value gives 0, which qqdtjn takes as no separator.
      v = value ? static_cast<unsigned char>(value[0]) : 0;
      break;
    case 6:
      v = qqkeyw(ctx, "NONE+UPPE", 2, value) - 1;
      break;
    default:
      // The codes index kKindMonths: QUAR is 2 and gives 3 months, DMON is 5 and gives 2.
      v = qqkeyw(ctx, "DAYS+MONT+QUAR+HALF+YEAR+DMON+DYEA+QYEA", 8, value) - 1;
      break;
  }
  // An unknown keyword ends up as -1 and leaves the settings as they were.
  if (v < 0) return;
  AxisArea& x = ctx->axes;
  int32_t AxisKept::*const fields[8] = {&AxisKept::ndtyr,  &AxisKept::ndtday, &AxisKept::ndtmon, &AxisKept::ndtlan,
                                        &AxisKept::ndtord, &AxisKept::ndtsep, &AxisKept::ndtcas, &AxisKept::ndtstp};
  qqaxfe(axes, [&](int i) { x.axis[i].kept.*fields[which] = v; });
}

extern "C" void timopt(void) {
  PlotContext* ctx = qqpctx("timopt");
  ctx->axes.ntimop = 1;
}
