// Rectangular axis systems: graf builds and draws the system, endgrf ends
// it; one axis with its line, ticks, labels and name; the axis area, the
// centring on the page, the background, the parts drawn per side, lines
// through the origin and the frame of the axis area.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

// One side of a rectangular system between its qqaxsd brackets.
void draw_side(PlotContext* ctx, int side, bool x_axis, int flip, int nx, int ny) {
  // The two qqaxsd calls must enclose the drawing: the first cuts the axis settings down to the
  // parts wanted on this side, the second puts them back. The name is read in between, so it is
  // empty where it is not wanted.
  AxisArea& x = ctx->axes;
  qqaxsd(ctx, side, 0);
  if (x_axis)
    qqaxdr(ctx, x.xaxscx[0], x.xaxscx[1], x.xaxscx[2], x.xaxscx[3], x.naxlnx, x.axis[0].kept.cname, flip, nx, ny,
           x.axis[0].lent.nlog, 1);
  else
    qqaxdr(ctx, x.xaxscy[0], x.xaxscy[1], x.xaxscy[2], x.xaxscy[3], x.naxlny, x.axis[1].kept.cname, flip, nx, ny,
           x.axis[1].lent.nlog, 2);
  qqaxsd(ctx, side, 1);
}

}  // namespace

void qqaxdr(PlotContext* ctx, double a, double e, double org, double step, int len, const char* name,
            int flip, int nx, int ny, int log, int axis) {
  AxisArea& x = ctx->axes;
  const int ai = axis == 1 ? 0 : 1;
  // Label and name distances are negated for a flipped side so that both fall on the other side of
  // the line; the saved values go back at the end.
  const int labds = x.axis[ai].lent.nlabds, namds = x.axis[ai].lent.nnamds;
  if (flip) {
    x.axis[ai].lent.nlabds = -labds;
    x.axis[ai].lent.nnamds = -namds;
  }
  // The tick sign follows the side, and nticps = 1 turns it round once more, so a flipped axis
  // with that setting has positive lengths again. Taking abs first makes the result independent of
  // the sign left before.
  int s = flip ? -1 : 1;
  if (x.axis[ai].lent.nticps == 1) s = -s;
  x.ntcln1 = std::abs(x.ntcln1) * s;
  x.ntcln2 = std::abs(x.ntcln2) * s;
  const int32_t* colours = x.axis[ai].lent.naxclr;

  if (x.axis[ai].lent.naxlin) {
    qqincl(ctx, colours[0], [&] {
      // The page's y grows downward, so a Y axis runs from its start toward smaller values. The -
      // 1 and + 1 make len count both end points.
      if (axis == 1)
        qqline(ctx, nx, ny, nx + len - 1, ny);
      else
        qqline(ctx, nx, ny, nx, ny - len + 1);
    });
  }
  // A part that draws nothing switches no colour.
  qqincl(ctx, x.axis[ai].lent.nticks >= 1 ? colours[1] : -1, [&] {
    qqtick(ctx, a, e, org, step, len, x.ntcln2, x.ntcln1, x.axis[ai].lent.nticks, nx, ny, log,
           x.axis[ai].lent.nticps, axis);
  });
  // The labels must be drawn before the name, because the extent they return pushes the name
  // further out; it stays 0 if no label sets it.
  int extent = 0;
  qqincl(ctx, x.axis[ai].lent.nlabtp != kLabNone ? colours[2] : -1,
            [&] { extent = qqaxlb(ctx, a, e, org, step, len, flip, nx, ny, log, axis); });
  qqincl(ctx, name && trmlen(name) > 0 ? colours[3] : -1, [&] {
    if (x.naxcrs == 1 || x.naxtyp == 1) {
      // Here the name belongs to the part of the axis beyond the origin: with length 2000,
      // position 100 and origin 600, 1500 remain to justify it in.
      const int rest = axis == 1 ? len - (x.naxorg[0] - x.naxpos[0]) : len - (x.naxpos[1] - x.naxorg[1]);
      qqaxnm(ctx, name, rest, flip, x.naxorg[0], x.naxorg[1], extent, axis);
    } else {
      qqaxnm(ctx, name, len, flip, nx, ny, extent, axis);
    }
  });

  // Signs are undone for the next side, which would otherwise start from distances already turned
  // round.
  x.ntcln1 = std::abs(x.ntcln1);
  x.ntcln2 = std::abs(x.ntcln2);
  x.axis[ai].lent.nlabds = labds;
  x.axis[ai].lent.nnamds = namds;
}

