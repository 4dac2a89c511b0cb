// Map axis systems: the scaling factor and origin of a map of every
// projection class, the curved frames and backgrounds, ticks where the
// meridians and parallels meet the axis lines, the single map axes, the
// latitude labels beside curved maps, the X axis fitted to the map, the
// grid of meridians and parallels (its line counts, its bounds, steps of
// the wrong sign and steps too small to draw), and the way back from plot
// to map coordinates.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "axes/axes.h"
#include "axes/maps.h"
#include "core/constants.h"
#include "core/core.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using Polylines = std::vector<std::vector<std::pair<double, double>>>;

class MapAxesTest : public test::RecordingTest {
 protected:
  // A map of 1600 x 1200 plot units with its lower left corner at (300,
  // 1700): the centre of the rectangle is (1100, 1100).
  void map(const char* key, double xa, double xe, double xor_, double xstep, double ya, double ye, double yor,
           double ystep) {
    axspos(300, 1700);
    axslen(1600, 1200);
    projct(key);
    grafmp(xa, xe, xor_, xstep, ya, ye, yor, ystep);
    ASSERT_EQ(ctx->core.nlevel, 2) << key;
  }
  std::pair<double, double> at(double lon, double lat) {
    double xp = 0, yp = 0;
    qqpos2(ctx, lon, lat, &xp, &yp);
    return {xp, yp};
  }
  // The polylines one drawing step sends to the output.
  template <typename Draw>
  Polylines lines_of(Draw draw) {
    qqflsh(ctx);
    test::recorded().clear();
    draw();
    qqflsh(ctx);
    Polylines p = joined(test::recorded_polylines());
    test::recorded().clear();
    return p;
  }
  // The pen hands a long line to the output in pieces of 100 points, each
  // piece starting at the last point of the one before: joined again.
  static Polylines joined(const Polylines& pieces) {
    Polylines out;
    bool continues = false;
    for (const auto& piece : pieces) {
      if (continues && !out.empty() && piece.front() == out.back().back())
        out.back().insert(out.back().end(), piece.begin() + 1, piece.end());
      else
        out.push_back(piece);
      continues = piece.size() == 100;
    }
    return out;
  }
  static double deg() { return kDegToRad; }
};

// Every point of the polylines that draw (a lone move leaves no ink).
std::vector<std::pair<double, double>> points(const Polylines& lines) {
  std::vector<std::pair<double, double>> p;
  for (const auto& l : lines)
    if (l.size() > 1) p.insert(p.end(), l.begin(), l.end());
  return p;
}

// ---- Scaling of each class ------------------------------------------------------

TEST_F(MapAxesTest, LinearMapWithoutProjection) {
  map("CYLI", -180, 180, -180, 90, -90, 90, -90, 30);
  const AxisArea& a = ctx->axes;
  EXPECT_EQ(a.naxtyp, 2);
  EXPECT_EQ(a.nmapfr, 0);
  EXPECT_DOUBLE_EQ(a.xaxfac[0], 1599.0 / 360);
  EXPECT_DOUBLE_EQ(a.xaxfac[1], 1199.0 / 180);
  EXPECT_EQ(a.xaxofs[0], 300);
  EXPECT_EQ(a.xaxofs[1], 1700);
  // Each axis with its own factor.
  EXPECT_DOUBLE_EQ(at(0, 0).first, 300 + 180 * 1599.0 / 360);
  EXPECT_DOUBLE_EQ(at(0, 0).second, 1700 - 90 * 1199.0 / 180);
}

TEST_F(MapAxesTest, CylindricalScaling) {
  map("MERC", -180, 180, -180, 90, -60, 60, -60, 30);
  const AxisArea& a = ctx->axes;
  const double lo = std::log(std::tan((-30 + 45) * deg())), hi = std::log(std::tan((30 + 45) * deg()));
  const double f = 1199 / (hi - lo);
  EXPECT_DOUBLE_EQ(a.xaxfac[1], f);
  EXPECT_DOUBLE_EQ(a.xaxofs[0], 1100);
  EXPECT_DOUBLE_EQ(a.xaxofs[1], 1700 + f * lo);
  EXPECT_EQ(a.nmapfr, 0);
  // The latitude limits lie on the lower and upper axis lines, the centre
  // meridian in the middle, and both coordinates have the same factor.
  EXPECT_NEAR(at(10, -60).second, 1700, 1e-9);
  EXPECT_NEAR(at(10, 60).second, 501, 1e-9);
  EXPECT_NEAR(at(0, 0).first, 1100, 1e-9);
  EXPECT_NEAR(at(90, 0).first - at(0, 0).first, f * 90 * deg(), 1e-9);
}

