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
