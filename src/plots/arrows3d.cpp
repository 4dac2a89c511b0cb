// The spatial arrow between two points of the 3-D box (`vectr3`, the 3-D
// vector fields): a shaft through the 3-D pen and a solid cone as its head
// (style -2), or every other style projected onto the page and drawn by the
// plane arrow.
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "pixels/raster.h"
#include "plots/arrows.h"
#include "plots/fields.h"
#include "raster/image_mode.h"
#include "talvek.h"

namespace talvek {

namespace {

constexpr double kTiny = 1e-35;

// Shaft from a to b through the 3-D pen (with its clipping); the colour
// that the pen may have changed comes back.
void shaft3(PlotContext* ctx, const double a[3], const double b[3], int colour) {
  qqmov3(ctx, a[0], a[1], a[2]);
  qqdrw3(ctx, b[0], b[1], b[2]);
  qqflsh(ctx);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

void cone_arrow(PlotContext* ctx, const double p1[3], const double p2[3], int mode, int colour) {
  const PlotsArea& p = ctx->plots;
  Graph3dArea& g = ctx->g3d;
  if (!(1.0 - p.xvecln <= kTiny) && mode != kArrowStream) shaft3(ctx, p1, p2, colour);
  if (p.nvecan == 0 || !(p.xvecln > kTiny)) return;
  const double s = std::sqrt((p2[0] - p1[0]) * (p2[0] - p1[0]) + (p2[1] - p1[1]) * (p2[1] - p1[1]) +
                             (p2[2] - p1[2]) * (p2[2] - p1[2]));
  const double h = (mode == kArrowStream ? g.xhsym3 : p.xvecln * s) * p.xvecsz;
  const double r = std::tan(p.nvecan * 3.1415927 / 180.0) * h;
  if (!(r >= kTiny) || !(s >= kTiny) || !std::isfinite(r) || !std::isfinite(h)) return;
  const double base[3] = {p2[0] + (p1[0] - p2[0]) * h / s, p2[1] + (p1[1] - p2[1]) * h / s,
                          p2[2] + (p1[2] - p2[2]) * h / s};
  if (p.nvecco >= 0) qqsclr(ctx, p.nvecco);
  const int pattern = ctx->draw.npat;
  if (!g.nzbfon && !ctx->core.nimgon && pattern != kSolidPattern) qqpatn(ctx, kSolidPattern);
  const bool group = ctx->core.ntprmd == 1 && ctx->core.ntpral < 255;
  if (group) qqtprs(ctx, 1);
  // The cone lies along the arrow: the object rotation of rot3d, which
  // turns a solid about its own centre, would turn the head off the shaft.
  uint8_t rot[3];
  for (int i = 0; i < 3; ++i) {
    rot[i] = g.nrotfl[i];
    g.nrotfl[i] = 0;
  }
  if (g.nsurvs != 1) {
    qqswfb(ctx);
    qqcyl3(ctx, base, p2, r, h, 10, 5, 1, 1);
    qqswfb(ctx);
  }
  if (g.nsurvs != 2) qqcyl3(ctx, base, p2, r, h, 10, 5, 0, 1);
  for (int i = 0; i < 3; ++i) g.nrotfl[i] = rot[i];
  if (group) qqtprs(ctx, 2);
  if (ctx->draw.npat != pattern) qqpatn(ctx, pattern);
  // Flat facets on a pixel output set the output's colour without the
  // current colour: the colour is sent again, so that later lines are
  // not drawn in the head's colour.
  qqsclr(ctx, colour);
}

}  // namespace

void qqvec3(PlotContext* ctx, double x1, double y1, double z1, double x2, double y2, double z2, int style,
            int mode) {
  double p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2};
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(p1[i]) || !std::isfinite(p2[i])) return;
  Graph3dArea& g = ctx->g3d;
  const int colour = ctx->draw.nclr;
  const uint8_t transform = g.ntr3on;
  if (transform) {
    qqtrfa(&p1[0], &p1[1], &p1[2], 1, g.xtr3mt);
    qqtrfa(&p2[0], &p2[1], &p2[2], 1, g.xtr3mt);
    g.ntr3on = 0;
  }
  if (style == -2) {
    cone_arrow(ctx, p1, p2, mode, colour);
  } else {
    int drawn = 0;
    bool head = true;
    if (g.nclp3d != 2) {
      int code[3];
      const bool out1 = qqreg3(ctx, p1[0], p1[1], p1[2], code) != 0;
      const bool out2 = qqreg3(ctx, p2[0], p2[1], p2[2], code) != 0;
      if (out1 || out2) {
        if (mode != kArrowStream) shaft3(ctx, p1, p2, colour);
        head = !out2;
        drawn = 1;
      }
    }
    if (head) {
      double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
      qqabs3(ctx, p1[0], p1[1], p1[2], &u1, &v1);
      qqabs3(ctx, p2[0], p2[1], p2[2], &u2, &v2);
      qqvec2(ctx, u1, v1, u2, v2, style, mode, drawn);
    }
  }
  g.ntr3on = transform;
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

}  // namespace talvek

using namespace talvek;

extern "C" void vectr3(double x1, double y1, double z1, double x2, double y2, double z2, int ivec) {
  PlotContext* ctx = qqlevl(3, 3, "vectr3");
  if (!ctx) return;
  if (ivec < -2 || ivec > 9999) {
    qqwarn(ctx, 2);
    return;
  }
  qqvec3(ctx, x1, y1, z1, x2, y2, z2, ivec, kArrowFixed);
  qqflsh(ctx);
}
