// Map projections: the projection keys and the map setters, their
// defaults and resets, the check of map limits, the projected coordinates
// of every projection on a grid of points against PROJ on the unit sphere,
// and the points that must stay finite (poles, latitudes beyond 90, the
// far side of azimuthal maps, reference latitudes at the poles).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/constants.h"
#include "core/core.h"
#include "support/recording_test.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using Points = std::vector<std::pair<double, double>>;

class MapProjectionTest : public test::RecordingTest {
 protected:
  // A map of 1600 x 1200 plot units with its lower left corner at (300,
  // 1700) in the projection key; setup runs after projct.
  template <typename Setup>
  void map(const char* key, const double lim[8], Setup setup) {
    axspos(300, 1700);
    axslen(1600, 1200);
    projct(key);
    setup();
    grafmp(lim[0], lim[1], lim[2], lim[3], lim[4], lim[5], lim[6], lim[7]);
    ASSERT_EQ(ctx->core.nlevel, 2) << key;
  }
  void map(const char* key, const double lim[8]) {
    map(key, lim, [] {});
  }
  // The map-plane coordinates (unit sphere) of a point: the plot point
  // taken back through the map factor and origin.
  std::pair<double, double> plane(double lon, double lat) {
    double xp = 0, yp = 0;
    qqpos2(ctx, lon, lat, &xp, &yp);
    const AxisArea& a = ctx->axes;
    return {(xp - a.xaxofs[0]) / a.xaxfac[1], (a.xaxofs[1] - yp) / a.xaxfac[1]};
  }
};

// PROJ's forward projection of the points (longitude, latitude in degrees).
Points proj(const std::string& params, const Points& points) {
  {
    std::ofstream in("points.txt");
    char line[64];
    for (const auto& p : points) {
      std::snprintf(line, sizeof line, "%.12f %.12f\n", p.first, p.second);
      in << line;
    }
  }
  const test::ToolResult r = test::run_tool("proj " + params + " -f %.12f < points.txt");
  Points out;
  std::istringstream s(r.out);
  double x = 0, y = 0;
  while (s >> x >> y) out.push_back({x, y});
  return out;
}

Points grid(double lon1, double lon2, double lat1, double lat2, int n) {
  Points p;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) p.push_back({lon1 + i * (lon2 - lon1) / n, lat1 + j * (lat2 - lat1) / n});
  return p;
}

// ---- Keys and setters --------------------------------------------------------

TEST_F(MapProjectionTest, ProjectionKeysAndTheirCodes) {
  const std::pair<const char*, int> keys[] = {
      {"CYLI", 0},  {"MERC", 1},  {"exac", 2},  {"CORR", 3},  {"UTM", 4},   {"utm ", 4},  {"OBLI", 5},
      {"EQUA", 6},  {"MOLL", 10}, {"AITO", 11}, {"HAMM", 12}, {"WINK", 13}, {"SANS", 14}, {"ELLIPTIC", 15},
      {"CONF", 20}, {"ALBE", 21}, {"POLY", 22}, {"CONI", 23}, {"GNOM", 30}, {"ORTH", 31}, {"STER", 32},
      {"AZIM", 33}, {"LAMB", 34}, {"MYPR", 100}};
  for (const auto& [key, code] : keys) {
    projct(key);
    EXPECT_EQ(ctx->axes.nproj, code) << key;
  }
  capture();
  projct("UTMX");  // not the key "UTM " blank-filled
  projct("");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in projct!   (UTMX)\n"
                        " <<<< Warning 2: Incorrect parameter in projct!   ()\n");
  EXPECT_EQ(ctx->axes.nproj, 100);
}