void qqaxps(PlotContext* ctx, int nw, int nh) {
  AxisArea& x = ctx->axes;
  const CoreArea& c = ctx->core;
  const int g = x.ngrace;
  x.ngracu = g;
  const int px = x.naxpos[0], py = x.naxpos[1];
  // Left, top, right and bottom edges on the page, widened by the grace margin and cut at the
  // page. With nxorg 0, position 100, width 1000 and grace 20, the edges in x are 80 and 1119.
  x.naxclp[0] = std::max(0, c.nxorg - g + px);
  x.naxclp[1] = std::max(0, c.nyorg - g - nh + py + 1);
  x.naxclp[2] = std::min(c.npagx, c.nxorg + px + g + nw - 1);
  x.naxclp[3] = std::min(c.npagy, c.nyorg + py + g);
  // The upper right corner, unlike the edges above, stays relative to the origin and has no
  // margin.
  x.naxcrn[0] = px + nw - 1;
  x.naxcrn[1] = py - nh + 1;
  // Centre of the area on the page, and half its shorter side plus the grace margin.
  x.xmapsc[0] = (c.nxorg + px) + nw * 0.5;
  x.xmapsc[1] = (c.nyorg + py) - nh * 0.5;
  x.xmapsc[2] = std::min(nw, nh) * 0.5 + g;
}

void qqaxft(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  CoreArea& c = ctx->core;
  // Room needed below, left, above and right of the axes. It stays zero if nnogrf is 2, and then
  // the bare axis area is centred.
  int b = 0, l = 0, t = 0, r = 0;
  if (x.nnogrf != 2) {
    b = qqlbsp(ctx, 0);
    const int bottom = b;
    int title_room = 0;
    l = qqlbsp(ctx, 3);
    if (!x.nax2gr) {
      t = qqlbsp(ctx, 2);
      r = qqlbsp(ctx, 1);
    }
    // Titles: the room of the lines down to the last one below, or from
    // the first one above.
    int k = 0;
    for (int i = 0; i < 4; ++i) {
      if (trmlen(x.ctitle[i]) == 0) continue;
      if (x.ntitps == 1 || k == 0) k = i + 1;
    }
    if (k > 0) {
      const int h = x.nhtitl != 0 ? x.nhtitl : ctx->text.nheigh;
      const double sp = ctx->draw.xlinsp;
      if (x.ntitps == 1) {
        title_room = qqtrun((k - 1) * sp * h + x.nvktit + 5 * h - 1);
        // The larger of the two rooms is taken, not their sum; the same holds for the other sides
        // and for the colour bar.
        b = std::max(b, title_room);
      } else {
        title_room = qqtrun((4 - k) * sp * h + x.nvktit + 3 * h - 1);
        t = std::max(t, title_room);
      }
    }
    // The colour bar of graf3 beside, below or above the system.
    if (x.ncbar == 1 && ctx->plots.nbarpl == 1) {
      const int w = x.nvkxbr + x.nspcbr + x.nwidbr + qqzbrm(ctx, 1, ctx->text.nheigh);
      switch (x.nposbr) {
        case 0:
          r = std::max(r, w);
          break;
        case 1:
          l = std::max(l, w + qqlbsp(ctx, 3));
          break;
        case 2:
          r = std::max(r, w + qqlbsp(ctx, 1));
          break;
        case 3:
          b = std::max(b, w + bottom);
          break;
        default:
          // A bar above the system has to clear the titles if they stand there, otherwise the
          // ticks, labels and name of the upper axis.
          t = std::max(t, w + (title_room < 1 || x.ntitps == 1 ? qqlbsp(ctx, 2) : title_room));
          break;
      }
    }
  }
  const int px = x.naxpos[0], py = x.naxpos[1];
  // What the page has left is halved and the position taken off, as it is added again when
  // drawing. Page 3000, length 2000, l = 300 and r = 100 leave margins of 300, so the axes start
  // at 600.
  c.nxorg = (c.npagx - x.naxlnx - r - l) / 2 - px + l;
  // Here the lower edge is placed, since y grows downward: page 2000, length 1000, t = 100 and b =
  // 200 put it at 1450, with 350 free above and below.
  c.nyorg = (x.naxlny + c.npagy + t + b) / 2 - py - b;
}

