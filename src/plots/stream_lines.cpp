// Stream lines of 2-D fields on rectilinear grids: the field direction, the
// Euler and Runge-Kutta integrators, the drawing of lines with arrows,
// `stream` with given seeds or evenly spaced automatic seeding, `stmpts`
// and the stream-line setters `stmmod`, `stmopt` and `stmval`.
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "core/numeric.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "plots/arrows.h"
#include "plots/stream.h"
#include "talvek.h"

namespace talvek {

namespace {

// Factor of the spacing test of a new seed.
constexpr double kSeedFactor = f32(0.999);

// Takes the bounds in either order because grid axes may descend; both ends belong to the
// interval.
bool between(double v, double a, double b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }

// One integration step from (x, y) with the step h; 1 when a field
// evaluation failed.
int step(int method, const StreamField& f, double x, double y, double h, double* xn, double* yn, int* ci,
         int* cj) {
  double u1 = 0, v1 = 0;
  if (qqstmv(f, x, y, &u1, &v1, ci, cj)) return 1;
  if (method == 0) {
    *xn = x + h * u1;
    *yn = y + h * v1;
    return 0;
  }
  // The slopes are scaled by h here, so the k values are displacements and the final sums need no
  // further factor.
  const double k1x = h * u1, k1y = h * v1;
  double u2 = 0, v2 = 0;
  // The field is sampled half a step ahead. If that point has no direction the whole step fails,
  // and the line ends at its last good point.
  if (qqstmv(f, x + k1x / 2, y + k1y / 2, &u2, &v2, ci, cj)) return 1;
  if (method == 1) {
    *xn = x + h * u2;
    *yn = y + h * v2;
    return 0;
  }
  const double k2x = h * u2, k2y = h * v2;
  double u3 = 0, v3 = 0, u4 = 0, v4 = 0;
  if (qqstmv(f, x + k2x / 2, y + k2y / 2, &u3, &v3, ci, cj)) return 1;
  const double k3x = h * u3, k3y = h * v3;
  if (qqstmv(f, x + k3x, y + k3y, &u4, &v4, ci, cj)) return 1;
  const double k4x = h * u4, k4y = h * v4;
  *xn = x + k1x / 6 + k2x / 3 + k3x / 3 + k4x / 6;
  *yn = y + k1y / 6 + k2y / 3 + k3y / 3 + k4y / 6;
  return 0;
}

// Arrows along one part of a line (plot coordinates): the first after half
// a spacing, the others a spacing apart, each pointing along the field.
void part_arrows(PlotContext* ctx, const double* px, const double* py, int n, bool backward, double spacing) {
  if (n < 2) return;
  // The divisor makes the first arrow come after half a spacing. With spacing 100 and segments of
  // 30 the sums 30, 60 exceed 50 on segment 2; from then on the sum must exceed 100.
  double prevx = px[0], prevy = py[0], total = 0.0, divisor = 2.0, ax = 0.0, ay = 0.0;
  bool drawn = false;
  for (int i = 1; i < n; ++i) {
    const double cx = px[i], cy = py[i];
    total += std::hypot(cx - prevx, cy - prevy);
    if (total > spacing / divisor) {
      // On a tightly curled line the path length may reach the spacing while the point is back
      // beside the last arrow. The arrow is then put off, and since the sum is not reset the next
      // point is tried at once.
      if (drawn && std::hypot(cx - ax, cy - ay) < spacing / 10) continue;
      if (!backward) {
        qqvec2(ctx, prevx, prevy, cx, cy, ctx->plots.nstmas, kArrowStream, 0);
        ax = cx;
        ay = cy;
      } else {
        // Backward points run against the field, so the ends are swapped. The tip is then the
        // previous point, which is what ax and ay keep for the distance test.
        qqvec2(ctx, cx, cy, prevx, prevy, ctx->plots.nstmas, kArrowStream, 0);
        ax = prevx;
        ay = prevy;
      }
      drawn = true;
      divisor = 1.0;
      total = 0.0;
    }
    prevx = cx;
    prevy = cy;
  }
}

// Gives qqstmd the signature of a StreamSink, so that qqstma can pass on finished lines without
// knowing what is done with them.
void draw_sink(PlotContext* ctx, const double* x, const double* y, int r, int s, void*) { qqstmd(ctx, x, y, r, s); }

// The checks shared by stream and stmpts: grid sizes and monotony.
bool grid_ok(PlotContext* ctx, int nx, int ny, const double* xp, const double* yp) {
  // Both sizes are checked before qqmono reads the coordinates, and the first bad count is the one
  // reported.
  if (nx <= 1) {
    qqwint(ctx, 2, nx);
    return false;
  }
  if (ny <= 1) {
    qqwint(ctx, 2, ny);
    return false;
  }
  return qqmono(ctx, xp, nx) == 0 && qqmono(ctx, yp, ny) == 0;
}

// Points on the border count as inside; a NaN fails the comparisons and counts as outside.
bool inside(const StreamField& f, double x, double y) {
  return x >= f.xmin && x <= f.xmax && y >= f.ymin && y <= f.ymax;
}

void outside_seed(PlotContext* ctx) { qqwmsg(ctx, 180, "Starting point is outside"); }

}  // namespace

// Needs monotonic coordinates, since it looks at the end values alone. Call it before qqstmi,
// qqstma or inside, which rely on the limits.
void qqstmb(StreamField* f) {
  f->xmin = std::min(f->xp[0], f->xp[f->nx - 1]);
  f->xmax = std::max(f->xp[0], f->xp[f->nx - 1]);
  f->ymin = std::min(f->yp[0], f->yp[f->ny - 1]);
  f->ymax = std::max(f->yp[0], f->yp[f->ny - 1]);
}

// Linear search for the first interval that contains x, on ascending or descending coordinates. A
// value on a shared grid line goes to the lower index: for 0, 1, 2 the value 1 gives 0. The last
// coordinate gives n - 2, so index + 1 stays valid. NaN and values outside give -1.
int qqcell(const double* a, int n, double x) {
  if (n < 2) return -1;
  const bool up = a[n - 1] > a[0];
  for (int i = 0; i < n - 1; ++i) {
    if (up ? (a[i] <= x && x <= a[i + 1]) : (a[i + 1] <= x && x <= a[i])) return i;
  }
  return -1;
}

int qqstmv(const StreamField& f, double x, double y, double* u, double* v, int* ci, int* cj) {
  // The cached cell is reused while the point stays in it. Indices are tested for -1 before they
  // are used, and a failed search on either axis clears both.
  if (!(*ci >= 0 && *cj >= 0 && between(x, f.xp[*ci], f.xp[*ci + 1]) && between(y, f.yp[*cj], f.yp[*cj + 1]))) {
    *ci = qqcell(f.xp, f.nx, x);
    *cj = qqcell(f.yp, f.ny, y);
    if (*ci < 0 || *cj < 0) {
      *ci = *cj = -1;
      return 1;
    }
  }
  const int i = *ci, j = *cj, ny = f.ny;
  // Position within the cell from 0 to 1; on a descending axis numerator and denominator are both
  // negative, so the fraction still comes out positive.
  const double p = (x - f.xp[i]) / (f.xp[i + 1] - f.xp[i]);
  const double q = (y - f.yp[j]) / (f.yp[j + 1] - f.yp[j]);
  auto bilinear = [&](const double* m) {
    // Interpolates along x on the two sides of the cell, a at yp[j] and b at yp[j + 1], and then
    // between them along y. The y index runs fastest in the matrices.
    const double a = m[i * ny + j] + p * (m[(i + 1) * ny + j] - m[i * ny + j]);
    const double b = m[i * ny + j + 1] + p * (m[(i + 1) * ny + j + 1] - m[i * ny + j + 1]);
    return a + q * (b - a);
  };
  const double uu = bilinear(f.xv), vv = bilinear(f.yv);
  const double len = std::sqrt(uu * uu + vv * vv);
  // Where the field is nearly zero its direction is undefined and the line ends there. A NaN
  // length fails the first test and an infinite one the second.
  if (!(len >= kEps) || !std::isfinite(len)) return 1;
  *u = uu / len;
  *v = vv / len;
  return 0;
}

void qqstmi(PlotContext* ctx, const StreamField& f, double x0, double y0, int mode, const StreamGrid* g,
            double* x, double* y, int* r, int* s) {
  const PlotsArea& pa = ctx->plots;
  // The step is relative to the x extent and is used for y as well, as a length in user units.
  const double h = pa.xstmst * (f.xmax - f.xmin);
  const double close = pa.xstmcl * std::fabs(f.xp[f.nx - 1] - f.xp[0]);
  int k = 0, ci = -1, cj = -1;
  *r = *s = 0;
  // The forward pass follows the field and the backward pass uses the negative step. Both write
  // through the same k, which puts the backward part at index r.
  for (int pass = 1; pass <= 2; ++pass) {
    const double hs = pass == 1 ? h : -h;
    double px = x0, py = y0;
    int j = 1;
    // A forward pass that could not move leaves its seed at entry 0, and the backward part takes
    // that entry over as its first point. Otherwise the backward part gets its own copy of the
    // seed.
    if (!(pass == 2 && *r == 0)) {
      x[k] = px;
      y[k] = py;
      ++k;
    }
    for (;;) {
      double nx = 0, ny = 0;
      if (step(pa.nstmit, f, px, py, hs, &nx, &ny, &ci, &cj)) break;
      // Mode 0 tests the box alone; mode 1 leaves this to qqstmn, which rejects points outside the
      // box along with those too near to stored lines.
      if (mode == 0 && !inside(f, nx, ny)) break;
      if (mode == 1 && qqstmn(g, nx, ny, 0.0, pa.xstmts)) break;
      // With nstmpt = 3 a part holds the seed and two steps. Both parts together thus fit into 2 *
      // nstmpt entries.
      if (j >= pa.nstmpt) break;
      x[k] = nx;
      y[k] = ny;
      ++k;
      ++j;
      // The distance is measured to the seed in x[0], y[0]. The minimum count keeps the first few
      // steps from passing for a closed loop, and a closed line has no backward part.
      if (pass == 1 && pa.nstmcl == 1 && j >= pa.nstmcn && std::hypot(nx - x[0], ny - y[0]) < close) {
        *r = j;
        *s = 0;
        return;
      }
      px = nx;
      py = ny;
    }
    // j starts at 1 for the seed, so a part without a single step is reported as empty.
    if (pass == 1)
      *r = j == 1 ? 0 : j;
    else
      *s = j == 1 ? 0 : j;
  }
}

void qqstmd(PlotContext* ctx, const double* x, const double* y, int r, int s) {
  DrawArea& d = ctx->draw;
  const PlotsArea& p = ctx->plots;
  const int colour = d.nclr;
  const int first[2] = {0, r}, count[2] = {r, s};
  for (int part = 0; part < 2; ++part) {
    if (count[part] == 0) continue;
    for (int i = 0; i < count[part]; ++i) {
      double xp = 0, yp = 0;
      qqrel2(ctx, x[first[part] + i], y[first[part] + i], &xp, &yp);
      if (i == 0)
        qqmove(ctx, xp, yp);
      else
        qqdraw(ctx, xp, yp);
    }
    // Restores the colour between the parts, after flushing what is still buffered, in case
    // drawing has changed it.
    if (d.nclr != colour) {
      qqflsh(ctx);
      qqsclr(ctx, colour);
    }
  }
  if (p.nstmar == 1) {
    qqflsh(ctx);
    if (p.nvecco >= 0) qqsclr(ctx, p.nvecco);
    // The arrow distance is a fraction of the x axis length in plot coordinates, so it does not
    // depend on the scaling of the axes.
    const double spacing = p.xstmar * ctx->axes.naxlnx;
    const int most = std::max(r, s);
    auto* work = static_cast<double*>(qqcall(2 * static_cast<size_t>(most), sizeof(double)));
    if (!work) {
      qqwarn(ctx, 53);
    } else {
      for (int part = 0; part < 2; ++part) {
        // The line is converted once more into plot coordinates because part_arrows measures its
        // distances there. The buffer holds x in the first block and y from index most on.
        for (int i = 0; i < count[part]; ++i)
          qqrel2(ctx, x[first[part] + i], y[first[part] + i], &work[i], &work[most + i]);
        part_arrows(ctx, work, work + most, count[part], part == 1, spacing);
      }
      qqfree(work);
    }
  }
  if (d.nclr != colour) {
    qqflsh(ctx);
    qqsclr(ctx, colour);
  }
}

// Steps off the segment at a right angle by d; the sign of d selects the side. Mode 1 starts from
// the first point, any other mode from the second.
void qqstmc(double x1, double y1, double x2, double y2, int mode, double d, double* cx, double* cy) {
  const double bx = mode == 1 ? x1 : x2, by = mode == 1 ? y1 : y2;
  // For horizontal segments the offset is plainly upwards, whichever way the segment runs. qqstma
  // tries dsep and -dsep, so both sides are covered all the same.
  if (std::fabs(y1 - y2) < kEps) {
    *cx = bx;
    *cy = by + d;
  } else if (std::fabs(x1 - x2) < kEps) {
    *cx = bx - d;
    *cy = by;
  } else {
    // The offset is the segment direction turned by 90 degrees. From (0, 0) to (3, 4) with d = 5
    // and mode 1, sine 0.8 and cosine 0.6 give the candidate (-4, 3).
    const double t = std::atan2(y2 - y1, x2 - x1);
    *cx = bx - d * std::sin(t);
    *cy = by + d * std::cos(t);
  }
}

// Hands each line to sink as soon as it is found. x1, y1 hold the line being seeded from and x2,
// y2 the candidate, so the two pairs must not overlap. Returns 53, the number its caller passes to
// qqwarn, when the grid cannot be made or has lost points, otherwise 0.
int qqstma(PlotContext* ctx, const StreamField& f, double* x1, double* y1, double* x2, double* y2,
           StreamSink sink, void* user) {
  const double dsep = ctx->plots.xstmds * (f.xmax - f.xmin);
  const double lo[2] = {f.xmin, f.ymin}, hi[2] = {f.xmax, f.ymax};
  StreamGrid* g = qqstmg(lo, hi, dsep, 2);
  if (!g) return 53;
  int r = 0, s = 0;
  bool found = false;
  // Looks for a first line with a part of more than two points, starting from the grid points in
  // order.
  for (int i = 0; i < f.nx && !found; ++i) {
    for (int j = 0; j < f.ny && !found; ++j) {
      qqstmi(ctx, f, f.xp[i], f.yp[j], 0, g, x1, y1, &r, &s);
      if (r > 2 || s > 2) {
        sink(ctx, x1, y1, r, s, user);
        qqstms(g, x1, y1, nullptr, r, s, 0);
        found = true;
      }
    }
  }
  // Without a first line there is no current line to seed beside.
  while (found) {
    // Fixed for this round, as qqstmf replaces r and s together with the line at the end of the
    // loop.
    const int n = r + s;
    for (int side = 0; side < 2; ++side) {
      const double offset = side == 0 ? dsep : -dsep;
      for (int p = 0; p < n; ++p) {
        double cx = 0, cy = 0;
        if (p >= 1)
          qqstmc(x1[p], y1[p], x1[p - 1], y1[p - 1], 1, offset, &cx, &cy);
        else if (n >= 2)
          qqstmc(x1[1], y1[1], x1[0], y1[0], 2, offset, &cx, &cy);
        else {
          cx = x1[0];
          cy = y1[0] + offset;
        }
        // Candidates are set at the distance dsep from their line, and the factor just below 1
        // keeps rounding from rejecting them. Positions outside the box are dropped here too.
        if (qqstmn(g, cx, cy, 0.0, kSeedFactor)) continue;
        int r2 = 0, s2 = 0;
        qqstmi(ctx, f, cx, cy, 1, g, x2, y2, &r2, &s2);
        if (r2 + s2 == 0) continue;
        // Later candidates of the same round already see this line in the grid, and it waits in
        // the queue to be seeded from in its turn.
        qqstms(g, x2, y2, nullptr, r2, s2, 1);
        sink(ctx, x2, y2, r2, s2, user);
      }
    }
    if (qqstmf(g, x1, y1, nullptr, &r, &s)) break;
  }
  return qqstmx(g) ? 53 : 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void stream(const double* xv, const double* yv, int nx, int ny, const double* xp, const double* yp,
                       const double* xs, const double* ys, int n) {
  PlotContext* ctx = qqlevl(2, 3, "stream");
  if (!ctx) return;
  if (!grid_ok(ctx, nx, ny, xp, yp)) return;
  if (n < 0 || (n > 0 && (!xs || !ys))) {
    qqwint(ctx, 2, n);
    return;
  }
  const size_t len = 2 * static_cast<size_t>(ctx->plots.nstmpt);
  // Given seeds need one pair of arrays; automatic seeding needs a second pair for the candidate
  // line.
  const int buffers = n == 0 ? 2 : 1;
  auto* work = static_cast<double*>(qqcall(2 * buffers * len, sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return;
  }
  StreamField f{xv, yv, nx, ny, xp, yp, 0, 0, 0, 0};
  qqstmb(&f);
  // Paired with the call with 1 at the end. The code between has no early return, and the flush
  // comes before the second call so that buffered strokes are out by then.
  qqclpa(ctx, 0);
  double *x = work, *y = work + len;
  if (n > 0) {
    for (int i = 0; i < n; ++i) {
      if (!inside(f, xs[i], ys[i])) {
        outside_seed(ctx);
        continue;
      }
      int r = 0, s = 0;
      qqstmi(ctx, f, xs[i], ys[i], 0, nullptr, x, y, &r, &s);
      qqstmd(ctx, x, y, r, s);
    }
  } else if (qqstma(ctx, f, x, y, work + 2 * len, work + 3 * len, draw_sink, nullptr) != 0) {
    qqwarn(ctx, 53);
  }
  qqflsh(ctx);
  qqclpa(ctx, 1);
  qqfree(work);
}

extern "C" void stmpts(const double* xv, const double* yv, int nx, int ny, const double* xp, const double* yp,
                       double x0, double y0, double* xray, double* yray, int nmax, int* n) {
  PlotContext* ctx = qqlevl(1, 3, "stmpts");
  if (!ctx || !n) return;
  if (!grid_ok(ctx, nx, ny, xp, yp)) return;
  // Each part receives nmax / 2 entries and needs two, for the seed and one step.
  if (nmax < 4) {
    qqwint(ctx, 2, nmax);
    return;
  }
  PlotsArea& p = ctx->plots;
  const int saved = p.nstmpt;
  // The integrator takes its limit from the context, so the user's setting is saved and put back
  // after either branch.
  p.nstmpt = nmax / 2;
  StreamField f{xv, yv, nx, ny, xp, yp, 0, 0, 0, 0};
  qqstmb(&f);
  if (!inside(f, x0, y0)) {
    outside_seed(ctx);
    *n = 0;
  } else {
    int r = 0, s = 0;
    qqstmi(ctx, f, x0, y0, 0, nullptr, xray, yray, &r, &s);
    if (r == 0 || s == 0) {
      *n = r + s;
    } else {
      // One line in field direction: the backward part reversed without
      // its copy of the seed, then the forward part.
      for (double* a : {xray, yray}) {
        // With r = 2 and s = 4 the array S F1 S B1 B2 B3 becomes S F1 S B3 B2 B1 and, after the
        // rotation, B3 B2 B1 S F1 S. The count of 5 leaves out the last S.
        std::reverse(a + r + 1, a + r + s);
        std::rotate(a, a + r + 1, a + r + s);
      }
      *n = r + s - 1;
    }
  }
  p.nstmpt = saved;
}

extern "C" void stmmod(const char* cmode, const char* ckey) {
  PlotContext* ctx = qqpctx("stmmod");
  // The result is the 1-based place of the key in the list, or 0 when there is no match, in which
  // case the settings stay as they are.
  const int k = qqkeyw(ctx, "INTE+CLOS+ARRO", 3, ckey);
  if (k == 0) return;
  PlotsArea& p = ctx->plots;
  if (k == 1) {
    const int m = qqkeyw(ctx, "EULE+RK2 +RK4 ", 3, cmode);
    // The place less one is the method number that step and step3 test: 0 Euler, 1 midpoint, 2
    // fourth order.
    if (m) p.nstmit = m - 1;
    return;
  }
  const int m = qqkeyw(ctx, "OFF +ON  ", 2, cmode);
  if (m == 0) return;
  if (k == 2)
    p.nstmcl = m - 1;
  else
    p.nstmar = m - 1;
}

extern "C" void stmopt(int n, const char* ckey) {
  PlotContext* ctx = qqpctx("stmopt");
  const int k = qqkeyw(ctx, "POIN+CLOS+ARRO+STRE+HITS+LICM+LICL", 7, ckey);
  if (k == 0) return;
  // Lower limits in the order of the key list. POIN needs 2 for the seed and one step; ARRO may go
  // down to -2, the style with solid heads in 3-D, and has an upper limit of 9999 as well.
  static const int kLow[7] = {2, 2, -2, 4, 1, 1, 1};
  if (n < kLow[k - 1] || (k == 3 && n > 9999)) {
    qqwarn(ctx, 2);
    return;
  }
  PlotsArea& p = ctx->plots;
  // The order must match the key list and kLow, because k indexes all three.
  int32_t* const fields[7] = {&p.nstmpt, &p.nstmcn, &p.nstmas, &p.nstmre, &p.nlichi, &p.nlicm, &p.nlicl};
  *fields[k - 1] = n;
}

extern "C" void stmval(double x, const char* ckey) {
  PlotContext* ctx = qqpctx("stmval");
  const int k = qqkeyw(ctx, "STEP+DIST+TEST+CLOS+ARRO+LICS", 6, ckey);
  if (k == 0) return;
  // TEST and CLOS are factors from 0 to 1, both ends allowed. The upper limit matters for TEST:
  // with a larger factor the neighbour search in qqstmn would miss points. The other keys take any
  // positive finite value, and a NaN fails either check.
  const bool unit = k == 3 || k == 4;
  const bool ok = unit ? (x >= 0 && x <= 1) : (x > 0 && std::isfinite(x));
  if (!ok) {
    qqwarn(ctx, 2);
    return;
  }
  PlotsArea& p = ctx->plots;
  double* const fields[6] = {&p.xstmst, &p.xstmds, &p.xstmts, &p.xstmcl, &p.xstmar, &p.xlics};
  *fields[k - 1] = x;
}
