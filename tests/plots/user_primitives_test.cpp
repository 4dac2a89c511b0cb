// Plotting in user coordinates: each rl routine sends to the output what
// its plot-coordinate primitive sends at the converted position and
// lengths; the rounded rectangle, the page-origin flip of strtpt and
// connpt, the checks and their order; shading between curves with its
// legend entries and pattern cycle; the vector logo's corners and colours;
// sortr1.
#include <cmath>
#include <functional>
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

class UserPrimitiveTest : public test::RecordingTest {
 protected:
  // 100 plot units per user unit: X 0..8 from plot x 300, Y 0..5 up from
  // plot y 1800.
  void axes() {
    axspos(300, 1800);
    axslen(801, 501);
    graf(0, 8, 0, 1, 0, 5, 0, 1);
    qqflsh(ctx);
    test::recorded().clear();
  }
  // The primitive inside the clipping that the rl routine puts around it.
  std::string clipped(const std::function<void()>& draw) {
    return output_of([&] {
      qqclpa(ctx, 0);
      draw();
      qqclpa(ctx, 1);
    });
  }
};

struct Row {
  const char* name;
  std::function<void()> user;
  std::function<void()> primitive;
  bool clip;  // the rl routine clips to the axis area
};

TEST_F(UserPrimitiveTest, EachRoutineDrawsWhatItsPrimitiveDraws) {
  axes();
  auto X = [](double x) { return nxposn(x); };
  auto Y = [](double y) { return nyposn(y); };
  ASSERT_EQ(X(1), 400);
  ASSERT_EQ(Y(1), 1700);
  const double ux[5] = {1, 3, 4, 2, 1.5}, uy[5] = {1, 1, 3, 4, 2.5};
  const int px[5] = {400, 600, 700, 500, 450}, py[5] = {1700, 1700, 1500, 1400, 1550};
  const std::vector<Row> rows = {
      {"rlarc", [] { rlarc(1, 1, 0.5, 0.3, 10, 200, 30); }, [&] { arcell(X(1), Y(1), 50, 30, 10, 200, 30); }, true},
      {"rlcirc", [] { rlcirc(2, 2, 0.7); }, [&] { circle(X(2), Y(2), 70); }, true},
      {"rlell", [] { rlell(2, 2, 0.7, 0.4); }, [&] { ellips(X(2), Y(2), 70, 40); }, true},
      {"rlpie", [] { rlpie(2, 2, 0.7, 20, 135); }, [&] { pie(X(2), Y(2), 70, 20, 135); }, true},
      {"rlrec", [] { rlrec(1, 4, 2, 1); }, [&] { rectan(X(1), Y(4), 200, 100); }, true},
      {"rlrnd", [] { rlrnd(1, 4, 2, 1, 5); }, [&] { rndrec(X(1), Y(4), 200, 100, 5); }, true},
      {"rline", [] { rline(0.5, 0.5, 3, 2); }, [&] { line(X(0.5), Y(0.5), X(3), Y(2)); }, true},
      {"rlsymb", [] { rlsymb(3, 2, 3); }, [&] { symbol(3, X(2), Y(3)); }, true},
      {"rlmess", [] { rlmess("Ab", 2, 3); }, [&] { messag("Ab", X(2), Y(3)); }, false},
      {"rlnumb", [] { rlnumb(2.5, 1, 2, 3); }, [&] { number(2.5, 1, X(2), Y(3)); }, false},
      {"rlsec", [] { rlsec(2, 2, 0.2, 0.5, 10, 100, 3); }, [&] { sector(X(2), Y(2), 20, 50, 10, 100, 3); }, false},
      {"rlpoin", [] { rlpoin(2, 2, 10, 6, 5); }, [&] { point(X(2), Y(2), 10, 6, 5); }, true},
      {"rlvec", [] { rlvec(0.5, 0.5, 3, 2, 1421); }, [&] { vector(X(0.5), Y(0.5), X(3), Y(2), 1421); }, true},
      {"rlarea", [&] { rlarea(ux, uy, 5); }, [&] { areaf(px, py, 5); }, true},
      {"rlstrt, rlconn", [] { rlstrt(1, 1); rlconn(3, 2); }, [&] { strtpt(X(1), Y(1)); connpt(X(3), Y(2)); }, false},
  };
  for (const Row& r : rows) {
    const std::string got = output_of(r.user);
    const std::string want = r.clip ? clipped(r.primitive) : output_of(r.primitive);
    EXPECT_FALSE(got.empty()) << r.name;
    EXPECT_EQ(got, want) << r.name;
  }
}

