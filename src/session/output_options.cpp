// Options of the output formats: raster resolution and transparency, CGM,
// HPGL, PostScript, image mode and external windows.
#include <cmath>
#include <cstdlib>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "talvek.h"

namespace talvek {

namespace {

// Shared by imgbox and imgclp. The corner is tested before the size, so a call that is wrong in
// both gives one warning 2, carrying the smaller value of the failing pair: nx = -3 with ny = 5
// reports -3. On false the caller returns before it stores anything.
bool box_ok(PlotContext* ctx, int nx, int ny, int nw, int nh) {
  if (nx < 0 || ny < 0) {
    qqwint(ctx, 2, nx < ny ? nx : ny);
    return false;
  }
  if (nw < 1 || nh < 1) {
    qqwint(ctx, 2, nw < nh ? nw : nh);
    return false;
  }
  return true;
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void bmpmod(int n, const char* unit, const char* option) {
  PlotContext* ctx = qqlevl(0, 0, "bmpmod");
  if (!ctx || !qqkeyw(ctx, "RESO", 1, option)) return;
  // qqkeyw gives the position of the keyword in the list counted from 1, and 0 without a match, in
  // which case the old resolution stays.
  const int k = qqkeyw(ctx, "METE+INCH", 2, unit);
  if (k == 1) ctx->core.nbmpre = n;
  // The resolution is kept per metre, so a value per inch is multiplied by 100 / 2.54 and rounded:
  // 72 gives 2834.65, which is stored as 2835.
  if (k == 2) ctx->core.nbmpre = static_cast<int>(std::trunc(100.0 * n / 2.54 + 0.5));
}

extern "C" void pngmod(const char* value, const char* option) {
  PlotContext* ctx = qqlevl(0, 0, "pngmod");
  if (!ctx || !qqkeyw(ctx, "TRAN", 1, option)) return;
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, value);
  // The list order defines the stored value: OFF is found at 1 and stored as 0, ON at 2 and stored
  // as 1. Reordering the list would swap the two.
  if (k) ctx->core.npngtr = k - 1;
}

extern "C" void gifmod(const char* value, const char* option) {
  PlotContext* ctx = qqlevl(0, 0, "gifmod");
  if (!ctx || !qqkeyw(ctx, "TRAN", 1, option)) return;
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, value);
  if (k) ctx->core.ngiftr = k - 1;
}

extern "C" void hpgmod(const char* value, const char* option) {
  PlotContext* ctx = qqlevl(0, 0, "hpgmod");
  if (!ctx || !qqkeyw(ctx, "PLOT", 1, option)) return;
  const int k = qqkeyw(ctx, "STAN+ARIS", 2, value);
  if (k) ctx->core.nhpgmd = k - 1;
}

extern "C" void bufmod(const char* value, const char* option) {
  // The context comes from qqpctx, not qqlevl, so this setting is not tied to a level and can also
  // change while a plot is open.
  PlotContext* ctx = qqpctx("bufmod");
  if (!qqkeyw(ctx, "SEND", 1, option)) return;
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, value);
  if (k) ctx->core.nbufmd = static_cast<uint32_t>(k - 1);
}

extern "C" void cgmver(int n) {
  PlotContext* ctx = qqlevl(0, 0, "cgmver");
  if (!ctx) return;
  // Just 1 and 4 are accepted; 2 and 3 are refused like any other number and leave the old version
  // in place.
  if (n != 1 && n != 4) {
    qqwint(ctx, 2, n);
    return;
  }
  ctx->core.ncgmvr = static_cast<uint32_t>(n);
}

