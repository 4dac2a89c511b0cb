// Spline interpolation by B-splines: knot placement, collocation with the
// band solver, evaluation, the point generation of the curve modes SPLI and
// PSPL, their pen output, and the public routines `splmod` and `spline`.
//
// The band routines and the evaluation follow the classic formulation of
// B-spline collocation with 1-based knot and interval numbers; the helpers
// T(), W() and the like below translate them to C arrays.
#include "plots/spline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

// The k values of the B-splines of order k that do not vanish on the knot
// interval [t[left], t[left + 1]) (1-based), at x: b[j - 1] is the value of
// B-spline left - k + j. Built by the recurrence over the orders with the
// right and left knot differences. Returns false when a value is not finite
// (a degenerate interval).
bool bspline_values(const double* t, int k, double x, int left, double* b) {
  double deltar[kSplineMaxOrder];
  double deltal[kSplineMaxOrder];
  auto T = [t](int i) { return t[i - 1]; };
  b[0] = 1.0;
  for (int j = 1; j < k; ++j) {
    deltar[j - 1] = T(left + j) - x;
    deltal[j - 1] = x - T(left + 1 - j);
    double saved = 0.0;
    for (int i = 1; i <= j; ++i) {
      const double term = b[i - 1] / (deltar[i - 1] + deltal[j - i]);
      b[i - 1] = saved + deltar[i - 1] * term;
      saved = deltal[j - i] * term;
    }
    b[j] = saved;
  }
  for (int j = 0; j < k; ++j)
    if (!std::isfinite(b[j])) return false;
  return true;
}

// True when the band layout is one the routines can address.
bool band_ok(int nrow, int n, int nbandl, int nbandu) {
  return n >= 1 && nbandl >= 0 && nbandu >= 0 && nrow >= nbandl + nbandu + 1;
}

// Work arrays of one interpolation; c2 only for the parametric spline.
struct SplineWork {
  double* q;   // band matrix, n * (2k - 1)
  double* s;   // chord-length parameters, n
  double* c1;  // coefficients, n
  double* c2;  // second coefficient set, n
  double* t;   // knots, at least n + k
};

// Interpolates (x, y)[n] with B-splines of order k and writes np + 1 points
// into xo, yo. Returns 1, or 0 after warning 32 or 38.
int interpolate(PlotContext* ctx, const double* x, const double* y, int n, int k, int np,
                bool parametric, const SplineWork& w, double* xo, double* yo) {
  if (parametric) {
    w.s[0] = 0.0;
    for (int i = 1; i < n; ++i) {
      const double dx = x[i] - x[i - 1];
      const double dy = y[i] - y[i - 1];
      w.s[i] = w.s[i - 1] + std::sqrt(dx * dx + dy * dy);
    }
    qqknot(w.s, n, k, w.t);
    if (qqsplt(w.s, x, w.t, n, k, w.q, w.c1) != 1 || qqsplt(w.s, y, w.t, n, k, w.q, w.c2) != 1) {
      qqwarn(ctx, 38);
      return 0;
    }
    const double d = (w.s[n - 1] - w.s[0]) / np;
    int lx = 1, ly = 1;
    for (int j = 1; j < np; ++j) {
      const double p = w.s[0] + j * d;
      xo[j] = qqbval(w.t, w.c1, n, k, p, 0, &lx);
      yo[j] = qqbval(w.t, w.c2, n, k, p, 0, &ly);
    }
  } else {
    // Strictly increasing x; a NaN fails the comparison as well.
    for (int i = 0; i + 1 < n; ++i) {
      if (!(x[i] < x[i + 1])) {
        qqwarn(ctx, 32);
        return 0;
      }
    }
    qqknot(x, n, k, w.t);
    if (qqsplt(x, y, w.t, n, k, w.q, w.c1) != 1) {
      qqwarn(ctx, 38);
      return 0;
    }
    // On a logarithmic X axis the abscissae are equidistant in log10 x.
    const bool logx = ctx->axes.axis[0].lent.nlog == 1;
    const double c = logx ? std::log10(x[0]) : x[0];
    const double d = ((logx ? std::log10(x[n - 1]) : x[n - 1]) - c) / np;
    int left = 1;
    for (int j = 1; j < np; ++j) {
      const double a = logx ? std::pow(10.0, c + j * d) : x[0] + j * d;
      xo[j] = a;
      yo[j] = qqbval(w.t, w.c1, n, k, a, 0, &left);
    }
  }
  xo[0] = x[0];
  yo[0] = y[0];
  xo[np] = x[n - 1];
  yo[np] = y[n - 1];
  return 1;
}

