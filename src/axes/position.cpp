// The position transform from user to plot coordinates for every kind of
// axis system (rectangular, logarithmic, polar, Smith chart, the map
// projections and the user map projection), the Smith-chart reflection
// coefficients, lengths in polar and Smith systems, and the three user
// callbacks the library keeps for a script: the map projection, the pie
// segment and the window callback.
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/core.h"
#include "screen/pixel_device.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr double kPole = 1e-35;  // below this a Smith-chart division has no value
constexpr double kFar = 1e35;    // the value given in place of infinity

double bounded(double v) {
  if (std::isnan(v)) return v;
  return std::clamp(v, -1.0e6, 1.0e6);
}

// One user value of axis i (0 X, 1 Y) as the value its scaling counts in:
// log10 on a logarithmic axis, the neglog substitute for values <= 0.
double scaled(const AxisArea& a, double v, int i) {
  if (!a.axis[i].lent.nlog) return v;
  if (v <= 0 && a.nneglg == 1) return a.xneglg;
  return std::log10(v);
}

// The transform of every system kind; maps = false leaves the map branch
// out (qqrel2).
void transform(PlotContext* ctx, double x, double y, double* xp, double* yp, bool maps) {
  const AxisArea& a = ctx->axes;
  const double fx = a.xaxfac[0], fy = a.xaxfac[1], x0 = a.xaxofs[0], y0 = a.xaxofs[1];
  const double pi = ctx->core.xpi;
  if (a.naxtyp == 1) {
    const double r = x * fx;
    const double turn = a.npolzr * pi * 0.5;
    const double phi = a.npoldr == 1 ? turn + (2.0 * pi - y) : turn + y;
    *xp = std::cos(phi) * r + a.naxorg[0];
    *yp = a.naxorg[1] - std::sin(phi) * r;
    return;
  }
  if (a.naxtyp == 4) {
    double gx = 0.0, gy = 0.0;
    qqgrco(ctx, x, y, &gx, &gy);
    *xp = (gx + 1.0) * fx + x0;
    *yp = y0 - (gy + 1.0) * fy;
    return;
  }
  if (maps && a.nproj != 0 && (a.naxtyp == 2 || a.naxtyp == 3)) {
    if (a.nproj == 100) {
      double u = x, v = y;
      qqcbkc(ctx, &u, &v);
      *xp = x0 + u;
      *yp = y0 - v;
      return;
    }
    if (a.nproj >= 1 && a.nproj <= 39) {
      qqmpos(ctx, x, y, xp, yp);
      return;
    }
  }
  *xp = bounded((scaled(a, x, 0) - a.xaxscx[0]) * fx + x0);
  *yp = bounded(y0 - (scaled(a, y, 1) - a.xaxscy[0]) * fy);
}

// A callback stored in its by-value type, called in another form.
template <typename To, typename From>
To as_form(From f) {
  return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

}  // namespace

void qqpos2(PlotContext* ctx, double x, double y, double* xp, double* yp) { transform(ctx, x, y, xp, yp, true); }

void qqrel2(PlotContext* ctx, double x, double y, double* xp, double* yp) { transform(ctx, x, y, xp, yp, false); }

int qqrlen(PlotContext* ctx, double length) {
  const AxisArea& a = ctx->axes;
  if (a.naxtyp == 4) {
    double x1 = 0.0, y1 = 0.0, x0 = 0.0, y0 = 0.0;
    qqpos2(ctx, length, 0.0, &x1, &y1);
    qqpos2(ctx, 0.0, 0.0, &x0, &y0);
    return qqtrun(std::fabs(x1 - x0) + 0.5);
  }
  if (a.naxtyp == 1) return qqtrun(std::fabs(length * a.xaxfac[0]) + 0.5);
  return 0;
}

void qqgrco(const PlotContext* ctx, double re, double im, double* x, double* y) {
  if (ctx->axes.naxsym == 1) {
    const double q = re * re + im * im;
    if (q < kPole) {
      *x = 1.0;
      *y = 0.0;
      return;
    }
    re = re / q;
    im = -im / q;
  }
  const double d = (re + 1.0) * (re + 1.0) + im * im;
  if (d < kPole) {
    *x = -1.0;
    *y = 0.0;
    return;
  }
  *x = ((re - 1.0) * (re + 1.0) + im * im) / d;
  *y = 2.0 * im / d;
}

