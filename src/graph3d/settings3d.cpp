// Settings of how 3-D objects are drawn: projection, object rotation, face
// selection, 3-D clipping, mesh colours, tube segments, hidden lines and
// the sizes of 3-D symbols and colour cells.
#include <cmath>

#include "core/core.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

using namespace talvek;

extern "C" void proj3d(const char* option) {
  PlotContext* ctx = qqlevl(1, 1, "proj3d");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "PERS+ORTH", 2, option);
  if (k != 0) ctx->g3d.nprj3d = static_cast<uint8_t>(k - 1);
}

extern "C" void rot3d(double ax, double ay, double az) {
  PlotContext* ctx = qqpctx("rot3d");
  Graph3dArea& g = ctx->g3d;
  const double a[3] = {ax, ay, az};
  for (int i = 0; i < 3; ++i) {
    g.xrot3d[i] = a[i];
    // Angles of no size switch the rotation about their axis off; their
    // sine and cosine keep the values they had.
    if (std::fabs(a[i]) > 0.001) {
      const double r = a[i] * 3.1415927 / 180.0;
      g.xrot3d[3 + i] = std::sin(r);
      g.xrot3d[6 + i] = std::cos(r);
      g.nrotfl[i] = 1;
    } else {
      g.nrotfl[i] = 0;
    }
  }
}

extern "C" void setfce(const char* option) {
  PlotContext* ctx = qqpctx("setfce");
  const int k = qqkeyw(ctx, "TOP +BOTT+BOTH", 3, option);
  if (k != 0) ctx->g3d.nface = static_cast<uint8_t>(k - 1);
}

extern "C" void clip3d(const char* option) {
  PlotContext* ctx = qqpctx("clip3d");
  const int k = qqkeyw(ctx, "WORL+EYE +NONE", 3, option);
  if (k != 0) ctx->g3d.nclp3d = k - 1;
}

extern "C" void mshclr(int n) {
  PlotContext* ctx = qqpctx("mshclr");
  if (n < -1) {
    qqwint(ctx, 2, n);
    return;
  }
  Graph3dArea& g = ctx->g3d;
  if (g.nface != 1) g.nmshcl = n;  // TOP or BOTH
  if (g.nface != 0) g.nmshcb = n;  // BOTT or BOTH
}

extern "C" void mshcrv(int n) {
  PlotContext* ctx = qqpctx("mshcrv");
  ctx->g3d.nmshcv = n < 4 ? 0 : n;
}

extern "C" void nohide(void) {
  PlotContext* ctx = qqpctx("nohide");
  ctx->g3d.nnohid = 1;
}

extern "C" void hsym3d(double x) {
  PlotContext* ctx = qqpctx("hsym3d");
  if (!(x > 0.0)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->g3d.xhsym3 = x;
  ctx->g3d.nres3u = 0;
}

extern "C" void setres3d(double x, double y, double z) {
  PlotContext* ctx = qqpctx("setres3d");
  Graph3dArea& g = ctx->g3d;
  const double v[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    if (v[i] >= ctx->core.xeps)
      g.xres3d[i] = v[i];
    else
      qqwarn(ctx, 2);
  }
  g.nres3u = 1;
}
