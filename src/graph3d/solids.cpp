// 3-D solids: spheres, cones, cylinders, tubes and pikes between two
// points, flat rings, tori, the regular polyhedra and the 3-D symbols.
// Each public routine converts its position and sizes to box coordinates,
// prepares the drawing state once and calls its facet generator for the
// back side and then for the front side. The generators cut the body into
// facets of three to five corners, place them (object rotation, shift and
// user transformation), cull, colour (unlit, lit by plane normals or by
// radial normals) and hand each to the polygon output.
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "pixels/raster.h"
#include "raster/image_mode.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr int kSolidFill = kSolidPattern;

// When either flag is set, draw_solid leaves the current fill pattern as it is instead of
// switching to the solid one.
bool pixel_shading(const PlotContext* ctx) { return ctx->g3d.nzbfon != 0 || ctx->core.nimgon != 0; }

// What the facets of one generator call share: the colours of unlit
// facets, taken once, and the settings restored at the end.
struct Facets {
  PlotContext* ctx;
  int colour;     // current colour at the start
  int mesh;       // nmshcl at the start
  int unlit;      // colour value of unlit facets
  double r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];  // their vertex colours
  bool lit;

  // A mesh colour of -1 stands for the current colour and is resolved here once, so the line and
  // point modes of facet() have a real colour number to pass on.
  explicit Facets(PlotContext* c) : ctx(c) {
    Graph3dArea& g3 = ctx->g3d;
    colour = ctx->draw.nclr;
    mesh = g3.nmshcl;
    if (g3.nmshcl == -1) g3.nmshcl = colour;
    const int m = g3.shd.nsurmh;
    // In mesh mode 2 (ONLY) lighting is ignored even when it is on, and the facets keep the unlit
    // colours.
    lit = g3.shd.nlight == 1 && m != 2;
    unlit = qqclr3(ctx, r, g, b, kPolyRoom);
  }
  // The generators hold this object as a local, so the restore happens before draw_solid exchanges
  // the front and back attributes again. An object that outlived its generator would put the saved
  // mesh colour into the wrong set of attributes. Restoring -1 also lets the mesh follow later
  // changes of the current colour.
  ~Facets() {
    if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
    ctx->g3d.nmshcl = mesh;
  }

  // One facet of n placed corners. cull: index of the first of the three
  // corners that decide its orientation. refs: reference points of radial
  // normals (null: the normal of the facet's plane).
  void facet(double* x, double* y, double* z, int n, int side, int cull = 0, const double* rx = nullptr,
             const double* ry = nullptr, const double* rz = nullptr) {
    const Graph3dArea& g3 = ctx->g3d;
    const int c = ctx->plots.ncull;
    // The pointers are advanced by cull, so corners cull to cull + 2 are judged. They must exist
    // and be distinct, because two equal corners give no plane. With ncull 0 no facet is dropped.
    if (c != 0 && qqface(ctx, x + cull, y + cull, z + cull, side) == c) return;
    const int m = g3.shd.nsurmh;
    // The LINE and POIN modes end here: edges or corner points are drawn in the mesh colour, and
    // neither lighting nor the polygon output is reached.
    if (m == 3) {
      qqlin3(ctx, x, y, z, n, g3.nmshcl);
      return;
    }
    if (m == 4) {
      int colours[kPolyRoom];
      std::fill(colours, colours + n, g3.nmshcl);
      qqpnt3(ctx, x, y, z, colours, n);
      return;
    }
    // Lighting and polygon output get copies, so the caller's corners and the unlit colours shared
    // by all facets survive whatever those calls write. The arrays limit n to kPolyRoom.
    double wx[kPolyRoom], wy[kPolyRoom], wz[kPolyRoom], wr[kPolyRoom], wg[kPolyRoom], wb[kPolyRoom];
    std::copy(x, x + n, wx);
    std::copy(y, y + n, wy);
    std::copy(z, z + n, wz);
    int fill = unlit;
    if (lit) {
      fill = rx ? qqlitn(ctx, wx, wy, wz, rx, ry, rz, wr, wg, wb, n, side)
                : qqlitt(ctx, wx, wy, wz, wr, wg, wb, n, side);
    } else {
      std::copy(r, r + n, wr);
      std::copy(g, g + n, wg);
      std::copy(b, b + n, wb);
    }
    qqply3(ctx, wx, wy, wz, wr, wg, wb, n, fill);
  }
};

// How a public solid routine draws its back side.
enum class Back { kClosed, kOpen, kOpenWhenPartial };