// Arrays of one curve spline, allocated per call and freed together.
struct CurveArrays {
  double* arrays[5] = {};
  ~CurveArrays() {
    for (double* a : arrays) qqfree(a);
  }
  double* take(int slot, size_t count) {
    arrays[slot] = static_cast<double*>(qqcall(count, sizeof(double)));
    return arrays[slot];
  }
};

}  // namespace

void qqknot(const double* tau, int n, int k, double* t) {
  if (n < 1 || k < 1) return;
  for (int i = 0; i < k; ++i) t[i] = tau[0];
  if (k % 2 == 1) {
    const int e = (k - 1) / 2;
    for (int i = k; i < n; ++i) t[i] = (tau[i - e - 1] + tau[i - e]) / 2.0;
  } else {
    for (int i = k; i < n; ++i) t[i] = tau[i - k / 2];
  }
  for (int i = n; i < n + k; ++i) t[i] = tau[n - 1] + kTol1e7;
}

int qqsplt(const double* tau, const double* g, const double* t, int n, int k, double* q,
           double* coef) {
  if (k < 1 || k > kSplineMaxOrder || n < k) return 2;
  auto T = [t](int i) { return t[i - 1]; };
  const int nrow = 2 * k - 1;
  const int kpkm2 = 2 * (k - 1);
  std::fill(q, q + static_cast<size_t>(n) * nrow, 0.0);

  double b[kSplineMaxOrder];
  int left = k;
  for (int i = 1; i <= n; ++i) {
    const double taui = tau[i - 1];
    if (!std::isfinite(taui)) return 2;
    // left in i .. i + k - 1 with t[left] <= tau[i] < t[left + 1]; the
    // matrix is singular when there is none.
    const int ilp1mx = std::min(i + k, n + 1);
    left = std::max(left, i);
    if (taui < T(left)) return 2;
    while (taui >= T(left + 1)) {
      ++left;
      if (left < ilp1mx) continue;
      --left;
      if (taui > T(left + 1)) return 2;
      break;
    }
    if (!bspline_values(t, k, taui, left, b)) return 2;
    // Row i holds the values of B-splines left - k + 1 .. left; a(i, j)
    // lies in row k + i - j of column j of the band storage.
    long long jj = i - left + 1 + static_cast<long long>(left - k) * nrow;
    for (int j = 0; j < k; ++j) {
      jj += kpkm2;
      q[jj - 1] = b[j];
    }
  }
  if (qqbfac(q, nrow, n, k - 1, k - 1) != 1) return 2;
  std::copy(g, g + n, coef);
  qqbslv(q, nrow, n, k - 1, k - 1, coef);
  return 1;
}

