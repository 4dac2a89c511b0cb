// Stream lines of 2-D fields given at the points of a triangle mesh
// (`stmtri`): the field direction by barycentric interpolation inside the
// triangle that holds a point, the integrator of the 2-D stream lines with
// the mesh as its domain, given seeds or evenly spaced automatic seeding.
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/pen.h"
#include "plots/stream3.h"
#include "plots/triangles.h"
#include "talvek.h"

namespace talvek {

namespace {

// Traces lines through a vector field on a triangle mesh by repeated small steps along the unit
// field direction. Each step finds the triangle that holds a point, mixes the vectors of its
// corners and normalises the result; a line ends where no direction can be had. The number of the
// last triangle found travels by pointer through all these calls, so a nearby lookup rarely needs
// the full search. The entry point traces either from the given seeds or from candidates set off
// to both sides of lines already accepted.
constexpr double kTiny = 1e-35;
// Factor of the spacing test of a new seed.
constexpr double kSeedFactor = f32(0.999);

// One integration step on the mesh; 1 when an evaluation left the mesh.
int mesh_step(int method, const StreamMesh& m, double x, double y, double h, double* xn, double* yn, int* tri) {
  double u1 = 0, v1 = 0;
  // A failed evaluation leaves xn and yn unset, so the caller must drop the step. Method 0 needs
  // this one direction, method 1 takes the one at the midpoint, and other values use the classic
  // fourth-order Runge-Kutta weights.
  if (qqstrv(m, x, y, &u1, &v1, tri)) return 1;
  if (method == 0) {
    *xn = x + h * u1;
    *yn = y + h * v1;
    return 0;
  }
  const double k1x = h * u1, k1y = h * v1;
  double u2 = 0, v2 = 0;
  if (qqstrv(m, x + k1x / 2, y + k1y / 2, &u2, &v2, tri)) return 1;
  if (method == 1) {
    *xn = x + h * u2;
    *yn = y + h * v2;
    return 0;
  }
  const double k2x = h * u2, k2y = h * v2;
  double u3 = 0, v3 = 0, u4 = 0, v4 = 0;
  if (qqstrv(m, x + k2x / 2, y + k2y / 2, &u3, &v3, tri)) return 1;
  const double k3x = h * u3, k3y = h * v3;
  if (qqstrv(m, x + k3x, y + k3y, &u4, &v4, tri)) return 1;
  const double k4x = h * u4, k4y = h * v4;
  *xn = x + k1x / 6 + k2x / 3 + k3x / 3 + k4x / 6;
  *yn = y + k1y / 6 + k2y / 3 + k3y / 3 + k4y / 6;
  return 0;
}

bool corners(const StreamMesh& m, int t, int* a, int* b, int* c) {
  *a = m.i1[t], *b = m.i2[t], *c = m.i3[t];
  return qqtrin(*a, *b, *c, m.n);
}

}  // namespace

int qqstrb(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3, double* a,
           double* b) {
  const double e0x = x3 - x1, e0y = y3 - y1;  // C - A
  const double e1x = x2 - x1, e1y = y2 - y1;  // B - A
  const double e2x = x - x1, e2y = y - y1;    // P - A
  const double d00 = e0x * e0x + e0y * e0y, d11 = e1x * e1x + e1y * e1y, d01 = e0x * e1x + e0y * e1y;
  const double den = d00 * d11 - d01 * d01;
  // Corners on one line make den vanish and hold no point; the negated comparison also turns away
  // NaN. The weights stay unset here.
  if (!(std::fabs(den) >= kTiny)) return 0;
  const double d02 = e0x * e2x + e0y * e2y, d12 = e1x * e2x + e1y * e2y;
  *a = (d11 * d02 - d01 * d12) / den;
  *b = (d00 * d12 - d01 * d02) / den;
  return *a >= 0 && *b >= 0 && *a + *b <= 1 ? 1 : 0;
}

int qqstrf(const StreamMesh& m, double x, double y, int* tri, double* a, double* b) {
  int p, q, r;
  // The hint is tried first and may be any number, since its range and its corners are checked
  // before use. As edges count as inside, a point on a shared edge stays in the hinted triangle.
  if (*tri >= 0 && *tri < m.ntri && corners(m, *tri, &p, &q, &r) &&
      qqstrb(x, y, m.xp[p - 1], m.yp[p - 1], m.xp[q - 1], m.yp[q - 1], m.xp[r - 1], m.yp[r - 1], a, b))
    return *tri;
  for (int t = 0; t < m.ntri; ++t) {
    if (!corners(m, t, &p, &q, &r)) continue;
    if (qqstrb(x, y, m.xp[p - 1], m.yp[p - 1], m.xp[q - 1], m.yp[q - 1], m.xp[r - 1], m.yp[r - 1], a, b)) {
      *tri = t;
      return t;
    }
  }
  *tri = -1;
  return -1;
}

int qqstrv(const StreamMesh& m, double x, double y, double* u, double* v, int* tri) {
  double a = 0, b = 0;
  if (qqstrf(m, x, y, tri, &a, &b) < 0) return 1;
  const int p = m.i1[*tri] - 1, q = m.i2[*tri] - 1, r = m.i3[*tri] - 1;
  // The weight a must go with corner r and b with corner q, the order in which qqstrb defines
  // them.
  const double uu = m.xv[p] + a * (m.xv[r] - m.xv[p]) + b * (m.xv[q] - m.xv[p]);
  const double vv = m.yv[p] + a * (m.yv[r] - m.yv[p]) + b * (m.yv[q] - m.yv[p]);
  const double len = std::sqrt(uu * uu + vv * vv);
  // A vanishing or non-finite vector has no direction and ends the line just as leaving the mesh
  // does. Dividing by the length otherwise makes a step cover about h in coordinates, however
  // strong the field is.
  if (!(len >= kTiny) || !std::isfinite(len)) {
    *tri = -1;
    return 1;
  }
  *u = uu / len;
  *v = vv / len;
  return 0;
}

// X and Y receive r forward points followed by s backward points, both runs beginning at the start
// point. Each run is capped at nstmpt points, so the arrays need room for twice that number.
void qqstri(PlotContext* ctx, const StreamMesh& m, double h, double close, double x0, double y0, int mode,
            const StreamGrid* g, int* tri, double* X, double* Y, int* r, int* s) {
  const PlotsArea& pa = ctx->plots;
  int k = 0;
  *r = *s = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    const double hs = pass == 1 ? h : -h;
    double px = x0, py = y0;
    int j = 1;
    // If the forward pass made no step, its start point still sits at index 0 and serves the
    // backward run, so storing it again would shift that run by one.
    if (!(pass == 2 && *r == 0)) {
      X[k] = px;
      Y[k] = py;
      ++k;
    }
    for (;;) {
      double nx = 0, ny = 0, a = 0, b = 0;
      if (mesh_step(pa.nstmit, m, px, py, hs, &nx, &ny, tri)) break;
      // The evaluations inside a step do not cover its end point, which must lie on the mesh as
      // well.
      if (qqstrf(m, nx, ny, tri, &a, &b) < 0) break;
      if (mode == 1 && qqstmn(g, nx, ny, 0.0, pa.xstmts)) break;
      if (j >= pa.nstmpt) break;
      X[k] = nx;
      Y[k] = ny;
      ++k;
      ++j;
      // A forward line that comes back near its start after at least nstmcn points is closed; the
      // backward pass would only retrace it.
      if (pass == 1 && pa.nstmcl == 1 && j >= pa.nstmcn && std::hypot(nx - X[0], ny - Y[0]) < close) {
        *r = j;
        *s = 0;
        return;
      }
      px = nx;
      py = ny;
    }
    // A start point without any step counts as 0 points, not 1.
    if (pass == 1)
      *r = j == 1 ? 0 : j;
    else
      *s = j == 1 ? 0 : j;
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void stmtri(const double* xv, const double* yv, const double* xp, const double* yp, int n, const int* i1,
                       const int* i2, const int* i3, int ntri, const double* xs, const double* ys, int nseeds) {
  PlotContext* ctx = qqlevl(2, 3, "stmtri");
  if (!ctx) return;
  if (n < 4 || !xv || !yv || !xp || !yp) {
    qqwint(ctx, 2, n);
    return;
  }
  if (ntri < 2 || !i1 || !i2 || !i3) {
    qqwint(ctx, 2, ntri);
    return;
  }
  if (nseeds < 0 || (nseeds > 0 && (!xs || !ys))) {
    qqwint(ctx, 2, nseeds);
    return;
  }
  // Bad triangles only cause a warning; the loops below skip them.
  qqtrck(ctx, i1, i2, i3, ntri, n);
  const StreamMesh mesh{xv, yv, xp, yp, n, i1, i2, i3, ntri};
  // The bounding box of the points that the triangles use.
  bool any = false;
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  for (int t = 0; t < ntri; ++t) {
    const int c[3] = {i1[t], i2[t], i3[t]};
    if (!qqtrin(c[0], c[1], c[2], n)) continue;
    for (int v : c) {
      const double px = xp[v - 1], py = yp[v - 1];
      if (!std::isfinite(px) || !std::isfinite(py)) continue;
      if (!any) {
        lo[0] = hi[0] = px;
        lo[1] = hi[1] = py;
        any = true;
      }
      lo[0] = std::min(lo[0], px), hi[0] = std::max(hi[0], px);
      lo[1] = std::min(lo[1], py), hi[1] = std::max(hi[1], py);
    }
  }
  if (!any) return;
  PlotsArea& p = ctx->plots;
  // Room for the forward and the backward run of one line. Automatic seeding needs a second pair
  // of arrays, because the parent line must survive while its candidates are traced.
  const size_t len = 2 * static_cast<size_t>(p.nstmpt);
  const int buffers = nseeds == 0 ? 2 : 1;
  auto* work = static_cast<double*>(qqcall(2 * buffers * len, sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return;
  }
  const double ext = hi[0] - lo[0];
  // Step, closing distance and line spacing are all fractions of the x extent.
  const double h = p.xstmst * ext, close = p.xstmcl * ext;
  qqclpa(ctx, 0);
  double *x1 = work, *y1 = work + len;
  int tri = -1;
  if (nseeds > 0) {
    for (int i = 0; i < nseeds; ++i) {
      double a = 0, b = 0;
      if (qqstrf(mesh, xs[i], ys[i], &tri, &a, &b) < 0) {
        qqwmsg(ctx, 180, "Starting point is outside");
        continue;
      }
      int r = 0, s = 0;
      qqstri(ctx, mesh, h, close, xs[i], ys[i], 0, nullptr, &tri, x1, y1, &r, &s);
      qqstmd(ctx, x1, y1, r, s);
    }
  } else {
    double *x2 = work + 2 * len, *y2 = work + 3 * len;
    const double dsep = p.xstmds * ext;
    StreamGrid* g = qqstmg(lo, hi, dsep, 2);
    if (!g) {
      qqwarn(ctx, 53);
    } else {
      int r = 0, s = 0;
      bool found = false;
      // The first line starts at the first corner of some valid triangle; tries go on until one
      // run has more than two points.
      for (int t = 0; t < ntri && !found; ++t) {
        const int v = i1[t];
        if (!qqtrin(v, i2[t], i3[t], n)) continue;
        qqstri(ctx, mesh, h, close, xp[v - 1], yp[v - 1], 0, g, &tri, x1, y1, &r, &s);
        if (r > 2 || s > 2) {
          qqstmd(ctx, x1, y1, r, s);
          qqstms(g, x1, y1, nullptr, r, s, 0);
          found = true;
        }
      }
      while (found) {
        const int count = r + s;
        for (int side = 0; side < 2; ++side) {
          const double offset = side == 0 ? dsep : -dsep;
          for (int k = 0; k < count; ++k) {
            double cx = 0, cy = 0;
            if (k >= 1)
              qqstmc(x1[k], y1[k], x1[k - 1], y1[k - 1], 1, offset, &cx, &cy);
            else if (count >= 2)
              qqstmc(x1[1], y1[1], x1[0], y1[0], 2, offset, &cx, &cy);
            else {
              cx = x1[0];
              cy = y1[0] + offset;
            }
            // A candidate lies about one spacing from its own parent, so a factor just below 1
            // keeps rounding from rejecting it.
            if (qqstmn(g, cx, cy, 0.0, kSeedFactor)) continue;
            double a = 0, b = 0;
            if (qqstrf(mesh, cx, cy, &tri, &a, &b) < 0) continue;
            int r2 = 0, s2 = 0;
            qqstri(ctx, mesh, h, close, cx, cy, 1, g, &tri, x2, y2, &r2, &s2);
            if (r2 + s2 == 0) continue;
            qqstms(g, x2, y2, nullptr, r2, s2, 1);
            qqstmd(ctx, x2, y2, r2, s2);
          }
        }
        // The next stored line replaces the parent in x1, y1, r and s, until none is left.
        if (qqstmf(g, x1, y1, nullptr, &r, &s)) break;
      }
      if (qqstmx(g)) qqwarn(ctx, 53);
    }
  }
  // Paths that fail after qqclpa(ctx, 0) must also come through here, to undo that call and free
  // the work array.
  qqflsh(ctx);
  qqclpa(ctx, 1);
  qqfree(work);
}
