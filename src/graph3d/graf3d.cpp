// The 3-D axis system: graf3d scales the three axes, sets the view up and
// draws the axes, then leaves the plot at level 3. The standard axes are
// ordinary 2-D axes drawn on planes of the axis box, chosen by the octant
// of the viewpoint; the other label modes draw true 3-D axes (axes3d.cpp).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// Corners of the box as signs of x, y, z (corner 1 first).
constexpr int kCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// Placement of one standard axis: the plane as three corner digits (the
// first two span its horizontal edge, the last two its vertical edge),
// whether the axis runs from its upper to its lower limit, and the
// axis-end code it is drawn with (0 all labels, 1 no first label).
struct AxisPlace {
  int plane;
  int reverse;
  int end;
};

// By the octant of the viewpoint: row 9 (cx - 1) + 3 (cy - 1) + cz - 1,
// codes 1 below, 2 within, 3 above the box on that axis; the X, Y and Z
// axis in each row.
constexpr AxisPlace kOctant[27][3] = {
    {{432, 0, 1}, {321, 1, 0}, {437, 0, 1}}, {{126, 0, 1}, {415, 1, 0}, {437, 0, 1}},
    {{123, 0, 1}, {412, 1, 0}, {437, 0, 1}}, {{432, 0, 1}, {321, 1, 0}, {415, 0, 1}},
    {{123, 0, 1}, {415, 1, 0}, {415, 0, 1}}, {{123, 0, 1}, {412, 1, 0}, {415, 0, 1}},
    {{214, 1, 0}, {321, 1, 1}, {326, 0, 1}}, {{348, 1, 0}, {415, 1, 1}, {326, 0, 1}},
    {{341, 1, 0}, {412, 1, 1}, {326, 0, 1}}, {{432, 0, 0}, {143, 0, 1}, {126, 0, 1}},
    {{126, 0, 0}, {234, 0, 1}, {126, 0, 1}}, {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}},
    {{432, 0, 0}, {143, 0, 1}, {126, 0, 1}}, {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}},
    {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}}, {{214, 1, 0}, {321, 1, 1}, {348, 0, 1}},
    {{348, 1, 0}, {412, 1, 1}, {348, 0, 1}}, {{341, 1, 0}, {412, 1, 1}, {348, 0, 1}},
    {{432, 0, 0}, {143, 0, 1}, {148, 0, 1}}, {{126, 0, 0}, {237, 0, 1}, {148, 0, 1}},
    {{123, 0, 0}, {234, 0, 1}, {148, 0, 1}}, {{214, 1, 1}, {143, 0, 0}, {237, 0, 1}},
    {{341, 1, 1}, {237, 0, 0}, {237, 0, 1}}, {{341, 1, 1}, {234, 0, 0}, {237, 0, 1}},
    {{214, 1, 1}, {143, 0, 0}, {215, 0, 1}}, {{348, 1, 1}, {237, 0, 0}, {215, 0, 1}},
    {{341, 1, 1}, {234, 0, 0}, {215, 0, 1}},
};

// Opens the plane through three corners of the box (as grfini does).
void open_plane(PlotContext* ctx, int digits) {
  const int c[3] = {digits / 100 - 1, digits / 10 % 10 - 1, digits % 10 - 1};
  double p[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) p[k][i] = kCorner[c[k]][i] * ctx->g3d.xbox3d[i] / 2;
  qqgrop(ctx, p);
}

// One standard axis k (0 X, 1 Y, 2 Z) by its placement.
void standard_axis(PlotContext* ctx, int k, const AxisPlace& place, const double lim[12]) {
  AxisArea& x = ctx->axes;
  const Graph3dArea& g = ctx->g3d;
  open_plane(ctx, place.plane);
  // The slot the axis is drawn in: X and Y as a horizontal axis (slot 1),
  // Z as a vertical one (slot 2).
  const int slot = k == 2 ? 2 : 1;
  if (k == 1) qqswax(ctx, 1, 2);
  if (k == 2) qqswax(ctx, 2, 3);
  const int si = slot - 1;
  double a = lim[4 * k], e = lim[4 * k + 1], org = lim[4 * k + 2], step = lim[4 * k + 3];
  if (place.reverse) {
    const double n = std::trunc((e - org) / step + 0.0001);
    org += (std::isfinite(n) ? n : 0.0) * step;
    std::swap(a, e);
    step = -step;
    x.axis[si].lent.nmylab = -x.axis[si].lent.nmylab;
  }
  const int end = x.axis[si].lent.naxend;
  if (g.nlb3on == 1) x.axis[si].lent.naxend = place.end;
  const int orient = x.axis[0].lent.nlabor;
  const double vx = g.xview[0], vy = g.xview[1];
  if (slot == 1 && orient != 0) {
    const bool same = (vx >= 0 && vy >= 0) || (vx <= 0 && vy <= 0);
    x.axis[0].lent.nlabor = (k == 0) == same ? 2 : 1;
  }
  const int x0 = x.naxpos[0];
  int y0 = x.naxpos[1], flip = 0;
  if (slot == 1 && g.xview[2] < -g.xbox3d[2]) {
    y0 = x.naxpos[1] - x.naxlny + 1;
    flip = 1;
  }
  if (slot == 2) flip = 1;
  const int len = slot == 1 ? x.naxlnx : x.naxlny;
  qqaxdr(ctx, a, e, org, step, len, x.axis[k].kept.cname, flip, x0, y0, x.axis[si].lent.nlog, slot);
  x.axis[0].lent.nlabor = orient;
  x.axis[si].lent.naxend = end;
  if (place.reverse) x.axis[si].lent.nmylab = -x.axis[si].lent.nmylab;
  if (k == 1) qqswax(ctx, 1, 2);
  if (k == 2) qqswax(ctx, 2, 3);
  qqgrcl(ctx);
}

}  // namespace