TEST_F(MapAxesTest, PseudoCylindricalScaling) {
  map("AITO", -180, 180, -180, 90, -90, 90, -90, 30);
  const AxisArea& a = ctx->axes;
  EXPECT_EQ(a.nmapfr, 1);
  EXPECT_DOUBLE_EQ(a.xaxofs[0], 1100);
  EXPECT_DOUBLE_EQ(a.xaxofs[1], 1100);
  // On the centre meridian the Aitoff latitude is the latitude itself.
  EXPECT_NEAR(a.xaxfac[1], 1199 / (180 * deg()), 1e-6);
  endgrf();
  // The latitude limits are projected at the centre longitude itself (180
  // here), and the equator stays at the vertical centre whatever the
  // latitude limits.
  map("AITO", 0, 360, 0, 90, -30, 60, -30, 30);
  const double alpha = std::acos(std::cos(90 * deg()) * std::cos(60 * deg()));
  const double top = alpha * std::sin(60 * deg()) / std::sin(alpha);
  const double alpha2 = std::acos(std::cos(90 * deg()) * std::cos(-30 * deg()));
  const double bottom = -alpha2 * std::sin(30 * deg()) / std::sin(alpha2);
  EXPECT_NEAR(a.xaxfac[1], 1199 / (top - bottom), 1e-6);
  EXPECT_NEAR(at(180, 0).second, 1100, 1e-9);
  EXPECT_NEAR(at(180, 0).first, 1100, 1e-9);
}

// The radius of a Lambert conformal cone on the unit sphere with the
// standard parallels p1, p2 (degrees), at latitude p.
double lcc_radius(double p1, double p2, double p) {
  const double d = kDegToRad, q = 45 * d;
  const double n = std::log(std::cos(p1 * d) / std::cos(p2 * d)) /
                   std::log(std::tan(q + p2 * d / 2) / std::tan(q + p1 * d / 2));
  const double f = std::cos(p1 * d) * std::pow(std::tan(q + p1 * d / 2), n) / n;
  return f / std::pow(std::tan(q + p * d / 2), n);
}

TEST_F(MapAxesTest, ConicScaling) {
  map("CONF", -20, 40, -20, 10, 35, 70, 35, 5);
  const AxisArea& a = ctx->axes;
  EXPECT_EQ(a.ncnsou, 0);
  EXPECT_DOUBLE_EQ(a.xmaprf[0], (90 - 43.75) * deg());
  EXPECT_DOUBLE_EQ(a.xmaprf[1], (90 - 61.25) * deg());
  const double r35 = lcc_radius(43.75, 61.25, 35), r70 = lcc_radius(43.75, 61.25, 70);
  // (The library counts in colatitudes, so the last places differ.)
  EXPECT_NEAR(a.xaxfac[1], 1199 / (r35 - r70), 1e-3);
  EXPECT_NEAR(a.xmapsc[3], (r35 + r70) / 2, 1e-6);
  EXPECT_DOUBLE_EQ(a.xaxofs[0], 1100);
  EXPECT_DOUBLE_EQ(a.xaxofs[1], 1100);
  EXPECT_EQ(a.nmapfr, 0);
  // The latitude limits on the centre meridian (10) lie H - 1 apart
  // around the centre of the axis.
  EXPECT_NEAR(at(10, 35).second, 1699.5, 1e-6);
  EXPECT_NEAR(at(10, 70).second, 500.5, 1e-6);
  endgrf();
  // South of the equator the colatitudes count from the south pole and the
  // cone opens upwards: the lower limit lies at the bottom still.
  map("CONF", -20, 40, -20, 10, -70, -35, -70, 5);
  EXPECT_EQ(a.ncnsou, 1);
  EXPECT_DOUBLE_EQ(a.xmaprf[0], (-70 + 8.75 + 90) * deg());
  EXPECT_NEAR(at(10, -70).second, 1699.5, 1e-6);
  EXPECT_NEAR(at(10, -35).second, 500.5, 1e-6);
  EXPECT_GT(at(40, -35).second, 501);  // parallels bend towards the pole below
}

