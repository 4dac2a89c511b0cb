// Labels of pie segments: the legend lines of a segment and its percentage
// and value in a box that lies inside the segment when it fits there, or
// beside the pie with a connecting line or arrow; and the label setters
// `pielab`, `pieval` and `pievec`.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "plots/arrows.h"
#include "plots/pies.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// The renderer calls qqpial once for the common box width of aligned labels, then qqpilt for each
// segment that gets a label. Both build a LabelText with label_texts and measure it with
// label_box, so the width found in the first pass agrees with what label_lines writes in the
// second. qqpilt runs before the sector is drawn and may return a shield id, which the caller has
// to delete once the sector is filled. The setters at the end store the texts, distances and line
// style that these steps read from the context.
constexpr int kLabelText = 80;

// The texts of one segment's label.
struct LabelText {
  int nlegend = 0;             // legend lines of the segment (empty ones included)
  char legend[80][257] = {};   // their texts
  int nvalue = 0;              // value lines: 0, 1 or 2
  char value[2][kLabelText + 1] = {};
};

// Copies legend line `index` (0-based) of the buffer, without trailing blanks.
void legend_line(const PlotContext* ctx, const char* cbuf, int index, char* out) {
  // The width is held to 256 because `out` has room for 256 characters and the terminator.
  const int width = std::clamp(ctx->legend.nlgnch, 0, 256);
  const char* line = cbuf + static_cast<long long>(index) * width;
  // Buffer lines lie at a fixed stride and may fill it completely, so the scan stops at the width
  // as well as at a null character.
  int n = 0;
  while (n < width && line[n] != '\0') ++n;
  while (n > 0 && line[n - 1] == ' ') --n;
  std::memcpy(out, line, static_cast<size_t>(n));
  out[n] = '\0';
}

// A number as the label writes it: -2 decimals as many as it needs.
void number_text(double v, int decimals, char* out) {
  if (decimals == -2) decimals = qqndig(v);
  char buf[22];
  qqfcha(v, decimals, buf, sizeof buf, 0);
  qqscat(out, buf, kLabelText);
}

bool blank(const char* s) {
  for (; *s; ++s)
    if (*s != ' ') return false;
  return true;
}

void label_texts(const PlotContext* ctx, const char* cbuf, int nlin, int k, double value, double percentage,
                 LabelText* t) {
  const PlotsArea& p = ctx->plots;
  if (cbuf && nlin > 0) {
    for (int i = 0; i < nlin && t->nlegend < 80; ++i) {
      const long long index = static_cast<long long>(k - 1) * nlin + i;
      if (index >= ctx->legend.nlglin) break;
      legend_line(ctx, cbuf, static_cast<int>(index), t->legend[t->nlegend++]);
    }
  }
  auto data_line = [&](char* out) {
    if (!blank(p.cpiele)) {
      qqscat(out, p.cpiele, kLabelText);
      qqscat(out, " ", kLabelText);
    }
    number_text(value, p.npiedd, out);
    qqscat(out, " ", kLabelText);
    if (!blank(p.cpieri)) qqscat(out, p.cpieri, kLabelText);
  };
  // `texts` is false for the second line of a two-line label, so the texts of `pielab` appear
  // beside the value and not again beside the percentage.
  auto percent_line = [&](char* out, bool texts) {
    if (texts && !blank(p.cpiele)) {
      qqscat(out, p.cpiele, kLabelText);
      qqscat(out, " ", kLabelText);
    }
    number_text(percentage, p.npiedp, out);
    qqscat(out, " % ", kLabelText);
    if (texts && !blank(p.cpieri)) qqscat(out, p.cpieri, kLabelText);
  };
  switch (p.npielt) {
    case 1: percent_line(t->value[t->nvalue++], true); break;
    case 2: data_line(t->value[t->nvalue++]); break;
    case 3:
      data_line(t->value[t->nvalue++]);
      percent_line(t->value[t->nvalue++], false);
      break;
    default: break;
  }
}

