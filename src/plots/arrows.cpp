// Plane arrows of every style (the arrow routine that vectors, stream lines
// and pie labels share), `vector` and the vector options `vecopt` and
// `vecclr`, and the defaults of the settings of arrows, stream lines, LIC
// and pie charts.
#include "plots/arrows.h"

#include <cmath>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

// Differences below this count as zero. qqvec2 drops an arrow only when both its x and y
// differences are that small, so simple_arrow can divide by the length. styled_arrow tests them
// one at a time when it settles direction and length.
constexpr double kArrowTol = f32(0.001);

// Absolute pen moves in the plot coordinates of the shaft: the origin is
// added here, no dashes and no sideways offset apply.
void head_move(PlotContext* ctx, double x, double y) {
  qqmova(ctx, x + ctx->core.nxorg, y + ctx->core.nyorg);
}
void head_draw(PlotContext* ctx, double x, double y) {
  qqdrwa(ctx, x + ctx->core.nxorg, y + ctx->core.nyorg);
}

void shaft(PlotContext* ctx, double x1, double y1, double x2, double y2) {
  qqmove(ctx, x1, y1);
  qqdraw(ctx, x2, y2);
}

// The head is two open strokes meeting at the tip. Its colour is set only after the shaft, so the
// shaft keeps the caller's colour.
void simple_arrow(PlotContext* ctx, double x1, double y1, double x2, double y2, int mode, int drawn) {
  const PlotsArea& p = ctx->plots;
  if (mode != kArrowStream && !drawn) shaft(ctx, x1, y1, x2, y2);
  if (p.nvecan == 0 || !(p.xvecln > ctx->core.xeps)) return;
  if (p.nvecco >= 0) qqsclr(ctx, p.nvecco);
  const double len = std::hypot(x2 - x1, y2 - y1);
  // With the defaults 0.25, 1.0 and 20 degrees, a shaft of 100 gets h = 25 and a half width w of
  // about 9.1. Stream heads ignore the length of the segment.
  const double h = (mode == kArrowStream ? static_cast<double>(p.nhsym) : p.xvecln * len) * p.xvecsz;
  const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  const double bx = x2 - h * ux, by = y2 - h * uy;
  const double w = h * std::tan(p.nvecan * ctx->core.xdeg);
  if (!std::isfinite(w) || !std::isfinite(h)) return;
  qqflsh(ctx);
  head_move(ctx, bx + w * uy, by - w * ux);
  head_draw(ctx, x2, y2);
  head_draw(ctx, bx - w * uy, by + w * ux);
  qqflsh(ctx);
}

// Corners lie at the base plus and minus a sideways vector; the notch matters only to shapes 4 and
// 5.
struct Head {
  double tx, ty;  // tip
  double bx, by;  // base
  double nx, ny;  // notch
};

// Outlines the head, then fills shapes 0 and 4. Shape 2 stays open at the base.
void draw_head(PlotContext* ctx, const Head& h, int shape, double wx, double wy) {
  const double c1x = h.bx - wx, c1y = h.by - wy, c2x = h.bx + wx, c2y = h.by + wy;
  qqflsh(ctx);
  head_move(ctx, c1x, c1y);
  head_draw(ctx, h.tx, h.ty);
  head_draw(ctx, c2x, c2y);
  if (shape != 2) {
    if (shape == 4 || shape == 5) head_draw(ctx, h.nx, h.ny);
    head_draw(ctx, c1x, c1y);
  }
  qqflsh(ctx);
  if (shape != 0 && shape != 4) return;
  // The notch comes last, so shape 0 passes a count of 3 and leaves it out.
  double x[4] = {c1x, h.tx, c2x, h.nx}, y[4] = {c1y, h.ty, c2y, h.ny};
  DrawArea& d = ctx->draw;
  const int pattern = d.npat;
  qqpatn(ctx, kSolidPattern);
  qqfpol(ctx, x, y, shape == 0 ? 3 : 4);
  if (d.npat != pattern) qqpatn(ctx, pattern);
}

