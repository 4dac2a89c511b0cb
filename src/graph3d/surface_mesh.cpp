// Surfaces drawn as nets of lines with hidden lines removed: the frame that
// every line surface runs in (horizon mode of the pen flush, the colour
// saved and restored, the shielding of shlsur), surfce over given x and y
// values (lines or a field of 3-D bars) and the surface options surclr,
// surmsh, suropt, sursze and survis.
//
// Nothing here hides a line itself: the pen flush hands every segment to
// the horizon of hidden lines (draw/horizon.cpp), which draws only what
// lies outside the lines drawn before. The surfaces therefore emit their
// lines from the viewer outwards.
#include <cmath>
#include <cstddef>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/horizon.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "plots/plots_area.h"
#include "talvek.h"

namespace talvek {

void qqsfbg(PlotContext* ctx) {
  qqflsh(ctx);
  Graph3dArea& g = ctx->g3d;
  DrawArea& d = ctx->draw;
  g.nsurcs = d.nclr;
  g.nsursd = 0;
  g.nsfgap = 0;
  // Without hidden-line removal the lines are drawn as they come; a
  // shielding surface drawn before keeps the horizon mode on.
  if (g.nnohid != 1) d.nhorz = 1;
  d.nhorzk = 1;
}

void qqsfrs(PlotContext* ctx) {
  qqflsh(ctx);
  qqhorz(ctx, 0.0, 0.0, 0);
}

void qqsfpt(PlotContext* ctx, double x, double y, double z, bool draw) {
  double b[3];
  qqubox(ctx, x, y, z, &b[0], &b[1], &b[2]);
  // A point without data (no finite place) is left out, and so are the
  // segments that end at it: the next point starts the line anew.
  Graph3dArea& g = ctx->g3d;
  if (!std::isfinite(b[0]) || !std::isfinite(b[1]) || !std::isfinite(b[2])) {
    g.nsfgap = 1;
    return;
  }
  if (g.nsfgap) draw = false;
  g.nsfgap = 0;
  if (draw)
    qqdrw3(ctx, b[0], b[1], b[2]);
  else
    qqmov3(ctx, b[0], b[1], b[2]);
}

void qqsfen(PlotContext* ctx) {
  qqflsh(ctx);
  Graph3dArea& g = ctx->g3d;
  DrawArea& d = ctx->draw;
  d.nhorzk = 0;
  // A shielding surface leaves the horizon on: later lines show only where
  // the surface does not hide them, without raising it.
  if (g.nshlsf == 0) d.nhorz = 0;
  if (d.nclr != g.nsurcs) qqsclr(ctx, g.nsurcs);
}

int qqsfck(PlotContext* ctx) {
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return 1;
  }
  return 0;
}

