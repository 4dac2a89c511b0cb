// Setters of the axis-system geometry and appearance: lengths, position,
// origin, kind, the parts drawn, colours, axis ends, background, frame,
// grace margin, centring, scaling kind, curve gaps, the 3-D box settings
// made in the same group, and the number-length routine flen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "talvek.h"

using namespace talvek;

namespace {

// A page position for axspos and axsorg: nx + nxorg and ny + nyorg must lie
// on the page (warning 2 with the value otherwise).
bool on_page(PlotContext* ctx, int nx, int ny) {
  const CoreArea& c = ctx->core;
  const int64_t x = static_cast<int64_t>(nx) + c.nxorg, y = static_cast<int64_t>(ny) + c.nyorg;
  if (x < 0 || x > c.npagx) {
    qqwint(ctx, 2, nx);
    return false;
  }
  if (y < 0 || y > c.npagy) {
    qqwint(ctx, 2, ny);
    return false;
  }
  return true;
}

bool set_lengths(PlotContext* ctx, int nx, int ny) {
  if (nx < 2) {
    qqwint(ctx, 2, nx);
    return false;
  }
  if (ny < 2) {
    qqwint(ctx, 2, ny);
    return false;
  }
  ctx->axes.naxlnx = qqgeom(nx);
  ctx->axes.naxlny = qqgeom(ny);
  return true;
}

}  // namespace

extern "C" void axslen(int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 1, "axslen");
  if (ctx) set_lengths(ctx, nx, ny);
}

extern "C" void ax3len(int nx, int ny, int nz) {
  PlotContext* ctx = qqlevl(1, 1, "ax3len");
  if (!ctx) return;
  const int most = ctx->core.npagx > ctx->core.npagy ? ctx->core.npagx : ctx->core.npagy;
  if (qqrang(ctx, nz, 2, most)) return;
  set_lengths(ctx, nx, ny);
  ctx->axes.naxlnz = nz;
}

extern "C" void axspos(int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 1, "axspos");
  if (!ctx || !on_page(ctx, nx, ny)) return;
  ctx->axes.naxpos[0] = nx;
  ctx->axes.naxpos[1] = qqypag(ctx, ny);
  ctx->axes.norgmd = 0;
}

extern "C" void axsorg(int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 1, "axsorg");
  if (!ctx || !on_page(ctx, nx, ny)) return;
  ctx->axes.naxorg[0] = nx;
  ctx->axes.naxorg[1] = qqypag(ctx, ny);
  ctx->axes.norgmd = 1;
}

extern "C" void axsscl(const char* option, const char* axes) {
  PlotContext* ctx = qqpctx("axsscl");
  const int k = qqkeyw(ctx, "LIN +LOG ", 2, option);
  if (k) qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.nlog = k - 1; });
}

extern "C" void scale(const char* option, const char* axes) {
  PlotContext* ctx = qqpctx("scale");
  const int k = qqkeyw(ctx, "LIN +LOG ", 2, option);
  if (k) qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.nlog = k - 1; });
}

extern "C" void axstyp(const char* option) {
  PlotContext* ctx = qqlevl(1, 1, "axstyp");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "RECT+CROS+IMPE+ADMI", 4, option);
  if (k == 1 || k == 2) ctx->axes.naxcrs = k - 1;
  if (k == 3 || k == 4) ctx->axes.naxsym = k - 3;
}

extern "C" void ax2grf(void) {
  PlotContext* ctx = qqpctx("ax2grf");
  ctx->axes.nax2gr = 1;
}

extern "C" void axclrs(int colour, const char* option, const char* axes) {
  PlotContext* ctx = qqpctx("axclrs");
  if (colour < -1) {
    qqwint(ctx, 2, colour);
    return;
  }
  const int k = qqkeyw(ctx, "LINE+TICK+LABE+NAME+ALL ", 5, option);
  if (k == 0) return;
  qqaxfe(axes, [&](int i) {
    for (int part = 0; part < 4; ++part)
      if (k == 5 || k - 1 == part) ctx->axes.axis[i].lent.naxclr[part] = colour;
  });
}

extern "C" void axends(const char* option, const char* axes) {
  PlotContext* ctx = qqpctx("axends");
  const int k = qqkeyw(ctx, "NONE+NOFI+NOLA+NOEN+ENDS+FIRS+LAST", 7, option);
  if (k) qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.naxend = k - 1; });
}