void qqaxbg(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  if (x.naxbgc == -1) return;
  const int saved = ctx->draw.nclr;
  qqsclr(ctx, x.naxbgc);
  if (x.naxtyp == 1 || x.naxtyp == 4) {
    // Polar systems and Smith charts: the solid disc of their circle.
    const int pattern = ctx->draw.npat;
    // The disc is filled with the current pattern, so the solid one is set for it and the user's
    // put back afterwards.
    qqpatn(ctx, kSolidPattern);
    qqarcp(ctx, x.naxorg[0], x.naxorg[1], x.naxlnx / 2, x.naxlnx / 2, 0.0, 360.0, 0.0, 1, 0);
    qqpatn(ctx, pattern);
  } else {
    // Map backgrounds join here with the map axis systems.
    const double px = x.naxpos[0], py = x.naxpos[1];
    // The position is the lower left corner, while the rectangle starts at its upper edge.
    qqfrec(ctx, px, py - x.naxlny + 1, px + x.naxlnx - 1, py, x.naxbgc);
  }
  if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
}

void qqaxsd(PlotContext* ctx, int side, int mode) {
  // Sides are numbered from 1 here: 1 and 3 are the lower and upper X axes, 2 and 4 the right and
  // left Y axes. nsetgr counts the same sides from 0.
  AxisArea& x = ctx->axes;
  const int ai = (side == 1 || side == 3) ? 0 : 1;
  // Mode 0 prepares the reduced settings in the save area, and the swap below exchanges them with
  // the real ones. Mode 1 only swaps back, so the calls must come in pairs; a second mode 0 would
  // overwrite the saved originals.
  if (mode == 0) {
    x.naxsav[0] = x.axis[ai].lent.naxlin;
    x.naxsav[1] = x.axis[ai].lent.nticks;
    x.naxsav[2] = x.axis[ai].lent.nlabtp;
    qqscpy(x.caxsav, x.axis[ai].kept.cname, kAxisNameMax);
    // The levels build on each other: 4 draws everything, 3 drops the name, 2 also the labels, 1
    // leaves the line and 0 nothing.
    const int parts = x.nsetgr[(side - 1) & 3];
    if (parts < 4) x.caxsav[0] = '\0';
    if (parts < 3) x.naxsav[2] = kLabNone;
    if (parts < 2) x.naxsav[1] = 0;
    if (parts == 0) x.naxsav[0] = 0;
  }
  std::swap(x.naxsav[0], x.axis[ai].lent.naxlin);
  std::swap(x.naxsav[1], x.axis[ai].lent.nticks);
  std::swap(x.naxsav[2], x.axis[ai].lent.nlabtp);
  char name[kAxisNameMax + 1];
  qqscpy(name, x.axis[ai].kept.cname, kAxisNameMax);
  qqscpy(x.axis[ai].kept.cname, x.caxsav, kAxisNameMax);
  qqscpy(x.caxsav, name, kAxisNameMax);
}

namespace {

// Lines (axes = false) or axes with ticks and without labels (axes = true)
// through the user origin: mode 1 along y = 0, 2 along x = 0, 3 both; each
// only where the value range of the other axis spans zero.
void through_origin(PlotContext* ctx, int mode, bool axes) {
  AxisArea& x = ctx->axes;
  const double eps = ctx->core.xeps;
  ctx->core.nnoflp = 1;
  const int saved = ctx->draw.nclr;
  double px = 0.0, py = 0.0;
  // The range holds user values, which are positive on a logarithmic axis, so no line is drawn
  // across one. A range that only touches zero gets none either.
  if ((mode == 1 || mode == 3) && x.xvalrg[1][0] < -eps && x.xvalrg[1][1] > eps) {
    qqrel2(ctx, x.xaxscx[0], 0.0, &px, &py);
    if (axes) {
      // Label type and name are switched off for this call only, leaving line and ticks; the type
      // is put back at once.
      const int32_t type = x.axis[0].lent.nlabtp;
      x.axis[0].lent.nlabtp = kLabNone;
      qqaxdr(ctx, x.xaxscx[0], x.xaxscx[1], x.xaxscx[2], x.xaxscx[3], x.naxlnx, "", 0, x.naxpos[0],
             qqtrun(py + 0.5), x.axis[0].lent.nlog, 1);
      x.axis[0].lent.nlabtp = type;
    } else {
      qqmove(ctx, x.naxpos[0], py);
      qqdraw(ctx, x.naxpos[0] + x.naxlnx - 1, py);
    }
  }
  if ((mode == 2 || mode == 3) && x.xvalrg[0][0] < -eps && x.xvalrg[0][1] > eps) {
    qqrel2(ctx, 0.0, x.xaxscy[0], &px, &py);
    if (axes) {
      const int32_t type = x.axis[1].lent.nlabtp;
      x.axis[1].lent.nlabtp = kLabNone;
      qqaxdr(ctx, x.xaxscy[0], x.xaxscy[1], x.xaxscy[2], x.xaxscy[3], x.naxlny, "", 0, qqtrun(px + 0.5),
             x.naxpos[1], x.axis[1].lent.nlog, 2);
      x.axis[1].lent.nlabtp = type;
    } else {
      qqmove(ctx, px, x.naxpos[1]);
      qqdraw(ctx, px, x.naxpos[1] - x.naxlny + 1);
    }
  }
  ctx->core.nnoflp = 0;
  if (ctx->draw.nclr != saved) qqsclr(ctx, saved);
}

}  // namespace

