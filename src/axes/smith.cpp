// Smith charts of complex reflection values: grafr with the real axis along
// the horizontal diameter and the imaginary labels round the unit circle,
// and the circles of constant real or imaginary part (gridre, gridim).
//
// A point (x, y) of a Smith chart is the complex value x + iy (an impedance,
// or an admittance with axstyp ADMI), placed at its reflection coefficient.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// The decimals that show every value (automatic Y decimals of the chart's
// labels).
int decimals_of(const double* v, int n) {
  int nd = -1;
  for (int i = 0; i < n; ++i) nd = std::max(nd, qqndig(v[i]));
  return nd;
}

// Values that can be labelled: finite numbers only.
bool all_finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

// A Smith-chart circle as a polyline of n points (re, im) from start to
// end of the running part, placed at their reflection coefficients.
template <typename Point>
void smith_curve(PlotContext* ctx, int n, double start, double end, Point point) {
  for (int k = 0; k < n; ++k) {
    const double t = start + k * (end - start) / (n - 1);
    double re = 0.0, im = 0.0, px = 0.0, py = 0.0;
    point(t, &re, &im);
    qqrel2(ctx, re, im, &px, &py);
    if (k == 0)
      qqmove(ctx, px, py);
    else
      qqdraw(ctx, px, py);
  }
  qqflsh(ctx);
}

// Level and argument checks of gridre and gridim: a Smith chart in force,
// at least two points and finite limits.
PlotContext* smith_grid(const char* routine, double start, double end, int n) {
  PlotContext* ctx = qqlevl(2, 3, routine);
  if (!ctx) return nullptr;
  if (ctx->axes.naxtyp != 4) {
    qqwmsg(ctx, 35, "No call to GRAFR before");
    return nullptr;
  }
  if (n < 2) {
    qqwint(ctx, 2, n);
    return nullptr;
  }
  if (!std::isfinite(start) || !std::isfinite(end)) {
    qqwarn(ctx, 2);
    return nullptr;
  }
  return ctx;
}

}  // namespace

void qqsrax(PlotContext* ctx, const double* zre, int n, int nx, int ny, int len, const char* name) {
  AxisArea& x = ctx->axes;
  const int32_t* colours = x.axis[0].lent.naxclr;
  if (x.axis[0].lent.naxlin) qqincl(ctx, colours[0], [&] { qqline(ctx, nx, ny, nx + len - 1, ny); });
  const int major = std::abs(x.ntcln1);
  if (x.axis[0].lent.nticks != 0) {
    int up = 0, down = major;
    if (x.axis[0].lent.nticps == 1) {
      up = major;
      down = 0;
    } else if (x.axis[0].lent.nticps == 2) {
      up = major / 2;
      down = major / 2;
    }
    qqincl(ctx, colours[1], [&] {
      for (int i = 0; i < n; ++i) {
        double px = 0.0, py = 0.0;
        qqrel2(ctx, zre[i], 0.0, &px, &py);
        const int tx = qqtrun(px + 0.5);
        qqlnal(ctx, tx, ny - up, tx, ny + down);
      }
    });
  }
  int extent = ctx->text.nheigh;
  if (x.axis[0].lent.nlabtp != kLabNone) {
    // The values are written with the label type and decimals of Y, at
    // the X label distance beyond the ticks.
    if (x.axis[1].lent.nautdg == 1) x.axis[1].lent.nlabdg = decimals_of(zre, n);
    int room = 0;
    if (x.axis[0].lent.nticks != 0 && x.axis[0].lent.nticps == 0) room = major;
    if (x.axis[0].lent.nticks != 0 && x.axis[0].lent.nticps == 2) room = major / 2;
    const int y = ny + x.axis[0].lent.nlabds + room;
    const int h = ctx->text.nheigh;
    const bool vertical = x.axis[0].lent.nlabor != 0;
    int widest = 0;
    qqincl(ctx, colours[2], [&] {
      for (int i = 0; i < n; ++i) {
        double px = 0.0, py = 0.0;
        qqrel2(ctx, zre[i], 0.0, &px, &py);
        char text[82];
        qqlabl(ctx, zre[i], i, 0, 2, text, 81);
        const int w = qqtxln(ctx, text);
        widest = std::max(widest, w);
        if (vertical)
          qqtxta(ctx, text, qqtrun(px - h / 2.0), y + w, 90, h);
        else
          qqtxta(ctx, text, qqtrun(px - w / 2.0), y, 0, h);
      }
    });
    if (vertical) extent = widest;
  }
  qqincl(ctx, name && trmlen(name) > 0 ? colours[3] : -1,
         [&] { qqaxnm(ctx, name, len, 0, nx, ny, x.axis[0].lent.nlabtp != kLabNone ? extent : 0, 1); });
}

