// Legends: the text buffer of the caller (legini, leglin), the entries that
// curves record (qqlgcv) or that legpat defines, the layout in one column,
// one row or a table, the size (nxlegn, nylegn), the position by number or
// by legpos, and the drawing of samples, title, background and frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/line_style.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// Each thread has its own value, so a size announced by qqlgbf on one thread does not affect
// legend calls on another. While it is negative, buffer_fails checks only for an absent buffer.
thread_local long long t_buffer_size = -1;

// "Not enough store for the legend buffer".
constexpr int kBufferTooSmall = 17;

// A length factor: factor x base truncated, or an absolute length in plot
// units when the factor is negative.
// Lengths of the layout are kept within +-10^6 plot units (far beyond any
// page), so that the sums over 80 cells stay in the int range.
constexpr int kLengthLimit = 1000000;

// With every term held to 10^6, 80 column widths add up to at most 8 x 10^7, well under 2^31.
int bounded(double v) { return saturate_int(v, -kLengthLimit, kLengthLimit); }

// With a base of 36, factor 4.0 gives 144, while factor -50 gives 50 whatever the base is.
int length_of(double factor, double base) { return bounded(factor < 0 ? -factor : factor * base); }

// 1 with warning 17 when the buffer cannot hold nlin lines of nch
// characters (an absent buffer holds nothing).
int buffer_fails(PlotContext* ctx, const char* buf, int nlin, int nch) {
  // The product is formed in 64 bits. An absent buffer counts as size 0 and fails for a positive
  // need, while the unknown size -1 passes the test below.
  const long long need = static_cast<long long>(nlin) * nch;
  const long long have = buf ? t_buffer_size : 0;
  if (have >= 0 && need > have) {
    qqwint(ctx, kBufferTooSmall, static_cast<int>(std::min<long long>(have, INT32_MAX)));
    return 1;
  }
  return 0;
}

// The checks that every routine reading the buffer makes: legini in this
// plot (warning 15) and a buffer that holds its lines.
int unusable(PlotContext* ctx, const char* buf) {
  const LegendArea& g = ctx->legend;
  // This test comes first because the line count and width used below are set by legini.
  if (g.nlgini != 1) {
    qqwarn(ctx, 15);
    return 1;
  }
  return buffer_fails(ctx, buf, g.nlglin, g.nlgnch);
}

// Line i (1-based) of the buffer without trailing blanks; a zero character
// ends it early (legini leaves line 1 so until leglin fills it).
int line_text(const PlotContext* ctx, const char* buf, int i, char* out) {
  const int w = ctx->legend.nlgnch;
  const char* p = buf + static_cast<long long>(i - 1) * w;
  int len = 0;
  while (len < w && p[len] != '\0') ++len;
  while (len > 0 && p[len - 1] == ' ') --len;
  // At most nlgnch characters are copied, so out needs room for kLegendMaxChars + 1 bytes.
  std::memcpy(out, p, static_cast<size_t>(len));
  out[len] = '\0';
  return len;
}

// The text of an entry split into its sub-lines (mixleg: at the legend
// line-break character).
struct EntryText {
  char text[kLegendMaxChars + 1];
  // A text made only of 256 break characters yields 257 sub-lines, which is the size of this
  // array.
  int start[kLegendMaxChars + 1];  // offset of each sub-line in text
  int count;                       // number of sub-lines
};

// Each break character becomes a zero, so the sub-lines are separate strings inside one array.
// With '|' as the break, "ab|c" gives count 2 and starts 0 and 3.
void split_entry(const PlotContext* ctx, const char* buf, int line, EntryText* e) {
  line_text(ctx, buf, line, e->text);
  e->count = 1;
  e->start[0] = 0;
  const char brk = ctx->text.cmixch[3];
  if (ctx->legend.nlgmix != 1 || brk == '\0') return;
  for (int k = 0; e->text[k] != '\0'; ++k) {
    if (e->text[k] != brk) continue;
    // The zero lands at position k, which the loop has already passed, so the end test still sees
    // the next original character.
    e->text[k] = '\0';
    e->start[e->count++] = k + 1;
  }
}

// Layout of the entries that a legend shows.
struct Layout {
  // Numbers are 1-based buffer lines in drawing order, and the entry tables of LegendArea are read
  // at this number minus 1.
  int lines[kLegendEntries];  // line numbers of the drawn entries
  int n;
  int ncol, nrow;
  bool rows_first;  // entries fill the rows of a column first
  // Indexed by column, while rl is indexed by row. cell_col and cell_row turn the running number k
  // of an entry into these indexes.
  int cw[kLegendEntries];  // column widths
  int rl[kLegendEntries];  // sub-lines per row
  // In order: sample width, margin, gap between sample and text, gap between columns, distance
  // between rows, distance between sub-lines, and character height.
  int samp, marg, dist, hspa, step, sub, h;
  double lsp;
  int width, height;  // nxlegn and nylegn
  int block;          // width of the block of entries
  bool title_wider;
};

