// A curve of 10^6 points written whole as a CGM, HPGL, Java source, SVG and
// PostScript file (tlvini to tlvfin), with the size of the file written.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "talvek.h"

namespace {

// Builds the curve once, then times the whole life of a plot for each pass, from choosing the
// format to closing the file. The registered wrappers differ only in format keyword and file name,
// so their times and sizes can be compared directly. n must be at least 2, as the x step divides
// by n - 1.
void write_curve(benchmark::State& state, const char* format, const char* file) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    x[static_cast<size_t>(i)] = 100.0 * i / (n - 1);
    // The sum stays within -1.3 to 1.3, inside the y axis of -1.5 to 1.5.
    y[static_cast<size_t>(i)] = std::sin(i * 0.001) + 0.3 * std::sin(i * 0.037);
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "talvek_bench";
  std::filesystem::create_directories(dir);
  // setfil gets a bare name, so the working directory must be dir for the size lookup after the
  // loop to find the file.
  std::filesystem::current_path(dir);
  for (auto _ : state) {
    metafl(format);
    filmod("DELE");
    setfil(file);
    tlvini();
    errmod("PROT", "OFF");
    graf(0, 100, 0, 20, -1.5, 1.5, -1.5, 0.5);
    curve(x.data(), y.data(), n);
    endgrf();
    tlvfin();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  // Every pass reuses one name, so this is the size of a single file, in units of 10^6 bytes.
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(dir / file)) / 1e6;
}

void BM_CurveToCgm(benchmark::State& state) { write_curve(state, "CGM", "bench_curve.cgm"); }
void BM_CurveToHpgl(benchmark::State& state) { write_curve(state, "HPGL", "bench_curve.hpg"); }
void BM_CurveToJava(benchmark::State& state) { write_curve(state, "JAVA", "bench_curve.java"); }
void BM_CurveToSvg(benchmark::State& state) { write_curve(state, "SVG", "bench_curve.svg"); }
void BM_CurveToPs(benchmark::State& state) { write_curve(state, "PS", "bench_curve.ps"); }

BENCHMARK(BM_CurveToCgm)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveToHpgl)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveToJava)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveToSvg)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveToPs)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
