// Shaded surfaces: surshd (a z matrix coloured by z), surshc (coloured by a
// second matrix), surtri (triangles given by index lists) and surfcp (a
// parametric surface given by a function). Each routine sets the colour
// range, opens its hidden-surface bracket (a z-buffer under smooth
// shading, else a depth list of its own unless the output draws facets in
// depth order anyway), then runs its facet renderer for the bottom side
// and for the top side. A renderer turns each facet into box coordinates,
// culls it by orientation, colours it (flat or per corner, lit or by the
// colour scale) and hands it to the 3-D polygon output, or draws only its
// outline or its corners in the mesh modes LINE and POIN.
#include <algorithm>
#include <cmath>
#include <functional>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "draw/patterns.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

bool pixel_shading(const PlotContext* ctx) { return ctx->g3d.nzbfon != 0 || ctx->core.nimgon != 0; }

// The most cells of one parametric surface: more could not be shown and
// would only keep the user function busy for a very long time.
constexpr double kMostCells = 1e8;

// A depth list of its own starts with room for this many facets at most;
// it grows when more arrive.
constexpr double kMostReserved = 1e6;

// What the facets of one renderer pass share: the unlit colours taken once
// at the start, and the settings restored at the end (current colour, mesh
// colour, the diffuse colour of the front material that lighting by value
// overwrites corner by corner).
struct Pass {
  PlotContext* ctx;
  int colour, mesh;
  double diffuse[3];
  int mode;          // mesh mode 0 OFF, 1 ON, 2 ONLY, 3 LINE, 4 POIN
  bool lit;          // lighting colours the facets
  bool by_value;     // the colour scale colours the facets (or the material)
  bool smooth;       // a colour per corner
  bool pixels;       // z-buffer or image mode: colours go to the corners
  int unlit;         // colour value of unlit facets (qqclr3)
  double ur, ug, ub;  // and its red, green, blue on the pixel path

  explicit Pass(PlotContext* c) : ctx(c) {
    Graph3dArea& g = ctx->g3d;
    colour = ctx->draw.nclr;
    mesh = g.nmshcl;
    std::copy(g.shd.xmtdff, g.shd.xmtdff + 3, diffuse);
    if (g.nmshcl == -1) g.nmshcl = colour;
    mode = g.shd.nsurmh;
    lit = g.shd.nlight == 1 && mode != 2;
    by_value = ctx->plots.nshdzs == 0;
    smooth = ctx->plots.nshdsf == 1;
    pixels = pixel_shading(ctx);
    ur = ug = ub = 0.0;
    unlit = colour;
    if (mode == 2 || (!lit && mode <= 1)) unlit = qqclr3(ctx, &ur, &ug, &ub, 1);
  }
  ~Pass() {
    std::copy(diffuse, diffuse + 3, ctx->g3d.shd.xmtdff);
    if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
    ctx->g3d.nmshcl = mesh;
  }

  // Sets the front diffuse colour from the colour scale at a value (lit
  // facets coloured by value).
  void diffuse_of(double value) {
    double* d = ctx->g3d.shd.xmtdff;
    qqcrgb(ctx, qqzclr(ctx, value), &d[0], &d[1], &d[2]);
  }

  // Mesh modes LINE and POIN: true when the facet was drawn that way.
  bool mesh_only(const double* x, const double* y, const double* z, int n) {
    const int m = ctx->g3d.nmshcl;
    if (mode == 3) {
      qqlin3(ctx, x, y, z, n, m);
      return true;
    }
    if (mode == 4) {
      const int colours[4] = {m, m, m, m};
      qqpnt3(ctx, x, y, z, colours, n);
      return true;
    }
    return false;
  }