TEST_F(UserPrimitiveTest, RectangleHangsFromItsUpperLeftCorner) {
  // rlrec at (1, 9) 5 wide and 4 high reaches down to (6, 5): the width and
  // height are the plot distances, and the rectangle of rectan ends one
  // unit before its corner plus its width.
  axspos(300, 1800);
  axslen(1001, 1001);
  graf(0, 10, 0, 1, 0, 10, 0, 1);
  qqflsh(ctx);
  const auto lines = lines_of([] { rlrec(1, 9, 5, 4); });
  ASSERT_EQ(lines.size(), 1u);
  double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
  for (auto [x, y] : lines[0]) {
    xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
  EXPECT_EQ(xmin, nxposn(1));
  EXPECT_EQ(ymin, nyposn(9));
  EXPECT_EQ(xmax, nxposn(6) - 1);
  EXPECT_EQ(ymax, nyposn(5) - 1);
}

TEST_F(UserPrimitiveTest, ChecksComeInTheirOrder) {
  axes();
  // A logarithmic check failure draws nothing; points outside the scaling
  // are reported and drawn; rlnumb refuses ndig outside -1..100; rlpoin
  // drops a point outside the scaling; rlrnd speaks as rlnd.
  tlvfin();
  start_plot();
  axspos(300, 1800);
  axslen(801, 501);
  axsscl("LOG", "X");
  graf(0, 2, 0, 1, 0, 5, 0, 1);
  qqflsh(ctx);
  capture();
  const std::string none = output_of([] { rlcirc(-1, 2, 0.5); });
  const std::string outside = output_of([] { rline(50, 1, 200, 2); });
  const std::string number_out = output_of([] { rlnumb(1.0, 101, 10, 2); });
  const std::string poin = output_of([] { rlpoin(1000, 2, 5, 5, 3); });
  rlrnd(10, 3, 5, 1, 12);
  const std::string out = captured();
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(outside.empty());
  EXPECT_TRUE(number_out.empty());
  EXPECT_TRUE(poin.empty());
  EXPECT_NE(out.find("Warning 27"), std::string::npos) << out;
  EXPECT_NE(out.find("out of axis scaling"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in rlnumb!"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in rlnd!"), std::string::npos) << out;
}

TEST_F(UserPrimitiveTest, RoundedRectangleCornersAndPlainCases) {
  // iopt 9: the corner radius is half the shorter side; the outline keeps
  // within the rectangle and touches each side.
  const auto lines = lines_of([] { rndrec(100, 200, 301, 101, 9); });
  ASSERT_EQ(lines.size(), 1u);
  double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
  for (auto [x, y] : lines[0]) {
    xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
  EXPECT_NEAR(xmin, 100, 1e-9);
  EXPECT_NEAR(xmax, 400, 1e-9);
  EXPECT_NEAR(ymin, 200, 1e-9);
  EXPECT_NEAR(ymax, 300, 1e-9);
  // No point of the outline lies in the cut corner beyond the arc.
  for (auto [x, y] : lines[0]) EXPECT_FALSE(x < 110 && y < 210) << x << " " << y;
  // iopt 0 and a radius too small for four steps draw the plain rectangle.
  const std::string plain = output_of([] { rectan(100, 200, 301, 101); });
  EXPECT_EQ(output_of([] { rndrec(100, 200, 301, 101, 0); }), plain);
  EXPECT_EQ(output_of([] { rndrec(100, 200, 4, 4, 1); }), output_of([] { rectan(100, 200, 4, 4); }));
  capture();
  EXPECT_TRUE(output_of([] { rndrec(100, 200, 0, 101, 3); }).empty());
  EXPECT_TRUE(output_of([] { rndrec(100, 200, 30, 101, 10); }).empty());
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in rndrec!"), std::string::npos) << out;
}

TEST_F(UserPrimitiveTest, FloatingPenMovesFlipWithThePageOrigin) {
  pagorg("BOTTOM");
  ASSERT_EQ(ctx->core.npgorg, 1);
  const int npagy = ctx->core.npagy;
  const auto lines = lines_of([] {
    strtpt(100.5, 200.25);
    connpt(300.5, 400.75);
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][0], std::make_pair(100.5, npagy - 200.25));
  EXPECT_EQ(lines[0][1], std::make_pair(300.5, npagy - 400.75));
  // While internal positions are passed the flip is not applied.
  ctx->core.nnoflp = 1;
  const auto same = lines_of([] {
    strtpt(100.5, 200.25);
    connpt(300.5, 400.75);
  });
  ctx->core.nnoflp = 0;
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0][0], std::make_pair(100.5, 200.25));
}