// The frame of the public solid routines after the checks and the
// conversion: fill pattern, clipping shortcut, transparency group, the
// back pass between two exchanges of the front and back attributes, the
// front pass.
void draw_solid(PlotContext* ctx, Back back, bool partial, const double* bound, double radius,
                const std::function<void(int)>& generator) {
  Graph3dArea& g = ctx->g3d;
  const int pattern = ctx->draw.npat;
  // Outside pixel shading the facets need the solid pattern. The user's pattern was saved before
  // and is set again at the end.
  if (!pixel_shading(ctx) && pattern != kSolidFill) qqpatn(ctx, kSolidFill);
  const int clip = g.nclp3d;
  // Under WORL clipping (0) a body whose bounding sphere passes the qqsphb test is drawn with
  // clipping set to NONE (2), which saves clipping each facet. The caller's bound must enclose the
  // whole body, or parts outside the box would stay visible. A null bound keeps the clipping as
  // set.
  if (bound && clip == 0 && qqsphb(ctx, bound[0], bound[1], bound[2], radius)) g.nclp3d = 2;
  // The group is opened before the back pass and closed after the front pass, so both sides of the
  // body belong to one group. An opacity value of 255 needs no group.
  const bool group = ctx->core.ntprmd == 1 && ctx->core.ntpral != 255;
  if (group) qqtprs(ctx, 1);
  // The value 2 draws the back side alone, 3 draws both sides, and 0 draws the front plus the back
  // of bodies one can look into. Thus with 0 a sphere (kClosed) gets one pass and a tube (kOpen)
  // gets two; with 1 both get the front alone.
  const int vis = g.nsurvs;
  bool back_pass = vis == 2 || vis == 3;
  if (back == Back::kOpen) back_pass = back_pass || vis == 0;
  if (back == Back::kOpenWhenPartial) back_pass = back_pass || (vis == 0 && partial);
  if (back_pass) {
    // The exchange is its own inverse, so the two calls must stay paired around the back pass;
    // otherwise the front pass would run with the back attributes.
    qqswfb(ctx);
    generator(1);
    qqswfb(ctx);
  }
  if (vis != 2) generator(0);
  if (group) qqtprs(ctx, 2);
  g.nclp3d = clip;
  if (ctx->draw.npat != pattern) qqpatn(ctx, pattern);
}

// A length in user units along axis i to box units.
double box_length(const PlotContext* ctx, int i, double v) {
  // The scale is box length over axis span: with an axis from 0 to 50 and a box length of 2, a
  // length of 10 becomes 10 * 2 / 50 = 0.4. The absolute value makes reversed axes and negative
  // lengths give positive sizes. An axis without span or a length that is not finite gives 0,
  // which the public routines reject where they test the size with too_small.
  const Graph3dArea& g = ctx->g3d;
  const double span = g.xax3d[i][1] - g.xax3d[i][0];
  if (span == 0.0 || !std::isfinite(v)) return 0.0;
  return std::fabs(v * g.xbox3d[i] / span);
}

// The negated comparison also catches NaN, which a plain v < xeps would let through. A size equal
// to xeps is still drawn.
bool too_small(const PlotContext* ctx, double v) { return !(v >= ctx->core.xeps); }

// Places the local corners of a facet with the object rotation, the shift
// and the user transformation.
void place(PlotContext* ctx, double* x, double* y, double* z, int n, const double shift[3]) {
  qqrot3(ctx, x, y, z, n, shift[0], shift[1], shift[2]);
}

// Faces of the polyhedra: corner lists ended by -1.
constexpr int kTetra[4][6] = {{2, 1, 0, -1}, {0, 1, 3, -1}, {0, 3, 2, -1}, {1, 2, 3, -1}};
// The numbers index the vertex tables in qqplt3, so the two must be changed together. Corner order
// fixes the direction of the facet normal: face 2, 1, 0 of kTetra gives a normal along (-1, 1,
// -1), away from the centre. Reversing a list would turn that face inside out for culling and
// lighting.
constexpr int kOcta[8][6] = {{0, 1, 5, -1}, {1, 2, 5, -1}, {2, 3, 5, -1}, {3, 0, 5, -1},
                             {0, 4, 1, -1}, {1, 4, 2, -1}, {2, 4, 3, -1}, {3, 4, 0, -1}};
constexpr int kDode[12][6] = {{10, 11, 18, 2, 14, -1}, {11, 10, 13, 1, 17, -1}, {7, 4, 13, 10, 14, -1},
                              {4, 7, 15, 9, 12, -1},   {2, 3, 15, 7, 14, -1},   {3, 2, 18, 6, 19, -1},
                              {8, 9, 15, 3, 19, -1},   {9, 8, 16, 0, 12, -1},   {0, 1, 13, 4, 12, -1},
                              {1, 0, 16, 5, 17, -1},   {5, 6, 18, 11, 17, -1},  {6, 5, 16, 8, 19, -1}};