namespace {

// Indices of one axis from the end nearest the viewer to the far end.
struct Run {
  int first, last, step;
};

// v: the viewpoint's component along the axis (box coordinates); the data
// run from a first to a last value on an axis from lo to hi. The data run
// towards the viewer when the viewpoint lies on the side of their first
// value; a viewpoint in the middle (0) starts at the last value.
Run traversal(double v, double first_value, double last_value, double lo, double hi, int n) {
  const double r = (first_value - last_value) / (lo - hi);
  if ((v < 0.0 && r > 0.0) || (v > 0.0 && r < 0.0)) return {0, n - 1, 1};
  return {n - 1, 0, -1};
}

struct Grid {
  PlotContext* ctx;
  const double* x;
  const double* y;
  const double* z;
  int m;
  double zv(int i, int j) const { return z[static_cast<size_t>(i) * static_cast<size_t>(m) + static_cast<size_t>(j)]; }
  void point(int i, int j, bool draw) const { qqsfpt(ctx, x[i], y[j], zv(i, j), draw); }
};

// One family of lines: for each index of the outer run, a line through
// every index of the inner run; point(outer, inner, draw).
template <typename Point>
void family(const Run& outer, const Run& inner, Point point) {
  for (int a = outer.first;; a += outer.step) {
    for (int b = inner.first;; b += inner.step) {
      point(a, b, b != inner.first);
      if (b == inner.last) break;
    }
    if (a == outer.last) break;
  }
}

void surface_lines(const Grid& g, const Run& rx, const Run& ry, int option) {
  const int sx = rx.step, sy = ry.step;
  if (option == 1) {  // XISO: lines along x, the nearest first
    family(ry, rx, [&](int j, int i, bool draw) { g.point(i, j, draw); });
    return;
  }
  if (option == 2) {  // YISO: lines along y
    family(rx, ry, [&](int i, int j, bool draw) { g.point(i, j, draw); });
    return;
  }
  // BOTH: the two front edges, then each cell's two far edges, row by row
  // away from the viewer.
  for (int i = rx.first;; i += sx) {
    g.point(i, ry.first, i != rx.first);
    if (i == rx.last) break;
  }
  for (int j = ry.first;; j += sy) {
    g.point(rx.first, j, j != ry.first);
    if (j == ry.last) break;
  }
  for (int j = ry.first + sy;; j += sy) {
    for (int i = rx.first + sx;; i += sx) {
      g.point(i, j - sy, false);
      g.point(i, j, true);
      g.point(i - sx, j, true);
      if (i == rx.last) break;
    }
    if (j == ry.last) break;
  }
}

// One bar of a bar surface: the visible edges of its top, front and side.
void bar_path(PlotContext* ctx, double x, double y, double z, double hx, double hy, double zb) {
  const double c[7][3] = {
      {x + hx, y - hy, z},  {x + hx, y + hy, z},  {x - hx, y + hy, z},  {x - hx, y - hy, z},
      {x + hx, y - hy, zb}, {x - hx, y - hy, zb}, {x - hx, y + hy, zb},
  };
  static const int path[] = {0, 1, 2, 3, 0, 4, 5, 6, 2};
  for (int k = 0; k < 9; ++k) qqsfpt(ctx, c[path[k]][0], c[path[k]][1], c[path[k]][2], k > 0);
  qqsfpt(ctx, c[5][0], c[5][1], c[5][2], false);
  qqsfpt(ctx, c[3][0], c[3][1], c[3][2], true);
}

void surface_bars(const Grid& g, const Run& rx, const Run& ry) {
  PlotContext* ctx = g.ctx;
  const double w = ctx->plots.xbarwd;
  const double hx = (g.x[1] - g.x[0]) * rx.step * w / 2.0;
  const double hy = (g.y[1] - g.y[0]) * ry.step * w / 2.0;
  const double lo = ctx->g3d.xax3d[2][0];
  const double zb = ctx->axes.axis[2].lent.nlog == 1 ? std::pow(10.0, lo) : lo;
  const double zmin = ctx->g3d.xax3us[2][0];
  DrawArea& d = ctx->draw;
  // Under hidden lines each bar is drawn first against the horizon as it
  // was, then laid into it, so that its own edges never hide each other.
  // Without them one pass draws it.
  const bool hidden = d.nhorz == 1;
  for (int i = rx.first;; i += rx.step) {
    for (int j = ry.first;; j += ry.step) {
      const double z = g.zv(i, j);
      // A point without data (a value that is not finite) has no bar.
      if (std::isfinite(z) && !(z < zmin)) {
        if (hidden) {
          qqflsh(ctx);
          d.nhorzk = 0;
        }
        bar_path(ctx, g.x[i], g.y[j], z, hx, hy, zb);
        if (hidden) {
          qqflsh(ctx);
          d.nhorzk = 2;
          bar_path(ctx, g.x[i], g.y[j], z, hx, hy, zb);
          qqflsh(ctx);
        }
      }
      if (j == ry.last) break;
    }
    if (i == rx.last) break;
  }
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void surfce(const double* x, int n, const double* y, int m, const double* z) {
  PlotContext* ctx = qqlevl(3, 3, "surfce");
  if (!ctx || qqsfck(ctx)) return;
  if (n < 2 || m < 2 || !x || !y || !z) {
    qqwarn(ctx, 2);
    return;
  }
  const Graph3dArea& g = ctx->g3d;
  const Run rx = traversal(g.xview[0], x[0], x[n - 1], g.xax3d[0][0], g.xax3d[0][1], n);
  const Run ry = traversal(g.xview[1], y[0], y[m - 1], g.xax3d[1][0], g.xax3d[1][1], m);
  const Grid grid{ctx, x, y, z, m};
  qqsfbg(ctx);
  qqsfrs(ctx);
  if (ctx->plots.npolcv == kCurveBars)
    surface_bars(grid, rx, ry);
  else
    surface_lines(grid, rx, ry, g.nsurop);
  qqsfen(ctx);
}

extern "C" void surclr(int top, int bottom) {
  PlotContext* ctx = qqpctx("surclr");
  // Both colours are checked; one bad value stores neither.
  const int bad = qqrang(ctx, top, -1, -2) + qqrang(ctx, bottom, -1, -2);
  if (bad != 0) return;
  Graph3dArea& g = ctx->g3d;
  g.nsurcc[0] = top;
  g.nsurcc[1] = bottom;
  g.nsurcl = 1;
}

extern "C" void surmsh(const char* option) {
  PlotContext* ctx = qqpctx("surmsh");
  const int k = qqkeyw(ctx, "OFF +ON  +ONLY+LINE+POIN", 5, option);
  if (k != 0) ctx->g3d.shd.nsurmh = k - 1;
}

extern "C" void suropt(const char* option) {
  PlotContext* ctx = qqpctx("suropt");
  const int k = qqkeyw(ctx, "BOTH+XISO+YISO", 3, option);
  if (k != 0) ctx->g3d.nsurop = k - 1;
}

extern "C" void survis(const char* option) {
  PlotContext* ctx = qqpctx("survis");
  const int k = qqkeyw(ctx, "AUTO+TOP +BOTT+BOTH", 4, option);
  if (k != 0) ctx->g3d.nsurvs = k - 1;
}

extern "C" void sursze(double xmin, double xmax, double ymin, double ymax) {
  PlotContext* ctx = qqpctx("sursze");
  if (xmin == xmax || ymin == ymax) {
    qqwarn(ctx, 10);
    return;
  }
  // A range that is not a number would put every line of the surface
  // nowhere; it is refused like a wrong parameter.
  if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin) || !std::isfinite(ymax)) {
    qqwarn(ctx, 2);
    return;
  }
  Graph3dArea& g = ctx->g3d;
  g.xsursz[0] = xmin;
  g.xsursz[1] = xmax;
  g.xsursz[2] = ymin;
  g.xsursz[3] = ymax;
  g.nsursz = 1;
}
