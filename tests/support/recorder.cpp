/*
 * Puts tables of callbacks in place of a context's output device, so that what the library draws
 * lands in logs that tests can read. Each install function selects a table and empties the logs
 * belonging to it; the logs and the return values of the callbacks are shared by the whole
 * process, not kept per context. The functions at the end turn the log of moves and draws into
 * text or polylines.
 */
#include "support/recorder.h"

#include <cstdio>

#include "draw/shields.h"

namespace talvek::test {

namespace {

// Moves, draws and colours share one log, so their order is kept; op -1 marks a colour entry.
void rec_vector(PlotContext*, double u, double v, int op) { recorded().push_back({op, u, v, 0}); }
void rec_colour(PlotContext*, int value) { recorded().push_back({-1, 0, 0, value}); }

const DeviceOps kRecorderOps = {
    .name = "recorder",
    .conv = DevConv::kPlain,
    .vector = rec_vector,
    .colour = rec_colour,
};

// What rec_polygon returns to the library, set by install_filling_recorder; the polygon is logged
// whatever the value.
int g_accept = 1;

int rec_polygon(PlotContext* ctx, double* x, double* y, int n) {
  // The colour is read from the context at the time of the call, since a later change would
  // otherwise show in the log.
  RecordedFill f{{}, ctx->draw.nclr};
  for (int i = 0; i < n; ++i) f.points.push_back({x[i], y[i]});
  recorded_fills().push_back(f);
  return g_accept;
}

void rec_rect(PlotContext*, double x1, double y1, double x2, double y2, int colour) {
  recorded_rects().push_back({x1, y1, x2, y2, colour});
}

const DeviceOps kFillingRecorderOps = {
    .name = "filling recorder",
    .conv = DevConv::kPlain,
    .vector = rec_vector,
    .colour = rec_colour,
    .polygon = rec_polygon,
    .rect = rec_rect,
};

int g_shapes = 1;

int rec_fillstroke(PlotContext* ctx, const double* x, const double* y, int n) {
  RecordedShape r{'B', {}};
  for (int i = 0; i < n; ++i) r.points.push_back({x[i], y[i]});
  r.colour = ctx->draw.nclr;
  recorded_shapes().push_back(r);
  return g_shapes;
}

int rec_mark(PlotContext* ctx, const MarkShape* m, double x, double y) {
  // The first point is the position of the mark; the shape's own points follow, all parts in a
  // row. Parts of 4 and 3 points give 1 + 7 = 8 entries.
  RecordedShape r{'S', {{x, y}}};
  int total = 0;
  for (int k = 0; k < m->parts; ++k) total += m->count[k];
  for (int i = 0; i < total; ++i) r.points.push_back({m->x[i], m->y[i]});
  r.symbol = m->symbol;
  r.size = m->size;
  r.filled = m->filled;
  r.parts = m->parts;
  r.angle = m->angle;
  r.colour = ctx->draw.nclr;
  recorded_shapes().push_back(r);
  return g_shapes;
}

int rec_polygonout(PlotContext* ctx, double* x, double* y, int n) {
  RecordedShape r{'O', {}};
  for (int i = 0; i < n; ++i) r.points.push_back({x[i], y[i]});
  r.colour = ctx->draw.nclr;
  ShieldOutlines holes;
  // The number of regions is taken only when qqshol reports success, but qqshox is called on holes
  // in either case.
  if (qqshol(ctx, &holes, 0.0)) r.regions = holes.n;
  qqshox(&holes);
  recorded_shapes().push_back(r);
  return g_shapes;
}

const DeviceOps kShapeRecorderOps = {
    .name = "shape recorder",
    .conv = DevConv::kPlain,
    .vector = rec_vector,
    .colour = rec_colour,
    .polygon = rec_polygon,
    .rect = rec_rect,
    .fillstroke = rec_fillstroke,
    .mark = rec_mark,
    .polygonout = rec_polygonout,
};

void rec_glyph(PlotContext* ctx, int code, double x, double y, double w) {
  recorded_glyphs().push_back({code, x, y, w, ctx->text.nheigh});
}

const DeviceOps kGlyphRecorderOps = {
    .name = "glyph recorder",
    .conv = DevConv::kPlain,
    .vector = rec_vector,
    .colour = rec_colour,
    .glyph = rec_glyph,
};

}  // namespace

std::vector<RecordedGlyph>& recorded_glyphs() {
  static std::vector<RecordedGlyph> log;
  return log;
}

void install_glyph_recorder(PlotContext* ctx) {
  // Must come first: it selects the plain recorder's table, which the next line replaces.
  install_recorder(ctx, true);
  ctx->draw.pdops = &kGlyphRecorderOps;
  recorded_glyphs().clear();
}

std::vector<RecordedFill>& recorded_fills() {
  static std::vector<RecordedFill> log;
  return log;
}

std::vector<RecordedRect>& recorded_rects() {
  static std::vector<RecordedRect> log;
  return log;
}

void install_filling_recorder(PlotContext* ctx, int accept) {
  install_recorder(ctx, true);
  ctx->draw.pdops = &kFillingRecorderOps;
  g_accept = accept;
  recorded_fills().clear();
  recorded_rects().clear();
}

std::vector<RecordedShape>& recorded_shapes() {
  static std::vector<RecordedShape> log;
  return log;
}

void install_shape_recorder(PlotContext* ctx, int accept) {
  // Ordinary polygons are accepted here whatever accept says; accept sets only the answer of the
  // fillstroke, mark and polygonout callbacks.
  install_filling_recorder(ctx, 1);
  ctx->draw.pdops = &kShapeRecorderOps;
  g_shapes = accept;
  recorded_shapes().clear();
}

std::vector<RecordedOp>& recorded() {
  static std::vector<RecordedOp> log;
  return log;
}

void install_recorder(PlotContext* ctx, bool unit_scale) {
  ctx->draw.pdops = &kRecorderOps;
  // Without unit_scale the context keeps its scale, and the recorded coordinates follow from that.
  if (unit_scale) ctx->core.xscale = 1.0;
  recorded().clear();
}

std::string recorded_text() {
  std::string out;
  char line[96];
  for (const RecordedOp& r : recorded()) {
    if (r.op == -1)
      std::snprintf(line, sizeof line, "C %d\n", r.value);
    else
      std::snprintf(line, sizeof line, "%s %.2f %.2f\n", r.op == 2 ? "D" : (r.op == 3 ? "M" : "O"), r.u, r.v);
    out += line;
  }
  return out;
}

std::vector<std::vector<std::pair<double, double>>> recorded_polylines() {
  std::vector<std::vector<std::pair<double, double>>> lines;
  for (const RecordedOp& r : recorded()) {
    // Each move opens a new line, even if no draw follows, which leaves a line of one point. Draws
    // before the first move are dropped, and colour entries do not split a line.
    if (r.op == 3)
      lines.push_back({{r.u, r.v}});
    else if (r.op == 2 && !lines.empty())
      lines.back().push_back({r.u, r.v});
  }
  return lines;
}

std::vector<std::vector<std::pair<double, double>>> recorded_joined_polylines() {
  std::vector<std::vector<std::pair<double, double>>> out;
  for (const auto& l : recorded_polylines()) {
    // Only neighbours in the log are joined, and only when the points are exactly equal.
    // (0,0)-(1,0) followed by (1,0)-(1,1) becomes one line of three points, as begin() + 1 skips
    // the repeated one.
    if (!out.empty() && out.back().back() == l.front())
      out.back().insert(out.back().end(), l.begin() + 1, l.end());
    else
      out.push_back(l);
  }
  return out;
}

}  // namespace talvek::test