// Seven entries in 3 columns need 3 rows. Entry k = 5 then goes to column 1, row 2 when rows fill
// first, and to column 2, row 1 otherwise.
int cell_col(const Layout& l, int k) { return l.rows_first ? k / l.nrow : k % l.ncol; }
int cell_row(const Layout& l, int k) { return l.rows_first ? k % l.nrow : k / l.ncol; }

// Lays out the entries of lines 1..nlin (the selection of legsel applied).
void layout(PlotContext* ctx, const char* buf, int nlin, Layout* l) {
  // The steps depend on each other: the selection gives n, n gives the grid, the grid tells which
  // column and row each text widens, and the sums over columns and rows give the size. leglin
  // passes the line just written as nlin, so later lines are not measured.
  const LegendArea& g = ctx->legend;
  l->n = 0;
  // A selection keeps the order of its list, and a number given twice takes two cells. Numbers
  // above nlin are skipped here, and draw_legend reports them.
  if (g.nlgsln < 0) {
    for (int i = 1; i <= nlin; ++i) l->lines[l->n++] = i;
  } else {
    for (int k = 0; k < g.nlgsln && k < kLegendSelect; ++k)
      if (g.nlgsel[k] >= 1 && g.nlgsel[k] <= nlin) l->lines[l->n++] = g.nlgsel[k];
  }
  const int n = l->n;
  if (g.nlgtyp == 1) {
    l->ncol = n;
    l->nrow = n > 0 ? 1 : 0;
    l->rows_first = false;
  } else if (g.nlgtyp == 2) {
    // The clamp keeps the column index inside cw, since legtbl may store a larger count.
    l->ncol = std::clamp(g.nlgtbn, 1, kLegendEntries);
    // Division rounded up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows, and no entries give 0
    // rows.
    l->nrow = (n + l->ncol - 1) / l->ncol;
    l->rows_first = g.nlgtbo == 0;
  } else {
    l->ncol = n > 0 ? 1 : 0;
    l->nrow = n;
    l->rows_first = true;
  }
  const int h = ctx->text.nheigh;
  const double lsp = ctx->draw.xlinsp;
  l->h = h;
  l->lsp = lsp;
  l->samp = length_of(g.xlgpat, h);
  l->marg = length_of(g.xlgmrg, lsp * h);
  l->dist = length_of(g.xlgdst, h);
  l->hspa = length_of(g.xlghsp, h);
  l->step = bounded(h * lsp);
  l->sub = length_of(g.xlglin, h * lsp);
  bool any_line = false;
  for (int k = 0; k < n; ++k)
    if (g.nlgelt[l->lines[k] - 1] >= 0) any_line = true;
  // When no drawn entry has a line style, samples get half the width, for example 72 instead of
  // 144.
  if (!any_line) l->samp /= 2;

  std::fill(l->cw, l->cw + kLegendEntries, 0);
  std::fill(l->rl, l->rl + kLegendEntries, 1);
  EntryText e;
  for (int k = 0; k < n; ++k) {
    // The widest sub-line sets the column width, and the entry with the most sub-lines sets the
    // height of its row.
    split_entry(ctx, buf, l->lines[k], &e);
    const int c = cell_col(*l, k), r = cell_row(*l, k);
    for (int j = 0; j < e.count; ++j) l->cw[c] = std::max(l->cw[c], bounded(qqtxln(ctx, e.text + e.start[j])));
    l->rl[r] = std::max(l->rl[r], e.count);
  }
  // Two columns with texts 100 and 150 wide, a column gap of 72, samples of 144 and a text gap of
  // 36 give 72 + 250 + 2 x 180 = 682.
  long long b = static_cast<long long>(l->ncol > 0 ? l->ncol - 1 : 0) * l->hspa;
  for (int c = 0; c < l->ncol; ++c) b += l->cw[c];
  b += static_cast<long long>(l->ncol) * (l->dist + l->samp);
  // A quarter of the int range leaves room to add title, margins and frame without overflow.
  l->block = static_cast<int>(std::clamp<long long>(b, INT32_MIN / 4, INT32_MAX / 4));
  const int t = bounded(qqtxln(ctx, g.clgtit));
  // Only a positive frame thickness enlarges the legend, once on each side. Zero or negative
  // values add nothing.
  const int frame = ctx->axes.nframe >= 1 ? 2 * bounded(ctx->axes.nframe) : 0;
  // A title that merely reaches into the margins does not widen the legend. With a block of 682
  // and margins of 18, a title of 718 leaves the width at 718, but one of 719 makes it 719 + 36 =
  // 755.
  l->title_wider = t > l->block + 2 * l->marg;
  l->width = (l->title_wider ? t : l->block) + 2 * l->marg + frame;
  // The title takes one and a half line spacings. draw_legend moves down by the same amount, so
  // the two expressions must stay equal.
  long long ht = t > 0 ? bounded(lsp * 1.5 * h) : 0;
  // The last row counts only the character height. With height 36 and row distance 54, three
  // single-line rows take 54 + 54 + 36 = 144.
  for (int r = 0; r < l->nrow; ++r)
    ht += static_cast<long long>(l->rl[r] - 1) * l->sub + (r == l->nrow - 1 ? h : l->step);
  ht += 2LL * l->marg + frame;
  l->height = static_cast<int>(std::clamp<long long>(ht, INT32_MIN / 4, INT32_MAX / 4));
}

