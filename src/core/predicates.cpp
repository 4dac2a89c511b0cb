// Exact evaluation of the orientation and in-circle determinants with
// floating-point expansions.
//
// An expansion is a sum of doubles ordered by increasing magnitude whose
// components do not overlap (the lowest set bit of each lies above the
// highest set bit of the one before); its sign is the sign of its last
// component. Sums and products of doubles are made exact by keeping their
// rounding errors as further components (the error-free transforms below,
// which rely on round-to-nearest-even and on operations that are not fused;
// this file is compiled with -ffp-contract=off).
//
// Each determinant is tried in two stages: when the differences of the
// coordinates are exact doubles (as they are for points close to one
// another, and for grids), the determinant of the differences is expanded
// exactly; otherwise the determinant of the coordinates themselves is, which
// needs no differences at all.
#include "core/predicates.h"

namespace talvek {

namespace {

// x + y == a + b exactly, x the rounded sum.
inline void two_sum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  const double br = b - bv;
  const double ar = a - av;
  y = ar + br;
}

// x + y == a - b exactly, x the rounded difference.
inline void two_diff(double a, double b, double& x, double& y) {
  x = a - b;
  const double bv = a - x;
  const double av = x + bv;
  const double br = bv - b;
  const double ar = a - av;
  y = ar + br;
}

// x + y == a + b exactly when |a| >= |b|.
inline void fast_two_sum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a;
  y = b - bv;
}

// hi + lo == a, each with at most 26 significant bits.
inline void split(double a, double& hi, double& lo) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double c = kSplitter * a;
  const double abig = c - a;
  hi = c - abig;
  lo = a - hi;
}

// x + y == a * b exactly, x the rounded product.
inline void two_product(double a, double b, double& x, double& y) {
  x = a * b;
  double ahi, alo, bhi, blo;
  split(a, ahi, alo);
  split(b, bhi, blo);
  const double err1 = x - ahi * bhi;
  const double err2 = err1 - alo * bhi;
  const double err3 = err2 - ahi * blo;
  y = alo * blo - err3;
}

// The expansion a*b - c*d of four components (zeros kept).
inline void two_two_diff_products(double a, double b, double c, double d, double* h) {
  double p1, p0, q1, q0;
  two_product(a, b, p1, p0);
  two_product(c, d, q1, q0);
  // (p1 + p0) - q0, then minus q1.
  double i, j, k;
  two_diff(p0, q0, i, h[0]);
  two_sum(p1, i, j, k);
  two_diff(k, q1, i, h[1]);
  two_sum(j, i, h[3], h[2]);
}

// h = e + f (zeros left out); returns the length of h. h must hold
// elen + flen components and must not be e or f.
int expansion_sum(int elen, const double* e, int flen, const double* f, double* h) {
  // Merge the components by increasing magnitude, then carry the running
  // sum through them, keeping each rounding error that is not zero.
  int ei = 0, fi = 0, hn = 0;
  auto next = [&]() {
    if (fi >= flen || (ei < elen && __builtin_fabs(e[ei]) <= __builtin_fabs(f[fi]))) return e[ei++];
    return f[fi++];
  };
  double q = next();
  for (int k = 1; k < elen + flen; ++k) {
    double s, err;
    two_sum(q, next(), s, err);
    if (err != 0.0) h[hn++] = err;
    q = s;
  }
  if (q != 0.0 || hn == 0) h[hn++] = q;
  return hn;
}

// h = b * e (zeros left out); returns the length of h, at most 2 elen.
int scale_expansion(int elen, const double* e, double b, double* h) {
  int hn = 0;
  double q, err;
  two_product(e[0], b, q, err);
  if (err != 0.0) h[hn++] = err;
  for (int i = 1; i < elen; ++i) {
    double p1, p0, sum;
    two_product(e[i], b, p1, p0);
    two_sum(q, p0, sum, err);
    if (err != 0.0) h[hn++] = err;
    fast_two_sum(p1, sum, q, err);
    if (err != 0.0) h[hn++] = err;
  }
  if (q != 0.0 || hn == 0) h[hn++] = q;
  return hn;
}

// The sign of an expansion is that of its largest component that is not
// zero.
inline double sign_of(int n, const double* e) {
  for (int k = n - 1; k >= 0; --k)
    if (e[k] != 0.0) return e[k];
  return 0.0;
}

void negate(int n, double* e) {
  for (int i = 0; i < n; ++i) e[i] = -e[i];
}

// The expansion det*x*x + det*y*y (det times the lift x^2 + y^2) of a
// minor det of at most 12 components; h holds 8 len components.
int lifted(int len, const double* det, double x, double y, double* h) {
  double tx[24], txx[48], ty[24], tyy[48];
  const int nx = scale_expansion(len, det, x, tx);
  const int nxx = scale_expansion(nx, tx, x, txx);
  const int ny = scale_expansion(len, det, y, ty);
  const int nyy = scale_expansion(ny, ty, y, tyy);
  return expansion_sum(nxx, txx, nyy, tyy, h);
}

}  // namespace