void qqaxbp(PlotContext* ctx, const double lim[12]) {
  const Graph3dArea& g = ctx->g3d;
  const double hx = g.xbox3d[0] / 2, hy = g.xbox3d[1] / 2, lz = g.xbox3d[2];
  const double vx = g.xview[0], vy = g.xview[1], vz = g.xview[2];
  const int cx = vx < -hx ? 1 : (vx > hx ? 3 : 2);
  const int cy = vy < -hy ? 1 : (vy > hy ? 3 : 2);
  const int cz = vz < -lz ? 1 : (vz > lz ? 3 : 2);
  const AxisPlace* row = kOctant[9 * (cx - 1) + 3 * (cy - 1) + cz - 1];
  for (int k = 0; k < 3; ++k) standard_axis(ctx, k, row[k], lim);
}

}  // namespace talvek

using namespace talvek;

extern "C" void graf3d(double xa, double xe, double xor_, double xstep, double ya, double ye, double yor,
                       double ystep, double za, double ze, double zor, double zstep) {
  PlotContext* ctx = qqlevl(1, 1, "graf3d");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  AxisArea& x = ctx->axes;
  Graph3dArea& g = ctx->g3d;
  double lim[12] = {xa, xe, xor_, xstep, ya, ye, yor, ystep, za, ze, zor, zstep};
  for (int k = 0; k < 3; ++k) qqsclx(ctx, &lim[4 * k], &lim[4 * k + 1], &lim[4 * k + 2], &lim[4 * k + 3], k + 1);
  int bad = 0;
  for (int k : {1, 0, 2})
    bad |= qqchax(ctx, lim[4 * k], lim[4 * k + 1], lim[4 * k + 2], lim[4 * k + 3], 2, 1 - c.nxorg, 1 - c.nyorg);
  if (bad) return;
  for (int k = 0; k < 3; ++k) {
    g.xax3d[k][2] = lim[4 * k + 2];
    g.xax3d[k][3] = lim[4 * k + 3];
  }
  c.nlevel = 3;
  x.naxtyp = 3;
  qqlim3(ctx, lim[0], lim[1], lim[4], lim[5], lim[8], lim[9]);
  if (x.ncentr == 1) {
    const int nogrf = x.nnogrf;
    x.nnogrf = 2;
    qqaxft(ctx);
    x.nnogrf = nogrf;
    x.ncentr = 2;
  }
  // The picture is centred on the axis area where it finally stands.
  g.x3dcen[0] = x.naxpos[0] + x.naxlnx * 0.5;
  g.x3dcen[1] = x.naxpos[1] - x.naxlny * 0.5;
  g.x3dscl = (x.naxlnx < x.naxlny ? x.naxlnx : x.naxlny) * 0.5;
  qqvpt3(ctx);
  qqvmat(g.xview, g.xfocbx, g.xvup3d, g.xvang, g.xvclp[0], g.xvclp[1], g.xortsc, g.nprj3d, g.x3dmat);
  qqaxps(ctx, x.naxlnx, x.naxlny);
  if (x.nnogrf != 0) return;
  if (g.nlab3d != 0) {
    qqaxt3(ctx, lim);
    return;
  }
  // The standard axes use one and a half times the text and name heights.
  TextArea& t = ctx->text;
  const int height = t.nheigh, hname = x.nhname;
  qqshgt(ctx, static_cast<int>(1.5 * height));
  const int h2 = static_cast<int>(1.5 * hname);
  if (qqrang(ctx, h2, 1, 10000) == 0) x.nhname = h2;
  qqaxbp(ctx, lim);
  if (t.nheigh != height) qqshgt(ctx, height);
  x.nhname = hname;
}
