// Fields of PlotContext owned by the axis systems and maps.
#pragma once
#include <cstdint>

namespace talvek {

struct AxisArea {
  int32_t naxtyp;     // axis-system kind: 0 rectangular, 1 polar, 2 map, 3 3-D, 4 Smith chart
  int32_t nproj;      // map projection code, 0 none
  int32_t nmapfr;     // 1 = a hemispheric azimuthal map with a circular frame
  int32_t nhtcfl;     // hatching in map mode
  double xmapsc[4];   // clip circle centre x, y, radius; conic mid radius
  int32_t nmaplv;     // map level: 0 ALL/BOTH, 1 LAND, 2 LAKE, 4 RIVE
  int32_t nmapft;     // type of the user map file: 1 GSHH, 2 MAPG, 0 none
  char cmapfl[257];   // the user map file
};

}  // namespace talvek
