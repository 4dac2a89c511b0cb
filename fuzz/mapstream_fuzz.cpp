// The value stream of the built-in map files (borders, continents, regions).
#include "draw/mapfile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  PlotContext* ctx = fuzz::quiet_context();
  FILE* fp = fuzz::memory_file(data, size);
  if (!fp) return 0;
  MapStream s;
  qqmsop(&s, fp);
  double lon = 0.0, lat = 0.0, sum = 0.0;
  int id = 0, item = 0;
  while ((item = qqmsnx(ctx, &s, &lon, &lat, &id)) != kMapItemEnd) sum += item == kMapItemPoint ? lon + lat : id;
  std::fclose(fp);
  return sum == 0.5 ? 0 : 0;
}
