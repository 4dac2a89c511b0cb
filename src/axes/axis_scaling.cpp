// Axis scaling: the automatic scaling of an axis from a collected data
// range (decimal, time and date rules), the checks of a scaling, the
// storing of a 2-D scaling, and the routines gaxpar and setscl.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

// The first multiple of the step at or above a; with *wide set the
// quotient does not fit 32 bits and a itself is taken.
double first_label(double a, double step, bool* wide) {
  // The quotient is truncated toward zero, so a positive start moves up one step while a negative
  // one is already rounded up: with step 1, 2.3 gives 3 and -2.3 gives -2.
  const double q = a / step;
  *wide = !(std::fabs(q) <= 2147483647.0);
  // The negated comparison above also catches a NaN quotient, which would fail every ordinary
  // range test.
  if (*wide) return a;
  if (std::fabs(q - std::trunc(q)) < 1e-15) return a;
  return (std::trunc(q) + (a >= 0 ? 1.0 : 0.0)) * step;
}

double round_half_away(double v) { return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5); }

// Times in seconds.
void time_rule(double a, double e, double* org, double* step) {
  // The step grows with the range so that the labels stay few; ranges from 120 s on are judged in
  // whole minutes. 7200 s is m = 120, which gives 30 minutes, a step of 1800 s.
  const double d = e - a;
  double st = 0.0;
  if (std::trunc(d) >= 120) {
    const double m = std::trunc(d / 60);
    double s = 0.0;
    if (m <= 7)
      s = 1;
    else if (m <= 14)
      s = 2;
    else if (m < 30)
      s = 5;
    else if (m < 60)
      s = 10;
    else if (m < 120)
      s = 15;
    else if (m < 240)
      s = 30;
    else {
      // From four hours on, the leading digit g of the hours picks the step. 24 hours give p = 10,
      // g = 2 and o = 600, so s = 240 minutes, a label every 4 hours.
      const double hours = std::trunc(m / 60);
      double p = 1.0;
      while (hours / p >= 10.0) p *= 10.0;
      const double g = std::trunc(hours / p);
      const double o = 60.0 * p;
      if (g == 1)
        s = o / 5;
      else if (g <= 3)
        s = o / 2.5;
      else if (g <= 7)
        s = o;
      else
        s = 2 * o;
      // Steps above five hours are stretched to parts of a day: 600 minutes become about 720 (12
      // hours), 1200 about 1440 (24 hours).
      if (s > 300) s *= f32(1.2);
    }
    st = 60 * s;
  } else {
    const double dd = std::trunc(d);
    st = dd < 8 ? 1 : dd < 15 ? 2 : dd < 30 ? 5 : dd < 60 ? 10 : 20;
  }
  // The first label is found in whole seconds. A start on a multiple is kept as it is; 130 with a
  // step of 60 gives (2 + 1) * 60 = 180. The lower bound of 1 on the step keeps the divisor from
  // being zero.
  const int64_t big = 9000000000000000;
  const auto whole = saturate_int<int64_t>(round_half_away(a), -big, big);
  const auto s = saturate_int<int64_t>(round_half_away(st), 1, big);
  *org = whole % s == 0 ? a : static_cast<double>((whole / s + 1) * s);
  *step = st;
}

