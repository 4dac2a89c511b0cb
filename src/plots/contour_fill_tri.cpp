// Filled contours of triangulated data (`confll`: every triangle cut at the
// levels into pieces of one band each) and of grid data painted on the
// surface z(x, y) of a 3-D axis system (`conshd3d`: every cell drawn as two
// triangles, cut band by band in a fixed queue and lit like a shaded
// surface). Both take the band colours of the grid filled contours
// (`qqcfcl`, `conclr`, `shdmod`) under the cell rules.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "plots/contour.h"
#include "plots/curves.h"
#include "plots/triangles.h"
#include "talvek.h"

namespace talvek {

namespace {

// Pieces of one triangle or cell at most: no allocation per triangle.
constexpr int kQueue = 100;

struct Vertex {
  double x, y, z;
};

struct Tri {
  Vertex v[3];
};

// A point without data: its value or a coordinate is not finite.
bool has_data(const Vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The levels of one call: a sorted copy with the caller's positions in
// pcfidx, and the colour of every band.
struct Levels {
  double* lev = nullptr;
  int* colour = nullptr;
  int nlev = 0;
  double* work = nullptr;
};

// Copies and sorts the levels into one allocation that pcfidx points to
// while the call runs; false after warning 53.
bool take_levels(PlotContext* ctx, const double* zlev, int nlev, Levels* out) {
  const size_t count = static_cast<size_t>(nlev);
  double* work = static_cast<double*>(qqcall(2 * count + (count + 2) / 2 + 1, sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return false;
  }
  out->work = work;
  out->lev = work + count;
  out->colour = reinterpret_cast<int*>(work + 2 * count);
  out->nlev = nlev;
  for (int k = 0; k < nlev; ++k) {
    work[k] = k + 1;
    out->lev[k] = zlev[k];
  }
  ctx->plots.pcfidx = work;
  if (nlev > 256) {
    // Many levels: a sort that does not take quadratic time.
    struct Pair {
      double level, index;
    };
    auto* pairs = static_cast<Pair*>(qqcall(count, sizeof(Pair)));
    if (pairs) {
      for (int k = 0; k < nlev; ++k) pairs[k] = {out->lev[k], work[k]};
      std::stable_sort(pairs, pairs + nlev, [](const Pair& a, const Pair& b) { return a.level < b.level; });
      for (int k = 0; k < nlev; ++k) out->lev[k] = pairs[k].level, work[k] = pairs[k].index;
      qqfree(pairs);
      return true;
    }
  }
  qqcsrl(out->lev, work, nlev);
  return true;
}

void free_levels(PlotContext* ctx, Levels* l) {
  qqfree(l->work);
  l->work = nullptr;
  ctx->plots.pcfidx = nullptr;
}

// Level values must be numbers; nlev at least 1. Warning 2 otherwise.
bool levels_ok(PlotContext* ctx, const double* zlev, int nlev) {
  if (nlev < 1 || !zlev) {
    qqwint(ctx, 2, nlev);
    return false;
  }
  for (int k = 0; k < nlev; ++k) {
    if (std::isnan(zlev[k])) {
      qqwint(ctx, 2, k + 1);
      return false;
    }
  }
  return true;
}

void more_levels_warning(PlotContext* ctx, int nlev) {
  const int nuc = ctx->plots.ncfnuc;
  if (nuc >= 1 && nuc <= nlev - 1) {
    qqcmsg(ctx, "More contour levels as defined colours");
    qqwarn(ctx, 162);
  }
}

// ---- confll ---------------------------------------------------------------------

struct TriFill {
  PlotContext* ctx;
  const Levels* l;
  double eps;
  bool outline;  // pieces are outlined in their colour after the fill
  bool whole;    // the output may take a piece and its outline as one shape

  // Band of a value: the levels below it (a value on a level belongs to the
  // band below).
  int band(double z) const { return static_cast<int>(std::lower_bound(l->lev, l->lev + l->nlev, z) - l->lev); }

  void fill(const Tri& t, int c) const {
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      qqpos2(ctx, t.v[k].x, t.v[k].y, &x[k], &y[k]);
      if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return;
    }
    if (ctx->draw.nclr != c) qqsclr(ctx, c);
    if (outline && whole && qqcfsp(ctx, x, y, 3)) return;
    const double ox[3] = {x[0], x[1], x[2]}, oy[3] = {y[0], y[1], y[2]};
    qqcfil(ctx, x, y, 3);
    if (outline) qqpoly(ctx, ox, oy, 3);
  }

  static Vertex cross(const Vertex& a, const Vertex& b, double level) {
    const double s = (a.z - level) / (a.z - b.z);
    return {a.x - (a.x - b.x) * s, a.y - (a.y - b.y) * s, level};
  }

  // Cuts triangle t of the list by the level; returns the new count.
  int cut(Tri* list, int t, int count, double level) const {
    const Tri tr = list[t];
    int side[3];  // -1 below, 0 on, 1 above
    int below = 0, above = 0;
    for (int k = 0; k < 3; ++k) {
      const double z = tr.v[k].z;
      side[k] = level - z > eps ? -1 : (z - level > eps ? 1 : 0);
      below += side[k] == -1;
      above += side[k] == 1;
    }
    if (below == 0 || above == 0) return count;
    if (below == 1 && above == 1) {
      int o = 0, b = 0, a = 0;
      for (int k = 0; k < 3; ++k) (side[k] == 0 ? o : side[k] < 0 ? b : a) = k;
      const Vertex p = cross(tr.v[a], tr.v[b], level);
      list[t] = {{tr.v[o], tr.v[b], p}};
      list[count] = {{tr.v[o], tr.v[a], p}};
      return count + 1;
    }
    // One corner s alone on its side, q1 and q2 (in corner order) on the other.
    const int lone = below == 1 ? -1 : 1;
    int s = 0;
    for (int k = 0; k < 3; ++k)
      if (side[k] == lone) s = k;
    int q[2], n = 0;
    for (int k = 0; k < 3; ++k)
      if (k != s) q[n++] = k;
    const Vertex p1 = cross(tr.v[s], tr.v[q[0]], level), p2 = cross(tr.v[s], tr.v[q[1]], level);
    list[t] = {{tr.v[s], p1, p2}};
    list[count] = {{p1, tr.v[q[0]], tr.v[q[1]]}};
    list[count + 1] = {{p1, p2, tr.v[q[1]]}};
    return count + 2;
  }

  void crossing(const Tri& t, Tri* list) const {
    list[0] = t;
    int count = 1;
    for (int k = 0; k < l->nlev; ++k) {
      const int start = count;
      for (int i = 0; i < start && count < kQueue - 1; ++i) count = cut(list, i, count, l->lev[k]);
    }
    for (int i = 0; i < count; ++i) {
      const int c = l->colour[band((list[i].v[0].z + list[i].v[1].z + list[i].v[2].z) / 3)];
      if (c != -1) fill(list[i], c);
    }
  }
};

// ---- conshd3d ---------------------------------------------------------------------

struct Surface {
  PlotContext* ctx;
  const Levels* l;
  double eps;
  Tri* queue;
  double normal[3];  // cell normal while lighting is on
  int side;

  // Band of a value: the levels not above it (a value on a level belongs to
  // the band above).
  int band(double z) const {
    return static_cast<int>(std::upper_bound(l->lev, l->lev + l->nlev, z + eps) - l->lev);
  }
  bool on(double z, double level) const { return std::fabs(z - level) <= eps; }

  // The piece of k corners in box coordinates with its vertex colours, in
  // colour c.
  void draw(const Vertex* v, int k, int c) const {
    double x[kPolyRoom], y[kPolyRoom], z[kPolyRoom], r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];
    for (int i = 0; i < k; ++i) {
      qqpos3(ctx, v[i].x, v[i].y, v[i].z, &x[i], &y[i], &z[i]);
      if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i])) return;
    }
    c = vertex_colours(x, y, z, r, g, b, k, c);
    qqply3(ctx, x, y, z, r, g, b, k, c);
  }

  int vertex_colours(const double* x, const double* y, const double* z, double* r, double* g, double* b, int k,
                     int c) const {
    const bool pixels = ctx->g3d.nzbfon != 0 || ctx->core.nimgon != 0;
    if (ctx->g3d.shd.nlight == 1) {
      double mean[3] = {0, 0, 0};
      for (int i = 0; i < k; ++i) {
        double rgb[3];
        qqlitc(ctx, x[i], y[i], z[i], normal[0], normal[1], normal[2], rgb);
        r[i] = rgb[0], g[i] = rgb[1], b[i] = rgb[2];
        for (int a = 0; a < 3; ++a) mean[a] += rgb[a] / k;
      }
      if (ctx->plots.nshdsf == 1 && pixels) return c;
      for (int a = 0; a < 3; ++a) mean[a] = std::clamp(mean[a], 0.0, 1.0);
      if (!pixels) return qqirgb(mean[0], mean[1], mean[2]);
      for (int i = 0; i < k; ++i) r[i] = mean[0], g[i] = mean[1], b[i] = mean[2];
      return c;
    }
    double cr = 0, cg = 0, cb = 0;
    if (pixels) qqcrgb(ctx, c, &cr, &cg, &cb);
    for (int i = 0; i < k; ++i) r[i] = cr, g[i] = cg, b[i] = cb;
    return c;
  }

  static Vertex cross(const Vertex& m, const Vertex& q, double level) {
    const double t = (level - m.z) / (q.z - m.z);
    return {m.x + (q.x - m.x) * t, m.y + (q.y - m.y) * t, level};
  }

  // Splits off the part of the triangle (m, a, b) below the level L; m lies
  // in the lowest band, b above it. Returns the new count.
  int split(const Vertex& m, const Vertex& a, const Vertex& b, int bm, int ba, double L, double low, int c,
            int count) const {
    int& edge = ctx->g3d.shd.nshd3d;
    const bool mesh_on = ctx->g3d.shd.nsurmh == 1;
    if (ba != bm) {
      const bool b_on = on(b.z, L), a_on = on(a.z, L);
      edge = 2;
      if (b_on && a_on) {
        const Vertex p[3] = {m, a, b};
        draw(p, 3, c);
        return count;
      }
      if (b_on) {
        const Vertex pa = cross(m, a, L);
        const Vertex p[3] = {m, pa, b};
        draw(p, 3, c);
        queue[count] = {{pa, a, b}};
        return count + 1;
      }
      if (a_on) {
        const Vertex pb = cross(m, b, L);
        const Vertex p[3] = {m, a, pb};
        draw(p, 3, c);
        queue[count] = {{a, b, pb}};
        return count + 1;
      }
      const Vertex pa = cross(m, a, L), pb = cross(m, b, L);
      const Vertex p[3] = {m, pa, pb};
      draw(p, 3, c);
      queue[count] = {{pa, a, b}};
      queue[count + 1] = {{b, pb, pa}};
      return count + 2;
    }
    if (on(b.z, L)) {
      edge = -1;
      const Vertex p[3] = {m, a, b};
      draw(p, 3, c);
      return count;
    }
    const Vertex p1 = cross(a, b, L), p2 = cross(m, b, L);
    edge = mesh_on && on(m.z, low) && on(a.z, low) ? 1 : -1;
    const Vertex q1[3] = {m, a, p1};
    draw(q1, 3, c);
    edge = 2;
    const Vertex q2[3] = {m, p1, p2};
    draw(q2, 3, c);
    queue[count] = {{p1, b, p2}};
    return count + 1;
  }

  // Triangle t of the queue; returns the new count.
  int triangle(int t, int count) const {
    const Tri tr = queue[t];
    const int bd[3] = {band(tr.v[0].z), band(tr.v[1].z), band(tr.v[2].z)};
    const bool mixed = !(bd[0] == bd[1] && bd[1] == bd[2]);
    const bool splits = mixed && count + 3 <= kQueue;
    int m = 0;
    if (splits) {
      for (int k = 1; k < 3; ++k)
        if (bd[k] < bd[m]) m = k;
    }
    int a = (m + 1) % 3, b = (m + 2) % 3;
    if (splits && bd[b] == bd[m]) std::swap(a, b);
    const int g = bd[m];
    const int nlev = l->nlev;
    const double L = l->lev[g < nlev ? g : nlev - 1];
    const double low = l->lev[g > 0 ? g - 1 : 0];
    const int c = l->colour[g];
    ShadingArea& sh = ctx->g3d.shd;
    sh.nshd3d = -1;
    if (sh.nlight == 1 && c != -1) qqcrgb(ctx, c, &sh.xmtdff[0], &sh.xmtdff[1], &sh.xmtdff[2]);
    if (c == -1) return count;
    if (splits) return split(tr.v[m], tr.v[a], tr.v[b], bd[m], bd[a], L, low, c, count);
    if (sh.nsurmh == 1) {
      if (on(tr.v[0].z, low) && on(tr.v[1].z, low))
        sh.nshd3d = 1;
      else if (on(tr.v[1].z, low) && on(tr.v[2].z, low))
        sh.nshd3d = 2;
      else if (on(tr.v[2].z, low) && on(tr.v[0].z, low))
        sh.nshd3d = 3;
    }
    draw(tr.v, 3, c);
    return count;
  }
};

