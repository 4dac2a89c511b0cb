// The one road of shaded 3-D output to the device: the gate of the shaded
// routines, the z-buffer (the depth buffer of the pixel output, or of a
// picture of its own on page formats, placed on the page at its end), and
// the 3-D primitives (segments, closed polylines, points, polygons) that
// choose between the z-buffer, the depth list, flat output through the
// drawing kernel and PLY export.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "pixels/raster.h"
#include "raster/image_mode.h"
#include "talvek.h"

namespace talvek {

namespace {

// The output can hold a z-buffer: a pixel surface of its own, or a page
// format that renders it into a picture of its own.
bool zbuffer_output(const PlotContext* ctx) {
  const DeviceOps* ops = ctx->draw.pdops;
  return qqdflg(ctx, kDcPixels) || (ops && ops->image && ops->zbfk > 0.0);
}

// Both the start and the end of qqzbuf ask this to decide whether the window size is swapped for
// the picture size and back. The answer must be the same at both ends, because nzbsiz is filled at
// the start.
bool page_picture(const PlotContext* ctx) {
  const DeviceOps* ops = ctx->draw.pdops;
  return ops && ops->image && ops->zbfk > 0.0;
}

// True with a running z-buffer or with image mode alone. The primitives then convert with qqzpix
// and write pixels; otherwise they go through the drawing kernel in plot coordinates.
bool pixel_shading(const PlotContext* ctx) { return ctx->g3d.nzbfon != 0 || ctx->core.nimgon != 0; }

void message(PlotContext* ctx, int number, const char* text) {
  qqcmsg(ctx, text);
  qqwarn(ctx, number);
}

// Clips the segment a -> b (box points) under the 3-D clipping mode and
// projects it; false when nothing of it has an image.
bool project_segment(PlotContext* ctx, const double a[3], const double b[3], double u[2], double v[2], double d[2]) {
  // Clipping works on copies, so the caller's points stay as they are while the cut ends are what
  // gets projected below.
  double s[3] = {a[0], a[1], a[2]}, e[3] = {b[0], b[1], b[2]};
  const int mode = ctx->g3d.nclp3d;
  int code[3];
  // Mode 0 cuts at the box before the view matrix is applied. The cut is needed just when an end
  // lies outside, and a segment that misses the box ends here.
  if (mode == 0 && (qqreg3(ctx, s[0], s[1], s[2], code) || qqreg3(ctx, e[0], e[1], e[2], code)) &&
      !qqclpb(ctx, s, e))
    return false;
  double hs[4], he[4];
  qqmatv(ctx, s[0], s[1], s[2], hs);
  qqmatv(ctx, e[0], e[1], e[2], he);
  // Mode 1 cuts in homogeneous coordinates, so it has to come before qqprj3 and before the
  // division by h[3] below.
  if (mode == 1 && (qqhrej(hs) || qqhrej(he)) && !qqclph(hs, he)) return false;
  const double* h[2] = {hs, he};
  for (int i = 0; i < 2; ++i) {
    if (!qqprj3(ctx, h[i], &u[i], &v[i])) return false;
    d[i] = h[i][2] / h[i][3];
  }
  return true;
}

// Mean depth of n corners (NaN when a corner has none; the depth list
// sorts such polygons as the farthest).
double mean_depth(const double* d, int n) {
  // One NaN depth makes the whole sum NaN, which is the mark the depth list expects. qqply3 calls
  // this with at least three corners, so n is not zero.
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += d[i];
  return s / n;
}

}  // namespace

void qqzbdf(PlotContext* ctx) {
  ShadingArea& s = ctx->g3d.shd;
  s.nzbfmd = 1;
  s.xzbscl = 1.5;
  // A running z-buffer on a page format has its own factor here, and qqzpix needs it until the
  // end. Resetting it in between would put later points at the wrong pixels.
  if (!ctx->g3d.nzbfon) s.xrasfc = 1.0;
  s.ndbfmd = 1;
  s.nplyon = 0;
  ctx->g3d.nzscal = 0;
}

// Returns 0 when drawing may go on and 1 after a warning. A negative mode skips the output checks,
// and mode 1 also demands a running z-buffer or image mode.
int qqzbck(PlotContext* ctx, int mode) {
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return 1;
  }
  if (ctx->plots.nshdsf == 1 && mode >= 0) {
    if (!zbuffer_output(ctx)) {
      qqwarn(ctx, 40);
      return 1;
    }
    if (mode == 1 && !pixel_shading(ctx)) {
      message(ctx, 115, "No initialization of z-buffer");
      return 1;
    }
  }
  // Pen output still waiting goes out first, so that it keeps its place before the shaded figure.
  if (ctx->draw.npen > 0) qqflsh(ctx);
  return 0;
}

