// Small numeric routines of the drawing kernel.
#pragma once

namespace talvek {

// Rounds halves away from zero; NaN gives 0 and values beyond the int range
// are clamped, so no caller ever converts an unrepresentable double.
int qqnint(double x);
// Degrees to radians with the library's degree factor.
double qqrad(double degrees);
// Brings an angle in radians into -1e-5 .. 2 pi + 1e-5.
double qqnrma(double a);
// Normal of the plane through three points; flag != 0 gives the opposite
// orientation. Normalised when its length exceeds 1e-35.
void qqnorm(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
            double z3, double* nx, double* ny, double* nz, int flag);

}  // namespace talvek