// Splits the style into digits: 1201 gives t = 1, hd = 2, shape 0, pos 1. At fixed size and scale
// 1, that is a filled head 30 long with half width 10, at the end point only.
void styled_arrow(PlotContext* ctx, double x1, double y1, double x2, double y2, int style, int mode, int drawn) {
  const PlotsArea& p = ctx->plots;
  const int t = style / 1000, hd = style / 100 % 10, shape = style / 10 % 10, pos = style % 10;
  // These shapes get a full-length shaft; 1, 4 and 5 wait for a shortened one, which needs the
  // head length.
  if ((pos == 0 || shape == 0 || shape == 2 || shape == 3) && mode != kArrowStream && !drawn)
    shaft(ctx, x1, y1, x2, y2);
  // A style without heads ends here, before the shape digit is checked.
  if (pos == 0) return;
  if (shape > 5) {
    qqwint(ctx, 2, shape);
    return;
  }
  if (pos > 3) {
    qqwint(ctx, 2, pos);
    return;
  }
  const double pi = ctx->core.xpi;
  double theta = 0.0;
  // y grows downwards, so its difference is taken as y1 - y2 and dy is negated below. Nearly
  // vertical arrows get exactly plus or minus a quarter turn.
  if (std::fabs(x2 - x1) > kArrowTol)
    theta = std::atan2(y1 - y2, x2 - x1);
  else
    theta = y2 <= y1 ? pi / 2 : -pi / 2;
  const double c = std::fabs(y1 - y2) > kArrowTol ? std::hypot(x2 - x1, y2 - y1) : std::fabs(x2 - x1);
  // Proportional heads match the fixed size at a length of 100 and are half as large at 50.
  const double f = mode == kArrowProportional ? c / 100.0 : 1.0;
  const double l = (10.0 + 10.0 * hd) * f * p.xvecsz;
  const double w = (t + 0.5) / 4.5 * l;
  if (!std::isfinite(l) || !std::isfinite(w) || !std::isfinite(c)) return;
  const double dx = std::cos(theta), dy = -std::sin(theta);
  const double px = std::sin(theta), py = std::cos(theta);
  auto at = [&](double s, double* x, double* y) {
    *x = x1 + s * dx;
    *y = y1 + s * dy;
  };
  const bool notched = shape == 4 || shape == 5;
  if ((shape == 1 || notched) && !drawn) {
    double sx = x1, sy = y1, ex = 0.0, ey = 0.0;
    // The shaft must not show inside a hollow or notched head. With l = 30 and c = 100 it ends at
    // 70 for shape 1 and at 80, the notch, for shapes 4 and 5.
    if (pos > 1) at(pos == 2 && notched ? 2 * l / 3 : l, &sx, &sy);
    at(c - (shape == 1 ? l : 2 * l / 3), &ex, &ey);
    shaft(ctx, sx, sy, ex, ey);
  }
  if (p.nvecco >= 0) qqsclr(ctx, p.nvecco);
  Head h1{x2, y2, 0, 0, 0, 0};
  at(c - l, &h1.bx, &h1.by);
  at(c - 2 * l / 3, &h1.nx, &h1.ny);
  draw_head(ctx, h1, shape, w * px, w * py);
  if (pos == 1) return;
  Head h2{};
  // For pos 2 the second head points back out of the start; for pos 3 its base sits on the start
  // and it points forwards.
  if (pos == 2) {
    h2.tx = x1;
    h2.ty = y1;
    at(l, &h2.bx, &h2.by);
    at(2 * l / 3, &h2.nx, &h2.ny);
  } else {
    h2.bx = x1;
    h2.by = y1;
    at(l, &h2.tx, &h2.ty);
    at(l / 3, &h2.nx, &h2.ny);
  }
  draw_head(ctx, h2, shape, w * px, w * py);
}

}  // namespace

void qqvec2(PlotContext* ctx, double x1, double y1, double x2, double y2, int style, int mode, int drawn) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  DrawArea& d = ctx->draw;
  const int colour = d.nclr;
  if (std::fabs(x2 - x1) < kArrowTol && std::fabs(y2 - y1) < kArrowTol) return;
  if (style == -1)
    simple_arrow(ctx, x1, y1, x2, y2, mode, drawn);
  else if (style >= 0)
    styled_arrow(ctx, x1, y1, x2, y2, style, mode, drawn);
  // Style -2 (a solid cone head) exists only for arrows in space.
  if (d.nclr != colour) {
    // The flush comes before the colour is put back, as the head strokes belong to the head
    // colour.
    qqflsh(ctx);
    qqsclr(ctx, colour);
  }
}

