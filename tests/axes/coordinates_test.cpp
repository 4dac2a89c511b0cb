// Public coordinate conversions: one axis (xposn, nxposn, ...), pairs
// (x2dpos, pos2pt), the way back (xinvrs, pt2pos, including the polar
// inverse and the search through a projection), pixel positions, trfrel,
// the plot-coordinate polyline xmove/xdraw and the 2-D transformation.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

class CoordinatesTest : public test::RecordingTest {
 protected:
  void system(const char* scaling, double xa, double xe, double xs, double ya, double ye, double ys) {
    axspos(300, 1300);
    axslen(1000, 1000);
    axsscl(scaling, "XY");
    graf(xa, xe, xa, xs, ya, ye, ya, ys);
    ASSERT_EQ(ctx->core.nlevel, 2);
  }
};

TEST_F(CoordinatesTest, OneAxisConversions) {
  system("LIN", 0, 10, 2, 0, 10, 2);
  EXPECT_DOUBLE_EQ(xposn(5), 799.5);  // 300 + 5 * 999 / 10
  EXPECT_EQ(nxposn(5), 800);
  EXPECT_EQ(nxposn(0), 300);  // the lower limit gives the offset
  EXPECT_DOUBLE_EQ(yposn(5), 800.5);
  EXPECT_EQ(nyposn(5), 801);
  EXPECT_EQ(nyposn(10), 301);
  // xposn is not bounded, nxposn is clamped into the int range.
  EXPECT_DOUBLE_EQ(xposn(1e9), 300 + 1e9 * 99.9);
  EXPECT_EQ(nxposn(1e12), std::numeric_limits<int>::max());
  EXPECT_EQ(nxposn(-1e12), std::numeric_limits<int>::min());
  EXPECT_EQ(nxposn(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_DOUBLE_EQ(xinvrs(799), (799.0 - 300) / 99.9);
  EXPECT_DOUBLE_EQ(yinvrs(301), 10.0);
  EXPECT_DOUBLE_EQ(x2dpos(5, 5), 799.5);
  EXPECT_DOUBLE_EQ(y2dpos(5, 5), 800.5);
}

TEST_F(CoordinatesTest, PageOriginAtTheBottom) {
  pagorg("BOTT");
  const int npagy = ctx->core.npagy;
  axspos(300, npagy - 1300);
  axslen(1000, 1000);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(nyposn(10), npagy - 301);
  EXPECT_DOUBLE_EQ(yposn(5), npagy - 800.5);
  EXPECT_DOUBLE_EQ(y2dpos(5, 5), npagy - 800.5);
  EXPECT_NEAR(yinvrs(npagy - 301), 10.0, 1e-12);
  double u = 0, v = 0;
  pt2pos(799.5, npagy - 800.5, &u, &v);
  EXPECT_NEAR(u, 5, 1e-12);
  EXPECT_NEAR(v, 5, 1e-12);
}

TEST_F(CoordinatesTest, RoundTripOnLinearAndLogarithmicAxes) {
  struct System {
    const char* scaling;
    double xa, xe, xs, ya, ye, ys;
    std::vector<double> xs_, ys_;
  };
  const System systems[] = {
      {"LIN", -4, 6, 2, 100, 300, 50, {-4, -1.25, 0, 3.3, 6}, {100, 123.4, 250, 300}},
      {"LOG", -1, 3, 1, 0, 2, 1, {0.1, 0.5, 1, 42, 999}, {1, 3, 10, 77.7, 100}},
  };
  for (const System& s : systems) {
    system(s.scaling, s.xa, s.xe, s.xs, s.ya, s.ye, s.ys);
    for (double x : s.xs_) {
      for (double y : s.ys_) {
        const int nx = nxposn(x), ny = nyposn(y);
        double u = 0, v = 0;
        pt2pos(nx, ny, &u, &v);
        // Back to the user value up to the integer step of the plot units:
        // the plot position of the answer lies within half a unit.
        EXPECT_NEAR(xposn(u), nx, 1e-9) << s.scaling << " " << x;
        EXPECT_NEAR(yposn(v), ny, 1e-9) << s.scaling << " " << y;
        EXPECT_NEAR(xposn(u), xposn(x), 0.5 + 1e-9) << s.scaling << " " << x;
        EXPECT_NEAR(yposn(v), yposn(y), 0.5 + 1e-9) << s.scaling << " " << y;
        EXPECT_NEAR(xinvrs(nx), u, 1e-9 * std::fabs(u) + 1e-12);
        EXPECT_NEAR(yinvrs(ny), v, 1e-9 * std::fabs(v) + 1e-12);
        // Exactly, from the double position.
        pt2pos(xposn(x), yposn(y), &u, &v);
        EXPECT_NEAR(u, x, 1e-9 * std::fabs(x) + 1e-12);
        EXPECT_NEAR(v, y, 1e-9 * std::fabs(y) + 1e-12);
      }
    }
    // nxposn of a power of ten on a logarithmic axis: the decade's position.
    if (s.scaling[1] == 'O') EXPECT_EQ(nxposn(std::pow(10.0, s.xa)), 300);
    endgrf();
  }
}

TEST_F(CoordinatesTest, PolarSystems) {
  system("LIN", 0, 10, 2, 0, 10, 2);
  AxisArea& a = ctx->axes;
  a.naxtyp = 1;
  a.naxorg[0] = 1000;
  a.naxorg[1] = 800;
  a.xaxfac[0] = 100;
  capture();
  EXPECT_EQ(nyposn(3), 0);
  EXPECT_EQ(yposn(3), 0.0);
  EXPECT_EQ(captured(),
            " <<<< Warning 109: Routine does not work for polar axis systems in nyposn!\n"
            " <<<< Warning 109: Routine does not work for polar axis systems in yposn!\n");
  // nxposn still converts with the X scaling.
  EXPECT_EQ(nxposn(5), 800);
  double r = 9, t = 9;
  pt2pos(1000, 800, &r, &t);  // the centre
  EXPECT_EQ(r, 0);
  EXPECT_EQ(t, 0);
  for (const char* pos : {"RIGH", "TOP", "LEFT", "BOTT"}) {
    for (const char* dir : {"ANTI", "CLOC"}) {
      polmod(pos, dir);
      for (double angle : {0.3, 1.7, 4.0}) {
        double xp = 0, yp = 0;
        qqpos2(ctx, 2.5, angle, &xp, &yp);
        pt2pos(xp, yp, &r, &t);
        EXPECT_NEAR(r, 2.5, 1e-9);
        // The angle comes back up to whole turns.
        const double turn = 2 * ctx->core.xpi;
        EXPECT_NEAR(std::remainder(t - angle, turn), 0, 1e-6) << pos << dir << angle;
      }
    }
  }
}

void lonlat_projection(double* x, double* y) {
  // A plain cylindrical projection: 3 units per degree of longitude, 2 per
  // degree of latitude.
  *x = (*x + 180) * 3;
  *y = (*y + 90) * 2;
}

TEST_F(CoordinatesTest, Pt2posSearchesThroughAProjection) {
  system("LIN", -180, 180, 90, -90, 90, 30);
  AxisArea& a = ctx->axes;
  a.naxtyp = 2;
  a.nproj = 100;
  setcbk(lonlat_projection, "MYPR");
  const double points[][2] = {{0, 0}, {12.5, -33.3}, {-170, 80}, {100.01, 44.44}};
  for (const auto& p : points) {
    double xp = 0, yp = 0, lon = 0, lat = 0;
    qqpos2(ctx, p[0], p[1], &xp, &yp);
    pt2pos(xp, yp, &lon, &lat);
    double bx = 0, by = 0;
    qqpos2(ctx, lon, lat, &bx, &by);
    EXPECT_LT((bx - xp) * (bx - xp) + (by - yp) * (by - yp), 0.001) << p[0] << " " << p[1];
    EXPECT_NEAR(lon, p[0], 0.02);
    EXPECT_NEAR(lat, p[1], 0.02);
  }
  // A point off the map: the nearest grid point after five passes.
  double lon = 0, lat = 0;
  pt2pos(-500, 1300, &lon, &lat);
  EXPECT_NEAR(lon, -180, 1e-9);
}

TEST_F(CoordinatesTest, WrongLevelsGiveZero) {
  tlvfin();
  capture();
  double u = 5, v = 5;
  pt2pos(1, 1, &u, &v);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(nxposn(1), 0);
  EXPECT_EQ(xposn(1), 0.0);
  EXPECT_EQ(xinvrs(1), 0.0);
  EXPECT_EQ(nxpixl(1, 1), 0);
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in pt2pos!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in nxposn!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in xposn!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in xinvrs!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in nxpixl!   ( 0)\n");
  start_plot();
  capture();
  EXPECT_EQ(x2dpos(1, 1), 0.0);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in x2dpos!   ( 1)\n");
}

TEST_F(CoordinatesTest, PixelPositionsOnPixelDevicesOnly) {
  capture();
  EXPECT_EQ(nxpixl(100, 200), 0);
  EXPECT_EQ(captured(), " <<<< Warning 161: Bad output device in nxpixl!\n");
  // A raster picture (landscape) and a turned page.
  ctx->core.ndev = 601;
  ctx->core.xscale = 0.5;
  ctx->core.npagmd = 0;
  EXPECT_EQ(nxpixl(101, 201), 51);
  EXPECT_EQ(nypixl(101, 201), 101);
  ctx->core.npagmd = 1;
  EXPECT_EQ(nxpixl(101, 201), 101);
  EXPECT_EQ(nypixl(101, 201), static_cast<int>((ctx->core.npagx - 101) * 0.5 + 0.5));
  for (int dev : {72, 221, 231, 700}) {
    ctx->core.ndev = dev;
    EXPECT_EQ(nxpixl(101, 201), 101);
  }
  for (int dev : {201, 511, 701, 801}) {
    ctx->core.ndev = dev;
    capture();
    EXPECT_EQ(nypixl(101, 201), 0);
    EXPECT_EQ(captured(), " <<<< Warning 161: Bad output device in nypixl!\n");
  }
  ctx->core.ndev = 201;
  ctx->core.xscale = 1;
}

TEST_F(CoordinatesTest, TrfrelConvertsInPlace) {
  system("LIN", 0, 10, 2, 0, 10, 2);
  double x[3] = {0, 5, 10}, y[3] = {0, 5, 10};
  trfrel(x, y, 0);
  EXPECT_EQ(x[1], 5);
  trfrel(x, y, 3);
  EXPECT_DOUBLE_EQ(x[0], 300);
  EXPECT_DOUBLE_EQ(x[1], 799.5);
  EXPECT_DOUBLE_EQ(x[2], 1299);
  EXPECT_DOUBLE_EQ(y[0], 1300);
  EXPECT_DOUBLE_EQ(y[1], 800.5);
  EXPECT_DOUBLE_EQ(y[2], 301);
}

TEST_F(CoordinatesTest, XmoveAndXdrawFlushAtAHundredPoints) {
  origin(50, 50);  // not applied: xmove and xdraw take absolute coordinates
  recorded().clear();
  xmove(10, 10);
  for (int i = 1; i <= 250; ++i) xdraw(10 + (i % 2) * 5, 10 + i);
  // Two flushes so far: 100 and 100 points, each new buffer starting with
  // the previous end point; the last 52 points wait for the next flush.
  EXPECT_EQ(recorded_polylines().size(), 2u);
  EXPECT_EQ(ctx->draw.npen, 53);
  // Repeated points are kept.
  xdraw(15, 260);
  xdraw(15, 260);
  EXPECT_EQ(ctx->draw.npen, 55);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].front(), std::make_pair(10.0, 10.0));
  EXPECT_EQ(lines[1].front(), lines[0].back());
  EXPECT_EQ(lines[2].back(), std::make_pair(15.0, 260.0));
}

