// Contour lines of grid data: the grid tracers that find every line of one
// level, the cell follower with its four triangles per cell, the visited-edge
// bit map, the crossing interpolation and the contour point sink; the public
// routines `contur`, `contur2`, `conmat` and `concrv` with thick lines.
// A value or coordinate that is not finite is missing data: the cells at it
// are left out and lines end at their border as at the grid boundary.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "plots/contour.h"
#include "plots/curves.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// Values at or below 1e-35 apart are taken as equal by the interpolation.
constexpr double kTiny = 1e-35;

// The grid of one tracer run: corner coordinates and values by index.
struct RectGrid {
  const double* x;
  const double* y;
  const double* z;
  int n, m;
  double px(int i, int) const { return x[i]; }
  double py(int, int j) const { return y[j]; }
  // A grid point without data: its value or a coordinate is not finite.
  bool missing(int i, int j) const {
    return !std::isfinite(z[static_cast<size_t>(i) * m + j]) || !std::isfinite(x[i]) || !std::isfinite(y[j]);
  }
  bool any_missing() const {
    const size_t nm = static_cast<size_t>(n) * m;
    return !std::all_of(x, x + n, [](double v) { return std::isfinite(v); }) ||
           !std::all_of(y, y + m, [](double v) { return std::isfinite(v); }) ||
           !std::all_of(z, z + nm, [](double v) { return std::isfinite(v); });
  }
  // Centre of the cell whose diagonal corners are a and b; c and d are the
  // other two corners (unused on a rectangular grid).
  void centre(int ai, int aj, int bi, int bj, int, int, int, int, double* cx, double* cy) const {
    *cx = (x[ai] + x[bi]) / 2;
    *cy = (y[aj] + y[bj]) / 2;
  }
};

struct CurvGrid {
  const double* x;
  const double* y;
  const double* z;
  int n, m;
  size_t at(int i, int j) const { return static_cast<size_t>(i) * m + j; }
  double px(int i, int j) const { return x[at(i, j)]; }
  double py(int i, int j) const { return y[at(i, j)]; }
  bool missing(int i, int j) const {
    const size_t k = at(i, j);
    return !std::isfinite(z[k]) || !std::isfinite(x[k]) || !std::isfinite(y[k]);
  }
  bool any_missing() const {
    const size_t nm = static_cast<size_t>(n) * m;
    for (size_t k = 0; k < nm; ++k)
      if (!std::isfinite(z[k]) || !std::isfinite(x[k]) || !std::isfinite(y[k])) return true;
    return false;
  }
  void centre(int ai, int aj, int bi, int bj, int ci, int cj, int di, int dj, double* cx, double* cy) const {
    *cx = (x[at(ai, aj)] + x[at(ci, cj)] + x[at(bi, bj)] + x[at(di, dj)]) / 4;
    *cy = (y[at(ai, aj)] + y[at(ci, cj)] + y[at(bi, bj)] + y[at(di, dj)]) / 4;
  }
};

// The crossing of the level between P1 (above it) and P2 (not above), to
// the sink in user coordinates.
inline void cross(PlotContext* ctx, double x1, double y1, double z1, double x2, double y2, double z2, double level) {
  if (std::fabs(z1 - z2) >= kTiny && std::fabs(z1 - level) >= kTiny) {
    const double t = (z1 - level) / (z1 - z2);
    qqcsnk(ctx, x1 + t * (x2 - x1), y1 + t * (y2 - y1));
  } else {
    qqcsnk(ctx, x1, y1);
  }
}

// Test-and-set of the visited bit of grid point (i, j) without the checks
// of qqcvis: the tracers only pass points of the grid.
inline bool test_and_set(uint32_t* map, int n, int i, int j) {
  const size_t bit = static_cast<size_t>(j) * n + i;
  const uint32_t mask = 1u << (bit & 31);
  uint32_t& word = map[bit >> 5];
  const bool was = (word & mask) != 0;
  word |= mask;
  return was;
}

inline bool is_set(const uint32_t* map, int n, int i, int j) {
  const size_t bit = static_cast<size_t>(j) * n + i;
  return (map[bit >> 5] >> (bit & 31)) & 1u;
}

