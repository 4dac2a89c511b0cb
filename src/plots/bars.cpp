// Bar graphs: vertical and horizontal bars, groups of bars side by side,
// bars with a 3-D look, value labels, financial bars (`fbars`) and the bar
// setters.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "axes/legend.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "plots/curves.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// Rounded plot coordinate, kept within the bounds that let sums of
// positions, widths and depths stay in the int range.
int rnd(double v) { return qqgeom(qqnint(v)); }
int trn(double v) { return qqgeom(qqtrun(v)); }

// The conversion of one bar point: position p along the position axis,
// value v along the value axis.
struct BarAxes {
  PlotContext* ctx;
  bool horizontal;
  void point(double p, double v, double* xp, double* yp) const {
    if (horizontal)
      qqcvtp(ctx, v, p, xp, yp);
    else
      qqcvtp(ctx, p, v, xp, yp);
  }
  // Plot coordinate of a position along its axis (at the value v).
  double along(double p, double v) const {
    double xp = 0.0, yp = 0.0;
    point(p, v, &xp, &yp);
    return horizontal ? yp : xp;
  }
  // Scaling of the position axis and of the value axis.
  const double* pscale() const { return horizontal ? ctx->axes.xaxscy : ctx->axes.xaxscx; }
  const double* vscale() const { return horizontal ? ctx->axes.xaxscx : ctx->axes.xaxscy; }
  bool plog() const { return ctx->axes.axis[horizontal ? 1 : 0].lent.nlog != 0; }
  bool vlog() const { return ctx->axes.axis[horizontal ? 0 : 1].lent.nlog != 0; }
};

double data_value(double v, bool log) { return log ? std::pow(10.0, v) : v; }

// Width in plot units of the distance of two positions times the bar width
// factor; a single bar takes the first label of the position axis and the
// next one.
double position_width(const BarAxes& ax, const double* pos, int i, int j, double v) {
  const double* s = ax.pscale();
  double p1 = 0.0, p2 = 0.0;
  if (i == j) {
    p1 = data_value(s[2], ax.plog());
    p2 = data_value(s[2] + s[3], ax.plog());
  } else {
    p1 = pos[i];
    p2 = pos[j];
  }
  const double w = std::fabs(ax.along(p2, v) - ax.along(p1, v)) * ax.ctx->plots.xbarwd;
  return std::isfinite(w) ? w : 0.0;
}

// Bar width b and gap g of a group of width e.
void bar_and_gap(const PlotsArea& p, double e, double* b, double* g) {
  const int groups = std::clamp(p.nbargr, 1, 30);
  if (p.xbargp > 0) {
    *b = e / ((groups - 1) * p.xbargp + groups);
    *g = p.xbargp * *b;
  } else {
    *g = std::fabs(p.xbargp);
    *b = (e - (groups - 1) * *g) / groups;
  }
}

// Polygon of four integer corners with the current pattern: the outline
// when area outlines are on, the fill (clipped to the clip rectangle, so
// that the output fills it as one polygon) when the pattern fills; a face
// whose corners coincide is a dot.
struct Quad {
  int x[4], y[4];
};

// With automatic shielding of bars, the front face (and the side and top
// faces of a bar with a 3-D look) shield the bar from later lines.
void shield_bar(PlotContext* ctx, const Quad& front, const Quad* faces, int nfaces) {
  if (!qqshau(ctx, kShieldBars)) return;
  ctx->draw.nshltg = kShieldBars;
  const int x1 = *std::min_element(front.x, front.x + 4), x2 = *std::max_element(front.x, front.x + 4);
  const int y1 = *std::min_element(front.y, front.y + 4), y2 = *std::max_element(front.y, front.y + 4);
  qqshrt(ctx, x1, y1, x2 - x1 + 1, y2 - y1 + 1, 0.0);
  for (int k = 0; k < nfaces; ++k) {
    const double x[4] = {1.0 * faces[k].x[0], 1.0 * faces[k].x[1], 1.0 * faces[k].x[2], 1.0 * faces[k].x[3]};
    const double y[4] = {1.0 * faces[k].y[0], 1.0 * faces[k].y[1], 1.0 * faces[k].y[2], 1.0 * faces[k].y[3]};
    qqshpg(ctx, x, y, 4);
  }
  ctx->draw.nshltg = kShieldUser;
}