constexpr int kIcosa[20][6] = {{0, 1, 4, -1},  {2, 3, 7, -1},  {7, 4, 10, -1}, {4, 7, 9, -1},  {10, 11, 2, -1},
                               {11, 10, 1, -1}, {5, 6, 11, -1}, {6, 5, 8, -1},  {3, 2, 6, -1},  {9, 8, 0, -1},
                               {8, 9, 3, -1},  {5, 1, 0, -1},  {7, 10, 2, -1}, {9, 7, 3, -1},  {10, 4, 1, -1},
                               {4, 9, 0, -1},  {6, 2, 11, -1}, {3, 6, 8, -1},  {5, 11, 1, -1}, {8, 5, 0, -1}};

}  // namespace

// Returns 1 when the normal from qqnrm3 points away from the viewpoint and 2 when it points
// towards it or the facet is seen edge-on. For a viewpoint (0, 0, 10), a facet at (0, 0, 1) and
// the normal (0, 0, 1), d is -9 and the result is 2. The values match those of ncull.
int qqface(const PlotContext* ctx, const double x[3], const double y[3], const double z[3], int side) {
  double n[3];
  qqnrm3(x, y, z, side, n);
  const Graph3dArea& g = ctx->g3d;
  double r[3];
  // Orthographic projection uses one line of sight for the whole picture, from the viewpoint to
  // the focus. Perspective needs a separate one for each facet, taken to the midpoint of corners 0
  // and 2.
  if (g.nprj3d == 1) {
    std::copy(g.xfocbx, g.xfocbx + 3, r);
  } else {
    r[0] = (x[0] + x[2]) / 2;
    r[1] = (y[0] + y[2]) / 2;
    r[2] = (z[0] + z[2]) / 2;
  }
  const double d = (r[0] - g.xview[0]) * n[0] + (r[1] - g.xview[1]) * n[1] + (r[2] - g.xview[2]) * n[2];
  return d > 0.0 ? 1 : 2;
}

// Expects vertices that are already placed, since it applies no rotation or shift itself. Each row
// of list holds width entries and ends early at a negative number; width must not exceed
// kPolyRoom. Rows with fewer than three corners are skipped. No reference points are passed, so
// lit faces are shaded flat by their plane normals.
void qqfacl(PlotContext* ctx, const double* vx, const double* vy, const double* vz, const int* list, int width,
            int count, int side) {
  Facets f(ctx);
  for (int k = 0; k < count; ++k) {
    const int* face = list + k * width;
    double x[kPolyRoom], y[kPolyRoom], z[kPolyRoom];
    int n = 0;
    for (; n < width && face[n] >= 0; ++n) {
      x[n] = vx[face[n]];
      y[n] = vy[face[n]];
      z[n] = vz[face[n]];
    }
    if (n >= 3) f.facet(x, y, z, n, side);
  }
}

// Cuts the sphere into nb bands of latitude from the south pole upwards, with ns facets in each.
// For ns = 10 and nb = 5 both steps are 36 degrees, which gives 50 facets. Both counts must be at
// least 1 because they are divisors.
void qqsph3(PlotContext* ctx, double xc, double yc, double zc, double r, int ns, int nb, int side) {
  const double pi = ctx->core.xpi;
  const double dp = pi / nb, dt = 2 * pi / ns;
  const double shift[3] = {xc, yc, zc};
  double cx[4] = {0, 0, 0, 0}, cy[4] = {0, 0, 0, 0}, cz[4] = {0, 0, 0, 0};
  // The centre is the reference point of all radial normals. It is the same for each corner of
  // each facet, so it is placed once before the loops.
  place(ctx, cx, cy, cz, 4, shift);
  Facets f(ctx);
  auto point = [r](double p, double t, double* x, double* y, double* z) {
    *x = r * std::cos(p) * std::cos(t);
    *y = r * std::cos(p) * std::sin(t);
    *z = r * std::sin(p);
  };
  for (int j = 0; j < nb; ++j) {
    const double p1 = j * dp - pi / 2, p2 = p1 + dp;
    for (int i = 0; i < ns; ++i) {
      const double t1 = i * dt, t2 = t1 + dt;
      double x[4], y[4], z[4];
      point(p1, t1, &x[0], &y[0], &z[0]);
      point(p1, t2, &x[1], &y[1], &z[1]);
      point(p2, t2, &x[2], &y[2], &z[2]);
      point(p2, t1, &x[3], &y[3], &z[3]);
      place(ctx, x, y, z, 4, shift);
      // At the south pole corners 0 and 1 coincide.
      f.facet(x, y, z, 4, side, j == 0 ? 1 : 0, cx, cy, cz);
    }
  }
}