// The cells of one side (0 top, 1 bottom).
void surface_side(PlotContext* ctx, const Levels& l, const double* x, int n, const double* y, int m,
                  const double* z, int side) {
  Tri* queue = static_cast<Tri*>(qqcall(kQueue, sizeof(Tri)));
  if (!queue) {
    qqwarn(ctx, 53);
    return;
  }
  ShadingArea& sh = ctx->g3d.shd;
  double diffuse[3];
  std::copy(sh.xmtdff, sh.xmtdff + 3, diffuse);
  Surface s{ctx, &l, ctx->core.xeps, queue, {0, 0, 1}, side};
  const int cull = ctx->plots.ncull;
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = 0; j + 1 < m; ++j) {
      auto at = [&](int a, int b) {
        return Vertex{x[i + a], y[j + b], z[static_cast<size_t>(i + a) * m + (j + b)]};
      };
      const Vertex v00 = at(0, 0), v10 = at(1, 0), v11 = at(1, 1), v01 = at(0, 1);
      // A cell with a corner without data has no data: a hole.
      if (!has_data(v00) || !has_data(v10) || !has_data(v11) || !has_data(v01)) continue;
      queue[0] = {{v00, v10, v11}};
      queue[1] = {{v11, v01, v00}};
      if (cull != 0 || sh.nlight == 1) {
        double bx[3], by[3], bz[3];
        for (int k = 0; k < 3; ++k) bx[k] = queue[0].v[k].x, by[k] = queue[0].v[k].y, bz[k] = queue[0].v[k].z;
        qqarr3(ctx, bx, by, bz, 3);
        if (cull != 0 && qqface(ctx, bx, by, bz, side) == cull) continue;
        if (sh.nlight == 1)
          qqnorm(bx[0], by[0], bz[0], bx[1], by[1], bz[1], bx[2], by[2], bz[2], &s.normal[0], &s.normal[1],
                 &s.normal[2], side);
      }
      int count = 2;
      for (int t = 0; t < count; ++t) count = s.triangle(t, count);
    }
  }
  std::copy(diffuse, diffuse + 3, sh.xmtdff);
  qqfree(queue);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void confll(const double* x, const double* y, const double* z, int n, const int* i1ray,
                       const int* i2ray, const int* i3ray, int ntri, const double* zlev, int nlev) {
  PlotContext* ctx = qqlevl(2, 3, "confll");
  if (!ctx) return;
  if (n < 3 || !x || !y || !z) {
    qqwint(ctx, 2, n);
    return;
  }
  if (ntri < 1 || !i1ray || !i2ray || !i3ray) {
    qqwint(ctx, 2, ntri);
    return;
  }
  if (!levels_ok(ctx, zlev, nlev)) return;
  more_levels_warning(ctx, nlev);
  qqtrck(ctx, i1ray, i2ray, i3ray, ntri, n);
  Tri* list = static_cast<Tri*>(qqcall(kQueue, sizeof(Tri)));
  Levels l;
  if (!list) {
    qqwarn(ctx, 53);
    return;
  }
  if (!take_levels(ctx, zlev, nlev, &l)) {
    qqfree(list);
    return;
  }
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  double zmin = l.lev[0], zmax = l.lev[nlev - 1];
  if (ctx->g3d.nzscal == 1) zmin = ctx->g3d.xzscal[0], zmax = ctx->g3d.xzscal[1];
  qqzscl(ctx, zmin, zmax);
  const int method = p.ncfmth;
  p.ncfmth = 0;
  for (int j = 0; j <= nlev; ++j) l.colour[j] = qqcfcl(ctx, l.lev, nlev, j);
  const int saved_colour = d.nclr, saved_pattern = d.npat;
  const uint8_t saved_noflp = ctx->core.nnoflp;
  ctx->core.nnoflp = 1;
  qqpatn(ctx, kSolidPattern);
  p.nshdon = 1;
  for (int j = 1; j <= nlev; ++j) {
    if (l.colour[j] == -1) continue;
    qqsclr(ctx, l.colour[j]);
    qqlgcv(ctx, j);
  }
  qqclpa(ctx, 0);
  // On the outputs of the PostScript family the pieces are outlined as
  // well, as the grid filled contours do: renderers that smooth the edges
  // of fills would otherwise leave thin seams between neighbouring pieces.
  const bool outline = qqdflg(ctx, kDcPsFamily);
  const TriFill f{ctx, &l, ctx->core.xeps, outline, outline && qqcfwp(ctx)};
  for (int k = 0; k < ntri; ++k) {
    const int c[3] = {i1ray[k], i2ray[k], i3ray[k]};
    if (!qqtrin(c[0], c[1], c[2], n)) continue;
    Tri t;
    for (int v = 0; v < 3; ++v) t.v[v] = {x[c[v] - 1], y[c[v] - 1], z[c[v] - 1]};
    // A triangle with a corner without data has no data and is left unfilled.
    if (!has_data(t.v[0]) || !has_data(t.v[1]) || !has_data(t.v[2])) continue;
    const int b0 = f.band(t.v[0].z);
    if (b0 == f.band(t.v[1].z) && b0 == f.band(t.v[2].z)) {
      if (l.colour[b0] != -1) f.fill(t, l.colour[b0]);
    } else {
      f.crossing(t, list);
    }
  }
  qqflsh(ctx);
  qqclpa(ctx, 1);
  if (d.nclr != saved_colour) qqsclr(ctx, saved_colour);
  if (d.npat != saved_pattern) qqpatn(ctx, saved_pattern);
  ctx->core.nnoflp = saved_noflp;
  p.ncfmth = method;
  free_levels(ctx, &l);
  qqfree(list);
}

