// Map settings: the projection (projct), the pole of azimuthal maps
// (mappol), the reference latitudes of conic maps (mapref), the visible
// radius of azimuthal maps (mapsph), the map data and how map lines are
// drawn (mapbas, mapfil, maplev, mapmod), the latitude labels of curved
// maps (maplab) and the map options (mapopt); their defaults and resets.
#include <cmath>
#include <cstring>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/core.h"
#include "talvek.h"

namespace talvek {

namespace {

// The codes of the keys of projct, in the order of the key list.
constexpr char kProjectionKeys[] =
    "CYLI+MERC+EXAC+CORR+UTM +OBLI+EQUA+MOLL+AITO+HAMM+WINK+"
    "SANS+ELLI+CONF+ALBE+POLY+CONI+GNOM+ORTH+STER+AZIM+LAMB+MYPR";
constexpr int kProjectionCodes[23] = {kProjCyli, kProjMerc, kProjExac, kProjCorr, kProjUtm,  kProjObli,
                                      kProjEqua, kProjMoll, kProjAito, kProjHamm, kProjWink, kProjSans,
                                      kProjElli, kProjConf, kProjAlbe, kProjPoly, kProjConi, kProjGnom,
                                      kProjOrth, kProjSter, kProjAzim, kProjLamb, kProjUser};

void pole(PlotContext* ctx) {
  ctx->axes.xmappl[0] = 0.0;
  ctx->axes.xmappl[1] = 0.0;
}

void sphere(PlotContext* ctx) { ctx->axes.xmapsp = 90.0 * ctx->core.xdeg; }

// A range check of a double: warning 2 (nothing stored) when the value is
// outside low..high or not a number.
bool outside(PlotContext* ctx, double v, double low, double high) {
  if (v >= low && v <= high) return false;
  qqwarn(ctx, 2);
  return true;
}

}  // namespace

void qqmpdf(PlotContext* ctx) {
  AxisArea& x = ctx->axes;
  x.nproj = kProjCyli;
  x.nmaplv = 0;
  x.nmapft = 0;
  x.nmapbs = 0;
  pole(ctx);
  x.ncncst = 0;
  x.nmaplb = 0;
  x.nmapmd = 1;
  x.nmapxa = 0;
  x.nmapwo = 0;
  sphere(ctx);
}

int qqmprs(PlotContext* ctx, const char* key) {
  auto is = [key](const char* k) { return std::strncmp(key, k, 4) == 0; };
  AxisArea& x = ctx->axes;
  if (is("MAPM"))
    x.nmapmd = 1;
  else if (is("MAPP"))
    pole(ctx);
  else if (is("MAPR"))
    x.ncncst = 0;
  else if (is("MAPS"))
    sphere(ctx);
  else if (is("PROJ"))
    x.nproj = kProjCyli;
  else
    return 0;
  return 1;
}

}  // namespace talvek

using namespace talvek;

extern "C" void projct(const char* key) {
  PlotContext* ctx = qqlevl(1, 1, "projct");
  if (!ctx) return;
  const int k = qqkeyw(ctx, kProjectionKeys, 23, key);
  if (k > 0) ctx->axes.nproj = kProjectionCodes[k - 1];
}

extern "C" void mappol(double lon, double lat) {
  PlotContext* ctx = qqlevl(1, 1, "mappol");
  if (!ctx || outside(ctx, lon, -180.1, 180.1) || outside(ctx, lat, -90.1, 90.1)) return;
  ctx->axes.xmappl[0] = lon;
  ctx->axes.xmappl[1] = lat;
}

extern "C" void mapref(double ylower, double yupper) {
  PlotContext* ctx = qqlevl(1, 1, "mapref");
  if (!ctx) return;
  // Both on one side of the equator (a tenth of a degree of tolerance).
  if (!(ylower >= -90.1) || !(yupper <= 90.1) || (ylower < -0.1 && yupper > 0.1)) {
    qqwarn(ctx, 2);
    return;
  }
  AxisArea& x = ctx->axes;
  x.xmaprf[0] = ylower;
  x.xmaprf[1] = yupper;
  x.ncncst = -1;
}

extern "C" void mapsph(double angle) {
  PlotContext* ctx = qqlevl(1, 1, "mapsph");
  if (!ctx) return;
  if (!(angle > 0.0 && angle <= 90.0)) {
    qqwarn(ctx, 2);
    return;
  }
  ctx->axes.xmapsp = angle * ctx->core.xdeg;
}

extern "C" void mapbas(const char* key) {
  PlotContext* ctx = qqpctx("mapbas");
  const int k = qqkeyw(ctx, "TLVL+GSHL+GSHI+GSHH+GSHF+MAPF", 6, key);
  if (k > 0) ctx->axes.nmapbs = k - 1;
}

extern "C" void mapfil(const char* file, const char* key) {
  PlotContext* ctx = qqpctx("mapfil");
  const int k = qqkeyw(ctx, "GSHH+MAPG", 2, key);
  if (k == 0) return;
  ctx->axes.nmapft = k;
  qqscpy(ctx->axes.cmapfl, file ? file : "", 256);
}

extern "C" void maplab(const char* option, const char* key) {
  PlotContext* ctx = qqpctx("maplab");
  if (qqkeyw(ctx, "LATI", 1, key) == 0) return;
  const int k = qqkeyw(ctx, "NONE+LEFT+RIGH+BOTH", 4, option);
  if (k > 0) ctx->axes.nmaplb = k - 1;
}

extern "C" void maplev(const char* key) {
  PlotContext* ctx = qqpctx("maplev");
  static const int kLevels[5] = {0, 1, 2, 0, 4};
  const int k = qqkeyw(ctx, "ALL +LAND+LAKE+BOTH+RIVE", 5, key);
  if (k > 0) ctx->axes.nmaplv = kLevels[k - 1];
}

extern "C" void mapmod(const char* key) {
  PlotContext* ctx = qqpctx("mapmod");
  const int k = qqkeyw(ctx, "STRA+INTE+GREA", 3, key);
  if (k > 0) ctx->axes.nmapmd = k - 1;
}

extern "C" void mapopt(const char* option, const char* key) {
  PlotContext* ctx = qqpctx("mapopt");
  const int which = qqkeyw(ctx, "XAXI+WORL", 2, key);
  if (which == 1) {
    const int k = qqkeyw(ctx, "STAN+AUTO", 2, option);
    if (k > 0) ctx->axes.nmapxa = k - 1;
  } else if (which == 2) {
    const int k = qqkeyw(ctx, "COAS+BORD+BOTH", 3, option);
    if (k > 0) ctx->axes.nmapwo = k - 1;
  }
}
