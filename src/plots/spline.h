// Spline interpolation: B-spline interpolation by collocation (knots at or
// between the data abscissae, the band system solved without pivoting,
// evaluation by the de Boor-Cox recurrence), the point generation of the
// curve modes SPLI and PSPL and the pen output of spline curves.
//
// Index conventions: arrays are passed as C arrays (element 0 first); the
// interval indices `left` and `ilo` of qqintv and qqbval count from 1, as
// knot numbers t[1..lt] do in the descriptions below.
#pragma once

#include "core/context.h"

namespace talvek {

// Highest B-spline order k (degree k - 1) that the routines accept.
constexpr int kSplineMaxOrder = 20;

// Size of the fixed work area of `spline` in doubles and of its parts: the
// band matrix, the chord-length parameters, two coefficient sets and the
// knots. The band part limits `spline` to n * (2k - 1) <= 1000.
constexpr int kSplineWorkBand = 1000;
constexpr int kSplineWorkPoints = 200;
constexpr int kSplineWorkKnots = 220;
constexpr int kSplineWorkSize = kSplineWorkBand + 3 * kSplineWorkPoints + kSplineWorkKnots;

// The n + k knots t of order k for the n abscissae tau (n >= k >= 1): k
// knots at tau[0]; interior knots at the midpoints of neighbouring data for
// odd k, at the data points without k/2 at each end for even k; k knots
// just behind tau[n - 1] (by 1e-7 in single precision), so that the last
// data point lies inside the last knot interval.
void qqknot(const double* tau, int n, int k, double* t);

// Collocation: the coefficients coef[n] of the spline of order k on the
// knots t[n + k] that takes the values g[i] at tau[i]. q holds
// n * (2k - 1) doubles (the band matrix, overwritten by its factors).
// Returns 1, or 2 when the system is singular: a data point outside its
// knot interval, a degenerate interval, a zero pivot, non-finite data
// abscissae, or sizes outside 1 <= k <= min(n, kSplineMaxOrder).
int qqsplt(const double* tau, const double* g, const double* t, int n, int k, double* q,
           double* coef);

// LU factorisation without pivoting of the n x n band matrix stored in q
// column by column with nrow = nbandl + nbandu + 1 rows: a(i, j) (1-based)
// is at row nbandu + 1 + i - j of column j. Returns 1, or 2 when a pivot is
// zero (or not finite); the factors replace the matrix.
int qqbfac(double* q, int nrow, int n, int nbandl, int nbandu);
// Forward and back substitution with the factors of qqbfac; b[n] is
// replaced by the solution.
void qqbslv(const double* q, int nrow, int n, int nbandl, int nbandu, double* b);

// Value at x of the jderiv-th derivative (0 the value itself) of the spline
// of order k with the knots t[n + k] and coefficients coef[n]; 0 outside
// [t[1], t[n + k]) and for jderiv outside 0..k-1; NaN for a NaN x. left is
// the search start of qqintv that the caller keeps between evaluations
// (initially 1).
double qqbval(const double* t, const double* coef, int n, int k, double x, int jderiv,
              int* left);

// Knot interval of x among the non-decreasing knots t[1..lt]: left with
// t[left] <= x < t[left + 1] and result 0; x < t[1]: left 1 and -1;
// x >= t[lt]: left lt and 1. ilo is the remembered start of the search
// (widened by doubling steps, then bisected); a start outside 1..lt - 1 is
// taken as the nearest index inside. A NaN x ends in an interval of the
// search with result 0. lt < 1 gives left 1 and -1.
int qqintv(const double* t, int lt, double x, int* left, int* ilo);

// Number of points of one interpolation with the settings of the context:
// nsplnp + 1.
int qqspnp(const PlotContext* ctx);

// The points of the spline curve of mode SPLI (parametric 0: y over x) or
// PSPL (parametric 1: x and y over the chord length) through (x, y)[n], in
// user coordinates, with the order and point count of splmod: the first and
// last points are the first and last data points, the points between them
// are equidistant in the spline parameter (in log10 x for SPLI on a
// logarithmic X axis). xout and yout hold cap >= qqspnp(ctx) doubles.
// Returns the number of points, or 0 after warning 31 (n below the order),
// 32 (SPLI: x not strictly increasing), 38 (singular system) or 53 (no
// memory). The warnings name the routine of the last level check.
int qqcspp(PlotContext* ctx, const double* x, const double* y, int n, int parametric,
           double* xout, double* yout, int cap);

// User-to-plot conversion of the curve routines (the axis transform).
using SplineMap = void (*)(PlotContext* ctx, double x, double y, double* xp, double* yp);

// Draws the spline curve of the curve mode in force (npolcv PSPL: the
// parametric spline, otherwise SPLI) through (x, y)[n] with pen moves and
// draws: the points of qqcspp, converted to plot coordinates by map (plot
// coordinates as given when map is null). On a logarithmic Y axis a SPLI
// spline value <= 0 becomes 1e-6 (single precision) before the conversion.
// Points that are not finite after the conversion are left out and the
// line goes on with a move.
void qqcspl(PlotContext* ctx, const double* x, const double* y, int n, SplineMap map = nullptr);

}  // namespace talvek
