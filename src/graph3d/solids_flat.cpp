// The shaded cuboid and pyramid of the simple 3-D figures: their vertices
// from fixed tables, placed and handed face by face to the common facet
// processing of the solids (culling, mesh modes, lighting, the polygon
// output with its z-buffer, depth list and flat paths).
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

// The faces of a solid: placed vertices and faces given as lists of up to
// four vertex numbers (-1 ends a shorter face), through the common facet
// processing of the solids.
void faces(PlotContext* ctx, const double* vx, const double* vy, const double* vz, const int (*list)[4], int count,
           int pass) {
  qqfacl(ctx, vx, vy, vz, &list[0][0], 4, count, pass);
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
