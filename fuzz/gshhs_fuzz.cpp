// Shoreline and river files: polygon headers of every version and points.
#include "draw/mapfile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  PlotContext* ctx = fuzz::quiet_context();
  FILE* fp = fuzz::memory_file(data, size);
  if (!fp) return 0;
  GshhsFile g;
  qqgsop(ctx, &g, fp);
  GshhsHeader h;
  double lon[64], lat[64], sum = 0.0;
  int polygons = 0;
  while (qqgshd(ctx, &g, &h) == 1) {
    // Every other polygon is skipped unread, the rest read in pieces.
    if (++polygons % 2 == 0) continue;
    int got = 0;
    while ((got = qqgspt(&g, lon, lat, 64)) > 0)
      for (int i = 0; i < got; ++i) sum += lon[i] + lat[i];
  }
  std::fclose(fp);
  return sum == 0.5 ? 0 : 0;
}
