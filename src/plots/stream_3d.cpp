// Stream lines of 3-D fields on rectilinear grids: the trilinear field
// direction, the integrator of the 2-D stream lines in three coordinates,
// the drawing through the 3-D pen with arrows, `stream3d` with given seeds
// or evenly spaced automatic seeding around each line, and `stmpts3d`.
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "plots/arrows.h"
#include "plots/fields.h"
#include "plots/stream3.h"
#include "talvek.h"

namespace talvek {

namespace {

// Shortest field vector that still has a direction; qqstzv divides by the length, so shorter
// vectors end the line.
constexpr double kTiny = 1e-35;
// Factor of the spacing test of a new seed.
constexpr double kSeedFactor = f32(0.999);
// The angle pi as the single-precision value the seeding directions use.
constexpr double kPi32 = f32(3.14159265358979);
// Most seeding directions around a line.
constexpr int kMostDirections = 360;

// The bounds may come in either order, so cells of descending axes work too. Both ends count as
// inside.
bool between(double v, double a, double b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }

// The box is closed, so a seed on its face is accepted. The negated test makes a NaN coordinate
// count as outside.
bool inside(const StreamField3& f, double x, double y, double z) {
  const double p[3] = {x, y, z};
  for (int a = 0; a < 3; ++a)
    if (!(p[a] >= f.lo[a] && p[a] <= f.hi[a])) return false;
  return true;
}

// Method 0 is Euler, 1 the midpoint rule, any other value classical Runge-Kutta. The direction has
// unit length, so h is the distance moved in user units. A failed evaluation at any stage returns
// 1 with out unwritten, so a line can end although its next point would still lie in the grid.
int step3(int method, const StreamField3& f, const double* p, double h, double* out, int cell[3]) {
  double k1[3], k2[3], k3[3], k4[3];
  if (qqstzv(f, p[0], p[1], p[2], &k1[0], &k1[1], &k1[2], cell)) return 1;
  if (method == 0) {
    for (int a = 0; a < 3; ++a) out[a] = p[a] + h * k1[a];
    return 0;
  }
  // The second slope is taken half a step along the first; the midpoint rule moves by this slope
  // alone.
  if (qqstzv(f, p[0] + h * k1[0] / 2, p[1] + h * k1[1] / 2, p[2] + h * k1[2] / 2, &k2[0], &k2[1], &k2[2], cell))
    return 1;
  if (method == 1) {
    for (int a = 0; a < 3; ++a) out[a] = p[a] + h * k2[a];
    return 0;
  }
  if (qqstzv(f, p[0] + h * k2[0] / 2, p[1] + h * k2[1] / 2, p[2] + h * k2[2] / 2, &k3[0], &k3[1], &k3[2], cell))
    return 1;
  if (qqstzv(f, p[0] + h * k3[0], p[1] + h * k3[1], p[2] + h * k3[2], &k4[0], &k4[1], &k4[2], cell)) return 1;
  // The weights 1/6, 1/3, 1/3, 1/6 add up to 1, so a constant field moves the point by exactly h.
  for (int a = 0; a < 3; ++a) out[a] = p[a] + h * (k1[a] / 6 + k2[a] / 3 + k3[a] / 3 + k4[a] / 6);
  return 0;
}

// Arrows along one part of a line given as box points: the first after
// half a spacing, the others a spacing apart, each a spatial arrow between
// its two box points (a solid cone head for style -2).
void part_arrows(PlotContext* ctx, const double* bx, const double* by, const double* bz, int n, bool backward,
                 double spacing) {
  if (n < 2) return;
  // The divisor 2 halves the distance to the first arrow and becomes 1 afterwards. With spacing 1
  // and segments of 0.3 the sums 0.3, 0.6 put an arrow on segment 2; the sum restarts at 0 and
  // passes 1 at 1.2, on segment 6.
  double total = 0.0, divisor = 2.0;
  const int style = ctx->plots.nstmas;
  for (int i = 1; i < n; ++i) {
    total += std::sqrt((bx[i] - bx[i - 1]) * (bx[i] - bx[i - 1]) + (by[i] - by[i - 1]) * (by[i] - by[i - 1]) +
                       (bz[i] - bz[i - 1]) * (bz[i] - bz[i - 1]));
    if (total > spacing / divisor) {
      // The backward part is stored running away from the seed against the field, so its ends are
      // swapped to make the arrow point with the field.
      if (!backward)
        qqvec3(ctx, bx[i - 1], by[i - 1], bz[i - 1], bx[i], by[i], bz[i], style, kArrowStream);
      else
        qqvec3(ctx, bx[i], by[i], bz[i], bx[i - 1], by[i - 1], bz[i - 1], style, kArrowStream);
      divisor = 1.0;
      total = 0.0;
    }
  }
}

// Grid sizes (warning 2 with the first count below 2) and monotony.
bool grid_ok(PlotContext* ctx, const int* n, const double* const* p) {
  // The sizes of all three axes are checked before any coordinate is read, so qqmono gets at least
  // two entries per axis.
  for (int a = 0; a < 3; ++a) {
    if (n[a] < 2) {
      qqwint(ctx, 2, n[a]);
      return false;
    }
  }
  for (int a = 0; a < 3; ++a)
    if (!p[a] || qqmono(ctx, p[a], n[a]) != 0) return false;
  return true;
}

// Takes the box from the first and last coordinates, which are the extremes because grid_ok has
// checked monotony; min and max handle descending axes. It must run before inside, qqstzi or
// qqstmg use lo and hi.
void make_field(StreamField3* f) {
  for (int a = 0; a < 3; ++a) {
    f->lo[a] = std::min(f->p[a][0], f->p[a][f->n[a] - 1]);
    f->hi[a] = std::max(f->p[a][0], f->p[a][f->n[a] - 1]);
  }
}

void outside_seed(PlotContext* ctx) { qqwmsg(ctx, 180, "Starting point is outside"); }

}  // namespace

int qqstzv(const StreamField3& f, double x, double y, double z, double* u, double* v, double* w, int cell[3]) {
  const double q[3] = {x, y, z};
  bool cached = true;
  // The sign test comes first because -1 marks an empty cache and must not be used as an index.
  // Consecutive steps mostly stay in one cell, which saves the linear searches of qqcell.
  for (int a = 0; a < 3 && cached; ++a)
    cached = cell[a] >= 0 && between(q[a], f.p[a][cell[a]], f.p[a][cell[a] + 1]);
  if (!cached) {
    for (int a = 0; a < 3; ++a) {
      cell[a] = qqcell(f.p[a], f.n[a], q[a]);
      if (cell[a] < 0) {
        // A miss on one axis clears the whole cache, so the next call cannot combine new indices
        // with old ones.
        cell[0] = cell[1] = cell[2] = -1;
        return 1;
      }
    }
  }
  const int i = cell[0], j = cell[1], k = cell[2], ny = f.n[1], nz = f.n[2];
  double t[3];
  // Fraction of the way through the cell, 0 to 1 on descending axes as well: for a cell from 4 to
  // 2 and the coordinate 3.5 it is (-0.5) / (-2) = 0.25.
  for (int a = 0; a < 3; ++a) t[a] = (q[a] - f.p[a][cell[a]]) / (f.p[a][cell[a] + 1] - f.p[a][cell[a]]);
  // The z index runs fastest. The cast to size_t makes the products 64 bits wide on 64-bit
  // platforms, where int could overflow on large grids.
  auto at = [&](const double* m, int a, int b, int c) {
    return m[(static_cast<size_t>(a) * ny + b) * nz + c];
  };
  auto trilinear = [&](const double* m) {
    // Along x, then y, then z.
    double e[2][2];
    // Reduces the eight corners to four values on the cell edges along x; b selects the y side and
    // c the z side.
    for (int b = 0; b < 2; ++b)
      for (int c = 0; c < 2; ++c) e[b][c] = at(m, i, j + b, k + c) + t[0] * (at(m, i + 1, j + b, k + c) - at(m, i, j + b, k + c));
    // f0 belongs to the lower z index of the cell and f1 to the upper one.
    const double f0 = e[0][0] + t[1] * (e[1][0] - e[0][0]);
    const double f1 = e[0][1] + t[1] * (e[1][1] - e[0][1]);
    return f0 + t[2] * (f1 - f0);
  };
  const double uu = trilinear(f.v[0]), vv = trilinear(f.v[1]), ww = trilinear(f.v[2]);
  const double len = std::sqrt(uu * uu + vv * vv + ww * ww);
  // The negated comparison also catches a NaN length, and the second test an infinite one. The
  // outputs stay unwritten, so callers must look at the return value first.
  if (!(len >= kTiny) || !std::isfinite(len)) return 1;
  *u = uu / len;
  *v = vv / len;
  *w = ww / len;
  return 0;
}

void qqstzi(PlotContext* ctx, const StreamField3& f, double x0, double y0, double z0, int mode,
            const StreamGrid* g, double* X, double* Y, double* Z, int* r, int* s) {
  const PlotsArea& pa = ctx->plots;
  // The step is a fraction of the x extent but applies to all three axes in user units: 0.01 on a
  // box from 0 to 50 gives h = 0.5.
  const double h = pa.xstmst * (f.hi[0] - f.lo[0]);
  const double close = pa.xstmcl * std::fabs(f.p[0][f.n[0] - 1] - f.p[0][0]);
  int k = 0, cell[3] = {-1, -1, -1};
  *r = *s = 0;
  // k runs on through both passes, so the backward part begins directly behind the forward one, at
  // index r, where qqstzd expects it.
  for (int pass = 1; pass <= 2; ++pass) {
    const double hs = pass == 1 ? h : -h;
    double p[3] = {x0, y0, z0};
    int j = 1;
    // When the forward pass got no further than the seed, that seed already sits at entry 0 and
    // becomes the start of the backward part. Writing it again would shift the part away from
    // index r = 0.
    if (!(pass == 2 && *r == 0)) {
      X[k] = p[0], Y[k] = p[1], Z[k] = p[2];
      ++k;
    }
    for (;;) {
      double q[3];
      if (step3(pa.nstmit, f, p, hs, q, cell)) break;
      // The field is not evaluated at the new point itself, so a step can succeed and still land
      // outside the box.
      if (mode == 0 && !inside(f, q[0], q[1], q[2])) break;
      // The line under construction is not in the grid yet, so it is tested against stored lines
      // and not against itself. qqstmn also rejects points outside the box, which replaces the
      // test of mode 0.
      if (mode == 1 && qqstmn(g, q[0], q[1], q[2], pa.xstmts)) break;
      // The limit holds per part and includes the seed, which keeps both parts within 2 * nstmpt
      // entries.
      if (j >= pa.nstmpt) break;
      X[k] = q[0], Y[k] = q[1], Z[k] = q[2];
      ++k;
      ++j;
      // Closure is looked for in the forward pass, and not before nstmcn points, since the first
      // points lie near the seed anyway. A closed line returns without the backward pass, which
      // would run round the same loop again.
      if (pass == 1 && pa.nstmcl == 1 && j >= pa.nstmcn &&
          std::sqrt((q[0] - X[0]) * (q[0] - X[0]) + (q[1] - Y[0]) * (q[1] - Y[0]) + (q[2] - Z[0]) * (q[2] - Z[0])) <
              close) {
        *r = j;
        *s = 0;
        return;
      }
      std::copy(q, q + 3, p);
    }
    // A part holding nothing but the seed counts as 0, so a part that is not empty has at least
    // two points.
    if (pass == 1)
      *r = j == 1 ? 0 : j;
    else
      *s = j == 1 ? 0 : j;
  }
}

void qqstzd(PlotContext* ctx, const double* X, const double* Y, const double* Z, int r, int s) {
  DrawArea& d = ctx->draw;
  const PlotsArea& p = ctx->plots;
  const int colour = d.nclr;
  // Offsets and lengths of the two parts as qqstzi leaves them: forward from 0, backward from r.
  const int first[2] = {0, r}, count[2] = {r, s};
  for (int part = 0; part < 2; ++part) {
    for (int i = 0; i < count[part]; ++i) {
      double bx, by, bz;
      qqubox(ctx, X[first[part] + i], Y[first[part] + i], Z[first[part] + i], &bx, &by, &bz);
      if (i == 0)
        qqmov3(ctx, bx, by, bz);
      else
        qqdrw3(ctx, bx, by, bz);
    }
    // The current colour can differ after drawing; it is put back so that the second part starts
    // in the same colour as the first. The flush comes first to send the buffered strokes out
    // before the switch.
    if (count[part] > 0 && d.nclr != colour) {
      qqflsh(ctx);
      qqsclr(ctx, colour);
    }
  }
  if (p.nstmar == 1) {
    qqflsh(ctx);
    // A negative nvecco leaves the arrows in the colour of the line.
    if (p.nvecco >= 0) qqsclr(ctx, p.nvecco);
    const double spacing = p.xstmar * ctx->g3d.xbox3d[0];
    // One buffer sized for the longer part serves both in turn, split into x, y and z blocks of
    // this length.
    const int most = std::max(r, s);
    auto* work = static_cast<double*>(qqcall(3 * static_cast<size_t>(most), sizeof(double)));
    if (!work) {
      qqwarn(ctx, 53);
    } else {
      for (int part = 0; part < 2; ++part) {
        for (int i = 0; i < count[part]; ++i)
          qqubox(ctx, X[first[part] + i], Y[first[part] + i], Z[first[part] + i], &work[i], &work[most + i],
                 &work[2 * most + i]);
        part_arrows(ctx, work, work + most, work + 2 * most, count[part], part == 1, spacing);
      }
      qqfree(work);
    }
  }
  if (d.nclr != colour) {
    qqflsh(ctx);
    qqsclr(ctx, colour);
  }
}

// Works in box coordinates, where the three axes share one scale: it places a point on a circle
// around the segment and maps it back to user coordinates.
int qqstzc(PlotContext* ctx, const double p1[3], const double p2[3], int mode, double d, double phi, double c[3]) {
  const Graph3dArea& g = ctx->g3d;
  double pb[3], qb[3];
  qqubox(ctx, p1[0], p1[1], p1[2], &pb[0], &pb[1], &pb[2]);
  qqubox(ctx, p2[0], p2[1], p2[2], &qb[0], &qb[1], &qb[2]);
  const double m = std::sqrt((qb[0] - pb[0]) * (qb[0] - pb[0]) + (qb[1] - pb[1]) * (qb[1] - pb[1]) +
                             (qb[2] - pb[2]) * (qb[2] - pb[2]));
  // A segment this short gives no direction to turn around; a NaN length fails the test as well.
  if (!(m >= ctx->core.xeps)) return 1;
  const double mid[3] = {(pb[0] + qb[0]) / 2, (pb[1] + qb[1]) / 2, (pb[2] + qb[2]) / 2};
  double rot[12];
  qqrotm(pb, qb, m, rot);
  const double span = g.xax3d[0][1] - g.xax3d[0][0];
  if (span == 0.0) return 1;
  // Turns the user distance along X into a box length: d = 2 on an axis from 0 to 10 with box
  // length 5 gives 1. The absolute value covers descending axes, where span is negative.
  const double rho = std::fabs(d * g.xbox3d[0] / span);
  // In the local frame z runs along the segment, 0 at p1 and m at p2, and phi turns in the plane
  // across it.
  double x = rho * std::cos(phi), y = rho * std::sin(phi), z = mode == 2 ? m : 0.0;
  qqtrfa(&x, &y, &z, 1, rot);
  qqrot3(ctx, &x, &y, &z, 1, mid[0], mid[1], mid[2]);
  const double b[3] = {x, y, z};
  for (int a = 0; a < 3; ++a) {
    const double lo = g.xax3d[a][0], hi = g.xax3d[a][1], l = g.xbox3d[a];
    // The box is centred on 0, so b runs from -l/2 to l/2. With l = 2, an axis from 0 to 10 and b
    // = 0.5 the result is 1.5 * 10 / 2 = 7.5.
    const double v = l != 0.0 ? lo + (b[a] + l / 2) * (hi - lo) / l : lo;
    // On logarithmic axes the limits are exponents, so the value is raised back to user units.
    // This can overflow, which the final finiteness test turns into a rejected candidate.
    c[a] = ctx->axes.axis[a].lent.nlog == 1 ? std::pow(10.0, v) : v;
  }
  return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]) ? 0 : 1;
}

}  // namespace talvek

