// Windows fonts: the device fonts of screen windows and of WMF and EMF
// output. winfnt makes the font through the pixel device (which records it
// in the metafile while one is written) and takes its character widths;
// the characters go to the output's glyph operation, which hands them to
// the pixel device with their pixel position.
#include <cmath>

#include "core/core.h"
#include "draw/device_ops.h"
#include "pixels/pixel_device.h"
#include "screen/windows.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

constexpr int kComplex = 3;  // the stroke font of the other alphabets

int bounded(double v) { return saturate_int(v, -1000000000, 1000000000); }

int rounded(double v) { return bounded(std::floor(v + 0.5)); }

// Pixel size of a Windows font for the current character height.
int pixel_size(const PlotContext* ctx) {
  const double h = ctx->text.nheigh, scale = ctx->core.xscale;
  const double s = (h >= 30 && scale >= 0.25) ? 12.5 * h * scale : 16.0 * h * scale;
  return bounded(s / 8 + 0.5);
}

// The text angle on the device: turned pages turn the text with them.
int device_angle(const PlotContext* ctx) { return qqdang(ctx, ctx->core.npagmd == 1); }

}  // namespace

int qqwnft(PlotContext* ctx, const char* name) {
  if (!qqdflg(ctx, kDcWinFonts)) {
    qqcmsg(ctx, "Window fonts cannot be used");
    qqwarn(ctx, 153);
    return 1;
  }
  TextArea& t = ctx->text;
  char font[80];
  qqscpy(font, name ? name : "", 79);
  qqldfn(ctx, kComplex);
  if (qqwfnt(ctx, font, 0, pixel_size(ctx), device_angle(ctx), t.nchwid, static_cast<int>(t.nchcod)) != 0) {
    qqcmsg(ctx, "Windows font could not be loaded");
    qqwarn(ctx, 154);
    return 1;
  }
  qqscpy(t.cfntnm, font, 79);
  t.nfnttp = 2;
  return 0;
}

void qqwnrl(PlotContext* ctx) {
  if (ctx->text.nfnttp != 2 || ctx->core.nlevel < 1) return;
  const WindowTable* tab = ctx->ptr.pwin ? ctx->ptr.pwin->wintab : nullptr;
  if (tab && tab->fontsel && tab->fheight == pixel_size(ctx) && tab->angle == device_angle(ctx) &&
      tab->fontenc == static_cast<int>(ctx->text.nchcod))
    return;
  char name[80];
  qqscpy(name, ctx->text.cfntnm, 79);
  qqwnft(ctx, name);
}

int qqwnwd(PlotContext* ctx, int code) { return qqwchw(ctx, code, static_cast<int>(ctx->text.nchcod)); }

void qqwnch(PlotContext* ctx, int code, double x, double y, double w) {
  // A font made for another angle (strings drawn at an angle of their own)
  // is made again first.
  qqwnrl(ctx);
  const TextArea& t = ctx->text;
  const CoreArea& c = ctx->core;
  const double h = t.nheigh;
  const double b = t.xbasof + t.xextof;
  const double cell = t.nfixon ? t.xfixfc * t.xfixbs * t.xwdfac * (h - 1) : w;
  const double d = t.nfixon ? (cell - w) / 2 : 0.0;
  const double xt = x - t.xsinan * (h + b) + t.xcosan * d;
  const double yt = y - t.xcosan * (h + b) - t.xsinan * d;
  const double s = c.xscale;
  int px, py;
  if (c.npagmd == 1) {
    px = rounded(s * yt);
    py = rounded(s * (c.npagx - xt));
  } else {
    px = rounded(s * xt);
    py = rounded(s * yt);
  }
  qqwchr(ctx, code, px, py, static_cast<int>(t.nchcod), rounded(cell * s));
}

}  // namespace talvek

using namespace talvek;

extern "C" void winfnt(const char* name) {
  PlotContext* ctx = qqlevl(1, 3, "winfnt");
  if (ctx) qqwnft(ctx, name);
}
