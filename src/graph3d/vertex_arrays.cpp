// Vertex arrays: vtx3d (positions), vtxc3d (a colour per vertex) and vtxn3d
// (a normal per vertex) draw separate triangles, triangle strips, fans,
// separate quadrilaterals and quadrilateral strips through the 3-D polygon
// output with the culling, face attributes and mesh modes of the shaded
// surfaces, and points, segments and polylines through the 3-D point and
// line output.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "pixels/raster.h"
#include "raster/image_mode.h"
#include "talvek.h"

namespace talvek {

namespace {

bool pixel_shading(const PlotContext* ctx) { return ctx->g3d.nzbfon != 0 || ctx->core.nimgon != 0; }

enum class Kind { kPlain, kColours, kNormals };

// Mode keywords, positions 1..9.
constexpr const char* kModes = "TRIA+TSTR+POLY+QUAD+QSTR+POIN+LINE+CURV+PLIN";
enum Mode { kTria = 1, kTstr, kPoly, kQuad, kQstr, kPoin, kLine, kCurv, kPlin };

struct Arrays {
  const double *x, *y, *z;
  const int* ic;                    // kColours
  const double *xn, *yn, *zn;       // kNormals
  int n;
  Kind kind;
};

// Calls emit with the vertex numbers (0-based) of each filled primitive of
// the mode, in order; remainders that make no whole primitive are dropped.
void assemble(int mode, int n, const std::function<void(const int*, int)>& emit) {
  switch (mode) {
    case kTria:
      for (int i = 0; i <= n - 3; i += 3) {
        const int v[3] = {i, i + 1, i + 2};
        emit(v, 3);
      }
      break;
    case kQuad:
      for (int i = 0; i <= n - 4; i += 4) {
        const int v[4] = {i, i + 1, i + 2, i + 3};
        emit(v, 4);
      }
      break;
    case kTstr:
      // Every second triangle is reversed so that all keep the
      // orientation of the first.
      for (int i = 2; i < n; ++i) {
        const int v[3] = {i % 2 == 0 ? i - 2 : i - 1, i % 2 == 0 ? i - 1 : i - 2, i};
        emit(v, 3);
      }
      break;
    case kPoly:
      for (int i = 2; i < n; ++i) {
        const int v[3] = {0, i - 1, i};
        emit(v, 3);
      }
      break;
    case kQstr:
      for (int i = 3; i < n; i += 2) {
        const int v[4] = {i - 3, i - 2, i, i - 1};
        emit(v, 4);
        if (i > n - 3) break;  // the next i would pass n (and INT_MAX)
      }
      break;
    default:
      break;
  }
}

// One pass of the filled primitives for a side.
void filled(PlotContext* ctx, const Arrays& a, int mode, int side) {
  Graph3dArea& g = ctx->g3d;
  const int colour = ctx->draw.nclr, mesh = g.nmshcl;
  if (g.nmshcl == -1) g.nmshcl = colour;
  const int mmode = g.shd.nsurmh;
  const bool lit = g.shd.nlight == 1 && mmode != 2;
  const bool pixels = pixel_shading(ctx);
  const bool smooth = ctx->plots.nshdsf == 1;
  double ur[kPolyRoom], ug[kPolyRoom], ub[kPolyRoom];
  std::fill(ur, ur + kPolyRoom, 0.0);
  std::fill(ug, ug + kPolyRoom, 0.0);
  std::fill(ub, ub + kPolyRoom, 0.0);
  int unlit = colour;
  if (mmode == 2 || !lit || a.kind == Kind::kColours) unlit = qqclr3(ctx, ur, ug, ub, kPolyRoom);
  // Mean of the corner colours: to every corner (pixel path, or flat
  // shading), and the facet's explicit colour.
  auto mean = [&](double* r, double* gg, double* b, int n, bool keep) {
    double m[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) m[0] += r[i], m[1] += gg[i], m[2] += b[i];
    for (double& v : m) v /= n;
    if (!keep) std::fill(r, r + n, m[0]), std::fill(gg, gg + n, m[1]), std::fill(b, b + n, m[2]);
    return qqirgb(std::clamp(m[0], 0.0, 1.0), std::clamp(m[1], 0.0, 1.0), std::clamp(m[2], 0.0, 1.0));
  };
  assemble(mode, a.n, [&](const int* v, int n) {
    double x[kPolyRoom], y[kPolyRoom], z[kPolyRoom], r[kPolyRoom], gg[kPolyRoom], b[kPolyRoom];
    for (int i = 0; i < n; ++i) qqpos3(ctx, a.x[v[i]], a.y[v[i]], a.z[v[i]], &x[i], &y[i], &z[i]);
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i])) return;
    const int c = ctx->plots.ncull;
    if (c != 0 && qqface(ctx, x, y, z, side) == c) return;
    // The mesh modes LINE and POIN draw outlines or corners, as the shaded
    // surfaces do.
    if (mmode == 3) {
      qqlin3(ctx, x, y, z, n, g.nmshcl);
      return;
    }
    if (mmode == 4) {
      const int colours[4] = {g.nmshcl, g.nmshcl, g.nmshcl, g.nmshcl};
      qqpnt3(ctx, x, y, z, colours, n);
      return;
    }
    int fill = unlit;
    std::copy(ur, ur + n, r);
    std::copy(ug, ug + n, gg);
    std::copy(ub, ub + n, b);
    if (a.kind == Kind::kColours) {
      for (int i = 0; i < n; ++i) qqcrgb(ctx, a.ic[v[i]], &r[i], &gg[i], &b[i]);
      if (mmode != 2) fill = mean(r, gg, b, n, pixels && smooth);
    } else if (lit && a.kind == Kind::kNormals) {
      for (int i = 0; i < n; ++i) {
        const double s = side == 1 ? -1.0 : 1.0;
        double rgb[3];
        qqlitc(ctx, x[i], y[i], z[i], s * a.xn[v[i]], s * a.yn[v[i]], s * a.zn[v[i]], rgb);
        r[i] = rgb[0], gg[i] = rgb[1], b[i] = rgb[2];
      }
      fill = mean(r, gg, b, n, pixels && smooth);
    } else if (lit) {
      fill = qqlitt(ctx, x, y, z, r, gg, b, n, side);
    }
    qqply3(ctx, x, y, z, r, gg, b, n, fill);
  });
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
  g.nmshcl = mesh;
}

