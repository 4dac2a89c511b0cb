// The line pipeline: 10^6 random segments through the pen into a counting
// output and into a VAZAZO file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "talvek.h"

using namespace talvek;

namespace {

// Measures the pen by sending long chains of random segments through qqmove and qqdraw. Two
// benchmarks replace the metafile's operations with a counter, so file output stays out of the
// timed loop; the third writes real files and includes opening and closing them. The counter goes
// in after start() and must come out before tlvfin.
long g_ops = 0;
void count_vector(PlotContext*, double, double, int) { ++g_ops; }
const DeviceOps kCounter = {.name = "counter", .conv = DevConv::kFlipY, .vector = count_vector};

std::vector<double> random_points(size_t n) {
  std::mt19937 rng(42);
  // The ranges start below zero and go past the 2969 x 2099 coordinates that the raster benchmark
  // draws in, so many segments cross the page edges.
  std::uniform_real_distribution<double> x(-200.0, 3200.0), y(-200.0, 2300.0);
  std::vector<double> p(2 * n);
  for (size_t i = 0; i < n; ++i) {
    p[2 * i] = x(rng);
    p[2 * i + 1] = y(rng);
  }
  return p;
}

// Leaves the process in the benchmark folder, so relative file names used later resolve there.
PlotContext* start(const char* file) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  filmod("DELE");
  setfil(file);
  tlvini();
  errmod("PROT", "OFF");
  return qqgctx();
}

void BM_PenSegmentsToCounter(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  // A chain of n segments needs n + 1 points.
  const std::vector<double> p = random_points(n + 1);
  PlotContext* ctx = start("bench_counter.met");
  ctx->draw.pdops = &kCounter;
  for (auto _ : state) {
    g_ops = 0;
    qqmove(ctx, p[0], p[1]);
    for (size_t i = 1; i <= n; ++i) qqdraw(ctx, p[2 * i], p[2 * i + 1]);
    // Called before g_ops is read and inside the timing, so the pen's remaining work belongs to
    // this iteration.
    qqflsh(ctx);
    benchmark::DoNotOptimize(g_ops);
  }
  ctx->draw.pdops = qqdops(201);
  tlvfin();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_PenSegmentsToCounter)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PenSegmentsToVazazo(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<double> p = random_points(n + 1);
  for (auto _ : state) {
    // The plot is opened and ended in each iteration, so the time covers the complete file and not
    // just the segments.
    PlotContext* ctx = start("bench.met");
    qqmove(ctx, p[0], p[1]);
    for (size_t i = 1; i <= n; ++i) qqdraw(ctx, p[2 * i], p[2 * i + 1]);
    tlvfin();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
  // All iterations use the same file name, so this is the size of the last plot, read after tlvfin
  // has ended it.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("bench.met"));
}
BENCHMARK(BM_PenSegmentsToVazazo)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DashedSegmentsToCounter(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<double> p = random_points(n + 1);
  PlotContext* ctx = start("bench_dash.met");
  ctx->draw.pdops = &kCounter;
  // Set once before the loop; the line style then holds for all iterations.
  dash();
  for (auto _ : state) {
    qqmove(ctx, p[0], p[1]);
    for (size_t i = 1; i <= n; ++i) qqdraw(ctx, p[2 * i], p[2 * i + 1]);
    qqflsh(ctx);
  }
  ctx->draw.pdops = qqdops(201);
  tlvfin();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_DashedSegmentsToCounter)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
