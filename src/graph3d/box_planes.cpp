// Plots on a plane of the 3-D box: grfini opens a plane through three box
// points and returns to level 1, so that a 2-D axis system and its output
// are drawn onto it; grffin closes it. The 2-D pen maps every point through
// qqgrfp while the plane is open.
#include <cmath>

#include "core/core.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

void qqgrfp(PlotContext* ctx, double* x, double* y) {
  const AxisArea& a = ctx->axes;
  const Graph3dArea& g = ctx->g3d;
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  // An axis system one unit long has no extent to map: its points lie at
  // the first corner.
  const double wx = a.naxlnx > 1 ? a.naxlnx - 1.0 : 1.0, wy = a.naxlny > 1 ? a.naxlny - 1.0 : 1.0;
  const double u = (*x - a.naxpos[0] - ox) / wx;
  const double v = (a.naxpos[1] + oy - *y) / wy;
  const double* p = g.xgrfpl;
  double q[3];
  for (int i = 0; i < 3; ++i) q[i] = p[i] + u * p[3 + i] + v * p[6 + i];
  double h[4];
  qqmatv(ctx, q[0], q[1], q[2], h);
  double xp = 0.0, yp = 0.0;
  if (!qqprj3(ctx, h, &xp, &yp)) {
    // No image (at or behind the eye): the point is not a number, which
    // breaks the line in the pen.
    *x = *y = NAN;
    return;
  }
  *x = xp + ox;
  *y = yp + oy;
}

void qqgrop(PlotContext* ctx, const double p[3][3]) {
  qqflsh(ctx);
  Graph3dArea& g = ctx->g3d;
  for (int i = 0; i < 3; ++i) {
    g.xgrfpl[i] = p[0][i];
    g.xgrfpl[3 + i] = p[1][i] - p[0][i];
    g.xgrfpl[6 + i] = p[2][i] - p[1][i];
  }
  g.ngrfin = 1;
  // The pen and the fills map through this hook while the plane is open.
  ctx->draw.pgrfmp = qqgrfp;
  ctx->core.nlevel = 1;
}

void qqgrcl(PlotContext* ctx) {
  qqflsh(ctx);
  ctx->g3d.ngrfin = 0;
  ctx->axes.naxtyp = 3;
  ctx->core.nlevel = 3;
}

}  // namespace talvek

using namespace talvek;

extern "C" void grfini(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                       double z3) {
  PlotContext* ctx = qqlevl(3, 3, "grfini");
  if (!ctx) return;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  const double p[3][3] = {{x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}};
  qqgrop(ctx, p);
}

extern "C" void grffin(void) {
  PlotContext* ctx = qqlevl(1, 3, "grffin");
  if (!ctx) return;
  if (ctx->g3d.ngrfin != 1) {
    qqwarn(ctx, 34);
    return;
  }
  qqgrcl(ctx);
}