void qqvcdf(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  // Negative means heads take the current colour, since the head routines switch only for values
  // from 0 up.
  p.nvecco = -1;
  p.nvecan = 20;
  p.xvecln = 0.25;
  p.xvecsc = 0.0;
  p.xvecsz = 1.0;

  p.nstmit = 1;
  p.nstmpt = 1000;
  p.nstmcl = 0;
  p.nstmcn = 10;
  p.nstmar = 0;
  p.nstmas = 1201;
  p.nstmre = 4;
  p.xstmst = f32(0.01);
  p.xstmds = f32(0.02);
  p.xstmts = 0.5;
  p.xstmcl = f32(0.005);
  p.xstmar = 0.25;
  p.nlichi = 1;
  p.nlicl = 10;
  p.nlicm = 100;
  p.xlics = 0.5;
  p.nlicfs = 1;
  p.nlicsc = 0;

  p.npie3d = 0;
  p.npieex = 0;
  p.xpieva = 45.0;
  p.xpieth = f32(0.2);
  p.xpiero = 0.0;
  p.npiecn = 0;
  // These two groups get their defaults from the reset code itself; the PIEC and PIEE values are
  // set directly above and must agree with qqpirs.
  qqpirs(ctx, "PIEL");
  qqpirs(ctx, "PIEV");
  p.xpiedi[0] = p.xpiedi[1] = 1.0;
  p.xpiegp = 20.0;
}

// Compares exactly four bytes, so key must hold at least four; an unknown key changes nothing.
void qqpirs(PlotContext* ctx, const char* key) {
  PlotsArea& p = ctx->plots;
  if (std::memcmp(key, "PIEC", 4) == 0) {
    p.npiecn = 0;
  } else if (std::memcmp(key, "PIEE", 4) == 0) {
    p.npieex = 0;
  } else if (std::memcmp(key, "PIEL", 4) == 0) {
    p.cpiele[0] = '\0';
    p.cpieri[0] = '\0';
  } else if (std::memcmp(key, "PIEV", 4) == 0) {
    p.npievm = 0;
    p.npievs = 2301;
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void vector(int nx1, int ny1, int nx2, int ny2, int ivec) {
  PlotContext* ctx = qqlevl(1, 3, "vector");
  if (!ctx) return;
  // Style -2 is refused here because qqvec2 draws nothing for it.
  if (ivec < -1 || ivec > 9999) {
    qqwarn(ctx, 2);
    return;
  }
  qqvec2(ctx, nx1, qqypag(ctx, ny1), nx2, qqypag(ctx, ny2), ivec, kArrowFixed, 0);
}

extern "C" void vecopt(double x, const char* copt) {
  PlotContext* ctx = qqpctx("vecopt");
  const int k = qqkeyw(ctx, "ANGL+SCAL+LENG+SIZE", 4, copt);
  if (k == 0) return;
  PlotsArea& p = ctx->plots;
  // k follows the order of the keyword list. NaN fails every comparison, so it ends in the warning
  // and no option changes. An angle or length of 0 is allowed and turns the simple head off, while
  // a size must be above 0.
  const bool ok = (k == 1 && x >= 0 && x <= 90) || (k == 2 && x >= 0 && std::isfinite(x)) ||
                  (k == 3 && x >= 0 && x <= 1) || (k == 4 && x > 0 && std::isfinite(x));
  if (!ok) {
    qqwarn(ctx, 2);
    return;
  }
  if (k == 1)
    p.nvecan = static_cast<int>(x + 0.5);
  else if (k == 2)
    p.xvecsc = x;
  else if (k == 3)
    p.xvecln = x;
  else
    p.xvecsz = x;
}

extern "C" void vecclr(int colour) {
  PlotContext* ctx = qqpctx("vecclr");
  if (qqrang(ctx, colour, -2, -3)) return;
  ctx->plots.nvecco = colour;
}
