// Filled contours of triangles, isosurfaces and stream lines on triangle
// meshes: confll of 10 levels on the Delaunay triangles of 10^5 random
// points into a counting output, isopts of a sphere on a 64^3 grid, and
// evenly spaced stream lines of a vortex on a mesh of 2,500 points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "talvek.h"
#include "counting_output.h"

using namespace talvek;
using namespace bench;

namespace {

// Each benchmark prepares its input first, opens a plot context, sets up axes and then repeats one
// library call in the timed loop, so setup stays out of the measurement. The two mesh benchmarks
// zero the shared g_ops at the start of each pass, so their counters give the output of the last
// pass, not a sum.
PlotContext* start() { return start_counting("bench_trifill.met", &kPolygonCounter); }
void finish(PlotContext* ctx) { finish_counting(ctx); }

// The fixed seed gives the same points on every run, so timings stay comparable.
struct Mesh {
  std::vector<double> x, y, z;
  std::vector<int> i1, i2, i3;
  explicit Mesh(int n) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    for (int k = 0; k < n; ++k) {
      x.push_back(u(rng));
      y.push_back(u(rng));
      z.push_back(std::sin(x.back() / 150.0) * std::cos(y.back() / 110.0) + x.back() / 2000.0);
    }
    // A triangulation of n points has fewer than 2n triangles, so this leaves room to spare; the
    // arrays are then cut to nt, which makes i1.size() the triangle count.
    const int nmax = 2 * n + 1;
    i1.resize(nmax);
    i2.resize(nmax);
    i3.resize(nmax);
    const int nt = triang(x.data(), y.data(), n, i1.data(), i2.data(), i3.data(), nmax);
    i1.resize(nt);
    i2.resize(nt);
    i3.resize(nt);
  }
};

void BM_ConfllRandomPoints(benchmark::State& state) {
  // Static because the benchmark library may call this function several times while it settles the
  // iteration count; the mesh is built once.
  static const Mesh m(100000);
  std::vector<double> levels;
  // z lies within -1 to 1.5, and dividing by 11 keeps the levels off both ends: about -0.773 for k
  // = 1 up to 1.273 for k = 10.
  for (int k = 1; k <= 10; ++k) levels.push_back(-1.0 + 2.5 * k / 11);
  PlotContext* ctx = start();
  graf(0, 1000, 0, 200, 0, 1000, 0, 200);
  for (auto _ : state) {
    g_ops = 0;
    confll(m.x.data(), m.y.data(), m.z.data(), static_cast<int>(m.x.size()), m.i1.data(), m.i2.data(),
           m.i3.data(), static_cast<int>(m.i1.size()), levels.data(), 10);
    benchmark::DoNotOptimize(g_ops);
  }
  state.counters["triangles"] = static_cast<double>(m.i1.size());
  state.counters["fills"] = static_cast<double>(g_ops);
  endgrf();
  finish(ctx);
}
BENCHMARK(BM_ConfllRandomPoints)->Unit(benchmark::kMillisecond);

void BM_IsoptsSphere(benchmark::State& state) {
  const int n = 64;
  std::vector<double> p(n), w(static_cast<size_t>(n) * n * n);
  for (int i = 0; i < n; ++i) p[i] = -1 + 2.0 * i / (n - 1);
  // The last index runs fastest. w holds the squared distance from the origin, so level 0.5 is a
  // sphere of radius about 0.707, closed inside the cube.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) w[(static_cast<size_t>(i) * n + j) * n + k] = p[i] * p[i] + p[j] * p[j] + p[k] * p[k];
  const int nmax = 300000;
  std::vector<double> xt(nmax), yt(nmax), zt(nmax);
  PlotContext* ctx = start();
  graf3d(-1, 1, -1, 0.5, -1, 1, -1, 0.5, -1, 1, -1, 0.5);
  int count = 0;
  for (auto _ : state) {
    isopts(p.data(), n, p.data(), n, p.data(), n, w.data(), 0.5, xt.data(), yt.data(), zt.data(), nmax, &count);
    benchmark::DoNotOptimize(count);
  }
  state.counters["vertices"] = count;
  endgrf();
  finish(ctx);
}
BENCHMARK(BM_IsoptsSphere)->Unit(benchmark::kMillisecond);

void BM_StmtriAutomatic(benchmark::State& state) {
  static const Mesh m(2500);
  std::vector<double> u(m.x.size()), v(m.x.size());
  // Rotation about (500, 500) with a weaker inward pull: at (600, 500) the vector is (-20, 100),
  // so the lines spiral inwards.
  for (size_t k = 0; k < m.x.size(); ++k) {
    u[k] = -(m.y[k] - 500) - 0.2 * (m.x[k] - 500);
    v[k] = (m.x[k] - 500) - 0.2 * (m.y[k] - 500);
  }
  PlotContext* ctx = start();
  graf(0, 1000, 0, 200, 0, 1000, 0, 200);
  for (auto _ : state) {
    g_ops = 0;
    stmtri(u.data(), v.data(), m.x.data(), m.y.data(), static_cast<int>(m.x.size()), m.i1.data(), m.i2.data(),
           m.i3.data(), static_cast<int>(m.i1.size()), nullptr, nullptr, 0);
    benchmark::DoNotOptimize(g_ops);
  }
  state.counters["segments"] = static_cast<double>(g_ops);
  endgrf();
  finish(ctx);
}
BENCHMARK(BM_StmtriAutomatic)->Unit(benchmark::kMillisecond);

}  // namespace