// ---- Shading between curves -----------------------------------------------

TEST_F(UserPrimitiveTest, ShadedCurvesStepThroughThePatternCycleWithLegendEntries) {
  axes();
  const double x[3] = {1, 2, 3}, y1[3] = {1, 2, 1}, y2[3] = {0.5, 0.5, 0.5};
  const int first = ctx->draw.npat;
  std::vector<int> used;
  for (int k = 0; k < 3; ++k) {
    used.push_back(ctx->draw.npat);
    shdcrv(x, y1, 3, x, y2, 3);
  }
  EXPECT_EQ(ctx->plots.nshdcs, 3);
  EXPECT_EQ(used[0], first);
  EXPECT_EQ(used[1], ctx->draw.npatcy[1]);
  EXPECT_EQ(used[2], ctx->draw.npatcy[2]);
  endgrf();
  EXPECT_EQ(ctx->plots.nshdcs, 0);
}

TEST_F(UserPrimitiveTest, ShadedPolygonIsTheFirstCurveThenTheSecondReversed) {
  test::install_filling_recorder(ctx);
  axes();
  shdpat(16);
  const double x1[3] = {1, 2, 3}, y1[3] = {1, 3, 1}, x2[2] = {1, 3}, y2[2] = {2, 2};
  shdcrv(x1, y1, 3, x2, y2, 2);
  qqflsh(ctx);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  const auto& p = test::recorded_fills()[0].points;
  // Crossing curves: the polygon crosses itself; its points are the curves'.
  const std::vector<std::pair<double, double>> want = {
      {400, 1700}, {500, 1500}, {600, 1700}, {600, 1600}, {400, 1600}};
  ASSERT_EQ(p.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(p[i], want[i]) << i;
}

TEST_F(UserPrimitiveTest, ShadingModeTable) {
  struct ModeRow {
    const char* option;
    const char* key;
    std::function<int()> field;
    int value;
  };
  PlotsArea& p = ctx->plots;
  const std::vector<ModeRow> rows = {
      {"SMOOTH", "SURF", [&] { return p.nshdsf; }, 1},   {"POLY", "CONT", [&] { return p.ncfmth; }, 1},
      {"PIXELS", "CURVE", [&] { return p.ncrvmd; }, 2}, {"3D", "CURV", [&] { return int{p.ncrv3m}; }, 1},
      {"NONE", "CELL", [&] { return p.ncfout; }, 3},     {"MIDDLE", "COLOR", [&] { return p.ncfcol; }, 1},
      {"FRONT", "CULL", [&] { return int{p.ncull}; }, 2}, {"3D", "SYMB", [&] { return int{p.nsym3m}; }, 1},
      {"OFF", "ZSCALE", [&] { return int{p.nshdzs}; }, 1},
  };
  for (const ModeRow& r : rows) {
    shdmod(r.option, r.key);
    EXPECT_EQ(r.field(), r.value) << r.key << " " << r.option;
  }
  // 3D for CURV leaves the curve mode; an unknown key or option changes
  // nothing and gives warning 2.
  EXPECT_EQ(p.ncrvmd, 2);
  capture();
  shdmod("FLAT", "SURFACE");
  shdmod("WAVY", "SURF");
  shdmod("FLAT", "WHAT");
  const std::string out = captured();
  EXPECT_EQ(p.nshdsf, 0);
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in shdmod!"), std::string::npos) << out;
  // The next plot starts from the defaults.
  tlvfin();
  start_plot();
  EXPECT_EQ(ctx->plots.nshdsf, 0);
  EXPECT_EQ(ctx->plots.ncfmth, 0);
  EXPECT_EQ(ctx->plots.ncull, 1);
}

// ---- The vector logo --------------------------------------------------------

TEST_F(UserPrimitiveTest, LogoCornersAndPosition) {
  const int s = ctx->plots.nlgosz;
  const int npagx = ctx->core.npagx, npagy = ctx->core.npagy;
  EXPECT_EQ(s, 300);
  struct Corner {
    int nc;
    double x, y;  // expected upper left corner
  };
  for (const Corner& c : {Corner{1, 0.0, npagy - s + 1.0}, Corner{2, npagx - s + 1.0, npagy - s + 1.0},
                          Corner{3, npagx - s + 1.0, 0.0}, Corner{4, 0.0, 0.0}}) {
    const auto lines = lines_of([&] { oskupl(c.nc); });
    ASSERT_FALSE(lines.empty());
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (const auto& l : lines)
      for (auto [x, y] : l) {
        xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
      }
    EXPECT_NEAR(xmin, c.x, 1e-6) << c.nc;
    EXPECT_NEAR(ymin, c.y, 1e-6) << c.nc;
    // The outline reaches s units from the corner; the page cuts what
    // lies past its last column and row.
    EXPECT_NEAR(xmax, std::min(c.x + s, static_cast<double>(npagx)), 1e-3) << c.nc;
    EXPECT_NEAR(ymax, std::min(c.y + s, static_cast<double>(npagy)), 1e-3) << c.nc;
  }
  capture();
  EXPECT_TRUE(output_of([] { oskupl(5); }).empty());
  EXPECT_NE(captured().find("Warning 2: Incorrect parameter in oskupl!"), std::string::npos);
  // After zukpos the corner has no effect, even out of range.
  zukpos(500, 600);
  zuksiz(104);
  const auto lines = lines_of([] { oskupl(7); });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0][0], std::make_pair(500.0, 600.0));
}

