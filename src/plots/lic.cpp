// Line integral convolution of 2-D fields (`licpts`, `licmod`) and the
// random texture it starts from (`txture`): a texture smeared by a box
// filter along the stream lines of the field, on the grid of the field's
// indices.
#include <cmath>

#include "core/core.h"
#include "core/memory.h"
#include "plots/stream.h"
#include "talvek.h"

namespace talvek {

namespace {

// One line of the integrator and the matrices the filter reads and writes.
struct LicLine {
  const double* x;
  const double* y;
  int r, s;
  const int* tex;
  int* hits;
  double* out;
  int nx, ny;
  int half;  // half length of the filter

  // Cell index of entry e, or -1 outside the grid.
  int cell(int e) const {
    const double cx = std::floor(x[e]), cy = std::floor(y[e]);
    if (!(cx >= 0 && cx < nx && cy >= 0 && cy < ny)) return -1;
    return static_cast<int>(cx) * ny + static_cast<int>(cy);
  }
  // Entries of the forward point k and the backward point k.
  int fwd(int k) const { return k; }
  int bwd(int k) const { return r + k; }
};

// Adds the sample of entry e (when it lies in the grid) to x and c, with
// sign +1 or -1.
void sample(const LicLine& l, int e, int sign, double* x, int* c) {
  const int m = l.cell(e);
  if (m < 0) return;
  *x += sign * static_cast<double>(l.tex[m]);
  *c += sign;
}

void deposit(const LicLine& l, int m, double a) {
  l.out[m] += a;
  ++l.hits[m];
}

// The filter at the seed.
void lic_seed(const LicLine& l, double* a, int* c) {
  *a = 0.0;
  *c = 0;
  if (l.r == 0 && l.s == 0) return;
  const int m = l.cell(0);
  if (m < 0) return;
  double sum = l.tex[m];
  *c = 1;
  for (int k = 1; k <= l.half; ++k)
    if (k < l.r) sample(l, l.fwd(k), 1, &sum, c);
  for (int k = 1; k <= l.half; ++k)
    if (k < l.s) sample(l, l.bwd(k), 1, &sum, c);
  *a = sum / *c;
  deposit(l, m, *a);
}

// Slides the filter to point k of one part: forward (the first part) or
// backward (the second part). The window is k - half .. k + half.
void lic_slide(const LicLine& l, int k, bool forward, double* a, int* c) {
  const int here = forward ? l.fwd(k) : l.bwd(k);
  const int m = l.cell(here);
  if (m < 0) return;
  const int same = forward ? l.r : l.s, other = forward ? l.s : l.r;
  auto same_entry = [&](int i) { return forward ? l.fwd(i) : l.bwd(i); };
  auto other_entry = [&](int i) { return forward ? l.bwd(i) : l.fwd(i); };
  double x = *c * *a;
  if (k + l.half < same) sample(l, same_entry(k + l.half), 1, &x, c);
  const int leave = k - l.half - 1;
  if (leave >= 0)
    sample(l, same_entry(leave), -1, &x, c);
  else if (-leave < other)
    sample(l, other_entry(-leave), -1, &x, c);
  *a = *c > 0 ? x / *c : x;
  deposit(l, m, *a);
}

}  // namespace

int32_t qqpmrn(int32_t seed) {
  const int32_t hi = seed / 127773, lo = seed % 127773;
  int32_t t = 16807 * lo - 2836 * hi;
  if (t <= 0) t += 2147483647;
  return t;
}

}  // namespace talvek

using namespace talvek;

extern "C" void licpts(const double* xv, const double* yv, int nx, int ny, const int* itmat, int* iwmat,
                       double* wmat) {
  PlotContext* ctx = qqlevl(1, 3, "licpts");
  if (!ctx) return;
  if (nx <= 1) {
    qqwint(ctx, 2, nx);
    return;
  }
  if (ny <= 1) {
    qqwint(ctx, 2, ny);
    return;
  }
  PlotsArea& p = ctx->plots;
  const int saved_points = p.nstmpt;
  const double saved_step = p.xstmst;
  // A line holds at most half + slides + 1 points in each direction.
  const long long most = static_cast<long long>(p.nlicl) + p.nlicm + 1;
  if (most > INT32_MAX / 2) {
    qqwarn(ctx, 53);
    return;
  }
  const size_t len = 2 * static_cast<size_t>(most);
  auto* work = static_cast<double*>(
      qqcall(2 * len + static_cast<size_t>(nx) + static_cast<size_t>(ny), sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return;
  }
  p.nstmpt = static_cast<int>(most);
  double *lx = work, *ly = work + len, *xg = work + 2 * len, *yg = xg + nx;
  for (int i = 0; i < nx; ++i) xg[i] = i;
  for (int j = 0; j < ny; ++j) yg[j] = j;
  const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  for (size_t m = 0; m < cells; ++m) {
    iwmat[m] = 0;
    wmat[m] = 0.0;
  }
  double vmax = 0.0;
  if (p.nlicsc == 1)
    for (size_t m = 0; m < cells; ++m) vmax = std::fmax(vmax, std::sqrt(xv[m] * xv[m] + yv[m] * yv[m]));
  p.xstmst = p.xlics / (nx - 1);
  StreamField f{xv, yv, nx, ny, xg, yg, 0, 0, 0, 0};
  qqstmb(&f);
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      if (iwmat[static_cast<size_t>(i) * ny + j] >= p.nlichi) continue;
      int r = 0, s = 0;
      qqstmi(ctx, f, i + 0.5, j + 0.5, 0, nullptr, lx, ly, &r, &s);
      if (r == 0 && s == 0) continue;
      const LicLine l{lx, ly, r, s, itmat, iwmat, wmat, nx, ny, p.nlicl};
      double a0 = 0.0;
      int c0 = 0;
      lic_seed(l, &a0, &c0);
      if (p.nlicfs != 1) continue;
      double a = a0;
      int c = c0;
      for (int k = 1; k <= p.nlicm && k < r; ++k) lic_slide(l, k, true, &a, &c);
      a = a0;
      c = c0;
      for (int k = 1; k <= p.nlicm && k < s; ++k) lic_slide(l, k, false, &a, &c);
    }
  }
  for (size_t m = 0; m < cells; ++m) {
    if (iwmat[m] != 0) wmat[m] /= iwmat[m];
    if (p.nlicsc == 1 && vmax > ctx->core.xeps) wmat[m] *= std::sqrt(xv[m] * xv[m] + yv[m] * yv[m]) / vmax;
  }
  p.xstmst = saved_step;
  p.nstmpt = saved_points;
  qqfree(work);
}

extern "C" void licmod(const char* cmode, const char* ckey) {
  PlotContext* ctx = qqpctx("licmod");
  const int k = qqkeyw(ctx, "FAST+SCAL", 2, ckey);
  if (k == 0) return;
  const int m = qqkeyw(ctx, "OFF +ON  ", 2, cmode);
  if (m == 0) return;
  if (k == 1)
    ctx->plots.nlicfs = m - 1;
  else
    ctx->plots.nlicsc = m - 1;
}

extern "C" void txture(int* itmat, int nx, int ny) {
  if (nx < 1 || ny < 1 || !itmat) return;
  int32_t seed = 1;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      seed = qqpmrn(seed);
      const float u = static_cast<float>(seed * 4.656612875245797e-10);
      const float v = u * 255.0f;
      itmat[static_cast<size_t>(i) * ny + j] = static_cast<int>(static_cast<double>(v) + 0.5);
    }
  }
}
