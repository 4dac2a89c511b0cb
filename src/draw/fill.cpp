// Filled polygons and rectangles: the output fills where it can, the
// kernel hatches or draws lines where it cannot.
#include "draw/fill.h"

#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/line_style.h"
#include "draw/patterns.h"
#include "draw/pen.h"

namespace talvek {

namespace {

// Line style of the hatch lines of a pattern type.
int hatch_style(int type) {
  switch (type) {
    case 5:
      return 6;  // dotl
    case 6:
      return 5;  // dashm
    case 7:
      return 4;  // chndot
    default:
      return 0;  // solid
  }
}

// The dash pattern of the caller, kept while the hatch lines take theirs.
struct SavedStyle {
  int32_t nlintp, ndashn, ndash[10], ndshgp, ndshix, ndshcx;
  double xdshrm;
};

SavedStyle save_style(const DrawArea& d) {
  SavedStyle s{};
  s.nlintp = d.nlintp;
  s.ndashn = d.ndashn;
  std::copy(d.ndash, d.ndash + 10, s.ndash);
  s.ndshgp = d.ndshgp;
  s.ndshix = d.ndshix;
  s.ndshcx = d.ndshcx;
  s.xdshrm = d.xdshrm;
  return s;
}

void restore_style(PlotContext* ctx, const SavedStyle& s) {
  qqflsh(ctx);
  DrawArea& d = ctx->draw;
  d.nlintp = s.nlintp;
  d.ndashn = s.ndashn;
  std::copy(s.ndash, s.ndash + 10, d.ndash);
  d.ndshgp = s.ndshgp;
  d.ndshix = s.ndshix;
  d.ndshcx = s.ndshcx;
  d.xdshrm = s.xdshrm;
}

// Turns the polygon by the hatch angle a (degrees) into (xr, yr), so that
// lines at angle a on the page become horizontal.
void turn(PlotContext* ctx, int a, const double* x, const double* y, double* xr, double* yr, int n) {
  DrawArea& d = ctx->draw;
  d.nhtang = a;
  const double r = qqrad(a);
  d.xhtsc[0] = std::sin(r);
  d.xhtsc[1] = std::cos(r);
  const double s = d.xhtsc[0], c = d.xhtsc[1];
  for (int i = 0; i < n; ++i) {
    if (a == 0) {
      xr[i] = x[i];
      yr[i] = y[i];
    } else {
      xr[i] = x[i] * c - y[i] * s;
      yr[i] = x[i] * s + y[i] * c;
    }
  }
}

// Maps the polygon onto the open plane of the 3-D box (origin added and
// taken off again), marks it as mapped (ngrfin 2) and fills it; 3 marks a
// mapped corner outside the clip window.
void fill_on_plane(PlotContext* ctx, double* x, double* y, int n) {
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  int& plane = ctx->g3d.ngrfin;
  plane = 2;
  const int* w = ctx->draw.nclpwn;
  for (int i = 0; i < n; ++i) {
    double px = x[i] + ox, py = y[i] + oy;
    ctx->draw.pgrfmp(ctx, &px, &py);
    if (px < w[0] || px > w[2] || py < w[1] || py > w[3]) plane = 3;
    x[i] = px - ox;
    y[i] = py - oy;
  }
  qqfpol(ctx, x, y, n);
  plane = 1;
}

// A solid fill that leaves the visible shielded regions out, by the
// output's clip (polygonout): what the hatch lines cut at the regions
// would cover. The points (work space) are moved by the origin and back.
bool fill_outside(PlotContext* ctx, double* x, double* y, int n) {
  const int ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  for (int i = 0; i < n; ++i) {
    x[i] += ox;
    y[i] += oy;
  }
  if (ctx->draw.pdops->polygonout(ctx, x, y, n)) return true;
  for (int i = 0; i < n; ++i) {
    x[i] -= ox;
    y[i] -= oy;
  }
  return false;
}

}  // namespace

void qqfpol(PlotContext* ctx, double* x, double* y, int n) {
  if (n < 1 || !x || !y) return;
  qqflsh(ctx);
  // A polygon with a point that is not a number cannot be filled.
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return;
  if (ctx->g3d.ngrfin == 1) {
    fill_on_plane(ctx, x, y, n);
    return;
  }
  const DrawArea& d = ctx->draw;
  const DeviceOps* ops = d.pdops;
  // Shielded regions cut the hatch lines of the kernel's fill; a device
  // fill would cover them, unless the output leaves them out itself.
  const bool solid = ctx->core.nhwshd == 1 && d.npat == kSolidPattern && ctx->g3d.ngrfin == 0 &&
                     ctx->axes.nproj < 30;
  const bool device_fill = solid && d.nshlnr == 0;
  if (solid && d.nshlnr != 0 && d.nhorz != 1 && ops && ops->polygonout && fill_outside(ctx, x, y, n)) return;
  if (device_fill && ops && ops->polygon) {
    const int ox = ctx->core.nxorg, oy = ctx->core.nyorg;
    for (int i = 0; i < n; ++i) {
      x[i] += ox;
      y[i] += oy;
    }
    if (ops->polygon(ctx, x, y, n)) return;
    for (int i = 0; i < n; ++i) {
      x[i] -= ox;
      y[i] -= oy;
    }
  }
  qqhfil(ctx, x, y, n);
}

void qqhfil(PlotContext* ctx, double* x, double* y, int n) {
  DrawArea& d = ctx->draw;
  if (n < 1 || d.narfil == 0) return;
  if (d.npat == kSolidPattern) qqpoly(ctx, x, y, n);
  if (n < 3) return;
  // Work space: the turned polygon, the sorted vertex list and the
  // crossings of one scan line (a line crosses at most n edges).
  const int maxcross = n + 130;
  double* work = static_cast<double*>(qqcall(static_cast<size_t>(2 * n + maxcross), sizeof(double)));
  int* link = static_cast<int*>(qqcall(static_cast<size_t>(n) + 1, sizeof(int)));
  if (!work || !link) {
    qqfree(work);
    qqfree(link);
    qqwarn(ctx, 53);
    return;
  }
  double* xr = work;
  double* yr = work + n;
  double* cross = work + 2 * n;

  const int style = hatch_style(d.narfil);
  const bool switch_style = style != d.nlintp;
  SavedStyle saved{};
  if (switch_style) {
    saved = save_style(d);
    qqlsty(ctx, style);
  }
  turn(ctx, d.npatan, x, y, xr, yr, n);
  int status = qqhtch(ctx, n, xr, yr, d.xpatwk, link, maxcross, cross, qqhtdr);
  if (status == 0 && d.npatcr == 1) {
    const int second = d.npatan < 90 ? d.npatan + 90 : 180 - d.npatan;
    turn(ctx, second, x, y, xr, yr, n);
    qqhtch(ctx, n, xr, yr, d.xpatwk, link, maxcross, cross, qqhtdr);
  }
  qqflsh(ctx);
  d.nhtang = 0;
  if (switch_style) restore_style(ctx, saved);
  qqfree(work);
  qqfree(link);
}

void qqfrec(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  if (ctx->g3d.ngrfin == 1) {
    // On a plane of the 3-D box the rectangle is a polygon in solid fill.
    double px[4] = {x1, x2, x2, x1}, py[4] = {y1, y1, y2, y2};
    const int pattern = ctx->draw.npat, saved = ctx->draw.nclr;
    if (pattern != kSolidPattern) qqpatn(ctx, kSolidPattern);
    qqsclr(ctx, colour);
    qqfpol(ctx, px, py, 4);
    if (pattern != kSolidPattern) qqpatn(ctx, pattern);
    if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
    return;
  }
  x1 += ctx->core.nxorg;
  x2 += ctx->core.nxorg;
  y1 += ctx->core.nyorg;
  y2 += ctx->core.nyorg;
  const int* clip = ctx->draw.nclpwn;
  x1 = std::max(x1, static_cast<double>(clip[0]));
  y1 = std::max(y1, static_cast<double>(clip[1]));
  x2 = std::min(x2, static_cast<double>(clip[2]));
  y2 = std::min(y2, static_cast<double>(clip[3]));
  if (x1 > x2 || y1 > y2) return;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->rect) ops->rect(ctx, x1, y1, x2, y2, colour);
}