void qqgico(const PlotContext* ctx, double x, double y, double* re, double* im) {
  const double d = (1.0 - x) * (1.0 - x) + y * y;
  if (d < kPole) {
    *re = kFar;
    *im = 0.0;
    return;
  }
  double r = ((1.0 - x) * (1.0 + x) - y * y) / d, i = 2.0 * y / d;
  if (ctx->axes.naxsym == 1) {
    const double q = r * r + i * i;
    if (q < kPole) {
      r = kFar;
      i = 0.0;
    } else {
      r = r / q;
      i = -i / q;
    }
  }
  *re = r;
  *im = i;
}

// ---- User callbacks ---------------------------------------------------------

void qqcbks(PlotContext* ctx, ProjectionCallback callback, int flag) {
  PixelDevice* dev = qqwsta(ctx, 1);
  if (dev && flag == 1) dev->prjcbk = callback;
}

void qqcbkp(PlotContext* ctx, PieCallback callback) {
  if (PixelDevice* dev = qqwsta(ctx, 1)) dev->piecbk = callback;
}

void qqcbkw(PlotContext* ctx, WindowCallback callback, int flag) {
  if (PixelDevice* dev = qqwsta(ctx, 1)) dev->wincbk = flag == 1 ? callback : nullptr;
}

void qqcbkc(PlotContext* ctx, double* x, double* y) {
  const PixelDevice* dev = ctx->ptr.pwin;
  if (dev && dev->prjcbk) dev->prjcbk(x, y);
}

void qqcbki(PlotContext* ctx, int* segment, double* value, double* percentage, int* radius, int* offset,
            double* angle, int* xshift, int* yshift, int* draw_segment, int* draw_label) {
  const PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->piecbk) return;
  if (dev->cbkref == 1)
    as_form<PieCallbackRef>(dev->piecbk)(segment, value, percentage, radius, offset, angle, xshift, yshift,
                                         draw_segment, draw_label);
  else
    dev->piecbk(*segment, *value, *percentage, radius, offset, angle, xshift, yshift, draw_segment,
                draw_label);
}

void qqpcbk(PlotContext* ctx, int segment, double value, double percentage, int* radius, int* offset,
            double* angle, int* xshift, int* yshift, int* draw_segment, int* draw_label) {
  qqcbki(ctx, &segment, &value, &percentage, radius, offset, angle, xshift, yshift, draw_segment,
         draw_label);
}

void qqcbwn(PlotContext* ctx, int window, int x, int y, int w, int h) {
  const PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->wincbk) return;
  if (dev->cbkref == 1)
    as_form<WindowCallbackRef>(dev->wincbk)(&window, &x, &y, &w, &h);
  else
    dev->wincbk(window, x, y, w, h);
}

}  // namespace talvek

using namespace talvek;

extern "C" void pos2pt(double x, double y, double* xp, double* yp) {
  PlotContext* ctx = qqgctx();
  if (!ctx) {
    // Without a context there is no axis system to convert in.
    *xp = 0.0;
    *yp = 0.0;
    return;
  }
  qqpos2(ctx, x, y, xp, yp);
  const CoreArea& c = ctx->core;
  if (c.npgorg == 1 && c.nnoflp != 1) *yp = c.npagy - *yp;
}

extern "C" void getrco(double re, double im, double* x, double* y) {
  PlotContext* ctx = qqlevl(1, 3, "getrco");
  if (ctx) qqgrco(ctx, re, im, x, y);
}

extern "C" void getico(double x, double y, double* re, double* im) {
  PlotContext* ctx = qqlevl(1, 3, "getico");
  if (ctx) qqgico(ctx, x, y, re, im);
}

extern "C" void setcbk(TlvProjectionFunc callback, const char* key) {
  PlotContext* ctx = qqlevl(0, 3, "setcbk");
  if (!ctx) return;
  if (qqkeyw(ctx, "MYPR", 1, key) == 1) qqcbks(ctx, callback, 1);
}

extern "C" void piecbk(TlvPieFunc callback) {
  PlotContext* ctx = qqlevl(1, 3, "piecbk");
  if (!ctx) return;
  qqcbkp(ctx, callback);
  ctx->plots.npiecb = 1;
}

extern "C" void wincbk(TlvWindowFunc callback, const char* key) {
  PlotContext* ctx = qqlevl(1, 3, "wincbk");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "SIZE+NOSI", 2, key);
  if (k) qqcbkw(ctx, callback, k);
}