// Day numbers from the base date.
void date_rule(PlotContext* ctx, int ai, double a, double e, double* org, double* step) {
  AxisArea& x = ctx->axes;
  *step = 1.0;
  // The tick modes of an earlier scaling are cleared first, because the short ranges below return
  // with a plain step in days.
  x.axis[ai].kept.ndtstp = 0;
  x.axis[ai].kept.ntcmod = 0;
  *org = std::trunc(a + 0.5);
  const double d = e - a;
  if (d < 6) return;
  if (d < 11) {
    *step = 2;
    return;
  }
  if (d < 16) {
    *step = 3;
    return;
  }
  if (d < 36) {
    *step = 7;
    return;
  }
  // From 36 days on, labels fall on the first of a month, so the origin goes from day number to
  // date and back. If the conversion fails, the rounded start and a step of 1 stand.
  int day = 0, month = 0, year = 0;
  if (!qqdnda(ctx, *org, &day, &month, &year)) return;
  auto next_month = [&]() {
    if (++month > 12) {
      month = 1;
      ++year;
    }
  };
  // A start inside a month moves on to the next first, never back before the range: 15 March
  // becomes 1 April, which the three-month rule below also accepts.
  if (day != 1) next_month();
  if (d < 160) {
    x.axis[ai].kept.ndtstp = 1;
  } else if (d < 500) {
    x.axis[ai].kept.ndtstp = 2;
    while ((month - 1) % 3 != 0) next_month();
  } else if (d < 1000) {
    x.axis[ai].kept.ndtstp = 3;
    while (month != 1 && month != 7) next_month();
  } else {
    // For these long ranges ndtstp carries the label interval (1 month, 2 three months, 3 half a
    // year, 4 a year), while the step itself stays 1.
    x.axis[ai].kept.ndtstp = 4;
    while (month != 1) next_month();
  }
  qqdadn(ctx, 1, month, year, org);
}

bool exp_type(int type) { return type == kLabExp || type == kLabFexp || type == kLabXexp; }

// Linear axes and the exponents of logarithmic axes.
void decimal_rule(PlotContext* ctx, int axis, int log, int l0, int t, double a, double e, double* org,
                  double* step) {
  AxisArea& x = ctx->axes;
  const int ai = axis - 1;
  const int type = x.axis[ai].lent.nlabtp;
  const double diff = e - a;
  // Finds the power of ten n that brings the range into 1 to 10: 250 gives n = 2, f = 2.5 and g =
  // 2. The limits of 50 end the search even for a range of zero.
  int n = 0;
  while (n < 50 && diff / std::pow(10.0, n) >= 10) ++n;
  for (int i = 0; i < 50 && diff / std::pow(10.0, n) < 1; ++i) --n;
  const double f = diff / std::pow(10.0, n);
  const int g = qqtrun(f);
  // Decimals needed by a step of 10^n: two for 0.01, and -1 for none when the step is a whole
  // number.
  int nd = n < 0 ? -n : -1;
  double st = std::pow(10.0, n);
  // A divided step may need one decimal more: 0.01 to 0.005 goes from two to three, 1 to 0.5 from
  // none to one, while 10 to 5 still needs none.
  auto refine = [&]() { nd = n < 0 ? nd + 1 : (n == 0 ? 1 : -1); };

  int l = l0;
  // When labels run along the axis, their own length limits how close they may stand, so a trial
  // label is made and l raised to 1.25 times its size if that exceeds l0.
  const bool along = axis == 1 ? x.axis[ai].lent.nlabor == 0 : x.axis[ai].lent.nlabor != 0;
  if (along) {
    x.axis[ai].lent.nlabdg = nd;
    bool wide = false;
    const double v = first_label(a, st, &wide);
    char text[82];
    const int chars = qqlabl(ctx, v, 0, log, axis, text, 81);
    l = std::max(l0, qqtrun(1.25 * chars));
  }

  // With g = 1 the power of ten alone would leave one or two intervals, so it is divided if the
  // length allows. A range of 15 on length 2000 with l = 200 has t / 5 = 400, and the step goes
  // from 10 to 2.
  if (g == 1) {
    if (!log) {
      if (t / 2 >= l) {
        if (exp_type(type) && f > f32(1.8))
          st *= 0.5;
        else
          st = t / 5 >= l ? st / 5 : st * 0.5;
        refine();
      }
    } else if (st > 2) {
      // A logarithmic range of 10 to 19 decades would otherwise get a step of 10 decades.
      st = 1;
    }
  } else if (g == 2 || g == 3) {
    if (!log && t / (2 * g) >= l) {
      st *= 0.5;
      refine();
    }
  } else if (g >= 5) {
    // Many intervals on a short axis are thinned out: range 80, length 1000 and l = 200 leave 125
    // per label, so the step 10 becomes 20. Doubling needs no further decimals.
    if (t / g < l || (g >= 7 && exp_type(type))) st *= 2;
  }
  x.axis[ai].lent.nlabdg = nd;

  bool wide = false;
  const double o = first_label(a, st, &wide);
  // The range is tiny against its start, as from 1e12 to 1e12 + 1, so multiples of the step can't
  // be counted in 32 bits; one step then spans the whole range.
  if (wide) {
    *org = a;
    *step = e - a;
    x.axis[ai].lent.nlabdg = 3;
    return;
  }
  *org = o;
  *step = st;

  if (exp_type(type)) {
    // Exponent labels count decimals of the mantissa, so nd is shifted by the exponent of the
    // largest label. Step 0.5 with largest label 12 has nd = 1; 12 becomes 1.2 and nd becomes 2,
    // enough for 1.15.
    double c = 0.0;
    const int count = qqcnt((e - o) / st + 1e-4, kMaxLabels);
    for (int k = 0; k <= count; ++k) c = std::max(c, std::fabs(o + k * st));
    if (c >= 10) {
      while (c >= 10) {
        c /= 10;
        if (nd >= 1) ++nd;
      }
    } else if (c > 0 && c < 1) {
      while (c < 1) {
        c *= 10;
        --nd;
      }
    }
    x.axis[ai].lent.nlabdg = std::max(nd, 1);
  }
}

}  // namespace