using namespace talvek;

extern "C" void stream3d(const double* xv, const double* yv, const double* zv, int nx, int ny, int nz,
                         const double* xp, const double* yp, const double* zp, const double* xs, const double* ys,
                         const double* zs, int n) {
  PlotContext* ctx = qqlevl(3, 3, "stream3d");
  if (!ctx) return;
  const int counts[3] = {nx, ny, nz};
  const double* const grid[3] = {xp, yp, zp};
  if (!grid_ok(ctx, counts, grid)) return;
  if (!xv || !yv || !zv || n < 0 || (n > 0 && (!xs || !ys || !zs))) {
    qqwint(ctx, 2, n);
    return;
  }
  PlotsArea& p = ctx->plots;
  const size_t len = 2 * static_cast<size_t>(p.nstmpt);
  // Automatic seeding keeps the current line while it integrates candidates beside it, so it needs
  // a second set of three arrays.
  const int buffers = n == 0 ? 2 : 1;
  auto* work = static_cast<double*>(qqcall(3 * buffers * len, sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return;
  }
  // Solid arrow heads need the hidden-surface output of the facets.
  Hidden3dCall hidden{false, false, ctx->draw.npat};
  if (p.nstmas == -2 && !qqh3bg(ctx, 0, &hidden)) {
    qqfree(work);
    return;
  }
  StreamField3 f{{xv, yv, zv}, {nx, ny, nz}, {xp, yp, zp}, {0, 0, 0}, {0, 0, 0}};
  make_field(&f);
  double *X = work, *Y = work + len, *Z = work + 2 * len;
  if (n > 0) {
    for (int i = 0; i < n; ++i) {
      // A seed outside the box raises a warning and is skipped; the remaining seeds are still
      // drawn.
      if (!inside(f, xs[i], ys[i], zs[i])) {
        outside_seed(ctx);
        continue;
      }
      int r = 0, s = 0;
      qqstzi(ctx, f, xs[i], ys[i], zs[i], 0, nullptr, X, Y, Z, &r, &s);
      qqstzd(ctx, X, Y, Z, r, s);
    }
  } else {
    double *X2 = work + 3 * len, *Y2 = work + 4 * len, *Z2 = work + 5 * len;
    // Directions around a line: stmopt takes any count from 4 upwards, and a
    // huge one would try candidates without end.
    const int around = std::clamp(p.nstmre, 1, kMostDirections);
    const double dsep = around * p.xstmds * (f.hi[0] - f.lo[0]);
    StreamGrid* g = qqstmg(f.lo, f.hi, dsep, 3);
    if (!g) {
      qqwarn(ctx, 53);
    } else {
      int r = 0, s = 0;
      bool found = false;
      // Tries the grid points as seeds, z fastest, until one gives a part of more than two points.
      // If none does, the seeding loop below is not entered.
      for (int i = 0; i < nx && !found; ++i)
        for (int j = 0; j < ny && !found; ++j)
          for (int k = 0; k < nz && !found; ++k) {
            qqstzi(ctx, f, xp[i], yp[j], zp[k], 0, g, X, Y, Z, &r, &s);
            if (r > 2 || s > 2) {
              qqstzd(ctx, X, Y, Z, r, s);
              // A keep of 0 makes this the current line, the head of the queue that qqstmf
              // advances.
              qqstms(g, X, Y, Z, r, s, 0);
              found = true;
            }
          }
      // On entry X, Y, Z, r and s hold the current line of the queue. Accepted candidates join the
      // end of the queue, and the loop stops when qqstmf finds no further line.
      while (found) {
        const int count = r + s;
        for (int a = 0; a < around && count >= 2; ++a) {
          const double phi = a * 2 * kPi32 / around;
          for (int q = 0; q < count; ++q) {
            double c[3];
            // Point q is paired with its predecessor and taken as p1. Point 0 has none, so the
            // segment from 1 to 0 is used with point 0 as p2, which mode 2 selects.
            const int from = q >= 1 ? q : 1, to = q >= 1 ? q - 1 : 0;
            const double p1[3] = {X[from], Y[from], Z[from]}, p2[3] = {X[to], Y[to], Z[to]};
            if (qqstzc(ctx, p1, p2, q >= 1 ? 1 : 2, dsep, phi, c)) continue;
            // A candidate lies about dsep from its own line, so rounding could put it just below
            // that distance; the factor 0.999 leaves room for this. The call also drops candidates
            // outside the box before they are integrated.
            if (qqstmn(g, c[0], c[1], c[2], kSeedFactor)) continue;
            int r2 = 0, s2 = 0;
            qqstzi(ctx, f, c[0], c[1], c[2], 1, g, X2, Y2, Z2, &r2, &s2);
            if (r2 + s2 == 0) continue;
            // Storing the line at once lets the following candidates be tested against it. A keep
            // of 1 leaves the current line as it is.
            qqstms(g, X2, Y2, Z2, r2, s2, 1);
            qqstzd(ctx, X2, Y2, Z2, r2, s2);
          }
        }
        if (qqstmf(g, X, Y, Z, &r, &s)) break;
      }
      // Releases the grid on the normal and the no-line path alike; a nonzero status means that
      // some points could not be entered in the cells.
      if (qqstmx(g)) qqwarn(ctx, 53);
    }
  }
  qqflsh(ctx);
  qqh3en(ctx, hidden);
  qqfree(work);
}

extern "C" void stmpts3d(const double* xv, const double* yv, const double* zv, int nx, int ny, int nz,
                         const double* xp, const double* yp, const double* zp, double x0, double y0, double z0,
                         double* xray, double* yray, double* zray, int nmax, int* n) {
  PlotContext* ctx = qqlevl(1, 3, "stmpts3d");
  if (!ctx || !n) return;
  *n = 0;
  const int counts[3] = {nx, ny, nz};
  const double* const grid[3] = {xp, yp, zp};
  if (!grid_ok(ctx, counts, grid)) return;
  // Half of nmax goes to each part, and a part needs room for the seed and one more point, hence
  // at least 4.
  if (nmax < 4 || !xray || !yray || !zray || !xv || !yv || !zv) {
    qqwint(ctx, 2, nmax);
    return;
  }
  PlotsArea& p = ctx->plots;
  const int saved = p.nstmpt;
  // qqstzi reads its limit from the context, so the value is replaced for this call and restored
  // at the end on both branches. An odd nmax is rounded down: 101 gives 50 per part, 100 entries
  // together.
  p.nstmpt = nmax / 2;
  StreamField3 f{{xv, yv, zv}, {nx, ny, nz}, {xp, yp, zp}, {0, 0, 0}, {0, 0, 0}};
  make_field(&f);
  if (!inside(f, x0, y0, z0)) {
    outside_seed(ctx);
  } else {
    int r = 0, s = 0;
    qqstzi(ctx, f, x0, y0, z0, 0, nullptr, xray, yray, zray, &r, &s);
    if (r == 0 || s == 0) {
      *n = r + s;
    } else {
      // One line in field direction: the backward part reversed without
      // its copy of the seed, then the forward part.
      for (double* a : {xray, yray, zray}) {
        // With r = 3 and s = 3 the array is S F1 F2 S B1 B2. Reversing the last two and rotating
        // them to the front gives B2 B1 S F1 F2 S; the count r + s - 1 = 5 drops the second S.
        std::reverse(a + r + 1, a + r + s);
        std::rotate(a, a + r + 1, a + r + s);
      }
      *n = r + s - 1;
    }
  }
  p.nstmpt = saved;
}
