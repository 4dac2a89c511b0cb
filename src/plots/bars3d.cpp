// 3-D bars: boxes standing in a 3-D axis system, of which only the three
// faces towards the viewer are produced. The faces go through the 3-D
// polygon output into a depth list, which draws them from the farthest
// with their outlines in the border colour.
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/patterns.h"
#include "graph3d/graph3d.h"
#include "plots/curves.h"
#include "talvek.h"

namespace talvek {

namespace {

// First room of a depth list of the call (it grows past it).
constexpr long long kMostFirstRoom = 300000;

// One legend entry per distinct colour value, numbered in the order of
// first appearance; -1 stands for the colour at the call.
void legend_entries(PlotContext* ctx, const int* ic, int n, int colour) {
  DrawArea& dr = ctx->draw;
  int seen[kLegendEntries];
  int count = 0;
  for (int i = 0; i < n && count < kLegendEntries; ++i) {
    if (std::find(seen, seen + count, ic[i]) != seen + count) continue;
    seen[count++] = ic[i];
    dr.nclr = ic[i] == -1 ? colour : ic[i];
    qqlgcv(ctx, count);
  }
  dr.nclr = colour;
}

bool inside(double v, const double range[2]) { return v >= range[0] && v <= range[1]; }

// One face of four user points in one colour through the 3-D polygon
// output.
void face(PlotContext* ctx, const double (*p)[3], int colour) {
  double x[kPolyRoom], y[kPolyRoom], z[kPolyRoom], r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];
  double cr = 0.0, cg = 0.0, cb = 0.0;
  qqcrgb(ctx, colour, &cr, &cg, &cb);
  for (int k = 0; k < 4; ++k) {
    qqpos3(ctx, p[k][0], p[k][1], p[k][2], &x[k], &y[k], &z[k]);
    r[k] = cr;
    g[k] = cg;
    b[k] = cb;
  }
  qqply3(ctx, x, y, z, r, g, b, 4, colour);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void bars3d(const double* x, const double* y, const double* z1, const double* z2, const double* xw,
                       const double* yw, const int* ic, int n) {
  PlotContext* ctx = qqlevl(3, 3, "bars3d");
  if (!ctx) return;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  if (n < 1 || !x || !y || !z1 || !z2 || !xw || !yw || !ic) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqchl1(ctx, x, n, 1) || qqchl1(ctx, y, n, 2) || qqchl1(ctx, z1, n, 3) || qqchl1(ctx, z2, n, 3)) return;
  qqrng3(ctx, x, y, z1, n);
  qqrng3(ctx, x, y, z2, n);

  DrawArea& dr = ctx->draw;
  Graph3dArea& g = ctx->g3d;
  ShadingArea& sh = g.shd;
  const int colour = dr.nclr;
  const int pattern = dr.npat;
  const int mesh_mode = sh.nsurmh;
  const int mesh_colour = g.nmshcl;
  sh.nsurmh = 1;
  // A depth list that the script opened collects the faces too; only a
  // list opened here is drawn here.
  bool own_list = false;
  if (!sh.ndbfon) {
    int status = 0;
    qqdpth(ctx, 0, static_cast<int>(std::min(3LL * n, kMostFirstRoom)), &status);
    if (status == 1) {
      sh.nsurmh = mesh_mode;
      return;
    }
    own_list = true;
  }
  qqpatn(ctx, kSolidPattern);
  ctx->plots.nshdon = 1;
  legend_entries(ctx, ic, n, colour);
  // The outlines take the border colour also when the faces wait in a list
  // that the script ends later.
  const int border = ctx->plots.nbarbr == -1 ? dr.nclrfg : ctx->plots.nbarbr;
  if (g.nmshcl == -1) g.nmshcl = border;

  const double* v = g.xview;
  int q = 4;
  if (v[0] >= 0)
    q = v[1] < 0 ? 1 : 2;
  else
    q = v[1] >= 0 ? 3 : 4;
  const double sx = g.xax3d[0][0] > g.xax3d[0][1] ? -1.0 : 1.0;
  const double sy = g.xax3d[1][0] > g.xax3d[1][1] ? -1.0 : 1.0;
  const double(*range)[2] = g.xax3us;
  const int32_t lg[2] = {ctx->axes.axis[0].lent.nlog, ctx->axes.axis[1].lent.nlog};
  const bool cap_low = v[2] < 0;

  for (int i = 0; i < n; ++i) {
    // A box placed outside the X or Y scaling, or with a value that is not
    // a number, is left out; the boxes after it are drawn.
    if (!inside(x[i], range[0]) || !inside(y[i], range[1]) || std::isnan(z1[i]) || std::isnan(z2[i]) ||
        !std::isfinite(xw[i]) || !std::isfinite(yw[i]))
      continue;
    const double za = std::clamp(z1[i], range[2][0], range[2][1]);
    const double zb = std::clamp(z2[i], range[2][0], range[2][1]);
    const double cx = lg[0] ? std::log10(x[i]) : x[i];
    const double cy = lg[1] ? std::log10(y[i]) : y[i];
    const double hx = sx * std::fabs(xw[i]) / 2, hy = sy * std::fabs(yw[i]) / 2;
    double xa, xb, ya, yb;
    switch (q) {
      case 1:
        xa = cx - hx, xb = cx + hx, yb = cy - hy, ya = cy + hy;
        break;
      case 2:
        xa = cx - hx, xb = cx + hx, yb = cy + hy, ya = cy - hy;
        break;
      case 3:
        xa = cx + hx, xb = cx - hx, yb = cy + hy, ya = cy - hy;
        break;
      default:
        xa = cx + hx, xb = cx - hx, yb = cy - hy, ya = cy + hy;
        break;
    }
    if (lg[0]) xa = std::pow(10.0, xa), xb = std::pow(10.0, xb);
    if (lg[1]) ya = std::pow(10.0, ya), yb = std::pow(10.0, yb);
    xa = std::clamp(xa, range[0][0], range[0][1]);
    xb = std::clamp(xb, range[0][0], range[0][1]);
    ya = std::clamp(ya, range[1][0], range[1][1]);
    yb = std::clamp(yb, range[1][0], range[1][1]);
    const int c = ic[i] == -1 ? colour : ic[i];
    const double front[4][3] = {{xa, yb, za}, {xb, yb, za}, {xb, yb, zb}, {xa, yb, zb}};
    const double side[4][3] = {{xb, yb, za}, {xb, ya, za}, {xb, ya, zb}, {xb, yb, zb}};
    const double zc = cap_low ? za : zb;
    const double cap[4][3] = {{xa, yb, zc}, {xb, yb, zc}, {xb, ya, zc}, {xa, ya, zc}};
    face(ctx, front, c);
    face(ctx, side, c);
    face(ctx, cap, c);
  }

  if (own_list) {
    qqsclr(ctx, border);
    int status = 0;
    qqdpth(ctx, 1, 0, &status);
  }
  g.nmshcl = mesh_colour;
  sh.nsurmh = mesh_mode;
  if (dr.nclr != colour) qqsclr(ctx, colour);
  if (dr.npat != pattern) qqpatn(ctx, pattern);
}