void qqsclx(PlotContext* ctx, double* a, double* e, double* org, double* step, int axis) {
  AxisArea& x = ctx->axes;
  const int ai = axis - 1;
  // Without stored data limits the caller's four values pass through untouched; setscl and gaxpar
  // switch the flag on.
  if (!x.nautsc[ai]) return;
  double lo = x.xautsc[0][ai], hi = x.xautsc[1][ai];
  const bool vertical = x.axis[ai].lent.nlabor != 0;
  const int l0 = axis == 1 ? (vertical ? 100 : 200) : (vertical ? 200 : 100);
  const int t = axis == 1 ? x.naxlnx : (axis == 2 ? x.naxlny : x.naxlnz);
  const int log = x.axis[ai].lent.nlog;
  if (log) {
    x.axis[ai].lent.nlgsty = 1;
    if (lo > 0) {
      lo = std::log10(lo);
    } else {
      qqwarn(ctx, 23);
      lo = -1.0;
      // The replacement limit is stored too, because qqvrng later takes the value range of a
      // logarithmic axis from xautsc and must agree with the exponent -1.
      x.xautsc[0][ai] = f32(0.1);
    }
    if (hi > 0) {
      hi = std::log10(hi);
    } else {
      qqwarn(ctx, 24);
      hi = 0.0;
      x.xautsc[1][ai] = 1.0;
    }
  }
  *a = lo;
  *e = hi;
  // A range that is not finite has no scaling: the check refuses it.
  if (!std::isfinite(lo) || !std::isfinite(hi)) return;
  const int kind = x.axis[ai].lent.naxknd;
  if (!log && kind == kKindTime)
    time_rule(lo, hi, org, step);
  else if (kind == kKindDate)
    date_rule(ctx, ai, lo, hi, org, step);
  else
    decimal_rule(ctx, axis, log, l0, t, lo, hi, org, step);
}

int qqchax(PlotContext* ctx, double a, double e, double org, double step, int length, int nx, int ny) {
  const double eps = ctx->core.xeps;
  // Only limits, step and length can refuse the scaling. A first label outside the limits, a step
  // of the wrong sign or a position off the page gives a warning and leaves the result alone.
  int bad = 0;
  if (!std::isfinite(a) || !std::isfinite(e) || std::fabs(e - a) < eps) {
    qqwarn(ctx, 10);
    bad = 1;
  }
  if (!std::isfinite(step) || std::fabs(step) < eps) {
    qqwarn(ctx, 9);
    bad = 1;
  }
  if (length < 2) {
    qqwarn(ctx, 11);
    bad = 1;
  }
  // The sums are made in 64 bits, since origin plus position may exceed the int range; the value
  // for the warning is then held to INT_MIN.
  const int64_t px = static_cast<int64_t>(ctx->core.nxorg) + nx;
  const int64_t py = static_cast<int64_t>(ctx->core.nyorg) + ny;
  if (px < 0) qqwint(ctx, 4, static_cast<int>(std::max<int64_t>(px, INT_MIN)));
  if (py < 0) qqwint(ctx, 5, static_cast<int>(std::max<int64_t>(py, INT_MIN)));
  // Limits that are not numbers have no order to test the first label by.
  if (!std::isfinite(a) || !std::isfinite(e)) return 1;
  if (!std::isfinite(org)) {
    // A first label that is not a number cannot be placed.
    qqwarn(ctx, 12);
    return 1;
  }
  if (e > a) {
    if (org < a || org > e) qqwarn(ctx, 12);
    if (step < 0) qqwarn(ctx, 50);
  } else {
    if (org > a || org < e) qqwarn(ctx, 12);
    if (step > 0) qqwarn(ctx, 50);
  }
  return bad;
}

