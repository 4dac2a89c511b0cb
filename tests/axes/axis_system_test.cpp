// Rectangular axis systems: graf and endgrf with their levels, crossed axes,
// the parts drawn per side, nograf, centring, the geometry setters and
// their ranges, the axis area and its clipping, colours of the axis parts,
// lines through the origin, the background, box2d and error bars.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/figures.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;
using test::recorded_text;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class AxisSystemTest : public test::RecordingTest {
 protected:
  std::string take() {
    qqflsh(ctx);
    std::string s = recorded_text();
    recorded().clear();
    return s;
  }
  // Polylines of two points (lines) drawn so far, as "x1 y1 x2 y2" with
  // the smaller end first.
  std::vector<std::string> lines() {
    qqflsh(ctx);
    std::vector<std::string> out;
    for (const auto& l : recorded_polylines()) {
      if (l.size() != 2) continue;
      auto a = l[0], b = l[1];
      if (b < a) std::swap(a, b);
      char text[64];
      std::snprintf(text, sizeof text, "%g %g %g %g", a.first, a.second, b.first, b.second);
      out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    recorded().clear();
    return out;
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

TEST_F(AxisSystemTest, GrafAtTheWrongLevel) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(ctx->core.nlevel, 2);
  capture();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in graf!   ( 2)\n");
  EXPECT_EQ(ctx->core.nlevel, 2);
  endgrf();
  EXPECT_EQ(ctx->core.nlevel, 1);
  tlvfin();
  capture();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_NE(captured().find("Warning 3: Incorrect level in graf!   ( 0)"), std::string::npos);
  capture();
  endgrf();
  EXPECT_NE(captured().find("Warning 3: Incorrect level in endgrf!"), std::string::npos);
  start_plot();
}

TEST_F(AxisSystemTest, EqualLimitsLeaveNoAxisSystem) {
  capture();
  graf(5, 5, 5, 1, 0, 10, 0, 2);
  errbar(nullptr, nullptr, nullptr, nullptr, 1);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 10: Begin and end of scaling are equal in graf!"), std::string::npos);
  EXPECT_NE(out.find("Warning 3: Incorrect level in errbar!   ( 1)"), std::string::npos);
  EXPECT_TRUE(take().empty());
}

TEST_F(AxisSystemTest, CrossedAxes) {
  axstyp("CROS");
  capture();
  graf(1, 10, 1, 1, -5, 5, -5, 1);
  EXPECT_NE(captured().find("Warning 151: No origin found for crossed axis system in graf!"), std::string::npos);
  EXPECT_EQ(ctx->core.nlevel, 1);
  axsscl("LOG", "X");
  capture();
  graf(-1, 1, -1, 1, -5, 5, -5, 1);
  EXPECT_NE(captured().find("Warning 150: Crossed axis systems must have linear scaling in graf!"),
            std::string::npos);
  EXPECT_EQ(ctx->core.nlevel, 1);
  axsscl("LIN", "X");
  take();

  // Placed by the corner: the origin is where the user point (0, 0) lands.
  axspos(500, 1500);
  axslen(1001, 801);
  graf(-5, 5, -5, 1, -2, 6, -2, 1);
  EXPECT_EQ(ctx->axes.naxorg[0], 1000);
  EXPECT_EQ(ctx->axes.naxorg[1], 1300);
  // Only two axes through the origin, no frame: the X axis line lies at
  // the origin's height, the Y axis line at its x.
  const auto drawn = lines();
  EXPECT_TRUE(has(drawn, "500 1300 1500 1300"));
  EXPECT_TRUE(has(drawn, "1000 700 1000 1500"));
  EXPECT_FALSE(has(drawn, "500 1500 1500 1500"));
  endgrf();

  // Placed by the origin: the corner is derived so that (0, 0) lands on it.
  axsorg(1200, 1000);
  graf(-5, 5, -5, 1, -2, 6, -2, 1);
  double px = 0, py = 0;
  qqrel2(ctx, 0, 0, &px, &py);
  EXPECT_EQ(px, 1200.0);
  EXPECT_EQ(py, 1000.0);
  EXPECT_EQ(ctx->axes.naxpos[0], 700);
  EXPECT_EQ(ctx->axes.naxpos[1], 1200);
  endgrf();
}

TEST_F(AxisSystemTest, PartsPerSide) {
  // setgrf with nothing on the upper X and right Y axes draws what ax2grf
  // draws: the lower X and left Y axes and the frame.
  setgrf("NAME", "NAME", "NONE", "NONE");
  name("X", "X");
  name("Y", "Y");
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  endgrf();
  const std::string with_setgrf = take();
  reset("SETGRF");
  ax2grf();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  endgrf();
  EXPECT_EQ(take(), with_setgrf);
  // It stays for a second axis system.
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  endgrf();
  EXPECT_EQ(take(), with_setgrf);

  // Nothing on any side and no frame: nothing at all, even no axis line.
  tlvfin();
  start_plot();
  name("X", "X");
  setgrf("NONE", "NONE", "NONE", "NONE");
  frame(0);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  endgrf();
  EXPECT_EQ(take(), "");
  // The sides keep their settings for the next axis system.
  EXPECT_EQ(ctx->axes.axis[0].lent.nticks, 2);
  EXPECT_EQ(ctx->axes.axis[1].lent.nlabtp, kLabFloa);
  EXPECT_EQ(std::string(ctx->axes.axis[0].kept.cname), "X");
  // LINE: only the axis line of the lower X axis.
  setgrf("LINE", "NONE", "NONE", "NONE");
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  endgrf();
  const auto only = lines();
  ASSERT_EQ(only.size(), 1u);
  const int px = ctx->axes.naxpos[0], py = ctx->axes.naxpos[1];
  EXPECT_EQ(only[0], std::to_string(px) + " " + std::to_string(py) + " " + std::to_string(px + ctx->axes.naxlnx - 1) +
                         " " + std::to_string(py));
  capture();
  setgrf("NONE", "WHAT", "TICK", "LABE");
  EXPECT_NE(captured().find("(WHAT)"), std::string::npos);
  EXPECT_EQ(ctx->axes.nsetgr[3], 0);  // left Y unchanged
  EXPECT_EQ(ctx->axes.nsetgr[2], 2);
  EXPECT_EQ(ctx->axes.nsetgr[1], 3);
}

TEST_F(AxisSystemTest, NografComputesWithoutDrawing) {
  nograf();
  axsbgd(3);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(ctx->core.nlevel, 2);
  EXPECT_EQ(take(), "");
  EXPECT_GT(ctx->axes.xaxfac[0], 0.0);
  EXPECT_EQ(ctx->axes.naxclp[0], ctx->axes.naxpos[0] + 1);
  endgrf();
}

TEST_F(AxisSystemTest, AxisAreaAndClipping) {
  axspos(200, 1500);
  axslen(1500, 1000);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  const AxisArea& x = ctx->axes;
  // With the default grace -1 the area lies one unit inside the axis lines.
  EXPECT_EQ(x.naxclp[0], 201);
  EXPECT_EQ(x.naxclp[1], 502);
  EXPECT_EQ(x.naxclp[2], 1698);
  EXPECT_EQ(x.naxclp[3], 1499);
  EXPECT_EQ(x.naxcrn[0], 1699);
  EXPECT_EQ(x.naxcrn[1], 501);
  EXPECT_EQ(x.xmapsc[0], 950.0);
  EXPECT_EQ(x.xmapsc[2], 499.0);
  const int saved[4] = {ctx->draw.nclpwn[0], ctx->draw.nclpwn[1], ctx->draw.nclpwn[2], ctx->draw.nclpwn[3]};
  qqclpa(ctx, 0);
  EXPECT_EQ(ctx->draw.nclpwn[0], 201);
  EXPECT_EQ(ctx->draw.nclpwn[2], 1698);
  take();
  // A line along the axis edge is clipped away inside the bracket.
  qqline(ctx, 200, 1000, 200, 900);
  qqline(ctx, 100, 1000, 300, 1000);
  EXPECT_EQ(take(), "M 201.00 1000.00\nD 300.00 1000.00\n");
  qqclpa(ctx, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ctx->draw.nclpwn[i], saved[i]);
  endgrf();
  // A grace margin widens it, limited to the page.
  grace(400);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(x.naxclp[0], 0);
  EXPECT_EQ(x.naxclp[2], 2099);
  EXPECT_EQ(x.ngracu, 400);
  endgrf();
}

TEST_F(AxisSystemTest, CentringMovesTheOrigin) {
  center();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  const AxisArea& x = ctx->axes;
  const CoreArea& c = ctx->core;
  const int b = qqlbsp(ctx, 0), l = qqlbsp(ctx, 3), t = qqlbsp(ctx, 2), r = qqlbsp(ctx, 1);
  EXPECT_EQ(t, ctx->axes.ntcln1);  // ticks only on the upper axis
  EXPECT_GT(b, t);
  EXPECT_EQ(c.nxorg, (c.npagx - x.naxlnx - r - l) / 2 - x.naxpos[0] + l);
  EXPECT_EQ(c.nyorg, (x.naxlny + c.npagy + t + b) / 2 - x.naxpos[1] - b);
  EXPECT_EQ(x.ncentr, 2);
  const int ox = c.nxorg, oy = c.nyorg;
  endgrf();
  // Not again for the next axis system.
  axspos(100, 1900);
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  EXPECT_EQ(c.nxorg, ox);
  EXPECT_EQ(c.nyorg, oy);
  endgrf();
  // Titles below take room below.
  tlvfin();
  start_plot();
  std::snprintf(ctx->axes.ctitle[1], sizeof ctx->axes.ctitle[1], "Title");
  ctx->axes.ntitps = 1;
  center();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  const int h = ctx->text.nheigh;
  const int bt = qqtrun(1 * ctx->draw.xlinsp * h + 5 * h - 1);
  EXPECT_EQ(c.nyorg, (x.naxlny + c.npagy + qqlbsp(ctx, 2) + std::max(qqlbsp(ctx, 0), bt)) / 2 - x.naxpos[1] -
                         std::max(qqlbsp(ctx, 0), bt));
  endgrf();
}

TEST_F(AxisSystemTest, GeometrySettersAndTheirRanges) {
  capture();
  axslen(1, 500);
  axslen(500, 1);
  axspos(-1, 100);
  axspos(100, 99999);
  axsorg(3000, 10);
  ax3len(100, 100, 1);
  frmclr(-2);
  axclrs(-5, "ALL", "XY");
  axends("BOTH", "X");
  axstyp("ROUN");
  neglog(0.0);
  axis3d(1, 0, 1);
  autres3d(1, 5, 5);
  const std::string out = captured();
  for (const char* w : {"in axslen!   ( 1)", "in axspos!   ( -1)", "in axspos!   ( 99999)", "in axsorg!   ( 3000)",
                        "in ax3len!   ( 1)", "in frmclr!   ( -2)", "in axclrs!   ( -5)", "in axends!   (BOTH)",
                        "in axstyp!   (ROUN)", "2: Incorrect parameter in neglog!",
                        "2: Incorrect parameter in axis3d!", "in autres3d!   ( 1)"})
    EXPECT_NE(out.find(w), std::string::npos) << w << "\n" << out;
  const AxisArea& x = ctx->axes;
  EXPECT_EQ(x.naxlnx, ctx->core.naxdlx);
  EXPECT_EQ(x.naxlny, ctx->core.naxdly);
  EXPECT_EQ(x.naxpos[0], ctx->core.naxdpx);

  // Level 1 only for the geometry.
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  capture();
  axslen(600, 600);
  EXPECT_NE(captured().find("Warning 3: Incorrect level in axslen!   ( 2)"), std::string::npos);
  endgrf();

  // The page-origin rule converts the y of axspos.
  pagorg("BOTTOM");
  axspos(100, 300);
  EXPECT_EQ(x.naxpos[1], ctx->core.npagy - 300);
  pagorg("TOP");

  ax3len(800, 700, 600);
  EXPECT_EQ(x.naxlnz, 600);
  reset("AXSLEN");
  EXPECT_EQ(x.naxlnx, ctx->core.naxdlx);
  EXPECT_EQ(x.naxlnz, 600);
  reset("AX3LEN");
  EXPECT_EQ(x.naxlnz, ctx->core.naxdly);
  axspos(100, 300);
  reset("AXSPOS");
  EXPECT_EQ(x.naxpos[1], ctx->core.naxdpy);

  axclrs(4, "TICK", "Y");
  axclrs(5, "ALL", "Z");
  EXPECT_EQ(x.axis[1].lent.naxclr[1], 4);
  EXPECT_EQ(x.axis[1].lent.naxclr[0], -1);
  EXPECT_EQ(x.axis[2].lent.naxclr[3], 5);
  axends("NOEN", "XY");
  EXPECT_EQ(x.axis[1].lent.naxend, 3);
  neglog(0.001);
  EXPECT_EQ(x.nneglg, 1);
  EXPECT_DOUBLE_EQ(x.xneglg, -3.0);
  gapsiz(2.5, "xz");
  EXPECT_EQ(ctx->plots.ngapfl[0], 1);
  EXPECT_EQ(ctx->plots.ngapfl[1], 0);
  EXPECT_EQ(ctx->plots.xgapsz[2], 2.5);
  gapsiz(0, "reset");
  EXPECT_EQ(ctx->plots.ngapfl[2], 0);
  gapcrv(1.5);
  EXPECT_EQ(ctx->plots.ngapfl[0], 1);
  axis3d(2, 3, 4);
  EXPECT_EQ(ctx->g3d.xbox3d[2], 4.0);
  autres3d(10, 20, 30);
  EXPECT_EQ(ctx->g3d.nres3u, 2);
  flab3d();
  EXPECT_EQ(ctx->g3d.nlb3on, 0);
  noline("Y");
  EXPECT_EQ(x.axis[1].lent.naxlin, 0);
  reset("NOLINE");
  EXPECT_EQ(x.axis[1].lent.naxlin, 1);
}

TEST_F(AxisSystemTest, NumberLength) {
  // flen is the length of the text that fcha writes: fixed-point while it
  // has at most 79 characters, else the exponent form (1e150 with one
  // decimal is "1.0E150"); counts of decimals at the int limits give at
  // most 79 characters.
  const struct {
    double x;
    int ndig, n;
  } cases[] = {{12.345, 2, 5}, {-12.345, 2, 6}, {9.996, 2, 5}, {0.4, -1, 1}, {999.5, -1, 4},
               {-7, 0, 3},     {0, 3, 5},       {-0.001, 2, 4}, {1e150, 1, 7},  {kNaN, 1, 3},
               {1e120, 0, 6},  {-1e120, -1, 6}, {1e77, 0, 78},  {1e78, 0, 5},
               {1.0, INT_MAX, 79}, {-2.5, INT_MAX - 1, 79}, {2.5, 2147483600, 79},
               {-1.0, INT_MIN, 2}, {1e308, INT_MAX, 79}};
  for (const auto& c : cases) {
    char text[80];
    const int len = fcha(c.x, c.ndig, text);
    EXPECT_EQ(flen(c.x, c.ndig), c.n) << c.x << " " << c.ndig;
    EXPECT_EQ(len, c.n) << text;
    EXPECT_EQ(static_cast<int>(std::strlen(text)), len) << text;
  }
}

TEST_F(AxisSystemTest, AxisNamesWithSpacingsBeyondThePage) {
  // Character spacings at the int limits make names far longer than any
  // page: their places are held to the geometry limit (the sanitizer build
  // finds any overflow on the way), on every side and for every
  // justification of the name.
  const struct {
    void (*set)(double);
    double value;
  } spacings[] = {{chaspc, 2147483647.0}, {chaspc, -2147483648.0}, {chaspc, 1e19},
                  {fixspc, 2147483647.0}, {fixspc, 1e19}};
  for (const auto& sp : spacings) {
    for (const char* just : {"CENT", "LEFT", "RIGH"}) {
      for (int reversed = 0; reversed < 2; ++reversed) {
        chaspc(0.0);
        sp.set(sp.value);
        name("Name of X", "X");
        name("Name of Y", "Y");
        namjus(just, "XY");
        if (reversed) rvynam();
        setgrf("NAME", "NAME", "NAME", "NAME");
        graf(0, 10, 0, 2, 0, 10, 0, 2);
        ASSERT_EQ(ctx->core.nlevel, 2) << sp.value << " " << just;
        endgrf();
      }
    }
  }
  const int warnings = static_cast<int>(ctx->core.nwarn);
  chaspc(0.0);
  EXPECT_EQ(static_cast<int>(ctx->core.nwarn), warnings);
}

TEST_F(AxisSystemTest, AxisPartsInTheirColours) {
  axclrs(3, "LINE", "X");
  axclrs(5, "TICK", "X");
  noline("Y");
  setgrf("TICK", "NONE", "NONE", "NONE");
  frame(0);
  graf(0, 10, 0, 5, 0, 10, 0, 5);
  endgrf();
  qqflsh(ctx);
  std::vector<int> colours;
  for (const auto& r : recorded())
    if (r.op == -1) colours.push_back(r.value);
  const int fore = ctx->draw.nclr;
  EXPECT_EQ(colours, (std::vector<int>{3, fore, 5, fore}));
}

TEST_F(AxisSystemTest, ErrorBars) {
  axspos(100, 1100);
  axslen(1001, 1001);
  frame(0);
  setgrf("NONE", "NONE", "NONE", "NONE");
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  take();
  const double x[2] = {2, 5}, y[2] = {3, 5}, e1[2] = {1, 0.5}, e2[2] = {2, 1};
  ctx->plots.nsymb = -1;  // no symbols: only the bars
  errbar(x, y, e1, e2, 2);
  const int h = ctx->plots.nhsym / 3;
  auto line = [](int x1, int y1, int x2, int y2) {
    if (std::make_pair(x2, y2) < std::make_pair(x1, y1)) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    return std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " + std::to_string(y2);
  };
  std::vector<std::string> want = {line(300, 900, 300, 600),         line(300 - h, 900, 300 + h, 900),
                                   line(300 - h, 600, 300 + h, 600), line(600, 650, 600, 500),
                                   line(600 - h, 650, 600 + h, 650), line(600 - h, 500, 600 + h, 500)};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(lines(), want);

  // Horizontal bars, a symbol in its own colour, a NaN point left out.
  ctx->plots.nbartp = 1;
  ctx->plots.nsymb = 3;
  ctx->plots.nsymcl = 4;
  const double xn[2] = {kNaN, 5};
  errbar(xn, y, e1, e2, 2);
  qqflsh(ctx);
  bool coloured = false;
  for (const auto& r : recorded()) coloured = coloured || (r.op == -1 && r.value == 4);
  EXPECT_TRUE(coloured);
  const auto got = lines();
  EXPECT_TRUE(has(got, line(550, 600, 700, 600)));
  EXPECT_TRUE(has(got, line(550, 600 - h, 550, 600 + h)));
  EXPECT_FALSE(has(got, line(100, 600, 400, 600)));

  capture();
  errbar(x, y, e1, e2, 0);
  axsscl("LOG", "Y");
  endgrf();
  graf(0, 10, 0, 2, 0, 1, 0, 1);
  const double yneg[2] = {-1, 5};
  errbar(x, yneg, e1, e2, 2);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in errbar!   ( 0)"), std::string::npos);
  EXPECT_NE(out.find("Warning 27: Non positive values for log scaling in errbar!"), std::string::npos);
  EXPECT_TRUE(lines().empty());
  endgrf();
}

TEST_F(AxisSystemTest, PointsOutsideTheScalingAreReported) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  const double x[2] = {5, 20}, y[2] = {5, 5}, e[2] = {1, 1};
  ctx->plots.nsymb = -1;
  capture();
  errbar(x, y, e, e, 2);
  EXPECT_NE(captured().find(" <<<< (  2.0000e+01 /  5.0000e+00) out of axis scaling in errbar!"), std::string::npos);
  EXPECT_EQ(ctx->core.nrange, 1);
  errmod("CHECK", "OFF");
  capture();
  errbar(x, y, e, e, 2);
  EXPECT_EQ(captured(), "");
  endgrf();
}

TEST_F(AxisSystemTest, Box2dLinesThroughTheOriginAndBackground) {
  axspos(100, 1100);
  axslen(1001, 1001);
  setgrf("NONE", "NONE", "NONE", "NONE");
  frame(0);
  graf(-5, 5, -5, 5, -2, 8, -2, 2);
  take();
  box2d();
  EXPECT_EQ(take(), "");  // no frame thickness
  frame(2);
  box2d();
  const std::string box = take();
  qqfram(ctx, 100, 100, 1001, 1001, 2, 0.0);
  EXPECT_EQ(box, take());

  axgit();
  const auto through = lines();
  ASSERT_EQ(through.size(), 2u);
  EXPECT_TRUE(has(through, "100 900 1100 900"));
  EXPECT_TRUE(has(through, "600 100 600 1100"));

  axsers();
  EXPECT_TRUE(take().find("C ") != std::string::npos);
  endgrf();
  capture();
  axsers();
  axgit();
  const std::string out = captured();
  EXPECT_NE(out.find("Incorrect level in axsers!"), std::string::npos);
  EXPECT_NE(out.find("Incorrect level in axgit!"), std::string::npos);
}

TEST_F(AxisSystemTest, ExtremeGeometryStaysInRange) {
  // Lengths, distances and margins far beyond the page: stored within the
  // bound that keeps every sum of positions in the int range.
  axslen(INT_MAX, INT_MAX);
  labdis(INT_MIN, "XY");
  namdis(INT_MAX, "XY");
  grace(INT_MIN);
  name("N", "XY");
  center();
  capture();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  endgrf();
  captured();
  EXPECT_EQ(ctx->axes.naxlnx, kGeomLimit);
  EXPECT_EQ(ctx->axes.axis[1].lent.nlabds, -kGeomLimit);
  EXPECT_EQ(ctx->axes.axis[0].lent.nnamds, kGeomLimit);
  EXPECT_EQ(ctx->axes.ngrace, -kGeomLimit);
  EXPECT_EQ(ctx->core.nlevel, 1);
}

TEST_F(AxisSystemTest, EndgrfClearsThePlotStates) {
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  ctx->plots.ncvcnt = 7;
  ctx->plots.nbarst = 1;
  ctx->axes.ncbar = 1;
  ctx->plots.nsymb = 4;
  endgrf();
  EXPECT_EQ(ctx->plots.ncvcnt, 1);
  EXPECT_EQ(ctx->plots.nbarst, 0);
  EXPECT_EQ(ctx->axes.ncbar, 0);
  EXPECT_EQ(ctx->plots.nsymb, 0);
  // The scaling stays for routines of level 1.
  EXPECT_EQ(ctx->axes.xaxscx[1], 10.0);
}

}  // namespace
}  // namespace talvek