int qqbfac(double* q, int nrow, int n, int nbandl, int nbandu) {
  if (!band_ok(nrow, n, nbandl, nbandu)) return 2;
  auto W = [q, nrow](int r, int c) -> double& { return q[(r - 1) + static_cast<size_t>(c - 1) * nrow]; };
  auto bad = [](double pivot) { return pivot == 0.0 || !std::isfinite(pivot); };
  const int middle = nbandu + 1;  // row of the main diagonal
  if (nbandl == 0) {
    // Upper triangular: the diagonal must not vanish.
    for (int i = 1; i <= n; ++i)
      if (bad(W(middle, i))) return 2;
    return 1;
  }
  for (int i = 1; i < n; ++i) {
    const double pivot = W(middle, i);
    if (bad(pivot)) return 2;
    // Column i below the diagonal is divided by the pivot ...
    const int jmax = std::min(nbandl, n - i);
    for (int j = 1; j <= jmax; ++j) W(middle + j, i) /= pivot;
    if (nbandu == 0) continue;  // lower triangular: nothing right of the diagonal
    // ... and a(i, i + kk) times it is subtracted from column i + kk.
    const int kmax = std::min(nbandu, n - i);
    for (int kk = 1; kk <= kmax; ++kk) {
      const int ipk = i + kk;
      const int midmk = middle - kk;
      const double factor = W(midmk, ipk);
      for (int j = 1; j <= jmax; ++j) W(midmk + j, ipk) -= W(middle + j, i) * factor;
    }
  }
  return bad(W(middle, n)) ? 2 : 1;
}

void qqbslv(const double* q, int nrow, int n, int nbandl, int nbandu, double* b) {
  if (!band_ok(nrow, n, nbandl, nbandu)) return;
  auto W = [q, nrow](int r, int c) { return q[(r - 1) + static_cast<size_t>(c - 1) * nrow]; };
  auto B = [b](int i) -> double& { return b[i - 1]; };
  const int middle = nbandu + 1;
  // Forward pass: b(i) times column i of L is subtracted below row i.
  for (int i = 1; i < n && nbandl > 0; ++i) {
    const int jmax = std::min(nbandl, n - i);
    for (int j = 1; j <= jmax; ++j) B(i + j) -= B(i) * W(middle + j, i);
  }
  // Backward pass: divide by the diagonal of U, subtract b(i) times
  // column i of U above row i.
  for (int i = n; i >= 1; --i) {
    B(i) /= W(middle, i);
    const int jmax = std::min(nbandu, i - 1);
    for (int j = 1; j <= jmax; ++j) B(i - j) -= B(i) * W(middle - j, i);
  }
}

double qqbval(const double* t, const double* coef, int n, int k, double x, int jderiv,
              int* left) {
  if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
  if (k < 1 || k > kSplineMaxOrder || n < 1 || jderiv < 0 || jderiv >= k) return 0.0;
  int i;
  if (qqintv(t, n + k, x, &i, left) != 0) return 0.0;
  auto T = [t](int m) { return t[m - 1]; };
  const int km1 = k - 1;
  if (km1 == 0) return coef[i - 1];

  // The k coefficients active on the interval go to aj(1..k); dl(j) =
  // x - t[i + 1 - j] and dr(j) = t[i + j] - x for j = 1..k-1. Near the
  // ends, coefficients that do not exist are 0 and missing knot
  // differences repeat the last one available.
  double aj[kSplineMaxOrder], dl[kSplineMaxOrder], dr[kSplineMaxOrder];
  auto AJ = [&aj](int m) -> double& { return aj[m - 1]; };
  auto DL = [&dl](int m) -> double& { return dl[m - 1]; };
  auto DR = [&dr](int m) -> double& { return dr[m - 1]; };
  int jcmin = 1;
  const int imk = i - k;
  if (imk < 0) {
    jcmin = 1 - imk;
    for (int j = 1; j <= i; ++j) DL(j) = x - T(i + 1 - j);
    for (int j = i; j <= km1; ++j) {
      AJ(k - j) = 0.0;
      DL(j) = DL(i);
    }
  } else {
    for (int j = 1; j <= km1; ++j) DL(j) = x - T(i + 1 - j);
  }
  int jcmax = k;
  const int nmi = n - i;
  if (nmi < 0) {
    jcmax = k + nmi;
    for (int j = 1; j <= jcmax; ++j) DR(j) = T(i + j) - x;
    for (int j = jcmax; j <= km1; ++j) {
      AJ(j + 1) = 0.0;
      DR(j) = DR(jcmax);
    }
  } else {
    for (int j = 1; j <= km1; ++j) DR(j) = T(i + j) - x;
  }
  for (int jc = jcmin; jc <= jcmax; ++jc) AJ(jc) = coef[imk + jc - 1];

  // Differences of the coefficients for a derivative.
  for (int j = 1; j <= jderiv; ++j) {
    const int kmj = k - j;
    int ilo = kmj;
    for (int jj = 1; jj <= kmj; ++jj, --ilo)
      AJ(jj) = ((AJ(jj + 1) - AJ(jj)) / (DL(ilo) + DR(jj))) * kmj;
  }
  // The de Boor-Cox recurrence down to one value.
  for (int j = jderiv + 1; j <= km1; ++j) {
    const int kmj = k - j;
    int ilo = kmj;
    for (int jj = 1; jj <= kmj; ++jj, --ilo)
      AJ(jj) = (AJ(jj + 1) * DL(ilo) + AJ(jj) * DR(jj)) / (DL(ilo) + DR(jj));
  }
  return AJ(1);
}