// Width and height of the label box.
void label_box(PlotContext* ctx, const LabelText& t, int* u, int* s) {
  int lines = 0, wt = 0;
  for (int i = 0; i < t.nlegend; ++i) {
    const int len = qqtxln(ctx, t.legend[i]);
    if (len > 0) ++lines;
    wt = std::max(wt, len);
  }
  for (int i = 0; i < t.nvalue; ++i) wt = std::max(wt, qqtxln(ctx, t.value[i]));
  lines += t.nvalue;
  // A label without text has no box at all, not even the margins.
  if (lines == 0) {
    *u = *s = 0;
    return;
  }
  const double h = ctx->text.nheigh, sp = ctx->draw.xlinsp;
  const int frame = ctx->axes.nframe;
  // With q = h * sp as line pitch, the height is (lines - 1) * q + h plus a margin of q / 4 above
  // and below, which gives (lines - 0.5) * q + h. Two lines with h = 36 and sp = 1.5 need 1.5 * 54
  // + 36 = 117 units, frame excluded.
  const double part = static_cast<float>((lines - 0.5) * h);
  *s = qqnint(part * sp + h + 2.0 * frame);
  *u = qqnint(h * 0.5 * sp + wt + 2.0 * frame);
}

// Writes the lines of the label into the box at (x, y) of width u with the
// justification j (0 centred, 1 left, 2 right).
void label_lines(PlotContext* ctx, const LabelText& t, int x, int y, int u, int j) {
  const int h = ctx->text.nheigh;
  const double sp = ctx->draw.xlinsp;
  const float q = static_cast<float>(h * sp);
  // This is the same quarter-pitch margin that label_box allows for; the two must change together.
  const int m = ctx->axes.nframe + static_cast<int>(q / 4);
  int yy = y + m;
  auto write = [&](const char* text) {
    const int len = qqtxln(ctx, text);
    int xx = x + (u - len) / 2;
    if (j == 1) xx = x + m;
    if (j == 2) xx = x + u - m - len;
    if (len > 0) qqtxta(ctx, text, xx, yy, 0, h);
  };
  for (int i = 0; i < t.nlegend; ++i) {
    write(t.legend[i]);
    yy += static_cast<int>(q);
  }
  if (t.nvalue >= 1) write(t.value[0]);
  if (t.nvalue == 2) {
    yy += static_cast<int>(h * sp);
    write(t.value[1]);
  }
}

// Angle in 0 .. 360.
double norm360(double a) {
  // fmod keeps the sign of its argument: -30 stays -30 and becomes 330 below.
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

}  // namespace

int qqpial(PlotContext* ctx, const char* cbuf, int nlin, const double* values, int n, double sum) {
  const PlotsArea& p = ctx->plots;
  // A common width matters for aligned labels alone; other positions use the width of their own
  // box.
  if (p.npielp != 2 || (nlin == 0 && p.npielt == 0)) return 0;
  int wmax = 0;
  // LabelText takes more than 20 KB, so it is kept off the stack.
  auto* t = new (std::nothrow) LabelText();
  if (!t) return 0;
  for (int k = 1; k <= n; ++k) {
    *t = LabelText();
    const double v = std::fabs(values[k - 1]);
    label_texts(ctx, cbuf, nlin, k, v, v * 100.0 / sum, t);
    int u = 0, s = 0;
    label_box(ctx, *t, &u, &s);
    wmax = std::max(wmax, u);
  }
  delete t;
  return wmax;
}

