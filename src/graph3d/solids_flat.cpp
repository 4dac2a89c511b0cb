// The shaded cuboid and pyramid of the simple 3-D figures, drawn flat
// through the drawing kernel: each face in the current colour and pattern,
// the faces turned towards the viewer on the front pass and those turned
// away on the back pass, clipped to the axis box under WORL clipping.
// Lighting and a z-buffer are not part of this output.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"

namespace talvek {

namespace {

constexpr double kSqrt12 = 3.4641016151377544;  // sqrt(12)
constexpr double kSqrt3 = 1.7320508075688772;

// Twice the signed area of the polygon on the page. The outward corner
// order of a face turns counter-clockwise seen from outside, which is
// clockwise on the page (y grows downwards): negative for a face turned
// towards the viewer.
double page_area(const double* x, const double* y, int n) {
  double a = 0.0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    a += x[i] * y[j] - x[j] * y[i];
  }
  return a;
}

// One face of n corners (box coordinates, outward order) on pass 0 (front)
// or 1 (back).
void face(PlotContext* ctx, const double* fx, const double* fy, const double* fz, int n, int pass) {
  double px[kClipPolyMax], py[kClipPolyMax];
  for (int i = 0; i < n; ++i) {
    double h[4];
    qqmatv(ctx, fx[i], fy[i], fz[i], h);
    if (!qqprj3(ctx, h, &px[i], &py[i])) return;  // a corner at or behind the eye
  }
  const double area = page_area(px, py, n);
  const bool front = area < 0;
  if (area == 0.0 || front != (pass == 0)) return;
  double x[kClipPolyMax], y[kClipPolyMax], z[kClipPolyMax];
  std::copy(fx, fx + n, x);
  std::copy(fy, fy + n, y);
  std::copy(fz, fz + n, z);
  int m = n;
  if (ctx->g3d.nclp3d == 0) {
    m = qqclpp(ctx, x, y, z, nullptr, nullptr, nullptr, n);
    for (int i = 0; i < m; ++i) {
      double h[4];
      qqmatv(ctx, x[i], y[i], z[i], h);
      if (!qqprj3(ctx, h, &px[i], &py[i])) return;
    }
  }
  if (m < 3) return;
  // The kernel adds the plot origin to what it fills.
  for (int i = 0; i < m; ++i) {
    px[i] -= ctx->core.nxorg;
    py[i] -= ctx->core.nyorg;
  }
  qqfpol(ctx, px, py, m);
  const int mesh = pass == 0 ? ctx->g3d.nmshcl : ctx->g3d.nmshcb;
  if (mesh >= 0) {
    const int colour = ctx->draw.nclr;
    qqsclr(ctx, mesh);
    qqpoly(ctx, px, py, m);
    qqflsh(ctx);
    if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
  }
}

// The faces of a solid: vertex arrays and faces given as lists of up to
// four vertex numbers (-1 ends a shorter face).
void faces(PlotContext* ctx, const double* vx, const double* vy, const double* vz, const int (*list)[4], int count,
           int pass) {
  const int colour = ctx->draw.nclr;
  for (int f = 0; f < count; ++f) {
    double x[4], y[4], z[4];
    int n = 0;
    for (int k = 0; k < 4 && list[f][k] >= 0; ++k, ++n) {
      x[n] = vx[list[f][k]];
      y[n] = vy[list[f][k]];
      z[n] = vz[list[f][k]];
    }
    face(ctx, x, y, z, n, pass);
  }
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

}  // namespace

void qqbox3(PlotContext* ctx, double xc, double yc, double zc, double lx, double ly, double lz, int pass) {
  const double hx = lx / 2, hy = ly / 2, hz = lz / 2;
  double vx[8] = {-hx, hx, hx, -hx, -hx, hx, hx, -hx};
  double vy[8] = {-hy, -hy, -hy, -hy, hy, hy, hy, hy};
  double vz[8] = {-hz, -hz, hz, hz, -hz, -hz, hz, hz};
  static const int kFaces[6][4] = {{0, 1, 2, 3}, {0, 3, 7, 4}, {1, 5, 6, 2},
                                   {4, 7, 6, 5}, {7, 3, 2, 6}, {0, 4, 5, 1}};
  Graph3dArea& g = ctx->g3d;
  qqrot3(ctx, vx, vy, vz, 8, xc, yc, zc);
  // A box sticking out of the axis box is flattened onto its faces.
  if (g.ntr3on == 0 && g.nclp3d != 2 && !g.nrotfl[0] && !g.nrotfl[1] && !g.nrotfl[2]) {
    double* v[3] = {vx, vy, vz};
    for (int k = 0; k < 3; ++k) {
      const double h = g.xbox3d[k] / 2;
      for (int i = 0; i < 8; ++i) v[k][i] = std::clamp(v[k][i], -h, h);
    }
  }
  faces(ctx, vx, vy, vz, kFaces, 6, pass);
}

void qqpyr3(PlotContext* ctx, double xc, double yc, double zc, double side, double h1, double h2, int n,
            int pass) {
  const double d = side, e = h1, f = h2;
  const bool cut = e != f;
  double vx[8], vy[8], vz[8];
  int count = 0;
  int list[4][4];
  if (n == 3) {
    const double bx[3] = {-d / 2, d / 2, 0.0}, by[3] = {-d / kSqrt12, -d / kSqrt12, d / kSqrt3};
    for (int i = 0; i < 3; ++i) {
      vx[i] = bx[i];
      vy[i] = by[i];
      vz[i] = -e / 2;
    }
    if (cut) {
      const double w = (f - e) / f * d / 2;
      const double tx[3] = {-w, w, 0.0}, ty[3] = {-2 * w / kSqrt12, -2 * w / kSqrt12, 2 * w / kSqrt3};
      for (int i = 0; i < 3; ++i) {
        vx[3 + i] = tx[i];
        vy[3 + i] = ty[i];
        vz[3 + i] = e / 2;
      }
      const int fl[3][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
      std::copy(&fl[0][0], &fl[0][0] + 12, &list[0][0]);
      count = 3;
      qqrot3(ctx, vx, vy, vz, 6, xc, yc, zc + e / 2);
    } else {
      vx[3] = vy[3] = 0.0;
      vz[3] = e / 2;
      const int fl[3][4] = {{0, 1, 3, -1}, {1, 2, 3, -1}, {2, 0, 3, -1}};
      std::copy(&fl[0][0], &fl[0][0] + 12, &list[0][0]);
      count = 3;
      qqrot3(ctx, vx, vy, vz, 4, xc, yc, zc + e / 2);
    }
  } else {
    const double bx[4] = {-d / 2, d / 2, d / 2, -d / 2}, by[4] = {-d / 2, -d / 2, d / 2, d / 2};
    for (int i = 0; i < 4; ++i) {
      vx[i] = bx[i];
      vy[i] = by[i];
      vz[i] = -e / 2;
    }
    if (cut) {
      const double u = (f - e) / f * d / 2;
      const double tx[4] = {-u, u, u, -u}, ty[4] = {-u, -u, u, u};
      for (int i = 0; i < 4; ++i) {
        vx[4 + i] = tx[i];
        vy[4 + i] = ty[i];
        vz[4 + i] = e / 2;
      }
      const int fl[4][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
      std::copy(&fl[0][0], &fl[0][0] + 16, &list[0][0]);
      qqrot3(ctx, vx, vy, vz, 8, xc, yc, zc + e / 2);
    } else {
      vx[4] = vy[4] = 0.0;
      vz[4] = e / 2;
      const int fl[4][4] = {{0, 1, 4, -1}, {1, 2, 4, -1}, {2, 3, 4, -1}, {3, 0, 4, -1}};
      std::copy(&fl[0][0], &fl[0][0] + 16, &list[0][0]);
      qqrot3(ctx, vx, vy, vz, 5, xc, yc, zc + e / 2);
    }
    count = 4;
  }
  faces(ctx, vx, vy, vz, list, count, pass);
}

}  // namespace talvek