// Stores the results of nxlegn that later routines read.
void keep_width(PlotContext* ctx, const Layout& l) {
  // The title flag is only ever set here; legini clears it. draw_legend uses both values to place
  // the entries under a wide title.
  ctx->legend.nlgbwd = l.block;
  if (l.title_wider) ctx->legend.nlgtwd = 1;
}

// Moves to the next cell of the walk.
void next_cell(const Layout& l, int k, int x0, int y0, int* x, int* y) {
  // k is the cell just finished, and its own column width and row height give the step. Samples
  // and texts walk with different x0 but equal steps, which keeps each text beside its sample.
  const int c = cell_col(l, k), r = cell_row(l, k);
  const int dx = l.cw[c] + l.hspa + l.dist + l.samp;
  const int dy = l.step + (l.rl[r] - 1) * l.sub;
  if (l.rows_first) {
    *y += dy;
    // After the last row the walk returns to the top and moves one column to the right.
    if (r == l.nrow - 1) {
      *y = y0;
      *x += dx;
    }
  } else {
    *x += dx;
    // After the last column the walk returns to the left edge and moves down by the tallest entry
    // of the row.
    if (c == l.ncol - 1) {
      *x = x0;
      *y += dy;
    }
  }
}

// The entry's line attributes are written into the shared drawing state. Only the line width and
// the offset are put back here; draw_legend restores style, dashes and dash colours after the last
// sample.
void line_sample(PlotContext* ctx, int e, int x, int y, const Layout& l) {
  LegendArea& g = ctx->legend;
  DrawArea& d = ctx->draw;
  if (g.nlgelt[e] < 0) return;
  d.nlintp = g.nlgelt[e];
  // The count is held to 1..10 because the stored pattern has ten lengths after its count.
  const int dn = std::clamp(g.nlgeds[e][0], 1, 10);
  qqmyln(ctx, &g.nlgeds[e][1], dn);
  d.nlnclc = std::clamp(g.nlgedc[e][0], 0, 10);
  std::memcpy(d.ndshcl, &g.nlgedc[e][1], sizeof(int32_t) * 10);
  const int saved_width = d.nlinwd;
  const int width = g.nlgewd[e] < 0 ? -g.nlgewd[e] : g.nlgewd[e];
  if (width != saved_width && width >= 1) qqlnwd(ctx, width);
  const int yc = y + l.h / 2;
  // Passes fan out around the centre line with offsets 0, 1, -1, 2, -2 and so on, so thickness 3
  // draws at 0, 1 and -1. The cap of 10000 bounds the time for huge values.
  for (int t = 1; t <= g.nlgeth[e] && t <= 10000; ++t) {
    const int o = (t % 2 == 0) ? t / 2 : -(t / 2);
    // The flush comes before the offset is changed and qqltrs after it; keep this order in each
    // pass.
    qqflsh(ctx);
    d.xsegof = o;
    qqltrs(ctx);
    qqline(ctx, x, yc, x + l.samp, yc);
  }
  qqflsh(ctx);
  d.xsegof = 0.0;
  if (d.nlinwd != saved_width && saved_width >= 1) qqlnwd(ctx, saved_width);
}

