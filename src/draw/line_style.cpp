// Line styles (dash patterns), dash colours, style cycles of curves, and
// line width, cap, join and miter limit.
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/line_style.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

// Nominal element lengths of the built-in styles 0..7.
struct Style {
  int n;
  int e[4];
};
// The index is the style number that lintyp and the shortcuts below pass, so the order of the rows
// must not change.
const Style kStyles[8] = {
    {1, {1}}, {2, {1, 10}}, {2, {10, 10}}, {4, {30, 15, 10, 15}},
    {4, {1, 15, 15, 15}}, {2, {20, 15}}, {2, {1, 20}}, {2, {30, 20}},
};

// The flush comes before the pattern is overwritten, so that pending lines keep their old dashes;
// qqltrs then resets the dash state. The length n is not checked here and must lie in 1..10.
void store_pattern(PlotContext* ctx, const int* elements, int n) {
  DrawArea& d = ctx->draw;
  qqflsh(ctx);
  std::memcpy(d.ndash, elements, sizeof(int) * static_cast<size_t>(n));
  d.ndashn = n;
  qqltrs(ctx);
}

void set_style(PlotContext* ctx, int n) {
  ctx->draw.nlintp = n;
  int e[4];
  const Style& s = kStyles[n];
  for (int i = 0; i < s.n; ++i) {
    // Nominal lengths are divided by xunit and rounded, but never fall below 1: with xunit 3 a
    // length of 10 becomes 3, and a length of 1 would round to 0 and is raised to 1.
    const int v = static_cast<int>(std::floor(s.e[i] / ctx->core.xunit + 0.5));
    e[i] = v < 1 ? 1 : v;
  }
  store_pattern(ctx, e, s.n);
}

void shortcut(const char* name, int n) {
  qqpctx(name);
  lintyp(n);
}

// The rounded width n is what the context keeps; the output also gets the exact width x and a flag
// that is 1 when the call came from penwid. An output without a width routine leaves just the
// stored value.
void apply_width(PlotContext* ctx, int n, double x, int penwid) {
  qqflsh(ctx);
  ctx->draw.nlinwd = n;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->width) ops->width(ctx, n, x, penwid);
}

}  // namespace

void qqmyln(PlotContext* ctx, const int* elements, int n) { store_pattern(ctx, elements, n); }

void qqlsty(PlotContext* ctx, int n) {
  // A number outside the table is ignored and the current style stays.
  if (n >= 0 && n <= 7) set_style(ctx, n);
}

void qqlnwd(PlotContext* ctx, int n) { apply_width(ctx, n, n, 0); }

}  // namespace talvek

using namespace talvek;

extern "C" void lintyp(int n) {
  PlotContext* ctx = qqlevl(1, 3, "lintyp");
  if (!ctx || qqrang(ctx, n, 0, 7)) return;
  set_style(ctx, n);
}

extern "C" void solid(void) { shortcut("solid", 0); }
extern "C" void dot(void) { shortcut("dot", 1); }
extern "C" void dash(void) { shortcut("dash", 2); }
extern "C" void chndsh(void) { shortcut("chndsh", 3); }
extern "C" void chndot(void) { shortcut("chndot", 4); }
extern "C" void dashm(void) { shortcut("dashm", 5); }
extern "C" void dotl(void) { shortcut("dotl", 6); }
extern "C" void dashl(void) { shortcut("dashl", 7); }

extern "C" void myline(const int* elements, int n) {
  PlotContext* ctx = qqpctx("myline");
  if (qqrang(ctx, n, 1, 10) || !elements) return;
  // The whole list is checked before anything is stored, so a rejected element leaves the old
  // pattern intact.
  for (int i = 0; i < n; ++i)
    if (qqrang(ctx, elements[i], 1, -1)) return;
  store_pattern(ctx, elements, n);
}