// Draws the mantle of a cone of base radius r and full height fh, cut off at height e, without
// base or lid. For r = 2, fh = 4, e = 3 and nb = 3, ta is 0.5, the top radius is 0.5 and dr is
// 0.5, so the rings have radii 2, 1.5, 1 and 0.5. With e equal to fh the top ring shrinks to the
// apex; culling still works because it looks at corners 0 to 2, of which just one lies there.
void qqcon3(PlotContext* ctx, double xc, double yc, double zc, double r, double e, double fh, int ns, int nb,
            int side) {
  const double pi = ctx->core.xpi;
  const double dt = 2 * pi / ns, dz = e / nb;
  const double ta = r / fh;  // tangent of the half opening angle
  const double dr = (r - ta * (fh - e)) / nb;
  // Local z runs from -e/2 to e/2, so the shift is raised by half the height to put the base at
  // zc.
  const double shift[3] = {xc, yc, zc + e / 2};
  Facets f(ctx);
  for (int i = 0; i < nb; ++i) {
    const double r0 = r - i * dr, r1 = r0 - dr;
    const double z0 = i * dz - e / 2, z1 = z0 + dz;
    for (int j = 0; j < ns; ++j) {
      const double t = j * dt, t2 = t + dt;
      double x[4] = {r0 * std::cos(t), r0 * std::cos(t2), r1 * std::cos(t2), r1 * std::cos(t)};
      double y[4] = {r0 * std::sin(t), r0 * std::sin(t2), r1 * std::sin(t2), r1 * std::sin(t)};
      double z[4] = {z0, z0, z1, z1};
      // The normal of the mantle at radius rho meets the axis rho * tan
      // lower than the corner.
      const double rho[4] = {r0, r0, r1, r1};
      double qx[4] = {0, 0, 0, 0}, qy[4] = {0, 0, 0, 0}, qz[4];
      for (int k = 0; k < 4; ++k) qz[k] = z[k] - rho[k] * ta;
      place(ctx, x, y, z, 4, shift);
      // The reference points take the same path as the corners, so the direction between them
      // turns with the body.
      place(ctx, qx, qy, qz, 4, shift);
      f.facet(x, y, z, 4, side, 0, qx, qy, qz);
    }
  }
}

