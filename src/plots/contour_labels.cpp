// Labels of contour lines: while a line is drawn point by point the sink
// looks for a stretch that is straight and long enough, cuts a gap into the
// line there and writes the level (or the text of `conlab`) into the gap,
// along or across the line. The label settings `conlab`, `congap`, `conmod`.
#include <cmath>

#include "axes/axes.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/geometry.h"
#include "draw/pen.h"
#include "plots/contour.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

namespace {

constexpr double kEps = 1e-35;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr int kLabelText = 40;  // longest label text in characters

// Label types (nconlt).
enum : int { kLabelNone = 0, kLabelFloat = 1, kLabelText_ = 2, kLabelGapOnly = 3 };

// The text of the label of the level in xcnlev: the level as `number`
// writes it, or the text of conlab.
void label_text(PlotContext* ctx, int type, char* out, int max) {
  const PlotsArea& p = ctx->plots;
  if (type == kLabelText_) {
    qqscpy(out, p.cconlb, max);
    return;
  }
  const int digits = p.ncondg == -2 ? qqndig(p.xcnlev) : p.ncondg;
  qqnumx(ctx, p.xcnlev, digits, 1, out, max);
}

// Direction of the segment a -> b in degrees in (-90, 90], counted
// counter-clockwise on the page (plot y grows downwards).
double direction(double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  if (std::fabs(dx) <= kEps) return 90.0;
  return -std::atan((by - ay) / dx) / kRadPerDeg;
}

void draw_buffer(PlotContext* ctx, int from) {
  PlotsArea& p = ctx->plots;
  for (int k = from; k < p.ncnlbn; ++k) qqdraw(ctx, p.pcnlbx[k], p.pcnlby[k]);
}

// Writes the label into the gap from g to e (chord length l).
void write_label(PlotContext* ctx, double gx, double gy, double ex, double ey, double l) {
  PlotsArea& p = ctx->plots;
  TextArea& t = ctx->text;
  const double dx = ex - gx, dy = ey - gy;
  const double phi = direction(gx, gy, ex, ey);
  const bool vert = p.nconlo == 1;
  char text[kLabelText + 1];
  label_text(ctx, p.nconlt, text, kLabelText);
  const double hgt = t.nheigh;
  const double d = vert ? qqtxln(ctx, text) : hgt;
  const double h = (l - p.xcnlen + p.xcngpl) / 2;

  double a = phi;
  if (vert) a = std::fabs(dy) < kEps ? 90.0 : (phi < 0 ? phi + 90.0 : phi - 90.0);
  double v = 0.0, g = 1.0;
  if (vert) {
    const bool outer = dx > 0 ? dy < 0 : dy > 0;
    v = outer ? hgt : 0.0;
    g = outer ? 1.0 : -1.0;
  }
  double xt, yt;
  if (std::fabs(dx) < kEps) {
    xt = gx - d / 2;
    yt = vert ? (dy < 0 ? ey : gy) + h : (dy >= 0 ? ey : gy) - h;
  } else if (vert && std::fabs(dy) < kEps) {
    yt = gy + d / 2;
    xt = (dx < 0 ? ex : gx) + h;
  } else {
    const double ax = dx > 0 ? gx : ex, ay = dx > 0 ? gy : ey;
    const double pr = phi * kRadPerDeg;
    const double bx = ax + (h + v) * std::cos(pr), by = ay - (h + v) * std::sin(pr);
    xt = bx - g * std::sin(pr) * d / 2;
    yt = by - g * std::cos(pr) * d / 2;
  }
  qqflsh(ctx);
  qqsang(ctx, qqnint(a));
  const int colour = ctx->draw.nclr;
  if (p.nconlc != -1) qqsclr(ctx, p.nconlc);
  p.ncnlbd = 1;
  qqtext(ctx, text, qqtrun(xt), qqtrun(yt));
  p.ncnlbd = 0;
  if (p.nconlc != -1 && ctx->draw.nclr != colour) qqsclr(ctx, colour);
}

// Cuts the gap for a label out of the buffered stretch from S and writes
// the label into it.
void place_label(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  const double f = p.xcnfac, len = p.xcnlen;
  double gx = p.xcnlsx, gy = p.xcnlsy;
  int e = p.ncnlbn - 1;
  for (int k = 0; k < p.ncnlbn; ++k) {
    const double dist = std::hypot(p.pcnlbx[k] - p.xcnlsx, p.pcnlby[k] - p.xcnlsy);
    if (dist >= (1 + f) * len) {
      e = k;
      break;
    }
    if (dist < f * len) {
      qqdraw(ctx, p.pcnlbx[k], p.pcnlby[k]);
      gx = p.pcnlbx[k];
      gy = p.pcnlby[k];
    }
  }
  const double ex = p.pcnlbx[e], ey = p.pcnlby[e];
  const double l = std::hypot(ex - gx, ey - gy);
  if (l > 0) {
    const double ux = (ex - gx) / l, uy = (ey - gy) / l;
    const double before = (l - len) / 2;
    qqdraw(ctx, gx + before * ux, gy + before * uy);
    if (p.nconlt != kLabelGapOnly) write_label(ctx, gx, gy, ex, ey, l);
    qqmove(ctx, gx + (len + before) * ux, gy + (len + before) * uy);
  }
  qqdraw(ctx, ex, ey);
  draw_buffer(ctx, e + 1);
  p.ncnlbc = 0;
  p.xcndst = 0.0;
  p.ncnlbn = 0;
}

}  // namespace