TEST_F(MapAxesTest, RegionalAzimuthalScaling) {
  mappol(77, 7);  // replaced by the centre of the limits
  map("LAMB", -30, 30, -30, 10, 10, 70, 10, 10);
  const AxisArea& a = ctx->axes;
  EXPECT_EQ(a.xmappl[0], 0);
  EXPECT_EQ(a.xmappl[1], 40);
  EXPECT_EQ(a.nmapfr, 0);
  EXPECT_NEAR(a.xaxfac[1], 1199 / (4 * std::sin(15 * deg())), 1e-6);
  EXPECT_DOUBLE_EQ(a.xaxofs[0], 1100);
  EXPECT_DOUBLE_EQ(a.xaxofs[1], 1100);
  EXPECT_NEAR(at(0, 40).first, 1100, 1e-6);
  EXPECT_NEAR(at(0, 10).second, 1699.5, 1e-6);
}

TEST_F(MapAxesTest, HemisphereScalingOfEveryAzimuthalProjection) {
  struct Case {
    const char* key;
    double sphere;  // mapsph, 0 for the default 90 degrees
    double factor;
  };
  const double m = 1199, d = kDegToRad;
  const Case cases[] = {
      {"GNOM", 0, m / (2 * std::tan(85 * d))}, {"GNOM", 40, m / (2 * std::tan(40 * d))},
      {"ORTH", 0, m / (2 * std::sin(90 * d))}, {"ORTH", 60, m / (2 * std::sin(60 * d))},
      {"STER", 0, m / (4 * std::tan(45 * d))}, {"AZIM", 0, m / (2 * 90 * d)},
      {"LAMB", 0, m / (4 * std::sin(45 * d))}, {"LAMB", 30, m / (4 * std::sin(15 * d))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    tlvfin();
    start_plot();
    mappol(20, 40);
    if (c.sphere > 0) mapsph(c.sphere);
    map(c.key, -180, 180, -180, 30, -90, 0.5, -90, 30);
    const AxisArea& a = ctx->axes;
    EXPECT_EQ(a.nmapfr, 1);
    EXPECT_EQ(a.xmappl[0], 20);  // the pole stays
    EXPECT_EQ(a.xmappl[1], 40);
    EXPECT_NEAR(a.xaxfac[1], c.factor, 1e-9);
    EXPECT_DOUBLE_EQ(a.xaxofs[0], 1100);
    EXPECT_DOUBLE_EQ(a.xaxofs[1], 1100);
    // The clip circle of the axis area: radius min(W, H) / 2 + grace.
    EXPECT_DOUBLE_EQ(a.xmapsc[0], 1100);
    EXPECT_DOUBLE_EQ(a.xmapsc[1], 1100);
    EXPECT_DOUBLE_EQ(a.xmapsc[2], 599);
    endgrf();
  }
  // A latitude range of exactly 90 is a regional map with the pole at the
  // centre of the limits.
  mappol(20, 40);
  map("STER", -40, 40, -40, 20, 0, 90, 0, 30);
  EXPECT_EQ(ctx->axes.nmapfr, 0);
  EXPECT_EQ(ctx->axes.xmappl[1], 45);
}

TEST_F(MapAxesTest, UserProjectionStartsAtTheCorner) {
  map("MYPR", -180, 180, -180, 90, -90, 90, -90, 30);
  const AxisArea& a = ctx->axes;
  EXPECT_EQ(a.xaxofs[0], 300);
  EXPECT_EQ(a.xaxofs[1], 1700);
  EXPECT_EQ(a.nmapfr, 0);
  // Without a callback the map coordinates are plot units from the corner.
  EXPECT_DOUBLE_EQ(at(40, 30).first, 340);
  EXPECT_DOUBLE_EQ(at(40, 30).second, 1670);
}

// ---- Frames and backgrounds -----------------------------------------------------

TEST_F(MapAxesTest, PseudoCylindricalMapsHaveTheirOutlineAsFrame) {
  projct("MOLL");
  axspos(300, 1700);
  axslen(1600, 800);
  const Polylines lines = lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); });
  // The outline, closed: 181 points up the left edge, 181 down the right
  // (the pen drops a point equal to the one before, as at the poles).
  ASSERT_EQ(lines.size(), 1u);
  const auto& outline = lines[0];
  EXPECT_GE(outline.size(), 361u);
  EXPECT_LE(outline.size(), 363u);
  EXPECT_EQ(outline.back(), outline.front());
  auto on_outline = [&](std::pair<double, double> q) {
    return std::any_of(outline.begin(), outline.end(), [&](const auto& p) {
      return std::fabs(p.first - q.first) < 0.01 && std::fabs(p.second - q.second) < 0.01;
    });
  };
  for (int j = 0; j <= 180; ++j) {
    EXPECT_TRUE(on_outline(at(-180, -90 + j))) << j;
    EXPECT_TRUE(on_outline(at(180, 90 - j))) << j;
  }
  endgrf();
  // A thicker frame: the outline again at parallel offsets.
  frame(3);
  const Polylines thick = lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); });
  EXPECT_EQ(thick.size(), 3u);
  endgrf();
  frame(0);
  EXPECT_TRUE(lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); }).empty());
}