// Builds a mantle around the local z axis, turns it along the segment p1 to p2 with the matrix of
// qqrotm and moves it to its place. The argument len must be the distance between the points and
// not zero. A non-zero pike lets the radius fall linearly to 0 at the far end: r = 3 and nb = 3
// give rings of 3, 2, 1 and 0.
void qqcyl3(PlotContext* ctx, const double p1[3], const double p2[3], double r, double len, int ns, int nb, int side,
            int pike) {
  const double pi = ctx->core.xpi;
  double m[12];
  qqrotm(p1, p2, len, m);
  // The shift is the middle of the segment although local z starts at 0, so the matrix and the
  // shift fit together only as a pair.
  const double shift[3] = {(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
  const double dt = 2 * pi / ns, dz = len / nb, dr = pike ? r / nb : 0.0;
  Facets f(ctx);
  for (int i = 0; i < nb; ++i) {
    const double r0 = r - i * dr, r1 = r0 - dr;
    const double z0 = i * dz, z1 = z0 + dz;
    for (int j = 0; j < ns; ++j) {
      const double t = j * dt, t2 = t + dt;
      double x[4] = {r0 * std::cos(t), r0 * std::cos(t2), r1 * std::cos(t2), r1 * std::cos(t)};
      double y[4] = {r0 * std::sin(t), r0 * std::sin(t2), r1 * std::sin(t2), r1 * std::sin(t)};
      double z[4] = {z0, z0, z1, z1};
      // Reference points lie on the axis at the height of their corners, so shading normals run
      // straight out from the axis, for a pike too, unlike the tilted ones in qqcon3.
      double qx[4] = {0, 0, 0, 0}, qy[4] = {0, 0, 0, 0}, qz[4] = {z0, z0, z1, z1};
      // The segment matrix has to come before place(), which adds the object rotation and the
      // shift to a body that already points the right way.
      qqtrfa(x, y, z, 4, m);
      qqtrfa(qx, qy, qz, 4, m);
      place(ctx, x, y, z, 4, shift);
      place(ctx, qx, qy, qz, 4, shift);
      f.facet(x, y, z, 4, side, 0, qx, qy, qz);
    }
  }
}

// Cuts the ring between radii r1 and r2 into nr rings of ns facets in the plane z = 0. The corners
// run from the larger angle to the smaller, so the right-hand normal of the facet points to
// negative z. All facets are flat, so no reference points are given.
void qqdsk3(PlotContext* ctx, double xc, double yc, double zc, double r1, double r2, int ns, int nr, int side) {
  const double pi = ctx->core.xpi;
  const double dt = 2 * pi / ns, dr = (r2 - r1) / nr;
  const double shift[3] = {xc, yc, zc};
  Facets f(ctx);
  for (int i = 0; i < nr; ++i) {
    const double u = r1 + i * dr;
    for (int j = 0; j < ns; ++j) {
      const double t = j * dt, t2 = t + dt;
      double x[4] = {u * std::cos(t2), (u + dr) * std::cos(t2), (u + dr) * std::cos(t), u * std::cos(t)};
      double y[4] = {u * std::sin(t2), (u + dr) * std::sin(t2), (u + dr) * std::sin(t), u * std::sin(t)};
      double z[4] = {0, 0, 0, 0};
      place(ctx, x, y, z, 4, shift);
      // A full disk's inner corners meet at the centre: the orientation is
      // taken from the outer ones.
      f.facet(x, y, z, 4, side, u == 0.0 ? 1 : 0);
    }
  }
}

// The angle phi turns about the torus axis and psi runs around the tube, whose section is an
// ellipse with half axes (r2 - r1) / 2 and h / 2. For r1 = 2, r2 = 4 and h = 1, psi = 0 lies at
// radius 4, psi = pi at radius 2, and psi = pi / 2 at radius 3 and height 0.5.
void qqtorpt(double phi, double psi, double r1, double r2, double h, double* x, double* y, double* z) {
  const double rho = std::cos(psi) * (r2 - r1) / 2 + (r1 + r2) / 2;
  *x = rho * std::cos(phi);
  *y = rho * std::sin(phi);
  *z = std::sin(psi) * h / 2;
}

// The counts n1 and n2 are grid points, not facets: n1 = 13 over a full turn gives 12 sections of
// 30 degrees. Both must be at least 2, since one less is the divisor. The angles are in radians
// and may come in either order.
void qqtor3(PlotContext* ctx, double xc, double yc, double zc, double r1, double r2, double h, double fa, double fb,
            int n1, int n2, int side) {
  const double pi = ctx->core.xpi;
  const double lo = std::min(fa, fb);
  const double dp = (std::max(fa, fb) - lo) / (n1 - 1), ds = 2 * pi / (n2 - 1);
  const double shift[3] = {xc, yc, zc};
  Facets f(ctx);
  for (int i = 0; i + 1 < n1; ++i) {
    const double p = lo + i * dp;
    for (int j = 0; j + 1 < n2; ++j) {
      const double s = j * ds;
      const double pp[4] = {p, p + dp, p + dp, p}, ss[4] = {s, s, s + ds, s + ds};
      double x[4], y[4], z[4], qx[4], qy[4], qz[4];
      for (int k = 0; k < 4; ++k) {
        qqtorpt(pp[k], ss[k], r1, r2, h, &x[k], &y[k], &z[k]);
        // The normal from the two tangents, as a reference point one unit
        // inside the surface (placed like the corners, so that rotations
        // and the user transformation turn it too).
        double a[3], b[3], c[3], d[3];
        // The tangents are differences over a hundredth of a grid step to both sides. Both are
        // taken backwards, so their signs cancel in the cross product and the normal points out of
        // the tube.
        qqtorpt(pp[k] - dp / 100, ss[k], r1, r2, h, &a[0], &a[1], &a[2]);
        qqtorpt(pp[k] + dp / 100, ss[k], r1, r2, h, &b[0], &b[1], &b[2]);
        qqtorpt(pp[k], ss[k] - ds / 100, r1, r2, h, &c[0], &c[1], &c[2]);
        qqtorpt(pp[k], ss[k] + ds / 100, r1, r2, h, &d[0], &d[1], &d[2]);
        const double t1[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]}, t2[3] = {c[0] - d[0], c[1] - d[1], c[2] - d[2]};
        double n[3] = {t1[1] * t2[2] - t1[2] * t2[1], t1[2] * t2[0] - t1[0] * t2[2], t1[0] * t2[1] - t1[1] * t2[0]};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Where a tangent vanishes, as at radius 0, the product has no length and is left
        // undivided to avoid a division by zero.
        if (l > 1e-30)
          for (double& v : n) v /= l;
        qx[k] = x[k] - n[0];
        qy[k] = y[k] - n[1];
        qz[k] = z[k] - n[2];
      }
      place(ctx, x, y, z, 4, shift);
      place(ctx, qx, qy, qz, 4, shift);
      f.facet(x, y, z, 4, side, 0, qx, qy, qz);
    }
  }
}

// The argument s is the edge length of the body for all four types: 1 tetrahedron, 2 octahedron, 3
// dodecahedron, 4 icosahedron. The vertices are placed once as a set and then shared by the faces,
// so neighbouring facets meet exactly.
void qqplt3(PlotContext* ctx, double xc, double yc, double zc, double s, int type, int side) {
  double vx[20], vy[20], vz[20];
  const int* list = nullptr;
  int count = 0, nv = 0;
  if (type == 1) {
    // Opposite corners of a cube of half side g form the tetrahedron; its edge is the face
    // diagonal 2 * g * sqrt(2), which equals s.
    const double g = s / (2 * std::sqrt(2.0));
    const double t[4][3] = {{-g, -g, -g}, {g, g, -g}, {-g, g, g}, {g, -g, g}};
    for (int i = 0; i < 4; ++i) vx[i] = t[i][0], vy[i] = t[i][1], vz[i] = t[i][2];
    nv = 4, list = &kTetra[0][0], count = 4;
  } else if (type == 2) {
    const double d = s / std::sqrt(2.0);
    const double t[6][3] = {{0, -d, 0}, {d, 0, 0}, {0, d, 0}, {-d, 0, 0}, {0, 0, -d}, {0, 0, d}};
    for (int i = 0; i < 6; ++i) vx[i] = t[i][0], vy[i] = t[i][1], vz[i] = t[i][2];
    nv = 6, list = &kOcta[0][0], count = 8;
  } else if (type == 3 || type == 4) {
    // The dodecahedron and the icosahedron share one table, of which the icosahedron uses the
    // first 12 rows. They differ in o: for s = 2, f is 1 and m about 1.618, and o is about 2.618
    // for type 3 and 1.618 for type 4. The rows therefore cannot be reordered for one body alone.
    const double f = s / 2, m = (std::sqrt(5.0) + 1) / 2 * f, o = type == 4 ? m : f + m;
    const double t[20][3] = {{-f, 0, -o}, {f, 0, -o},  {f, 0, o},   {-f, 0, o},  {0, -o, -f}, {0, o, -f}, {0, o, f},
                             {0, -o, f},  {-o, f, 0},  {-o, -f, 0}, {o, -f, 0},  {o, f, 0},   {-m, -m, -m}, {m, -m, -m},
                             {m, -m, m},  {-m, -m, m}, {-m, m, -m}, {m, m, -m},  {m, m, m},   {-m, m, m}};
    nv = type == 3 ? 20 : 12;
    for (int i = 0; i < nv; ++i) vx[i] = t[i][0], vy[i] = t[i][1], vz[i] = t[i][2];
    list = type == 3 ? &kDode[0][0] : &kIcosa[0][0];
    count = type == 3 ? 12 : 20;
  } else {
    return;
  }
  qqrot3(ctx, vx, vy, vz, nv, xc, yc, zc);
  qqfacl(ctx, vx, vy, vz, list, 6, count, side);
}

void qqsym3(PlotContext* ctx, int nsym, double xc, double yc, double zc) {
  if (nsym == -1) return;
  // Numbers above 5 repeat the six symbols, so 8 draws symbol 2. The remainder keeps the sign in
  // C++, so -2 stays negative and draws nothing.
  const int k = nsym % 6;
  if (k < 0) return;
  Graph3dArea& g = ctx->g3d;
  double s = g.xhsym3;
  // The factors adapt the symbol height to what the size means for each body: an edge length for
  // the polyhedra, a diameter for the sphere. A height of 10 gives a dodecahedron edge of 5 and a
  // sphere diameter of 12.5.
  if (k == 3) s *= 0.5;
  if (k == 1 || k == 5) s *= 1.25;
  if (k == 4) s *= 0.800000011920929;
  const double centre[3] = {xc, yc, zc};
  draw_solid(ctx, Back::kClosed, false, centre, s / 2, [&](int side) {
    if (k == 0) {
      double e[3] = {s, s, s};
      // The cuboid alone can have three different sizes. State 1, set by setres3d, converts the
      // user's lengths for each axis; hsym3d sets the state back to 0, which gives a cube of the
      // symbol height.
      if (g.nres3u == 1) {
        for (int a = 0; a < 3; ++a) e[a] = box_length(ctx, a, g.xres3d[a]);
      } else if (g.nres3u == 2) {
        // State 2 makes each cuboid as large as one grid step: a box length of 3 with 11 nodes
        // gives 0.3. An axis with fewer than two nodes has no step and keeps s.
        for (int a = 0; a < 3; ++a) e[a] = g.nar3nc[a] > 1 ? g.xbox3d[a] / (g.nar3nc[a] - 1) : s;
      }
      qqbox3(ctx, xc, yc, zc, e[0], e[1], e[2], side);
    } else if (k <= 4) {
      qqplt3(ctx, xc, yc, zc, s, k, side);
    } else {
      qqsph3(ctx, xc, yc, zc, s / 2, 10, 5, side);
    }
  });
}

}  // namespace talvek

