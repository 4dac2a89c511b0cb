// Small numeric routines of the drawing kernel.
#pragma once

#include "core/context.h"

namespace talvek {

// Rounds halves away from zero; NaN gives 0 and values beyond the int range
// are clamped, so no caller ever converts an unrepresentable double.
int qqnint(double x);
// Truncation toward zero into the int range; NaN gives 0.
int qqtrun(double v);
// Degrees to radians with the library's degree factor.
double qqrad(double degrees);
// Brings an angle in radians into -1e-5 .. 2 pi + 1e-5.
double qqnrma(double a);
// Normal of the plane through three points; flag != 0 gives the opposite
// orientation. Normalised when its length exceeds 1e-35.
void qqnorm(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
            double z3, double* nx, double* ny, double* nz, int flag);

// Applies the 2-D transformation xtrfmt to a point.
void qqtrf2(const PlotContext* ctx, double* x, double* y);
// Region codes of a point against the rectangle x1..x2, y1..y2 (widened by
// 0.001): 1 below, 2 inside, 3 above, per axis; returns how many of the two
// codes are outside (0..2).
int qqreg2(double x, double y, int* cx, int* cy, double x1, double y1, double x2, double y2);
// Intersections of the line through (x1, y1) and (x2, y2) with the ellipse
// x^2/a^2 + y^2/b^2 = 1: returns 0, 1 (both points equal) or 2 and the
// points in px, py.
int qqlnel(double a, double b, double x1, double y1, double x2, double y2, double px[2], double py[2]);

}  // namespace talvek