void symbol_sample(PlotContext* ctx, int e, int x, int y, const Layout& l) {
  const LegendArea& g = ctx->legend;
  if (g.nlgesy[e] < 0 || ctx->plots.nhsym < 1) return;
  const int colour = ctx->draw.nclr;
  // With -1 the symbol keeps the entry colour that draw_legend has just selected. The former
  // colour is put back at the end.
  if (g.nlgesc[e] != -1) qqsclr(ctx, g.nlgesc[e]);
  // Symbols are drawn solid, whatever line sample came before.
  qqlsty(ctx, 0);
  qqsymb(ctx, g.nlgesy[e], x + l.samp / 2, y + l.h / 2);
  if (ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

void pattern_sample(PlotContext* ctx, int e, int x, int y, const Layout& l) {
  // The pattern stays selected on return, and draw_legend restores the earlier one after all
  // samples.
  qqpatn(ctx, ctx->legend.nlgept[e]);
  qqlsty(ctx, 0);
  const int px[4] = {x, x + l.samp, x + l.samp, x};
  const int py[4] = {y, y, y + l.h - 1, y + l.h - 1};
  qqarea(ctx, px, py, 4);
}

// The upper left corner of the legend of size (nx, ny).
void corner(PlotContext* ctx, int npos, int nx, int ny, int* x, int* y) {
  const LegendArea& g = ctx->legend;
  // A position given by legpos is used as stored, without adding margins.
  if (g.nlgaut != 1) {
    *x = g.nlgpos[0];
    *y = g.nlgpos[1];
    return;
  }
  const CoreArea& c = ctx->core;
  const AxisArea& a = ctx->axes;
  // The gap to the page or axis edge uses the character height alone, without the line spacing
  // that layout puts into the inner margin.
  const int m = length_of(g.xlgmrg, ctx->text.nheigh);
  // Positions are relative to the origin nxorg, so page edges are shifted by it. With page width
  // 2970, origin 100, margin 18 and legend width 400, left is -82 and right is 2454.
  const int left = m - c.nxorg, right = c.npagx - c.nxorg - m - nx + 2;
  const int bottom = c.npagy - c.nyorg - m - ny + 2, top = m - c.nyorg;
  const int aleft = a.naxpos[0] + m, aright = a.naxcrn[0] - m - nx + 2;
  const int abottom = a.naxpos[1] - m - ny + 2, atop = a.naxcrn[1] + m;
  const int middle = a.naxpos[1] - a.naxlny / 2 - c.nyorg - ny / 2;
  // Numbers 1 to 4 are the page corners from lower left counter-clockwise, and 5 to 8 the same
  // corners inside the axis system. 9 and 10 lie at the left and right page edge at the height of
  // the axis centre.
  switch (npos) {
    case 1: *x = left; *y = bottom; break;
    case 2: *x = right; *y = bottom; break;
    case 3: *x = right; *y = top; break;
    case 4: *x = left; *y = top; break;
    case 5: *x = aleft; *y = abottom; break;
    case 6: *x = aright; *y = abottom; break;
    case 7: *x = aright; *y = atop; break;
    case 8: *x = aleft; *y = atop; break;
    case 9: *x = left; *y = middle; break;
    default: *x = right; *y = middle; break;
  }
}

void draw_legend(PlotContext* ctx, const char* buf, int npos) {
  LegendArea& g = ctx->legend;
  DrawArea& d = ctx->draw;
  const int nlin = g.nlglin;
  // Missing definitions only cause warnings, and drawing goes on. After legpat each undefined line
  // is reported by number; otherwise the count of lines beyond the highest recorded curve is
  // given.
  if (g.nlgpat == 1) {
    for (int i = 1; i <= nlin; ++i) {
      if (g.clgdef[i - 1] == '1') continue;
      qqcmsg(ctx, "Undefined legend line");
      qqwint(ctx, 149, i);
    }
  } else if (nlin > g.nlgncv) {
    qqwint(ctx, 42, nlin - g.nlgncv);
  }
  if (g.nlgsln > 0) {
    for (int k = 0; k < g.nlgsln && k < kLegendSelect; ++k) {
      if (g.nlgsel[k] <= nlin) continue;
      qqcmsg(ctx, "Undefined legend line by legsel");
      qqwint(ctx, 149, g.nlgsel[k]);
    }
  }
  Layout l;
  layout(ctx, buf, nlin, &l);
  keep_width(ctx, l);
  const int nx = l.width, ny = l.height;
  int x = 0, y = 0;
  corner(ctx, npos, nx, ny, &x, &y);
  // The shield that the first curve set where the legend was expected
  // gives way to the shield of the legend itself (below).
  const bool shielded = qqshau(ctx, kShieldLege);
  if (shielded) qqshdl(ctx, kShieldLege);
  const int fr = ctx->axes.nframe;
  // This rectangle is the area inside the frame. A frame of 3 on a legend at x = 100 with width
  // 400 gives bx = 102 and bw = 394.
  int bx = x, by = y, bw = nx, bh = ny;
  if (fr >= 1) {
    bx = x + fr - 1;
    by = y + fr - 1;
    bw = nx - 2 * fr;
    bh = ny - 2 * fr;
  }
  if (g.nlgbgd != -1) {
    // Corners are inclusive, hence the minus 1. Adding in double avoids int overflow for far-off
    // positions.
    qqfrec(ctx, bx, by, static_cast<double>(bx) + bw - 1.0, static_cast<double>(by) + bh - 1.0, g.nlgbgd);
    qqsclr(ctx, d.nclr);
  }
  if (fr != 0) qqfram(ctx, bx, by, bw, bh, fr, 0.0);

  const int inset = fr > 0 ? fr : 0;
  int y0 = y + l.marg + inset;
  const int t = bounded(qqtxln(ctx, g.clgtit));
  if (t > 0) {
    qqtxta(ctx, g.clgtit, x + (nx - t) / 2, y0, 0, l.h);
    y0 += bounded(l.lsp * 1.5 * l.h);
  }
  const int x0 = g.nlgtwd == 1 ? x + (nx - bounded(l.h * (g.xlgpat + 1) + g.nlgbwd)) / 2 : x + l.marg + inset;

  // Samples.
  const int colour = d.nclr, symsize = ctx->plots.nhsym, style = d.nlintp, dashn = d.ndashn;
  const int pattern = d.npat, nlnclc = d.nlnclc;
  int dash[10], dashcl[10];
  std::memcpy(dash, d.ndash, sizeof dash);
  std::memcpy(dashcl, d.ndshcl, sizeof dashcl);
  ctx->plots.nhsym = bounded(l.h * g.xlgsym);
  // A pattern factor of zero suppresses the samples. The absolute value lets negative factors
  // through, since they are lengths in plot units.
  if (std::fabs(g.xlgpat) > 0.001) {
    int cx = x0, cy = y0;
    for (int k = 0; k < l.n; ++k) {
      const int e = l.lines[k] - 1;
      // A line that legpat did not define gets no sample, but next_cell still runs for it, so
      // later entries keep their places.
      if (g.nlgpat != 1 || g.clgdef[e] == '1') {
        if (d.nclr != g.nlgecl[e]) qqsclr(ctx, g.nlgecl[e]);
        if (g.nlgept[e] == -1) {
          line_sample(ctx, e, cx, cy, l);
          symbol_sample(ctx, e, cx, cy, l);
        } else {
          pattern_sample(ctx, e, cx, cy, l);
        }
      }
      next_cell(l, k, x0, y0, &cx, &cy);
    }
  }
  qqflsh(ctx);
  if (d.nclr != colour) qqsclr(ctx, colour);
  d.nlintp = style;
  if (dashn >= 1 && dashn <= 10) qqmyln(ctx, dash, dashn);
  d.nlnclc = nlnclc;
  std::memcpy(d.ndshcl, dashcl, sizeof dashcl);
  if (d.npat != pattern) qqpatn(ctx, pattern);
  ctx->plots.nhsym = symsize;

  // Texts.
  int cx = x0 + l.samp + l.dist, cy = y0;
  EntryText text;
  for (int k = 0; k < l.n; ++k) {
    const int e = l.lines[k] - 1;
    if (g.nlgclr == 1 && d.nclr != g.nlgecl[e]) qqsclr(ctx, g.nlgecl[e]);
    split_entry(ctx, buf, l.lines[k], &text);
    // Sub-lines are spaced by the LINE distance, which layout also used for the row height.
    for (int j = 0; j < text.count; ++j) qqtxta(ctx, text.text + text.start[j], cx, cy + j * l.sub, 0, l.h);
    next_cell(l, k, x0 + l.samp + l.dist, y0, &cx, &cy);
  }
  qqflsh(ctx);
  if (d.nclr != colour) qqsclr(ctx, colour);
  // The legend's shield is set last, because it covers the very area in which the samples and
  // texts are drawn. The tag goes back to kShieldUser afterwards.
  if (shielded) {
    d.nshltg = kShieldLege;
    qqshrt(ctx, bx, by, bw, bh, 0.0);
    d.nshltg = kShieldUser;
  }
}

}  // namespace

void qqlgbf(long long size) { t_buffer_size = size; }

int qqlgus(PlotContext* ctx, const char* buf) { return unusable(ctx, buf); }

void qqlgcv(PlotContext* ctx, int n) {
  LegendArea& g = ctx->legend;
  if (n == 1 && qqshau(ctx, kShieldLege)) {
    // The place where a legend of the largest size seen by leglin will go
    // is kept free from the curves that follow.
    int x = g.nlgpos[0], y = g.nlgpos[1];
    // The guess is the upper right corner inside the axis system, much like position 7. With a
    // corner at 2500, a largest width of 400 and a margin of 18, x becomes 2082.
    if (g.nlgaut == 1) {
      const double m = ctx->text.nheigh * g.xlgmrg;
      const AxisArea& a = ctx->axes;
      x = saturate_int(a.naxcrn[0] - g.nlgmxw - std::trunc(m), -1000000000, 1000000000);
      y = saturate_int(a.naxcrn[1] + m, -1000000000, 1000000000);
    }
    ctx->draw.nshltg = kShieldLege;
    qqshrt(ctx, x, y, g.nlgmxw, g.nlgmxh, 0.0);
    ctx->draw.nshltg = kShieldUser;
  }
  // Once legpat is in use the table belongs to it. The range test protects the arrays, and the
  // shield above is set in either case.
  if (g.nlgpat == 1 || n < 1 || n > kLegendEntries) return;
  const DrawArea& d = ctx->draw;
  const PlotsArea& p = ctx->plots;
  const int e = n - 1;
  // Read with the symbol line below: a negative nincmk records only the symbol, zero only the
  // line, and a positive value both.
  if (p.nincmk >= 0) {
    g.nlgelt[e] = d.nlintp;
    g.nlgeds[e][0] = d.ndashn;
    std::memcpy(&g.nlgeds[e][1], d.ndash, sizeof(int32_t) * 10);
    g.nlgedc[e][0] = d.nlnclc;
    std::memcpy(&g.nlgedc[e][1], d.ndshcl, sizeof(int32_t) * 10);
  } else {
    g.nlgelt[e] = -1;
  }
  g.nlgesy[e] = p.nincmk != 0 ? p.nsymb : -1;
  g.nlgeth[e] = p.nthkcv;
  g.nlgewd[e] = d.nlinwd;
  g.nlgecl[e] = d.nclr;
  g.nlgesc[e] = p.nsymcl;
  g.nlgept[e] = p.nshdon == 1 ? d.npat : -1;
  // The highest number is kept, not a count, so curves recorded out of order still cover all lines
  // up to it.
  g.nlgncv = std::max(g.nlgncv, n);
}

void qqlgst(PlotContext* ctx) {
  LegendArea& g = ctx->legend;
  g.nlgtyp = 0;
  g.nlgclr = 0;
  g.nlgmix = 0;
  g.nlgbgd = -1;
  g.nlgsln = -1;
}

void qqlgdf(PlotContext* ctx) {
  ctx->legend.nlgini = 0;
  qqlgst(ctx);
  ctx->legend.nlgncv = 0;
}

}  // namespace talvek

