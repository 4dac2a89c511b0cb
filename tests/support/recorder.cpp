#include "support/recorder.h"

#include <cstdio>

namespace talvek::test {

namespace {

void rec_vector(PlotContext*, double u, double v, int op) { recorded().push_back({op, u, v, 0}); }
void rec_colour(PlotContext*, int value) { recorded().push_back({-1, 0, 0, value}); }

const DeviceOps kRecorderOps = {
    .name = "recorder",
    .conv = DevConv::kPlain,
    .vector = rec_vector,
    .colour = rec_colour,
};

}  // namespace

std::vector<RecordedOp>& recorded() {
  static std::vector<RecordedOp> log;
  return log;
}

void install_recorder(PlotContext* ctx, bool unit_scale) {
  ctx->draw.pdops = &kRecorderOps;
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
    if (r.op == 3)
      lines.push_back({{r.u, r.v}});
    else if (r.op == 2 && !lines.empty())
      lines.back().push_back({r.u, r.v});
  }
  return lines;
}

}  // namespace talvek::test
