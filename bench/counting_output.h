// The output of the benchmarks that measure the library's own work: a
// plot whose device operations only count what reaches them, so that no
// file writing is timed.
#pragma once

#include <filesystem>

#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"

namespace bench {

inline long g_ops = 0;
inline void count_vector(talvek::PlotContext*, double, double, int) { ++g_ops; }
inline int count_polygon(talvek::PlotContext*, double*, double*, int) {
  ++g_ops;
  return 1;
}
// Vectors only (filled areas reach it as lines), or vectors and polygons.
inline const talvek::DeviceOps kCounter = {
    .name = "counter", .conv = talvek::DevConv::kFlipY, .vector = count_vector};
inline const talvek::DeviceOps kPolygonCounter = {
    .name = "counter", .conv = talvek::DevConv::kFlipY, .vector = count_vector, .polygon = count_polygon};

// Opens a plot in the temporary folder (a metafile of the given name) and
// puts the counting operations in place of the metafile's.
inline talvek::PlotContext* start_counting(const char* file, const talvek::DeviceOps* ops = &kCounter) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  filmod("DELE");
  setfil(file);
  tlvini();
  errmod("PROT", "OFF");
  talvek::PlotContext* ctx = talvek::qqgctx();
  ctx->draw.pdops = ops;
  return ctx;
}

// Gives the metafile its operations back and ends the plot.
inline void finish_counting(talvek::PlotContext* ctx) {
  ctx->draw.pdops = talvek::qqdops(201);
  tlvfin();
}

}  // namespace bench
