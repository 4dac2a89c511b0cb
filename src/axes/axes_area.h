// Fields of PlotContext owned by the axis systems and maps: the kind of
// axis system in force, the scaling of X and Y, map settings, and the
// settings of the gridding of scattered data that `mdfmat` sets.
#pragma once
#include <cstdint>

namespace talvek {

struct AxisArea {
  int32_t naxtyp;     // axis-system kind: 0 rectangular, 1 polar, 2 map, 3 3-D, 4 Smith chart
  int32_t nlog[3];    // 1 = logarithmic scaling of X, Y, Z
  double xaxscx[4];   // X scaling in force: lower, upper, first label, step (exponents on log axes)
  double xaxscy[4];   // Y scaling in force, as xaxscx
  int32_t nmdfmt[2];  // gridding neighbourhood ix, iy in grid cells (default 2, 2)
  double xmdfmt;      // gridding distance exponent (default 2.0)
  int32_t nproj;      // map projection code, 0 none
  int32_t nmapfr;     // 1 = a hemispheric azimuthal map with a circular frame
  int32_t nhtcfl;     // hatching in map mode
  double xmapsc[4];   // clip circle centre x, y, radius; conic mid radius
  int32_t nmaplv;     // map level: 0 ALL/BOTH, 1 LAND, 2 LAKE, 4 RIVE
  int32_t nmapft;     // type of the user map file: 1 GSHH, 2 MAPG, 0 none
  char cmapfl[257];   // the user map file
  int32_t nfrmcl;     // frame colour, -1 = the current colour
};

}  // namespace talvek
