// Axis names: where the name of an axis goes beyond its ticks and labels,
// the room that ticks, labels and name take on a side of an axis system,
// and the name setters.
#include <cstdlib>

#include "axes/axes.h"
#include "core/core.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

void qqaxnm(PlotContext* ctx, const char* name, int length, int flip, int nx, int ny, int extent, int axis) {
  if (!name || trmlen(name) == 0) return;
  AxisArea& x = ctx->axes;
  TextArea& t = ctx->text;
  const int ai = axis == 1 ? 0 : 1;
  int d = x.axis[ai].lent.nnamds;
  if (x.axis[ai].lent.nticks >= 1) {
    if (x.axis[ai].lent.nticps == 0) d += x.ntcln1;
    if (x.axis[ai].lent.nticps == 2) d += x.ntcln1 / 2;
  }
  if (x.axis[ai].lent.nlabtp != kLabNone) d += x.axis[ai].lent.nlabds;

  const int old_height = t.nheigh;
  if (x.nhname != old_height) qqshgt(ctx, x.nhname);
  int hh = 0, depth = 0, len = 0;
  qqtxex(ctx, name, &hh, &depth, &len);
  if (t.nheigh != old_height) qqshgt(ctx, old_height);

  // A name's length grows with the character spacing without bound (a
  // spacing of 1e19 heights saturates it at the int range), so the place
  // is worked out in 64 bits and then held to the geometry limit.
  const long long L = length, D = d, E = extent, H = hh, P = depth, X = nx, Y = ny;
  long long offset = 0;
  if (x.axis[ai].lent.nnamju == 0) offset = (L - len) / 2;
  if (x.axis[ai].lent.nnamju == 2) offset = L - len;

  long long px = 0, py = 0;
  int angle = 0;
  if (axis != 1) {
    if (!flip) {
      if (x.nrvynm == 0) {
        angle = 270;
        px = X + D + E + H;
        py = Y - L + 1 + offset;
      } else {
        angle = 90;
        px = X + D + E + P;
        py = Y - offset;
      }
    } else {
      angle = 90;
      px = X + D - E - H;
      py = Y - offset;
    }
  } else {
    px = X + offset;
    py = flip ? Y + D - E - P - x.nhname : Y + D + E + H - x.nhname;
  }
  auto held = [](long long v) {
    return static_cast<int>(v > kGeomLimit ? kGeomLimit : (v < -kGeomLimit ? -kGeomLimit : v));
  };
  qqtxta(ctx, name, held(px), held(py), angle, x.nhname);
}

int qqlbsp(PlotContext* ctx, int side) {
  AxisArea& x = ctx->axes;
  const bool x_side = side == 0 || side == 2;
  const int ai = x_side ? 0 : 1;
  const int parts = x.nsetgr[side & 3];
  int room = 0;
  if (x.axis[ai].lent.nticks >= 1 && parts >= 2) {
    if (x.axis[ai].lent.nticps == 0) room += std::abs(x.ntcln1);
    if (x.axis[ai].lent.nticps == 2) room += std::abs(x.ntcln1) / 2;
  }
  if (x.axis[ai].lent.nlabtp != kLabNone && parts >= 3) {
    room += std::abs(x.axis[ai].lent.nlabds);
    const bool vertical = x.axis[ai].lent.nlabor != 0;
    const double* s = x_side ? x.xaxscx : x.xaxscy;
    if (vertical == x_side)
      room += qqlbwd(ctx, s[1], s[2], s[3], ai + 1);
    else
      room += ctx->text.nheigh;
  }
  if (parts == 4 && trmlen(x.axis[ai].kept.cname) > 0) room += std::abs(x.axis[ai].lent.nnamds) + x.nhname;
  return room;
}

}  // namespace talvek

using namespace talvek;

extern "C" void name(const char* text, const char* axes) {
  PlotContext* ctx = qqpctx("name");
  qqaxfe(axes, [&](int i) { qqscpy(ctx->axes.axis[i].kept.cname, text ? text : "", kAxisNameMax); });
}

extern "C" void namdis(int n, const char* axes) {
  PlotContext* ctx = qqpctx("namdis");
  qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.nnamds = qqgeom(n); });
}

extern "C" void namjus(const char* option, const char* axes) {
  PlotContext* ctx = qqpctx("namjus");
  const int k = qqkeyw(ctx, "CENT+LEFT+RIGH", 3, option);
  if (k == 0) return;
  qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.nnamju = k - 1; });
}

extern "C" void hname(int n) {
  PlotContext* ctx = qqpctx("hname");
  if (qqrang(ctx, n, 1, 10000)) return;
  ctx->axes.nhname = n;
}