TEST_F(MapAxesTest, HemispheresHaveACircleAsFrame) {
  projct("ORTH");
  mappol(0, 50);
  frame(-2);
  axspos(300, 1700);
  axslen(1600, 1200);
  const Polylines lines = lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); });
  // Two circles inwards around the centre: radius 600 and 599.
  ASSERT_EQ(lines.size(), 2u);
  for (int k = 0; k < 2; ++k)
    for (const auto& p : lines[k]) EXPECT_NEAR(std::hypot(p.first - 1100, p.second - 1100), 600 - k, 0.01);
}

TEST_F(MapAxesTest, BackgroundOfCurvedMaps) {
  test::install_filling_recorder(ctx, 1);
  axsbgd(5);
  frame(0);
  axspos(300, 1700);
  axslen(1600, 800);
  projct("HAMM");
  grafmp(-180, 180, -180, 90, -90, 90, -90, 30);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  const auto& fill = test::recorded_fills()[0];
  EXPECT_EQ(fill.colour, 5);
  ASSERT_EQ(fill.points.size(), 362u);
  EXPECT_NEAR(fill.points[0].first, at(-180, -90).first, 1e-6);
  EXPECT_NEAR(fill.points[181].first, at(180, 90).first, 1e-6);
  EXPECT_EQ(ctx->draw.npat, 0);  // the pattern is given back
  endgrf();
  // A hemisphere: the disc of its circle, filled by the kernel with lines
  // (polygons of azimuthal maps are not handed to the output).
  test::recorded_fills().clear();
  projct("AZIM");
  const auto disc = points(lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); }));
  EXPECT_TRUE(test::recorded_fills().empty());
  ASSERT_GT(disc.size(), 100u);
  double top = 1e9, bottom = -1e9;
  for (const auto& p : disc) {
    EXPECT_LE(std::hypot(p.first - 1100, p.second - 1300), 400.01);
    top = std::min(top, p.second);
    bottom = std::max(bottom, p.second);
  }
  EXPECT_LT(top, 905);
  EXPECT_GT(bottom, 1695);
}

TEST_F(MapAxesTest, NografScalesWithoutDrawing) {
  nograf();
  axspos(300, 1700);
  axslen(1600, 1200);
  projct("MERC");
  const Polylines lines = lines_of([&] { grafmp(-180, 180, -180, 90, -60, 60, -60, 30); });
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(ctx->core.nlevel, 2);
  EXPECT_DOUBLE_EQ(ctx->axes.xaxofs[0], 1100);
}

// ---- Axes, ticks and labels ---------------------------------------------------------