void qqsiax(PlotContext* ctx, const double* zim, int n, int cx, int cy, int r, const char* name) {
  AxisArea& x = ctx->axes;
  qqpcir(ctx, cx, cy, r);
  auto angle_of = [&](double v) {
    double gx = 0.0, gy = 0.0;
    qqgrco(ctx, 0.0, v, &gx, &gy);
    return std::atan2(gy, gx);
  };
  if (x.axis[1].lent.nticks > 0)
    qqincl(ctx, x.axis[1].lent.naxclr[1], [&] {
      for (int i = 0; i < n; ++i) qqptic(ctx, cx, cy, r, x.ntcln1, angle_of(zim[i]));
    });
  int widest = 0;
  if (x.axis[1].lent.nlabtp != kLabNone) {
    int32_t text[2];
    qqpmix(ctx, 1, text);
    if (x.axis[1].lent.nautdg == 1) x.axis[1].lent.nlabdg = decimals_of(zim, n);
    qqincl(ctx, x.axis[1].lent.naxclr[2], [&] {
      for (int i = 0; i < n; ++i) widest = std::max(widest, qqplab(ctx, cx, cy, r, i, zim[i], angle_of(zim[i])));
    });
    qqpmix(ctx, 0, text);
  }
  qqpnam(ctx, cx, cy, r, widest, name);
}

}  // namespace talvek

using namespace talvek;

extern "C" void grafr(const double* zre, int nre, const double* zim, int nim) {
  PlotContext* ctx = qqlevl(1, 1, "grafr");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  AxisArea& x = ctx->axes;
  if (x.axis[0].lent.nlog || x.axis[1].lent.nlog) {
    qqcmsg(ctx, "Axis systems must have linear scaling");
    qqwarn(ctx, 132);
    return;
  }
  nre = zre ? std::max(nre, 0) : 0;
  nim = zim ? std::max(nim, 0) : 0;
  // Real parts are resistances (>= 0); labels must be numbers.
  for (int i = 0; i < nre; ++i) {
    if (!(zre[i] >= 0)) {
      qqwarn(ctx, 2);
      return;
    }
  }
  if (!all_finite(zre, nre) || !all_finite(zim, nim)) {
    qqwarn(ctx, 2);
    return;
  }
  c.nlevel = 2;
  x.naxtyp = 4;
  const int w = x.naxlnx, h = x.naxlny, l = std::min(w, h);
  x.naxlnx = l;
  x.naxlny = l;
  qqscal(ctx, -1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5);
  int sx = 0, sy = 0;
  qqrdsy(ctx, w, h, &sx, &sy);
  if (!x.nnogrf) {
    if (x.naxbgc != -1) qqaxbg(ctx);
    qqaxsd(ctx, 1, 0);
    qqsrax(ctx, zre, nre, sx, x.naxorg[1], l, x.axis[0].kept.cname);
    qqaxsd(ctx, 1, 1);
    qqsiax(ctx, zim, nim, x.naxorg[0], x.naxorg[1], l / 2, x.axis[1].kept.cname);
    qqpfrm(ctx, l / 2);
  }
  x.naxlnx = w;
  x.naxlny = h;
}

extern "C" void gridre(double zre, double zstart, double zend, int n) {
  PlotContext* ctx = smith_grid("gridre", zstart, zend, n);
  if (!ctx) return;
  if (!(zre >= 0) || !std::isfinite(zre)) {
    qqwarn(ctx, 2);
    return;
  }
  smith_curve(ctx, n, zstart, zend, [&](double t, double* re, double* im) {
    *re = zre;
    *im = t;
  });
}

extern "C" void gridim(double zim, double zstart, double zend, int n) {
  PlotContext* ctx = smith_grid("gridim", zstart, zend, n);
  if (!ctx) return;
  if (!(zstart >= 0) || !(zend >= 0) || !std::isfinite(zim)) {
    qqwarn(ctx, 2);
    return;
  }
  smith_curve(ctx, n, zstart, zend, [&](double t, double* re, double* im) {
    *re = t;
    *im = zim;
  });
}