double qqorex(double ax, double ay, double bx, double by, double cx, double cy) {
  double acx, acxt, bcx, bcxt, acy, acyt, bcy, bcyt;
  two_diff(ax, cx, acx, acxt);
  two_diff(bx, cx, bcx, bcxt);
  two_diff(ay, cy, acy, acyt);
  two_diff(by, cy, bcy, bcyt);
  if (acxt == 0.0 && bcxt == 0.0 && acyt == 0.0 && bcyt == 0.0) {
    double d[4];
    two_two_diff_products(acx, bcy, acy, bcx, d);
    return sign_of(4, d);
  }
  // ax (by - cy) + bx (cy - ay) + cx (ay - by) as six exact products.
  double a[4], b[4], c[4], ab[8], abc[12];
  two_two_diff_products(ax, by, ax, cy, a);
  two_two_diff_products(bx, cy, bx, ay, b);
  two_two_diff_products(cx, ay, cx, by, c);
  const int nab = expansion_sum(4, a, 4, b, ab);
  const int n = expansion_sum(nab, ab, 4, c, abc);
  return sign_of(n, abc);
}

double qqicex(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  double adx, adxt, bdx, bdxt, cdx, cdxt, ady, adyt, bdy, bdyt, cdy, cdyt;
  two_diff(ax, dx, adx, adxt);
  two_diff(bx, dx, bdx, bdxt);
  two_diff(cx, dx, cdx, cdxt);
  two_diff(ay, dy, ady, adyt);
  two_diff(by, dy, bdy, bdyt);
  two_diff(cy, dy, cdy, cdyt);
  if (adxt == 0.0 && bdxt == 0.0 && cdxt == 0.0 && adyt == 0.0 && bdyt == 0.0 && cdyt == 0.0) {
    // alift (bdx cdy - cdx bdy) + blift (cdx ady - adx cdy)
    //   + clift (adx bdy - bdx ady), every difference exact.
    double bc[4], ca[4], ab[4];
    two_two_diff_products(bdx, cdy, cdx, bdy, bc);
    two_two_diff_products(cdx, ady, adx, cdy, ca);
    two_two_diff_products(adx, bdy, bdx, ady, ab);
    double at[32], bt[32], ct[32], abt[64], all[96];
    const int na = lifted(4, bc, adx, ady, at);
    const int nb = lifted(4, ca, bdx, bdy, bt);
    const int nc = lifted(4, ab, cdx, cdy, ct);
    const int nab = expansion_sum(na, at, nb, bt, abt);
    const int n = expansion_sum(nab, abt, nc, ct, all);
    return sign_of(n, all);
  }
  // The 4 x 4 determinant of the rows (x, y, x^2 + y^2, 1) expanded along
  // the lifted column; the 3 x 3 minors are sums of the 2 x 2 ones below.
  double ab[4], bc[4], cd[4], da[4], ac[4], bd[4];
  two_two_diff_products(ax, by, bx, ay, ab);
  two_two_diff_products(bx, cy, cx, by, bc);
  two_two_diff_products(cx, dy, dx, cy, cd);
  two_two_diff_products(dx, ay, ax, dy, da);
  two_two_diff_products(ax, cy, cx, ay, ac);
  two_two_diff_products(bx, dy, dx, by, bd);
  double t8[8], cda[12], dab[12], abc[12], bcd[12];
  int n8 = expansion_sum(4, cd, 4, da, t8);
  const int ncda = expansion_sum(n8, t8, 4, ac, cda);
  n8 = expansion_sum(4, da, 4, ab, t8);
  const int ndab = expansion_sum(n8, t8, 4, bd, dab);
  negate(4, bd);
  negate(4, ac);
  n8 = expansion_sum(4, ab, 4, bc, t8);
  const int nabc = expansion_sum(n8, t8, 4, ac, abc);
  n8 = expansion_sum(4, bc, 4, cd, t8);
  const int nbcd = expansion_sum(n8, t8, 4, bd, bcd);
  double adet[96], bdet[96], cdet[96], ddet[96], abdet[192], cddet[192], det[384];
  const int na = lifted(nbcd, bcd, ax, ay, adet);
  const int nb = lifted(ncda, cda, bx, by, bdet);
  const int nc = lifted(ndab, dab, cx, cy, cdet);
  const int nd = lifted(nabc, abc, dx, dy, ddet);
  negate(nb, bdet);
  negate(nd, ddet);
  const int nab = expansion_sum(na, adet, nb, bdet, abdet);
  const int ncd = expansion_sum(nc, cdet, nd, ddet, cddet);
  const int n = expansion_sum(nab, abdet, ncd, cddet, det);
  return sign_of(n, det);
}

}  // namespace talvek