void qqpixl(PlotContext* ctx, int x, int y, int colour) {
  const DeviceOps* ops = ctx->draw.pdops;
  if (!ops || !ops->pixel) return;
  qqflsh(ctx);
  double px = static_cast<double>(x) + ctx->core.nxorg, py = static_cast<double>(y) + ctx->core.nyorg;
  if (ctx->g3d.ngrfin == 1) {
    ctx->draw.pgrfmp(ctx, &px, &py);
    if (!std::isfinite(px) || !std::isfinite(py)) return;
  }
  ops->pixel(ctx, px, py, colour);
}

void qqtri(PlotContext* ctx, const double* x, const double* y, int colour) {
  const DeviceOps* ops = ctx->draw.pdops;
  double px[3], py[3];
  for (int i = 0; i < 3; ++i) {
    px[i] = x[i];
    py[i] = y[i];
  }
  if (ctx->core.nhwshd == 1 && ctx->axes.nproj < 30 && ctx->g3d.ngrfin == 0 && ops && ops->triangle) {
    qqflsh(ctx);
    const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
    const double tx[3] = {px[0] + ox, px[1] + ox, px[2] + ox}, ty[3] = {py[0] + oy, py[1] + oy, py[2] + oy};
    if (ops->triangle(ctx, tx, ty, colour)) return;
  }
  qqsclr(ctx, colour);
  qqfpol(ctx, px, py, 3);
}

void qqfrln(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  qqsclr(ctx, colour);
  const double d = 1.4 / ctx->core.xunit;
  // Bounded: a rectangle never needs more lines than its height in steps.
  for (double y = y1; y <= y2; y += d) {
    qqvect(ctx, x1, y, 3);
    qqvect(ctx, x2, y, 2);
  }
  qqvect(ctx, x1, y2, 3);
  qqvect(ctx, x2, y2, 2);
}

}  // namespace talvek
