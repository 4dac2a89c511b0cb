// The 3-D pen: moves and draws of box points through the user
// transformation, the 3-D clipping of clip3d and the view, handed to the
// 2-D pen as moves and draws in plot coordinates; the 3-D polyline of user
// points; strt3d and conn3d.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

enum : int { kClipWorld = 0, kClipEye = 1, kClipNone = 2 };

void transform(const PlotContext* ctx, double p[3]) {
  const Graph3dArea& g = ctx->g3d;
  if (!g.ntr3on) return;
  const double* m = g.xtr3mt;
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
  std::copy(r, r + 3, p);
}

// The 2-D move or draw to the image of a homogeneous point. A point at or
// behind the eye has no image: the line stops there, and the next point
// with an image starts it again with a move.
void pen_to(PlotContext* ctx, const double h[4], bool draw) {
  double xp = 0.0, yp = 0.0;
  if (!qqprj3(ctx, h, &xp, &yp)) {
    qqflsh(ctx);
    ctx->draw.npen = 0;
    ctx->draw.xcurpt[0] = ctx->draw.xcurpt[1] = NAN;
    return;
  }
  if (draw && std::isfinite(ctx->draw.xcurpt[0]))
    qqdraw(ctx, xp, yp);
  else
    qqmove(ctx, xp, yp);
}

void pen_to_box(PlotContext* ctx, const double p[3], bool draw) {
  double h[4];
  qqmatv(ctx, p[0], p[1], p[2], h);
  pen_to(ctx, h, draw);
}

// The segment from the stored box point to p, clipped to the box.
void world_segment(PlotContext* ctx, const double p[3], int was_out) {
  double s[3] = {ctx->g3d.xpen3d[0], ctx->g3d.xpen3d[1], ctx->g3d.xpen3d[2]};
  double e[3] = {p[0], p[1], p[2]};
  if (!qqclpb(ctx, s, e)) return;
  if (was_out != 0) pen_to_box(ctx, s, false);
  pen_to_box(ctx, e, true);
}

void store(PlotContext* ctx, const double* p, int count, int out) {
  Graph3dArea& g = ctx->g3d;
  std::copy(p, p + count, g.xpen3d);
  if (count == 3) g.xpen3d[3] = 1.0;
  g.nout3d = out;
}

}  // namespace

void qqmov3(PlotContext* ctx, double x, double y, double z) {
  double p[3] = {x, y, z};
  transform(ctx, p);
  Graph3dArea& g = ctx->g3d;
  if (ctx->core.nimgon == 1) {
    store(ctx, p, 3, 1);
    return;
  }
  double h[4];
  qqmatv(ctx, p[0], p[1], p[2], h);
  switch (g.nclp3d) {
    case kClipEye:
      store(ctx, h, 4, qqhrej(h));
      break;
    case kClipWorld: {
      int code[3];
      store(ctx, p, 3, qqreg3(ctx, p[0], p[1], p[2], code));
      break;
    }
    default:
      store(ctx, p, 3, 0);
      break;
  }
  if (g.nout3d == 0) pen_to(ctx, h, false);
}

void qqdrw3(PlotContext* ctx, double x, double y, double z) {
  double p[3] = {x, y, z};
  transform(ctx, p);
  Graph3dArea& g = ctx->g3d;
  if (ctx->core.nimgon == 1) {
    // Image mode draws 3-D lines itself once it exists; the point moves on.
    store(ctx, p, 3, g.nout3d);
    return;
  }
  const int was_out = g.nout3d;
  if (g.nclp3d == kClipEye) {
    double h[4];
    qqmatv(ctx, p[0], p[1], p[2], h);
    const int c = qqhrej(h);
    if (c == 0 && was_out == 0) {
      pen_to(ctx, h, true);
    } else {
      double s[4] = {g.xpen3d[0], g.xpen3d[1], g.xpen3d[2], g.xpen3d[3]};
      double e[4] = {h[0], h[1], h[2], h[3]};
      if (qqclph(s, e)) {
        if (was_out != 0) pen_to(ctx, s, false);
        pen_to(ctx, e, true);
      }
    }
    store(ctx, h, 4, c);
    return;
  }
  if (g.nclp3d == kClipWorld) {
    int code[3];
    const int c = qqreg3(ctx, p[0], p[1], p[2], code);
    if (c == 0 && was_out == 0)
      pen_to_box(ctx, p, true);
    else
      world_segment(ctx, p, was_out);
    store(ctx, p, 3, c);
    return;
  }
  // No clipping; a current point left outside by a move in another mode
  // goes through the box clipping once.
  if (was_out == 0)
    pen_to_box(ctx, p, true);
  else
    world_segment(ctx, p, was_out);
  store(ctx, p, 3, 0);
}

void qqcrv3(PlotContext* ctx, const double* x, const double* y, const double* z, int n) {
  if (n < 1) return;
  const int colour = ctx->draw.nclr;
  double b[3];
  qqubox(ctx, x[0], y[0], z[0], &b[0], &b[1], &b[2]);
  qqmov3(ctx, b[0], b[1], b[2]);
  for (int i = 1; i < n; ++i) {
    qqubox(ctx, x[i], y[i], z[i], &b[0], &b[1], &b[2]);
    if (qqgap3(ctx, x[i], x[i - 1], y[i], y[i - 1], z[i], z[i - 1]))
      qqmov3(ctx, b[0], b[1], b[2]);
    else
      qqdrw3(ctx, b[0], b[1], b[2]);
  }
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

}  // namespace talvek

using namespace talvek;

extern "C" void strt3d(double x, double y, double z) {
  PlotContext* ctx = qqlevl(3, 3, "strt3d");
  if (ctx) qqmov3(ctx, x, y, z);
}

extern "C" void conn3d(double x, double y, double z) {
  PlotContext* ctx = qqlevl(3, 3, "conn3d");
  if (ctx) qqdrw3(ctx, x, y, z);
}