TEST_F(MapProjectionTest, SettersCheckTheirRanges) {
  AxisArea& a = ctx->axes;
  capture();
  mappol(180.1, -90.1);
  mappol(180.2, 0);
  mappol(0, 90.2);
  mappol(std::nan(""), 0);
  EXPECT_EQ(a.xmappl[0], 180.1);
  EXPECT_EQ(a.xmappl[1], -90.1);
  mapref(-90.1, -0.1);  // south, up to the tolerance at the equator
  EXPECT_EQ(a.ncncst, -1);
  EXPECT_EQ(a.xmaprf[1], -0.1);
  mapref(-0.1, 0.1);    // touches the equator from both sides: accepted
  mapref(20, 20);       // equal latitudes: one standard parallel
  mapref(-0.2, 10);     // crosses the equator
  mapref(-91, -10);
  mapref(10, 90.2);
  mapsph(90);
  EXPECT_DOUBLE_EQ(a.xmapsp, 90 * kDegToRad);
  mapsph(0);
  mapsph(90.5);
  mapsph(-3);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in mappol!\n"
                        " <<<< Warning 2: Incorrect parameter in mappol!\n"
                        " <<<< Warning 2: Incorrect parameter in mappol!\n"
                        " <<<< Warning 2: Incorrect parameter in mapref!\n"
                        " <<<< Warning 2: Incorrect parameter in mapref!\n"
                        " <<<< Warning 2: Incorrect parameter in mapref!\n"
                        " <<<< Warning 2: Incorrect parameter in mapsph!\n"
                        " <<<< Warning 2: Incorrect parameter in mapsph!\n"
                        " <<<< Warning 2: Incorrect parameter in mapsph!\n");
  EXPECT_EQ(a.xmaprf[0], 20);
  EXPECT_EQ(a.xmaprf[1], 20);
  EXPECT_DOUBLE_EQ(a.xmapsp, 90 * kDegToRad);
}

TEST_F(MapProjectionTest, KeywordSetters) {
  AxisArea& a = ctx->axes;
  struct Case {
    void (*set)();
    const int32_t* field;
    int value;
  };
  const Case cases[] = {
      {[] { mapbas("GSHI"); }, &a.nmapbs, 2},       {[] { mapbas("mapf"); }, &a.nmapbs, 5},
      {[] { mapbas("TLVL"); }, &a.nmapbs, 0},       {[] { maplev("LAND"); }, &a.nmaplv, 1},
      {[] { maplev("RIVERS"); }, &a.nmaplv, 4},     {[] { maplev("BOTH"); }, &a.nmaplv, 0},
      {[] { maplev("LAKE"); }, &a.nmaplv, 2},       {[] { mapmod("GREAT"); }, &a.nmapmd, 2},
      {[] { mapmod("STRA"); }, &a.nmapmd, 0},       {[] { maplab("BOTH", "LATI"); }, &a.nmaplb, 3},
      {[] { maplab("RIGH", "latitude"); }, &a.nmaplb, 2}, {[] { mapopt("AUTO", "XAXIS"); }, &a.nmapxa, 1},
      {[] { mapopt("BORD", "WORLD"); }, &a.nmapwo, 1}, {[] { mapopt("BOTH", "WORL"); }, &a.nmapwo, 2},
      {[] { mapfil("/data/coast.txt", "MAPG"); }, &a.nmapft, 2},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(*c.field, c.value);
  }
  EXPECT_STREQ(a.cmapfl, "/data/coast.txt");
  // Wrong keys warn and change nothing; a wrong key of maplab or mapopt
  // is reported before its option is looked at.
  capture();
  mapbas("NONE");
  maplab("LEFT", "LONG");
  maplab("UP", "LATI");
  mapopt("BORD", "XAXI");  // BORD is an option of WORL only
  mapfil("x", "TEXT");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in mapbas!   (NONE)\n"
                        " <<<< Warning 2: Incorrect parameter in maplab!   (LONG)\n"
                        " <<<< Warning 2: Incorrect parameter in maplab!   (UP)\n"
                        " <<<< Warning 2: Incorrect parameter in mapopt!   (BORD)\n"
                        " <<<< Warning 2: Incorrect parameter in mapfil!   (TEXT)\n");
  EXPECT_EQ(a.nmapbs, 0);
  EXPECT_EQ(a.nmaplb, 2);
  EXPECT_EQ(a.nmapxa, 1);
  EXPECT_EQ(a.nmapft, 2);
  // A file name longer than 256 characters is cut.
  mapfil(std::string(300, 'm').c_str(), "GSHH");
  EXPECT_EQ(std::string(a.cmapfl), std::string(256, 'm'));
}