// Missing data: a cell with a corner without data has no data; no line
// enters it, so lines end at its border as they end at the boundary. Cell
// (i, j) is the one whose lowest corner is grid point (i, j).
template <typename Grid>
bool has_data(const Grid& g, int i, int j) {
  if (i < 0 || j < 0 || i + 1 >= g.n || j + 1 >= g.m) return false;
  return !g.missing(i, j) && !g.missing(i + 1, j) && !g.missing(i + 1, j + 1) && !g.missing(i, j + 1);
}

// The cell that a line entering through the edge from (pi, pj) to (ni, nj)
// goes into (on the left of the edge): its lowest corner.
inline void front_cell(int pi, int pj, int ni, int nj, int* ci, int* cj) {
  const int dx = ni - pi, dy = nj - pj;
  *ci = std::min(std::min(pi, ni), pi - dy);
  *cj = std::min(std::min(pj, nj), pj + dx);
}

// Follows one line from the edge pair prev (pi, pj) not above, next
// (ni, nj) above the level, cell by cell, keeping the values above the
// level on its right-hand side, until it closes, reaches the boundary or
// (holes: the grid has missing data) reaches a cell without data.
template <typename Grid>
void follow(PlotContext* ctx, const Grid& g, int pi, int pj, int ni, int nj, double level, bool holes) {
  PlotsArea& p = ctx->plots;
  uint32_t* map = p.pcnbmp;
  const int n = g.n, m = g.m;
  auto z = [&](int i, int j) { return g.z[static_cast<size_t>(i) * m + j]; };
  p.ncnpen = 3;
  // Every step crosses a new edge; a line crosses no edge twice in one
  // direction, so this bound is never reached by a consistent grid.
  const long long limit = 4LL * n * m + 8;
  for (long long step = 0; step < limit; ++step) {
    const double zn = z(ni, nj), zp = z(pi, pj);
    cross(ctx, g.px(ni, nj), g.py(ni, nj), zn, g.px(pi, pj), g.py(pi, pj), zp, level);
    const int dx = ni - pi, dy = nj - pj;
    if (dx == 1 && dy == 0 && test_and_set(map, n, ni, nj)) break;
    // The third corner: prev plus the edge turned a quarter turn.
    const int wi = pi - dy, wj = pj + dx;
    if (wi < 0 || wi >= n || wj < 0 || wj >= m) break;
    const int fi = wi + dx, fj = wj + dy;
    if (holes) {
      int ci = 0, cj = 0;
      front_cell(pi, pj, ni, nj, &ci, &cj);
      if (!has_data(g, ci, cj)) break;
    }
    const double zw = z(wi, wj), zf = z(fi, fj);
    double cx = 0.0, cy = 0.0;
    g.centre(ni, nj, wi, wj, pi, pj, fi, fj, &cx, &cy);
    const double zc = (zp + zn + zf + zw) / 4;
    if (zc > level) {
      cross(ctx, cx, cy, zc, g.px(pi, pj), g.py(pi, pj), zp, level);
      if (zw > level) {
        ni = wi;
        nj = wj;
      } else {
        cross(ctx, cx, cy, zc, g.px(wi, wj), g.py(wi, wj), zw, level);
        if (zf > level) {
          pi = wi;
          pj = wj;
          ni = fi;
          nj = fj;
        } else {
          cross(ctx, cx, cy, zc, g.px(fi, fj), g.py(fi, fj), zf, level);
          pi = fi;
          pj = fj;
        }
      }
    } else {
      cross(ctx, g.px(ni, nj), g.py(ni, nj), zn, cx, cy, zc, level);
      if (!(zf > level)) {
        pi = fi;
        pj = fj;
      } else {
        cross(ctx, g.px(fi, fj), g.py(fi, fj), zf, cx, cy, zc, level);
        if (!(zw > level)) {
          ni = fi;
          nj = fj;
          pi = wi;
          pj = wj;
        } else {
          cross(ctx, g.px(wi, wj), g.py(wi, wj), zw, cx, cy, zc, level);
          ni = wi;
          nj = wj;
        }
      }
    }
  }
}