// Operation 0 starts the z-buffer and 1 ends it; other values go straight to qqwzbf (zbfres sends
// 2, zbfers 3). Status 0 means done, 1 refused, and 2 reports on the depth buffer: left over at a
// start, or absent for the later operations.
void qqzbuf(PlotContext* ctx, int op, int* status) {
  *status = 0;
  Graph3dArea& g = ctx->g3d;
  ShadingArea& s = g.shd;
  CoreArea& c = ctx->core;
  int* size = ctx->screen.nwinrc;
  if (op == 0) {
    if (g.nzbfon) {
      message(ctx, 120, "z-buffer is already in use");
      *status = 1;
      return;
    }
    if (!zbuffer_output(ctx)) {
      qqwarn(ctx, 40);
      *status = 1;
      return;
    }
    // Lines collected so far belong to the old surface, so they must leave before the size and the
    // factor change.
    qqflsh(ctx);
    g.nzbfsv = 1;
    const bool page = page_picture(ctx);
    if (page) {
      // The picture size and xrasfc share the product xzbscl * zbfk, so qqzpix maps the page edge
      // to the picture edge. With npagx 2000, xzbscl 1.5, xscale 1 and zbfk 0.5, xrasfc is 0.75
      // and the picture is 1500 pixels wide. The old size is saved first for the end or a failed
      // start.
      const double k = ctx->draw.pdops->zbfk;
      s.nzbsiz[0] = size[2];
      s.nzbsiz[1] = size[3];
      s.xrasfc = s.xzbscl * k;
      size[2] = saturate_int(c.npagx * s.xzbscl * c.xscale * k + 0.5, -1000000000, 1000000000);
      size[3] = saturate_int(c.npagy * s.xzbscl * c.xscale * k + 0.5, -1000000000, 1000000000);
    }
    // Image mode gives the primitives the picture; a script's own image
    // mode is used as it is and left to the script.
    s.nzbimg = 0;
    if (!c.nimgon) {
      imgini();
      // Read back after imgini, so the flag is set just when image mode really came on here and
      // has to be ended here.
      s.nzbimg = c.nimgon;
    }
    int err = 0;
    // With mode OFF no depth buffer is requested and err stays 0; the z-buffer then counts as
    // started with image mode alone.
    if (c.nimgon && s.nzbfmd == 1) qqwzbf(ctx, 0, &err);
    if (!c.nimgon || err == 1) {
      // Nothing half-started stays behind: the picture size, the factor
      // and image mode return to what they were, and no flag is set, so
      // no primitive targets a picture that does not exist.
      if (err == 1) qqwarn(ctx, 53);
      // Image mode is ended while the picture size is still in force; the old size comes back
      // afterwards. The regular end keeps the same order.
      if (s.nzbimg) qqimfn(ctx);
      s.nzbimg = 0;
      if (page) {
        size[2] = s.nzbsiz[0];
        size[3] = s.nzbsiz[1];
      }
      s.xrasfc = 1.0;
      g.nzbfsv = 0;
      *status = 1;
      return;
    }
    // Status 2 is not a refusal: the start goes on and the flag is set as usual.
    if (err == 2) *status = 2;  // a depth buffer left by an earlier start
    g.nzbfon = 1;
    return;
  }
  if (op == 1) {
    if (!g.nzbfon) {
      message(ctx, 115, "No initialization of z-buffer");
      *status = 1;
      return;
    }
    qqflsh(ctx);
    int err = 0;
    if (s.nzbfmd == 1) qqwzbf(ctx, 1, &err);
    if (s.nzbimg) qqimfn(ctx);
    s.nzbimg = 0;
    if (page_picture(ctx)) {
      size[2] = s.nzbsiz[0];
      size[3] = s.nzbsiz[1];
    }
    s.xrasfc = 1.0;
    g.nzbfsv = 0;
    g.nzbfon = 0;
    return;
  }
  // Without depth testing there is no depth buffer to act on, so these operations succeed without
  // doing anything.
  if (s.nzbfmd != 1) return;
  int err = 0;
  qqwzbf(ctx, op, &err);
  if (err == 2) {
    message(ctx, 115, "No initialization of z-buffer");
    *status = 2;
  }
}

