// grid3d: the grids on the faces of a 3-D axis box, each drawn as the grid
// of a 2-D axis system on the face's plane.
#include <algorithm>
#include <cstdint>

#include "axes/axes.h"
#include "core/core.h"
#include "graph3d/graph3d.h"
#include "talvek.h"

namespace talvek {

namespace {

// The grid on one face of the 3-D box: the face as a plane, a 2-D system of
// the two axes that span it (their settings moved into the X and Y slots),
// the grid lines, and the plane closed again.
void face_grid(PlotContext* ctx, int face, int nx, int ny) {
  Graph3dArea& g = ctx->g3d;
  const double hx = g.xbox3d[0] / 2, hy = g.xbox3d[1] / 2, hz = g.xbox3d[2] / 2;
  double p[3][3];
  int h = 0, v = 1;  // the axes along the face's horizontal and vertical edge
  switch (face) {
    case kFaceBottom:
      p[0][0] = -hx, p[0][1] = -hy, p[0][2] = -hz;
      p[1][0] = hx, p[1][1] = -hy, p[1][2] = -hz;
      p[2][0] = hx, p[2][1] = hy, p[2][2] = -hz;
      break;
    case kFaceXLow:
    case kFaceXHigh: {
      const double c = face == kFaceXLow ? -hx : hx;
      p[0][0] = c, p[0][1] = -hy, p[0][2] = -hz;
      p[1][0] = c, p[1][1] = hy, p[1][2] = -hz;
      p[2][0] = c, p[2][1] = hy, p[2][2] = hz;
      h = 1;
      v = 2;
      break;
    }
    default: {
      const double c = face == kFaceYLow ? -hy : hy;
      p[0][0] = -hx, p[0][1] = c, p[0][2] = -hz;
      p[1][0] = hx, p[1][1] = c, p[1][2] = -hz;
      p[2][0] = hx, p[2][1] = c, p[2][2] = hz;
      v = 2;
      break;
    }
  }
  qqgrop(ctx, p);
  // Slots: the horizontal axis into X, the vertical one into Y.
  if (h == 1) qqswax(ctx, 1, 2);
  if (v == 2) qqswax(ctx, 2, 3);
  const double* sh = g.xax3d[h];
  const double* sv = g.xax3d[v];
  qqgraf(ctx, sh[0], sh[1], sh[2], sh[3], sv[0], sv[1], sv[2], sv[3]);
  if (ctx->core.nlevel == 2) qqgrdr(ctx, nx, ny);
  if (v == 2) qqswax(ctx, 2, 3);
  if (h == 1) qqswax(ctx, 1, 2);
  qqgrcl(ctx);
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

extern "C" void grid3d(int nx, int ny, const char* option) {
  PlotContext* ctx = qqlevl(3, 3, "grid3d");
  if (!ctx) return;
  if (ctx->axes.naxtyp != 3) {
    qqwarn(ctx, 35);
    return;
  }
  // No matching option counts as ALL (after the keyword parser's warning).
  const int k = qqkeyw(ctx, "ALL +BACK+BOTT", 3, option);
  const int option_kind = k == 0 ? 1 : k;
  const int per_x = qqgrdn(ctx, nx), per_y = qqgrdn(ctx, ny);
  AxisArea& x = ctx->axes;
  int faces[3];
  const int n = qqg3fc(ctx->g3d.xview[0], ctx->g3d.xview[1], option_kind, faces);
  // The 2-D systems on the faces are scaled, not drawn, and take the
  // scalings of the 3-D axes as they stand.
  const int32_t nogrf = x.nnogrf;
  int32_t automatic[3];
  std::copy(x.nautsc, x.nautsc + 3, automatic);
  const double saved_x[4] = {x.xaxscx[0], x.xaxscx[1], x.xaxscx[2], x.xaxscx[3]};
  const double saved_y[4] = {x.xaxscy[0], x.xaxscy[1], x.xaxscy[2], x.xaxscy[3]};
  x.nnogrf = 1;
  std::fill(x.nautsc, x.nautsc + 3, 0);
  for (int i = 0; i < n; ++i) face_grid(ctx, faces[i], per_x, per_y);
  x.nnogrf = nogrf;
  std::copy(automatic, automatic + 3, x.nautsc);
  std::copy(saved_x, saved_x + 4, x.xaxscx);
  std::copy(saved_y, saved_y + 4, x.xaxscy);
}
