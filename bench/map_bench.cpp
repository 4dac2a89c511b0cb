// Map projections: 10^6 longitude/latitude points through the position
// transform of a map in four projections (one per class), a map axis
// system with its full grid, the shipped coastlines and borders (world) and
// the shaded land and sea (shdmap) into a counting output.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"

using namespace talvek;

namespace {

long g_ops = 0;
void count_vector(PlotContext*, double, double, int) { ++g_ops; }
const DeviceOps kCounter = {.name = "counter", .conv = DevConv::kFlipY, .vector = count_vector};

const char* const kKeys[] = {"MERC", "MOLL", "CONF", "STER"};

PlotContext* start_map(int key) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  filmod("DELE");
  setfil("bench_map.met");
  tlvini();
  errmod("PROT", "OFF");
  PlotContext* ctx = qqgctx();
  ctx->draw.pdops = &kCounter;
  axspos(300, 1900);
  axslen(2400, 1600);
  projct(kKeys[key]);
  if (key == 3) mappol(10, 50);
  if (key == 2)
    grafmp(-20, 40, -20, 10, 35, 70, 35, 5);
  else
    grafmp(-180, 180, -180, 30, key == 0 ? -80 : -90, key == 0 ? 80 : 90, -60, 30);
  return ctx;
}

void finish(PlotContext* ctx) {
  endgrf();
  ctx->draw.pdops = qqdops(201);
  tlvfin();
}

void BM_MapPoints(benchmark::State& state) {
  const int key = static_cast<int>(state.range(0));
  constexpr size_t n = 1000000;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> lon(-180.0, 180.0), lat(-89.0, 89.0);
  std::vector<double> p(2 * n);
  for (size_t i = 0; i < n; ++i) {
    p[2 * i] = lon(rng);
    p[2 * i + 1] = lat(rng);
  }
  PlotContext* ctx = start_map(key);
  for (auto _ : state) {
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
      double xp = 0.0, yp = 0.0;
      qqpos2(ctx, p[2 * i], p[2 * i + 1], &xp, &yp);
      sum += xp + yp;
    }
    benchmark::DoNotOptimize(sum);
  }
  finish(ctx);
  state.SetLabel(kKeys[key]);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_MapPoints)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MapGrid(benchmark::State& state) {
  const int key = static_cast<int>(state.range(0));
  PlotContext* ctx = start_map(key);
  for (auto _ : state) {
    g_ops = 0;
    gridmp(3, 3);
    benchmark::DoNotOptimize(g_ops);
  }
  finish(ctx);
  state.SetLabel(kKeys[key]);
}
BENCHMARK(BM_MapGrid)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The low-resolution coastlines, lakes and national borders of the data
// folder: about 92,000 shoreline points and 7,600 border points a call.
void BM_World(benchmark::State& state) {
  const int key = static_cast<int>(state.range(0));
  PlotContext* ctx = start_map(key);
  mapopt("BOTH", "WORL");
  for (auto _ : state) {
    g_ops = 0;
    world();
    benchmark::DoNotOptimize(g_ops);
  }
  state.counters["vectors"] = static_cast<double>(g_ops);
  finish(ctx);
  state.SetLabel(kKeys[key]);
}
BENCHMARK(BM_World)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Land from the continent file, land and sea from the shorelines: each a
// scan-line fill of every polygon at once.
void BM_ShadeMap(benchmark::State& state) {
  static const char* const kShades[] = {"LAND", "SEA", "GSHL", "LSEA"};
  const int shade = static_cast<int>(state.range(0));
  PlotContext* ctx = start_map(1);
  shdpat(16);
  for (auto _ : state) {
    g_ops = 0;
    shdmap(kShades[shade]);
    benchmark::DoNotOptimize(g_ops);
  }
  state.counters["vectors"] = static_cast<double>(g_ops);
  finish(ctx);
  state.SetLabel(kShades[shade]);
}
BENCHMARK(BM_ShadeMap)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
