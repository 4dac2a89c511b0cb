// Vector fields: arrows at given positions (`vecfld`, `vecf3d`), on grids
// (`vecmat`, `vecmat3d`) and between point pairs (`field`, `field3d`),
// scaled so that the longest vector is as long as the closest spacing of
// the positions (unless vecopt SCAL fixes the factor), and coloured by
// their length through the colour scale with vecclr -2.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "axes/axes.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "pixels/raster.h"
#include "plots/arrows.h"
#include "plots/curves.h"
#include "plots/fields.h"
#include "talvek.h"

namespace talvek {

namespace {

// Serves two tests: a stored scale factor at or below it counts as not set, and a squared distance
// at or below it counts as two positions that coincide.
constexpr double kTiny = 1e-35;

// The limits themselves count as inside. A NaN coordinate fails the comparisons, so such a
// position is treated as outside.
bool inside2(const PlotContext* ctx, double x, double y) {
  const AxisArea& a = ctx->axes;
  return x >= a.xvalrg[0][0] && x <= a.xvalrg[0][1] && y >= a.xvalrg[1][0] && y <= a.xvalrg[1][1];
}

bool inside3(const PlotContext* ctx, const double p[3]) {
  const Graph3dArea& g = ctx->g3d;
  // The test is negated as a whole so that a NaN coordinate, for which both comparisons are false,
  // makes the point count as outside.
  for (int i = 0; i < 3; ++i)
    if (!(p[i] >= g.xax3us[i][0] && p[i] <= g.xax3us[i][1])) return false;
  return true;
}

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The automatic factor of n vectors: get(i, p, v) gives position and
// vector of vector i (z parts 0 in the plane), in(p) tells whether a
// position takes part.
template <typename Get, typename In>
double auto_factor(PlotContext* ctx, int64_t n, bool space, Get get, In in) {
  const PlotsArea& pl = ctx->plots;
  // A fixed factor is returned before get or in is called, so the positions then have no influence
  // on the scale.
  if (pl.xvecsc > kTiny) return pl.xvecsc;
  double vmax2 = 0.0;
  int64_t m = 0;
  double p[3], v[3];
  for (int64_t i = 0; i < n; ++i) {
    get(i, p, v);
    // Positions outside the axis limits count neither for the longest vector nor for the spacing.
    // The calling routines still pass those vectors on for drawing with the resulting factor.
    if (!in(p)) continue;
    ++m;
    const double l2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Squares are compared, which saves a root per vector. A NaN component makes this test false,
    // so it cannot become the maximum.
    if (l2 > vmax2) vmax2 = l2;
  }
  double dmin2 = -1.0;
  // One block holds the x, y and z columns of the m accepted positions, hence a single qqfree. The
  // minimum of 1 keeps the request above zero bytes when no position is accepted.
  auto* work = static_cast<double*>(qqmall(static_cast<size_t>(std::max<int64_t>(m, 1)) * 3 * sizeof(double)));
  if (work) {
    double *x = work, *y = work + m, *z = work + 2 * m;
    int64_t k = 0;
    // The second pass must accept the same positions as the first, as m fixed the size of the
    // columns. The bound k < m also ends the loop once they are full.
    for (int64_t i = 0; i < n && k < m; ++i) {
      get(i, p, v);
      if (!in(p)) continue;
      x[k] = p[0];
      y[k] = p[1];
      z[k] = p[2];
      ++k;
    }
    // A null z column marks the plane case, in which the third coordinate plays no part.
    dmin2 = qqnpr2(x, y, space ? z : nullptr, k);
    qqfree(work);
  } else {
    // Without memory for the positions every pair is compared in place.
    double best = std::numeric_limits<double>::infinity();
    double q[3], w[3];
    for (int64_t i = 0; i < n; ++i) {
      get(i, p, v);
      if (!in(p)) continue;
      for (int64_t j = i + 1; j < n; ++j) {
        get(j, q, w);
        if (!in(q)) continue;
        const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        const double d = dx * dx + dy * dy + dz * dz;
        // Coinciding positions are skipped, otherwise one duplicate would force the spacing to
        // zero. With x values 0, 0 and 3 on one line, the pair at distance 0 is ignored and best
        // becomes 9.
        if (d > kTiny && d < best) best = d;
      }
    }
    // With fewer than two distinct positions best is still infinite, and dmin2 keeps its -1 as the
    // sign that there is no spacing.
    if (std::isfinite(best)) dmin2 = best;
  }
  // Both arguments are squares: a closest spacing of 2 and a longest vector of 4 are passed as 4
  // and 16.
  return qqvfac(dmin2, vmax2);
}

// Colours by length: on entry the range of the lengths of all vectors is
// given to the colour scale (len(i) the length of vector i).
struct LengthColour {
  PlotContext* ctx;
  bool on;
  // The colour in force at construction, which the destructor puts back.
  int entry;
  template <typename Len>
  LengthColour(PlotContext* c, int64_t n, bool set_range, bool zscale, Len len)
      : ctx(c), on(c->plots.nvecco == -2), entry(c->draw.nclr) {
    if (!on) return;
    const Graph3dArea& g = ctx->g3d;
    // A colour range held in xzscal takes precedence over the computed one, and the lengths are
    // then not scanned at all.
    if (zscale && g.nzscal) {
      qqzscl(ctx, g.xzscal[0], g.xzscal[1]);
      return;
    }
    // The 2-D routines ask for a new range only at level 2. At level 3 they leave the colour scale
    // as it stands.
    if (!set_range) return;
    // The limits start crossed over, so the first finite length sets both of them.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (int64_t i = 0; i < n; ++i) {
      const double l = len(i);
      // One infinite or NaN length would spoil the range for all the others. Lengths 1, NaN and 4
      // give the range 1 to 4.
      if (!std::isfinite(l)) continue;
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
    // Without a finite length the limits are still crossed, and the colour scale is left
    // unchanged.
    if (lo <= hi) qqzscl(ctx, lo, hi);
  }
  void set(double len) {
    if (on) qqsclr(ctx, qqzclr(ctx, len));
  }
  ~LengthColour() {
    if (on && ctx->draw.nclr != entry) qqsclr(ctx, entry);
  }
};

// The 2-D routines refuse a 3-D axis system; the 3-D routines need one.
bool flat_system(PlotContext* ctx) {
  if (ctx->core.nlevel == 3 && ctx->axes.naxtyp == 3) {
    qqwarn(ctx, 35);
    return false;
  }
  return true;
}

// The lowest style is -1 for the 2-D routines and -2 for the 3-D ones, where -2 selects the cone
// heads handled by ConeBracket.
bool style_ok(PlotContext* ctx, int ivec, int lowest) {
  if (ivec < lowest || ivec > 9999) {
    qqwarn(ctx, 2);
    return false;
  }
  return true;
}

// 2-D arrows from plot point (x1, y1) to (x2, y2) of user points.
void arrow2(PlotContext* ctx, double x1, double y1, double x2, double y2, int ivec) {
  double a = 0, b = 0, c = 0, d = 0;
  qqpos2(ctx, x1, y1, &a, &b);
  qqpos2(ctx, x2, y2, &c, &d);
  qqvec2(ctx, a, b, c, d, ivec, kArrowProportional, 0);
}

// 3-D arrow between two user points.
void arrow3(PlotContext* ctx, const double p[3], const double q[3], int ivec) {
  double a[3], b[3];
  qqubox(ctx, p[0], p[1], p[2], &a[0], &a[1], &a[2]);
  qqubox(ctx, q[0], q[1], q[2], &b[0], &b[1], &b[2]);
  qqvec3(ctx, a[0], a[1], a[2], b[0], b[1], b[2], ivec, kArrowProportional);
}

// The hidden-surface bracket of the cone heads: a z-buffer under smooth
// shading, else a depth list, each only when none is active. false when
// the call must end without drawing.
struct ConeBracket {
  PlotContext* ctx;
  // Each flag records that this object opened the buffer or list itself. The destructor closes
  // only what is flagged, so one that was already active stays open for its owner.
  bool zbuffer = false, list = false;
  explicit ConeBracket(PlotContext* c) : ctx(c) {}
  bool begin(int ivec) {
    // Other styles need no hidden-surface handling. Both flags stay false and the destructor only
    // flushes.
    if (ivec != -2) return true;
    if (qqzbck(ctx, 0)) return false;
    Graph3dArea& g = ctx->g3d;
    int status = 0;
    if (ctx->plots.nshdsf == 1) {
      if (!g.nzbfon) {
        qqzbuf(ctx, 0, &status);
        // The return comes before the flag is set, so a z-buffer that could not be opened is not
        // closed by the destructor. The depth list below follows the same order.
        if (status == 1) return false;
        zbuffer = true;
      }
    } else if (!g.nzbfon && !ctx->core.nimgon && !g.shd.ndbfon && g.shd.nsurmh != 3 && g.shd.nsurmh != 4) {
      qqdpth(ctx, 0, 0, &status);
      if (status != 0) return false;
      list = true;
    }
    return true;
  }
  // Runs on every exit of the calling routine, also after begin has returned false. The flush
  // comes before the buffer or list is closed.
  ~ConeBracket() {
    int status = 0;
    qqflsh(ctx);
    if (zbuffer) qqzbuf(ctx, 1, &status);
    if (list) {
      qqdpth(ctx, 1, 0, &status);
      // The flat triangles of the list leave their colour on a pixel
      // output: the current colour is sent again.
      qqsclr(ctx, ctx->draw.nclr);
    }
  }
};

// Grid counts of the matrix routines; a product beyond the int range
// names more vectors than an array can hold.
bool grid_counts(PlotContext* ctx, const int* counts, int k, int64_t* total) {
  int64_t t = 1;
  for (int i = 0; i < k; ++i) {
    if (counts[i] < 1) {
      qqwint(ctx, 2, counts[i]);
      return false;
    }
    t *= counts[i];
    // The test follows each factor, so t is at most INT_MAX before the next multiplication and the
    // product fits 64 bits. A grid of 50000 by 50000 gives 2500000000, above 2147483647, and is
    // refused with the count that crossed the limit.
    if (t > INT_MAX) {
      qqwint(ctx, 2, counts[i]);
      return false;
    }
  }
  *total = t;
  return true;
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void vecfld(const double* xv, const double* yv, const double* xp, const double* yp, int n, int ivec) {
  PlotContext* ctx = qqlevl(2, 3, "vecfld");
  if (!ctx || !flat_system(ctx) || !style_ok(ctx, ivec, -1)) return;
  if (n < 1) {
    qqwint(ctx, 2, n);
    return;
  }
  if (!xv || !yv || !xp || !yp) return;
  if (qqchlg(ctx, xp, yp, n)) return;
  qqrng2(ctx, xp, yp, n);
  auto get = [&](int64_t i, double p[3], double v[3]) {
    p[0] = xp[i], p[1] = yp[i], p[2] = 0.0;
    v[0] = xv[i], v[1] = yv[i], v[2] = 0.0;
  };
  const double s = auto_factor(ctx, n, false, get, [&](const double p[3]) { return inside2(ctx, p[0], p[1]); });
  // Built before the first arrow, since the colour range must be known before set can pick a
  // colour. The lengths are those of the vectors in user units, without the factor s.
  LengthColour colour(ctx, n, ctx->core.nlevel == 2, false, [&](int64_t i) { return std::hypot(xv[i], yv[i]); });
  qqclpa(ctx, 0);
  for (int i = 0; i < n; ++i) {
    colour.set(std::hypot(xv[i], yv[i]));
    // The factor is applied in user units, before conversion to plot coordinates. With s = 0.5,
    // the vector (4, 0) at (1, 2) ends at (3, 2).
    arrow2(ctx, xp[i], yp[i], xp[i] + s * xv[i], yp[i] + s * yv[i], ivec);
  }
  // Flushed before the qqclpa call that ends the clipping, so the order of these two lines
  // matters.
  qqflsh(ctx);
  qqclpa(ctx, 1);
}

extern "C" void vecmat(const double* xmat, const double* ymat, int nx, int ny, const double* xray,
                       const double* yray, int ivec) {
  PlotContext* ctx = qqlevl(2, 3, "vecmat");
  if (!ctx || !flat_system(ctx) || !style_ok(ctx, ivec, -1)) return;
  const int counts[2] = {nx, ny};
  int64_t n = 0;
  if (!grid_counts(ctx, counts, 2, &n)) return;
  if (!xmat || !ymat || !xray || !yray) return;
  // Grid positions combine one value of each ray, so checking the rays separately covers every
  // position without building the grid.
  if (qqchl1(ctx, xray, nx, 1) || qqchl1(ctx, yray, ny, 2)) return;
  auto get = [&](int64_t k, double p[3], double v[3]) {
    // The y index runs fastest: k = ix * ny + iy. With ny = 4, k = 6 stands for xray[1] and
    // yray[2]. The drawing loop below must use the same split.
    p[0] = xray[k / ny], p[1] = yray[k % ny], p[2] = 0.0;
    v[0] = xmat[k], v[1] = ymat[k], v[2] = 0.0;
  };
  const double s = auto_factor(ctx, n, false, get, [&](const double p[3]) { return inside2(ctx, p[0], p[1]); });
  LengthColour colour(ctx, n, ctx->core.nlevel == 2, false,
                      [&](int64_t k) { return std::hypot(xmat[k], ymat[k]); });
  qqclpa(ctx, 0);
  for (int64_t k = 0; k < n; ++k) {
    const double x = xray[k / ny], y = yray[k % ny];
    colour.set(std::hypot(xmat[k], ymat[k]));
    arrow2(ctx, x, y, x + s * xmat[k], y + s * ymat[k], ivec);
  }
  qqflsh(ctx);
  qqclpa(ctx, 1);
}

extern "C" void field(const double* x1, const double* y1, const double* x2, const double* y2, int n, int ivec) {
  PlotContext* ctx = qqlevl(2, 3, "field");
  if (!ctx || !flat_system(ctx)) return;
  if (n < 1 || ivec < -1 || ivec > 9999) {
    qqwarn(ctx, 2);
    return;
  }
  if (!x1 || !y1 || !x2 || !y2) return;
  // The lengths of all pairs enter the colour range, including pairs that the logarithmic check in
  // the loop then skips. No automatic factor is needed, because both end points are given.
  LengthColour colour(ctx, n, ctx->core.nlevel == 2, false,
                      [&](int64_t i) { return std::hypot(x2[i] - x1[i], y2[i] - y1[i]); });
  qqclpa(ctx, 0);
  for (int i = 0; i < n; ++i) {
    const double px[2] = {x1[i], x2[i]}, py[2] = {y1[i], y2[i]};
    // Only the pair that fails is left out and the loop goes on, whereas vecfld gives up the whole
    // call when its check fails.
    if (qqchlg(ctx, px, py, 2)) continue;
    qqrng2(ctx, px, py, 2);
    colour.set(std::hypot(x2[i] - x1[i], y2[i] - y1[i]));
    arrow2(ctx, x1[i], y1[i], x2[i], y2[i], ivec);
  }
  qqflsh(ctx);
  qqclpa(ctx, 1);
}

namespace {

// The checks of the 3-D routines in their order: style, axis system.
PlotContext* space_routine(const char* name, int ivec) {
  PlotContext* ctx = qqlevl(3, 3, name);
  if (!ctx || !style_ok(ctx, ivec, -2)) return nullptr;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return nullptr;
  }
  return ctx;
}

}  // namespace

extern "C" void vecf3d(const double* xv, const double* yv, const double* zv, const double* xp, const double* yp,
                       const double* zp, int n, int ivec) {
  PlotContext* ctx = space_routine("vecf3d", ivec);
  if (!ctx) return;
  if (n < 1) {
    qqwint(ctx, 2, n);
    return;
  }
  if (!xv || !yv || !zv || !xp || !yp || !zp) return;
  if (qqchl3(ctx, xp, yp, zp, n)) return;
  qqrng3(ctx, xp, yp, zp, n);
  auto get = [&](int64_t i, double p[3], double v[3]) {
    p[0] = xp[i], p[1] = yp[i], p[2] = zp[i];
    v[0] = xv[i], v[1] = yv[i], v[2] = zv[i];
  };
  const double s = auto_factor(ctx, n, true, get, [&](const double p[3]) { return inside3(ctx, p); });
  // Declared before the colour object on purpose of order: locals are destroyed in reverse, so the
  // entry colour is restored first and the bracket then flushes, closes and resends that colour.
  ConeBracket bracket(ctx);
  if (!bracket.begin(ivec)) return;
  // The range is set on each call here, whatever the earlier scale, unless a range from xzscal
  // applies.
  LengthColour colour(ctx, n, true, true, [&](int64_t i) {
    const double v[3] = {xv[i], yv[i], zv[i]};
    return length(v);
  });
  for (int i = 0; i < n; ++i) {
    const double p[3] = {xp[i], yp[i], zp[i]}, v[3] = {xv[i], yv[i], zv[i]};
    const double q[3] = {p[0] + s * v[0], p[1] + s * v[1], p[2] + s * v[2]};
    colour.set(length(v));
    arrow3(ctx, p, q, ivec);
  }
}

extern "C" void vecmat3d(const double* xmat, const double* ymat, const double* zmat, int nx, int ny, int nz,
                         const double* xray, const double* yray, const double* zray, int ivec) {
  PlotContext* ctx = space_routine("vecmat3d", ivec);
  if (!ctx) return;
  const int counts[3] = {nx, ny, nz};
  int64_t n = 0;
  if (!grid_counts(ctx, counts, 3, &n)) return;
  if (!xmat || !ymat || !zmat || !xray || !yray || !zray) return;
  if (qqchl1(ctx, xray, nx, 1) || qqchl1(ctx, yray, ny, 2) || qqchl1(ctx, zray, nz, 3)) return;
  // Widened before multiplying, so the index arithmetic on k stays in 64 bits.
  const int64_t nyz = static_cast<int64_t>(ny) * nz;
  auto position = [&](int64_t k, double p[3]) {
    p[0] = xray[k / nyz];
    // The z index runs fastest, then y, then x: k = (ix * ny + iy) * nz + iz. With ny = 3 and nz =
    // 4, k = 23 gives xray[1], yray[2] and zray[3].
    p[1] = yray[k / nz % ny];
    p[2] = zray[k % nz];
  };
  auto get = [&](int64_t k, double p[3], double v[3]) {
    position(k, p);
    v[0] = xmat[k], v[1] = ymat[k], v[2] = zmat[k];
  };
  const double s = auto_factor(ctx, n, true, get, [&](const double p[3]) { return inside3(ctx, p); });
  ConeBracket bracket(ctx);
  if (!bracket.begin(ivec)) return;
  LengthColour colour(ctx, n, true, true, [&](int64_t k) {
    const double v[3] = {xmat[k], ymat[k], zmat[k]};
    return length(v);
  });
  for (int64_t k = 0; k < n; ++k) {
    double p[3], v[3];
    get(k, p, v);
    const double q[3] = {p[0] + s * v[0], p[1] + s * v[1], p[2] + s * v[2]};
    colour.set(length(v));
    arrow3(ctx, p, q, ivec);
  }
}

extern "C" void field3d(const double* x1, const double* y1, const double* z1, const double* x2, const double* y2,
                        const double* z2, int n, int ivec) {
  PlotContext* ctx = space_routine("field3d", ivec);
  if (!ctx) return;
  if (n < 1) {
    qqwint(ctx, 2, n);
    return;
  }
  if (!x1 || !y1 || !z1 || !x2 || !y2 || !z2) return;
  ConeBracket bracket(ctx);
  // The bracket opens once around all pairs, so the cone heads of different arrows can hide one
  // another.
  if (!bracket.begin(ivec)) return;
  auto len = [&](int64_t i) {
    const double v[3] = {x2[i] - x1[i], y2[i] - y1[i], z2[i] - z1[i]};
    return length(v);
  };
  LengthColour colour(ctx, n, true, true, len);
  for (int i = 0; i < n; ++i) {
    const double px[2] = {x1[i], x2[i]}, py[2] = {y1[i], y2[i]}, pz[2] = {z1[i], z2[i]};
    // A pair that fails the check is skipped before its range report, its colour and its arrow,
    // and the remaining pairs are still drawn.
    if (qqchl3(ctx, px, py, pz, 2)) continue;
    qqrng3(ctx, px, py, pz, 2);
    const double p[3] = {x1[i], y1[i], z1[i]}, q[3] = {x2[i], y2[i], z2[i]};
    colour.set(len(i));
    arrow3(ctx, p, q, ivec);
  }
}
