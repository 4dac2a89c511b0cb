// Internal numeric routines of the library core: extremes and monotony of
// arrays, the stable list sort, text search, byte order and the inside test
// of the one-edge polygon clipper.
#pragma once
#include <cstdint>

#include "core/context.h"

namespace talvek {

// ---- Extremes and monotony ----------------------------------------------

// Largest or smallest of n ints; the first element when n < 2, 0 when
// n < 1.
int qqimax(const int* values, int n);
int qqimin(const int* values, int n);
// Largest or smallest of n doubles; the first element when n < 2, 0.0 when
// n < 1. A later element replaces the current extreme only when it is
// strictly greater (smaller), so a NaN never replaces a number.
double qqdmax(const double* values, int n);
double qqdmna(const double* values, int n);
// The smaller of two doubles: b when they are equal or unordered.
double qqdmin(double a, double b);
// 0 when the n values are strictly monotonic (direction taken from the
// ends: increasing when the last is greater than the first); otherwise
// message 124 "Arrays must be monoton" and 1. Fewer than two values are
// monotonic.
int qqmono(PlotContext* ctx, const double* values, int n);

// ---- Sorting ------------------------------------------------------------

// Stable ascending list sort that leaves the values in place. Elements are
// numbered 1..n (values[k - 1] is element k). On return link[k - 1] holds
// the number of the element that follows element k (0 ends the list) and
// link[n] holds the number of the first element; equal values keep their
// order of input. link needs n + 1 entries (one entry, 0, when n < 1).
void qqlsrt(const double* values, int n, int* link);

// Ascending in-place sort of n doubles; NaNs go to the end.
void qqsrtd(double* values, int n);
// Shell sort of the pairs (x, y) by x in place (gaps n/2, n/4, ... 1; not
// stable), ascending or descending.
void qqsrt2(double* x, double* y, int n, bool descending);

// ---- Text ----------------------------------------------------------------

// 1-based position of the first occurrence of pattern in text, 0 when it
// does not occur (or either is null).
int qqindx(const char* text, const char* pattern);

// ---- Byte order -----------------------------------------------------------

// Swaps the two bytes of each of n 16-bit elements in place.
void qqswp2(void* values, int n);
// Reverses the four bytes of each of n 32-bit elements in place.
void qqswp4(void* values, int n);

// ---- Polygon clipping -----------------------------------------------------

// Inside test of the one-edge clipper: edge 1 TOP keeps y <= xv, 2 LEFT
// keeps x >= xv, 3 BOTT keeps y >= xv, 4 RIGH keeps x <= xv; 1 for any
// other edge number. NaN coordinates are outside.
int qqplin(double x, double y, double xv, int edge);
// One stage of a polygon clipper: the closed polygon (x, y)[n] clipped at
// edge 1..4 (as qqplin) into (xout, yout) of nmax points. Returns the
// number of points, or -1 when they do not fit.
int qqpcls(const double* x, const double* y, int n, double* xout, double* yout, int nmax, double xv, int edge);

}  // namespace talvek