  // The facet in its unlit colours (ONLY mode, or the colour scale off).
  void output_unlit(double* x, double* y, double* z, int n) {
    double r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];
    std::fill(r, r + n, ur);
    std::fill(g, g + n, ug);
    std::fill(b, b + n, ub);
    qqply3(ctx, x, y, z, r, g, b, n, unlit);
  }

  // The facet with corner colours r, g, b: per corner under smooth
  // shading; otherwise their mean, given to every corner on the pixel path
  // or as the explicit colour of the facet elsewhere.
  void output(double* x, double* y, double* z, double* r, double* g, double* b, int n) {
    double m[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) m[0] += r[i], m[1] += g[i], m[2] += b[i];
    for (double& v : m) v /= n;
    if (!smooth || !pixels) std::fill(r, r + n, m[0]), std::fill(g, g + n, m[1]), std::fill(b, b + n, m[2]);
    const int c = qqirgb(std::clamp(m[0], 0.0, 1.0), std::clamp(m[1], 0.0, 1.0), std::clamp(m[2], 0.0, 1.0));
    qqply3(ctx, x, y, z, r, g, b, n, c);
  }

  // Lighting off, colours from the scale: flat, the colour of the mean
  // value; smooth, each corner the colour of its own value.
  void output_by_value(double* x, double* y, double* z, const double* value, int n) {
    double mean = 0.0;
    for (int i = 0; i < n; ++i) mean += value[i];
    const int c = qqzclr(ctx, mean / n);
    double r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];
    if (smooth) {
      for (int i = 0; i < n; ++i) qqcrgb(ctx, qqzclr(ctx, value[i]), &r[i], &g[i], &b[i]);
    } else {
      double cr = 0, cg = 0, cb = 0;
      if (pixels) qqcrgb(ctx, c, &cr, &cg, &cb);
      std::fill(r, r + n, cr);
      std::fill(g, g + n, cg);
      std::fill(b, b + n, cb);
    }
    qqply3(ctx, x, y, z, r, g, b, n, c);
  }

  // Lit colour of a corner with a unit normal; the material's diffuse
  // colour comes from the value unless the colour scale is off.
  void lit_corner(double x, double y, double z, const double nv[3], double value, double rgb[3]) {
    if (by_value) diffuse_of(value);
    qqlitc(ctx, x, y, z, nv[0], nv[1], nv[2], rgb);
  }
};

void unit(double n[3]) {
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len > 1e-30)
    for (int k = 0; k < 3; ++k) n[k] /= len;
}

// Unit normal of the plane through the first three corners for a side.
void facet_normal(const double* x, const double* y, const double* z, int side, double n[3]) {
  qqnrm3(x, y, z, side, n);
  unit(n);
}

bool finite_corners(const double* x, const double* y, const double* z, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i])) return false;
  return true;
}

bool culled(const PlotContext* ctx, const double* x, const double* y, const double* z, int side) {
  const int c = ctx->plots.ncull;
  return c != 0 && qqface(ctx, x, y, z, side) == c;
}

// The frame of the four routines after their checks: colour range, the
// hidden-surface bracket, the bottom and the top pass, the end of the
// bracket. facets: the facet count of one pass (room of an own depth
// list).
void shaded_frame(PlotContext* ctx, double zmin, double zmax, double facets,
                  const std::function<void(int)>& render) {
  Graph3dArea& g = ctx->g3d;
  if (g.nzscal == 1)
    qqzscl(ctx, g.xzscal[0], g.xzscal[1]);
  else
    qqzscl(ctx, zmin, zmax);
  double room = facets;
  if (g.nsurvs == 0 || g.nsurvs == 3) room *= 2;
  Hidden3dCall hidden;
  if (!qqh3bg(ctx, saturate_int(room, 1, static_cast<int>(kMostReserved)), &hidden)) return;
  if (g.nsurvs != 1) {
    qqswfb(ctx);
    render(1);
    qqswfb(ctx);
  }
  if (g.nsurvs != 2) render(0);
  qqh3en(ctx, hidden);
}

// Value range of n values (values without data, not finite, skipped);
// false when there is none.
bool value_range(const double* v, long long n, double* lo, double* hi) {
  bool any = false;
  for (long long i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) continue;
    if (!any) *lo = *hi = v[i];
    *lo = std::min(*lo, v[i]);
    *hi = std::max(*hi, v[i]);
    any = true;
  }
  return any;
}

}  // namespace