TEST_F(MapAxesTest, CrossingsOfMeridiansAndParallelsWithTheAxes) {
  map("MERC", -180, 180, -180, 90, -60, 60, -60, 30);
  int x = 0, y = 0;
  // Cylindrical maps: the position of (lon, lower latitude limit).
  ASSERT_EQ(qqmxat(ctx, 45, 1700, &x), 1);
  EXPECT_EQ(x, static_cast<int>(std::floor(at(45, -60).first + 0.5)));
  EXPECT_EQ(qqmxat(ctx, 150, 1700, &x), 0);  // beyond the end of the axis
  ASSERT_EQ(qqmyat(ctx, 30, 300, &y), 1);
  EXPECT_EQ(y, static_cast<int>(std::floor(at(0, 30).second + 0.5)));
  endgrf();
  // A conic map: a parallel meets the left and the right axis at the same
  // height (it is symmetric about the centre meridian 10), though its far
  // part meets the line of the left axis above the map first.
  map("CONF", -20, 40, -20, 10, 35, 70, 35, 5);
  int met = 0;
  for (double lat = 35; lat <= 70; lat += 5) {
    int yl = 0, yr = 0;
    const int l = qqmyat(ctx, lat, 300, &yl), r = qqmyat(ctx, lat, 1899, &yr);
    EXPECT_EQ(l, r) << lat;
    if (l && r) {
      EXPECT_NEAR(yl, yr, 1) << lat;
      ++met;
    }
  }
  EXPECT_GE(met, 3);
  // A meridian meets the bottom line where it reaches the height of that
  // line.
  ASSERT_EQ(qqmxat(ctx, 10, 1700, &x), 1);
  EXPECT_EQ(x, 1100);
  ASSERT_EQ(qqmxat(ctx, 0, 1700, &x), 1);
  EXPECT_LT(x, 1100);
  EXPECT_EQ(qqmxat(ctx, 170, 1700, &x), 0);
}

TEST_F(MapAxesTest, TicksWhereTheMeridiansMeetTheAxis) {
  map("MERC", -180, 180, -180, 90, -60, 60, -60, 30);
  labels("NONE", "X");
  name("", "X");
  noline("X");
  const int major = ctx->axes.ntcln1, minor = ctx->axes.ntcln2;
  const Polylines ticks = lines_of([&] { xaxmap(-180, 180, -180, 90, "", 0, 1700); });
  // Ticks every 45 degrees where the meridian lies on the axis (the map is
  // wider than the axis: -135 and 135 and the ends fall outside).
  std::vector<int> xs;
  for (const auto& t : ticks) {
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].first, t[1].first);
    const int len = static_cast<int>(std::lround(std::fabs(t[1].second - t[0].second)));
    xs.push_back(static_cast<int>(t[0].first));
    const int lon = static_cast<int>(std::lround((t[0].first - 1100) / ctx->axes.xaxfac[1] / deg()));
    EXPECT_EQ(len, lon % 90 == 0 ? major : minor) << lon;
    EXPECT_EQ(std::min(t[0].second, t[1].second), 1700);  // downwards, below the lower axis
  }
  std::sort(xs.begin(), xs.end());
  std::vector<int> expected;
  for (int lon : {-90, -45, 0, 45, 90}) expected.push_back(static_cast<int>(std::floor(at(lon, 0).first + 0.5)));
  EXPECT_EQ(xs, expected);
  // Flipped: the ticks point upwards.
  const Polylines up = lines_of([&] { xaxmap(-180, 180, -180, 90, "", 1, 501); });
  ASSERT_FALSE(up.empty());
  for (const auto& t : up) EXPECT_EQ(std::max(t[0].second, t[1].second), 501);
}

TEST_F(MapAxesTest, SingleMapAxesCheckTheirLimits) {
  map("MERC", -180, 180, -180, 90, -60, 60, -60, 30);
  capture();
  EXPECT_TRUE(lines_of([&] { xaxmap(-600, 180, -180, 90, "", 0, 1700); }).empty());
  EXPECT_TRUE(lines_of([&] { yaxmap(-89, 89, -60, 30, "", 0, 300); }).empty());
  EXPECT_TRUE(lines_of([&] { yaxmap(10, 10, 10, 30, "", 0, 300); }).empty());
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in xaxmap!\n"
                        " <<<< Warning 2: Incorrect parameter in yaxmap!\n"
                        " <<<< Warning 52: Hiddenline overflow in yaxmap!\n");
  // The axis line, ticks and labels of a Y axis at x = 1000.
  const Polylines lines = lines_of([&] { yaxmap(-60, 60, -60, 30, "Lat", 0, 1000); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], (std::vector<std::pair<double, double>>{{1000, 1700}, {1000, 501}}));
  endgrf();
  capture();
  xaxmap(-180, 180, -180, 90, "", 0, 1700);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in xaxmap!   ( 1)\n");
}