extern "C" void conshd3d(const double* xray, int n, const double* yray, int m, const double* zmat,
                         const double* zlev, int nlev) {
  PlotContext* ctx = qqlevl(3, 3, "conshd3d");
  if (!ctx) return;
  if (qqzbck(ctx, 0) != 0) return;
  more_levels_warning(ctx, nlev);
  if (n < 2 || m < 2 || !xray || !yray || !zmat) {
    qqwint(ctx, 2, n < 2 || !xray ? n : m);
    return;
  }
  if (!levels_ok(ctx, zlev, nlev)) return;
  Levels l;
  if (!take_levels(ctx, zlev, nlev, &l)) return;
  for (int k = 1; k < nlev; ++k) {
    if (l.lev[k] - l.lev[k - 1] < ctx->core.xeps) {
      qqwmsg(ctx, 124, "Identical levels");
      free_levels(ctx, &l);
      return;
    }
  }
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  Graph3dArea& g3 = ctx->g3d;
  ShadingArea& sh = g3.shd;
  double zmin = g3.xax3d[2][0], zmax = g3.xax3d[2][1];
  if (g3.nzscal == 1) zmin = g3.xzscal[0], zmax = g3.xzscal[1];
  qqzscl(ctx, zmin, zmax);
  const int saved_pattern = d.npat, saved_colour = d.nclr, saved_mesh = g3.nmshcl, method = p.ncfmth;
  qqpatn(ctx, kSolidPattern);
  if (g3.nmshcl == -1) g3.nmshcl = d.nclr;
  p.ncfmth = 0;
  p.nshdon = 1;
  for (int j = 0; j <= nlev; ++j) l.colour[j] = qqcfcl(ctx, l.lev, nlev, j);
  for (int j = 1; j <= nlev; ++j) {
    if (l.colour[j] == -1) continue;
    qqsclr(ctx, l.colour[j]);
    qqlgcv(ctx, j);
  }
  if (d.nclr != saved_colour) qqsclr(ctx, saved_colour);
  auto restore = [&]() {
    if (d.npat != saved_pattern) qqpatn(ctx, saved_pattern);
    if (d.nclr != saved_colour) qqsclr(ctx, saved_colour);
    free_levels(ctx, &l);
    sh.nshd3d = 0;
    g3.nmshcl = saved_mesh;
    p.ncfmth = method;
  };
  bool zbuffer = false, depth = false;
  if (p.nshdsf == 1) {
    if (!g3.nzbfon) {
      int st = 0;
      qqzbuf(ctx, 0, &st);
      if (st) {
        restore();
        return;
      }
      zbuffer = true;
    }
  } else if (!g3.nzbfon && !ctx->core.nimgon && !sh.ndbfon) {
    long long cap = static_cast<long long>(n) * m * (g3.nsurvs == 0 || g3.nsurvs == 3 ? 2 : 1);
    cap = std::min(cap, 1000000LL);
    int st = 0;
    qqdpth(ctx, 0, static_cast<int>(cap), &st);
    if (st) {
      restore();
      return;
    }
    depth = true;
  }
  if (g3.nsurvs != 1) {
    qqswfb(ctx);
    surface_side(ctx, l, xray, n, yray, m, zmat, 1);
    qqswfb(ctx);
  }
  if (g3.nsurvs != 2) surface_side(ctx, l, xray, n, yray, m, zmat, 0);
  int st = 0;
  if (zbuffer) qqzbuf(ctx, 1, &st);
  if (depth) qqdpth(ctx, 1, 0, &st);
  restore();
}
