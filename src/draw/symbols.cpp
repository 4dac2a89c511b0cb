// The 24 marker symbols: polylines on a grid -50..50 (y downwards), scaled
// by the symbol size, turned by the symbol rotation and centred on the
// position; symbols 16..21 and 23 are filled.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/constants.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "draw/patterns.h"
#include "draw/shields.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {

namespace {

struct Pt {
  int8_t x, y;
};

struct Shape {
  const Pt* p;
  int n;
};

constexpr Pt kSquare[] = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}, {-50, -50}};
constexpr Pt kOctagon[] = {{-20, -50}, {-50, -20}, {-50, 20}, {-20, 50}, {20, 50},
                           {50, 20},   {50, -20},  {20, -50}, {-20, -50}};
constexpr Pt kTriUp[] = {{0, -50}, {50, 50}, {-50, 50}, {0, -50}};
constexpr Pt kTriDown[] = {{-50, -50}, {0, 50}, {50, -50}, {-50, -50}};
constexpr Pt kDiamond[] = {{0, -50}, {50, 0}, {0, 50}, {-50, 0}, {0, -50}};
constexpr Pt kPlusH[] = {{-50, 0}, {50, 0}};
constexpr Pt kPlusV[] = {{0, -50}, {0, 50}};
constexpr Pt kCross1[] = {{-50, -50}, {50, 50}};
constexpr Pt kCross2[] = {{50, -50}, {-50, 50}};
constexpr Pt kCircle[] = {{49, 0},   {49, -9},  {42, -27}, {27, -42}, {9, -49},  {-9, -49}, {-27, -42},
                          {-42, -27}, {-49, -9}, {-49, 0},  {-49, 9},  {-42, 27}, {-27, 42}, {-9, 49},
                          {9, 49},   {27, 42},  {42, 27},  {49, 9},   {49, -9}};
// The upper half of the circle, closed by its diameter.
constexpr Pt kHalfCircle[] = {{49, 0},    {49, -9},  {42, -27}, {27, -42}, {9, -49}, {-9, -49},
                              {-27, -42}, {-42, -27}, {-49, -9}, {-49, 0},  {49, 0}};

#define SHAPE(a) Shape { a, static_cast<int>(sizeof(a) / sizeof(a[0])) }

struct Symbol {
  Shape part[4];
  int parts;
  bool filled;
};

const Symbol kSymbols[24] = {
    {{SHAPE(kSquare)}, 1, false},
    {{SHAPE(kOctagon)}, 1, false},
    {{SHAPE(kTriUp)}, 1, false},
    {{SHAPE(kPlusH), SHAPE(kPlusV)}, 2, false},
    {{SHAPE(kCross1), SHAPE(kCross2)}, 2, false},
    {{SHAPE(kDiamond)}, 1, false},
    {{SHAPE(kTriDown)}, 1, false},
    {{SHAPE(kSquare), SHAPE(kCross1), SHAPE(kCross2)}, 3, false},
    {{SHAPE(kPlusH), SHAPE(kPlusV), SHAPE(kCross1), SHAPE(kCross2)}, 4, false},
    {{SHAPE(kDiamond), SHAPE(kPlusH), SHAPE(kPlusV)}, 3, false},
    {{SHAPE(kOctagon), SHAPE(kPlusH), SHAPE(kPlusV)}, 3, false},
    {{SHAPE(kTriDown), SHAPE(kTriUp)}, 2, false},
    {{SHAPE(kSquare), SHAPE(kPlusH), SHAPE(kPlusV)}, 3, false},
    {{SHAPE(kOctagon), SHAPE(kCross1), SHAPE(kCross2)}, 3, false},
    {{SHAPE(kSquare), SHAPE(kTriUp)}, 2, false},
    {{SHAPE(kCircle)}, 1, false},
    {{SHAPE(kSquare)}, 1, true},
    {{SHAPE(kOctagon)}, 1, true},
    {{SHAPE(kTriUp)}, 1, true},
    {{SHAPE(kDiamond)}, 1, true},
    {{SHAPE(kTriDown)}, 1, true},
    {{SHAPE(kCircle)}, 1, true},
    {{SHAPE(kHalfCircle)}, 1, false},
    {{SHAPE(kHalfCircle)}, 1, true},
};

#undef SHAPE

void draw_shape(PlotContext* ctx, const Shape& shape, double cx, double cy, double scale, double s, double c,
                bool filled) {
  constexpr int kMax = 19;
  double x[kMax], y[kMax];
  const int n = shape.n;
  for (int i = 0; i < n; ++i) {
    const double u = shape.p[i].x * scale, v = shape.p[i].y * scale;
    x[i] = cx + u * c + v * s;
    y[i] = cy - u * s + v * c;
  }
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  qqmova(ctx, x[0] + ox, y[0] + oy);
  for (int i = 1; i < n; ++i) qqdrwa(ctx, x[i] + ox, y[i] + oy);
  if (!filled) return;
  DrawArea& d = ctx->draw;
  const int saved = d.npat;
  if (saved != kSolidPattern) qqpatn(ctx, kSolidPattern);
  qqfpol(ctx, x, y, n);
  if (saved != kSolidPattern) qqpatn(ctx, saved);
}