TEST_F(MapAxesTest, CurvedMapsDrawNoRectangularAxes) {
  projct("WINK");
  axspos(300, 1700);
  axslen(1600, 800);
  frame(0);
  // Without side labels and frame nothing is drawn at all.
  EXPECT_TRUE(lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); }).empty());
  endgrf();
  projct("AZIM");
  EXPECT_TRUE(lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); }).empty());
}

TEST_F(MapAxesTest, LatitudeLabelsBesidePseudoCylindricalMaps) {
  projct("AITO");
  axspos(300, 1700);
  axslen(1600, 800);
  frame(0);
  labels("MAP", "Y");
  const double centre = 1100;
  maplab("LEFT", "LATI");
  const auto left = points(lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); }));
  endgrf();
  maplab("RIGH", "LATI");
  const auto right = points(lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); }));
  endgrf();
  maplab("BOTH", "LATI");
  const auto both = points(lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); }));
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(right.empty());
  EXPECT_EQ(both.size(), left.size() + right.size());
  // Left labels end left of the outline at their latitude (the equator
  // label left of the left end of the equator), right labels start right
  // of it; the 90 degree labels lie beside the poles.
  const double west = at(-180, 0).first, east = at(180, 0).first;
  int near_equator = 0;
  for (const auto& p : left) {
    EXPECT_LT(p.first, centre);
    if (std::fabs(p.second - 1300) < 10) {
      EXPECT_LT(p.first, west);
      ++near_equator;
    }
  }
  for (const auto& p : right) {
    EXPECT_GT(p.first, centre);
    if (std::fabs(p.second - 1300) < 10) EXPECT_GT(p.first, east);
  }
  EXPECT_GT(near_equator, 0);
}

TEST_F(MapAxesTest, LatitudeLabelsBesideHemispheres) {
  projct("STER");
  mappol(0, 0);
  axspos(300, 1700);
  axslen(1600, 1200);
  frame(0);
  maplab("BOTH", "LATI");
  const auto both = points(lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); }));
  ASSERT_FALSE(both.empty());
  // Every label stands outside the horizon circle of radius 599.5.
  for (const auto& p : both) EXPECT_GT(std::hypot(p.first - 1100, p.second - 1100), 590);
}

TEST_F(MapAxesTest, XAxisFittedToTheMap) {
  mapopt("AUTO", "XAXI");
  map("MERC", -60, 60, -60, 30, -60, 60, -60, 30);
  const AxisArea& a = ctx->axes;
  const double f = a.xaxfac[1], w = f * 120 * deg();
  const int len = static_cast<int>(w + 1.5);
  EXPECT_EQ(a.naxlnx, len);
  EXPECT_EQ(a.naxpos[0], static_cast<int>(std::floor(1100 - len / 2.0 + 0.5)));
  EXPECT_DOUBLE_EQ(a.xaxofs[0], 1100);  // the map does not move
  EXPECT_EQ(a.naxclp[2], a.naxpos[0] + len - 2);
  endgrf();
  // A map wider than the page from this corner: message 168 and the axis
  // stays.
  axslen(1600, 1200);
  capture();
  map("MERC", -180, 180, -180, 90, -60, 60, -60, 30);
  EXPECT_EQ(captured(), " <<<< Warning 168: X-axis does not fit the page in grafmp!\n");
  EXPECT_EQ(a.naxlnx, 1600);
  EXPECT_EQ(a.naxpos[0], 300);
  endgrf();
  // Curved maps and linear maps keep their axis.
  map("MOLL", -60, 60, -60, 30, -60, 60, -60, 30);
  EXPECT_EQ(a.naxlnx, 1600);
  endgrf();
  map("CYLI", -60, 60, -60, 30, -60, 60, -60, 30);
  EXPECT_EQ(a.naxlnx, 1600);
}

