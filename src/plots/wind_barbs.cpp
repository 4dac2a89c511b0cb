// Wind barbs: the staff in the direction of the wind with pennants (50
// knots), barbs (10) and half barbs (5) at its far end, or two circles for
// calm. The speed is rounded to the nearest 5 knots.
#include <cmath>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "draw/pen.h"
#include "talvek.h"

namespace talvek {
namespace {

constexpr int kCalmSymbol = 15;  // circle

// A point of the symbol's own frame (station at the origin, staff towards
// negative y) turned onto the page about the station.
struct BarbFrame {
  double nx, ny, ca, sa;
  void at(double x, double y, double* px, double* py) const {
    *px = nx + x * ca - y * sa;
    *py = ny + x * sa + y * ca;
  }
  void move(PlotContext* ctx, double x, double y) const {
    double px, py;
    at(x, y, &px, &py);
    qqmove(ctx, px, py);
  }
  void draw(PlotContext* ctx, double x, double y) const {
    double px, py;
    at(x, y, &px, &py);
    qqdraw(ctx, px, py);
  }
};

void calm(PlotContext* ctx, int nx, int ny) {
  DrawArea& d = ctx->draw;
  int& h = ctx->plots.nhsym;
  const int size = h, pattern = d.npat;
  qqpatn(ctx, 0);
  qqsymb(ctx, kCalmSymbol, nx, ny);
  h = size - size / 5;
  qqsymb(ctx, kCalmSymbol, nx, ny);
  h = size;
  qqpatn(ctx, pattern);
}

}  // namespace

void qqwind(PlotContext* ctx, double xvel, int nx, int ny, int nw, double angle) {
  DrawArea& d = ctx->draw;
  const int pattern = d.npat, colour = d.nclr;
  // Speeds are held to a million knots (20000 pennants): a wild value
  // neither overflows the counts nor keeps the pen busy for minutes.
  const double knots = std::isfinite(xvel) ? std::fmin(std::fmax(xvel, -1e6), 1e6) : 0.0;
  if (static_cast<int>(knots + 0.5) <= 0) {
    calm(ctx, nx, ny);
    return;
  }
  const int h = ctx->plots.nhsym, h3 = h / 3;
  const double L = std::fabs(static_cast<double>(nw)), side = nw >= 0 ? 1.0 : -1.0;
  const double a = angle * 3.1415927 / 180.0;
  const BarbFrame f{static_cast<double>(nx), static_cast<double>(ny), std::cos(a), std::sin(a)};
  const int pennants = static_cast<int>(knots + 2.5) / 50;
  const double rest = knots - 50.0 * pennants;
  const int barbs = static_cast<int>(rest + 2.5) / 10;
  const int halves = static_cast<int>(rest - 10.0 * barbs + 2.5) / 5;

  f.move(ctx, 0, 0);
  f.draw(ctx, 0, -L);
  qqflsh(ctx);
  qqpatn(ctx, kSolidPattern);
  double s = 0;
  for (int i = 0; i < pennants; ++i) {
    double x[3], y[3];
    f.at(0, s - L, &x[0], &y[0]);
    f.at(side * h, s - L, &x[1], &y[1]);
    f.at(0, s - L + h3, &x[2], &y[2]);
    qqfpol(ctx, x, y, 3);
    s += h / 3.0 + h3 / 2;
  }
  if (pennants > 0) s += h3 / 2;
  for (int i = 0; i < barbs; ++i) {
    f.move(ctx, 0, s - L);
    f.draw(ctx, side * h, s - L - h / 3.0);
    s += h3;
  }
  if (pennants == 0 && barbs == 0 && halves == 1) {
    f.move(ctx, 0, s - L + h / 2.0);
    f.draw(ctx, side * h / 2.0, s - L);
  } else {
    for (int i = 0; i < halves; ++i) {
      f.move(ctx, 0, s - L);
      f.draw(ctx, side * h / 2.0, s - L - h / 6.0);
      s += h3;
    }
  }
  qqflsh(ctx);
  qqpatn(ctx, pattern);
  if (d.nclr != colour) qqsclr(ctx, colour);
}

}  // namespace talvek

using namespace talvek;

extern "C" void windbr(double xvel, int nx, int ny, int nw, double angle) {
  PlotContext* ctx = qqlevl(1, 3, "windbr");
  if (!ctx) return;
  qqwind(ctx, xvel, nx, qqypag(ctx, ny), nw, angle);
}