// Grid renderer of surshd (w null: the colours come from z) and surshc.
void qqsrsd(PlotContext* ctx, const double* x, int n, const double* y, int m, const double* z, const double* w,
            int side) {
  Pass p(ctx);
  if (n < 2 || m < 2) return;
  const double* value = w ? w : z;
  auto at = [m](int i, int j) { return static_cast<long long>(i) * m + j; };
  // Box corners of cell (i, j): P0 (i, j), P1 (i + 1, j), P2 (i + 1, j + 1),
  // P3 (i, j + 1).
  auto corners = [&](int i, int j, double* bx, double* by, double* bz) {
    const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
    for (int k = 0; k < 4; ++k) qqpos3(ctx, x[ci[k]], y[cj[k]], z[at(ci[k], cj[k])], &bx[k], &by[k], &bz[k]);
  };
  const bool smooth_lit = p.lit && p.smooth;
  // Missing data: a cell with a corner whose place or colour value is not
  // finite has no data and leaves a hole.
  auto values = [&](int i, int j, double* v) {
    v[0] = value[at(i, j)], v[1] = value[at(i + 1, j)], v[2] = value[at(i + 1, j + 1)], v[3] = value[at(i, j + 1)];
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
  };
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = 0; j + 1 < m; ++j) {
      double bx[kPolyRoom], by[kPolyRoom], bz[kPolyRoom], v[4];
      corners(i, j, bx, by, bz);
      if (!finite_corners(bx, by, bz, 4) || !values(i, j, v) || culled(ctx, bx, by, bz, side)) continue;
      if (p.mesh_only(bx, by, bz, 4)) continue;
      if (!p.lit) {
        if (p.mode == 2 || !p.by_value)
          p.output_unlit(bx, by, bz, 4);
        else
          p.output_by_value(bx, by, bz, v, 4);
        continue;
      }
      double r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];
      if (!smooth_lit) {
        double nv[3];
        facet_normal(bx, by, bz, side, nv);
        for (int k = 0; k < 4; ++k) {
          double c[3];
          p.lit_corner(bx[k], by[k], bz[k], nv, v[k], c);
          r[k] = c[0], g[k] = c[1], b[k] = c[2];
        }
      } else {
        // Each corner (grid point I, J) is lit with the normals of the up
        // to four cells that meet there, and takes their mean; a cell
        // without data is no neighbour, as beyond the edge of the grid.
        const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
        for (int k = 0; k < 4; ++k) {
          double sum[3] = {0, 0, 0};
          int count = 0;
          for (const auto& d : {std::pair{-1, 0}, std::pair{-1, -1}, std::pair{0, -1}, std::pair{0, 0}}) {
            const int a = ci[k] + d.first, e = cj[k] + d.second;
            if (a < 0 || e < 0 || a + 1 >= n || e + 1 >= m) continue;
            double nx[kPolyRoom], ny[kPolyRoom], nz[kPolyRoom], nvalue[4];
            corners(a, e, nx, ny, nz);
            if (!finite_corners(nx, ny, nz, 4) || !values(a, e, nvalue)) continue;
            double nv[3], c[3];
            facet_normal(nx, ny, nz, side, nv);
            p.lit_corner(bx[k], by[k], bz[k], nv, v[k], c);
            for (int t = 0; t < 3; ++t) sum[t] += c[t];
            ++count;
          }
          r[k] = sum[0] / count, g[k] = sum[1] / count, b[k] = sum[2] / count;
        }
      }
      p.output(bx, by, bz, r, g, b, 4);
    }
  }
}

void qqsrtr(PlotContext* ctx, const double* x, const double* y, const double* z, int n, const int* i1,
            const int* i2, const int* i3, int ntri, int side) {
  Pass p(ctx);
  for (int k = 0; k < ntri; ++k) {
    const int idx[3] = {i1[k], i2[k], i3[k]};
    // A triangle that names a point outside 1..n is skipped.
    if (std::any_of(idx, idx + 3, [n](int v) { return v < 1 || v > n; })) continue;
    double bx[kPolyRoom], by[kPolyRoom], bz[kPolyRoom], v[3];
    for (int c = 0; c < 3; ++c) {
      const int q = idx[c] - 1;
      qqpos3(ctx, x[q], y[q], z[q], &bx[c], &by[c], &bz[c]);
      v[c] = z[q];
    }
    if (!finite_corners(bx, by, bz, 3) || culled(ctx, bx, by, bz, side)) continue;
    if (p.mesh_only(bx, by, bz, 3)) continue;
    if (!p.lit) {
      if (p.mode == 2 || !p.by_value)
        p.output_unlit(bx, by, bz, 3);
      else
        p.output_by_value(bx, by, bz, v, 3);
      continue;
    }
    double r[kPolyRoom], g[kPolyRoom], b[kPolyRoom], nv[3];
    facet_normal(bx, by, bz, side, nv);
    for (int c = 0; c < 3; ++c) {
      double rgb[3];
      p.lit_corner(bx[c], by[c], bz[c], nv, v[c], rgb);
      r[c] = rgb[0], g[c] = rgb[1], b[c] = rgb[2];
    }
    p.output(bx, by, bz, r, g, b, 3);
  }
}