// One tracer run over the whole grid for one level.
template <typename Grid>
void trace(PlotContext* ctx, const Grid& g, double level) {
  PlotsArea& p = ctx->plots;
  const int n = g.n, m = g.m;
  if (n < 1 || m < 1) return;
  p.xcnlev = level;
  if (p.nconlt != 0 && p.ncnpol == 0) qqclex(ctx);
  if (qqcvis(ctx, n, m, -1) != 0) return;
  p.ncnlbn = 0;
  const bool holes = g.any_missing();
  auto above = [&](int i, int j) { return g.z[static_cast<size_t>(i) * m + j] > level; };
  // A line starts where it enters a cell with data.
  auto enters_data = [&](int pi, int pj, int ni, int nj) {
    int ci = 0, cj = 0;
    front_cell(pi, pj, ni, nj, &ci, &cj);
    return has_data(g, ci, cj);
  };
  auto start = [&](int pi, int pj, int ni, int nj) {
    if (!above(pi, pj) && above(ni, nj) && (!holes || enters_data(pi, pj, ni, nj)))
      follow(ctx, g, pi, pj, ni, nj, level, holes);
  };
  // The boundary, counter-clockwise in index space.
  for (int i = 1; i < n; ++i) start(i - 1, 0, i, 0);
  for (int j = 1; j < m; ++j) start(n - 1, j - 1, n - 1, j);
  for (int i = n - 2; i >= 0; --i) start(i + 1, m - 1, i, m - 1);
  for (int j = m - 2; j >= 0; --j) start(0, j + 1, 0, j);
  // The border of the cells without data, like the boundary: lines start
  // at every edge between a cell without data and one with data that they
  // cross into the latter.
  if (holes) {
    auto hole_edge = [&](int ai, int aj, int bi, int bj) {
      if (g.missing(ai, aj) || g.missing(bi, bj) || above(ai, aj) == above(bi, bj)) return;
      if (above(ai, aj)) {
        std::swap(ai, bi);
        std::swap(aj, bj);
      }
      // The cell behind the edge, on its right: inside the grid (the
      // boundary was walked) and without data.
      int ci = 0, cj = 0;
      front_cell(bi, bj, ai, aj, &ci, &cj);
      if (ci < 0 || cj < 0 || ci + 1 >= n || cj + 1 >= m || has_data(g, ci, cj)) return;
      if (enters_data(ai, aj, bi, bj)) follow(ctx, g, ai, aj, bi, bj, level, true);
    };
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < n; ++i) {
        if (i > 0) hole_edge(i - 1, j, i, j);
        if (j > 0) hole_edge(i, j - 1, i, j);
      }
  }
  // The closed lines of the interior rows.
  const uint32_t* map = p.pcnbmp;
  for (int j = 1; j < m - 1; ++j) {
    const double* zj = g.z + j;
    bool low = !(zj[0] > level);
    for (int i = 1; i < n; ++i) {
      const bool high = zj[static_cast<size_t>(i) * m] > level;
      if (low && high && !is_set(map, n, i, j) && (!holes || has_data(g, i - 1, j)))
        follow(ctx, g, i - 1, j, i, j, level, holes);
      low = !high;
    }
  }
  qqcvis(ctx, 0, 0, -2);
  p.ncnpen = 4;
  qqcsnk(ctx, 0.0, 0.0);
}

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// The frame of contur, contur2 and concrv (qqcfrm) with a lambda as pass.
template <typename Pass>
void contour_frame(PlotContext* ctx, bool angle_to_zero, Pass pass) {
  qqcfrm(ctx, angle_to_zero, true, [](void* data) { (*static_cast<Pass*>(data))(); }, &pass);
}

}  // namespace