void qqscal(PlotContext* ctx, double xa, double xe, double xor_, double xstp, double ya, double ye,
            double yor, double ystp) {
  AxisArea& x = ctx->axes;
  const double sx[4] = {xa, xe, xor_, xstp};
  const double sy[4] = {ya, ye, yor, ystp};
  std::memcpy(x.xaxscx, sx, sizeof sx);
  std::memcpy(x.xaxscy, sy, sizeof sy);
  // The length counts both end points, hence the - 1: length 2001 for 0 to 10 gives 200 units per
  // value. The limits must have passed qqchax, or the divisor may be zero.
  x.xaxfac[0] = (x.naxlnx - 1) / (xe - xa);
  x.xaxfac[1] = (x.naxlny - 1) / (ye - ya);
  x.xaxofs[0] = x.naxpos[0];
  x.xaxofs[1] = x.naxpos[1];
  qqvrng(ctx, 0, xa, xe, x.xvalrg[0]);
  qqvrng(ctx, 1, ya, ye, x.xvalrg[1]);
}

void qqvrng(const PlotContext* ctx, int i, double a, double e, double range[2]) {
  const AxisArea& x = ctx->axes;
  double lo = a, hi = e;
  if (x.axis[i].lent.nlog) {
    // On a logarithmic axis the limits are exponents. After automatic scaling the data limits
    // themselves are used instead of powers computed back from their logarithms.
    if (x.nautsc[i]) {
      lo = x.xautsc[0][i];
      hi = x.xautsc[1][i];
    } else {
      lo = std::pow(10.0, lo);
      hi = std::pow(10.0, hi);
    }
  }
  // Descending axes come with a above e; the range is kept in rising order.
  range[0] = std::min(lo, hi);
  range[1] = std::max(lo, hi);
}

}  // namespace talvek

using namespace talvek;

