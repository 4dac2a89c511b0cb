// What the text core hands to the drawing kernel besides glyph strokes: the
// marker symbols of the instruction alphabet, the solid fills of outline
// glyphs and background boxes, and the frames around messages. Each goes
// through one function here, so that the text code does not depend on how
// the kernel draws them.
#include <cmath>

#include "core/constants.h"
#include "core/core.h"
#include "draw/figures.h"
#include "draw/fill.h"
#include "draw/patterns.h"
#include "text/text.h"

namespace talvek {


void text_symbol(PlotContext* ctx, int n, int nx, int ny, int size) {
  // The marker of the given size, turned with the text; both settings are
  // restored afterwards.
  PlotsArea& p = ctx->plots;
  TextArea& t = ctx->text;
  const int saved_size = p.nhsym;
  const double saved_rotation = t.xsymrt;
  p.nhsym = size;
  t.xsymrt = std::atan2(t.xsinan, t.xcosan) / kDegToRad;
  qqsymb(ctx, n, nx, ny);
  p.nhsym = saved_size;
  t.xsymrt = saved_rotation;
}

void text_fill_polygon(PlotContext* ctx, double* x, double* y, int n) {
  // A solid fill in the current colour; the pattern is restored afterwards.
  const int saved = ctx->draw.npat;
  qqpatn(ctx, 16);
  qqfpol(ctx, x, y, n);
  qqpatn(ctx, saved);
}

void text_frame(PlotContext* ctx, int nx, int ny, int w, int h, int thickness, double sina, double cosa) {
  qqfram(ctx, nx, ny, w, h, thickness, std::atan2(sina, cosa) / kDegToRad);
}

}  // namespace talvek
