// The library's quick plots: a complete plot in one call. Each opens the
// output when no plot is open (the screen unless a format was chosen),
// draws the page frame, an axis system scaled to the data or to the fixed
// scaling of qplscl, the data with the ordinary routine of its kind and
// the titles, and ends the plot (qplcrv only with LAST).
//
// Apart from their own few checks every step is a call of a public
// routine, which checks and reports its own failures under its own name.
#include "session/quickplots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "axes/axes.h"
#include "core/context.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"

namespace talvek {

namespace {

const char* const kAxisNames[3] = {"X", "Y", "Z"};

// The most contour levels of qplcon.
constexpr int kMaxQuickLevels = 1000;

// Opens the output at level 0 and draws the page frame in the device's
// own font.
void open_plot(PlotContext* ctx) {
  if (ctx->core.nlevel == 0) {
    // No output chosen yet: the device code has no output.
    if (!qqdops(ctx->core.ndev)) metafl("cons");
    tlvini();
  }
  pagera();
  hwfont();
}

// The four values an axis-system routine receives for one axis: the fixed
// scaling of qplscl, or zeros after automatic scaling from the data.
void scale_axis(PlotContext* ctx, int axis, const double* values, int n, double out[4]) {
  const PlotsArea& p = ctx->plots;
  if (p.nqplsc[axis]) {
    for (int k = 0; k < 4; ++k) out[k] = p.xqplsc[axis][k];
    return;
  }
  setscl(values, n, kAxisNames[axis]);
  for (int k = 0; k < 4; ++k) out[k] = 0.0;
}

// The curve plots of qplot, qplsca and qplcrv FIRS: scaling, axis system,
// curve and titles.
void curve_plot(PlotContext* ctx, const double* x, const double* y, int n) {
  double sx[4], sy[4];
  scale_axis(ctx, 0, x, n, sx);
  scale_axis(ctx, 1, y, n, sy);
  graf(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3]);
  curve(x, y, n);
  title();
}

// Smallest and largest of n values, from element 0; false for none.
// Values without data (not finite) are passed over while a finite one
// exists.
bool min_max(const double* v, long long n, double* lo, double* hi) {
  if (n < 1) return false;
  *lo = *hi = v[0];
  bool finite = std::isfinite(v[0]);
  for (long long i = 1; i < n; ++i) {
    if (!std::isfinite(v[i])) continue;
    if (!finite) *lo = *hi = v[i];
    finite = true;
    *lo = std::min(*lo, v[i]);
    *hi = std::max(*hi, v[i]);
  }
  return true;
}

// A matrix of n x m values needs n and m of at least 1: warning 2 with the
// offending size otherwise.
bool matrix_sizes(PlotContext* ctx, int n, int m) {
  if (n >= 1 && m >= 1) return true;
  qqwint(ctx, 2, n < 1 ? n : m);
  return false;
}

// Opens the page of a matrix plot and scales its axes: x over 1..n, y over
// 1..m and, when sz is given, z over the matrix values.
void matrix_scales(PlotContext* ctx, const double* z, int n, int m, double* sx, double* sy, double* sz) {
  const double xr[2] = {1.0, static_cast<double>(n)}, yr[2] = {1.0, static_cast<double>(m)};
  open_plot(ctx);
  scale_axis(ctx, 0, xr, 2, sx);
  scale_axis(ctx, 1, yr, 2, sy);
  if (!sz) return;
  // The Z scaling spans the values with data: values that are not finite
  // (missing data) are passed over.
  double zr[2] = {0.0, 0.0};
  min_max(z, static_cast<long long>(n) * m, &zr[0], &zr[1]);
  scale_axis(ctx, 2, zr, 2, sz);
}

}  // namespace

