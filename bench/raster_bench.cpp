// The raster picture: 10^6 random line segments and 10^5 filled polygons
// into an 853 x 603 picture, straight into the raster device and through
// the pen of a VIRT plot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "core/core.h"
#include "draw/pen.h"
#include "pixels/raster.h"
#include "screen/windows.h"
#include "talvek.h"

using namespace talvek;

namespace {

PlotContext* start_virt(bool rgb) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  metafl("VIRT");
  imgfmt(rgb ? "RGB" : "IND");
  tlvini();
  errmod("PROT", "OFF");
  return qqgctx();
}

std::vector<int> random_pixels(size_t n, int w, int h) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> x(0, w - 1), y(0, h - 1);
  std::vector<int> p(2 * n);
  for (size_t i = 0; i < n; ++i) {
    p[2 * i] = x(rng);
    p[2 * i + 1] = y(rng);
  }
  return p;
}

// A polyline of range(0) segments drawn by the raster vector; range(1) is
// the line width, range(2) 1 for a true-colour picture.
void BM_RasterPolyline(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  PlotContext* ctx = start_virt(state.range(2) != 0);
  const std::vector<int> p = random_pixels(n + 1, 853, 603);
  int width = static_cast<int>(state.range(1));
  qqwopt(ctx, 26, &width, 1);
  for (auto _ : state) {
    qqvlin(ctx, p[0], p[1], 3);
    for (size_t i = 1; i <= n; ++i) qqvlin(ctx, p[2 * i], p[2 * i + 1], 2);
    qqvflu(ctx->ptr.pwin);
    benchmark::ClobberMemory();
  }
  tlvfin();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_RasterPolyline)->Args({1000000, 1, 0})->Args({1000000, 1, 1})->Args({1000000, 3, 0})->Unit(benchmark::kMillisecond);

// The same polyline in plot coordinates through the pen (clipping, device
// switch) into the picture.
void BM_PenPolylineToRaster(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  PlotContext* ctx = start_virt(false);
  const std::vector<int> p = random_pixels(n + 1, 2969, 2099);
  for (auto _ : state) {
    qqmove(ctx, p[0], p[1]);
    for (size_t i = 1; i <= n; ++i) qqdraw(ctx, p[2 * i], p[2 * i + 1]);
    qqflsh(ctx);
    benchmark::ClobberMemory();
  }
  tlvfin();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_PenPolylineToRaster)->Arg(1000000)->Unit(benchmark::kMillisecond);

// range(0) filled hexagons of about 40 pixels across at random places.
void BM_RasterPolygons(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  PlotContext* ctx = start_virt(state.range(1) != 0);
  const std::vector<int> c = random_pixels(n, 853, 603);
  double x[6], y[6];
  const double dx[6] = {20, 10, -10, -20, -10, 10}, dy[6] = {0, 17, 17, 0, -17, -17};
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      for (int k = 0; k < 6; ++k) {
        x[k] = c[2 * i] + dx[k];
        y[k] = c[2 * i + 1] + dy[k];
      }
      benchmark::DoNotOptimize(qqvpfl(ctx, x, y, 6));
    }
  }
  tlvfin();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_RasterPolygons)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
