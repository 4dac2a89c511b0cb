// Light sources and surface materials: up to eight point lights with
// ambient, diffuse and specular intensities and attenuation, a front and a
// back material, the lighting model that colours a surface point from its
// position and normal, the colours of lit polygons and of points with
// radial normals, the colour of unlit 3-D primitives and the exchange of
// the front and back attributes around the back side of a surface.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr double kPi = 3.1415927;  // the constant of the 3-D setters

// When either flag is set, colours are needed per vertex and not only as one colour number:
// finish_colours and qqclr3 then fill the vertex arrays.
bool pixel_shading(const PlotContext* ctx) { return ctx->g3d.nzbfon != 0 || ctx->core.nimgon != 0; }

// Linear user value of axis i to box coordinates (the position of a light
// is placed like the viewpoint: linearly, also on logarithmic axes).
double user_to_box(const Graph3dArea& g, int i, double v) {
  // The middle of the axis range maps to 0, the box centre. With limits 0 and 10 and box length 2,
  // v = 7.5 gives 7.5 * 2 / 10 - 1 = 0.5. Values outside the limits land outside the box, as a
  // light may. Equal limits would divide by zero, so they give the centre.
  const double lo = g.xax3d[i][0], hi = g.xax3d[i][1], len = g.xbox3d[i];
  return hi != lo ? (v - lo) * len / (hi - lo) - len / 2 : 0.0;
}

// Angles a, b in degrees and a distance r to a point.
void angles_to_point(double a, double b, double r, double p[3]) {
  // Angle a turns in the xy plane from +y towards +x, b lifts towards +z: a = 0, b = 0 gives (0,
  // r, 0) and a = 90, b = 0 gives (r, 0, 0).
  const double ra = a * kPi / 180.0, rb = b * kPi / 180.0;
  p[0] = r * std::cos(rb) * std::sin(ra);
  p[1] = r * std::cos(rb) * std::cos(ra);
  p[2] = r * std::sin(rb);
}

// Light number 1..8, else warning 2 with the number.
bool light_number(PlotContext* ctx, int i) {
  if (i >= 1 && i <= 8) return true;
  qqwint(ctx, 2, i);
  return false;
}

bool negative(PlotContext* ctx, double v) {
  if (v >= 0.0) return false;  // NaN is refused too
  qqwarn(ctx, 1);
  return true;
}

// Steps 3 and 4 of the polygon colours: smooth shading keeps the vertex
// colours; otherwise the mean, given to every vertex under pixel shading.
int finish_colours(PlotContext* ctx, double* r, double* g, double* b, int n) {
  // The returned colour is made from the mean in both cases; the arrays are rewritten only for
  // flat shading of pixels.
  double m[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < n; ++i) {
    m[0] += r[i];
    m[1] += g[i];
    m[2] += b[i];
  }
  // n = 0 divides by 1 and so yields black instead of NaN.
  for (double& v : m) v /= std::max(n, 1);
  const bool pixels = pixel_shading(ctx);
  if (pixels && ctx->plots.nshdsf != 1) {
    for (int i = 0; i < n; ++i) {
      r[i] = m[0];
      g[i] = m[1];
      b[i] = m[2];
    }
  }
  return qqirgb(std::clamp(m[0], 0.0, 1.0), std::clamp(m[1], 0.0, 1.0), std::clamp(m[2], 0.0, 1.0));
}

}  // namespace

// Only light 1 starts switched on. The others get the same position and intensities, so that
// litmod alone is enough to make them contribute.
void qqlidf(PlotContext* ctx) {
  ShadingArea& s = ctx->g3d.shd;
  s.nlight = 0;
  for (int i = 0; i < 8; ++i) {
    s.nliton[i] = i == 0 ? 1 : 0;
    for (int k = 0; k < 3; ++k) {
      s.xlitam[i][k] = 0.0;
      s.xlitdf[i][k] = 1.0;
      s.xlitsp[i][k] = 1.0;
    }
    // Constant 1, linear 0 and quadratic 0 make the divisor in qqlitc 1 at every distance, so
    // light does not fade by default.
    s.xlitat[0][i] = 1.0;
    s.xlitat[1][i] = 0.0;
    s.xlitat[2][i] = 0.0;
    // Kind 1 means box coordinates, which qqlitv leaves as they are; 2 is user coordinates and 3
    // angles with a distance, the keyword order of litpos.
    s.nlitpm[i] = 1;
    s.xlitps[0][i] = 4.0;
    s.xlitps[1][i] = -5.0;
    s.xlitps[2][i] = 4.0;
  }
  for (int k = 0; k < 3; ++k) {
    s.xmtamf[k] = s.xmtamb[k] = 0.2;
    s.xmtdff[k] = s.xmtdfb[k] = 0.8;
    s.xmtspf[k] = s.xmtspb[k] = 0.0;
    s.xgamb[k] = 0.2;
  }
  s.xmtexf = s.xmtexb = 0.0;
  s.nsurmh = 0;
  s.nshd3d = 0;
}