void qqaxgl(PlotContext* ctx, int mode) { through_origin(ctx, mode, false); }

void qqcrsl(PlotContext* ctx, int mode) { through_origin(ctx, mode, true); }

void qqgraf(PlotContext* ctx, double xa, double xe, double xor_, double xstp, double ya, double ye, double yor,
            double ystp) {
  CoreArea& c = ctx->core;
  AxisArea& x = ctx->axes;
  // The level is raised before the checks, so each refusal below must set it back to 1, or graf
  // could not be called again.
  c.nlevel = 2;
  x.naxtyp = 0;
  qqsclx(ctx, &xa, &xe, &xor_, &xstp, 1);
  qqsclx(ctx, &ya, &ye, &yor, &ystp, 2);
  // Length 2 and position 1 on the page pass their tests by construction, so only limits, first
  // label and step are judged here. Both axes are checked before returning, so the warnings of
  // both appear.
  int bad = qqchax(ctx, xa, xe, xor_, xstp, 2, 1 - c.nxorg, 1 - c.nyorg);
  bad |= qqchax(ctx, ya, ye, yor, ystp, 2, 1 - c.nxorg, 1 - c.nyorg);
  if (bad) {
    c.nlevel = 1;
    return;
  }
  if (x.naxcrs == 1 && (x.axis[0].lent.nlog || x.axis[1].lent.nlog)) {
    qqcmsg(ctx, "Crossed axis systems must have linear scaling");
    qqwarn(ctx, 150);
    c.nlevel = 1;
    return;
  }
  // The crossed-axis steps below need this first: they read the value ranges and convert the user
  // origin to plot coordinates.
  qqscal(ctx, xa, xe, xor_, xstp, ya, ye, yor, ystp);

  if (x.naxcrs == 1) {
    const double eps = c.xeps;
    // Zero must lie in both ranges, within eps, so an axis that starts at zero is accepted.
    if (x.xvalrg[0][0] - eps > 0 || 0 > eps + x.xvalrg[0][1] || x.xvalrg[1][0] - eps > 0 ||
        0 > eps + x.xvalrg[1][1]) {
      qqcmsg(ctx, "No origin found for crossed axis system");
      qqwarn(ctx, 151);
      c.nlevel = 1;
      return;
    }
    // With a position given, the origin is computed from the scaling; with an origin given, the
    // position is worked back from it. For length 2001 and limits -5 to 5 the axis starts 1000
    // left of the origin.
    if (x.norgmd == 0) {
      double px = 0.0, py = 0.0;
      qqrel2(ctx, 0.0, 0.0, &px, &py);
      x.naxorg[0] = qqtrun(px + 0.5);
      x.naxorg[1] = qqtrun(py + 0.5);
    } else {
      x.naxpos[0] = qqtrun((x.naxlnx - 1) * xa / (xe - xa)) + x.naxorg[0];
      x.naxpos[1] = qqtrun(x.naxlny - (x.naxlny - 1) * ye / (ye - ya)) + x.naxorg[1] - 1;
      // qqscal has stored the offsets of the old position, so they are renewed here.
      x.xaxofs[0] = x.naxpos[0];
      x.xaxofs[1] = x.naxpos[1];
    }
  }

  // The value 2 marks the centring as done, so later systems keep the page origin found here.
  if (x.ncentr == 1 && ctx->g3d.ngrfin != 1) {
    qqaxft(ctx);
    x.ncentr = 2;
  }
  // This comes before the return below, so the axis area is set even when nothing is drawn.
  qqaxps(ctx, x.naxlnx, x.naxlny);
  if (x.nnogrf) return;
  // The background goes first, as it would cover axes already drawn.
  if (x.naxbgc != -1) qqaxbg(ctx);

  const int px = x.naxpos[0], py = x.naxpos[1], nx = x.naxlnx, ny = x.naxlny;
  if (x.naxcrs == 0) {
    draw_side(ctx, 1, true, 0, px, py);
    draw_side(ctx, 4, false, 1, px, py);
    if (!x.nax2gr) {
      draw_side(ctx, 3, true, 1, px, py - ny + 1);
      draw_side(ctx, 2, false, 0, px + nx - 1, py);
    }
    if (x.nframe != 0) qqfram(ctx, px, py - ny + 1, nx, ny, x.nframe, 0.0);
  } else {
    // Each axis passes through the origin of the other; there are no upper and right axes and no
    // frame.
    draw_side(ctx, 1, true, 0, px, x.naxorg[1]);
    draw_side(ctx, 4, false, 1, x.naxorg[0], py);
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void graf(double xa, double xe, double xor_, double xstp, double ya, double ye, double yor,
                     double ystp) {
  PlotContext* ctx = qqlevl(1, 1, "graf");
  if (ctx) qqgraf(ctx, xa, xe, xor_, xstp, ya, ye, yor, ystp);
}

extern "C" void endgrf(void) {
  PlotContext* ctx = qqlevl(1, 3, "endgrf");
  if (!ctx) return;
  DrawArea& d = ctx->draw;
  if (d.nclpbr == 2) {
    const int mode = d.nclpmd;
    // The clip mode is zero only while qqclpa runs and is then put back, whereas nclpbr stays 0.
    d.nclpbr = 0;
    d.nclpmd = 0;
    qqclpa(ctx, 1);
    d.nclpmd = mode;
  }
  // Curve, legend, bar and symbol state starts afresh for the next system, and level 1 lets graf
  // be called again.
  PlotsArea& p = ctx->plots;
  p.ncvcnt = 1;
  ctx->core.nlevel = 1;
  ctx->legend.nlgncv = 0;
  ctx->axes.ncbar = 0;
  p.nbarst = 0;
  p.nconst = 0;
  p.nshdcs = 0;
  p.ncvcyc = 1;
  p.ncvchg = 1;
  p.ncvrst = 1;
  p.nsymb = 0;
  if (ctx->core.nbufmd == 1) qqflsh(ctx);
}

extern "C" void box2d(void) {
  PlotContext* ctx = qqlevl(1, 3, "box2d");
  if (!ctx) return;
  const AxisArea& x = ctx->axes;
  if (x.nframe != 0) qqfram(ctx, x.naxpos[0], x.naxpos[1] - x.naxlny + 1, x.naxlnx, x.naxlny, x.nframe, 0.0);
}

extern "C" void axsers(void) {
  PlotContext* ctx = qqlevl(2, 3, "axsers");
  if (!ctx) return;
  const AxisArea& x = ctx->axes;
  CoreArea& c = ctx->core;
  const int colour = x.naxbgc != -1 ? x.naxbgc : ctx->draw.nclrbk;
  // Inset of one device unit, at least one plot unit; outputs in fractions
  // of the page have no device unit that is a length.
  int m = 1;
  // With xscale 0.25 one device unit is 4 plot units, and m = 4. The inset keeps the erased area
  // clear of the lines on its border.
  if (!qqdflg(ctx, kDcFracUnits)) m = std::max(1, qqtrun(1.0 / c.xscale + 0.5));
  const int w = x.naxlnx - 2 * m, h = x.naxlny - 2 * m;
  // An area no larger than its two insets has nothing to erase.
  if (w < 1 || h < 1) return;
  const double px = x.naxpos[0] + m, py = x.naxpos[1] - x.naxlny + m + 1;
  c.nnoflp = 1;
  qqfrec(ctx, px, py, px + w - 1, py + h - 1, colour);
  // Selects the current colour again after the fill in another one.
  qqsclr(ctx, ctx->draw.nclr);
  c.nnoflp = 0;
}

extern "C" void axgit(void) {
  PlotContext* ctx = qqlevl(2, 3, "axgit");
  if (ctx) qqaxgl(ctx, 3);
}