using namespace talvek;

namespace {

// Level 3 and the counts; then the gate of the shaded routines.
PlotContext* solid_routine(const char* name, bool counts_ok, int gate) {
  // A null result tells the caller to return without drawing. The level is tested first because
  // the later steps need the context it yields, and the gate comes last, after the arguments have
  // been accepted.
  PlotContext* ctx = qqlevl(3, 3, name);
  if (!ctx) return nullptr;
  if (!counts_ok) {
    qqwarn(ctx, 2);
    return nullptr;
  }
  if (qqzbck(ctx, gate) != 0) return nullptr;
  return ctx;
}

}  // namespace

extern "C" void sphe3d(double xm, double ym, double zm, double r, int n1, int n2) {
  PlotContext* ctx = solid_routine("sphe3d", n1 >= 1 && n2 >= 1, 1);
  if (!ctx) return;
  double c[3];
  qqubox(ctx, xm, ym, zm, &c[0], &c[1], &c[2]);
  // The radius is scaled with the x axis alone, so the body stays a true sphere in the box even
  // when the axes have different scales.
  const double rb = box_length(ctx, 0, r);
  if (too_small(ctx, rb)) return;
  draw_solid(ctx, Back::kClosed, false, c, rb, [&](int side) { qqsph3(ctx, c[0], c[1], c[2], rb, n1, n2, side); });
}