// Turns the positions that litpos stored raw into box coordinates. The axis limits and box lengths
// must be set before, because user positions are scaled with them.
void qqlitv(PlotContext* ctx) {
  ShadingArea& s = ctx->g3d.shd;
  for (int i = 0; i < 8; ++i) {
    if (s.nlitpm[i] == 2) {
      for (int k = 0; k < 3; ++k) s.xlitps[k][i] = user_to_box(ctx->g3d, k, s.xlitps[k][i]);
    } else if (s.nlitpm[i] == 3) {
      // The angles and the distance share the storage of the result, so the point is built aside
      // and copied once all three have been read.
      double p[3];
      angles_to_point(s.xlitps[0][i], s.xlitps[1][i], s.xlitps[2][i], p);
      for (int k = 0; k < 3; ++k) s.xlitps[k][i] = p[k];
    }
    // Marking the position as converted makes a repeated call harmless; otherwise it would be
    // scaled a second time.
    s.nlitpm[i] = 1;
  }
}

// The normal must have unit length, as qqlitt and qqlitn arrange. Only the front material is read,
// so the back side is lit by exchanging the materials with qqswfb first. With the defaults, a
// surface facing light 1 squarely gets 0.2 * 0.2 + 0.8 * 1 * 1 = 0.84 per channel, and one turned
// away from it only 0.04.
void qqlitc(const PlotContext* ctx, double x, double y, double z, double nx, double ny, double nz, double rgb[3]) {
  const ShadingArea& s = ctx->g3d.shd;
  const double* e = ctx->g3d.xview;
  double v[3] = {e[0] - x, e[1] - y, e[2] - z};
  const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (lv > 0.0)
    for (double& c : v) c /= lv;
  // The global ambient part belongs to no light: it is neither attenuated nor switched off with
  // the lights.
  for (int k = 0; k < 3; ++k) rgb[k] = s.xgamb[k] * s.xmtamf[k];
  for (int i = 0; i < 8; ++i) {
    if (s.nliton[i] != 1) continue;
    double l[3] = {s.xlitps[0][i] - x, s.xlitps[1][i] - y, s.xlitps[2][i] - z};
    const double d = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    // A light exactly at the point keeps a zero direction, which gives neither diffuse nor
    // specular light.
    if (d > 0.0)
      for (double& c : l) c /= d;
    // c is the cosine between normal and light direction; rf is the light direction mirrored at
    // the normal, and r its cosine to the viewing direction.
    const double c = nx * l[0] + ny * l[1] + nz * l[2];
    const double rf[3] = {2 * c * nx - l[0], 2 * c * ny - l[1], 2 * c * nz - l[2]};
    const double r = rf[0] * v[0] + rf[1] * v[1] + rf[2] * v[2];
    const double att = s.xlitat[0][i] + s.xlitat[1][i] * d + s.xlitat[2][i] * d * d;
    for (int k = 0; k < 3; ++k) {
      const double diffuse = c >= 0.0 ? s.xmtdff[k] * s.xlitdf[i][k] * c : 0.0;
      const double sp = s.xmtspf[k] * s.xlitsp[i][k];
      // Requiring r > 0 keeps the base of pow positive, since a negative base with a fractional
      // exponent gives NaN. With exponent 0 the power is 1, so the highlight has full strength
      // wherever r is positive.
      const double specular = (sp > 1e-35 && c > 1e-7 && r > 0.0) ? sp * std::pow(r, s.xmtexf) : 0.0;
      rgb[k] += (s.xmtamf[k] * s.xlitam[i][k] + diffuse + specular) / att;
    }
  }
  for (int k = 0; k < 3; ++k) rgb[k] = std::min(rgb[k], 1.0);
}

// The cross product of two successive edges of the first three points, not normalised. Any side
// but 0 walks the points backwards, which reverses the normal: (0,0,0), (1,0,0), (0,1,0) give
// (0,0,1) for side 0 and (0,0,-1) otherwise. Points on one line give a zero vector.
void qqnrm3(const double* x, const double* y, const double* z, int side, double n[3]) {
  double a[3], b[3];
  if (side == 0) {
    a[0] = x[1] - x[0], a[1] = y[1] - y[0], a[2] = z[1] - z[0];
    b[0] = x[2] - x[1], b[1] = y[2] - y[1], b[2] = z[2] - z[1];
  } else {
    a[0] = x[1] - x[2], a[1] = y[1] - y[2], a[2] = z[1] - z[2];
    b[0] = x[0] - x[1], b[1] = y[0] - y[1], b[2] = z[0] - z[1];
  }
  n[0] = a[1] * b[2] - a[2] * b[1];
  n[1] = a[2] * b[0] - a[0] * b[2];
  n[2] = a[0] * b[1] - a[1] * b[0];
}

