// Ticks of an axis: major ticks at the labels, minor ticks dividing each
// label interval, logarithmic ticks at 2..9 times each power of ten, and
// ticks at month boundaries, days or hours on date axes; the tick setters.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

// Sub-steps between two points of an axis, bounded for the tick loops.
int tick_count(double v) { return saturate_int(v + kTol1e4, -kMaxTicks, kMaxTicks); }

struct TickAxis {
  PlotContext* ctx;
  bool y_axis;
  int nx, ny;
  // The last place of a major and of a minor tick: ticks closer than a plot
  // unit fall on the same place, and an axis with thousands of them draws
  // each place once.
  mutable int last[2] = {INT_MIN, INT_MIN};
  // One tick at distance q from the axis start (plot units along the
  // axis), from the base across the axis over len; kind 0 is major, 1 minor.
  void at(double q, int base, int len, int kind = 0) const {
    const int pos = y_axis ? qqtrun(ny + 0.5 - q) : qqtrun(q + nx + 0.5);
    if (pos == last[kind]) return;
    last[kind] = pos;
    if (y_axis)
      qqlnal(ctx, base, pos, base + len, pos);
    else
      qqlnal(ctx, pos, base, pos, base + len);
  }
};

}  // namespace

void qqlnal(PlotContext* ctx, int x1, int y1, int x2, int y2) {
  AxisArea& x = ctx->axes;
  if (x.ntkalt == 0)
    qqline(ctx, x1, y1, x2, y2);
  else
    qqline(ctx, x2, y2, x1, y1);
  x.ntkalt = x.ntkalt == 0 ? 1 : 0;
}

void qqtkdr(PlotContext* ctx, int flag, int mode) {
  AxisArea& x = ctx->axes;
  int s = flag != 0 ? 1 : -1;
  if (mode != 1) s = -s;
  x.ntcln1 = std::abs(x.ntcln1) * s;
  x.ntcln2 = std::abs(x.ntcln2) * s;
}

void qqtick(PlotContext* ctx, double a, double e, double org, double step, int length, int minor, int major,
            int nticks, int nx, int ny, int log, int tickpos, int axis) {
  if (nticks < 1) return;
  const AxisArea& x = ctx->axes;
  const int ai = axis - 1;
  double u = step;
  int p = nticks;
  bool log_minor = false;

  if (log && nticks >= 2) {
    const double io = std::round(org), is = std::round(step);
    const double ref = x.nlgtic == 0 ? 1.0 : is;
    if (std::fabs(io - org) < kTol1e4 && (std::fabs(step - ref) < kTol1e4 || std::fabs(ref + step) < kTol1e4)) {
      u = step < 0 ? -1.0 : 1.0;
      p = 1;
      log_minor = true;
    }
  }

  const bool date = x.axis[ai].lent.naxknd == kKindDate;
  const int ds = x.axis[ai].kept.ndtstp, tm = x.axis[ai].kept.ntcmod;
  if (date) {
    if (ds == 0) p = 1;
    if (tm == 1 || tm == 7) {
      u = step < 0 ? -1.0 : 1.0;
      p = tm == 1 ? 1 : 24;
    }
  }

  const double s = u / p;
  const double f = (length - 1) / (e - a);
  int kb = tick_count((org - a) / s);
  int ka = tick_count((e - org) / s);
  const int b = axis == 2 ? nx : ny;
  int bm = b, bM = b;
  if (tickpos == 2) {
    bm = b - minor / 2;
    bM = b - major / 2;
  }
  const TickAxis ticks{ctx, axis == 2, nx, ny};

  if (date && ds > 0) {
    const int n = std::min(qqnmon(ctx, org, e, ds), kMaxTicks);
    for (int i = 0; i <= n; ++i) ticks.at((qqdstp(ctx, org, e, i, ds) - a) * f, bM, major);
    if (tm == 1) {
      for (int k = -kb; k <= ka; ++k) ticks.at((org + k * u - a) * f, bm, minor, 1);
    } else if (tm >= 2 && tm <= 6) {
      kb = std::min(qqnmon(ctx, org, a, tm - 1), kMaxTicks);
      ka = std::min(qqnmon(ctx, org, e, tm - 1), kMaxTicks);
      for (int k = -kb; k <= ka; ++k) {
        const double when = k < 0 ? qqdstp(ctx, org, a, -k, tm - 1) : qqdstp(ctx, org, e, k, tm - 1);
        ticks.at((when - a) * f, bm, minor, 1);
      }
    }
    return;
  }

  for (int k = -kb; k <= ka; ++k) {
    const double q = (org - a) * f + k * f * s;
    if (k % p == 0)
      ticks.at(q, bM, major);
    else
      ticks.at(q, bm, minor, 1);
  }

  if (!log_minor) return;
  const int kmin = -tick_count((org - a) / u + 1.0);
  const int kmax = tick_count((e - org) / u + 1.0);
  const double lo = std::min(a, e), hi = std::max(a, e);
  for (int k = kmin; k <= kmax; ++k) {
    for (int j = 2; j <= 9; ++j) {
      const double v = std::log10(j * std::pow(10.0, org + k * u));
      if (!(v >= lo && v <= hi)) continue;
      const int q = qqnint((v - a) * f);
      if (axis == 2)
        qqlnal(ctx, bm, ny - q, bm + minor, ny - q);
      else
        qqlnal(ctx, nx + q, bm, nx + q, bm + minor);
    }
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void ticks(int n, const char* axes) {
  PlotContext* ctx = qqpctx("ticks");
  if (qqrang(ctx, n, 0, 1000)) return;
  qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.nticks = n; });
}

extern "C" void ticlen(int major, int minor) {
  PlotContext* ctx = qqpctx("ticlen");
  if (qqrang(ctx, major, 1, 10000) || qqrang(ctx, minor, 1, 10000)) return;
  ctx->axes.ntcln1 = major;
  ctx->axes.ntcln2 = minor;
}

extern "C" void ticpos(const char* option, const char* axes) {
  PlotContext* ctx = qqpctx("ticpos");
  const int k = qqkeyw(ctx, "LABE+REVE+CENT", 3, option);
  if (k == 0) return;
  qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.nticps = k - 1; });
}

extern "C" void ticmod(const char* option, const char* axes) {
  PlotContext* ctx = qqpctx("ticmod");
  const int k = qqkeyw(ctx, "NONE+DAYS+MONT+QUAR+HALF+YEAR+DMON+HOUR", 8, option);
  if (k == 0) return;
  qqaxfe(axes, [&](int i) { ctx->axes.axis[i].kept.ntcmod = k - 1; });
}

extern "C" void logtic(const char* option) {
  PlotContext* ctx = qqpctx("logtic");
  const int k = qqkeyw(ctx, "AUTO+FULL", 2, option);
  if (k) ctx->axes.nlgtic = k - 1;
}