// Closes whatever shaded output is still open. The depth list is ended while a running z-buffer is
// still open, so the order of the first two steps matters. PLY export is closed when its flag or
// its pointer is set, so a pointer left after the flag went off is handled too.
void qq3dfn(PlotContext* ctx) {
  int status = 0;
  if (ctx->g3d.shd.ndbfon) qqdpth(ctx, 1, 0, &status);
  if (ctx->g3d.nzbfon) qqzbuf(ctx, 1, &status);
  if (ctx->g3d.shd.nplyon || ctx->ptr.pply) {
    ctx->g3d.shd.nplyon = 0;
    qqplyf(ctx);
  }
}

// Projects without any clipping, unlike project_segment. On a return of 0 the depth is not
// written, so callers must test the result first.
int qqprjd(PlotContext* ctx, double x, double y, double z, double* u, double* v, double* d) {
  double h[4];
  qqmatv(ctx, x, y, z, h);
  if (!qqprj3(ctx, h, u, v)) return 0;
  *d = h[2] / h[3];
  return 1;
}

// Page mode 1 turns the page by a quarter: v gives the pixel column, and u runs back from npagx.
// With s 0.5, npagx 2000, origin (100, 50) and point (400, 300), the normal result is (250, 175)
// and the turned one (175, 750).
void qqzpix(const PlotContext* ctx, double u, double v, double* px, double* py) {
  const CoreArea& c = ctx->core;
  const double s = c.xscale * ctx->g3d.shd.xrasfc;
  if (c.npagmd == 1) {
    *px = (c.nyorg + v) * s;
    *py = (c.npagx - (c.nxorg + u)) * s;
  } else {
    *px = (c.nxorg + u) * s;
    *py = (c.nyorg + v) * s;
  }
}

// Writes straight to the raster without looking at the depth list or the flat path, so the caller
// must make sure that a picture exists, as zbflin does.
void qqzlin(PlotContext* ctx, double x1, double y1, double z1, double x2, double y2, double z2, int colour) {
  const double a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2};
  double u[2], v[2], d[2], px[2], py[2];
  if (!project_segment(ctx, a, b, u, v, d)) return;
  for (int i = 0; i < 2; ++i) qqzpix(ctx, u[i], v[i], &px[i], &py[i]);
  qqwzln(ctx, px, py, colour, d);
}

