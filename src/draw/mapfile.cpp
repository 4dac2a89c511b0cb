// Map data files: the built-in map files and shorelines of the data folder,
// and the user map file.
#include "draw/mapfile.h"

#include <cstring>

#include "core/core.h"

namespace talvek {

FILE* qqopmf(PlotContext* ctx, int number) {
  char folder[257];
  qqdata(ctx, folder, 256);
  char path[257];
  qqscpy(path, folder, 256);
  static const char* const kShore[4] = {"gshhs_l.b", "gshhs_i.b", "gshhs_h.b", "gshhs_f.b"};
  static const char* const kRivers[4] = {"wdb_rivers_l.b", "wdb_rivers_i.b", "wdb_rivers_h.b", "wdb_rivers_f.b"};
  const AxisArea& a = ctx->axes;
  const char* mode = "rb";
  if (number >= 0 && number <= 17) {
    qqscat(path, "/map/map", 256);
    char num[8];
    qqicha(number, num, sizeof num, 0, 0);
    qqscat(path, num, 256);
    qqscat(path, ".dat", 256);
  } else if (number >= 21 && number <= 24) {
    qqscat(path, "/map/", 256);
    qqscat(path, (a.nmaplv == 4 ? kRivers : kShore)[number - 21], 256);
  } else if (number == 25 && a.nmapft != 0) {
    qqscpy(path, a.cmapfl, 256);
    if (a.nmapft == 2) mode = "r";
  } else {
    qqwstr(ctx, 36, number == 25 ? a.cmapfl : folder);
    return nullptr;
  }
  FILE* fp = std::fopen(path, mode);
  if (!fp) qqwstr(ctx, 36, path);
  return fp;
}

int qqrdi4(PlotContext* /*ctx*/, void* buffer, int n, FILE* fp) {
  if (n <= 0) return std::feof(fp) ? 1 : 0;
  const size_t got = std::fread(buffer, 4, static_cast<size_t>(n), fp);
  return (got < static_cast<size_t>(n) || std::feof(fp)) ? 1 : 0;
}

}  // namespace talvek