void area4(PlotContext* ctx, const Quad& q) {
  const int* ix = q.x;
  const int* iy = q.y;
  const DrawArea& d = ctx->draw;
  double x[4], y[4];
  bool same = true;
  for (int i = 0; i < 4; ++i) {
    x[i] = ix[i];
    y[i] = iy[i];
    if (ix[i] != ix[0] || iy[i] != iy[0]) same = false;
  }
  if (same) {
    qqmove(ctx, x[0], y[0]);
    qqdraw(ctx, x[0], y[0]);
    return;
  }
  if (d.narlin == 1) qqpoly(ctx, x, y, 4);
  if (d.narfil != 0) qqcfil(ctx, x, y, 4);
}

void face(PlotContext* ctx, const Quad& q, int colour) {
  const int saved = ctx->draw.nclr;
  if (colour != -1) qqsclr(ctx, colour);
  area4(ctx, q);
  if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
}

// The value a label shows.
double label_value(int kind, double pos, double v1, double v2) {
  switch (kind) {
    case 1: return v2;
    case 2: return v1;
    case 3: return std::max(v1, v2);
    case 4: return std::min(v1, v2);
    case 5: return v2 - v1;
    default: return pos;
  }
}

// The bars of one `bars` call; pos, v1, v2 are the caller's data or the
// copies that AXIS and TICK replaced.
void draw_bars(PlotContext* ctx, const BarAxes& ax, const double* pos, const double* v1, const double* v2,
               int n) {
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  const bool three_d = p.nbartp >= 2;
  const double h = ctx->text.nheigh;
  double e = 0.0, b = 0.0, g = 0.0;
  if (p.xbarwd > 0 && p.nbarmd == 0)
    e = position_width(ax, pos, 0, n > 1 ? 1 : 0, v1[0]);
  else if (p.xbarwd < 0)
    e = std::fabs(p.xbarwd);
  if (p.xbarwd != 0) bar_and_gap(p, e, &b, &g);
  const double u = qqrad(p.xbarag);
  double t = p.xbardp < ctx->core.xeps ? b : p.xbardp;
  if (!std::isfinite(t)) t = 0.0;
  const double cu = std::cos(u) * t, su = std::sin(u) * t;
  const int dx = trn(cu), dy = trn(su);
  const int slot = std::max(p.nbargc - 1, 0);

  for (int i = 0; i < n; ++i) {
    const int c = i % 30;
    if (p.nchnbr == 1 || p.nchnbr == 3) qqsclr(ctx, d.nclrcy[c]);
    if (p.nchnbr == 2 || p.nchnbr == 3) qqpatn(ctx, d.npatcy[c]);
    if (p.xbarwd > 0 && p.nbarmd == 1) {
      if (n == 1) {
        e = position_width(ax, pos, 0, 0, v1[i]);
      } else if (i == 0) {
        e = position_width(ax, pos, 0, 1, v1[i]);
      } else {
        e = position_width(ax, pos, i - 1, i, v1[i]);
        if (i + 1 < n) e = std::min(e, position_width(ax, pos, i, i + 1, v1[i]));
      }
      bar_and_gap(p, e, &b, &g);
    }
    double q1x = 0.0, q1y = 0.0, q2x = 0.0, q2y = 0.0;
    ax.point(pos[i], v1[i], &q1x, &q1y);
    ax.point(pos[i], v2[i], &q2x, &q2y);
    // A bar without a plot position (a NaN value) is left out.
    if (!std::isfinite(q1x) || !std::isfinite(q1y) || !std::isfinite(q2x) || !std::isfinite(q2y) ||
        !std::isfinite(b) || !std::isfinite(g))
      continue;
    // The front face, the second (side or top) and the third face (top or
    // end) of a 3-D bar.
    Quad front, second, third;
    int across = 0, width = 0, len = 0;  // corner across, bar width, length along
    if (!ax.horizontal) {
      const int L = rnd((g + b) * slot + q1x - e / 2), W = rnd(b), Y1 = rnd(q1y), Y2 = rnd(q2y);
      front = {{L, L + W, L + W, L}, {Y1, Y1, Y2, Y2}};
      second = {{L + W, L + W + dx, L + W + dx, L + W}, {Y1, Y1 - dy, Y2 - dy, Y2}};
      third = {{L, L + dx, L + W + dx, L + W}, {Y2, Y2 - dy, Y2 - dy, Y2}};
      across = L;
      width = W;
      len = Y1 - Y2;
    } else {
      const int T = rnd((g + b) * slot + q1y - e / 2), V = rnd(b), X1 = rnd(q1x), X2 = rnd(q2x);
      front = {{X1, X1, X2, X2}, {T, T + V, T + V, T}};
      // The depth offset is added before truncation.
      second = {{X1, trn(X1 + cu), trn(X2 + cu), X2}, {T, trn(T - su), trn(T - su), T}};
      third = {{X2, trn(X2 + cu), trn(X2 + cu), X2}, {T + V, trn(T + V - su), trn(T - su), T}};
      across = T;
      width = V;
      len = X2 - X1;
    }
    const int* fx = front.x;
    const int* fy = front.y;

    // Label place.
    double v = 0.0;
    int decimals = p.nbardg, lx = 0, ly = 0;
    const bool labelled = p.nbarlt != 0;
    char text[48] = "";
    if (labelled) {
      v = label_value(p.nbarlt, pos[i], v1[i], v2[i]);
      if (decimals == -2) decimals = qqndig(v);
      qqfcha(v, decimals, text, sizeof text, 0);
      const int J = qqtxln(ctx, text);
      const int K = rnd(J + h / 2), H = rnd(1.5 * h);
      int code = p.nbarlp;
      if (code == 0) {
        const bool inside =
            ax.horizontal ? (H < std::abs(width) && K < std::abs(len)) : (K < std::abs(width) && H < std::abs(len));
        code = inside ? 22 : 12;
      }
      int along = code / 10, side = code % 10;
      if (!ax.horizontal) {
        const int Y1 = fy[0], Y2 = fy[2];
        const int top = std::min(Y1, Y2), bottom = std::max(Y1, Y2);
        if (Y1 < Y2) along = 6 - along;
        const int L = across, W = width;
        switch (side) {
          case 1: lx = rnd(L - J - 1.25 * h); break;
          case 3: lx = rnd(L + W + 0.75 * h); break;
          default: lx = rnd(L + (W - J) / 2.0 - h / 4); break;
        }
        switch (along) {
          case 1: ly = rnd(top - 2.25 * h); break;
          case 2: ly = rnd(top + 1.25 * h); break;
          case 4: ly = rnd(bottom - 2.75 * h); break;
          case 5: ly = rnd(bottom + 0.75 * h); break;
          default: ly = rnd(top + (bottom - top - h) / 2 - h / 4); break;
        }
        if (three_d && code == 12) {
          lx += trn(cu / 2);
          ly -= trn(su);
        } else if (three_d && code == 23) {
          lx += dx;
          ly -= dy;
        }
      } else {
        const int X1 = fx[0], X2 = fx[2];
        const int left = std::min(X1, X2), right = std::max(X1, X2);
        if (X2 < X1) along = 6 - along;
        const int T = across, V = width;
        switch (side) {
          case 1: ly = rnd(T - 2.25 * h); break;
          case 3: ly = rnd(T + V + 0.75 * h); break;
          default: ly = rnd(T + (V - h) / 2 - h / 4); break;
        }
        switch (along) {
          case 1: lx = rnd(right + 0.75 * h); break;
          case 2: lx = rnd(right - J - 1.75 * h); break;
          case 4: lx = rnd(left + 1.25 * h); break;
          case 5: lx = rnd(left - J - 1.25 * h); break;
          default: lx = rnd(right - (right + J - left) / 2.0 - h / 4); break;
        }
        if (three_d && code == 12) {
          lx += trn(cu);
          ly -= trn(su / 2);
        } else if (three_d && code == 21) {
          lx += trn(cu);
          ly -= trn(su);
        }
      }
    }

    // Front face: a bar without width or length is an outline only. After
    // nobar only the labels are drawn.
    const int pattern = d.npat;
    const bool flat = width == 0 || len == 0;
    if (flat) qqpatn(ctx, 0);
    if (p.nbarpl != 0) face(ctx, front, p.nbarcl[0]);
    if (flat) qqpatn(ctx, pattern);
    if (three_d && p.nbarpl != 0) {
      face(ctx, second, p.nbarcl[1]);
      face(ctx, third, p.nbarcl[2]);
    }
    if (p.nbarpl != 0 && (three_d || p.nbarbr != -1)) {
      const int colour = d.nclr;
      qqsclr(ctx, p.nbarbr != -1 ? p.nbarbr : d.nclrfg);
      qqpatn(ctx, 0);
      area4(ctx, front);
      if (three_d) {
        area4(ctx, second);
        area4(ctx, third);
      }
      if (d.nclr != colour) qqsclr(ctx, colour);
      qqpatn(ctx, pattern);
    }
    if (labelled && std::isfinite(v)) {
      const int colour = d.nclr;
      if (p.nbarlc != -1) qqsclr(ctx, p.nbarlc);
      qqnumt(ctx, v, decimals, rnd(lx + h / 4), rnd(ly + h / 4));
      if (d.nclr != colour) qqsclr(ctx, colour);
    }
    const Quad faces[2] = {second, third};
    shield_bar(ctx, front, faces, three_d ? 2 : 0);
  }
}