extern "C" void axsbgd(int colour) {
  PlotContext* ctx = qqpctx("axsbgd");
  ctx->axes.naxbgc = colour;
}

extern "C" void frame(int n) {
  PlotContext* ctx = qqpctx("frame");
  // Any thickness is taken; beyond the geometry limit (far wider than any
  // page) it is the limit, so that frame sizes added to positions and
  // lengths stay in the int range.
  ctx->axes.nframe = qqgeom(n);
}

extern "C" void frmclr(int colour) {
  PlotContext* ctx = qqpctx("frmclr");
  if (colour < -1) {
    qqwint(ctx, 2, colour);
    return;
  }
  ctx->axes.nfrmcl = colour;
}

extern "C" void setgrf(const char* c1, const char* c2, const char* c3, const char* c4) {
  PlotContext* ctx = qqlevl(1, 1, "setgrf");
  if (!ctx) return;
  // The arguments name lower X, left Y, upper X, right Y; the sides are
  // kept as lower X, right Y, upper X, left Y.
  const char* const given[4] = {c1, c2, c3, c4};
  const int side[4] = {0, 3, 2, 1};
  for (int i = 0; i < 4; ++i) {
    const int k = qqkeyw(ctx, "NONE+LINE+TICK+LABE+NAME", 5, given[i]);
    if (k) ctx->axes.nsetgr[side[i]] = k - 1;
  }
}

extern "C" void grace(int n) {
  PlotContext* ctx = qqpctx("grace");
  ctx->axes.ngrace = qqgeom(n);
}

extern "C" void center(void) {
  PlotContext* ctx = qqpctx("center");
  if (ctx->axes.ncentr == 0) ctx->axes.ncentr = 1;
}

extern "C" void nograf(void) {
  PlotContext* ctx = qqpctx("nograf");
  ctx->axes.nnogrf = 1;
}

extern "C" void noline(const char* axes) {
  PlotContext* ctx = qqpctx("noline");
  qqaxfe(axes, [&](int i) { ctx->axes.axis[i].lent.naxlin = 0; });
}

extern "C" void neglog(double eps) {
  PlotContext* ctx = qqpctx("neglog");
  if (!(eps > 0.0) || !std::isfinite(eps)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->axes.nneglg = 1;
  ctx->axes.xneglg = std::log10(eps);
}

extern "C" void gapcrv(double size) {
  PlotContext* ctx = qqpctx("gapcrv");
  ctx->plots.xgapsz[0] = size;
  ctx->plots.ngapfl[0] = 1;
}

extern "C" void gapsiz(double size, const char* axes) {
  PlotContext* ctx = qqpctx("gapsiz");
  char key[4];
  qqkeyu(axes, key, 3);
  PlotsArea& p = ctx->plots;
  if (std::strcmp(key, "RES") == 0) {
    for (int& f : p.ngapfl) f = 0;
    return;
  }
  for (const char* s = axes; s && *s; ++s) {
    const char c = (*s >= 'a' && *s <= 'z') ? static_cast<char>(*s - 32) : *s;
    if (c < 'X' || c > 'Z') continue;
    p.xgapsz[c - 'X'] = size;
    p.ngapfl[c - 'X'] = 1;
  }
}

extern "C" int flen(double x, int ndig) {
  // The length of the text that fcha gives for the same arguments.
  char text[80];
  return qqfchn(x, ndig, text, sizeof text);
}

extern "C" void axis3d(double x, double y, double z) {
  PlotContext* ctx = qqpctx("axis3d");
  if (!(x > 0.0 && y > 0.0 && z > 0.0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->g3d.xbox3d[0] = x;
  ctx->g3d.xbox3d[1] = y;
  ctx->g3d.xbox3d[2] = z;
}

extern "C" void autres3d(int nx, int ny, int nz) {
  PlotContext* ctx = qqlevl(1, 3, "autres3d");
  if (!ctx) return;
  if (qqrang(ctx, nx, 2, 10000) || qqrang(ctx, ny, 2, 10000) || qqrang(ctx, nz, 2, 10000)) return;
  ctx->g3d.nar3nc[0] = nx;
  ctx->g3d.nar3nc[1] = ny;
  ctx->g3d.nar3nc[2] = nz;
  ctx->g3d.nres3u = 2;
}

extern "C" void flab3d(void) {
  PlotContext* ctx = qqpctx("flab3d");
  ctx->g3d.nlb3on = 0;
}