TEST_F(MapProjectionTest, LevelsOfTheSetters) {
  tlvfin();
  capture();
  projct("MERC");  // level 1 only
  mappol(10, 10);
  mapbas("GSHL");  // parameter routines store after the warning
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in projct!   ( 0)\n"
                        " <<<< Warning 3: Incorrect level in mappol!   ( 0)\n"
                        " <<<< Warning 3: Incorrect level in mapbas!   ( 0)\n");
  PlotContext* c = qqgctx();
  EXPECT_EQ(c->axes.nproj, 0);
  EXPECT_EQ(c->axes.nmapbs, 1);
  start_plot();
}

TEST_F(MapProjectionTest, DefaultsAtEveryPlotAndResets) {
  AxisArea& a = ctx->axes;
  projct("STER");
  mappol(10, 20);
  mapref(30, 60);
  mapsph(45);
  mapmod("GREA");
  maplab("BOTH", "LATI");
  mapopt("AUTO", "XAXI");
  mapopt("BOTH", "WORL");
  mapbas("GSHH");
  maplev("LAKE");
  mapfil("kept.txt", "GSHH");
  tlvfin();
  start_plot();
  EXPECT_EQ(a.nproj, 0);
  EXPECT_EQ(a.xmappl[0], 0);
  EXPECT_EQ(a.xmappl[1], 0);
  EXPECT_EQ(a.ncncst, 0);
  EXPECT_DOUBLE_EQ(a.xmapsp, 1.5707963500000002);
  EXPECT_EQ(a.nmapmd, 1);
  EXPECT_EQ(a.nmaplb, 0);
  EXPECT_EQ(a.nmapxa, 0);
  EXPECT_EQ(a.nmapwo, 0);
  EXPECT_EQ(a.nmapbs, 0);
  EXPECT_EQ(a.nmaplv, 0);
  EXPECT_EQ(a.nmapft, 0);
  EXPECT_STREQ(a.cmapfl, "kept.txt");  // the name itself is not reset

  projct("GNOM");
  mappol(10, 20);
  mapref(30, 60);
  mapsph(45);
  mapmod("STRA");
  reset("PROJCT");
  reset("MAPPOL");
  reset("MAPREF");
  reset("MAPSPH");
  reset("MAPMOD");
  EXPECT_EQ(a.nproj, 0);
  EXPECT_EQ(a.xmappl[0], 0);
  EXPECT_EQ(a.ncncst, 0);
  EXPECT_DOUBLE_EQ(a.xmapsp, 90 * kDegToRad);
  EXPECT_EQ(a.nmapmd, 1);
}

// ---- Limits --------------------------------------------------------------------

