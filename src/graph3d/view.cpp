// The view settings that the next 3-D axis system turns into its view
// matrix (viewpoint, focus point, up angle, view angle, clipping
// distances), and the user transformation of 3-D objects, which acts at
// once: rotations, scaling, shifts and rotations about an axis composed
// into one 3 x 4 matrix.
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

// Degrees to radians with the constant of the 3-D setters.
double radians(double degrees) { return degrees * 3.1415927 / 180.0; }

bool finite3(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// M' = T * M for a 3 x 3 linear part t (row by row) on all four columns.
void compose(Graph3dArea& g, const double t[9]) {
  double r[12];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k)
      r[4 * i + k] = t[3 * i] * g.xtr3mt[k] + t[3 * i + 1] * g.xtr3mt[4 + k] + t[3 * i + 2] * g.xtr3mt[8 + k];
  std::memcpy(g.xtr3mt, r, sizeof r);
}

// Rotation about the unit vector u by the angle a in radians.
void rotation(const double u[3], double a, double t[9]) {
  const double c = std::cos(a), s = std::sin(a);
  const double k[9] = {0, -u[2], u[1], u[2], 0, -u[0], -u[1], u[0], 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[3 * i + j] = (i == j ? c : 0.0) + (1 - c) * u[i] * u[j] + s * k[3 * i + j];
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void view3d(double x, double y, double z, const char* kind) {
  PlotContext* ctx = qqpctx("view3d");
  const int k = qqkeyw(ctx, "ABS +USER+ANGL", 3, kind);
  if (k == 0) return;
  if (!finite3(x, y, z)) {
    qqwarn(ctx, 2);
    return;
  }
  Graph3dArea& g = ctx->g3d;
  g.xview[0] = x;
  g.xview[1] = y;
  g.xview[2] = z;
  g.nvwmod = k;
}

extern "C" void vfoc3d(double x, double y, double z, const char* kind) {
  PlotContext* ctx = qqpctx("vfoc3d");
  const int k = qqkeyw(ctx, "ABS +USER", 2, kind);
  if (k == 0) return;
  if (!finite3(x, y, z)) {
    qqwarn(ctx, 2);
    return;
  }
  Graph3dArea& g = ctx->g3d;
  g.xfoc3d[0] = x;
  g.xfoc3d[1] = y;
  g.xfoc3d[2] = z;
  g.nfcmod = k;
}

extern "C" void vup3d(double angle) {
  PlotContext* ctx = qqpctx("vup3d");
  if (!std::isfinite(angle)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->g3d.xvup3d = radians(angle);
}

extern "C" void vang3d(double angle) {
  PlotContext* ctx = qqpctx("vang3d");
  if (!(angle > 0.0 && angle < 180.0)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->g3d.xvang = angle * 3.1415927 / 360.0;
}

extern "C" void vclp3d(double front, double back) {
  PlotContext* ctx = qqpctx("vclp3d");
  Graph3dArea& g = ctx->g3d;
  if (!(front > 0.0) || !std::isfinite(front))
    qqwarn(ctx, 2);
  else
    g.xvclp[0] = front;
  if (std::isnan(back)) {
    qqwarn(ctx, 2);
  } else if (back <= 0.0) {
    g.xvclp[1] = -1.0;
  } else if (!(back > front) || !(back > g.xvclp[0])) {
    // A back plane must lie beyond the front plane: at the same distance
    // the depth of the view would divide by zero.
    qqwarn(ctx, 2);
  } else {
    g.xvclp[1] = back;
  }
}

extern "C" void tr3rot(double ax, double ay, double az) {
  PlotContext* ctx = qqlevl(3, 3, "tr3rot");
  if (!ctx) return;
  if (!finite3(ax, ay, az)) {
    qqwarn(ctx, 2);
    return;
  }
  qqtr3i(ctx);
  const double a[3] = {ax, ay, az};
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(a[i]) > 0.001)) continue;
    const double u[3] = {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
    double t[9];
    rotation(u, radians(a[i]), t);
    compose(ctx->g3d, t);
  }
}

extern "C" void tr3scl(double sx, double sy, double sz) {
  PlotContext* ctx = qqlevl(3, 3, "tr3scl");
  if (!ctx) return;
  if (!finite3(sx, sy, sz)) {
    qqwarn(ctx, 2);
    return;
  }
  qqtr3i(ctx);
  const double s[3] = {sx, sy, sz};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) ctx->g3d.xtr3mt[4 * i + k] *= s[i];
}

extern "C" void tr3shf(double dx, double dy, double dz) {
  PlotContext* ctx = qqlevl(3, 3, "tr3shf");
  if (!ctx) return;
  if (!finite3(dx, dy, dz)) {
    qqwarn(ctx, 2);
    return;
  }
  qqtr3i(ctx);
  Graph3dArea& g = ctx->g3d;
  const double d[3] = {dx, dy, dz};
  for (int i = 0; i < 3; ++i) {
    const double span = g.xax3d[i][1] - g.xax3d[i][0];
    if (span != 0.0) g.xtr3mt[4 * i + 3] += d[i] * g.xbox3d[i] / span;
  }
}

extern "C" void tr3axs(double x, double y, double z, double angle) {
  PlotContext* ctx = qqlevl(3, 3, "tr3axs");
  if (!ctx) return;
  const double n = std::sqrt(x * x + y * y + z * z);
  if (!(n >= ctx->core.xeps) || !std::isfinite(n) || !std::isfinite(angle)) {
    qqwarn(ctx, 2);
    return;
  }
  qqtr3i(ctx);
  if (!(std::fabs(angle) >= 0.001)) return;
  const double u[3] = {x / n, y / n, z / n};
  double t[9];
  rotation(u, radians(angle), t);
  compose(ctx->g3d, t);
}

extern "C" void tr3res(void) {
  PlotContext* ctx = qqlevl(3, 3, "tr3scl");
  if (ctx) ctx->g3d.ntr3on = 0;
}
