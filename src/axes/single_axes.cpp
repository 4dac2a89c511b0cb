// Single axes anywhere on the page (xaxis, xaxlg, yaxis, yaxlg), single
// lines and axes through the origin (xaxgit, yaxgit, xcross, ycross), and one additional
// label with an optional tick at any value of an axis of the system in
// force (addlab).
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {

int qqfrax(PlotContext* ctx, double a, double e, double org, double step, int* length, int* nx, int* ny) {
  // Positions and lengths far beyond any page are kept within the bound
  // that keeps the sums of the axis geometry in the int range.
  *nx = qqgeom(*nx);
  *ny = qqypag(ctx, qqgeom(*ny));
  *length = qqgeom(*length);
  return qqchax(ctx, a, e, org, step, *length, *nx, *ny);
}

namespace {

// xaxis, xaxlg, yaxis and yaxlg: one axis with the X or Y settings from
// the plot point (nx, ny); the scaling of the system in force stays.
void single_axis(const char* routine, double a, double e, double org, double step, int length, const char* name,
                 int flip, int nx, int ny, int log, int axis) {
  PlotContext* ctx = qqlevl(1, 3, routine);
  if (!ctx || qqfrax(ctx, a, e, org, step, &length, &nx, &ny)) return;
  // The axis is named along itself: neither crossed axes nor a polar
  // system in force place its name at their origin.
  AxisArea& x = ctx->axes;
  const int32_t crossed = x.naxcrs, kind = x.naxtyp;
  x.naxcrs = 0;
  x.naxtyp = 0;
  qqaxdr(ctx, a, e, org, step, length, name ? name : "", flip != 0, nx, ny, log, axis);
  x.naxcrs = crossed;
  x.naxtyp = kind;
}

// The axis that addlab labels and how it is drawn.
struct LabelAxis {
  int ai;          // axis index 0 X, 1 Y, 2 Z (the colour bar)
  int flip;        // 1: ticks and label on the upper or left side
  int opposite;    // 1: the upper X axis or the right Y axis
  bool across_x;   // the axis runs along x (X axis or horizontal bar)
};

// The plot point of the value v on the axis.
void label_point(PlotContext* ctx, const LabelAxis& s, double v, int* px, int* py) {
  const AxisArea& x = ctx->axes;
  double fx = 0.0, fy = 0.0;
  auto as_value = [&](double limit, int ai) { return x.axis[ai].lent.nlog ? std::pow(10.0, limit) : limit; };
  if (s.ai == 0) {
    qqpos2(ctx, v, as_value(x.xaxscy[s.opposite], 1), &fx, &fy);
  } else if (s.ai == 1) {
    qqpos2(ctx, as_value(x.xaxscx[s.opposite], 0), v, &fx, &fy);
  } else {
    // Along the colour bar of graf3.
    const double w = x.axis[2].lent.nlog ? std::log10(v) : v;
    const double q = (x.naxlnz - 1) * (w - x.xzbar[0]) / (x.xzbar[1] - x.xzbar[0]);
    const double cx = x.naxpos[0], cy = x.naxpos[1];
    const int bar = x.nspcbr + x.nwidbr;
    if (s.across_x) {
      fy = x.nposbr == 4 ? cy - x.nvkybr - x.naxlny - bar - qqlbsp(ctx, 2)
                         : cy + qqlbsp(ctx, 0) - x.nvkybr + bar;
      fx = q + cx + x.nvkxbr;
      if (x.njusbr == 1) fx += (x.naxlnx - x.naxlnz) / 2;
      if (x.njusbr == 2) fx += x.naxlnx - x.naxlnz;
    } else {
      if (x.nposbr == 1)
        fx = cx - qqlbsp(ctx, 3) - bar + x.nvkxbr;
      else if (x.nposbr == 2)
        fx = cx + x.naxlnx + qqlbsp(ctx, 1) + bar + x.nvkxbr;
      else
        fx = cx + x.naxlnx + bar + x.nvkxbr;
      fy = cy - x.nvkybr - q;
      if (x.njusbr == 1) fy -= (x.naxlny - x.naxlnz) / 2;
      if (x.njusbr == 2) fy = cy - x.nvkybr - x.naxlny + x.naxlnz - q;
    }
  }
  *px = qqtrun(fx + 0.5);
  *py = qqtrun(fy + 0.5);
}

// The widest label of the axis over its stored scaling.
int widest_label(PlotContext* ctx, const LabelAxis& s) {
  const AxisArea& x = ctx->axes;
  const double* scaling = s.ai == 0 ? x.xaxscx : (s.ai == 1 ? x.xaxscy : x.xzbar);
  return qqlbwd(ctx, scaling[1], scaling[2], scaling[3], s.ai + 1);
}

// The tick and the text of addlab at the value v (signed lengths and
// distances in force).
void draw_label(PlotContext* ctx, const LabelAxis& s, const char* text, double v, int tick) {
  const AxisArea& x = ctx->axes;
  int px = 0, py = 0;
  label_point(ctx, s, v, &px, &py);
  const int tickpos = x.axis[s.ai].lent.nticps;
  if (tick != 0) {
    const int len = tick == 1 ? x.ntcln2 : x.ntcln1;
    const int back = tickpos == 2 ? len / 2 : 0;
    if (s.across_x)
      qqline(ctx, px, py - back, px, py - back + len);
    else
      qqline(ctx, px - back, py, px - back + len, py);
  }
  const double l = qqtxln(ctx, text);
  const int h = ctx->text.nheigh, hh = h / 2;
  double d = x.axis[s.ai].lent.nlabds;
  if (tickpos == 0) d += x.ntcln1;
  if (tickpos == 2) d += x.ntcln1 / 2;
  const int just = x.axis[s.ai].lent.nlabju;
  const bool left_or_out = just == 1 || just == 3, left_or_in = just == 1 || just == 4;
  const bool vertical = x.axis[s.ai].lent.nlabor != 0;
  int tx = 0, ty = 0, angle = 0;
  if (s.across_x && vertical) {
    angle = 90;
    tx = qqtrun(px - hh);
    if (!s.flip)
      ty = qqtrun(d + py + (left_or_out ? widest_label(ctx, s) : l));
    else
      ty = left_or_in ? qqtrun(d + py) : qqtrun(d + py - widest_label(ctx, s) + l);
  } else if (s.across_x) {
    tx = qqtrun(px - l / 2);
    ty = qqtrun(d + py) - (s.flip ? h : 0);
  } else if (!vertical) {
    ty = qqtrun(py - hh);
    if (s.flip)
      tx = qqtrun(d + px - (left_or_out ? widest_label(ctx, s) : l));
    else
      tx = left_or_in ? qqtrun(d + px) : qqtrun(d + px + widest_label(ctx, s) - l);
  } else if (s.flip) {
    angle = 90;
    tx = qqtrun(d + px - h);
    ty = qqtrun(l / 2 + py);
  } else if (x.nrvynm == 0) {
    angle = 270;
    tx = qqtrun(d + px + h);
    ty = qqtrun(py - l / 2);
  } else {
    angle = 90;
    tx = qqtrun(d + px);
    ty = qqtrun(l / 2 + py);
  }
  qqtxta(ctx, text, tx, ty, angle, h);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void xaxis(double a, double e, double org, double step, int length, const char* name, int flip,
                      int nx, int ny) {
  single_axis("xaxis", a, e, org, step, length, name, flip, nx, ny, 0, 1);
}

extern "C" void xaxlg(double a, double e, double org, double step, int length, const char* name, int flip,
                      int nx, int ny) {
  single_axis("xaxlg", a, e, org, step, length, name, flip, nx, ny, 1, 1);
}

extern "C" void yaxis(double a, double e, double org, double step, int length, const char* name, int flip,
                      int nx, int ny) {
  single_axis("yaxis", a, e, org, step, length, name, flip, nx, ny, 0, 2);
}

extern "C" void yaxlg(double a, double e, double org, double step, int length, const char* name, int flip,
                      int nx, int ny) {
  single_axis("yaxlg", a, e, org, step, length, name, flip, nx, ny, 1, 2);
}

extern "C" void xaxgit(void) {
  PlotContext* ctx = qqlevl(2, 3, "xaxgit");
  if (ctx) qqaxgl(ctx, 1);
}

extern "C" void yaxgit(void) {
  PlotContext* ctx = qqlevl(2, 3, "yaxgit");
  if (ctx) qqaxgl(ctx, 2);
}

extern "C" void xcross(void) {
  PlotContext* ctx = qqlevl(2, 3, "xcross");
  if (ctx) qqcrsl(ctx, 1);
}

extern "C" void ycross(void) {
  PlotContext* ctx = qqlevl(2, 3, "ycross");
  if (ctx) qqcrsl(ctx, 2);
}

extern "C" void addlab(const char* text, double value, int tick, const char* selector) {
  PlotContext* ctx = qqlevl(2, 3, "addlab");
  if (!ctx) return;
  AxisArea& x = ctx->axes;
  if (x.naxtyp == 3) {
    qqcmsg(ctx, "Additional labels for graf3d are not supported");
    qqwarn(ctx, 101);
    return;
  }
  char key[5] = "";
  qqscpy(key, selector ? selector : "", 4);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  LabelAxis s{0, 0, 0, true};
  if (std::strcmp(key, "XTOP") == 0) {
    s = {0, 1, 1, true};
  } else if (std::strcmp(key, "YRIG") == 0) {
    s = {1, 0, 1, false};
  } else if (std::strcmp(key, "YLEF") == 0) {
    s = {1, 1, 0, false};
  } else {
    const int k = qqkeyw(ctx, "X   +Y   +Z   ", 3, selector);
    if (k == 0) return;
    if (k == 2) s = {1, 1, 0, false};
    if (k == 3) {
      if (!qqlevl(3, 3, "addlab")) return;
      s = {2, x.nposbr == 1 || x.nposbr == 4, 0, x.nposbr == 3 || x.nposbr == 4};
    }
  }
  // A value that is not a number (or not positive on a logarithmic colour
  // bar) has no place on the axis.
  if (!std::isfinite(value) || (s.ai == 2 && x.axis[2].lent.nlog && !(value > 0))) {
    qqwarn(ctx, 2);
    return;
  }
  const int labds = x.axis[s.ai].lent.nlabds, namds = x.axis[s.ai].lent.nnamds;
  if (s.flip) {
    x.axis[s.ai].lent.nlabds = -labds;
    x.axis[s.ai].lent.nnamds = -namds;
  }
  qqtkdr(ctx, s.flip, x.axis[s.ai].lent.nticps);
  draw_label(ctx, s, text ? text : "", value, tick);
  qqtkdr(ctx, 0, 0);
  x.axis[s.ai].lent.nlabds = labds;
  x.axis[s.ai].lent.nnamds = namds;
}