int qqintv(const double* t, int lt, double x, int* left, int* ilo_io) {
  if (lt < 1) {
    *left = 1;
    return -1;
  }
  auto T = [t](long long i) { return t[i - 1]; };
  // Indices as long long: the doubling steps may pass the int range on
  // very long knot arrays.
  long long ilo = std::clamp<long long>(*ilo_io, 1, std::max(1, lt - 1));
  long long ihi = ilo + 1;
  const long long lxt = lt;
  int mflag = 0;
  if (ihi >= lxt) {
    if (x >= T(lxt)) {
      mflag = 1;
      goto done;
    }
    if (lxt <= 1) {
      mflag = -1;
      goto done;
    }
    ilo = lxt - 1;
    ihi = lxt;
  }
  if (x >= T(ihi)) {
    // Increase ihi to capture x.
    for (long long istep = 1;; istep *= 2) {
      ilo = ihi;
      ihi = ilo + istep;
      if (ihi >= lxt) {
        if (x >= T(lxt)) {
          mflag = 1;
          goto done;
        }
        ihi = lxt;
        break;
      }
      if (x < T(ihi)) break;
    }
  } else if (x >= T(ilo)) {
    goto done;
  } else {
    // Decrease ilo to capture x.
    for (long long istep = 1;; istep *= 2) {
      ihi = ilo;
      ilo = ihi - istep;
      if (ilo <= 1) {
        ilo = 1;
        if (x < T(1)) {
          mflag = -1;
          goto done;
        }
        break;
      }
      if (x >= T(ilo)) break;
    }
  }
  // Now t[ilo] <= x < t[ihi]: bisect.
  for (;;) {
    const long long middle = (ilo + ihi) / 2;
    if (middle == ilo) break;
    if (x < T(middle))
      ihi = middle;
    else
      ilo = middle;
  }
done:
  *ilo_io = static_cast<int>(ilo);
  *left = mflag == 0 ? static_cast<int>(ilo) : (mflag < 0 ? 1 : lt);
  return mflag;
}

int qqspnp(const PlotContext* ctx) { return ctx->plots.nsplnp + 1; }

