// User points to the coordinates of the 3-D axis box, the 3-D user
// transformation, and the defaults of the 3-D drawing and view settings.
#include <cmath>
#include <cstring>

#include "core/constants.h"
#include "graph3d/graph3d.h"

namespace talvek {

void qqubox(PlotContext* ctx, double x, double y, double z, double* xb, double* yb, double* zb) {
  const double v[3] = {x, y, z};
  double* out[3] = {xb, yb, zb};
  const Graph3dArea& g = ctx->g3d;
  for (int i = 0; i < 3; ++i) {
    const double value = ctx->axes.axis[i].lent.nlog == 1 ? std::log10(v[i]) : v[i];
    const double lo = g.xax3d[i][0], hi = g.xax3d[i][1], len = g.xbox3d[i];
    // An axis without extent puts every value at the middle of the box.
    *out[i] = hi != lo ? (value - lo) * len / (hi - lo) - len / 2 : 0.0;
  }
}

void qqpos3(PlotContext* ctx, double x, double y, double z, double* xa, double* ya, double* za) {
  double b[3];
  qqubox(ctx, x, y, z, &b[0], &b[1], &b[2]);
  const Graph3dArea& g = ctx->g3d;
  if (g.ntr3on) {
    const double* m = g.xtr3mt;
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[4 * i] * b[0] + m[4 * i + 1] * b[1] + m[4 * i + 2] * b[2] + m[4 * i + 3];
    b[0] = r[0];
    b[1] = r[1];
    b[2] = r[2];
  }
  *xa = b[0];
  *ya = b[1];
  *za = b[2];
}

void qqtr3i(PlotContext* ctx) {
  Graph3dArea& g = ctx->g3d;
  if (g.ntr3on) return;
  std::memset(g.xtr3mt, 0, sizeof g.xtr3mt);
  g.xtr3mt[0] = g.xtr3mt[5] = g.xtr3mt[10] = 1.0;
  g.ntr3on = 1;
}

void qq3ddf(PlotContext* ctx) {
  Graph3dArea& g = ctx->g3d;
  g.nprj3d = 0;
  for (uint8_t& f : g.nrotfl) f = 0;
  g.nface = 2;
  g.nclp3d = 0;
  g.nmshcl = -1;
  g.nmshcb = -1;
  g.nmshcv = 0;
  g.nnohid = 0;
  g.xhsym3 = kSymbol3dSize;
  g.ntr3on = 0;
  g.nshlsf = 0;
  g.nsurvs = 0;
  g.nsurcl = 0;
  g.nsurop = 0;
  g.nsursz = 0;
  // The view settings of the next 3-D axis system.
  g.nvwmod = 0;
  g.nfcmod = 0;
  g.xvup3d = 0.0;
  g.xvang = f32(0.2449787);
  g.xvclp[0] = 1.0;
  g.xvclp[1] = -1.0;
  g.xortsc = 1.0;
  g.ngrfin = 0;
  qqlidf(ctx);
  qqzbdf(ctx);
}

}  // namespace talvek