TEST_F(MapAxesTest, CentredMapsKeepTheirCircle) {
  center();
  projct("LAMB");
  axspos(300, 1700);
  axslen(1600, 1200);
  frame(1);
  const Polylines lines = lines_of([&] { grafmp(-180, 180, -180, 90, -90, 90, -90, 30); });
  const AxisArea& a = ctx->axes;
  const CoreArea& c = ctx->core;
  EXPECT_NE(c.nxorg, 0);
  EXPECT_DOUBLE_EQ(a.xmapsc[0], c.nxorg + 1100);
  EXPECT_DOUBLE_EQ(a.xmapsc[1], c.nyorg + 1100);
  ASSERT_EQ(lines.size(), 1u);
  for (const auto& p : lines[0]) EXPECT_NEAR(std::hypot(p.first - a.xmapsc[0], p.second - a.xmapsc[1]), 600, 0.01);
}

// ---- Grid ----------------------------------------------------------------------------

TEST_F(MapAxesTest, GridLineCounts) {
  struct Case {
    int nx, ny;
    size_t lines;
  };
  // Mollweide over the whole globe is not clipped: every meridian and
  // parallel is one line. Meridians every 90 degrees from -180, parallels
  // every 40 from -80.
  const Case cases[] = {{1, 1, 5 + 5}, {2, 1, 9 + 5}, {1, 2, 5 + 9}, {1, 3, 5 + 13},
                        {0, 1, 5},     {1, 0, 5},     {0, 0, 0},     {-1, -2, 0}};
  axspos(300, 1700);
  axslen(1600, 800);
  frame(0);
  projct("MOLL");
  grafmp(-180, 180, -180, 90, -90, 90, -80, 40);
  for (const Case& c : cases) {
    const Polylines lines = lines_of([&] { gridmp(c.nx, c.ny); });
    EXPECT_EQ(lines.size(), c.lines) << c.nx << " " << c.ny;
    // In whole-degree steps: 181 points along a meridian, 361 along a
    // parallel.
    for (const auto& l : lines) EXPECT_TRUE(l.size() == 181 || l.size() == 361) << l.size();
  }
  endgrf();
  // A cylindrical map clips to the axis area: the parallels of +-60 lie on
  // the axis lines and the meridians +-180 beyond the ends of the axis.
  frame(1);
  axslen(1600, 1200);
  projct("MERC");
  grafmp(-180, 180, -180, 90, -60, 60, -60, 30);
  const Polylines lines = lines_of([&] { gridmp(1, 1); });
  EXPECT_EQ(lines.size(), 6u);
  for (const auto& l : lines) EXPECT_EQ(l.size(), 2u);
}

TEST_F(MapAxesTest, GridStepsOfTheWrongSignAndTooSmall) {
  axspos(300, 1700);
  axslen(1600, 800);
  frame(0);
  projct("SANS");
  // The first labels at the upper ends, the steps negative: the axes are
  // accepted with warning 50, and the grid counts the steps by their size.
  capture();
  grafmp(-180, 180, 180, -90, -90, 90, 60, -40);
  EXPECT_EQ(captured(), " <<<< Warning 50: Incorrect sign for step in grafmp!\n"
                        " <<<< Warning 50: Incorrect sign for step in grafmp!\n");
  // Meridians 180, 90, ..., -180; parallels 60, 20, -20, -60.
  EXPECT_EQ(lines_of([&] { gridmp(1, 1); }).size(), 5u + 4u);
  endgrf();
  // A step far too small for the map: the grid stops after a bounded
  // number of lines in each direction.
  projct("MERC");
  axslen(1600, 1200);
  grafmp(-180, 180, -180, 90, -60, 60, 0, 1e-7);
  const Polylines lines = lines_of([&] { gridmp(0, 1); });
  // 5001 from the first label upwards (itself included), 5000 downwards.
  EXPECT_EQ(lines.size(), 10001u);
}