namespace {

// A walk of one parameter: cells from lo in steps of step while the cell
// start stays below hi - step / 2 (u includes that bound, v not).
struct Walk {
  double lo, hi, step;
  long long cells;
};

// The walk of a parameter range and the step as given: the step runs from
// the smaller limit upwards, so it must be positive for an ascending range
// and negative for a descending one. false for a step of the wrong sign,
// zero or not a number.
bool make_walk(double a, double e, double step, bool inclusive, Walk* w) {
  if (!std::isfinite(a) || !std::isfinite(e) || !std::isfinite(step)) return false;
  const double s = a < e ? step : -step;
  if (!(s > 0.0)) return false;
  w->lo = std::min(a, e);
  w->hi = std::max(a, e);
  w->step = s;
  const double limit = w->hi - s / 2;
  const double count = std::floor((limit - w->lo) / s) + 1.0;
  if (!(count <= kMostCells)) {
    w->cells = -1;
    return true;
  }
  long long k = count < 1.0 ? 0 : static_cast<long long>(count) - 1;
  // Exact bound of the loop condition at the last candidates.
  while (k >= 0 && !(inclusive ? w->lo + k * s <= limit : w->lo + k * s < limit)) --k;
  while (inclusive ? w->lo + (k + 1) * s <= limit : w->lo + (k + 1) * s < limit) ++k;
  w->cells = k + 1;
  return true;
}

void qqsrfc(PlotContext* ctx, TlvParamFunc f, const Walk& wu, const Walk& wv, int side) {
  Pass p(ctx);
  const double du = wu.step, dv = wv.step;
  const double hu = du / 100, hv = dv / 100;
  auto point = [&](double u, double v, double b[3]) {
    qqpos3(ctx, f(u, v, 1), f(u, v, 2), f(u, v, 3), &b[0], &b[1], &b[2]);
  };
  for (long long iu = 0; iu < wu.cells; ++iu) {
    const double u = wu.lo + iu * du;
    for (long long iv = 0; iv < wv.cells; ++iv) {
      const double v = wv.lo + iv * dv;
      const double cu[4] = {u, u + du, u + du, u}, cv[4] = {v, v, v + dv, v + dv};
      double bx[kPolyRoom], by[kPolyRoom], bz[kPolyRoom], val[4];
      for (int k = 0; k < 4; ++k) {
        const double px = f(cu[k], cv[k], 1), py = f(cu[k], cv[k], 2), pz = f(cu[k], cv[k], 3);
        val[k] = pz;
        qqpos3(ctx, px, py, pz, &bx[k], &by[k], &bz[k]);
      }
      if (!finite_corners(bx, by, bz, 4) || culled(ctx, bx, by, bz, side)) continue;
      if (p.mesh_only(bx, by, bz, 4)) continue;
      if (!p.lit) {
        if (p.mode == 2 || !p.by_value)
          p.output_unlit(bx, by, bz, 4);
        else
          p.output_by_value(bx, by, bz, val, 4);
        continue;
      }
      double r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];
      for (int k = 0; k < 4; ++k) {
        // The normal from the function itself: tangents by central
        // differences of the box points, so that logarithmic axes and the
        // user transformation shape it as they shape the surface.
        double a[3], e[3], c[3], d[3];
        point(cu[k] + hu, cv[k], a);
        point(cu[k] - hu, cv[k], e);
        point(cu[k], cv[k] + hv, c);
        point(cu[k], cv[k] - hv, d);
        double tu[3], tv[3];
        for (int t = 0; t < 3; ++t) tu[t] = (a[t] - e[t]) / (2 * hu), tv[t] = (c[t] - d[t]) / (2 * hv);
        double nv[3] = {tu[1] * tv[2] - tu[2] * tv[1], tu[2] * tv[0] - tu[0] * tv[2], tu[0] * tv[1] - tu[1] * tv[0]};
        unit(nv);
        if (side == 1)
          for (double& q : nv) q = -q;
        // Beside a hole the function has no value a step away: the corner
        // takes the normal of its cell.
        if (!std::isfinite(nv[0]) || !std::isfinite(nv[1]) || !std::isfinite(nv[2]))
          facet_normal(bx, by, bz, side, nv);
        double rgb[3];
        p.lit_corner(bx[k], by[k], bz[k], nv, val[k], rgb);
        r[k] = rgb[0], g[k] = rgb[1], b[k] = rgb[2];
      }
      p.output(bx, by, bz, r, g, b, 4);
    }
  }
}

}  // namespace

}  // namespace talvek