// One normal, from the first three vertices, serves the whole polygon, so at least three are
// needed. The colours still differ between vertices, because the directions to lights and eye
// change with position.
int qqlitt(PlotContext* ctx, const double* x, const double* y, const double* z, double* r, double* g, double* b,
           int n, int side) {
  double nv[3];
  qqnrm3(x, y, z, side, nv);
  const double len = std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
  // A degenerate polygon is not divided by its near-zero length; its normal stays practically zero
  // and leaves just the ambient light.
  if (len > 1e-30)
    for (double& c : nv) c /= len;
  for (int i = 0; i < n; ++i) {
    double c[3];
    qqlitc(ctx, x[i], y[i], z[i], nv[0], nv[1], nv[2], c);
    r[i] = c[0];
    g[i] = c[1];
    b[i] = c[2];
  }
  return finish_colours(ctx, r, g, b, n);
}

// Each vertex has its own normal, pointing from its reference point (xr, yr, zr) to the vertex;
// flip = 1 reverses it. Vertex (3,0,0) with reference (1,0,0) gives (1,0,0), flipped (-1,0,0).
int qqlitn(PlotContext* ctx, const double* x, const double* y, const double* z, const double* xr, const double* yr,
           const double* zr, double* r, double* g, double* b, int n, int flip) {
  for (int i = 0; i < n; ++i) {
    double nv[3] = {x[i] - xr[i], y[i] - yr[i], z[i] - zr[i]};
    if (flip == 1)
      for (double& c : nv) c = -c;
    const double len = std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
    if (len > 1e-30)
      for (double& c : nv) c /= len;
    double c[3];
    qqlitc(ctx, x[i], y[i], z[i], nv[0], nv[1], nv[2], c);
    r[i] = c[0];
    g[i] = c[1];
    b[i] = c[2];
  }
  return finish_colours(ctx, r, g, b, n);
}

// The arrays may be null when only the colour number is wanted; they are filled with a single
// colour, and only under pixel shading.
int qqclr3(PlotContext* ctx, double* r, double* g, double* b, int n) {
  const Graph3dArea& g3 = ctx->g3d;
  int c = ctx->draw.nclr;
  if (g3.shd.nsurmh == 2) {
    c = ctx->draw.nclrbk;
    if (pixel_shading(ctx) && g3.shd.nlight == 1 && ctx->core.nclrbg == 2) {
      if (c == 255)
        c = 0;
      else if (c == 0)
        c = 255;
    }
  } else if (g3.shd.nlight == 0 && g3.nsurcl == 1 && g3.nsurcc[0] != -1) {
    // A fixed surface colour counts only with lighting off, and -1 keeps the current colour. Entry
    // 0 is the one in force; qqswfb puts the back colour there.
    c = g3.nsurcc[0];
  }
  if (pixel_shading(ctx) && r && g && b) {
    double cr, cg, cb;
    qqcrgb(ctx, c, &cr, &cg, &cb);
    for (int i = 0; i < n; ++i) {
      r[i] = cr;
      g[i] = cg;
      b[i] = cb;
    }
  }
  return c;
}

// A second call restores the first state, provided nsurcl and nlight have not changed in between,
// since they decide what is exchanged.
void qqswfb(PlotContext* ctx) {
  Graph3dArea& g = ctx->g3d;
  std::swap(g.nmshcl, g.nmshcb);
  if (g.nsurcl == 1) std::swap(g.nsurcc[0], g.nsurcc[1]);
  ShadingArea& s = g.shd;
  if (s.nlight == 1) {
    for (int k = 0; k < 3; ++k) {
      std::swap(s.xmtamf[k], s.xmtamb[k]);
      std::swap(s.xmtdff[k], s.xmtdfb[k]);
      std::swap(s.xmtspf[k], s.xmtspb[k]);
    }
    std::swap(s.xmtexf, s.xmtexb);
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void light(const char* mode) {
  PlotContext* ctx = qqlevl(1, 3, "light");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, mode);
  if (k == 0) return;
  // Keywords count from 1, so OFF stores 0 and ON stores 1.
  ctx->g3d.shd.nlight = k - 1;
  qqswop(ctx, 3, k - 1);
}

extern "C" void litmod(int i, const char* mode) {
  PlotContext* ctx = qqpctx("litmod");
  if (!light_number(ctx, i)) return;
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, mode);
  if (k != 0) ctx->g3d.shd.nliton[i - 1] = k - 1;
}