void qqcfrm(PlotContext* ctx, bool angle_to_zero, bool restart_dash, void (*pass)(void*), void* data) {
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  CoreArea& c = ctx->core;
  bool owned = false;
  if (qqclab(ctx, &owned) != 0) return;
  p.ncnpol = 0;
  p.nshdon = 0;
  const int saved_marker = p.nincmk;
  p.nincmk = 0;
  if (p.nconst < INT32_MAX) ++p.nconst;
  qqlgcv(ctx, p.nconst);

  const int saved_colour = d.nclr;
  const int saved_type = p.nconlt;
  const int saved_angle = ctx->text.nangle;
  const uint8_t saved_noflp = c.nnoflp;
  c.nnoflp = 1;
  const double passes_d = std::floor(p.nthkcv * c.xunit + 0.5);
  const int passes = passes_d >= 1.0 ? (passes_d > 10000.0 ? 10000 : static_cast<int>(passes_d)) : 1;
  p.ncnlbx = p.nconlt;

  qqclpa(ctx, 0);
  if (p.nconlt != 0 && d.nclpcr == 1) p.ncntlb = 1;
  for (int k = 1; k <= passes; ++k) {
    if (k >= 2 && p.nconlt != 0) p.nconlt = 3;
    qqflsh(ctx);
    const int s = (k % 2 == 0) ? k / 2 : -(k / 2);
    d.xsegof = s / c.xunit;
    if (restart_dash) qqltrs(ctx);
    pass(data);
  }
  qqflsh(ctx);
  d.xsegof = 0.0;
  p.ncntlb = 0;
  qqclpa(ctx, 1);
  p.nconlt = saved_type;
  if (angle_to_zero)
    qqsang(ctx, 0);
  else if (ctx->text.nangle != saved_angle)
    qqsang(ctx, saved_angle);
  p.nincmk = saved_marker;
  if (d.nclr != saved_colour) qqsclr(ctx, saved_colour);
  c.nnoflp = saved_noflp;
  if (owned) qqclfr(ctx);
}

int qqcvis(PlotContext* ctx, int i, int j, int op) {
  PlotsArea& p = ctx->plots;
  switch (op) {
    case -1: {
      qqfree(p.pcnbmp);
      p.pcnbmp = nullptr;
      const size_t bits = static_cast<size_t>(i > 0 ? i : 0) * static_cast<size_t>(j > 0 ? j : 0);
      p.pcnbmp = static_cast<uint32_t*>(qqcall(bits / 32 + 1, sizeof(uint32_t)));
      if (!p.pcnbmp) {
        qqwarn(ctx, 53);
        return 1;
      }
      p.ncnbmn = i;
      p.ncnbmm = j;
      return 0;
    }
    case -2:
      qqfree(p.pcnbmp);
      p.pcnbmp = nullptr;
      p.ncnbmn = p.ncnbmm = 0;
      return 0;
    default:
      break;
  }
  if (!p.pcnbmp || i < 0 || j < 0 || i >= p.ncnbmn || j >= p.ncnbmm) return 0;
  if (op == 1) return test_and_set(p.pcnbmp, p.ncnbmn, i, j) ? 1 : 0;
  return is_set(p.pcnbmp, p.ncnbmn, i, j) ? 1 : 0;
}

void qqcgrd(PlotContext* ctx, const double* x, int n, const double* y, int m, const double* z, double level) {
  trace(ctx, RectGrid{x, y, z, n, m}, level);
}

void qqcgr2(PlotContext* ctx, const double* x, const double* y, const double* z, int n, int m, double level) {
  trace(ctx, CurvGrid{x, y, z, n, m}, level);
}

void qqclin(PlotContext* ctx, const double* x, const double* y, int n, double level) {
  PlotsArea& p = ctx->plots;
  p.xcnlev = level;
  bool owned = false;
  if (p.nconlt != 0) {
    qqclex(ctx);
    if (qqclab(ctx, &owned) != 0) return;
  }
  p.ncnlbn = 0;
  p.ncnpen = 3;
  for (int i = 0; i < n; ++i) qqcsnk(ctx, x[i], y[i]);
  p.ncnpen = 4;
  qqcsnk(ctx, 0.0, 0.0);
  if (owned) qqclfr(ctx);
}