using namespace talvek;

namespace {

// Level 3 in a graf3d axis system and the shading pre-check.
PlotContext* shaded_routine(const char* name) {
  PlotContext* ctx = qqlevl(3, 3, name);
  if (!ctx) return nullptr;
  return qqzbck(ctx, 0) == 0 ? ctx : nullptr;
}

void grid_surface(const char* name, const double* x, int n, const double* y, int m, const double* z,
                  const double* w) {
  PlotContext* ctx = qqlevl(3, 3, name);
  if (!ctx) return;
  if (n < 2 || m < 2 || !x || !y || !z) {
    qqwarn(ctx, 2);
    return;
  }
  if (qqzbck(ctx, 0) != 0) return;
  const Graph3dArea& g = ctx->g3d;
  double lo = g.xax3d[2][0], hi = g.xax3d[2][1];
  if (w && !value_range(w, static_cast<long long>(n) * m, &lo, &hi)) lo = hi = 0.0;
  const double cells = static_cast<double>(n - 1) * (m - 1);
  shaded_frame(ctx, lo, hi, cells, [&](int side) { qqsrsd(ctx, x, n, y, m, z, w, side); });
}

}  // namespace

extern "C" void surshd(const double* x, int n, const double* y, int m, const double* z) {
  grid_surface("surshd", x, n, y, m, z, nullptr);
}

extern "C" void surshc(const double* x, int n, const double* y, int m, const double* z, const double* w) {
  if (!w) {
    // A missing colour matrix is a wrong parameter like a missing z.
    grid_surface("surshc", x, n, y, m, nullptr, nullptr);
    return;
  }
  grid_surface("surshc", x, n, y, m, z, w);
}

extern "C" void surtri(const double* x, const double* y, const double* z, int n, const int* i1, const int* i2,
                       const int* i3, int ntri) {
  PlotContext* ctx = shaded_routine("surtri");
  if (!ctx) return;
  if (n < 1 || ntri < 1 || !x || !y || !z || !i1 || !i2 || !i3) return;
  const Graph3dArea& g = ctx->g3d;
  shaded_frame(ctx, g.xax3d[2][0], g.xax3d[2][1], ntri,
               [&](int side) { qqsrtr(ctx, x, y, z, n, i1, i2, i3, ntri, side); });
}

extern "C" void surfcp(TlvParamFunc f, double umin, double umax, double ustep, double vmin, double vmax,
                       double vstep) {
  PlotContext* ctx = shaded_routine("surfcp");
  if (!ctx) return;
  // A step of the wrong sign, zero or not a number would walk for ever:
  // refused, like a walk of more cells than any picture can show.
  Walk wu{}, wv{};
  if (!f || !make_walk(umin, umax, ustep, true, &wu) || !make_walk(vmin, vmax, vstep, false, &wv) ||
      wu.cells < 0 || wv.cells < 0 || static_cast<double>(wu.cells) * static_cast<double>(wv.cells) > kMostCells) {
    qqwarn(ctx, 2);
    return;
  }
  const Graph3dArea& g = ctx->g3d;
  const double room = std::trunc((wu.hi - wu.lo) / wu.step + 1.5) * std::trunc((wv.hi - wv.lo) / wv.step + 1.5);
  shaded_frame(ctx, g.xax3d[2][0], g.xax3d[2][1], room, [&](int side) { qqsrfc(ctx, f, wu, wv, side); });
}
