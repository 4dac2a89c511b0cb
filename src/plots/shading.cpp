// Shading between two curves (`shdcrv`).
#include <cmath>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "talvek.h"

using namespace talvek;

namespace {

constexpr int kPatternCycle = 30;

}  // namespace

extern "C" void shdcrv(const double* x1, const double* y1, int n1, const double* x2, const double* y2, int n2) {
  PlotContext* ctx = qqlevl(2, 3, "shdcrv");
  if (!ctx) return;
  if (n1 < 1 || n2 < 1 || !x1 || !y1 || !x2 || !y2) {
    qqwint(ctx, 2, n1 < 1 ? n1 : n2);
    return;
  }
  PlotsArea& p = ctx->plots;
  if (p.nshdcs < INT32_MAX) ++p.nshdcs;
  p.nshdon = 1;
  if (qqchlg(ctx, x1, y1, n1) != 0 || qqchlg(ctx, x2, y2, n2) != 0) return;
  // The first curve forwards and the second backwards make one polygon,
  // which may cross itself: the fill decides what is inside.
  const size_t n = static_cast<size_t>(n1) + static_cast<size_t>(n2);
  double* ux = static_cast<double*>(qqcall(4 * n, sizeof(double)));
  if (!ux) {
    qqwarn(ctx, 53);
    return;
  }
  double* uy = ux + n;
  double* px = ux + 2 * n;
  double* py = ux + 3 * n;
  for (int i = 0; i < n1; ++i) {
    ux[i] = x1[i];
    uy[i] = y1[i];
  }
  for (int i = 0; i < n2; ++i) {
    ux[n1 + i] = x2[n2 - 1 - i];
    uy[n1 + i] = y2[n2 - 1 - i];
  }
  qqlgcv(ctx, p.nshdcs);
  qqrng2(ctx, ux, uy, static_cast<int>(n));
  int m = 0;
  for (size_t i = 0; i < n; ++i) {
    qqpos2(ctx, ux[i], uy[i], &px[m], &py[m]);
    // A point without a plot position is left out.
    if (std::isfinite(px[m]) && std::isfinite(py[m])) ++m;
  }
  const DrawArea& d = ctx->draw;
  qqclpa(ctx, 0);
  if (m > 0) {
    if (d.narlin == 1) qqpoly(ctx, px, py, m);
    if (d.narfil != 0) qqfpol(ctx, px, py, m);
  }
  qqclpa(ctx, 1);
  qqfree(ux);
  // The next call fills with the next pattern of the cycle.
  int k = (p.nshdcs + 1) % kPatternCycle;
  if (k == 0) k = kPatternCycle;
  qqpatn(ctx, d.npatcy[k - 1]);
}