using namespace talvek;

extern "C" void legini(char* cbuf, int nlin, int nmaxln) {
  PlotContext* ctx = qqlevl(1, 3, "legini");
  if (!ctx) return;
  LegendArea& g = ctx->legend;
  // The ranges are tested before the buffer, so the size check sees only valid counts.
  if (qqrang(ctx, nlin, 1, kLegendEntries) || qqrang(ctx, nmaxln, 1, kLegendMaxChars) ||
      buffer_fails(ctx, cbuf, nlin, nmaxln)) {
    // The buffer was not set up: the routines that read it refuse until
    // the next legini succeeds.
    g.nlgini = 0;
    return;
  }
  // Needs nlin x nmaxln writable bytes, for example 800 for 10 lines of 80. No terminator is added
  // at the end.
  std::memset(cbuf, ' ', static_cast<size_t>(nlin) * static_cast<size_t>(nmaxln));
  cbuf[0] = '\0';
  g.nlglin = nlin;
  g.nlgnch = nmaxln;
  // From here on the factors, title, position and table settings return to their defaults, so
  // their setters have to follow legini. Type, selection and background are left alone.
  g.xlgpat = 4.0;
  g.xlgmrg = 0.5;
  g.xlglin = 1.0;
  g.xlgsym = static_cast<double>(0.8f);
  g.xlghsp = 2.0;
  g.xlgdst = 1.0;
  qqscpy(g.clgtit, "Legende", kLegendTitleMax);
  std::memset(g.clgdef, ' ', kLegendEntries);
  g.clgdef[kLegendEntries] = '\0';
  g.nlgpat = 0;
  g.nlgtwd = 0;
  g.nlgbwd = 0;
  g.nlgmxw = 0;
  g.nlgmxh = 0;
  g.nlgaut = 1;
  g.nlgtbn = 3;
  g.nlgtbo = 0;
  g.nlgini = 1;
}