TEST_F(MapProjectionTest, LimitsAgainstTheProjectionClass) {
  struct Case {
    int code;
    double xa, xe, ya, ye;
    int warning;  // 0 accepted
  };
  const Case cases[] = {
      {1, 0, 0, -10, 10, 52},          {1, -10, 10, 5, 5, 52},          {1, -10, 10, 6, 5, 52},
      {0, -540.1, 540.1, -180.1, 180.1, 0}, {0, -541, 0, 0, 10, 2},        {0, 0, 10, 0, 181, 2},
      {1, -180, 180, -85.1, 85.1, 0},  {1, -180, 180, -85.2, 80, 2},    {2, -180, 180, -90.1, 90.1, 0},
      {4, -180, 180, -90.2, 0, 2},     {10, -180, 180.05, -90, 90, 0},   {10, -180, 181, -90, 90, 2},
      {13, 0, 540, -90, 90, 2},        {20, -20, 40, 35, 70, 0},        {20, -20, 40, -0.1, 70, 0},
      {21, -20, 40, -0.2, 70, 2},      {22, -20, 40, -70, 0.2, 2},      {23, -20, 40, -90.1, -10, 0},
      {30, -200, 200, -90, 1, 0},      // a latitude range above 90 skips the further tests
      {31, -90, 90.2, 0, 90, 2},       {32, -180.2, -90, 0, 90, 2},     {33, 90, 180.1, 0, 90, 0},
      {34, -30, 30, 60, 120, 0},      {34, -30, 30, 61, 121, 2},    {100, -30, 30, 95, 150, 2},
  };
  for (const Case& c : cases) {
    ctx->axes.nproj = c.code;
    capture();
    const int refused = qqmlim(ctx, c.xa, c.xe, c.ya, c.ye);
    const std::string out = captured();
    EXPECT_EQ(refused, c.warning != 0 ? 1 : 0) << c.code << " " << c.xa << " " << c.ya;
    if (c.warning == 0)
      EXPECT_EQ(out, "");
    else
      EXPECT_EQ(out.rfind(" <<<< Warning " + std::to_string(c.warning) + ": ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.warning != 0 ? 1 : 0);
  }
  // Limits that are not numbers are refused by every class.
  for (int code : {0, 1, 10, 20, 30, 100}) {
    ctx->axes.nproj = code;
    capture();
    EXPECT_EQ(qqmlim(ctx, 0, 10, std::nan(""), 50), 1);
    EXPECT_EQ(qqmlim(ctx, -INFINITY, 10, 0, 50), 1);
    const std::string out = captured();
    EXPECT_EQ(out.rfind(" <<<< Warning 2: Incorrect parameter", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
  }
}

TEST_F(MapProjectionTest, RefusedLimitsLeaveLevelOne) {
  projct("MERC");
  capture();
  grafmp(-180, 180, -180, 90, -89, 89, -60, 30);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in grafmp!\n");
  EXPECT_EQ(ctx->core.nlevel, 1);
  EXPECT_NE(ctx->axes.naxtyp, 2);
  // A zero step fails the axis check.
  capture();
  grafmp(-180, 180, -180, 0, -80, 80, -60, 30);
  EXPECT_EQ(captured(), " <<<< Warning 9: Step equal zero in grafmp!\n");
  EXPECT_EQ(ctx->core.nlevel, 1);
}

// ---- Against PROJ ----------------------------------------------------------------

struct ProjCase {
  const char* key;
  double lim[8];
  double pole[2];  // mappol before grafmp when pole[0] is not NaN
  const char* params;
  bool offset_x, offset_y;  // a constant shift of the plane is allowed
  Points points;
};

constexpr double kNoPole = std::numeric_limits<double>::quiet_NaN();

TEST_F(MapProjectionTest, ProjectedPointsAgreeWithProj) {
  if (!test::need_programs({"proj"})) return;
  const Points world = grid(-180, 180, -89.5, 89.5, 8);
  const Points mercator = grid(-180, 180, -80, 80, 8);
  const Points regional = grid(-30, 30, 10, 70, 6);
  const Points conic = grid(-20, 40, 35, 70, 6);
  const Points south = grid(-20, 40, -70, -35, 6);
  const Points globe = grid(-170, 170, -60, 80, 8);
  const ProjCase cases[] = {
      // Cylindrical and pseudo-cylindrical maps centred on 0 (Winkel tripel
      // with the standard parallel 40 degrees).
      {"MERC", {-180, 180, -180, 90, -80, 80, -80, 40}, {kNoPole}, "+proj=merc +R=1", false, false, mercator},
      {"EXAC", {-180, 180, -180, 90, -80, 80, -80, 40}, {kNoPole}, "+proj=eqc +R=1", false, false, mercator},
      {"CORR", {-180, 180, -180, 90, -80, 80, -80, 40}, {kNoPole}, "+proj=mill +R=1", false, false, mercator},
      {"EQUA", {-180, 180, -180, 90, -80, 80, -80, 40}, {kNoPole}, "+proj=cea +R=1", false, false, mercator},
      {"UTM", {0, 12, 0, 3, 0, 60, 0, 10}, {kNoPole}, "+proj=tmerc +lon_0=6 +k_0=0.9996 +R=1", false, false,
       grid(0, 12, 0, 60, 6)},
      {"OBLI", {-30, 30, -30, 10, -20, 20, -20, 10}, {20, 40},
       // PROJ names the longitude of the oblique pole plus 180 degrees.
       "+proj=ob_tran +o_proj=merc +o_lat_p=40 +o_lon_p=180 +lon_0=200 +R=1", true, false,
       grid(-30, 30, -20, 20, 6)},
      {"MOLL", {-180, 180, -180, 90, -90, 90, -90, 30}, {kNoPole}, "+proj=moll +R=1", false, false, world},
      {"ELLI", {-180, 180, -180, 90, -90, 90, -90, 30}, {kNoPole}, "+proj=eck4 +R=1", false, false, world},
      {"AITO", {-180, 180, -180, 90, -90, 90, -90, 30}, {kNoPole}, "+proj=aitoff +R=1", false, false, world},
      {"HAMM", {-180, 180, -180, 90, -90, 90, -90, 30}, {kNoPole}, "+proj=hammer +R=1", false, false, world},
      {"WINK", {-180, 180, -180, 90, -90, 90, -90, 30}, {kNoPole}, "+proj=wintri +lat_1=40 +R=1", false, false,
       world},
      {"SANS", {-180, 180, -180, 90, -90, 90, -90, 30}, {kNoPole}, "+proj=sinu +R=1", false, false, world},
      // The same maps centred on 60 degrees east.
      {"MOLL", {-120, 240, -120, 90, -90, 90, -90, 30}, {kNoPole}, "+proj=moll +lon_0=60 +R=1", false, false,
       grid(-119, 239, -89, 89, 8)},
      {"MERC", {0, 120, 0, 30, -60, 60, -60, 30}, {kNoPole}, "+proj=merc +lon_0=60 +R=1", false, false,
       grid(0, 120, -60, 60, 6)},
      // Conic maps: reference latitudes at 1/4 and 3/4 of the range, or set.
      {"CONF", {-20, 40, -20, 10, 35, 70, 35, 5}, {kNoPole},
       "+proj=lcc +lat_1=43.75 +lat_2=61.25 +lon_0=10 +R=1", false, true, conic},
      {"CONF", {-20, 40, -20, 10, -70, -35, -70, 5}, {kNoPole},
       "+proj=lcc +lat_1=-61.25 +lat_2=-43.75 +lon_0=10 +R=1", false, true, south},
      {"ALBE", {-20, 40, -20, 10, 35, 70, 35, 5}, {kNoPole},
       "+proj=aea +lat_1=43.75 +lat_2=61.25 +lon_0=10 +R=1", false, true, conic},
      {"CONI", {-20, 40, -20, 10, 35, 70, 35, 5}, {kNoPole},
       "+proj=eqdc +lat_1=43.75 +lat_2=61.25 +lon_0=10 +R=1", false, true, conic},
      // Regional azimuthal maps: the pole is the centre of the limits.
      {"GNOM", {-30, 30, -30, 10, 10, 70, 10, 10}, {kNoPole}, "+proj=gnom +lat_0=40 +R=1", false, false, regional},
      {"ORTH", {-30, 30, -30, 10, 10, 70, 10, 10}, {kNoPole}, "+proj=ortho +lat_0=40 +R=1", false, false, regional},
      {"STER", {-30, 30, -30, 10, 10, 70, 10, 10}, {kNoPole}, "+proj=stere +lat_0=40 +R=1", false, false, regional},
      {"AZIM", {-30, 30, -30, 10, 10, 70, 10, 10}, {kNoPole}, "+proj=aeqd +lat_0=40 +R=1", false, false, regional},
      {"LAMB", {-30, 30, -30, 10, 10, 70, 10, 10}, {kNoPole}, "+proj=laea +lat_0=40 +R=1", false, false, regional},
      // Hemispheres around an oblique pole and around the poles themselves.
      {"STER", {-180, 180, -180, 30, -90, 90, -90, 30}, {20, 40}, "+proj=stere +lat_0=40 +lon_0=20 +R=1", false,
       false, globe},
      {"LAMB", {-180, 180, -180, 30, -90, 90, -90, 30}, {-120, 40}, "+proj=laea +lat_0=40 +lon_0=-120 +R=1", false,
       false, globe},
      {"AZIM", {-180, 180, -180, 30, -90, 90, -90, 30}, {30, 90}, "+proj=aeqd +lat_0=90 +lon_0=30 +R=1", false, false,
       globe},
      {"AZIM", {-180, 180, -180, 30, -90, 90, -90, 30}, {30, -90}, "+proj=aeqd +lat_0=-90 +lon_0=30 +R=1", false,
       false, globe},
      {"GNOM", {-180, 180, -180, 30, -90, 90, -90, 30}, {-60, -30}, "+proj=gnom +lat_0=-30 +lon_0=-60 +R=1", false,
       false, grid(-110, -10, -70, 10, 6)},
  };
  for (const ProjCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.params);
    tlvfin();
    start_plot();
    map(c.key, c.lim, [&] {
      if (!std::isnan(c.pole[0])) mappol(c.pole[0], c.pole[1]);
    });
    const Points ref = proj(c.params, c.points);
    ASSERT_EQ(ref.size(), c.points.size());
    std::vector<std::pair<double, double>> ours;
    double sx = 0, sy = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
      ours.push_back(plane(c.points[i].first, c.points[i].second));
      sx += ref[i].first - ours[i].first;
      sy += ref[i].second - ours[i].second;
    }
    const double ox = c.offset_x ? sx / ref.size() : 0.0, oy = c.offset_y ? sy / ref.size() : 0.0;
    for (size_t i = 0; i < ref.size(); ++i) {
      const double tol = 1e-6 * std::max({1.0, std::fabs(ref[i].first), std::fabs(ref[i].second)});
      EXPECT_NEAR(ours[i].first + ox, ref[i].first, tol) << c.points[i].first << " " << c.points[i].second;
      EXPECT_NEAR(ours[i].second + oy, ref[i].second, tol) << c.points[i].first << " " << c.points[i].second;
    }
    endgrf();
  }
}

// ---- Points that stay finite ---------------------------------------------------

TEST_F(MapProjectionTest, MercatorAtAndBeyondThePoles) {
  const double lim[8] = {-180, 180, -180, 90, -80, 80, -80, 40};
  map("MERC", lim);
  // A latitude of 90 projects as 89.99 (in single precision); latitudes
  // closer to the pole than that, and beyond it, are held there as well.
  const auto pole = plane(0, f32(89.99)), south = plane(0, -f32(89.99));
  EXPECT_DOUBLE_EQ(plane(0, 90).second, pole.second);
  EXPECT_DOUBLE_EQ(plane(0, -90).second, south.second);
  EXPECT_NEAR(pole.second, std::log(std::tan((f32(89.99) / 2 + 45) * kDegToRad)), 1e-9);
  for (double lat : {89.9999999, 90.5, 135.0, 1e6, -1e9}) {
    const auto p = plane(20, lat);
    EXPECT_TRUE(std::isfinite(p.second)) << lat;
    EXPECT_DOUBLE_EQ(p.second, lat > 0 ? pole.second : south.second) << lat;
  }
}

TEST_F(MapProjectionTest, EveryProjectionStaysFiniteOffTheMap) {
  const char* keys[] = {"MERC", "EXAC", "CORR", "UTM", "OBLI", "EQUA", "MOLL", "AITO", "HAMM", "WINK", "SANS",
                        "ELLI", "CONF", "ALBE", "POLY", "CONI", "GNOM", "ORTH", "STER", "AZIM", "LAMB"};
  const double lats[] = {-1000, -181, -95, -90, -89.99999, 0, 45, 89.99999, 90, 95, 181, 1000};
  const double lons[] = {-720, -270, -180, -90, 0, 90, 180, 270, 720};
  for (const char* key : keys) {
    tlvfin();
    start_plot();
    const int code = (projct(key), ctx->axes.nproj);
    const double cyl[8] = {-180, 180, -180, 90, -80, 80, -80, 40}, con[8] = {-20, 40, -20, 10, 35, 70, 35, 5},
                 azi[8] = {-30, 30, -30, 10, 10, 70, 10, 10};
    const double* lim = code < 20 ? cyl : (code < 30 ? con : azi);
    if (code == kProjObli) mappol(20, 40);
    grafmp(lim[0], lim[1], lim[2], lim[3], lim[4], lim[5], lim[6], lim[7]);
    ASSERT_EQ(ctx->core.nlevel, 2) << key;
    for (double lon : lons)
      for (double lat : lats) {
        double xp = 0, yp = 0;
        qqpos2(ctx, lon, lat, &xp, &yp);
        EXPECT_TRUE(std::isfinite(xp) && std::isfinite(yp)) << key << " " << lon << " " << lat;
      }
    endgrf();
  }
}

TEST_F(MapProjectionTest, ConicReferenceLatitudesAtThePolesAndTheEquator) {
  const std::pair<double, double> refs[] = {{90, 90}, {0, 90}, {0, 0}, {-0.1, 0.1}, {89.999, 90}, {45, 45}};
  for (const char* key : {"CONF", "ALBE", "CONI", "POLY"}) {
    for (const auto& [r1, r2] : refs) {
      SCOPED_TRACE(std::string(key) + " " + std::to_string(r1) + " " + std::to_string(r2));
      tlvfin();
      start_plot();
      projct(key);
      mapref(r1, r2);
      capture();
      grafmp(-20, 40, -20, 10, 0, 90, 0, 30);
      EXPECT_EQ(captured(), "");
      ASSERT_EQ(ctx->core.nlevel, 2);
      EXPECT_TRUE(std::isfinite(ctx->axes.xaxfac[1]) && ctx->axes.xaxfac[1] > 0);
      for (int k = 0; k < 7; ++k) EXPECT_TRUE(std::isfinite(ctx->axes.xconic[k])) << k;
      for (double lon : {-180.0, -20.0, 10.0, 40.0, 190.0})
        for (double lat : {-95.0, -90.0, 0.0, 45.0, 90.0, 95.0}) {
          double xp = 0, yp = 0;
          qqpos2(ctx, lon, lat, &xp, &yp);
          EXPECT_TRUE(std::isfinite(xp) && std::isfinite(yp)) << lon << " " << lat;
        }
      endgrf();
    }
  }
}

TEST_F(MapProjectionTest, ConicConstantsOfOneAndTwoParallels) {
  projct("CONF");
  mapref(40, 40);
  grafmp(-20, 40, -20, 10, 35, 70, 35, 5);
  double u = 0, v = 60;
  qqconi(ctx, &u, &v);
  const double t1 = 50 * kDegToRad;
  EXPECT_EQ(ctx->axes.ncncst, 1);
  EXPECT_DOUBLE_EQ(ctx->axes.xconic[0], std::cos(t1));
  EXPECT_DOUBLE_EQ(ctx->axes.xconic[5], std::tan(t1) / std::pow(std::tan(t1 / 2), std::cos(t1)));
  endgrf();
  // The reference latitudes of mapref serve one grafmp only.
  grafmp(-20, 40, -20, 10, 35, 70, 35, 5);
  qqconi(ctx, &u, &v);
  EXPECT_EQ(ctx->axes.ncncst, 2);
  EXPECT_DOUBLE_EQ(ctx->axes.xmaprf[0], (90 - 43.75) * kDegToRad);
  EXPECT_DOUBLE_EQ(ctx->axes.xmaprf[1], (90 - 61.25) * kDegToRad);
  endgrf();
}

TEST_F(MapProjectionTest, AzimuthalDirectionsAndRadii) {
  // Pole at latitude 90: longitude lp + 90 lies to the right of the
  // centre, lp straight below (within the last places of a plot unit: the
  // degree factor is a little larger than pi / 180).
  const double lim[8] = {-180, 180, -180, 30, -90, 90, -90, 30};
  map("AZIM", lim, [] { mappol(30, 90); });
  const AxisArea& a = ctx->axes;
  double xp = 0, yp = 0;
  qqpos2(ctx, 120, 0, &xp, &yp);
  EXPECT_NEAR(xp - a.xaxofs[0], 90 * kDegToRad * a.xaxfac[1], 1e-4);
  EXPECT_NEAR(yp, a.xaxofs[1], 1e-4);
  qqpos2(ctx, 30, 45, &xp, &yp);
  EXPECT_NEAR(xp, a.xaxofs[0], 1e-4);
  EXPECT_NEAR(yp - a.xaxofs[1], 45 * kDegToRad * a.xaxfac[1], 1e-4);
  // The pole itself lies at the centre.
  qqpos2(ctx, 77, 90, &xp, &yp);
  EXPECT_NEAR(xp, a.xaxofs[0], 1e-4);
  EXPECT_NEAR(yp, a.xaxofs[1], 1e-4);
  endgrf();

  // An oblique pole: a longitude given beyond 180 degrees lies where the
  // same meridian lies (east of the pole stays east).
  map("STER", lim, [] { mappol(0, 45); });
  for (double lat : {-30.0, 10.0, 60.0}) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    qqpos2(ctx, 270, lat, &x1, &y1);
    qqpos2(ctx, -90, lat, &x2, &y2);
    // (The degree factor is a little larger than pi / 180, so 270 and -90
    // differ in the last places of a plot unit.)
    EXPECT_NEAR(x1, x2, 1e-3) << lat;
    EXPECT_NEAR(y1, y2, 1e-3) << lat;
    qqpos2(ctx, -200, lat, &x1, &y1);
    qqpos2(ctx, 160, lat, &x2, &y2);
    EXPECT_NEAR(x1, x2, 1e-3) << lat;
    EXPECT_GT(x1, a.xaxofs[0]) << lat;
  }
  endgrf();

  // The far side of an orthographic map lies outside the visible circle
  // at the radius 2 - sin(d).
  map("ORTH", lim, [] { mappol(0, 0); });
  qqpos2(ctx, 120, 0, &xp, &yp);
  EXPECT_NEAR(xp - a.xaxofs[0], (2 - std::sin(120 * kDegToRad)) * a.xaxfac[1], 1e-6);
  EXPECT_DOUBLE_EQ(qqazrf(ctx, 0.5), std::sin(0.5));
  endgrf();

  // Gnomonic and stereographic radii stay finite at the horizon and the
  // antipode.
  map("GNOM", lim, [] { mappol(0, 0); });
  EXPECT_TRUE(std::isfinite(qqazrf(ctx, kPi / 2)));
  EXPECT_GT(qqazrf(ctx, kPi / 2), 5000);
  EXPECT_GT(qqazrf(ctx, 3.0), 0);  // held inside the horizon, not turned over
  endgrf();
  map("STER", lim, [] { mappol(0, 90); });
  EXPECT_TRUE(std::isfinite(qqazrf(ctx, 180 * kDegToRad)));
  EXPECT_GT(qqazrf(ctx, 180 * kDegToRad), 1e4);
  qqpos2(ctx, 0, -90, &xp, &yp);
  EXPECT_TRUE(std::isfinite(xp) && std::isfinite(yp));
  EXPECT_GT(yp, a.xaxofs[1]);  // below the centre, where meridian 0 runs
}

}  // namespace
}  // namespace talvek
