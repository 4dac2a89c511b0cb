// The colour bar: the boxes of the colour range with a frame and an axis of
// the Z settings; graf3, the axis system with a colour scale and a bar
// beside it, the free-standing bars zaxis and zaxlg, the room a bar takes,
// and the setters of the bar's width, space, shifts, justification, frame
// and decade extension.
#include <algorithm>
#include <cmath>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "talvek.h"

namespace talvek {

namespace {

// Whole exponents below and above z, with the tolerance eps.
double decade_down(double z, double eps) { return z >= 0 ? std::trunc(z + eps) : std::trunc(z - 1.0 + eps); }
double decade_up(double z, double eps) { return z >= 0 ? std::trunc(z + 1.0 - eps) : std::trunc(z - eps); }

// Where graf3 puts the lower-left corner of its bar, horizontal or not,
// and whether the bar's axis is flipped.
struct BarPlace {
  int x, y, horizontal, flip;
};

BarPlace place_bar(PlotContext* ctx) {
  const AxisArea& a = ctx->axes;
  const int px = a.naxpos[0], py = a.naxpos[1];
  BarPlace p{};
  if (a.nposbr == 3 || a.nposbr == 4) {
    p.horizontal = 1;
    p.flip = a.nposbr == 4;
    p.y = a.nposbr == 3 ? py + qqlbsp(ctx, 0) + a.nspcbr + a.nwidbr - a.nvkybr
                        : py - a.naxlny - qqlbsp(ctx, 2) - a.nspcbr - a.nvkybr;
    p.x = px + a.nvkxbr;
    if (a.njusbr == 1) p.x += (a.naxlnx - a.naxlnz) / 2;
    if (a.njusbr == 2) p.x += a.naxlnx - a.naxlnz;
  } else {
    p.flip = a.nposbr == 1;
    if (a.nposbr == 1)
      p.x = px - qqlbsp(ctx, 3) - a.nspcbr - a.nwidbr + a.nvkxbr;
    else if (a.nposbr == 2)
      p.x = px + a.naxlnx + qqlbsp(ctx, 1) + a.nspcbr + a.nvkxbr;
    else
      p.x = px + a.naxlnx + a.nspcbr + a.nvkxbr;
    p.y = py - a.nvkybr;
    if (a.njusbr == 1) p.y -= (a.naxlny - a.naxlnz) / 2;
    if (a.njusbr == 2) p.y -= a.naxlny - a.naxlnz;
  }
  return p;
}

// A parameter setter of a distance of the bar: any value, kept within the
// bound of the bar's geometry.
void store_distance(const char* routine, int32_t AxisArea::*field, int n) {
  PlotContext* ctx = qqpctx(routine);
  ctx->axes.*field = qqgeom(n);
}

// zaxis and zaxlg.
void single_bar(const char* routine, double a, double e, double org, double step, int length, const char* name,
                int flip, int horizontal, int nx, int ny, int log) {
  PlotContext* ctx = qqlevl(1, 3, routine);
  if (!ctx || qqfrax(ctx, a, e, org, step, &length, &nx, &ny)) return;
  qqzbar(ctx, a, e, org, step, length, log, horizontal == 1, name ? name : "", flip != 0, nx, ny);
}

}  // namespace

void qqzbar(PlotContext* ctx, double z1, double z2, double zor, double zstep, int length, int log,
            int horizontal, const char* name, int flip, int x, int y) {
  AxisArea& a = ctx->axes;
  DrawArea& d = ctx->draw;
  const double eps = ctx->core.xeps;
  // The axis runs over a1..a2; the coloured part covers z1..z2 inside it,
  // starting offset units along the bar and spanning span + 1 units.
  double a1 = z1, a2 = z2, org = zor;
  int offset = 0;
  double span = length - 1.0;
  if (log && (a.nexpzb == 1 || a.nexpzb == 2)) {
    const bool up = z2 > z1;
    const double e1 = up ? decade_down(z1, eps) : decade_up(z1, eps);
    double e2 = z2;
    if (a.nexpzb == 2) e2 = up ? decade_up(z2, eps) : decade_down(z2, eps);
    // Limits within the tolerance of one decade keep the bar as it is.
    if (std::fabs(e2 - e1) >= eps) {
      a1 = e1;
      a2 = e2;
      org = e1;
      offset = qqtrun(std::floor((z1 - e1) * (length - 1) / (e2 - e1) + 0.5));
      span = (z2 - z1) * length / (e2 - e1) - 1.0;
    }
  }

  const int32_t crossed = a.naxcrs, kind = a.naxtyp;
  // The bar's axis is drawn from its own corner: neither crossed axes nor
  // a polar system of an earlier plot place its name.
  a.naxcrs = 0;
  a.naxtyp = 0;
  const int saved = d.nclr;
  const int n = d.nclrn2 - d.nclrn1 + 1;
  const int w = a.nwidbr;
  if (n >= 1) {
    const double b = span / n;
    const bool postscript = qqdflg(ctx, kDcPsFamily);
    for (int i = 1; i <= n; ++i) {
      double lo = (i - 1) * b, hi = i * b;
      // PostScript boxes overlap by a unit at the ends so that no seam of
      // the background shows at the bar's edges.
      if (postscript && i == 1) lo -= 1.0;
      if (postscript && i == n) hi += 1.0;
      if (hi < lo) continue;
      const int colour = d.nclrn1 + i - 1;
      if (horizontal)
        qqfrec(ctx, x + offset + lo, y - w + 1.0, x + offset + hi, y, colour);
      else
        qqfrec(ctx, x, y - offset - hi, x + w - 1.0, y - offset - lo, colour);
    }
  }
  if (d.nclr != saved) qqsclr(ctx, saved);

  if (a.nfrmbr != 0) {
    // The frame surrounds the coloured part.
    const int along = std::clamp(qqtrun(span + 1.5), 0, kGeomLimit);
    if (horizontal)
      qqfram(ctx, x + offset, y - w + 1, along, w, a.nfrmbr, 0.0);
    else
      qqfram(ctx, x, y - offset - along + 1, w, along, a.nfrmbr, 0.0);
  }

  if (horizontal) {
    qqswax(ctx, 1, 3);
    qqaxdr(ctx, a1, a2, org, zstep, length, name, flip, x, flip ? y - w + 1 : y, log, 1);
    qqswax(ctx, 1, 3);
  } else {
    qqswax(ctx, 2, 3);
    qqaxdr(ctx, a1, a2, org, zstep, length, name, flip, flip ? x : x + w - 1, y, log, 2);
    qqswax(ctx, 2, 3);
  }
  a.naxcrs = crossed;
  a.naxtyp = kind;
}

int qqzbrm(PlotContext* ctx, int ticks, int h) {
  const AxisArea& a = ctx->axes;
  int room = 0;
  if (ticks && a.axis[2].lent.nticks > 0) {
    const int major = std::abs(a.ntcln1);
    if (a.axis[2].lent.nticps == 0) room += major;
    if (a.axis[2].lent.nticps == 2) room += major / 2;
  }
  // Labels of every type take room (not only plain numbers: exponents and
  // powers of ten would otherwise run into titles above a bar).
  if (a.axis[2].lent.nlabtp != kLabNone) {
    const bool vertical = a.axis[2].lent.nlabor != 0;
    room += a.axis[2].lent.nlabds;
    // Labels across the bar take the text height, labels along it the
    // widest label.
    if ((vertical && a.nposbr < 3) || (!vertical && a.nposbr > 2))
      room += h;
    else
      room += qqlbwd(ctx, a.xzbar[1], a.xzbar[2], a.xzbar[3], 3);
  }
  if (trmlen(a.axis[2].kept.cname) > 0) room += a.nhname + a.axis[2].lent.nnamds;
  return room;
}

}  // namespace talvek