void qqlin3(PlotContext* ctx, const double* x, const double* y, const double* z, int n, int colour) {
  // While qqdbco reports true, lines are dropped for nsurmh below 3; qqply3 passes a mesh colour
  // along with each polygon it gives to the list.
  if (qqdbco(ctx) && ctx->g3d.shd.nsurmh < 3) return;
  const bool pixels = pixel_shading(ctx);
  bool coloured = false;
  for (int i = 0; i < n; ++i) {
    // The last corner joins back to the first: three points give the edges 0-1, 1-2 and 2-0.
    const int j = i + 1 < n ? i + 1 : 0;
    const double a[3] = {x[i], y[i], z[i]}, b[3] = {x[j], y[j], z[j]};
    double u[2], v[2], d[2];
    if (!project_segment(ctx, a, b, u, v, d)) continue;
    if (pixels) {
      double px[2], py[2];
      for (int k = 0; k < 2; ++k) qqzpix(ctx, u[k], v[k], &px[k], &py[k]);
      qqwzln(ctx, px, py, colour, d);
      continue;
    }
    // The colour is changed at the first visible segment, so a polyline that is clipped away
    // completely leaves the current colour alone.
    if (!coloured && colour != ctx->draw.nclr) qqsclr(ctx, colour);
    coloured = true;
    qqmove(ctx, u[0], v[0]);
    qqdraw(ctx, u[1], v[1]);
  }
}

void qqpnt3(PlotContext* ctx, const double* x, const double* y, const double* z, const int* colours, int n) {
  // h is half the length of each bar of the cross, and an even value is raised to the next odd
  // one: nhsym 30 gives 6 and then 7, and nhsym 3 gives 0 and then 1, so a small symbol does not
  // vanish.
  int h = ctx->plots.nhsym / 5;
  if (h % 2 == 0) ++h;
  const bool pixels = pixel_shading(ctx);
  const CoreArea& c = ctx->core;
  for (int i = 0; i < n; ++i) {
    int code[3];
    // The test looks at the centre alone. A marker is drawn whole or not at all, and its bars may
    // reach past the box.
    if (ctx->g3d.nclp3d == 0 && qqreg3(ctx, x[i], y[i], z[i], code)) continue;
    double hv[4];
    qqmatv(ctx, x[i], y[i], z[i], hv);
    if (ctx->g3d.nclp3d == 1 && qqhrej(hv)) continue;
    double u, v;
    if (!qqprj3(ctx, hv, &u, &v)) continue;
    const double d = hv[2] / hv[3];
    if (pixels) {
      // The bar length takes the same factor as qqzpix, so the cross keeps its plot size whatever
      // the picture scale. Both bars lie at the depth of the centre.
      const double s = c.xscale * ctx->g3d.shd.xrasfc;
      double px, py;
      qqzpix(ctx, u, v, &px, &py);
      const double dd[2] = {d, d};
      const double hx[2] = {px - h * s, px + h * s}, hy[2] = {py, py};
      qqwzln(ctx, hx, hy, colours[i], dd);
      const double vx[2] = {px, px}, vy[2] = {py - h * s, py + h * s};
      qqwzln(ctx, vx, vy, colours[i], dd);
      continue;
    }
    if (colours[i] != ctx->draw.nclr) qqsclr(ctx, colours[i]);
    // qqmova and qqdrwa are given positions with the page origin added, while qqmove and qqdraw
    // elsewhere here get them without it.
    const double ox = c.nxorg, oy = c.nyorg;
    qqmova(ctx, u - h + ox, v + oy);
    qqdrwa(ctx, u + h + ox, v + oy);
    qqmova(ctx, u + ox, v - h + oy);
    qqdrwa(ctx, u + ox, v + h + oy);
  }
}