extern "C" void cone3d(double xm, double ym, double zm, double r, double h1, double h2, int n1, int n2) {
  PlotContext* ctx = solid_routine("cone3d", n1 >= 1 && n2 >= 1, 1);
  if (!ctx) return;
  double c[3];
  qqubox(ctx, xm, ym, zm, &c[0], &c[1], &c[2]);
  const double rb = box_length(ctx, 0, r);
  double e = box_length(ctx, 2, h1), f = box_length(ctx, 2, h2);
  // The two heights may be given in either order: the smaller becomes the height drawn and the
  // larger the full height, which keeps the top radius in qqcon3 from going negative.
  if (e > f) std::swap(e, f);
  if (too_small(ctx, rb) || too_small(ctx, e)) return;
  // Seen from the base centre, the farthest point of a cone is either its rim at rb or its apex at
  // f, so the larger of the two bounds it.
  draw_solid(ctx, Back::kOpen, false, c, std::max(f, rb),
             [&](int side) { qqcon3(ctx, c[0], c[1], c[2], rb, e, f, n1, n2, side); });
}

extern "C" void cyli3d(double xm, double ym, double zm, double r, double h, int n1, int n2) {
  PlotContext* ctx = solid_routine("cyli3d", n1 >= 1 && n2 >= 1, 1);
  if (!ctx) return;
  double p1[3];
  qqubox(ctx, xm, ym, zm, &p1[0], &p1[1], &p1[2]);
  const double rb = box_length(ctx, 0, r), hb = box_length(ctx, 2, h);
  if (too_small(ctx, rb) || too_small(ctx, hb)) return;
  const double p2[3] = {p1[0], p1[1], p1[2] + hb};
  const double mid[3] = {p1[0], p1[1], p1[2] + hb / 2};
  // The bound is generous: for rb = 3 and hb = 8 the rims are 5 from the middle, while the radius
  // passed is about 8.54. A larger sphere can cost the clipping shortcut but cannot cut the body
  // wrongly.
  draw_solid(ctx, Back::kOpen, false, mid, std::sqrt(hb * hb + rb * rb),
             [&](int side) { qqcyl3(ctx, p1, p2, rb, hb, n1, n2, side, 0); });
}

namespace {

void segment_solid(const char* name, double x1, double y1, double z1, double x2, double y2, double z2, double r,
                   int n1, int n2, int pike) {
  PlotContext* ctx = solid_routine(name, n1 >= 1 && n2 >= 1, 1);
  if (!ctx) return;
  double p1[3], p2[3];
  qqubox(ctx, x1, y1, z1, &p1[0], &p1[1], &p1[2]);
  qqubox(ctx, x2, y2, z2, &p2[0], &p2[1], &p2[2]);
  const double rb = box_length(ctx, 0, r);
  // The length is measured between the converted points, since the axes may be scaled differently.
  // Coinciding ends give 0 and are rejected below, before they could reach the rotation matrix
  // without a direction.
  const double len = std::sqrt((p2[0] - p1[0]) * (p2[0] - p1[0]) + (p2[1] - p1[1]) * (p2[1] - p1[1]) +
                               (p2[2] - p1[2]) * (p2[2] - p1[2]));
  if (too_small(ctx, rb) || too_small(ctx, len)) return;
  draw_solid(ctx, Back::kOpen, false, nullptr, 0.0,
             [&](int side) { qqcyl3(ctx, p1, p2, rb, len, n1, n2, side, pike); });
}

}  // namespace

extern "C" void tube3d(double x1, double y1, double z1, double x2, double y2, double z2, double r, int n1, int n2) {
  segment_solid("tube3d", x1, y1, z1, x2, y2, z2, r, n1, n2, 0);
}