void qqcsnk(PlotContext* ctx, double x, double y) {
  PlotsArea& p = ctx->plots;
  if (p.pcnsto) {
    qqcsto(ctx, x, y);
    return;
  }
  double xp = 0.0, yp = 0.0;
  if (p.ncnpen != 4) qqpos2(ctx, x, y, &xp, &yp);
  if (p.ncnpol == 1) {
    qqcfcp(ctx, xp, yp);
    return;
  }
  if (p.nconlt != 0 && p.pcnlbx) {
    qqclpp(ctx, xp, yp);
    return;
  }
  if (p.ncnpen == 4) return;
  // A point without a finite plot position is left out and lifts the pen.
  if (!finite(xp, yp)) {
    p.ncnpen = 3;
    return;
  }
  if (p.ncnpen == 3) {
    qqmove(ctx, xp, yp);
    p.ncnpen = 2;
  } else {
    qqdraw(ctx, xp, yp);
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void contur(const double* x, int n, const double* y, int m, const double* z, double zlev) {
  PlotContext* ctx = qqlevl(2, 3, "contur");
  if (!ctx) return;
  if (n < 1 || m < 1 || !x || !y || !z) {
    qqwint(ctx, 2, n < m ? n : m);
    return;
  }
  if (qqchl1(ctx, x, n, 1) || qqchl1(ctx, y, m, 2)) return;
  contour_frame(ctx, false, [&] { qqcgrd(ctx, x, n, y, m, z, zlev); });
}

extern "C" void contur2(const double* x, const double* y, const double* z, int n, int m, double zlev) {
  PlotContext* ctx = qqlevl(2, 3, "contur");
  if (!ctx) return;
  if (n < 1 || m < 1 || !x || !y || !z) {
    qqwint(ctx, 2, n < m ? n : m);
    return;
  }
  const long long nm = static_cast<long long>(n) * m;
  const int count = nm > INT32_MAX ? INT32_MAX : static_cast<int>(nm);
  if (qqchl1(ctx, x, count, 1) || qqchl1(ctx, y, count, 2)) return;
  contour_frame(ctx, false, [&] { qqcgr2(ctx, x, y, z, n, m, zlev); });
}

extern "C" void conmat(const double* z, int n, int m, double zlev) {
  PlotContext* ctx = qqlevl(2, 3, "conmat");
  if (!ctx) return;
  // The counts are checked before anything is allocated for them.
  const int least = n < m ? n : m;
  if (least < 2 || !z) {
    qqwint(ctx, 2, least);
    return;
  }
  double* work = static_cast<double*>(qqcall(static_cast<size_t>(n) + static_cast<size_t>(m), sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return;
  }
  const AxisArea& a = ctx->axes;
  const Graph3dArea& g = ctx->g3d;
  double xa, xe, ya, ye;
  if (g.nsursz == 1) {
    xa = g.xsursz[0];
    xe = g.xsursz[1];
    ya = g.xsursz[2];
    ye = g.xsursz[3];
  } else {
    xa = a.xaxscx[0];
    xe = a.xaxscx[1];
    ya = a.xaxscy[0];
    ye = a.xaxscy[1];
    if (a.axis[0].lent.nlog) {
      xa = std::pow(10.0, xa);
      xe = std::pow(10.0, xe);
    }
    if (a.axis[1].lent.nlog) {
      ya = std::pow(10.0, ya);
      ye = std::pow(10.0, ye);
    }
  }
  double* x = work;
  double* y = work + n;
  for (int i = 0; i < n; ++i) x[i] = xa + i * (xe - xa) / (n - 1);
  for (int j = 0; j < m; ++j) y[j] = ya + j * (ye - ya) / (m - 1);
  contur(x, n, y, m, z, zlev);
  qqfree(work);
}

extern "C" void concrv(const double* x, const double* y, int n, double zlev) {
  PlotContext* ctx = qqlevl(2, 3, "concrv");
  if (!ctx) return;
  if (n < 1 || !x || !y) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqchlg(ctx, x, y, n) != 0) return;
  contour_frame(ctx, true, [&] { qqclin(ctx, x, y, n, zlev); });
}
