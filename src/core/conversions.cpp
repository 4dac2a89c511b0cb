// Conversions of arrays in place: angles between degrees and radians, and
// coordinates between rectangular, polar, spherical and cylindrical systems.
// Angles produced are in degrees.
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr double kF = kDegToRadExact;  // degrees to radians (3.141592654 / 180)

// Level check and the two keywords of a conversion routine; true when the
// arrays are to be converted, with the 1-based positions of the keywords.
// Equal keywords (also two unknown ones) need no conversion (message 110).
bool conversion_keys(const char* name, const char* list, int nkeys, const char* from,
                     const char* to, int n, bool arrays, int* a, int* b) {
  PlotContext* ctx = qqlevl(0, 3, name);
  if (!ctx) return false;
  *a = qqkeyw(ctx, list, nkeys, from);
  *b = qqkeyw(ctx, list, nkeys, to);
  if (*a == *b) {
    qqwmsg(ctx, 110, "No conversion necessary");
    return false;
  }
  if (*a == 0 || *b == 0) return false;
  if (n < 1 || !arrays) {
    qqwint(ctx, 2, n);
    return false;
  }
  return true;
}

// Direction of (x, y) in degrees; 0 for the origin.
double direction(double x, double y) { return (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x) / kF; }

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void trfco1(double* x, int n, const char* from, const char* to) {
  int a, b;
  if (!conversion_keys("trfco1", "DEGR+RADI", 2, from, to, n, x != nullptr, &a, &b)) return;
  for (int i = 0; i < n; ++i) x[i] = a == 1 ? x[i] * kF : x[i] / kF;
}

extern "C" void trfco2(double* x, double* y, int n, const char* from, const char* to) {
  int a, b;
  if (!conversion_keys("trfco2", "RECT+POLA", 2, from, to, n, x && y, &a, &b)) return;
  for (int i = 0; i < n; ++i) {
    const double u = x[i], v = y[i];
    if (a == 1) {  // rectangular to (angle, radius)
      x[i] = direction(u, v);
      y[i] = std::sqrt(u * u + v * v);
    } else {  // (angle, radius) to rectangular
      const double ang = u * kF;
      x[i] = v * std::cos(ang);
      y[i] = v * std::sin(ang);
    }
  }
}

extern "C" void trfco3(double* x, double* y, double* z, int n, const char* from, const char* to) {
  int a, b;
  if (!conversion_keys("trfco3", "RECT+SPHE+CYLI", 3, from, to, n, x && y && z, &a, &b)) return;
  enum { kRect = 1, kSphe = 2, kCyli = 3 };
  for (int i = 0; i < n; ++i) {
    const double u = x[i], v = y[i], w = z[i];
    if (a == kRect && b == kSphe) {
      // (longitude, latitude, radius). A point on the polar axis has the
      // latitude +-90 degrees; only the origin gets 0.
      const double s2 = u * u + v * v;
      z[i] = std::sqrt(s2 + w * w);
      y[i] = (s2 == 0.0 && w == 0.0) ? 0.0 : std::atan2(w, std::sqrt(s2)) / kF;
      x[i] = direction(u, v);
    } else if (a == kRect && b == kCyli) {
      // (angle, distance from the axis, height).
      y[i] = std::sqrt(u * u + v * v);
      x[i] = direction(u, v);
    } else if (a == kSphe && b == kRect) {
      const double lon = u * kF, lat = v * kF;
      x[i] = std::cos(lon) * w * std::cos(lat);
      y[i] = std::sin(lon) * w * std::cos(lat);
      z[i] = std::sin(lat) * w;
    } else if (a == kSphe && b == kCyli) {
      const double lat = v * kF;
      y[i] = std::cos(lat) * w;
      z[i] = std::sin(lat) * w;
    } else if (a == kCyli && b == kRect) {
      const double ang = u * kF;
      x[i] = std::cos(ang) * v;
      y[i] = std::sin(ang) * v;
    } else {  // cylindrical to spherical; a point on the axis is at +-90 degrees
      z[i] = std::sqrt(w * w + v * v);
      y[i] = (v == 0.0 && w == 0.0) ? 0.0 : std::atan2(w, v) / kF;
    }
  }
}