int qqpilt(PlotContext* ctx, const PieSegment& g, int wmax) {
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  auto* t = new (std::nothrow) LabelText();
  if (!t) {
    qqwarn(ctx, 53);
    return 0;
  }
  label_texts(ctx, g.cbuf, g.nlin, g.k, g.value, g.percentage, t);
  int u = 0, s = 0;
  label_box(ctx, *t, &u, &s);
  // The distance factors count in steps of 80 plot units, rounded: a factor of 1 gives 80.
  const int d0 = static_cast<int>(p.xpiedi[0] * 80 + 0.5), d1 = static_cast<int>(p.xpiedi[1] * 80 + 0.5);
  const double aim = g.rim + p.xpiegp * p.xpiedi[0];
  const double lrad = qqrad(g.bisector), lnorm = norm360(g.bisector);
  const double cl = std::cos(lrad), sl = std::sin(lrad);
  const int px = g.cx + g.ox, py = g.cy + g.oy;
  bool inside = false;
  int left = 0, top = 0;
  if (p.npielp == 0) {
    const double y = g.three_d ? std::trunc(g.rim) : g.rim;
    const double r = g.radius, j = g.half;
    double room = 0.0;
    // `room` is the radius of the largest circle that is tried inside the segment: the whole pie
    // for a full circle, half the radius from a half-angle of 90 degrees upwards.
    if (std::fabs(j - 180.0) < 1e-35) {
      room = r;
    } else if (j >= 90.0) {
      room = r / 2;
    } else {
      // A narrower segment is treated as the triangle between its two edges and the tangent at the
      // rim, and `room` is the radius of its inscribed circle. For r = 100 and a half-angle of 30
      // degrees, a and b are both 115.5 and room is 33.3.
      const double a = std::fabs(r / std::cos(qqrad(j))), b = std::fabs(2 * a * std::sin(qqrad(j)));
      const double sp = (2 * a + b) / 2;
      room = std::sqrt((sp - b) * (sp - a) * (sp - a) / sp);
    }
    // The box fits when its diagonal is no longer than the circle's diameter: 50 by 40 has a
    // diagonal of 64.0 and fits into 66.7. The circle touches the rim, so its centre lies `room`
    // inside it on the bisector.
    if (std::sqrt(static_cast<double>(u) * u + static_cast<double>(s) * s) <= 2 * room) {
      inside = true;
      left = px + qqtrun(cl * (y - room)) - u / 2;
      top = py - qqtrun(sl * (y - room)) - s / 2;
    }
  }
  const bool left_half = lnorm > 90.0 && lnorm <= 270.0;
  int ax = 0, ay = 0, tx = 0, ty = 0;
  if (!inside) {
    if (p.npielp == 2) u = wmax;
    // (ax, ay) is the anchor the box is placed by, (tx, ty) the point near the rim where the
    // connecting line ends. Page y grows downwards, hence the minus signs.
    ax = px + qqtrun((d0 + aim) * cl);
    ay = py - qqtrun((d0 + aim) * sl);
    tx = px + qqtrun(aim * cl);
    ty = py - qqtrun(aim * sl);
    // In the lower half of a tilted pie the side wall hangs below the rim, so both points move
    // down by its thickness, or by half of it within 5 degrees of the horizontal.
    if (g.three_d && lnorm > 180.0 + 1e-35 && lnorm < 360.0 - 1e-35) {
      const int down = lnorm > 185.0 && lnorm < 355.0 ? g.thickness : g.thickness / 2;
      ay += down;
      ty += down;
    }
    auto near = [&](double w) {
      return std::fabs(lnorm) <= w || std::fabs(lnorm - 180.0) <= w || std::fabs(lnorm - 360.0) <= w;
    };
    // The sideways step shrinks for flat directions, where the anchor already lies well to the
    // side: d1 = 80 gives 40 within 10 degrees of the horizontal, 53 within 30 and 80 beyond.
    const int e = near(10.0) ? d1 / 2 : (near(30.0) ? static_cast<int>(2.0 * d1 / 3) : d1);
    // Aligned boxes ignore the anchor's x and stand in a column at a fixed distance from the
    // centre; the others start at the anchor.
    if (left_half)
      left = p.npielp == 2 ? px - d1 / 2 - u - g.r0 - d0 : ax - e - u;
    else
      left = p.npielp == 2 ? px + d1 / 2 + g.r0 + d0 : ax + e;
    left += g.xshift;
    top = ay - s / 2 + g.yshift;
  }
  int just = 0;
  // Modes 4 and 5 depend on the side: 4 sets the lines flush with the edge away from the pie, 5
  // with the edge facing it.
  switch (p.npielj) {
    case 1: just = 1; break;
    case 2: just = 2; break;
    case 4: just = left_half ? 1 : 2; break;
    case 5: just = left_half ? 2 : 1; break;
    default: just = 0; break;
  }
  const int frame = ctx->axes.nframe;
  const int ix = left + frame, iy = top + frame, iw = u - 2 * frame, ih = s - 2 * frame;
  if (inside && g.exploded && iw > 0 && ih > 0) qqfrec(ctx, ix, iy, ix + iw - 1.0, iy + ih - 1.0, d.nclrbk);
  const int colour = d.nclr;
  if (p.npielc != -1) qqsclr(ctx, p.npielc);
  label_lines(ctx, *t, left, top, u, just);
  qqflsh(ctx);
  int shield = 0;
  if (inside) {
    // An inside label has no frame or line to draw in the label colour, so the old colour returns
    // at once.
    if (d.nclr != colour) qqsclr(ctx, colour);
    if (iw >= 1 && ih >= 1) {
      const KeepName keep(ctx);
      // The id is taken only if the shield count rose; otherwise an older shield would be returned
      // and deleted by the renderer.
      const int before = d.nshlnr;
      shlrec(ix, iy, iw, ih);
      if (d.nshlnr > before) shield = d.nshlid;
    }
  } else {
    qqfram(ctx, ix, iy, iw, ih, frame, 0.0);
    const int ex = left_half ? left + u : left, ey = ay + g.yshift;
    // Mode 1 draws one arrow from the box edge to the rim. Mode 0 draws the arrow from the anchor
    // and joins the anchor to the box with a plain line. Mode 2 draws neither.
    if (p.npievm == 1) {
      qqvec2(ctx, ex, ey, tx, ty, p.npievs, kArrowFixed, 0);
    } else if (p.npievm == 0) {
      qqvec2(ctx, ax, ay, tx, ty, p.npievs, kArrowFixed, 0);
      qqmove(ctx, ex, ey);
      qqdraw(ctx, ax, ay);
    }
    qqflsh(ctx);
  }
  if (d.nclr != colour) qqsclr(ctx, colour);
  delete t;
  return shield;
}

}  // namespace talvek

