// Public conversions of 3-D points: user points to the absolute coordinates
// of the axis box (x3dpos, y3dpos, z3dpos), absolute points to plot
// coordinates (x3dabs, y3dabs), and user points straight to plot
// coordinates (x3drel, y3drel). All need a 3-D axis system (level 3); a
// point that the view cannot project (behind the eye) gives 0.
#include "axes/axes.h"
#include "core/core.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

// The plot point of an absolute point, y in the script's page-origin
// convention.
void plot_point(PlotContext* ctx, double xa, double ya, double za, double* xp, double* yp) {
  qqabs3(ctx, xa, ya, za, xp, yp);
  if (ctx->core.npgorg == 1 && ctx->core.nnoflp == 0) *yp = ctx->core.npagy - *yp;
}

double absolute(const char* routine, int axis, double x, double y, double z) {
  PlotContext* ctx = qqlevl(3, 3, routine);
  if (!ctx) return 0.0;
  double a[3] = {0.0, 0.0, 0.0};
  qqpos3(ctx, x, y, z, &a[0], &a[1], &a[2]);
  return a[axis];
}

double projected(const char* routine, int axis, bool from_user, double x, double y, double z) {
  PlotContext* ctx = qqlevl(3, 3, routine);
  if (!ctx) return 0.0;
  double a[3] = {x, y, z};
  if (from_user) qqpos3(ctx, x, y, z, &a[0], &a[1], &a[2]);
  double p[2] = {0.0, 0.0};
  plot_point(ctx, a[0], a[1], a[2], &p[0], &p[1]);
  return p[axis];
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" double x3dpos(double x, double y, double z) { return absolute("x3dpos", 0, x, y, z); }
extern "C" double y3dpos(double x, double y, double z) { return absolute("y3dpos", 1, x, y, z); }
extern "C" double z3dpos(double x, double y, double z) { return absolute("z3dpos", 2, x, y, z); }

extern "C" double x3dabs(double x, double y, double z) { return projected("x3dabs", 0, false, x, y, z); }
extern "C" double y3dabs(double x, double y, double z) { return projected("y3dabs", 1, false, x, y, z); }

extern "C" double x3drel(double x, double y, double z) { return projected("x3drel", 0, true, x, y, z); }
extern "C" double y3drel(double x, double y, double z) { return projected("y3drel", 1, true, x, y, z); }