extern "C" void gaxpar(double w1, double w2, const char* option, const char* axis, double* a, double* e,
                       double* org, double* step, int* ndig) {
  PlotContext* ctx = qqpctx("gaxpar");
  const int opt = qqkeyw(ctx, "NOEX+EXTE", 2, option);
  if (opt == 0) return;
  const char c = axis && axis[0] ? axis[0] : ' ';
  const int ax = (c == 'X' || c == 'x') ? 1 : (c == 'Y' || c == 'y') ? 2 : (c == 'Z' || c == 'z') ? 3 : 0;
  if (ax == 0) {
    qqwstr(ctx, 2, axis ? axis : "");
    return;
  }
  if (!std::isfinite(w1) || !std::isfinite(w2)) {
    qqwarn(ctx, 2);
    return;
  }
  AxisArea& x = ctx->axes;
  const int ai = ax - 1;
  // qqsclx and its rules write to all of these, so they are saved here and put back, leaving the
  // axis settings as they were.
  const int32_t aut = x.nautsc[ai], dg = x.axis[ai].lent.nlabdg, ds = x.axis[ai].kept.ndtstp,
                tm = x.axis[ai].kept.ntcmod, ls = x.axis[ai].lent.nlgsty;
  const double lo0 = x.xautsc[0][ai], hi0 = x.xautsc[1][ai];

  if (std::fabs(w2 - w1) < 1e-35) {
    qqwarn(ctx, 25);
    w1 -= 1.0;
    w2 += 1.0;
  }
  const double eps = ctx->core.xeps;
  x.nautsc[ai] = 1;
  double ra = std::min(w1, w2), re = std::max(w1, w2), ro = 0.0, rs = 0.0;
  // The limits of a logarithmic axis arrive as exponents, but qqsclx takes the logarithm of xautsc
  // itself, so they are raised to values first.
  x.xautsc[0][ai] = x.axis[ai].lent.nlog ? std::pow(10.0, ra) : ra;
  x.xautsc[1][ai] = x.axis[ai].lent.nlog ? std::pow(10.0, re) : re;
  qqsclx(ctx, &ra, &re, &ro, &rs, ax);
  if (opt == 2) {
    // Extends both ends to whole steps: 0.3 to 9.7 with step 1 and first label 1 becomes 0 to 10.
    if (ro - ra > eps) {
      ra = ro - rs;
      ro = ra;
    }
    double v = ro;
    for (int i = 0; i < 100 && re - v > eps; ++i) v += rs;
    re = v;
  }
  // Must be read before the old digits are put back below.
  const int digits = x.axis[ai].lent.nlabdg;
  x.nautsc[ai] = aut;
  x.xautsc[0][ai] = lo0;
  x.xautsc[1][ai] = hi0;
  x.axis[ai].lent.nlabdg = dg;
  x.axis[ai].kept.ndtstp = ds;
  x.axis[ai].kept.ntcmod = tm;
  x.axis[ai].lent.nlgsty = ls;
  // For a descending range the first label has to be the highest one: 10 to 0 with step 2 moves
  // the label from 0 up to 10 and returns step -2.
  if (w1 > w2) {
    for (int i = 0; i < 100 && ro + rs <= re + eps; ++i) ro += rs;
    std::swap(ra, re);
    rs = -rs;
  }
  if (a) *a = ra;
  if (e) *e = re;
  if (org) *org = ro;
  if (step) *step = rs;
  if (ndig) *ndig = digits;
}

extern "C" void setscl(const double* values, int n, const char* axes) {
  PlotContext* ctx = qqlevl(1, 1, "setscl");
  if (!ctx) return;
  if (!axes || !axes[0]) return;
  char key[4];
  qqkeyu(axes, key, 3);
  AxisArea& x = ctx->axes;
  static const char* const kOff[3] = {"XRE", "YRE", "ZRE"};
  static const char* const kOne[3] = {"XAX", "YAX", "ZAX"};
  // The resets come before the data checks, so they work with no values at all.
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(key, kOff[i]) == 0) {
      x.nautsc[i] = 0;
      return;
    }
  if (std::strcmp(key, "RES") == 0) {
    for (int& s : x.nautsc) s = 0;
    return;
  }
  if (n < 1 || !values) {
    qqwint(ctx, 2, n);
    return;
  }
  // NaN values carry no range; a range of NaN alone is refused by graf.
  double lo = values[0], hi = values[0];
  for (int i = 1; i < n; ++i) {
    const double v = values[i];
    if (std::isnan(v)) continue;
    // A NaN in the first place is replaced by the first number that follows.
    if (std::isnan(lo) || v < lo) lo = v;
    if (std::isnan(hi) || v > hi) hi = v;
  }
  if (std::fabs(hi - lo) < 1e-35) {
    qqwarn(ctx, 25);
    lo -= 1.0;
    hi += 1.0;
  }
  auto store = [&](int i) {
    x.xautsc[0][i] = lo;
    x.xautsc[1][i] = hi;
    x.nautsc[i] = 1;
  };
  // The single-axis words must be matched before the letters: YAX and ZAX contain an X, and the
  // letter loop would set the X axis as well.
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(key, kOne[i]) == 0) {
      store(i);
      return;
    }
  for (int i = 0; i < 3; ++i) {
    const char letter = static_cast<char>('X' + i);
    if (key[0] == letter || key[1] == letter || key[2] == letter) store(i);
  }
}