int qqclab(PlotContext* ctx, bool* owned) {
  PlotsArea& p = ctx->plots;
  *owned = false;
  if (p.nconlt == 0 || p.pcnlbx) return 0;
  double* buf = static_cast<double*>(qqcall(2 * kLabelBuffer, sizeof(double)));
  if (!buf) {
    qqwarn(ctx, 53);
    return 1;
  }
  p.pcnlbx = buf;
  p.pcnlby = buf + kLabelBuffer;
  p.ncnlbn = 0;
  *owned = true;
  return 0;
}

void qqclfr(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  qqfree(p.pcnlbx);
  p.pcnlbx = p.pcnlby = nullptr;
  p.ncnlbn = 0;
}

void qqclex(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  const int type = p.nconlt == kLabelGapOnly ? p.ncnlbx : p.nconlt;
  const double hgt = ctx->text.nheigh;
  double w = hgt;
  if (p.nconlo == 0) {
    char text[kLabelText + 1];
    label_text(ctx, type, text, kLabelText);
    w = qqtxln(ctx, text);
  }
  p.xcngpl = 2 * p.xcngap * hgt;
  p.xcnlen = w + p.xcngpl;
}

void qqclpp(PlotContext* ctx, double xp, double yp) {
  PlotsArea& p = ctx->plots;
  if (p.ncnpen == 4) {
    draw_buffer(ctx, 0);
    p.ncnlbn = 0;
    return;
  }
  // A point without a finite plot position ends the line; the next one
  // starts a new one.
  if (!std::isfinite(xp) || !std::isfinite(yp)) {
    draw_buffer(ctx, 0);
    p.ncnlbn = 0;
    p.ncnpen = 3;
    return;
  }
  if (p.ncnpen == 3) {
    draw_buffer(ctx, 0);
    p.ncnlbn = 0;
    p.xcndst = 0.0;
    p.ncnlbc = 0;
    p.xcnnxt = 100.0;
    p.xcnprx = xp;
    p.xcnpry = yp;
    qqmove(ctx, xp, yp);
    p.ncnpen = 2;
    return;
  }
  const double s = std::hypot(xp - p.xcnprx, yp - p.xcnpry);
  if (s < 0.5) return;
  if (p.ncnlbc == 0) {
    p.xcndir = direction(p.xcnprx, p.xcnpry, xp, yp);
    p.xcndst += s;
    if (p.xcndst >= p.xcnnxt && std::fabs(p.xcndir - p.xcndpr) <= p.xcnang) {
      p.ncnlbc = 1;
      p.xcnlsx = p.xcnprx;
      p.xcnlsy = p.xcnpry;
      p.xcnpth = 0.0;
      p.xcnnxt = p.xconld;
    } else {
      qqdraw(ctx, xp, yp);
    }
  }
  p.xcndpr = p.xcndir;
  p.xcnprx = xp;
  p.xcnpry = yp;
  if (p.ncnlbc == 0) return;

  p.xcndst = std::hypot(xp - p.xcnlsx, yp - p.xcnlsy);
  if (p.ncnlbn < kLabelBuffer) ++p.ncnlbn;
  p.pcnlbx[p.ncnlbn - 1] = xp;
  p.pcnlby[p.ncnlbn - 1] = yp;
  if (p.xcndst < (1 + 2 * p.xcnfac) * p.xcnlen) {
    p.xcnpth += s;
    if (p.xcnpth > p.xcnrat * p.xcndst) {
      // Too curved for a label: the stretch is drawn and the search goes
      // on from this point.
      draw_buffer(ctx, 0);
      p.xcnlsx = xp;
      p.xcnlsy = yp;
      p.xcnpth = 0.0;
      p.ncnlbn = 0;
    }
    return;
  }
  if (p.ncnlbn == 1) {
    qqdraw(ctx, xp, yp);
    p.xcnlsx = xp;
    p.xcnlsy = yp;
    p.xcnpth = 0.0;
    p.ncnlbn = 0;
    return;
  }
  place_label(ctx);
}

void qqcldf(PlotContext* ctx) {
  PlotsArea& p = ctx->plots;
  p.xcngap = 0.5;
  p.xcnfac = 0.5;
  p.xcnrat = 1.5;
  p.xcnang = 5.0;
  p.nconst = 0;
  p.ncnlbd = 0;
  p.ncntlb = 0;
  p.xconld = std::floor(500.0 / ctx->core.xunit + 0.5);
}

}  // namespace talvek

using namespace talvek;

extern "C" void conlab(const char* text) {
  PlotContext* ctx = qqpctx("conlab");
  qqscpy(ctx->plots.cconlb, text ? text : "", 20);
}

extern "C" void congap(double gap) {
  PlotContext* ctx = qqpctx("congap");
  if (!(gap >= 0.0) || !std::isfinite(gap)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->plots.xcngap = gap;
}

extern "C" void conmod(double factor, double ratio) {
  PlotContext* ctx = qqpctx("conmod");
  if (!(factor >= 0.0) || !(ratio > 1.0) || !std::isfinite(factor) || !std::isfinite(ratio)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->plots.xcnfac = factor;
  ctx->plots.xcnrat = ratio;
}