extern "C" void cgmbgd(double r, double g, double b) {
  PlotContext* ctx = qqlevl(0, 3, "cgmbgd");
  if (!ctx) return;
  const double eps = ctx->core.xeps;
  const double c[3] = {r, g, b};
  for (double v : c) {
    // All three components are tested before one is stored, so a refused call leaves the old
    // colour whole. The test is written as a negation so that NaN, which fails every comparison,
    // is refused too.
    if (!(v >= -eps && v <= 1 + eps)) {
      qqwarn(ctx, 2);
      return;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const int v = static_cast<int>(std::trunc(255.0 * c[i] + 0.5));
    // Rounds to the nearest of 0..255, so 0.5 becomes 127.5 + 0.5 = 128. The clamp covers
    // components that passed only through the tolerance eps.
    ctx->core.ncgmbg[i] = static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  ctx->core.ncgmbs = 1;
}

extern "C" void cgmpic(const char* name) {
  PlotContext* ctx = qqlevl(0, 3, "cgmpic");
  if (!ctx) return;
  // A null name is stored as an empty text and still counts as set, because the flag below is
  // raised in either case.
  qqscpy(ctx->core.ccgmpc, name ? name : "", 256);
  ctx->core.ncgmpn = 1;
}

extern "C" void hwmode(const char* value, const char* option) {
  PlotContext* ctx = qqpctx("hwmode");
  const int k = qqkeyw(ctx, "LINE+SHAD", 2, option);
  if (!k) return;
  // Both keywords must be known before anything is stored; a wrong value therefore leaves the mode
  // picked by option untouched.
  const int v = qqkeyw(ctx, "OFF +ON  ", 2, value);
  if (!v) return;
  if (k == 1) {
    // Must be stored before linwid runs, which has to see the new mode. A negative nlinwd holds
    // the width with its sign turned, so -5 is passed on as 5.
    ctx->core.nhwlin = static_cast<uint8_t>(v - 1);
    // A width drawn by the device is applied again under the new mode.
    if (ctx->draw.nlinwd < 0) linwid(-ctx->draw.nlinwd);
  } else {
    ctx->core.nhwshd = static_cast<uint8_t>(v - 1);
  }
}

extern "C" void hworig(int nx, int ny) {
  PlotContext* ctx = qqlevl(0, 0, "hworig");
  if (!ctx) return;
  ctx->core.nhworg[0] = nx;
  ctx->core.nhworg[1] = ny;
  ctx->core.nhwors = 1;
}

extern "C" void hwpage(int nw, int nh) {
  PlotContext* ctx = qqlevl(0, 0, "hwpage");
  if (!ctx) return;
  if (nw < 1 || nh < 1) {
    qqwint(ctx, 2, nw < nh ? nw : nh);
    return;
  }
  // Converted with the unit in force at this call: with a factor of 2.5, 100 becomes 250. A later
  // call of units does not rescale the stored page.
  ctx->core.nhwpag[0] = static_cast<int>(std::trunc(nw * ctx->core.xunit + 0.5));
  ctx->core.nhwpag[1] = static_cast<int>(std::trunc(nh * ctx->core.xunit + 0.5));
  ctx->core.nhwpgs = 1;
}

extern "C" void hwscal(double x) {
  PlotContext* ctx = qqlevl(0, 0, "hwscal");
  if (!ctx) return;
  // Written as a negation so that NaN is refused together with zero and negative factors.
  if (!(x > 0.0)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->core.xhwscl = x;
}

extern "C" void psmode(const char* mode) {
  PlotContext* ctx = qqlevl(0, 3, "psmode");
  if (!ctx) return;
  // One list serves two settings with different level rules: the first four keywords work at
  // levels 0 to 3, MULT and SING at level 0 alone.
  const int k = qqkeyw(ctx, "NONE+GREE+ITAL+BOTH+MULT+SING", 6, mode);
  if (k >= 1 && k <= 4) {
    ctx = qqpctx("psmode");
    ctx->core.npsgrk = static_cast<uint8_t>(k - 1);
  } else if (k >= 5) {
    // The first check let levels 1 to 3 through, so the narrower one is made here, once the
    // keyword is known to need it.
    if (!qqlevl(0, 0, "psmode")) return;
    ctx->core.npsmul = k - 5;
  }
}

extern "C" void psmeta(const char* text, const char* option) {
  PlotContext* ctx = qqlevl(0, 0, "psmeta");
  if (!ctx || !qqkeyw(ctx, "INFO", 1, option)) return;
  CoreArea& c = ctx->core;
  // The old text is released and both fields are reset before the copy is made. If the copy fails,
  // the record says that there is no text and holds no pointer to freed memory.
  qqfree(c.ppsmet);
  c.ppsmet = nullptr;
  c.npsmet = 0;
  char* copy = qqsdup(text);
  if (!copy) {
    qqwarn(ctx, 53);
    return;
  }
  c.ppsmet = copy;
  c.npsmet = 1;
}

extern "C" void imgfmt(const char* format) {
  PlotContext* ctx = qqlevl(0, 0, "imgfmt");
  if (!ctx) return;
  char key[4] = "";
  // Cut to three characters because the list entries are three letters and a blank: INDEX and IND
  // both give the key IND.
  qqscpy(key, format ? format : "", 3);
  const int k = qqkeyw(ctx, "IND +RGB +BIL ", 3, key);
  if (k) ctx->core.nimgfm = k - 1;
}

extern "C" void imgmod(const char* mode) {
  PlotContext* ctx = qqpctx("imgmod");
  char key[4] = "";
  qqscpy(key, mode ? mode : "", 3);
  const int k = qqkeyw(ctx, "IND +RGB +TOP +BOT ", 4, key);
  // The four keywords feed two independent fields, so a call changes one and keeps the other: RGB
  // sets nimgmd to 1, BOT sets nimgro to 1.
  if (k == 1 || k == 2) ctx->core.nimgmd = k - 1;
  if (k == 3 || k == 4) ctx->core.nimgro = k - 3;
}

extern "C" void imgbox(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqpctx("imgbox");
  if (!box_ok(ctx, nx, ny, nw, nh)) return;
  CoreArea& c = ctx->core;
  c.nimgbx[0] = nx;
  // The y value passes through qqypag on its way in, as getpos does on its way out. imgclp stores
  // its y as given, because it is compared with the raster size.
  c.nimgbx[1] = qqypag(ctx, ny);
  c.nimgbx[2] = nw;
  c.nimgbx[3] = nh;
  c.nimgbs = 1;
}

extern "C" void imgclp(int nx, int ny, int nw, int nh) {
  PlotContext* ctx = qqpctx("imgclp");
  if (!box_ok(ctx, nx, ny, nw, nh)) return;
  const int* raster = ctx->screen.nwinrc;
  // Added as long long, since two large int values could overflow: 2000000000 + 2000000000 must
  // compare as too big, not wrap to a negative number. A box that ends exactly at the raster edge
  // is allowed: with a width of 853, nx = 0 and nw = 853 pass, nx = 1 does not.
  if (static_cast<long long>(nx) + nw > raster[2] || static_cast<long long>(ny) + nh > raster[3]) {
    qqwarn(ctx, 2);
    return;
  }
  CoreArea& c = ctx->core;
  c.nimgcp[0] = nx;
  c.nimgcp[1] = ny;
  c.nimgcp[2] = nw;
  c.nimgcp[3] = nh;
  c.nimgcs = 1;
}

extern "C" void imgsiz(int nw, int nh) {
  PlotContext* ctx = qqpctx("imgsiz");
  if (nw < 1 || nh < 1) {
    qqwint(ctx, 2, nw < nh ? nw : nh);
    return;
  }
  ctx->core.nimgsz[0] = nw;
  ctx->core.nimgsz[1] = nh;
  ctx->core.nimgss = 1;
}

extern "C" void imgtpr(int colour) {
  PlotContext* ctx = qqpctx("imgtpr");
  // The colour is kept in the context and also handed to the driver options; both have to change
  // together.
  ctx->core.nimgtp = colour;
  qqswop(ctx, 32, colour);
}

extern "C" void setxid(int id, const char* kind) {
  PlotContext* ctx = qqlevl(0, 3, "setxid");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "NONE+WIND+PIXM+WIDG", 4, kind);
  if (!k) return;
  // Stored as NONE 0, WIND 1, PIXM 2 and WIDG 3. The widget kind stays distinct here and is folded
  // into the window kind only for the driver option below.
  ctx->core.nxidtp = k - 1;
  ctx->core.nxidid = id;
  // Drawing into a window of another program needs a windowing system; the
  // choice is kept in the driver options (a widget counts as a window).
  qqswop(ctx, k - 1 == 3 ? 1 : k - 1, id);
  qqswop(ctx, 5, 0);
  // Mode 3 survives; any other mode falls back to 0, the value for which symfil passes -BS to the
  // main driver program.
  if (ctx->screen.nx11md != 3) ctx->screen.nx11md = 0;
}