// The arrays are working storage: clipping and the fan overwrite them. Each needs kPolyRoom
// elements even for a triangle, because a cut at the box can add corners.
void qqply3(PlotContext* ctx, double* x, double* y, double* z, double* r, double* g, double* b, int n, int colour) {
  if (n < 3) return;
  n = std::min(n, kPolyRoom);
  Graph3dArea& g3 = ctx->g3d;
  const ShadingArea& s = g3.shd;
  const bool pixels = pixel_shading(ctx);
  // Export comes before clipping and projection, so the file gets the whole polygon even when
  // little or none of it is visible. A failure gives a warning and drawing goes on.
  if (s.nplyon) {
    double ux[kPolyRoom], uy[kPolyRoom], uz[kPolyRoom], cr[kPolyRoom], cg[kPolyRoom], cb[kPolyRoom];
    double fr = 0, fg = 0, fb = 0;
    if (!pixels) qqcrgb(ctx, colour, &fr, &fg, &fb);
    for (int i = 0; i < n; ++i) {
      qqinv3(ctx, x[i], y[i], z[i], &ux[i], &uy[i], &uz[i]);
      cr[i] = pixels ? r[i] : fr;
      cg[i] = pixels ? g[i] : fg;
      cb[i] = pixels ? b[i] : fb;
    }
    int st = 0;
    qqplyb(ctx, ux, uy, uz, cr, cg, cb, n, &st);
    if (st) qqwarn(ctx, 53);
  }
  if (g3.nclp3d == 0) {
    // The box is centred on zero, so half its length is the limit on each axis: a length of 2
    // admits -1 to 1, faces included. Polygons fully inside skip the clipping.
    bool out = false;
    for (int i = 0; i < n && !out; ++i)
      out = std::fabs(x[i]) > g3.xbox3d[0] / 2 || std::fabs(y[i]) > g3.xbox3d[1] / 2 ||
            std::fabs(z[i]) > g3.xbox3d[2] / 2;
    if (out) n = qqclpp(ctx, x, y, z, r, g, b, n);
    if (n < 3) return;
  }
  double u[kPolyRoom], v[kPolyRoom], d[kPolyRoom];
  for (int i = 0; i < n; ++i) {
    double h[4];
    qqmatv(ctx, x[i], y[i], z[i], h);
    // In mode 1 one rejected corner drops the whole polygon, whereas project_segment shortens a
    // line.
    if (g3.nclp3d == 1 && qqhrej(h)) return;
    if (!qqprj3(ctx, h, &u[i], &v[i])) return;
    d[i] = h[2] / h[3];
  }
  // The list receives the projected corners with one depth for the whole polygon, for example 0.4
  // for corners at 0.2, 0.4 and 0.6. Filling and outline below are skipped.
  if (qqdbco(ctx)) {
    int st = 0;
    qqdsad(ctx, u, v, n, mean_depth(d, n), colour, s.nshd3d != 0 ? s.nshd3d : g3.nmshcl, &st);
    if (st) qqwarn(ctx, 53);
    return;
  }
  double px[kPolyRoom], py[kPolyRoom];
  if (pixels)
    for (int i = 0; i < n; ++i) qqzpix(ctx, u[i], v[i], &px[i], &py[i]);
  // The outline keeps the corners as they are before the fan moves them.
  double ou[kPolyRoom], ov[kPolyRoom], od[kPolyRoom];
  const bool outline = s.nsurmh == 1 || s.nsurmh == 2;
  if (outline) {
    std::copy(pixels ? px : u, (pixels ? px : u) + n, ou);
    std::copy(pixels ? py : v, (pixels ? py : v) + n, ov);
    std::copy(d, d + n, od);
  }
  // Draws the polygon as a fan around corner 0, always from slots 0 to 2. Five corners give the
  // triangles 0-1-2, 0-3-2 and 0-3-4. A fan covers the polygon correctly when it is convex.
  for (int k = 2; k < n; ++k) {
    if (k > 2) {
      // The new corner replaces the older of the two outer ones: odd k goes to slot 1 and even k
      // to slot 2, so the edge shared with the previous triangle stays in place.
      const int slot = k % 2 == 1 ? 1 : 2;
      px[slot] = px[k], py[slot] = py[k], u[slot] = u[k], v[slot] = v[k], d[slot] = d[k];
      r[slot] = r[k], g[slot] = g[k], b[slot] = b[k];
    }
    if (pixels) {
      qqwgtr(ctx, px, py, d, r, g, b);
    } else {
      qqtri(ctx, u, v, colour);
    }
  }
  if (!outline) return;
  // A negative mesh colour stands for the current colour.
  const int mesh = g3.nmshcl < 0 ? ctx->draw.nclr : g3.nmshcl;
  // 0 outlines every edge and 1 to n picks a single one; other values draw none. With e = 2, first
  // and last are both 1, the edge from corner index 1 to 2.
  const int e = s.nshd3d;
  if (e < 0 || e > n) return;
  const int first = e == 0 ? 0 : e - 1, last = e == 0 ? n - 1 : e - 1;
  if (pixels) {
    for (int i = first; i <= last; ++i) {
      const int j = i + 1 < n ? i + 1 : 0;
      const double lx[2] = {ou[i], ou[j]}, ly[2] = {ov[i], ov[j]}, ld[2] = {od[i], od[j]};
      qqwzln(ctx, lx, ly, mesh, ld);
    }
    return;
  }
  qqsclr(ctx, mesh);
  qqmove(ctx, ou[first], ov[first]);
  // One connected path: each step draws to the next corner, and index n - 1 leads back to corner
  // 0.
  for (int i = first; i <= last; ++i) qqdraw(ctx, ou[i + 1 < n ? i + 1 : 0], ov[i + 1 < n ? i + 1 : 0]);
  // Sends the outline out now, so that polygons drawn later can paint over it.
  qqflsh(ctx);
}