void qqqcel(PlotContext* ctx, const double* x, int nx, const double* y, int ny, const double* z) {
  if (nx < 2 || ny < 2) return;
  qqclpa(ctx, 0);
  for (int i = 0; i < nx; ++i) {
    const int k = i + 1 < nx ? i + 1 : i - 1;
    const long long w = std::llabs(static_cast<long long>(nxposn(x[k])) - nxposn(x[i])) + 1;
    for (int j = 0; j < ny; ++j) {
      const int l = j + 1 < ny ? j + 1 : j - 1;
      const long long h = std::llabs(static_cast<long long>(nyposn(y[l])) - nyposn(y[j])) + 1;
      // A value without data (not finite) leaves its cell empty.
      const double v = z[static_cast<long long>(i) * ny + j];
      if (!std::isfinite(v)) continue;
      qqzrec(ctx, x[i], y[j], v, static_cast<int>(std::min(w, 10000000LL)), static_cast<int>(std::min(h, 10000000LL)));
    }
  }
  qqclpa(ctx, 1);
}

}  // namespace talvek

using namespace talvek;

extern "C" void qplot(const double* x, const double* y, int n) {
  PlotContext* ctx = qqlevl(0, 3, "qplot");
  if (!ctx) return;
  open_plot(ctx);
  curve_plot(ctx, x, y, n);
  tlvfin();
}

extern "C" void qplsca(const double* x, const double* y, int n) {
  PlotContext* ctx = qqlevl(0, 3, "qplsca");
  if (!ctx) return;
  open_plot(ctx);
  incmrk(-1);
  curve_plot(ctx, x, y, n);
  tlvfin();
}

extern "C" void qplcrv(const double* x, const double* y, int n, const char* copt) {
  PlotContext* ctx = qqlevl(0, 3, "qplcrv");
  if (!ctx) return;
  const int key = qqkeyw(ctx, "FIRS+NEXT+LAST", 3, copt);
  if (key == 0) return;
  if (key == 1) {
    open_plot(ctx);
    curve_plot(ctx, x, y, n);
    sendbf();
    return;
  }
  if (ctx->core.nlevel < 2) {
    qqwarn(ctx, 3);
    return;
  }
  curve(x, y, n);
  if (key == 2)
    sendbf();
  else
    tlvfin();
}

extern "C" void qplbar(const double* y, int n) {
  PlotContext* ctx = qqlevl(0, 3, "qplbar");
  if (!ctx) return;
  if (n > 100) {
    qqcmsg(ctx, "Too many points");
    qqwarn(ctx, 112);
    n = 100;
  }
  const int count = std::max(n, 0);
  std::vector<double> xs(static_cast<size_t>(std::max(count, 1))), zeros(xs.size(), 0.0);
  double top = 0.0;
  for (int i = 0; i < count; ++i) {
    xs[i] = i + 1;
    if (y[i] > top) top = y[i];
  }
  const double xr[2] = {0.5, count + 0.5}, yr[2] = {0.0, 1.5 * top};
  open_plot(ctx);
  double sx[4], sy[4];
  scale_axis(ctx, 0, xr, 2, sx);
  scale_axis(ctx, 1, yr, 2, sy);
  graf(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3]);
  shdpat(16);
  labpos("outside", "bars");
  labels("second", "bars");
  bars(xs.data(), zeros.data(), y, n);
  color("fore");
  title();
  tlvfin();
}

extern "C" void qplpie(const double* x, int n) {
  PlotContext* ctx = qqlevl(0, 3, "qplpie");
  if (!ctx) return;
  open_plot(ctx);
  chnpie("both");
  for (int i = 1; i <= 30; ++i) patcyc(i, 16);
  labels("none", "pie");
  piegrf(" ", 0, x, n);
  endgrf();
  // The outlines in the foreground colour with the values outside.
  shdpat(0);
  color("fore");
  chnpie("none");
  labels("data", "pie");
  labpos("external", "pie");
  piegrf(" ", 0, x, n);
  title();
  tlvfin();
}