extern "C" void litpos(int i, double x, double y, double z, const char* kind) {
  PlotContext* ctx = qqlevl(1, 3, "litpos");
  if (!ctx || !light_number(ctx, i)) return;
  const int k = qqkeyw(ctx, "ABS +USER+ANGL", 3, kind);
  if (k == 0) return;
  ShadingArea& s = ctx->g3d.shd;
  double p[3] = {x, y, z};
  // Outside a 3-D axis system the values are kept raw with their kind, for qqlitv to convert
  // later.
  int pm = k;
  if (ctx->core.nlevel == 3 && ctx->axes.naxtyp == 3) {
    // Inside a 3-D axis system the light is placed at once, in the box of
    // that axis system, so that the next shaded routine already sees it.
    if (k == 2)
      for (int a = 0; a < 3; ++a) p[a] = user_to_box(ctx->g3d, a, p[a]);
    else if (k == 3)
      angles_to_point(x, y, z, p);
    // Already in box coordinates, so qqlitv must not convert it again.
    pm = 1;
  }
  for (int a = 0; a < 3; ++a) s.xlitps[a][i - 1] = p[a];
  s.nlitpm[i - 1] = pm;
}

extern "C" void litopt(int i, double value, const char* key) {
  PlotContext* ctx = qqlevl(1, 3, "litopt");
  if (!ctx || !light_number(ctx, i)) return;
  const int k = qqkeyw(ctx, "AMBI+DIFF+SPEC+CONS+LINE+QUAD", 6, key);
  if (k == 0 || negative(ctx, value)) return;
  ShadingArea& s = ctx->g3d.shd;
  double(*rgb)[3] = k == 1 ? s.xlitam : k == 2 ? s.xlitdf : s.xlitsp;
  // Intensities are indexed by light and then channel, attenuation by term and then light. CONS,
  // LINE and QUAD are keywords 4 to 6 and select terms 0 to 2. A zero constant term becomes 1e-10,
  // because qqlitc divides by the sum of the terms, which could otherwise be zero.
  if (k <= 3)
    for (int c = 0; c < 3; ++c) rgb[i - 1][c] = value;
  else
    s.xlitat[k - 4][i - 1] = (k == 4 && value == 0.0) ? 1e-10 : value;
}

extern "C" void litop3(int i, double r, double g, double b, const char* key) {
  PlotContext* ctx = qqlevl(1, 3, "litop3");
  if (!ctx || !light_number(ctx, i)) return;
  const int k = qqkeyw(ctx, "AMBI+DIFF+SPEC", 3, key);
  // All three values are checked before the first is stored, so a refused call changes nothing.
  if (k == 0 || negative(ctx, r) || negative(ctx, g) || negative(ctx, b)) return;
  ShadingArea& s = ctx->g3d.shd;
  double* rgb = (k == 1 ? s.xlitam : k == 2 ? s.xlitdf : s.xlitsp)[i - 1];
  rgb[0] = r;
  rgb[1] = g;
  rgb[2] = b;
}

extern "C" void matopt(double value, const char* key) {
  PlotContext* ctx = qqlevl(1, 3, "matopt");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "AMBI+DIFF+SPEC+EXPO", 4, key);
  if (k == 0 || negative(ctx, value)) return;
  ShadingArea& s = ctx->g3d.shd;
  if (k == 4) {
    // Face 0 sets the front, 1 the back, and other values both.
    const int face = ctx->g3d.nface;
    if (face != 1) s.xmtexf = value;
    if (face != 0) s.xmtexb = value;
    return;
  }
  double* rgb = k == 1 ? s.xmtamf : k == 2 ? s.xmtdff : s.xmtspf;
  for (int c = 0; c < 3; ++c) rgb[c] = value;
}

extern "C" void matop3(double r, double g, double b, const char* key) {
  PlotContext* ctx = qqlevl(1, 3, "matop3");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "AMBI+DIFF+SPEC", 3, key);
  if (k == 0 || negative(ctx, r) || negative(ctx, g) || negative(ctx, b)) return;
  ShadingArea& s = ctx->g3d.shd;
  double* front = k == 1 ? s.xmtamf : k == 2 ? s.xmtdff : s.xmtspf;
  double* back = k == 1 ? s.xmtamb : k == 2 ? s.xmtdfb : s.xmtspb;
  const double v[3] = {r, g, b};
  // The same face choice as for the exponent in matopt, applied to each channel.
  const int face = ctx->g3d.nface;
  for (int c = 0; c < 3; ++c) {
    if (face != 1) front[c] = v[c];
    if (face != 0) back[c] = v[c];
  }
}