TEST_F(MapAxesTest, GridBoundsOfEachClass) {
  ctx->draw.nclpmd = 1;  // clipping mode NONE: only the page clips
  frame(0);
  // Cylindrical: only within the limits.
  map("MERC", -90, 90, -90, 30, -60, 60, -60, 30);
  const auto lo = at(-90, -60), hi = at(90, 60);
  for (const auto& p : points(lines_of([&] { gridmp(1, 1); }))) {
    EXPECT_GE(p.first, lo.first - 0.01);
    EXPECT_LE(p.first, hi.first + 0.01);
    EXPECT_LE(p.second, lo.second + 0.01);
    EXPECT_GE(p.second, hi.second - 0.01);
  }
  endgrf();
  // Conic: the whole globe, beyond the axis area.
  map("CONF", -20, 40, -20, 10, 35, 70, 35, 5);
  int outside = 0;
  for (const auto& p : points(lines_of([&] { gridmp(1, 1); })))
    if (p.first < 300 || p.first > 1899 || p.second > 1700 || p.second < 501) ++outside;
  EXPECT_GT(outside, 100);
  endgrf();
  // Azimuthal hemisphere: lines end at the horizon of mapsph.
  mappol(0, 30);
  mapsph(60);
  map("AZIM", -180, 180, -180, 30, -90, 90, -90, 30);
  const double r = 60 * deg() * ctx->axes.xaxfac[1];
  const auto pts = points(lines_of([&] { gridmp(1, 1); }));
  ASSERT_FALSE(pts.empty());
  double widest = 0;
  for (const auto& p : pts) widest = std::max(widest, std::hypot(p.first - 1100, p.second - 1100));
  EXPECT_LE(widest, r + 0.01);
  EXPECT_GE(widest, r - 0.01);
}

TEST_F(MapAxesTest, GridKeepsTheColourAndClipping) {
  map("CONF", -20, 40, -20, 10, 35, 70, 35, 5);
  color("RED");
  const int colour = ctx->draw.nclr;
  int saved[4];
  std::copy(ctx->draw.nclpwn, ctx->draw.nclpwn + 4, saved);
  for (const auto& p : points(lines_of([&] { gridmp(1, 1); }))) {
    EXPECT_GE(p.first, ctx->axes.naxclp[0] - 0.01);
    EXPECT_LE(p.first, ctx->axes.naxclp[2] + 0.01);
    EXPECT_GE(p.second, ctx->axes.naxclp[1] - 0.01);
    EXPECT_LE(p.second, ctx->axes.naxclp[3] + 0.01);
  }
  EXPECT_EQ(ctx->draw.nclr, colour);
  EXPECT_TRUE(std::equal(saved, saved + 4, ctx->draw.nclpwn));
  endgrf();
  capture();
  gridmp(1, 1);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in gridmp!   ( 1)\n");
}

// ---- Back to map coordinates ---------------------------------------------------------

TEST_F(MapAxesTest, PlotPointsBackToLongitudeAndLatitude) {
  const char* keys[] = {"MOLL", "CONF", "ORTH"};
  const double limits[][8] = {
      {-180, 180, -180, 90, -90, 90, -90, 30}, {-20, 40, -20, 10, 35, 70, 35, 5}, {-30, 30, -30, 10, 10, 70, 10, 10}};
  const double points[][2] = {{12.5, 41.25}, {-10, 50}, {20.125, 62.5}};
  for (int k = 0; k < 3; ++k) {
    map(keys[k], limits[k][0], limits[k][1], limits[k][2], limits[k][3], limits[k][4], limits[k][5],
        limits[k][6], limits[k][7]);
    for (const auto& p : points) {
      const double xp = x2dpos(p[0], p[1]), yp = y2dpos(p[0], p[1]);
      EXPECT_DOUBLE_EQ(xp, at(p[0], p[1]).first);
      double lon = 0, lat = 0;
      pt2pos(xp, yp, &lon, &lat);
      EXPECT_NEAR(lon, p[0], 0.02) << keys[k];
      EXPECT_NEAR(lat, p[1], 0.02) << keys[k];
    }
    endgrf();
  }
  // After the map, a rectangular system in the same plot is linear again.
  projct("MERC");
  axspos(300, 1700);
  axslen(1000, 1000);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  double u = 0, v = 0;
  pt2pos(300 + 5 * 99.9, 1700 - 5 * 99.9, &u, &v);
  EXPECT_NEAR(u, 5, 1e-9);
  EXPECT_NEAR(v, 5, 1e-9);
}

}  // namespace
}  // namespace talvek