TEST_F(CoordinatesTest, TransformationsApplyAfterEachOther) {
  // Shift, then scale: the shift is doubled.
  trfshf(10, 20);
  trfscl(2, 2);
  EXPECT_EQ(ctx->draw.ntrfon, 1);
  recorded().clear();
  xmove(100, 100);
  xdraw(200, 100);
  qqflsh(ctx);
  auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][0], std::make_pair(220.0, 240.0));
  EXPECT_EQ(lines[0][1], std::make_pair(420.0, 240.0));

  // A quarter turn about (100, 100) with the origin (100, 100): the point
  // right of the pivot goes above it.
  trfres();
  EXPECT_EQ(ctx->draw.ntrfon, 0);
  origin(100, 100);
  trfrot(90, 0, 0);
  recorded().clear();
  xmove(100, 100);
  xdraw(150, 100);
  qqflsh(ctx);
  lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0][0].first, 100, 1e-4);
  EXPECT_NEAR(lines[0][0].second, 100, 1e-4);
  EXPECT_NEAR(lines[0][1].first, 100, 1e-4);
  EXPECT_NEAR(lines[0][1].second, 50, 1e-4);

  // Values that are not finite are refused and change nothing.
  double m[6];
  std::copy(ctx->draw.xtrfmt, ctx->draw.xtrfmt + 6, m);
  capture();
  trfscl(std::numeric_limits<double>::infinity(), 1);
  trfrot(std::numeric_limits<double>::quiet_NaN(), 0, 0);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in trfscl!\n"
            " <<<< Warning 2: Incorrect parameter in trfrot!\n");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(ctx->draw.xtrfmt[k], m[k]);
  trfres();
  origin(0, 0);
}

}  // namespace
}  // namespace talvek