extern "C" void qplclr(const double* z, int n, int m) {
  PlotContext* ctx = qqlevl(0, 3, "qplclr");
  if (!ctx || !matrix_sizes(ctx, n, m)) return;
  double sx[4], sy[4], sz[4];
  matrix_scales(ctx, z, n, m, sx, sy, sz);
  autres(n, m);
  graf3(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3], sz[0], sz[1], sz[2], sz[3]);
  // One cell of the automatic resolution per matrix element.
  if (ctx->core.nlevel >= 2) {
    int rx = 1, ry = 1;
    getres(&rx, &ry);
    qqclpa(ctx, 0);
    // A value without data (not finite) leaves its cell empty.
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) {
        const double v = z[static_cast<long long>(i) * m + j];
        if (std::isfinite(v)) qqzrec(ctx, i + 1.0, j + 1.0, v, rx, ry);
      }
    qqclpa(ctx, 1);
  }
  title();
  tlvfin();
}

extern "C" void qplcon(const double* z, int n, int m, int nlev) {
  PlotContext* ctx = qqlevl(0, 3, "qplcon");
  if (!ctx || !matrix_sizes(ctx, n, m)) return;
  // More levels than a plot can show would only keep the contour
  // routine busy for a very long time.
  if (nlev < 1 || nlev > kMaxQuickLevels) {
    qqcmsg(ctx, "Bad number of levels");
    qqwarn(ctx, 113);
    nlev = 8;
  }
  double zmin = 0, zmax = 0;
  min_max(z, static_cast<long long>(n) * m, &zmin, &zmax);
  const double step = nlev == 1 ? 0.0 : (zmax - zmin) / (nlev - 1);
  double sx[4], sy[4];
  matrix_scales(ctx, z, n, m, sx, sy, nullptr);
  labels("float", "contour");
  graf(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3]);
  const double unit = ctx->core.xunit > 0 ? ctx->core.xunit : 1.0;
  height(static_cast<int>(std::lround(25.0 / unit)));
  for (int i = 0; i < nlev; ++i) conmat(z, n, m, zmin + i * step);
  height(static_cast<int>(std::lround(36.0 / unit)));
  title();
  tlvfin();
}

extern "C" void qplsur(const double* z, int n, int m) {
  PlotContext* ctx = qqlevl(0, 3, "qplsur");
  if (!ctx || !matrix_sizes(ctx, n, m)) return;
  double sx[4], sy[4], sz[4];
  matrix_scales(ctx, z, n, m, sx, sy, sz);
  graf3d(sx[0], sx[1], sx[2], sx[3], sy[0], sy[1], sy[2], sy[3], sz[0], sz[1], sz[2], sz[3]);
  surmat(z, n, m, 1, 1);
  title();
  tlvfin();
}

extern "C" void qplscl(double a, double e, double org, double step, const char* cax) {
  PlotContext* ctx = qqlevl(0, 3, "qplscl");
  if (!ctx) return;
  char key[4];
  qqkeyu(cax ? cax : "", key, 3);
  PlotsArea& p = ctx->plots;
  for (int axis = 0; axis < 3; ++axis) {
    const char reset[4] = {kAxisNames[axis][0], 'R', 'E', 0};
    if (std::strcmp(key, reset) == 0) {
      p.nqplsc[axis] = 0;
      return;
    }
  }
  if (std::strcmp(key, "RES") == 0) {
    for (int axis = 0; axis < 3; ++axis) p.nqplsc[axis] = 0;
    return;
  }
  for (const char* c = cax ? cax : ""; *c; ++c) {
    const char u = static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 32 : *c);
    const int axis = u == 'X' ? 0 : u == 'Y' ? 1 : u == 'Z' ? 2 : -1;
    if (axis < 0) continue;
    p.nqplsc[axis] = 1;
    p.xqplsc[axis][0] = a;
    p.xqplsc[axis][1] = e;
    p.xqplsc[axis][2] = org;
    p.xqplsc[axis][3] = step;
  }
}
