// Fields of PlotContext owned by the 3-D graphics: the scaling of the 3-D
// axis system and the surface range of `sursze`.
#pragma once
#include <cstdint>

namespace talvek {

struct Graph3dArea {
  double xax3d[3][4];  // 3-D scaling per axis: lower, upper, first label, step
  int32_t nsursz;      // 1 after sursze
  double xsursz[4];    // surface range xmin, xmax, ymin, ymax
  double xbox3d[3];    // lengths of the axis box (axis3d)
  int32_t nar3nc[3];   // cell counts of 3-D colour plots (autres3d)
  int32_t nres3u;      // cell-size mode of 3-D colour plots
  int32_t nlab3d;      // 3-D axis labels: 0 STAN, 1 HORI, 2 PARA, 3 OTHE
  int32_t nlb3on;      // 1 = axes of 3-D planes use their own axis-end options
  int32_t nzscal;      // 1 = the colour range of zscale is in force
  double xzscal[2];    // that range: zmin, zmax
};

}  // namespace talvek
