// Fields of PlotContext owned by the axis systems: the kind of axis system
// in force, the scaling of X and Y, and the settings of the gridding of
// scattered data that `mdfmat` sets.
#pragma once
#include <cstdint>

namespace talvek {

struct AxesArea {
  int32_t naxtyp;     // axis system in force: 0 rectangular, 1 polar, 2 map, 3 3-D, 4 Smith chart
  int32_t nlog[3];    // 1 = logarithmic scaling of X, Y, Z
  double xaxscx[4];   // X scaling in force: lower, upper, first label, step (exponents on log axes)
  double xaxscy[4];   // Y scaling in force, as xaxscx
  int32_t nmdfmt[2];  // gridding neighbourhood ix, iy in grid cells (default 2, 2)
  double xmdfmt;      // gridding distance exponent (default 2.0)
};

}  // namespace talvek
