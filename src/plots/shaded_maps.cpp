// Shaded maps: shdmap (continents, lakes, land and sea) and the region
// routines of the continents and of the states of the USA.
#include "axes/maps.h"
#include "axes/axes.h"
#include "core/core.h"
#include "talvek.h"

using namespace talvek;

// Turns the key into its position in a fixed list and hands it, counted from zero, to one of two
// drawing routines; the region routines further down share one argument check and differ only in
// the constants they pass.
extern "C" void shdmap(const char* key) {
  PlotContext* ctx = qqlevl(2, 3, "shdmap");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "ALL +ANTA+AFRI+EURA+AUST+EURO+NORT+SOUT+LAKE+LAND+SEA +GSHL+GSHI+GSHH+LSEA+ISEA+HSEA", 17,
                       key);
  if (k == 0) return;
  // The order of the key list matters: ALL to SEA, positions 1 to 11, go on as 0 to 10, while GSHL
  // at 12 reaches qqmshd as 11.
  if (k <= 11) {
    qqshmp(ctx, k - 1);
    return;
  }
  const bool clip = !qqppsd(ctx->axes.nproj);
  if (clip) qqclpa(ctx, 0);
  qqmshd(ctx, k - 1);
  // Tests the same flag as before the drawing, so the two qqclpa calls stay paired.
  if (clip) qqclpa(ctx, 1);
}

namespace {

// Region set, highest identifier and map file of each region routine.
void regions(const char* name, const int* ids, const int* patterns, const int* colours, int n, int set, int highest,
             int file) {
  PlotContext* ctx = qqlevl(2, 3, name);
  if (!ctx) return;
  // Null arrays are accepted when n is zero or negative; such an n reaches qqshdc unchanged.
  if (n > 0 && (!ids || !patterns || !colours)) {
    qqwint(ctx, 2, n);
    return;
  }
  qqshdc(ctx, ids, patterns, colours, n, set, highest, file);
}

}  // namespace

extern "C" void shdafr(const int* inray, const int* ipray, const int* icray, int n) {
  regions("shdafr", inray, ipray, icray, n, 1, 52, 4);
}
extern "C" void shdasi(const int* inray, const int* ipray, const int* icray, int n) {
  regions("shdasi", inray, ipray, icray, n, 2, 51, 5);
}
extern "C" void shdaus(const int* inray, const int* ipray, const int* icray, int n) {
  regions("shdaus", inray, ipray, icray, n, 3, 14, 6);
}
// File numbers do not follow set numbers: set 4 takes file 2, set 3 file 6.
extern "C" void shdeur(const int* inray, const int* ipray, const int* icray, int n) {
  regions("shdeur", inray, ipray, icray, n, 4, 52, 2);
}
extern "C" void shdnor(const int* inray, const int* ipray, const int* icray, int n) {
  regions("shdnor", inray, ipray, icray, n, 5, 32, 7);
}
extern "C" void shdsou(const int* inray, const int* ipray, const int* icray, int n) {
  regions("shdsou", inray, ipray, icray, n, 6, 13, 8);
}
extern "C" void shdusa(const int* inray, const int* ipray, const int* icray, int n) {
  regions("shdusa", inray, ipray, icray, n, 7, 51, 3);
}