extern "C" void leglin(char* cbuf, const char* text, int ilin) {
  PlotContext* ctx = qqlevl(1, 3, "leglin");
  if (!ctx || unusable(ctx, cbuf)) return;
  LegendArea& g = ctx->legend;
  if (qqrang(ctx, ilin, 1, g.nlglin)) return;
  const char* s = text ? text : "";
  const int len = trmlen(s);
  // A text that is too long is refused whole and the line keeps its old content. Trailing blanks
  // do not count towards the length.
  if (len > g.nlgnch) {
    qqwstr(ctx, 16, s);
    return;
  }
  char* line = cbuf + static_cast<long long>(ilin - 1) * g.nlgnch;
  std::memcpy(line, s, static_cast<size_t>(len));
  std::memset(line + len, ' ', static_cast<size_t>(g.nlgnch - len));
  Layout l;
  layout(ctx, cbuf, ilin, &l);
  keep_width(ctx, l);
  g.nlgmxw = std::max(g.nlgmxw, l.width);
  g.nlgmxh = std::max(g.nlgmxh, l.height);
}

extern "C" void legend(const char* cbuf, int npos) {
  PlotContext* ctx = qqlevl(2, 3, "legend");
  if (!ctx || unusable(ctx, cbuf)) return;
  // The number matters only for automatic placement; after legpos it is ignored.
  if (ctx->legend.nlgaut == 1 && qqrang(ctx, npos, 1, 10)) return;
  CoreArea& c = ctx->core;
  const uint8_t noflp = c.nnoflp;
  c.nnoflp = 1;
  draw_legend(ctx, cbuf, npos);
  c.nnoflp = noflp;
}