// The positions of TICK: the labelled ticks of the position axis inside
// its limits. Returns their number, at most cap.
int tick_positions(PlotContext* ctx, const BarAxes& ax, double* pos, int n) {
  const double* s = ax.pscale();
  const double a = s[0], e = s[1], f = s[2], st = s[3];
  const double eps = ctx->core.xeps;
  int m = st != 0 ? qqcnt((e - f) / st + eps, 1000000) : -1;
  const int skip = std::fabs(f - a) < eps ? 1 : 0;
  if (m >= 0 && std::fabs(f + m * st - e) < eps) --m;
  int count = m - skip + 1;
  if (count < 0) count = 0;
  if (count != n) {
    qqwarn(ctx, 28);
    count = std::min(n, count);
  }
  for (int i = 0; i < count; ++i) pos[i] = data_value(f + (skip + i) * st, ax.plog());
  return count;
}

void bars_call(PlotContext* ctx, const double* x, const double* y1, const double* y2, int n) {
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  CoreArea& c = ctx->core;
  const BarAxes ax{ctx, p.nbartp == 1 || p.nbartp == 3};
  const int colour = d.nclr;
  p.nbarst = p.nbarst < INT32_MAX ? p.nbarst + 1 : p.nbarst;
  ++p.nbargc;
  p.nshdon = 1;
  // AXIS and TICK replace values in copies; the caller's arrays stay as
  // they are.
  double* pos = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
  double* base = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
  if (!pos || !base) {
    qqwarn(ctx, 53);
    qqfree(pos);
    qqfree(base);
    return;
  }
  std::memcpy(pos, x, sizeof(double) * static_cast<size_t>(n));
  std::memcpy(base, y1, sizeof(double) * static_cast<size_t>(n));
  if (p.nbarax) {
    const double lo = data_value(ax.vscale()[0], ax.vlog());
    for (int i = 0; i < n; ++i) base[i] = lo;
  }
  int count = n;
  if (p.nbartk) count = tick_positions(ctx, ax, pos, n);
  const double* xa = ax.horizontal ? base : pos;
  const double* ya = ax.horizontal ? pos : base;
  const double* xb = ax.horizontal ? y2 : pos;
  const double* yb = ax.horizontal ? pos : y2;
  if (count >= 1 && !qqchlg(ctx, xa, ya, count) && !qqchlg(ctx, xb, yb, count)) {
    qqlgcv(ctx, p.nbarst);
    qqrng2(ctx, xa, ya, count);
    qqrng2(ctx, xb, yb, count);
    const uint8_t noflp = c.nnoflp;
    c.nnoflp = 1;
    qqclpa(ctx, 0);
    draw_bars(ctx, ax, pos, base, y2, count);
    qqflsh(ctx);
    qqclpa(ctx, 1);
    c.nnoflp = noflp;
    int j = (p.nbarst + 1) % 30;
    if (j == 0) j = 30;
    qqpatn(ctx, d.npatcy[j - 1]);
    if ((p.nchnbr == 1 || p.nchnbr == 3) && d.nclr != colour) qqsclr(ctx, colour);
  }
  if (p.nbargc >= p.nbargr) p.nbargc = 0;
  qqfree(pos);
  qqfree(base);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void bars(const double* x, const double* y1, const double* y2, int n) {
  PlotContext* ctx = qqlevl(2, 3, "bars");
  if (!ctx) return;
  if (n < 1 || !x || !y1 || !y2) {
    qqwint(ctx, 2, n);
    return;
  }
  bars_call(ctx, x, y1, y2, n);
}

extern "C" void fbars(const double* x, const double* y1, const double* y2, const double* y3, const double* y4,
                      int n) {
  PlotContext* ctx = qqlevl(2, 3, "fbars");
  if (!ctx) return;
  if (n < 1 || !x || !y1 || !y2 || !y3 || !y4) {
    qqwint(ctx, 2, n);
    return;
  }
  PlotsArea& p = ctx->plots;
  DrawArea& d = ctx->draw;
  CoreArea& c = ctx->core;
  const BarAxes ax{ctx, false};
  double w = 0.0;
  if (p.xbarwd > 0)
    w = position_width(ax, x, 0, n > 1 ? 1 : 0, y1[0]) / 2;
  else if (p.xbarwd < 0)
    w = std::fabs(p.xbarwd) / 2;
  qqclpa(ctx, 0);
  const int colour = d.nclr, pattern = d.npat;
  qqpatn(ctx, kSolidPattern);
  const uint8_t noflp = c.nnoflp;
  c.nnoflp = 1;
  // One line in a colour (-1: the current colour), restored afterwards.
  auto seg = [ctx](double x1, double y1p, double x2, double y2p, int clr) {
    const int saved = ctx->draw.nclr;
    if (clr != -1) qqsclr(ctx, clr);
    qqmove(ctx, x1, y1p);
    qqdraw(ctx, x2, y2p);
    qqflsh(ctx);
    if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
  };
  for (int i = 0; i < n; ++i) {
    double xp = 0.0, yo = 0.0, yh = 0.0, yl = 0.0, yc = 0.0, dummy = 0.0;
    qqcvtp(ctx, x[i], y1[i], &xp, &yo);
    qqcvtp(ctx, x[i], y2[i], &dummy, &yh);
    qqcvtp(ctx, x[i], y3[i], &dummy, &yl);
    qqcvtp(ctx, x[i], y4[i], &dummy, &yc);
    if (!std::isfinite(xp) || !std::isfinite(yo) || !std::isfinite(yh) || !std::isfinite(yl) ||
        !std::isfinite(yc) || !std::isfinite(w))
      continue;
    if (p.nfbstl == 1) {
      const bool rising = y4[i] >= y1[i];
      const int saved = d.nclr;
      if (p.nbarcl[0] != -1) qqsclr(ctx, p.nbarcl[0]);
      qqmove(ctx, xp, yl);
      qqdraw(ctx, xp, rising ? yo : yc);
      qqmove(ctx, xp, rising ? yc : yo);
      qqdraw(ctx, xp, yh);
      qqflsh(ctx);
      if (d.nclr != saved) qqsclr(ctx, saved);
      double bx[4] = {xp - w, xp + w, xp + w, xp - w};
      double by[4] = {yo, yo, yc, yc};
      if (rising && p.nbarcl[1] == -1) {
        qqpoly(ctx, bx, by, 4);
        qqflsh(ctx);
      } else {
        const int fill = rising ? p.nbarcl[1] : p.nbarcl[2];
        if (fill != -1) qqsclr(ctx, fill);
        qqcfil(ctx, bx, by, 4);
        if (d.nclr != saved) qqsclr(ctx, saved);
      }
    } else {
      seg(xp, yl, xp, yh, p.nbarcl[0]);
      seg(xp, yo, xp - w, yo, p.nbarcl[1]);
      seg(xp, yc, xp + w, yc, p.nbarcl[2]);
    }
  }
  qqclpa(ctx, 1);
  c.nnoflp = noflp;
  qqpatn(ctx, pattern);
  if (d.nclr != colour) qqsclr(ctx, colour);
}

extern "C" void barwth(double w) {
  PlotContext* ctx = qqpctx("barwth");
  // A non-finite width would reach the plot-coordinate conversions.
  if (!std::isfinite(w)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->plots.xbarwd = w;
}

extern "C" void barmod(const char* key, const char* opt) {
  PlotContext* ctx = qqpctx("barmod");
  if (!qqkeyw(ctx, "WIDT", 1, opt)) return;
  const int k = qqkeyw(ctx, "FIXE+VARI", 2, key);
  if (k) ctx->plots.nbarmd = k - 1;
}

extern "C" void bargrp(int n, double gap) {
  PlotContext* ctx = qqpctx("bargrp");
  if (qqrang(ctx, n, 1, 30)) return;
  if (!std::isfinite(gap)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->plots.nbargr = n;
  ctx->plots.xbargp = gap;
}

extern "C" void barpos(const char* opt) {
  PlotContext* ctx = qqpctx("barpos");
  const int k = qqkeyw(ctx, "NONE+TICK+AXIS+BOTH", 4, opt);
  if (k == 0) return;
  ctx->plots.nbartk = (k == 2 || k == 4) ? 1 : 0;
  ctx->plots.nbarax = (k == 3 || k == 4) ? 1 : 0;
}

extern "C" void bartyp(const char* opt) {
  PlotContext* ctx = qqpctx("bartyp");
  const int k = qqkeyw(ctx, "VERT+HORI+3DVE+3DHO+TICK+CAND", 6, opt);
  if (k == 0) return;
  if (k <= 4)
    ctx->plots.nbartp = k - 1;
  else
    ctx->plots.nfbstl = k - 5;
}

extern "C" void barclr(int ic1, int ic2, int ic3) {
  PlotContext* ctx = qqpctx("barclr");
  if (qqrang(ctx, ic1, -1, -2) || qqrang(ctx, ic2, -1, -2) || qqrang(ctx, ic3, -1, -2)) return;
  ctx->plots.nbarcl[0] = ic1;
  ctx->plots.nbarcl[1] = ic2;
  ctx->plots.nbarcl[2] = ic3;
}

extern "C" void barbor(int colour) {
  PlotContext* ctx = qqpctx("barbor");
  if (qqrang(ctx, colour, -1, -2)) return;
  ctx->plots.nbarbr = colour;
}

extern "C" void baropt(double depth, double angle) {
  PlotContext* ctx = qqpctx("baropt");
  if (!std::isfinite(depth) || !std::isfinite(angle)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->plots.xbardp = depth;
  ctx->plots.xbarag = angle;
}
