// Curves with a third and a fourth value: `curv3d` (a 3-D polyline or a
// tube through 3-D points, with flat or solid symbols, in the attribute
// cycle and the legend of the curves), `curv4d` (solid symbols coloured by
// a fourth value), `curve3` (2-D points coloured by a third value) and the
// tube radius `thkc3d`; `crvt3d` (a tube coloured segment by segment,
// with a radius at every point).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/geometry.h"
#include "draw/line_style.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "pixels/raster.h"
#include "plots/curves.h"
#include "raster/image_mode.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// A tube along the curve: the back side first when the visible side is
// BOTT or BOTH (with front and back attributes swapped), then the front
// side unless only the bottom is visible; inside a transparency group of
// its own when figures are made transparent.
void tube(PlotContext* ctx, const double* x, const double* y, const double* z, int n, const double* r, int nr,
          const int* colours, int nc) {
  const CoreArea& c = ctx->core;
  const bool group = c.ntprmd == 1 && c.ntpral != 255;
  if (group) qqtprs(ctx, 1);
  const int vis = ctx->g3d.nsurvs;
  if (vis == 2 || vis == 3) {
    qqswfb(ctx);
    qqtub3(ctx, x, y, z, n, r, nr, colours, nc, 1);
    qqswfb(ctx);
  }
  if (vis != 2) qqtub3(ctx, x, y, z, n, r, nr, colours, nc, 0);
  if (group) qqtprs(ctx, 2);
}

