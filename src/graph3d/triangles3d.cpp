// Single shaded triangles: tria3d (a triangle in 3-D user coordinates with
// the culling, face attributes, mesh modes and lighting of the shaded
// surfaces), triflc (triangles in plot coordinates with a colour per
// corner, interpolated by the z-buffer rasteriser) and trifll (a triangle
// in plot coordinates in the current colour).
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

using namespace talvek;

namespace {

bool pixel_shading(const PlotContext* ctx) { return ctx->g3d.nzbfon != 0 || ctx->core.nimgon != 0; }

bool finite(const double* v, int n) {
  return std::all_of(v, v + n, [](double a) { return std::isfinite(a); });
}

}  // namespace

extern "C" void tria3d(const double* x, const double* y, const double* z) {
  PlotContext* ctx = qqlevl(3, 3, "tria3d");
  if (!ctx || qqzbck(ctx, 1) != 0 || !x || !y || !z) return;
  double bx[kPolyRoom], by[kPolyRoom], bz[kPolyRoom];
  std::copy(x, x + 3, bx);
  std::copy(y, y + 3, by);
  std::copy(z, z + 3, bz);
  qqarr3(ctx, bx, by, bz, 3);
  if (!finite(bx, 3) || !finite(by, 3) || !finite(bz, 3)) return;
  const int o = qqface(ctx, bx, by, bz, 0);
  if (o == ctx->plots.ncull) return;
  // The back is seen: the back attributes for the rest of the call.
  const bool swapped = o == 1;
  if (swapped) qqswfb(ctx);
  Graph3dArea& g = ctx->g3d;
  const int pattern = ctx->draw.npat;
  if (!pixel_shading(ctx) && pattern != kSolidPattern) qqpatn(ctx, kSolidPattern);
  const int colour = ctx->draw.nclr, mesh = g.nmshcl;
  if (g.nmshcl == -1) g.nmshcl = colour;
  const int mode = g.shd.nsurmh;
  const bool lit = g.shd.nlight == 1 && mode != 2;
  double r[kPolyRoom] = {}, gr[kPolyRoom] = {}, b[kPolyRoom] = {};
  int fill = colour;
  if (mode == 2 || (!lit && mode <= 1)) fill = qqclr3(ctx, r, gr, b, 3);
  if (mode == 3) {
    qqlin3(ctx, bx, by, bz, 3, g.nmshcl);
  } else if (mode == 4) {
    const int colours[3] = {g.nmshcl, g.nmshcl, g.nmshcl};
    qqpnt3(ctx, bx, by, bz, colours, 3);
  } else {
    // The front normal of the corner order, also when the back is seen.
    if (lit) fill = qqlitt(ctx, bx, by, bz, r, gr, b, 3, 0);
    qqply3(ctx, bx, by, bz, r, gr, b, 3, fill);
  }
  if (ctx->draw.npat != pattern) qqpatn(ctx, pattern);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
  g.nmshcl = mesh;
  if (swapped) qqswfb(ctx);
}

extern "C" void triflc(const double* x, const double* y, const int* ic, int n) {
  // Without an open plot there is no output to draw on: warning 3 and
  // nothing else.
  PlotContext* ctx = qqlevl(1, 3, "triflc");
  if (!ctx || !x || !y || !ic || n < 3) return;
  Graph3dArea& g = ctx->g3d;
  ShadingArea& s = g.shd;
  const uint8_t depth_mode = s.nzbfmd;
  bool own = false;
  int status = 0;
  if (!g.nzbfon) {
    // A z-buffer of its own without depths: the triangles lie in drawing
    // order.
    s.nzbfmd = 0;
    qqzbuf(ctx, 0, &status);
    if (status == 1) {
      s.nzbfmd = depth_mode;
      return;
    }
    own = true;
  }
  const int colour = ctx->draw.nclr;
  g.ntrifc = 1;
  // Whole triples only: a last incomplete one is left out.
  for (int k = 0; k <= n - 3; k += 3) {
    if (!finite(x + k, 3) || !finite(y + k, 3)) continue;
    qqztrc(ctx, x + k, y + k, ic + k);
  }
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
  if (own) {
    s.nzbfmd = depth_mode;
    qqzbuf(ctx, 1, &status);
  }
  g.ntrifc = 0;
}

extern "C" void trifll(const double* x, const double* y) {
  PlotContext* ctx = qqlevl(1, 3, "trifll");
  if (!ctx || !x || !y || !finite(x, 3) || !finite(y, 3)) return;
  const int pattern = ctx->draw.npat;
  if (pattern != kSolidPattern) qqpatn(ctx, kSolidPattern);
  double u[3], v[3];
  const CoreArea& c = ctx->core;
  for (int i = 0; i < 3; ++i) {
    u[i] = x[i];
    v[i] = c.npgorg == 1 ? c.npagy - y[i] : y[i];
  }
  qqtri(ctx, u, v, ctx->draw.nclr);
  if (ctx->draw.npat != pattern) qqpatn(ctx, pattern);
}
