// The settings of curves: interpolation mode, symbols and their size and
// colour, attribute cycling of curves and bars, NaN checking and the range
// check of points.
#include "core/core.h"
#include "talvek.h"

using namespace talvek;

extern "C" void polcrv(const char* opt) {
  PlotContext* ctx = qqpctx("polcrv");
  const int k = qqkeyw(ctx, "LINE+STEP+BARS+SPLI+PSPL+STEM+STAI+FBAR+CURV", 9, opt);
  if (k) ctx->plots.npolcv = k - 1;
}

extern "C" void incmrk(int n) {
  PlotContext* ctx = qqpctx("incmrk");
  ctx->plots.nincmk = n;
}

extern "C" void inccrv(int n) {
  PlotContext* ctx = qqpctx("inccrv");
  if (qqrang(ctx, n, 1, 32000)) return;
  ctx->plots.ninccv = n;
}

extern "C" void hsymbl(int n) {
  PlotContext* ctx = qqpctx("hsymbl");
  if (qqrang(ctx, n, 1, 10000)) return;
  ctx->plots.nhsym = n;
}

extern "C" void mrkclr(int colour) {
  PlotContext* ctx = qqpctx("mrkclr");
  ctx->plots.nsymcl = colour;
}

extern "C" void marker(int n) {
  PlotContext* ctx = qqpctx("marker");
  // The number of a user symbol (mysymb) is accepted beyond the built-in ones.
  const bool user = ctx->plots.nsymnp > 0 && n == ctx->plots.nsymus;
  if (!user && qqrang(ctx, n, -1, ctx->plots.nsymmx)) return;
  ctx->plots.nsymb = n;
}

extern "C" void chncrv(const char* opt) {
  PlotContext* ctx = qqpctx("chncrv");
  const int k = qqkeyw(ctx, "NONE+COLO+LINE+BOTH", 4, opt);
  if (k) ctx->plots.nchncv = k - 1;
}

extern "C" void chnbar(const char* opt) {
  PlotContext* ctx = qqpctx("chnbar");
  const int k = qqkeyw(ctx, "NONE+COLO+PATT+BOTH", 4, opt);
  if (k) ctx->plots.nchnbr = k - 1;
}

extern "C" void nancrv(const char* opt) {
  PlotContext* ctx = qqlevl(1, 3, "nancrv");
  if (!ctx) return;
  if (ctx->text.nnanck == -1) {
    qqcmsg(ctx, "The NaN option is not supported");
    qqwarn(ctx, 161);
    return;
  }
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, opt);
  if (k) ctx->text.nnanck = k - 1;
}

extern "C" void nochek(void) {
  PlotContext* ctx = qqpctx("nochek");
  ctx->core.nchek = 0;
}