extern "C" void linclr(const int* colours, int n) {
  PlotContext* ctx = qqpctx("linclr");
  if (qqrang(ctx, n, 0, 10)) return;
  for (int i = 0; i < n; ++i)
    if (qqrang(ctx, colours[i], 0, -1)) return;
  qqflsh(ctx);
  // With n = 0 the array is not read and may be null; the stored colours stay, but their count
  // drops to 0.
  if (n > 0) std::memcpy(ctx->draw.ndshcl, colours, sizeof(int) * static_cast<size_t>(n));
  ctx->draw.nlnclc = n;
}

extern "C" void lincyc(int i, int n) {
  PlotContext* ctx = qqpctx("lincyc");
  if (qqrang(ctx, i, 1, 30) || qqrang(ctx, n, 0, 7)) return;
  // Cycle positions count from 1, the array from 0.
  ctx->draw.nlincy[i - 1] = n;
}

extern "C" void linesp(double x) {
  PlotContext* ctx = qqpctx("linesp");
  ctx->draw.xlinsp = x;
}

extern "C" void linmod(const char* onoff, const char* mode) {
  PlotContext* ctx = qqlevl(1, 3, "linmod");
  if (!ctx) return;
  // The mode keyword is tested first; if it does not match, the on/off word is not looked at.
  if (!qqkeyw(ctx, "SMOO", 1, mode)) return;
  // Line smoothing is an option of screens and raster pictures only.
  const int k = qqkeyw(ctx, "OFF +ON  ", 2, onoff);
  if (k) qqswop(ctx, 34, k);
}

extern "C" void linwid(int n) {
  PlotContext* ctx = qqlevl(1, 3, "linwid");
  if (!ctx || qqrang(ctx, n, 1, 32000)) return;
  apply_width(ctx, n, n, 0);
}

extern "C" void penwid(double x) {
  PlotContext* ctx = qqlevl(1, 3, "penwid");
  if (!ctx) return;
  // Written as a negation so that NaN is refused along with widths out of range.
  if (!(x > 0.0 && x <= 32000.0)) {
    qqwarn(ctx, 2);
    return;
  }
  int n = qqnint(x);
  // A width such as 0.3 rounds to 0 and is raised to 1 for the integer form, while the output
  // still receives 0.3.
  if (n < 1) n = 1;
  apply_width(ctx, n, x, 1);
}

extern "C" void lncap(const char* cap) {
  PlotContext* ctx = qqlevl(1, 3, "lncap");
  if (!ctx) return;
  qqflsh(ctx);
  const int k = qqkeyw(ctx, "CUT +ROUN+LONG", 3, cap);
  // Keyword positions start at 1 and the stored cap code at 0. An unknown word keeps the old cap,
  // which is then sent to the output again.
  if (k) ctx->draw.nlcap = k - 1;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->capjoin) ops->capjoin(ctx, 0, ctx->draw.nlcap);
}

extern "C" void lnjoin(const char* join) {
  PlotContext* ctx = qqlevl(1, 3, "lnjoin");
  if (!ctx) return;
  qqflsh(ctx);
  const int k = qqkeyw(ctx, "SHAR+ROUN+TRUN", 3, join);
  if (k) ctx->draw.nljoin = k - 1;
  const DeviceOps* ops = ctx->draw.pdops;
  // The second argument tells the shared routine what is being set: 1 for the join here, 0 for the
  // cap in lncap.
  if (ops && ops->capjoin) ops->capjoin(ctx, 1, ctx->draw.nljoin);
}

extern "C" void lnmlt(double x) {
  PlotContext* ctx = qqlevl(1, 3, "lnmlt");
  if (!ctx) return;
  // The negated test refuses NaN as well as limits below 1, before anything is flushed or stored.
  if (!(x >= 1.0)) {
    qqwarn(ctx, 2);
    return;
  }
  qqflsh(ctx);
  ctx->draw.xmiter = x;
  const DeviceOps* ops = ctx->draw.pdops;
  if (ops && ops->miter) ops->miter(ctx, x);
}