// Whether lines drawn now reach the output as they are, so that an output
// may take a symbol as a whole shape: no hidden lines, shielded regions,
// plane mapping or transformation, a line width that the output draws
// itself, no z-buffer and no image mode.
bool plain_lines(const PlotContext* ctx) {
  const DrawArea& d = ctx->draw;
  return d.nhorz != 1 && d.nshlnr == 0 && d.ntrfon != 1 && ctx->g3d.ngrfin == 0 && d.nlinwd <= 1 &&
         !ctx->g3d.nzbfon && !ctx->core.nimgon;
}

// Whether the output may fill a polygon itself (the device-fill rule of
// qqfpol for the solid pattern that symbols are filled with).
bool solid_fills(const PlotContext* ctx) { return ctx->core.nhwshd == 1 && ctx->axes.nproj < 30; }

// Whether all n points (origin added) lie inside the clip window, so that
// the pen would draw the lines between them whole.
bool inside_clip(PlotContext* ctx, const double* x, const double* y, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || qqclpt(ctx, x[i], y[i]) != 0) return false;
  return true;
}

// A filled user symbol of n points (plot coordinates without the origin;
// work space) handed to the output as one filled and stroked shape; false
// when the output or the state of the pen does not allow it.
bool fill_whole(PlotContext* ctx, double* x, double* y, int n) {
  const DeviceOps* ops = ctx->draw.pdops;
  if (!ops || !ops->fillstroke || n < 2 || !plain_lines(ctx) || !solid_fills(ctx)) return false;
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  for (int i = 0; i < n; ++i) {
    x[i] += ox;
    y[i] += oy;
  }
  bool drawn = false;
  if (inside_clip(ctx, x, y, n)) {
    qqflsh(ctx);
    drawn = ops->fillstroke(ctx, x, y, n) != 0;
  }
  if (drawn) {
    // The lines count as drawn vectors, as when the pen draws them (it
    // leaves out a point equal to the one before).
    for (int i = 1; i < n; ++i)
      if (x[i] != x[i - 1] || y[i] != y[i - 1]) ++ctx->core.nvect;
    return true;
  }
  for (int i = 0; i < n; ++i) {
    x[i] -= ox;
    y[i] -= oy;
  }
  return false;
}

// The user symbol of mysymb: its points scaled by half the symbol size
// (y given upwards), turned and centred on (cx, cy); filled solid when its
// fill flag is set.
void user_symbol(PlotContext* ctx, double cx, double cy, double s, double c) {
  const PlotsArea& p = ctx->plots;
  const int n = p.nsymnp;
  auto* x = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
  auto* y = static_cast<double*>(qqcall(static_cast<size_t>(n), sizeof(double)));
  if (!x || !y) {
    qqfree(x);
    qqfree(y);
    qqwarn(ctx, 53);
    return;
  }
  const double scale = p.nhsym / 2.0;
  for (int i = 0; i < n; ++i) {
    const double u = p.pmysbx[i] * scale, v = -p.pmysby[i] * scale;
    x[i] = cx + u * c + v * s;
    y[i] = cy - u * s + v * c;
  }
  const double ox = ctx->core.nxorg, oy = ctx->core.nyorg;
  if (p.nsymfl == 1 && fill_whole(ctx, x, y, n)) {
    qqfree(x);
    qqfree(y);
    return;
  }
  qqmova(ctx, x[0] + ox, y[0] + oy);
  for (int i = 1; i < n; ++i) qqdrwa(ctx, x[i] + ox, y[i] + oy);
  if (p.nsymfl == 1) {
    const int saved = ctx->draw.npat;
    if (saved != kSolidPattern) qqpatn(ctx, kSolidPattern);
    qqfpol(ctx, x, y, n);
    if (saved != kSolidPattern) qqpatn(ctx, saved);
  }
  qqfree(x);
  qqfree(y);
}

// With automatic shielding of symbols, a square of 1.2 symbol sizes
// centred on the symbol shields it from later lines.
void shield_symbol(PlotContext* ctx, int nx, int ny) {
  if (!qqshau(ctx, kShieldSymb)) return;
  const double h = ctx->plots.nhsym;
  DrawArea& d = ctx->draw;
  d.nshltg = kShieldSymb;
  const int side = static_cast<int>(1.2 * h);
  qqshrt(ctx, static_cast<int>(nx - 0.6 * h), static_cast<int>(ny - 0.6 * h), side, side, 0.0);
  d.nshltg = kShieldUser;
}