// The input is flat, without a depth of its own, so all three corners get depth 0.
void qqztrc(PlotContext* ctx, const double x[3], const double y[3], const int colours[3]) {
  double px[3], py[3], d[3] = {0, 0, 0}, r[3], g[3], b[3];
  for (int i = 0; i < 3; ++i) {
    qqzpix(ctx, x[i], y[i], &px[i], &py[i]);
    qqcrgb(ctx, colours[i], &r[i], &g[i], &b[i]);
  }
  qqwgtr(ctx, px, py, d, r, g, b);
}

namespace {

// A plot point (without the origin) as an integer pixel of the picture.
void integer_pixel(const PlotContext* ctx, double u, double v, int* px, int* py) {
  // Adding 0.5 rounds to the nearest pixel, 12.6 to 13 for example. The limits keep far-off points
  // within the range of int.
  double x = 0.0, y = 0.0;
  qqzpix(ctx, u, v, &x, &y);
  *px = saturate_int(x + 0.5, -1000000000, 1000000000);
  *py = saturate_int(y + 0.5, -1000000000, 1000000000);
}

// NaN and infinity have no pixel, so the two callers drop the whole figure when a single corner
// has one.
bool finite_corners(const double* x, const double* y, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
  return true;
}

}  // namespace

void qqptrc(PlotContext* ctx, const double x[3], const double y[3], const int colours[3]) {
  if (!finite_corners(x, y, 3)) return;
  int px[3], py[3];
  for (int i = 0; i < 3; ++i) integer_pixel(ctx, x[i], y[i], &px[i], &py[i]);
  qqwtrc(ctx, px, py, colours);
}

void qqpqdc(PlotContext* ctx, const double x[4], const double y[4], const int colours[4]) {
  if (!finite_corners(x, y, 4)) return;
  int px[4], py[4];
  for (int i = 0; i < 4; ++i) integer_pixel(ctx, x[i], y[i], &px[i], &py[i]);
  qqwqdc(ctx, px, py, colours, 1);
  qqwqdc(ctx, px, py, colours, 2);
}

}  // namespace talvek

using namespace talvek;

// The result is 0 for a start, 1 for a refusal and 2 for a start that found an earlier depth
// buffer, so a caller must not treat every nonzero value as failure.
extern "C" int zbfini(void) {
  PlotContext* ctx = qqlevl(1, 3, "zbfini");
  if (!ctx) return 1;
  if (!zbuffer_output(ctx)) {
    qqwarn(ctx, 40);
    return 1;
  }
  int status = 0;
  qqzbuf(ctx, 0, &status);
  return status;
}

