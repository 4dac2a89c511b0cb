// Shaded 3-D output: a lit sphere of n x n/2 facets through the z-buffer
// of a raster picture, through the depth list of a PDF page, and collected
// for a PLY file (the vertex merge through its hash table), each from
// tlvini to tlvfin.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "talvek.h"

namespace {

enum class Path { kZBuffer, kDepthList, kPly };

void sphere(benchmark::State& state, Path path) {
  const int n = static_cast<int>(state.range(0));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  for (auto _ : state) {
    metafl(path == Path::kDepthList ? "PDF" : "VIRT");
    filmod("DELE");
    setfil("bench_sphere.pdf");
    imgfmt("RGB");
    tlvini();
    errmod("PROT", "OFF");
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    light("ON");
    shdmod("OFF", "CULL");
    if (path == Path::kPly) plyini("STAN");
    if (path == Path::kDepthList)
      dbfini();
    else
      zbfini();
    sphe3d(5, 5, 5, 4, n, n / 2);
    if (path == Path::kDepthList)
      dbffin();
    else
      zbffin();
    if (path == Path::kPly) plyfin("bench_sphere.ply", "sphere");
    endgrf();
    tlvfin();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n * (n / 2));
}

void BM_SphereZBuffer(benchmark::State& state) { sphere(state, Path::kZBuffer); }
void BM_SphereDepthListPdf(benchmark::State& state) { sphere(state, Path::kDepthList); }
void BM_SpherePly(benchmark::State& state) { sphere(state, Path::kPly); }

}  // namespace

BENCHMARK(BM_SphereZBuffer)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereDepthListPdf)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpherePly)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);