extern "C" int nxlegn(const char* cbuf) {
  PlotContext* ctx = qqlevl(1, 3, "nxlegn");
  if (!ctx || unusable(ctx, cbuf)) return 0;
  Layout l;
  layout(ctx, cbuf, ctx->legend.nlglin, &l);
  keep_width(ctx, l);
  return l.width;
}

extern "C" int nylegn(const char* cbuf) {
  PlotContext* ctx = qqlevl(1, 3, "nylegn");
  if (!ctx || unusable(ctx, cbuf)) return 0;
  Layout l;
  layout(ctx, cbuf, ctx->legend.nlglin, &l);
  return l.height;
}

namespace {

// Entry of the setters that need legini: warning 15 without it.
PlotContext* after_legini(const char* name) {
  PlotContext* ctx = qqpctx(name);
  if (ctx->legend.nlgini != 1) {
    qqwarn(ctx, 15);
    return nullptr;
  }
  return ctx;
}

}  // namespace

extern "C" void legpat(int ityp, int ithk, int isym, int iclr, int ipat, int ilin) {
  PlotContext* ctx = after_legini("legpat");
  if (!ctx) return;
  if (qqrang(ctx, ilin, 1, kLegendEntries) || qqrang(ctx, ityp, -1, 7) || qqrang(ctx, isym, -1, 23) ||
      qqrang(ctx, ithk, 1, -1) || qqrang(ctx, iclr, -1, -1))
    return;
  LegendArea& g = ctx->legend;
  DrawArea& d = ctx->draw;
  const int e = ilin - 1;
  // From now on curves are no longer recorded. Entries that curves stored earlier stay in the
  // table but get no sample unless legpat defines them too.
  g.nlgpat = 1;
  g.clgdef[e] = '1';
  g.nlgelt[e] = ityp;
  if (ityp >= 0) {
    // The dash pattern of the style, selected for the moment.
    const int style = d.nlintp, dashn = d.ndashn;
    int dash[10];
    std::memcpy(dash, d.ndash, sizeof dash);
    // qqlsty writes the dashes of the style into the drawing state, where they are copied; the
    // user's style and dashes are then put back.
    qqlsty(ctx, ityp);
    g.nlgeds[e][0] = d.ndashn;
    std::memcpy(&g.nlgeds[e][1], d.ndash, sizeof(int32_t) * 10);
    d.nlintp = style;
    if (dashn >= 1 && dashn <= 10) qqmyln(ctx, dash, dashn);
    g.nlgedc[e][0] = d.nlnclc;
    std::memcpy(&g.nlgedc[e][1], d.ndshcl, sizeof(int32_t) * 10);
  }
  g.nlgesy[e] = isym;
  g.nlgeth[e] = 1;
  g.nlgewd[e] = ithk;
  // The value -1 is resolved now, so later colour changes do not affect this entry.
  g.nlgecl[e] = iclr == -1 ? d.nclr : iclr;
  g.nlgesc[e] = ctx->plots.nsymcl;
  g.nlgept[e] = ipat;
}

