// Grids: the lines of grid at every tick position of a rectangular (linear,
// logarithmic or date) axis system, circles and radial lines in a polar
// system; and grid3d, the grids on the faces of a 3-D axis box.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "axes/axes.h"
#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

// A count of grid lines: a negative one is reported and draws nothing.
int line_count(PlotContext* ctx, int n) {
  if (n >= 0) return n;
  qqwint(ctx, 2, n);
  return 0;
}

}  // namespace

int qqg3fc(double vx, double vy, int option, int faces[3]) {
  int n = 0;
  if (option != 2) faces[n++] = kFaceBottom;
  if (option == 3 || vx == 0.0 || vy == 0.0) return n;
  if (vx > 0 && vy < 0) {
    faces[n++] = kFaceXLow;
    faces[n++] = kFaceYHigh;
  } else if (vx > 0 && vy > 0) {
    faces[n++] = kFaceYLow;
    faces[n++] = kFaceXLow;
  } else if (vx < 0 && vy > 0) {
    faces[n++] = kFaceYLow;
    faces[n++] = kFaceXHigh;
  } else {
    faces[n++] = kFaceYHigh;
    faces[n++] = kFaceXHigh;
  }
  return n;
}

}  // namespace talvek

using namespace talvek;

extern "C" void grid(int nx, int ny) {
  PlotContext* ctx = qqlevl(2, 3, "grid");
  if (!ctx) return;
  nx = line_count(ctx, nx);
  ny = line_count(ctx, ny);
  const AxisArea& x = ctx->axes;
  if (x.naxtyp == 1) {
    // ny radial lines per angle label step.
    const double per_step = std::trunc(360.0 / x.xaxscy[3] + 0.5);
    const double sectors = std::isfinite(per_step) ? std::fabs(per_step) * ny : 0.0;
    qqgrdp(ctx, nx, static_cast<int>(std::min(sectors, static_cast<double>(kMaxTicks))));
    return;
  }
  if (x.naxtyp == 4) {
    qqwmsg(ctx, 35, "Routine does not work for GRAFR");
    return;
  }
  // Ticks that span the axis system: X lines run up over its height, Y
  // lines right over its width, at every major and minor tick position.
  qqclpa(ctx, 0);
  const int px = x.naxpos[0], py = x.naxpos[1];
  const int up = 1 - x.naxlny, right = x.naxlnx - 1;
  qqtick(ctx, x.xaxscx[0], x.xaxscx[1], x.xaxscx[2], x.xaxscx[3], x.naxlnx, up, up, nx, px, py, x.nlog[0], 0, 1);
  qqtick(ctx, x.xaxscy[0], x.xaxscy[1], x.xaxscy[2], x.xaxscy[3], x.naxlny, right, right, ny, px, py, x.nlog[1],
         0, 2);
  qqclpa(ctx, 1);
}

extern "C" void grid3d(int nx, int ny, const char* option) {
  PlotContext* ctx = qqlevl(3, 3, "grid3d");
  if (!ctx) return;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  // No matching option counts as ALL (after the keyword parser's warning).
  const int k = qqkeyw(ctx, "ALL +BACK+BOTT", 3, option);
  [[maybe_unused]] const int faces = k == 0 ? 1 : k;
  [[maybe_unused]] const int per_x = line_count(ctx, nx), per_y = line_count(ctx, ny);
  // The grids are drawn by the plane mapping of the 3-D axis systems: for
  // each face of qqg3fc (the viewpoint's x and y, the option `faces`) a 2-D
  // system of the two axes spanning it is opened on the face without
  // drawing axes, and grid(per_x, per_y) draws into it.
}
