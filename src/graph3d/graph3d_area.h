// Fields of PlotContext owned by the 3-D graphics: the scaling of the 3-D
// axis system and the surface range of `sursze`.
#pragma once
#include <cstdint>

namespace talvek {

struct Graph3dArea {
  double xax3d[3][4];  // 3-D scaling per axis: lower, upper, first label, step
  int32_t nsursz;      // 1 after sursze
  double xsursz[4];    // surface range xmin, xmax, ymin, ymax
};

}  // namespace talvek