extern "C" void legpos(int nx, int ny) {
  PlotContext* ctx = after_legini("legpos");
  if (!ctx) return;
  ctx->legend.nlgpos[0] = nx;
  ctx->legend.nlgpos[1] = qqypag(ctx, ny);
  ctx->legend.nlgaut = 0;
}

extern "C" void legopt(double x1, double x2, double x3) {
  PlotContext* ctx = after_legini("legopt");
  if (!ctx) return;
  // The negated comparisons also reject NaN. Zero is allowed for x1 only, which draws no samples.
  if (!(x1 >= 0) || !(x2 > 0) || !(x3 > 0)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->legend.xlgpat = x1;
  ctx->legend.xlgmrg = x2;
  ctx->legend.xlglin = x3;
}

extern "C" void legval(double x, const char* opt) {
  PlotContext* ctx = after_legini("legval");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "PATT+MARG+LINE+SYMB+HSPA+DIST", 6, opt);
  if (k == 0) return;
  // Non-finite factors would reach the length conversions.
  if (!std::isfinite(x)) {
    qqwarn(ctx, 2);
    return;
  }
  LegendArea& g = ctx->legend;
  // The pointers must stay in the order of the keyword string: SYMB is the fourth word, so k = 4
  // sets xlgsym. Unlike legopt, negative values are accepted here as plot units.
  double* fields[6] = {&g.xlgpat, &g.xlgmrg, &g.xlglin, &g.xlgsym, &g.xlghsp, &g.xlgdst};
  *fields[k - 1] = x;
}

extern "C" void legtbl(int n, const char* opt) {
  PlotContext* ctx = after_legini("legtbl");
  if (!ctx || qqrang(ctx, n, 1, -1)) return;
  const int k = qqkeyw(ctx, "VERT+HORI", 2, opt);
  if (k == 0) return;
  ctx->legend.nlgtbn = n;
  ctx->legend.nlgtbo = k - 1;
}

extern "C" void legtit(const char* title) {
  PlotContext* ctx = after_legini("legtit");
  if (!ctx) return;
  qqscpy(ctx->legend.clgtit, title ? title : "", kLegendTitleMax);
}

extern "C" void legtyp(const char* opt) {
  PlotContext* ctx = qqpctx("legtyp");
  // The sizes that leglin collects depend on the type, so it has to be fixed before legini.
  if (ctx->legend.nlgini == 1) {
    qqcmsg(ctx, "legtyp must be called before legini");
    qqwarn(ctx, 182);
    return;
  }
  const int k = qqkeyw(ctx, "VERT+HORI+TABL", 3, opt);
  if (k) ctx->legend.nlgtyp = k - 1;
}

extern "C" void legsel(const int* nray, int n) {
  PlotContext* ctx = qqpctx("legsel");
  if (qqrang(ctx, n, -1, kLegendSelect)) return;
  if (n > 0 && !nray) {
    qqwarn(ctx, 2);
    return;
  }
  // The whole list is checked before anything is stored, so one bad number leaves the earlier
  // selection intact. A count of 0 selects no lines, and -1 selects all.
  for (int i = 0; i < n; ++i)
    if (qqrang(ctx, nray[i], 1, -1)) return;
  for (int i = 0; i < n; ++i) ctx->legend.nlgsel[i] = nray[i];
  ctx->legend.nlgsln = n;
}

extern "C" void legbgd(int colour) {
  PlotContext* ctx = qqpctx("legbgd");
  ctx->legend.nlgbgd = colour;
}

extern "C" void legclr(void) {
  PlotContext* ctx = qqpctx("legclr");
  ctx->legend.nlgclr = 1;
}

extern "C" void mixleg(void) {
  PlotContext* ctx = qqpctx("mixleg");
  ctx->legend.nlgmix = 1;
}

extern "C" void lfttit(void) {
  PlotContext* ctx = qqpctx("lfttit");
  // Affects the axis titles only; draw_legend centres the legend title regardless.
  ctx->axes.ntitju = 1;
}