bool finite3(double x, double y, double z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// A point of a 3-D data routine that is skipped: missing (any value that
// is not a number: the chain has no place for it), or outside the axis
// box unless 3-D clipping is NONE. Also gives the box point without the
// user transformation, where the solids want it.
bool point_skipped(PlotContext* ctx, double x, double y, double z, double box[3]) {
  if (!finite3(x, y, z)) return true;
  double a[3];
  qqpos3(ctx, x, y, z, &a[0], &a[1], &a[2]);
  int code[3];
  if (ctx->g3d.nclp3d != 2 && qqreg3(ctx, a[0], a[1], a[2], code) != 0) return true;
  qqubox(ctx, x, y, z, &box[0], &box[1], &box[2]);
  return !finite3(box[0], box[1], box[2]);
}

int cycle_index(const PlotsArea& p) { return (p.ncvcyc >= 1 && p.ncvcyc <= 30) ? p.ncvcyc - 1 : 0; }

// The line style of the curve: the saved one, or the cycle's.
void curve_style(PlotContext* ctx, int style, int dashn, const int* dash) {
  DrawArea& dr = ctx->draw;
  if (ctx->plots.nchncv < 2) {
    dr.nlintp = style;
    if (dashn >= 1 && dashn <= 10) qqmyln(ctx, dash, dashn);
  } else {
    qqlsty(ctx, dr.nlincy[cycle_index(ctx->plots)]);
  }
}

// The 3-D polyline of curv3d in runs of finite points (a missing point
// lifts the pen), p parallel passes for a thick line.
void polyline3(PlotContext* ctx, const double* x, const double* y, const double* z, int n) {
  DrawArea& dr = ctx->draw;
  const double unit = ctx->core.xunit;
  const double passes_d = std::floor(ctx->plots.nthkcv * unit + 0.5);
  const int passes = passes_d >= 1.0 ? (passes_d > 10000.0 ? 10000 : static_cast<int>(passes_d)) : 1;
  for (int t = 1; t <= passes; ++t) {
    const int o = (t % 2 == 0) ? t / 2 : -(t / 2);
    qqflsh(ctx);
    dr.xsegof = o / unit;
    qqltrs(ctx);
    int i = 0;
    while (i < n) {
      while (i < n && !finite3(x[i], y[i], z[i])) ++i;
      int j = i;
      while (j < n && finite3(x[j], y[j], z[j])) ++j;
      if (j > i) qqcrv3(ctx, x + i, y + i, z + i, j - i);
      i = j;
    }
  }
  qqflsh(ctx);
  dr.xsegof = 0.0;
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void curv3d(const double* x, const double* y, const double* z, int n) {
  PlotContext* ctx = qqlevl(3, 3, "curv3d");
  if (!ctx) return;
  PlotsArea& p = ctx->plots;
  DrawArea& dr = ctx->draw;
  CoreArea& c = ctx->core;
  Graph3dArea& g = ctx->g3d;
  p.nshdon = 0;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  if (n < 1 || !x || !y || !z) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqchl3(ctx, x, y, z, n)) return;

  const int pattern = dr.npat;
  const int colour = dr.nclr;
  Hidden3dCall hidden{false, false, pattern};
  if ((p.nsym3m == 1 || p.ncrv3m == 1) && !qqh3bg(ctx, 0, &hidden)) return;
  const int check = c.nchek;
  const uint8_t noflp = c.nnoflp;
  c.nnoflp = 1;
  if (p.nchncv == 1 || p.nchncv == 3) qqsclr(ctx, dr.nclrcy[cycle_index(p)]);
  const int style = dr.nlintp;
  int dash[10];
  std::memcpy(dash, dr.ndash, sizeof dash);
  const int dashn = dr.ndashn;
  if (p.nchncv > 1) qqlsty(ctx, dr.nlincy[cycle_index(p)]);
  if (p.ncvrst == 1) {
    qqlgcv(ctx, p.ncvcyc);
    p.ncvrst = 0;
  }
  qqrng3(ctx, x, y, z, n);

  if (p.nincmk != 0) {
    const int curve_colour = dr.nclr;
    qqlsty(ctx, 0);
    if (p.nsymcl != -1) qqsclr(ctx, p.nsymcl);
    const bool solid = p.nsym3m == 1 || g.nzbfon || c.nimgon;
    const long long k = p.nincmk < 0 ? -static_cast<long long>(p.nincmk) : p.nincmk;
    for (long long i = 0; i < n; i += k) {
      const int j = static_cast<int>(i);
      double b[3];
      if (point_skipped(ctx, x[j], y[j], z[j], b)) continue;
      if (solid) {
        qqsym3(ctx, p.nsymb, b[0], b[1], b[2]);
      } else {
        double a[3], xp = 0.0, yp = 0.0;
        qqpos3(ctx, x[j], y[j], z[j], &a[0], &a[1], &a[2]);
        qqabs3(ctx, a[0], a[1], a[2], &xp, &yp);
        if (!std::isfinite(xp) || !std::isfinite(yp)) continue;
        qqsymb(ctx, p.nsymb, qqtrun(xp + 0.5), qqtrun(yp + 0.5));
      }
    }
    qqflsh(ctx);
    curve_style(ctx, style, dashn, dash);
    if (dr.nclr != curve_colour) qqsclr(ctx, curve_colour);
  }

  if (p.nincmk >= 0) {
    if (p.npolcv != kCurveLine) qqwarn(ctx, 14);
    if (p.ncrv3m == 1) {
      const double r[1] = {p.xthk3d};
      tube(ctx, x, y, z, n, r, 1, nullptr, 0);
    } else {
      polyline3(ctx, x, y, z, n);
    }
  }

  qqh3en(ctx, hidden);
  if (dr.nclr != colour) qqsclr(ctx, colour);
  if (p.nchncv > 1) {
    dr.nlintp = style;
    if (dashn >= 1 && dashn <= 10) qqmyln(ctx, dash, dashn);
  }
  c.nnoflp = noflp;
  c.nchek = check;
  if (p.ncvchg == p.ninccv) {
    p.ncvchg = 0;
    qqchna(ctx);
  } else if (p.ncvchg < INT32_MAX) {
    ++p.ncvchg;
  }
}

extern "C" void curv4d(const double* x, const double* y, const double* z, const double* w, int n) {
  PlotContext* ctx = qqlevl(3, 3, "curv4d");
  if (!ctx) return;
  PlotsArea& p = ctx->plots;
  DrawArea& dr = ctx->draw;
  Graph3dArea& g = ctx->g3d;
  ShadingArea& sh = g.shd;
  p.nshdon = 0;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  if (n < 1 || !x || !y || !z || !w) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqchl3(ctx, x, y, z, n)) return;

  double range[2] = {0.0, 0.0};
  if (g.nzscal == 1) {
    range[0] = g.xzscal[0];
    range[1] = g.xzscal[1];
  } else {
    bool any = false;
    for (int i = 0; i < n; ++i) {
      if (std::isnan(w[i])) continue;
      range[0] = any ? std::min(range[0], w[i]) : w[i];
      range[1] = any ? std::max(range[1], w[i]) : w[i];
      any = true;
    }
  }
  qqzscl(ctx, range[0], range[1]);

  const int pattern = dr.npat;
  const int colour = dr.nclr;
  const int visible = g.nsurvs;
  if (g.nsurvs == 0) g.nsurvs = 3;
  const bool lit = sh.nlight == 1;
  double front[3], back[3];
  std::copy(sh.xmtdff, sh.xmtdff + 3, front);
  std::copy(sh.xmtdfb, sh.xmtdfb + 3, back);
  Hidden3dCall hidden;
  if (qqh3bg(ctx, 0, &hidden)) {
    const uint8_t noflp = ctx->core.nnoflp;
    ctx->core.nnoflp = 1;
    qqrng3(ctx, x, y, z, n);
    for (int i = 0; i < n; ++i) {
      double b[3];
      if (point_skipped(ctx, x[i], y[i], z[i], b)) continue;
      const int cw = qqzclr(ctx, w[i]);
      if (lit) {
        qqcrgb(ctx, cw, &sh.xmtdff[0], &sh.xmtdff[1], &sh.xmtdff[2]);
        std::copy(sh.xmtdff, sh.xmtdff + 3, sh.xmtdfb);
      }
      qqsclr(ctx, cw);
      qqsym3(ctx, p.nsymb, b[0], b[1], b[2]);
    }
    qqh3en(ctx, hidden);
    ctx->core.nnoflp = noflp;
  }
  if (dr.nclr != colour) qqsclr(ctx, colour);
  if (dr.npat != pattern) qqpatn(ctx, pattern);
  g.nsurvs = visible;
  if (lit) {
    std::copy(front, front + 3, sh.xmtdff);
    std::copy(back, back + 3, sh.xmtdfb);
  }
}

