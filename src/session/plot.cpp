// Start and end of a plot: tlvini opens the output chosen at level 0 and
// applies the parameter defaults; tlvfin ends the output, closes the file
// and prints the end-of-run protocol.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/mapfile.h"
#include "draw/pen.h"
#include "graph3d/graph3d.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "platform/dialogs.h"
#include "raster/image_mode.h"
#include "screen/windows.h"
#include "session/session.h"
#include "talvek.h"
#include "text/font_files.h"

namespace talvek {

namespace {

constexpr int kNoOutput = 240;  // the chosen output format has no writer here
constexpr int kPlotLeftOpen = 210;  // a context freed with its plot open

// The foundation frees the sub-records of a context (delglb, thrfin)
// through the routine that this level installs as the library is loaded.
[[maybe_unused]] const bool kSubRecordsInstalled = (qqsubh(qqsubx), true);

bool redirected(const PlotContext* ctx) { return ctx->core.nwinap == 1 || ctx->core.nerrdv != 0; }

// Background mode of a plot: AUTO is the reversed (white) background on
// the paper-like formats.
int background_mode(const PlotContext* ctx) {
  if (ctx->core.nscrmd != 4) return ctx->core.nscrmd;
  return qqdflg(ctx, kDcWhiteAuto) ? 2 : 0;
}

void fail_open(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  // A plot that could not start leaves no file (its head may be written).
  qqfcld(&c.pplfil, &c.pplbuf, c.cplfil, true);
  qqfree(c.precbf);
  c.precbf = nullptr;
  ctx->draw.pdops = nullptr;
  qqfmtf(ctx);
  c.nlevel = 0;
}

}  // namespace

void qqpgdf(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  c.npagx = static_cast<int>(std::floor(c.xpagw / c.xunit + 0.5));
  c.npagy = static_cast<int>(std::floor(c.xpagh / c.xunit + 0.5));
  c.naxdlx = static_cast<int>(std::floor((c.npagx + 1) * 2.0 / 3.0 + 0.5));
  c.naxdly = static_cast<int>(std::floor((c.npagy + 1) * 2.0 / 3.0 + 0.5));
  c.naxdpx = (c.npagx - c.naxdlx) / 2;
  c.naxdpy = c.npagy - static_cast<int>(std::floor(300.0 / c.xunit + 0.5));
  c.npagnr = 1;
}

}  // namespace talvek

using namespace talvek;

extern "C" void tlvini(void) {
  PlotContext* ctx = qqlevl(0, 0, "tlvini");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  c.nlevel = 1;
  c.nvect = 0;
  c.nwarn = 0;
  c.nplend = 0;
  ctx->draw.npen = 0;
  c.nnan = 0;
  c.nrange = 0;
  qqdvaz(ctx, 0);
  c.nclrbg = background_mode(ctx);
  c.nhwfnt = 1;
  qqpgdf(ctx);

  c.pplfil = nullptr;
  ScreenArea& s = ctx->screen;
  switch (s.nwinmd) {
    case 1:
      std::memcpy(s.nwinrc, s.nwinus, sizeof s.nwinrc);
      break;
    case 2:
      s.nwinrc[0] = s.nwinrc[1] = 0;
      s.nwinrc[2] = s.nwinus[2];
      s.nwinrc[3] = s.nwinus[3];
      break;
    default:
      s.nwinrc[0] = s.nwinrc[1] = 0;
      s.nwinrc[2] = c.npagx > c.npagy ? 853 : 603;
      s.nwinrc[3] = c.npagx > c.npagy ? 603 : 853;
      break;
  }
  c.nbpp = 8;

  const DeviceOps* ops = qqdops(c.ndev);
  if (!ops) {
    // No file is created for an output that cannot be written.
    qqcmsg(ctx, "Output format is not available");
    qqwstr(ctx, kNoOutput, c.cdev);
    c.nlevel = 0;
    return;
  }
  ctx->draw.pdops = ops;
  qqopfl(ctx);
  if (c.nlevel != 1) {
    fail_open(ctx);
    return;
  }
  if (ops->open && ops->open(ctx) != 0) {
    fail_open(ctx);
    return;
  }

  if (!redirected(ctx)) c.perrfl = nullptr;
  qqdflt(ctx);
  if (c.nbgfst == -1) c.nbgfst = c.nclrbg;
  // User callbacks receive their arguments by value.
  qqswop(ctx, 31, 1);
}

void talvek::qqplgv(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  if (c.nlevel < 1) return;
  // The plot is ended as tlvfin would end it, so that its file is whole;
  // a screen window does not wait for a key of a thread that is gone.
  qqscpy(c.chname, "tlvfin", 8);
  qqcmsg(ctx, "Plot not ended by its thread: ended now");
  qqwstr(ctx, kPlotLeftOpen, c.cplfil);
  ctx->screen.nwinmo = 3;
  qqplfn(ctx);
}

extern "C" void tlvfin(void) {
  PlotContext* ctx = qqlevl(1, 3, "tlvfin");
  if (!ctx) return;
  qqplfn(ctx);
}

void talvek::qqplfn(PlotContext* ctx) {
  CoreArea& c = ctx->core;
  qqflsh(ctx);
  // A plot ends an open depth list, its z-buffer, image mode and a
  // transparency group, and discards faces that PLY export did not write.
  qq3dfn(ctx);
  qqimfn(ctx);
  if (c.ntpron > 0) {
    c.ntpron = 1;
    qqtprs(ctx, 2);
  }

  int k = 1;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->close) k = ops->close(ctx);
  if (ops && ops->records) qqrecw(ctx);
  // A plot file that could not be written whole is removed: the protocol
  // then names none.
  if (c.pplfil) {
    k = qqplcl(ctx, k == 0);
  } else {
    qqfclw(&c.pplfil, &c.pplbuf);
  }
  qqfree(c.precbf);
  c.precbf = nullptr;
  c.nrecps = 0;
  ctx->draw.pdops = nullptr;
  qqfmtf(ctx);
  qqttfx(ctx);
  qqmfcx(ctx);
  c.nlevel = 0;
  c.nplend = 1;
  // A window resized during the wait hears of it once the plot is over.
  qqwcbk(ctx);

  if (redirected(ctx)) {
    if (c.nerrop) k += 10;
    bool printed = false;
    if (c.nprot == 2) {
      qqerrf(ctx);
      LibraryLock guard;
      qqprot(ctx, k);
      printed = true;
    }
    if (c.nerrop) {
      std::fclose(c.perrfl);
      c.nerrop = 0;
      c.perrfl = nullptr;
      c.pmsgfl = nullptr;
    }
    if (c.nmsgun == 17) {
      c.nmsgun = 6;
      c.pmsgfl = nullptr;
    }
    if (printed) return;
  }
  if (c.nwinap != 1) {
    LibraryLock guard;
    qqprot(ctx, k);
  } else {
    qqendw(ctx, k);
  }
}

extern "C" void units(const char* unit) {
  PlotContext* ctx = qqlevl(0, 0, "units");
  if (!ctx) return;
  static const double factors[4] = {1.0, kUnitInch, kUnitPoint, kUnitTwip};
  const int k = qqkeyw(ctx, "CM  +INCH+POIN+TWIP", 4, unit);
  if (k) ctx->core.xunit = factors[k - 1];
}

extern "C" void erase(void) {
  PlotContext* ctx = qqlevl(1, 3, "erase");
  if (!ctx) return;
  qqflsh(ctx);
  // Screens and raster pictures clear their page; files keep what was drawn.
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->clear) ops->clear(ctx);
}