// The status can be ignored, because qqzbuf has already given the warning when no z-buffer was
// running.
extern "C" void zbffin(void) {
  PlotContext* ctx = qqlevl(1, 3, "zbffin");
  if (!ctx) return;
  int status = 0;
  qqzbuf(ctx, 1, &status);
}

extern "C" void zbfres(void) {
  PlotContext* ctx = qqlevl(1, 3, "zbfres");
  if (!ctx) return;
  int status = 0;
  qqzbuf(ctx, 2, &status);
}

extern "C" void zbfers(void) {
  PlotContext* ctx = qqlevl(1, 3, "zbfers");
  if (!ctx) return;
  int status = 0;
  qqzbuf(ctx, 3, &status);
}

extern "C" void zbfmod(const char* mode) {
  PlotContext* ctx = qqpctx("zbfmod");
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, mode);
  // The keyword index 1 or 2 becomes the mode 0 or 1; an unknown keyword gives 0 and keeps the old
  // mode.
  if (k) ctx->g3d.shd.nzbfmd = static_cast<uint8_t>(k - 1);
}

extern "C" void zbfscl(double factor) {
  PlotContext* ctx = qqpctx("zbfscl");
  // Written as a negated range so that NaN is refused too. The factor is read when a z-buffer
  // starts, so a running picture keeps its size.
  if (!(factor >= 1.0 && factor <= 10.0)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->g3d.shd.xzbscl = factor;
}

extern "C" void zscale(double zmin, double zmax) {
  PlotContext* ctx = qqpctx("zscale");
  // Equal limits would leave a scale of length zero. A descending pair is accepted as it is.
  if (zmin == zmax || !std::isfinite(zmin) || !std::isfinite(zmax)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->g3d.xzscal[0] = zmin;
  ctx->g3d.xzscal[1] = zmax;
  ctx->g3d.nzscal = 1;
}

namespace {

// The checks of zbflin and zbftri after the level check.
bool zbuffer_drawing(PlotContext* ctx) {
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return false;
  }
  if (!ctx->g3d.nzbfon) {
    message(ctx, 115, "No initialization of z-buffer");
    return false;
  }
  return true;
}

}  // namespace

extern "C" void zbflin(double x1, double y1, double z1, double x2, double y2, double z2) {
  PlotContext* ctx = qqlevl(3, 3, "zbflin");
  if (!ctx || !zbuffer_drawing(ctx)) return;
  double a[3], b[3];
  // The user coordinates become box points first, the form in which project_segment clips and
  // projects.
  qqpos3(ctx, x1, y1, z1, &a[0], &a[1], &a[2]);
  qqpos3(ctx, x2, y2, z2, &b[0], &b[1], &b[2]);
  qqswop(ctx, 17, 0);
  qqzlin(ctx, a[0], a[1], a[2], b[0], b[1], b[2], ctx->draw.nclr);
  qqswop(ctx, 18, 0);
}

extern "C" void zbftri(const double* x, const double* y, const double* z, const int* ic) {
  PlotContext* ctx = qqlevl(3, 3, "zbftri");
  if (!ctx || !x || !y || !z || !ic || !zbuffer_drawing(ctx)) return;
  // Sized for the corners that clipping in qqply3 may add, not just for the three given ones.
  double bx[kPolyRoom], by[kPolyRoom], bz[kPolyRoom], r[kPolyRoom], g[kPolyRoom], b[kPolyRoom];
  for (int i = 0; i < 3; ++i) {
    qqcrgb(ctx, ic[i], &r[i], &g[i], &b[i]);
    qqpos3(ctx, x[i], y[i], z[i], &bx[i], &by[i], &bz[i]);
  }
  // The final 0 is the single colour of the flat path; with the z-buffer running, the fill takes
  // the corner colours instead.
  qqply3(ctx, bx, by, bz, r, g, b, 3, 0);
}