extern "C" void curve3(const double* x, const double* y, const double* z, int n) {
  PlotContext* ctx = qqlevl(3, 3, "curve3");
  if (!ctx) return;
  if (ctx->axes.naxtyp == 3) {
    qqwarn(ctx, 35);
    return;
  }
  if (n < 1 || !x || !y || !z) return;
  const PlotsArea& p = ctx->plots;
  DrawArea& dr = ctx->draw;
  const int colour = dr.nclr;
  qqclpa(ctx, 0);
  if (p.ncrvmd == 1) {
    for (int i = 0; i < n; ++i) {
      if (qqnan(ctx, x[i]) || qqnan(ctx, y[i]) || qqnan(ctx, z[i])) continue;
      qqsclr(ctx, qqzclr(ctx, z[i]));
      double xp = 0.0, yp = 0.0;
      qqrel2(ctx, x[i], y[i], &xp, &yp);
      if (!std::isfinite(xp) || !std::isfinite(yp)) continue;
      qqsymb(ctx, p.nsymb, qqtrun(xp + 0.5), qqtrun(yp + 0.5));
    }
  } else {
    const int* cell = ctx->axes.nres;
    for (int i = 0; i < n; ++i) qqzrec(ctx, x[i], y[i], z[i], cell[0], cell[1]);
  }
  qqflsh(ctx);
  qqclpa(ctx, 1);
  if (dr.nclr != colour) qqsclr(ctx, colour);
}

extern "C" void crvt3d(const double* x, const double* y, const double* z, const double* r, const int* ic, int n) {
  PlotContext* ctx = qqlevl(3, 3, "crvt3d");
  if (!ctx) return;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  if (n < 2 || !x || !y || !z || !r || !ic) {
    qqwint(ctx, 2, n);
    return;
  }
  if (qqchl3(ctx, x, y, z, n)) return;
  DrawArea& dr = ctx->draw;
  const int colour = dr.nclr;
  Hidden3dCall hidden;
  if (!qqh3bg(ctx, 0, &hidden)) return;
  qqrng3(ctx, x, y, z, n);
  tube(ctx, x, y, z, n, r, n, ic, n);
  qqh3en(ctx, hidden);
  if (dr.nclr != colour) qqsclr(ctx, colour);
}

extern "C" void thkc3d(double radius) {
  PlotContext* ctx = qqpctx("thkc3d");
  if (!(radius > 0.0) || !std::isfinite(radius)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->plots.xthk3d = radius;
}