TEST_F(UserPrimitiveTest, LogoTurnsCounterClockwiseAndKeepsItsColours) {
  zukpos(1000, 1000);
  zuksiz(520);
  // The tall bar reaches from the axis (grid y 26) up to grid y 6 at grid x
  // 22..25: turned a quarter counter-clockwise it points to the left.
  auto extent = [&](double angle) {
    zukang(angle);
    nofill();
    zukclr(0, 4);
    auto lines = lines_of([] { oskupl(1); });
    reset("NOFILL");
    return lines;
  };
  const auto flat = extent(0);
  const auto turned = extent(90);
  ASSERT_EQ(flat.size(), turned.size());
  // Centre (1260, 1260): a point (x, y) goes to (x', y') = (c + (y - c), c - (x - c)).
  for (size_t l = 0; l < flat.size(); ++l) {
    ASSERT_EQ(flat[l].size(), turned[l].size());
    for (size_t i = 0; i < flat[l].size(); ++i) {
      EXPECT_NEAR(turned[l][i].first, 1260 + (flat[l][i].second - 1260), 1e-4);
      EXPECT_NEAR(turned[l][i].second, 1260 - (flat[l][i].first - 1260), 1e-4);
    }
  }
  // zukclr(0, 4): no background, the shapes in colour 4; the colour in
  // force before comes back.
  const int colour = ctx->draw.nclr;
  zukang(0);
  qqflsh(ctx);
  test::recorded().clear();
  oskupl(1);
  qqflsh(ctx);
  std::vector<int> colours;
  for (const auto& op : test::recorded())
    if (op.op == -1) colours.push_back(op.value);
  ASSERT_GE(colours.size(), 2u);
  EXPECT_EQ(colours.front(), 4);
  EXPECT_EQ(colours.back(), colour);
  capture();
  zukclr(256, 3);
  zuksiz(0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in zukclr!"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in zuksiz!"), std::string::npos) << out;
  EXPECT_EQ(ctx->plots.nlgocl[1], 4);
}

// ---- sortr1 -----------------------------------------------------------------

TEST_F(UserPrimitiveTest, SortOrdersAndOptions) {
  struct SortRow {
    std::vector<double> in;
    const char* option;
    std::vector<double> out;
  };
  const std::vector<SortRow> rows = {
      {{3, 1, 2}, "A", {1, 2, 3}},
      {{3, 1, 2}, "DESC", {3, 2, 1}},
      {{3, 1, 2}, "dx", {3, 2, 1}},
      {{5}, "A", {5}},
      {{2, -1, 2, 7, 0, -1, 9, 4, 4, 3.5}, "a", {-1, -1, 0, 2, 2, 3.5, 4, 4, 7, 9}},
      {{3, 1, 2}, "X", {3, 1, 2}},
  };
  for (const SortRow& r : rows) {
    std::vector<double> v = r.in;
    capture();
    sortr1(v.data(), static_cast<int>(v.size()), r.option);
    const std::string out = captured();
    EXPECT_EQ(v, r.out) << r.option;
    EXPECT_EQ(out.find("Warning 2") != std::string::npos, std::string(r.option) == "X") << out;
  }
}

}  // namespace
}  // namespace talvek