using namespace talvek;

extern "C" void graf3(double xa, double xe, double xor_, double xstp, double ya, double ye, double yor,
                      double ystp, double za, double ze, double zor, double zstp) {
  PlotContext* ctx = qqlevl(1, 1, "graf3");
  if (!ctx) return;
  CoreArea& c = ctx->core;
  AxisArea& x = ctx->axes;
  const int mode = x.nautrs;
  if (mode == 1 || (mode >= 3 && mode <= 5))
    qqpxst(ctx, &x.nres[0], &x.nres[1], x.nautnc[0], x.nautnc[1], x.naxlnx, x.naxlny);
  qqsclx(ctx, &za, &ze, &zor, &zstp, 3);
  if (qqchax(ctx, za, ze, zor, zstp, 2, 1 - c.nxorg, 1 - c.nyorg)) return;
  qqzscl(ctx, za, ze);
  x.ncbar = 1;
  x.xzbar[2] = zor;
  x.xzbar[3] = zstp;
  qqgraf(ctx, xa, xe, xor_, xstp, ya, ye, yor, ystp);
  if (c.nlevel == 1) {
    // No axis system: no bar either, and none counted by the next one.
    x.ncbar = 0;
    return;
  }
  if (ctx->plots.nbarpl == 1 && x.nnogrf == 0) {
    const BarPlace p = place_bar(ctx);
    qqzbar(ctx, za, ze, zor, zstp, x.naxlnz, x.axis[2].lent.nlog, p.horizontal, x.axis[2].kept.cname, p.flip, p.x, p.y);
  }
  c.nlevel = 3;
}

extern "C" void zaxis(double a, double e, double org, double step, int length, const char* name, int flip,
                      int horizontal, int nx, int ny) {
  single_bar("zaxis", a, e, org, step, length, name, flip, horizontal, nx, ny, 0);
}

extern "C" void zaxlg(double a, double e, double org, double step, int length, const char* name, int flip,
                      int horizontal, int nx, int ny) {
  single_bar("zaxlg", a, e, org, step, length, name, flip, horizontal, nx, ny, 1);
}

extern "C" void widbar(int n) {
  PlotContext* ctx = qqpctx("widbar");
  if (qqrang(ctx, n, 0, 10000)) return;
  ctx->axes.nwidbr = n;
}

extern "C" void spcbar(int n) { store_distance("spcbar", &AxisArea::nspcbr, n); }

extern "C" void vkxbar(int n) { store_distance("vkxbar", &AxisArea::nvkxbr, n); }

extern "C" void vkybar(int n) { store_distance("vkybar", &AxisArea::nvkybr, n); }

extern "C" void jusbar(const char* option) {
  PlotContext* ctx = qqpctx("jusbar");
  const int k = qqkeyw(ctx, "STAR+CENT+END ", 3, option);
  if (k) ctx->axes.njusbr = k - 1;
}

extern "C" void frmbar(int n) { store_distance("frmbar", &AxisArea::nfrmbr, n); }

extern "C" void expzlb(const char* option) {
  PlotContext* ctx = qqpctx("expzlb");
  const int k = qqkeyw(ctx, "NONE+FIRS+BOTH", 3, option);
  if (k) ctx->axes.nexpzb = k - 1;
}
