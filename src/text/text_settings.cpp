// Setters of the text output: height, angle, justification, background,
// slant, spacing, width, fixed spacing, message frames and the symbol
// rotation.
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "talvek.h"
#include "text/text.h"

using namespace talvek;

namespace {

// Parameter setter of a double without a range: NaN and infinities are
// refused with warning 2, so that no later conversion meets them.
void set_finite(const char* name, double x, double TextArea::*field) {
  PlotContext* ctx = qqpctx(name);
  if (!std::isfinite(x)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->text.*field = x;
}

}  // namespace

extern "C" void height(int n) {
  PlotContext* ctx = qqlevl(1, 3, "height");
  if (ctx) qqshgt(ctx, n);
}

extern "C" void angle(int n) {
  PlotContext* ctx = qqpctx("angle");
  qqsang(ctx, n);
  qqwnrl(ctx);
}

extern "C" void txtjus(const char* option) {
  PlotContext* ctx = qqpctx("txtjus");
  const int k = qqkeyw(ctx, "LEFT+CENT+RIGH+TOP +MIDD+BOTT", 6, option);
  if (k == 0) return;
  if (k <= 3)
    ctx->text.njusth = k - 1;
  else
    ctx->text.njustv = k - 4;
}

extern "C" void txtbgd(int colour) {
  PlotContext* ctx = qqpctx("txtbgd");
  if (colour < -1) {
    qqwint(ctx, 2, colour);
    return;
  }
  ctx->text.ntxbgd = colour;
}

extern "C" void chaang(double a) {
  PlotContext* ctx = qqpctx("chaang");
  if (!(a >= -60.0 && a <= 60.0)) {
    qqwarn(ctx, 2);
    return;
  }
  // Upright characters have no slant at all (1 / tan 90 degrees).
  ctx->text.xslant = a == 0.0 ? 0.0 : 1.0 / std::tan((90.0 - a) * kDegToRad);
}

extern "C" void chaspc(double x) { set_finite("chaspc", x, &TextArea::xchspc); }

extern "C" void chawth(double f) {
  PlotContext* ctx = qqpctx("chawth");
  if (!(f > 0.0 && f < 2.0)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->text.xchwth = f;
}

extern "C" void symrot(double x) { set_finite("symrot", x, &TextArea::xsymrt); }

extern "C" void fixspc(double factor) {
  PlotContext* ctx = qqpctx("fixspc");
  if (!(factor > 0.0) || !std::isfinite(factor)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->text.nfixsp = 1;
  ctx->text.xfixsp = factor;
}

extern "C" void frmess(int n) {
  PlotContext* ctx = qqpctx("frmess");
  ctx->text.nfrmes = n;
}

extern "C" void shdcha(void) {
  PlotContext* ctx = qqpctx("shdcha");
  ctx->text.nshdch = 1;
}
