// Mixed-alphabet settings (size and shift of exponents and indices, the
// control characters) and the number output of `number` and `nlnumb` with
// their format (`numfmt`) and mode (`numode`: decimal and group
// characters, sign, equal-width digits).
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "core/constants.h"
#include "core/core.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

enum : int { kNumFloa = 0, kNumExp = 1, kNumFexp = 2, kNumLog = 3, kNumXexp = 4 };

constexpr int kHeldMax = 8;   // characters of the exponent part held apart
constexpr int kLogMax = 47;   // characters of the number in the LOG form

void add_char(char* s, char c, int max) {
  const char t[2] = {c, '\0'};
  qqscat(s, t, max);
}

// The settings that number output changes for one call, restored by the
// destructor.
struct NumberCall {
  PlotContext* ctx;
  TextArea saved;
  explicit NumberCall(PlotContext* c) : ctx(c), saved(c->text) {}
  ~NumberCall() {
    TextArea& t = ctx->text;
    t.nfixsp = saved.nfixsp;
    t.xfixsp = saved.xfixsp;
    t.nmixal = saved.nmixal;
    t.nsmxal = saved.nsmxal;
    t.nsmxid[0] = saved.nsmxid[0];
    t.nsmxin[0] = saved.nsmxin[0];
    t.nsmxot[0] = saved.nsmxot[0];
  }
  NumberCall(const NumberCall&) = delete;
  NumberCall& operator=(const NumberCall&) = delete;
};

// Sets up the text settings of one number in the format in force.
void number_settings(PlotContext* ctx) {
  TextArea& t = ctx->text;
  const int fmt = ctx->core.nnumfm;
  if (ctx->core.cnumod[3] == '1') {
    t.nfixsp = 1;
    t.xfixsp = kFixedSpacing;
  }
  if (fmt == kNumFloa) return;
  t.nmixal = 1;
  if (fmt == kNumXexp) {
    // The braces around D show character D of the math alphabet.
    t.nsmxal = 1;
    t.nsmxid[0] = kAlphMath;
    t.nsmxin[0] = '{';
    t.nsmxot[0] = '}';
  }
}

// The number output of one call: plots the number at (nx, ny) when plot is
// set, else measures it. Returns the length in plot units.
int number_out(PlotContext* ctx, double x, int ndig, int nx, int ny, bool plot) {
  char text[kLineMax + 1];
  qqnumx(ctx, x, ndig, plot ? 1 : 0, text, kLineMax);
  NumberCall call(ctx);
  number_settings(ctx);
  if (!plot) return qqtxln(ctx, text);
  if (!(nx == kTextContinue && ny == kTextContinue)) ny = qqypag(ctx, ny);
  qqmsgj(ctx, text, nx, ny);
  return 0;
}

}  // namespace

int qqnumx(PlotContext* ctx, double x, int ndig, int plot, char* out, int max) {
  out[0] = '\0';
  const int fmt = ctx->core.nnumfm;
  const char* mix = ctx->text.cmixch;
  char body[kLineMax + 1];
  char held[kHeldMax + 2] = "";
  if (fmt == kNumFloa || fmt == kNumLog) {
    qqfcha(x, ndig, body, sizeof body, 0);
  } else {
    qqnexp(ctx, x, ndig, body, kLineMax, fmt == kNumExp ? 1 : (fmt == kNumXexp ? 4 : 2));
    const char marker = fmt == kNumExp ? '*' : (fmt == kNumFexp ? 'E' : '}');
    char* at = std::strchr(body, marker);
    if (at) {
      if (plot) add_char(held, mix[2], kHeldMax + 1);
      qqscat(held, at, static_cast<int>(std::strlen(held)) + kHeldMax);
      *at = '\0';
    }
  }
  const char* mode = ctx->core.cnumod;
  const char sep[3] = {mode[0], mode[1], mode[2]};
  qqngrp(body, kLineMax, static_cast<int>(std::strlen(body)), sep);
  if (fmt == kNumLog) {
    qqscpy(out, "10", max);
    add_char(out, mix[0], max);
    char number[kLogMax + 1];
    qqscpy(number, body, kLogMax);
    qqscat(out, number, max);
    add_char(out, mix[2], max);
  } else {
    qqscpy(out, body, max);
    qqscat(out, held, max);
  }
  return static_cast<int>(std::strlen(out));
}

}  // namespace talvek

using namespace talvek;

extern "C" void setexp(double x) {
  PlotContext* ctx = qqpctx("setexp");
  // A factor that is not finite would make every glyph position NaN.
  if (!std::isfinite(x)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->text.xexpsz = x;
}

extern "C" void setbas(double x) {
  PlotContext* ctx = qqpctx("setbas");
  if (!std::isfinite(x)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->text.xexpsh = x;
}

extern "C" void setmix(const char* c, const char* option) {
  PlotContext* ctx = qqpctx("setmix");
  const int k = qqkeyw(ctx, "EXP +IND +RES +LEG +TEX ", 5, option);
  if (k == 0) return;
  // An empty text gives no character: the setting stays.
  if (!c || !c[0]) {
    qqwstr(ctx, 2, "");
    return;
  }
  ctx->text.cmixch[k - 1] = c[0];
}

extern "C" void newmix(void) {
  PlotContext* ctx = qqpctx("newmix");
  ctx->text.cmixch[0] = '^';
  ctx->text.cmixch[1] = '_';
  ctx->text.cmixch[2] = '%';
}

extern "C" void numfmt(const char* option) {
  PlotContext* ctx = qqpctx("numfmt");
  const int k = qqkeyw(ctx, "FLOA+EXP +FEXP+LOG +XEXP", 5, option);
  if (k) ctx->core.nnumfm = k - 1;
}

extern "C" void numode(const char* cdec, const char* cgrp, const char* csign, const char* cequal) {
  PlotContext* ctx = qqlevl(1, 3, "numode");
  if (!ctx) return;
  char* mode = ctx->core.cnumod;
  int k = qqkeyw(ctx, "POIN+COMM", 2, cdec);
  if (k) mode[0] = ".,"[k - 1];
  k = qqkeyw(ctx, "NONE+SPAC+POIN+COMM", 4, cgrp);
  if (k) mode[1] = "0 .,"[k - 1];
  k = qqkeyw(ctx, "NONE+SPAC+PLUS", 3, csign);
  if (k) mode[2] = "0 +"[k - 1];
  k = qqkeyw(ctx, "NOEQ+EQUA", 2, cequal);
  if (k) mode[3] = "01"[k - 1];
}

extern "C" void number(double x, int ndig, int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 3, "number");
  if (!ctx || qqrang(ctx, ndig, -1, 100)) return;
  number_out(ctx, x, ndig, nx, ny, true);
}

extern "C" int nlnumb(double x, int ndig) {
  PlotContext* ctx = qqlevl(1, 3, "nlnumb");
  if (!ctx || qqrang(ctx, ndig, -1, 100)) return 0;
  return number_out(ctx, x, ndig, 0, 0, false);
}