int qqcspp(PlotContext* ctx, const double* x, const double* y, int n, int parametric,
           double* xout, double* yout, int cap) {
  const int k = ctx->plots.nsplor + 1;
  const int np = ctx->plots.nsplnp;
  if (n < k || k > kSplineMaxOrder) {
    qqwint(ctx, 31, n);
    return 0;
  }
  if (np < 1 || cap < np + 1) return 0;
  CurveArrays a;
  const size_t un = static_cast<size_t>(n);
  SplineWork w{};
  w.q = a.take(0, un * static_cast<size_t>(2 * k - 1));
  w.s = w.q ? a.take(1, un) : nullptr;
  w.c1 = w.s ? a.take(2, un) : nullptr;
  w.t = w.c1 ? a.take(3, un + 20) : nullptr;
  if (w.t && parametric) w.c2 = a.take(4, un);
  if (!w.t || (parametric && !w.c2)) {
    qqwarn(ctx, 53);
    return 0;
  }
  if (!interpolate(ctx, x, y, n, k, np, parametric != 0, w, xout, yout)) return 0;
  return np + 1;
}

void qqcspl(PlotContext* ctx, const double* x, const double* y, int n, SplineMap map) {
  const bool parametric = ctx->plots.npolcv == kCurvePspl;
  if (n < ctx->plots.nsplor + 1) {
    qqwint(ctx, 31, n);
    return;
  }
  const int cap = qqspnp(ctx);
  if (cap < 2) return;
  double* xo = static_cast<double*>(qqcall(static_cast<size_t>(cap), sizeof(double)));
  double* yo = xo ? static_cast<double*>(qqcall(static_cast<size_t>(cap), sizeof(double))) : nullptr;
  if (!yo) {
    qqfree(xo);
    qqwarn(ctx, 53);
    return;
  }
  const int count = qqcspp(ctx, x, y, n, parametric, xo, yo, cap);
  const bool logy = !parametric && ctx->axes.axis[1].lent.nlog == 1;
  bool pen_up = true;
  for (int j = 0; j < count; ++j) {
    double u = xo[j], v = yo[j];
    if (logy && j > 0 && j + 1 < count && v <= 0.0) v = kTol1e6;
    double px = u, py = v;
    if (map) map(ctx, u, v, &px, &py);
    if (!std::isfinite(px) || !std::isfinite(py)) {
      pen_up = true;
      continue;
    }
    if (pen_up)
      qqmove(ctx, px, py);
    else
      qqdraw(ctx, px, py);
    pen_up = false;
  }
  qqfree(xo);
  qqfree(yo);
}

}  // namespace talvek

using namespace talvek;

extern "C" void splmod(int m, int npts) {
  PlotContext* ctx = qqpctx("splmod");
  if (qqrang(ctx, npts, 5, 30000) || qqrang(ctx, m, 2, 10)) return;
  ctx->plots.nsplor = m;
  ctx->plots.nsplnp = npts;
}

extern "C" void spline(const double* x, const double* y, int n, double* xs, double* ys,
                       int* nspl) {
  PlotContext* ctx = qqlevl(1, 3, "spline");
  if (!ctx) return;
  const int k = ctx->plots.nsplor + 1;
  const int np = ctx->plots.nsplnp;
  // The fixed work area: the band matrix limits n * (2k - 1); the point
  // and knot parts hold every n that passes it for the orders of splmod,
  // and are checked as well so that no order can pass their ends.
  if (static_cast<long long>(2 * k - 1) * n > kSplineWorkBand || n < k ||
      n > kSplineWorkPoints || n + k > kSplineWorkKnots || k > kSplineMaxOrder) {
    qqwint(ctx, 31, n);
    return;
  }
  if (np < 1) return;
  double* work = static_cast<double*>(qqcall(kSplineWorkSize, sizeof(double)));
  if (!work) {
    qqwarn(ctx, 53);
    return;
  }
  SplineWork w{};
  w.q = work;
  w.s = w.q + kSplineWorkBand;
  w.c1 = w.s + kSplineWorkPoints;
  w.c2 = w.c1 + kSplineWorkPoints;
  w.t = w.c2 + kSplineWorkPoints;
  const bool parametric = ctx->plots.npolcv == kCurvePspl;
  if (interpolate(ctx, x, y, n, k, np, parametric, w, xs, ys) && nspl) *nspl = np + 1;
  qqfree(work);
}