using namespace talvek;

// An unknown key changes nothing. A null text clears the stored one, and longer texts are limited
// to 20 characters, the size of the field less its terminator.
extern "C" void pielab(const char* ctext, const char* copt) {
  PlotContext* ctx = qqpctx("pielab");
  const int k = qqkeyw(ctx, "LEFT+RIGH", 2, copt);
  if (k == 0) return;
  qqscpy(k == 1 ? ctx->plots.cpiele : ctx->plots.cpieri, ctext ? ctext : "", 20);
}

// GAP may be zero or negative, DIST must be above zero and sets both distance factors. A refused
// value leaves the old setting.
extern "C" void pieval(double x, const char* copt) {
  PlotContext* ctx = qqpctx("pieval");
  const int k = qqkeyw(ctx, "GAP +DIST", 2, copt);
  if (k == 0) return;
  // Distances reach plot coordinates: finite values only.
  if (!std::isfinite(x) || (k == 2 && !(x > 0)) || std::fabs(x) > 1e6) {
    qqwarn(ctx, 2);
    return;
  }
  if (k == 1)
    ctx->plots.xpiegp = x;
  else
    ctx->plots.xpiedi[0] = ctx->plots.xpiedi[1] = x;
}

// The two arguments are handled apart: a refused style still lets a valid key take effect, and the
// reverse.
extern "C" void pievec(int ivec, const char* copt) {
  PlotContext* ctx = qqpctx("pievec");
  if (ivec >= 0 && ivec <= 9999)
    ctx->plots.npievs = ivec;
  else
    qqwint(ctx, 2, ivec);
  const int k = qqkeyw(ctx, "BROK+STRA+NONE", 3, copt);
  if (k) ctx->plots.npievm = k - 1;
}