// A built-in symbol handed to the output as a whole: placed by reference
// (mark), or, for a filled symbol, as one filled and stroked shape
// (fillstroke). False when the output takes neither, or when the pen would
// not draw the symbol's lines as they are; the caller then draws them.
bool draw_whole(PlotContext* ctx, int n, double cx, double cy, double scale, double s, double c, double rot) {
  const DeviceOps* ops = ctx->draw.pdops;
  const Symbol& sym = kSymbols[n];
  if (!ops || !(ops->mark || (sym.filled && ops->fillstroke))) return false;
  if (ctx->plots.nhsym < 1 || !plain_lines(ctx) || (sym.filled && !solid_fills(ctx))) return false;
  constexpr int kMax = 32;
  double rx[kMax], ry[kMax], ax[kMax], ay[kMax];
  int count[4], total = 0;
  const double ox = cx + ctx->core.nxorg, oy = cy + ctx->core.nyorg;
  for (int k = 0; k < sym.parts; ++k) {
    const Shape& shape = sym.part[k];
    count[k] = shape.n;
    for (int i = 0; i < shape.n; ++i, ++total) {
      const double u = shape.p[i].x * scale, v = shape.p[i].y * scale;
      rx[total] = u * c + v * s;
      ry[total] = -u * s + v * c;
      ax[total] = ox + rx[total];
      ay[total] = oy + ry[total];
    }
  }
  if (!inside_clip(ctx, ax, ay, total)) return false;
  qqflsh(ctx);
  bool drawn = false;
  if (ops->mark) {
    const MarkShape shape{n, ctx->plots.nhsym, rot, sym.filled ? 1 : 0, sym.parts, count, rx, ry};
    drawn = ops->mark(ctx, &shape, ox, oy) != 0;
  }
  if (!drawn && sym.filled && ops->fillstroke) drawn = ops->fillstroke(ctx, ax, ay, total) != 0;
  // The lines count as drawn vectors, as when the pen draws them.
  if (drawn) ctx->core.nvect += static_cast<uint32_t>(total - sym.parts);
  return drawn;
}

bool is_user_symbol(const PlotContext* ctx, int n) {
  return ctx->plots.nsymnp > 0 && ctx->plots.pmysbx && ctx->plots.pmysby && n == ctx->plots.nsymus;
}

}  // namespace

void qqsymb(PlotContext* ctx, int n, int nx, int ny) {
  if (is_user_symbol(ctx, n)) {
    const double rot = ctx->text.xsymrt;
    const bool turned = std::isfinite(rot) && std::fabs(rot) > kTol1e3;
    user_symbol(ctx, nx, ny, turned ? std::sin(qqrad(rot)) : 0.0, turned ? std::cos(qqrad(rot)) : 1.0);
    qqflsh(ctx);
    shield_symbol(ctx, nx, ny);
    return;
  }
  if (n < 0 || n > 23) return;
  const double scale = ctx->plots.nhsym / 100.0;
  const double rot = ctx->text.xsymrt;
  const bool turned = std::isfinite(rot) && std::fabs(rot) > kTol1e3;
  // Outputs with their own symbols draw upright symbols themselves.
  const DeviceOps* ops = ctx->draw.pdops;
  if (!turned && !ctx->draw.ntrfon && !ctx->g3d.ngrfin && ops && ops->symbol) {
    qqflsh(ctx);
    const CoreArea& c = ctx->core;
    if (ops->symbol(ctx, n, static_cast<double>(nx) + c.nxorg, static_cast<double>(ny) + c.nyorg, ctx->plots.nhsym))
      return;
  }
  const double s = turned ? std::sin(qqrad(rot)) : 0.0, c = turned ? std::cos(qqrad(rot)) : 1.0;
  if (draw_whole(ctx, n, nx, ny, scale, s, c, turned ? rot : 0.0)) {
    shield_symbol(ctx, nx, ny);
    return;
  }
  const Symbol& sym = kSymbols[n];
  for (int k = 0; k < sym.parts; ++k) draw_shape(ctx, sym.part[k], nx, ny, scale, s, c, sym.filled);
  qqflsh(ctx);
  shield_symbol(ctx, nx, ny);
}

}  // namespace talvek

using namespace talvek;

extern "C" void symbol(int n, int nx, int ny) {
  PlotContext* ctx = qqlevl(1, 3, "symbol");
  if (!ctx) return;
  if (!is_user_symbol(ctx, n) && qqrang(ctx, n, 0, ctx->plots.nsymmx)) return;
  const int y = qqypag(ctx, ny);
  const CoreArea& c = ctx->core;
  const long long px = static_cast<long long>(nx) + c.nxorg, py = static_cast<long long>(y) + c.nyorg;
  if ((px < 0 || px > c.npagx || py < 0 || py > c.npagy) && c.nmsgun != 0 && c.nwarnf == 1) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d/%d) out of page", nx, y);
    qqcmsg(ctx, text);
    qqwarn(ctx, 193);
  }
  qqsymb(ctx, n, nx, y);
}