// Segments between user points: z-buffered on the pixel path, else through
// the 3-D pen, which goes on from the last point without a move when the
// next segment starts there (a polyline stays one line).
struct Segments {
  PlotContext* ctx;
  const Arrays& a;
  int last = -1;  // vertex where the 3-D pen stands

  void draw(int i, int j, int colour) {
    double p[2][3];
    const int k[2] = {i, j};
    if (pixel_shading(ctx)) {
      for (int q = 0; q < 2; ++q) qqpos3(ctx, a.x[k[q]], a.y[k[q]], a.z[k[q]], &p[q][0], &p[q][1], &p[q][2]);
      qqzlin(ctx, p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], colour);
      return;
    }
    // The 3-D pen applies the user transformation itself.
    for (int q = 0; q < 2; ++q) qqubox(ctx, a.x[k[q]], a.y[k[q]], a.z[k[q]], &p[q][0], &p[q][1], &p[q][2]);
    if (colour != ctx->draw.nclr) qqsclr(ctx, colour);
    if (last != i) qqmov3(ctx, p[0][0], p[0][1], p[0][2]);
    qqdrw3(ctx, p[1][0], p[1][1], p[1][2]);
    last = j;
  }
};

// Points, segments and polylines; coloured: the colours of vtxc3d.
void qqvtxp(PlotContext* ctx, const Arrays& a, int mode, bool coloured) {
  const int colour = ctx->draw.nclr;
  const int n = a.n;
  // A value that is neither an index 0..255 nor an explicit colour is
  // taken as the index of its low byte, as the filled primitives read it.
  auto colour_of = [&](int i) {
    if (!coloured) return colour;
    const int c = a.ic[i];
    return (c >= 0 && c <= 255) || (static_cast<uint32_t>(c) >> 24) == 1 ? c : c & 0xFF;
  };
  if (mode == kPoin) {
    // In batches of at most 100 points held in fixed arrays.
    constexpr int kBatch = 100;
    double x[kBatch], y[kBatch], z[kBatch];
    int c[kBatch];
    for (int start = 0; start < n; start += kBatch) {
      const int m = std::min(kBatch, n - start);
      for (int i = 0; i < m; ++i) {
        qqpos3(ctx, a.x[start + i], a.y[start + i], a.z[start + i], &x[i], &y[i], &z[i]);
        c[i] = colour_of(start + i);
      }
      qqpnt3(ctx, x, y, z, c, m);
    }
  } else if (mode == kLine) {
    Segments s{ctx, a};
    for (int i = 0; i <= n - 2; i += 2) s.draw(i, i + 1, colour);
  } else {
    Segments s{ctx, a};
    for (int i = 0; i < n - 1; ++i) s.draw(i, i + 1, colour_of(i));
    if (mode == kPlin && n > 1) s.draw(n - 1, 0, colour_of(n - 1));
  }
  qqflsh(ctx);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

void vertex_array(const char* name, const Arrays& a, const char* mode_key) {
  PlotContext* ctx = qqlevl(3, 3, name);
  if (!ctx || qqzbck(ctx, 1) != 0) return;
  const int mode = qqkeyw(ctx, kModes, 9, mode_key);
  if (mode == 0 || a.n < 1 || !a.x || !a.y || !a.z) return;
  if (a.kind == Kind::kColours && !a.ic) return;
  if (a.kind == Kind::kNormals && (!a.xn || !a.yn || !a.zn)) return;
  const bool group = ctx->core.ntprmd == 1 && ctx->core.ntpral != 255;
  if (mode >= kPoin) {
    if (group) qqtprs(ctx, 1);
    qqvtxp(ctx, a, mode, a.kind == Kind::kColours);
    if (group) qqtprs(ctx, 2);
    return;
  }
  const int pattern = ctx->draw.npat;
  if (!pixel_shading(ctx) && pattern != kSolidPattern) qqpatn(ctx, kSolidPattern);
  if (group) qqtprs(ctx, 1);
  if (a.kind == Kind::kColours) {
    filled(ctx, a, mode, 0);
  } else {
    const int vis = ctx->g3d.nsurvs;
    if (vis == 2 || vis == 3) {
      qqswfb(ctx);
      filled(ctx, a, mode, 1);
      qqswfb(ctx);
    }
    if (vis != 2) filled(ctx, a, mode, 0);
  }
  if (group) qqtprs(ctx, 2);
  if (ctx->draw.npat != pattern) qqpatn(ctx, pattern);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void vtx3d(const double* x, const double* y, const double* z, int n, const char* mode) {
  vertex_array("vtx3d", Arrays{x, y, z, nullptr, nullptr, nullptr, nullptr, n, Kind::kPlain}, mode);
}

extern "C" void vtxc3d(const double* x, const double* y, const double* z, const int* ic, int n, const char* mode) {
  vertex_array("vtxc3d", Arrays{x, y, z, ic, nullptr, nullptr, nullptr, n, Kind::kColours}, mode);
}

extern "C" void vtxn3d(const double* x, const double* y, const double* z, const double* xn, const double* yn,
                       const double* zn, int n, const char* mode) {
  vertex_array("vtxn3d", Arrays{x, y, z, nullptr, xn, yn, zn, n, Kind::kNormals}, mode);
}