extern "C" void pike3d(double x1, double y1, double z1, double x2, double y2, double z2, double r, int n1, int n2) {
  segment_solid("pike3d", x1, y1, z1, x2, y2, z2, r, n1, n2, 1);
}

extern "C" void disk3d(double xm, double ym, double zm, double r1, double r2, int n1, int n2) {
  PlotContext* ctx = solid_routine("disk3d", r1 <= r2 && n1 >= 1 && n2 >= 1, 1);
  if (!ctx) return;
  double c[3];
  qqubox(ctx, xm, ym, zm, &c[0], &c[1], &c[2]);
  const double a = box_length(ctx, 0, r1), b = box_length(ctx, 0, r2);
  // Just the outer radius is tested: an inner radius of 0 is valid and gives a full disk.
  if (too_small(ctx, b)) return;
  draw_solid(ctx, Back::kOpen, false, nullptr, 0.0,
             [&](int side) { qqdsk3(ctx, c[0], c[1], c[2], a, b, n1, n2, side); });
}

extern "C" void torus3d(double xm, double ym, double zm, double r1, double r2, double h, double a1, double a2, int n1,
                        int n2) {
  PlotContext* ctx = qqlevl(3, 3, "torus3d");
  if (!ctx) return;
  // The negated comparison rejects NaN radii as well as equal or swapped ones.
  if (!(r1 < r2) || n1 < 2 || n2 < 2) {
    qqwarn(ctx, 2);
    return;
  }
  if (!(a2 - a1 >= ctx->core.xeps)) {
    qqwarn(ctx, 8);
    return;
  }
  if (qqzbck(ctx, 0) != 0) return;
  double c[3];
  qqubox(ctx, xm, ym, zm, &c[0], &c[1], &c[2]);
  const double rb1 = box_length(ctx, 0, r1), rb2 = box_length(ctx, 0, r2), hb = box_length(ctx, 2, h);
  if (too_small(ctx, rb2) || too_small(ctx, hb)) return;
  const double deg = ctx->core.xdeg;
  const bool closed = a2 - a1 + ctx->core.xeps >= 360.0;
  // A span of 360 degrees or more is cut to one full turn, so that no part is drawn twice: 30 to
  // 400 becomes 30 to 390. A shorter span leaves open ends, through which the back side can be
  // seen.
  const double fa = a1 * deg, fb = closed ? (a1 + 360.0) * deg : a2 * deg;
  draw_solid(ctx, Back::kOpenWhenPartial, !closed, nullptr, 0.0,
             [&](int side) { qqtor3(ctx, c[0], c[1], c[2], rb1, rb2, hb, fa, fb, n1, n2, side); });
}

extern "C" void plat3d(double xm, double ym, double zm, double xl, const char* type) {
  PlotContext* ctx = solid_routine("plat3d", true, 1);
  if (!ctx) return;
  double c[3];
  qqubox(ctx, xm, ym, zm, &c[0], &c[1], &c[2]);
  const double s = box_length(ctx, 0, xl);
  if (too_small(ctx, s)) return;
  // The keyword number starts at 1 with the cube, which has its own routine; 2 to 5 less one are
  // the types 1 to 4 of qqplt3. An unknown keyword returns 0 and draws nothing.
  const int k = qqkeyw(ctx, "CUBE+TETR+OCTA+DODE+ICOS", 5, type);
  if (k == 0) return;
  draw_solid(ctx, Back::kClosed, false, nullptr, 0.0, [&](int side) {
    if (k == 1)
      qqbox3(ctx, c[0], c[1], c[2], s, s, s, side);
    else
      qqplt3(ctx, c[0], c[1], c[2], s, k - 1, side);
  });
}

extern "C" void symb3d(int nsym, double xm, double ym, double zm) {
  PlotContext* ctx = solid_routine("sym3d", true, 1);
  if (!ctx) return;
  // The user may pass 0 to 5 here, although qqsym3 itself would wrap larger numbers.
  if (qqrang(ctx, nsym, 0, 5)) return;
  double c[3];
  qqubox(ctx, xm, ym, zm, &c[0], &c[1], &c[2]);
  qqsym3(ctx, nsym, c[0], c[1], c[2]);
}

namespace talvek {

// Draws a single facet whose corners and reference points are already placed. Null reference
// pointers select the plane normal. Corner counts below 3 or above kPolyRoom are ignored without a
// warning, which protects the fixed arrays in facet(). Colours are fetched and restored on each
// call.
void qqfacn(PlotContext* ctx, double* x, double* y, double* z, int n, int side, const double* rx, const double* ry,
            const double* rz) {
  if (n < 3 || n > kPolyRoom) return;
  Facets f(ctx);
  f.facet(x, y, z, n, side, 0, rx, ry, rz);
}

}  // namespace talvek
