// Text map files.
#include "draw/mapfile.h"
#include "fuzz_support.h"

// Reads items until kMapgEnd; the sum and its final comparison make use of the values read, while
// the result is zero either way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace talvek;
  fuzz::quiet_context();
  FILE* fp = fuzz::memory_file(data, size);
  if (!fp) return 0;
  double lon = 0.0, lat = 0.0, sum = 0.0;
  int item = 0, damage = 0;
  while ((item = qqmgnx(fp, &lon, &lat, &damage)) != kMapgEnd) sum += item == kMapgPoint ? lon + lat : 1.0;
  sum += damage;
  std::fclose(fp);
  return sum == 0.5 ? 0 : 0;
}
