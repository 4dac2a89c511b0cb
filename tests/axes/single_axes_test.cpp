// Single axes (xaxis, xaxlg, yaxis, yaxlg), map axes, lines and axes
// through the origin, additional labels compared with the tick and text
// drawn by hand at the places they belong, and the exchange of the
// settings of two axes over every field it exchanges.
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"
#include "text/text.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

class SingleAxesTest : public test::RecordingTest {
 protected:
  // The axis system of the label tests: X 0..10 over 1000 units, Y 0..100
  // over 800 units, lower-left corner (300, 1500).
  void open_system() {
    axspos(300, 1500);
    axslen(1000, 800);
    graf(0, 10, 0, 2, 0, 100, 0, 20);
    ASSERT_EQ(ctx->core.nlevel, 2);
  }
  template <typename Draw>
  std::string drawn(Draw draw) {
    ctx->axes.ntkalt = 0;
    return output_of(draw);
  }
};

TEST_F(SingleAxesTest, XAxisIsTheAxisOfTheXSettingsAtItsPlace) {
  ticks(1, "X");
  const std::string single = drawn([] { xaxis(0, 10, 0, 5, 501, "", 0, 200, 700); });
  // The same axis drawn by the axis routine, and its line and three major
  // ticks read from the output.
  const std::string direct =
      drawn([&] { qqaxdr(ctx, 0, 10, 0, 5, 501, "", 0, 200, 700, 0, 1); });
  EXPECT_EQ(single, direct);
  recorded().clear();
  ctx->axes.ntkalt = 0;
  xaxis(0, 10, 0, 5, 501, "", 0, 200, 700);
  qqflsh(ctx);
  const auto p = recorded_polylines();
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(p[0], (std::vector<std::pair<double, double>>{{200, 700}, {700, 700}}));
  const int major = ctx->axes.ntcln1;
  for (int k = 0; k < 3; ++k) {
    // Ticks below the axis at 0, 5 and 10, zig-zagging.
    const double x = 200 + k * 250;
    const auto& t = p[1 + k];
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].first, x);
    EXPECT_EQ(t[1].first, x);
    EXPECT_EQ(std::fabs(t[1].second - t[0].second), major);
    EXPECT_EQ(std::max(t[0].second, t[1].second), 700 + major);
  }
}

TEST_F(SingleAxesTest, FlippedYAxisAndLogarithmicAxes) {
  ticks(2, "XY");
  labels("NONE", "XY");
  // A Y axis drawn upwards from (500, 900), ticks on the left when flipped.
  recorded().clear();
  yaxis(0, 4, 0, 1, 401, "", 1, 500, 900);
  qqflsh(ctx);
  auto p = recorded_polylines();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p[0], (std::vector<std::pair<double, double>>{{500, 900}, {500, 500}}));
  int left = 0;
  for (size_t i = 1; i < p.size(); ++i)
    if (std::min(p[i][0].first, p[i][1].first) < 500) ++left;
  EXPECT_EQ(left, static_cast<int>(p.size()) - 1);
  EXPECT_EQ(p.size(), 1u + 9u);  // majors at 0..4, minors between

  // xaxlg 0..3 (1..1000) with decade ticks: 4 majors and 8 minors per decade.
  recorded().clear();
  xaxlg(0, 3, 0, 1, 601, "", 0, 200, 1200);
  qqflsh(ctx);
  p = recorded_polylines();
  ASSERT_EQ(p.size(), 1u + 4u + 3u * 8u);
  const int minor = ctx->axes.ntcln2, major = ctx->axes.ntcln1;
  int majors = 0, minors = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    const double len = std::fabs(p[i][1].second - p[i][0].second);
    if (len == major) ++majors;
    if (len == minor) {
      ++minors;
      // A minor tick at 2..9 times a power of ten (rounded to the unit).
      const double decades = (p[i][0].first - 200) / 200.0;
      const double frac = decades - std::floor(decades);
      double nearest = 1.0;
      for (int j = 2; j <= 9; ++j) nearest = std::min(nearest, std::fabs(frac - std::log10(j)));
      EXPECT_LE(nearest, 0.5 / 200 + 1e-12) << p[i][0].first;
    }
  }
  EXPECT_EQ(majors, 4);
  EXPECT_EQ(minors, 24);
}

TEST_F(SingleAxesTest, RefusedAndReportedScalings) {
  capture();
  const std::string none = drawn([] { xaxis(0, 10, 0, 5, 1, "", 0, 200, 700); });
  EXPECT_EQ(none, "");
  EXPECT_EQ(captured(), " <<<< Warning 11: Axis length < 2 in xaxis!\n");
  // Above the page top: reported, drawn all the same (its ticks reach into
  // the page).
  capture();
  const std::string below = drawn([] { xaxis(0, 1, 0, 1, 100, "", 0, 200, -10); });
  EXPECT_EQ(captured().rfind(" <<<< Warning 5: Y coordinate out of page in xaxis!   ( -10)\n", 0), 0u);
  EXPECT_NE(below.find("D 200.00 14.00"), std::string::npos) << below;
  capture();
  xaxlg(2, 2, 2, 1, 100, "", 0, 200, 700);
  yaxlg(0, 2, 0, 0, 100, "", 0, 200, 700);
  EXPECT_EQ(captured(),
            " <<<< Warning 10: Begin and end of scaling are equal in xaxlg!\n"
            " <<<< Warning 50: Incorrect sign for step in xaxlg!\n"
            " <<<< Warning 9: Step equal zero in yaxlg!\n");
  tlvfin();
  capture();
  xaxis(0, 1, 0, 1, 100, "", 0, 200, 700);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in xaxis!   ( 0)\n");
  start_plot();
}

TEST_F(SingleAxesTest, SingleAxisNamesItselfInsideCrossedAndPolarSystems) {
  // The name of a single axis lies along that axis, not at the origin of
  // the crossed or polar system in force.
  name("free", "X");
  const std::string alone = drawn([] { xaxis(0, 10, 0, 5, 501, "free", 0, 200, 700); });
  axstyp("CROS");
  axspos(1500, 1800);
  axslen(800, 800);
  graf(-1, 1, -1, 1, -1, 1, -1, 1);
  ASSERT_EQ(ctx->core.nlevel, 2);
  EXPECT_EQ(drawn([] { xaxis(0, 10, 0, 5, 501, "free", 0, 200, 700); }), alone);
  endgrf();
  axstyp("RECT");
  grafp(1, 0, 0.5, 0, 30);
  ASSERT_EQ(ctx->axes.naxtyp, 1);
  EXPECT_EQ(drawn([] { xaxis(0, 10, 0, 5, 501, "free", 0, 200, 700); }), alone);
  EXPECT_EQ(ctx->axes.naxtyp, 1);
}

TEST_F(SingleAxesTest, LinesAndAxesThroughTheOrigin) {
  axspos(300, 1500);
  axslen(1001, 801);
  graf(-5, 5, -5, 5, -4, 4, -4, 4);
  // y = 0 lies at 1500 - 400, x = 0 at 300 + 500.
  std::string out = drawn([] { xaxgit(); });
  EXPECT_EQ(out, "M 300.00 1100.00\nD 1300.00 1100.00\n");
  out = drawn([] { yaxgit(); });
  EXPECT_EQ(out, "M 800.00 1500.00\nD 800.00 700.00\n");
  // Crossed axes carry ticks and no labels; the same as qqcrsl.
  const std::string x_cross = drawn([] { xcross(); });
  EXPECT_EQ(x_cross, drawn([&] { qqcrsl(ctx, 1); }));
  EXPECT_NE(x_cross.find("M 300.00 1100.00\nD 1300.00 1100.00\n"), std::string::npos);
  const std::string y_cross = drawn([] { ycross(); });
  EXPECT_EQ(y_cross, drawn([&] { qqcrsl(ctx, 2); }));
  EXPECT_NE(y_cross.find("M 800.00 1500.00\nD 800.00 700.00\n"), std::string::npos);
  endgrf();
  capture();
  xaxgit();
  ycross();
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in xaxgit!   ( 1)\n"
            " <<<< Warning 3: Incorrect level in ycross!   ( 1)\n");
}

// ---- Additional labels -------------------------------------------------------

TEST_F(SingleAxesTest, AdditionalLabelsAtTheirPlaces) {
  open_system();
  const AxisArea& x = ctx->axes;
  const int h = ctx->text.nheigh, major = x.ntcln1, minor = x.ntcln2, dist = x.axis[0].lent.nlabds;
  auto len = [&](const char* t) { return qqtxln(ctx, t); };
  auto widest = [&](int axis) {
    const double* s = axis == 1 ? x.xaxscx : x.xaxscy;
    return qqlbwd(ctx, s[1], s[2], s[3], axis);
  };
  struct Case {
    const char* name;
    std::function<void()> settings;
    std::function<void()> label;
    std::function<void()> by_hand;
  };
  const Case cases[] = {
      // A minor tick below the value, the text centred under it beyond the
      // major tick length.
      {"X minor tick", [] {}, [] { addlab("A", 5, 1, "X"); },
       [&] {
         qqline(ctx, 800, 1500, 800, 1500 + minor);
         qqtxta(ctx, "A", qqtrun(800 - len("A") / 2.0), 1500 + dist + major, 0, h);
       }},
      // Outside the scaling all the same.
      {"X outside", [] {}, [] { addlab("far", 12, 0, "x"); },
       [&] { qqtxta(ctx, "far", qqtrun(qqtrun(300 + 12 * 99.9 + 0.5) - len("far") / 2.0), 1500 + dist + major, 0, h); }},
      // The upper X axis: tick and text above.
      {"XTOP major tick", [] {}, [] { addlab("T", 5, 2, "XTOP"); },
       [&] {
         qqline(ctx, 800, 701, 800, 701 - major);
         qqtxta(ctx, "T", qqtrun(800 - len("T") / 2.0), 701 - dist - major - h, 0, h);
       }},
      // The left Y axis: the text right-aligned left of it.
      {"Y", [] {}, [] { addlab("half", 50, 0, "Y"); },
       [&] { qqtxta(ctx, "half", 300 - dist - major - len("half"), qqtrun(1101 - h / 2), 0, h); }},
      {"YLEF", [] {}, [] { addlab("half", 50, 0, "YLEF"); },
       [&] { qqtxta(ctx, "half", 300 - dist - major - len("half"), qqtrun(1101 - h / 2), 0, h); }},
      // The right Y axis with centred ticks: the tick across the axis, the
      // text right-aligned on the widest label.
      {"YRIG centred", [] { ticpos("CENT", "Y"); }, [] { addlab("r", 50, 2, "YRIG"); },
       [&] {
         qqline(ctx, 1299 - major / 2, 1101, 1299 - major / 2 + major, 1101);
         qqtxta(ctx, "r", 1299 + dist + major / 2 + widest(2) - len("r"), qqtrun(1101 - h / 2), 0, h);
       }},
      // Vertical labels of the left Y axis read upwards beside it.
      {"Y vertical", [] { labtyp("VERT", "Y"); }, [] { addlab("up", 50, 0, "Y"); },
       [&] { qqtxta(ctx, "up", 300 - dist - major - h, qqtrun(len("up") / 2.0 + 1101), 90, h); }},
      // Vertical labels of the lower X axis, justified LEFT: they start at
      // the widest label's end.
      {"X vertical left", [] { labtyp("VERT", "X"); labjus("LEFT", "X"); }, [] { addlab("v", 5, 0, "X"); },
       [&] { qqtxta(ctx, "v", 800 - h / 2, 1500 + dist + major + widest(1), 90, h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset("TICPOS");
    reset("LABTYP");
    reset("LABJUS");
    c.settings();
    const std::string got = drawn(c.label);
    const std::string want = drawn(c.by_hand);
    EXPECT_NE(got, "");
    EXPECT_EQ(got, want);
    // Tick lengths and distances are as before.
    EXPECT_EQ(x.ntcln1, major);
    EXPECT_EQ(x.ntcln2, minor);
    EXPECT_EQ(x.axis[1].lent.nlabds, dist);
  }
}

TEST_F(SingleAxesTest, AdditionalLabelOfTheColourBar) {
  axspos(300, 1500);
  ax3len(1000, 800, 600);
  graf3(0, 10, 0, 2, 0, 100, 0, 20, 0, 1, 0, 0.5);
  ASSERT_EQ(ctx->core.nlevel, 3);
  const AxisArea& x = ctx->axes;
  const int h = ctx->text.nheigh, major = x.ntcln1, dist = x.axis[2].lent.nlabds;
  // The bar right of the system (FIXE): its axis at x + width; the value
  // 0.5 half way up its length from the corner.
  const int px = 300 + 1000 + x.nspcbr + x.nwidbr + x.nvkxbr;
  const int py = qqtrun(1500 - x.nvkybr - 599 * 0.5 + 0.5);
  const int w = qqlbwd(ctx, x.xzbar[1], x.xzbar[2], x.xzbar[3], 3);
  const std::string got = drawn([] { addlab("mid", 0.5, 2, "Z"); });
  const std::string want = drawn([&] {
    qqline(ctx, px, py, px + major, py);
    qqtxta(ctx, "mid", px + dist + major + w - qqtxln(ctx, "mid"), qqtrun(py - h / 2), 0, h);
  });
  EXPECT_NE(got, "");
  EXPECT_EQ(got, want);
  endgrf();
  // Z needs the level of graf3.
  open_system();
  capture();
  addlab("z", 0.5, 0, "Z");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in addlab!   ( 2)\n");
}

TEST_F(SingleAxesTest, AdditionalLabelFailures) {
  capture();
  addlab("a", 1, 0, "X");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in addlab!   ( 1)\n");
  open_system();
  capture();
  const std::string out = drawn([] {
    addlab("a", 1, 0, "Q");
    addlab("a", std::nan(""), 0, "X");
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in addlab!   (Q)\n"
            " <<<< Warning 2: Incorrect parameter in addlab!\n");
  // A 3-D axis system has no additional labels.
  ctx->axes.naxtyp = 3;
  capture();
  addlab("a", 1, 0, "X");
  EXPECT_EQ(captured(), " <<<< Warning 101: Additional labels for graf3d are not supported in addlab!\n");
  ctx->axes.naxtyp = 0;
}

// ---- Exchange of axis settings -------------------------------------------------

// The exchange of two axes restated field by field: value kind, axis line,
// label type, label and name distances, decimals and their estimate, tick
// count, logarithmic scaling, logarithmic label style, exponent labels,
// user-label count, tick and label position, label orientation, axis ends,
// name and label justification, the user label texts (every slot: those
// beyond the counts are empty) and the four colours.
void exchange_by_hand(AxisArea& x, int a, int b) {
  int32_t AxisExchange::*const fields[] = {
      &AxisExchange::naxknd, &AxisExchange::naxlin, &AxisExchange::nlabtp, &AxisExchange::nlabds,
      &AxisExchange::nnamds, &AxisExchange::nlabdg, &AxisExchange::nautdg, &AxisExchange::nticks,
      &AxisExchange::nlog,   &AxisExchange::nlgsty, &AxisExchange::nexplb, &AxisExchange::nmylab,
      &AxisExchange::nticps, &AxisExchange::nlabps, &AxisExchange::nlabor, &AxisExchange::naxend,
      &AxisExchange::nnamju, &AxisExchange::nlabju};
  AxisExchange& p = x.axis[a].lent;
  AxisExchange& q = x.axis[b].lent;
  for (auto f : fields) std::swap(p.*f, q.*f);
  for (int k = 0; k < kMyLabels; ++k) std::swap(p.cmylab[k], q.cmylab[k]);
  std::swap(p.naxclr, q.naxclr);
}

TEST_F(SingleAxesTest, ExchangingTwiceIsTheIdentityOverEveryField) {
  AxisArea settings;
  std::memcpy(&settings, &ctx->axes, sizeof settings);
  std::mt19937 random(20240501);
  for (const auto& [i, j] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{1, 3}, std::pair{3, 1}, std::pair{2, 3},
                             std::pair{3, 2}}) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(std::to_string(i) + "/" + std::to_string(j));
      // Every byte of the area random, user-label counts within reach.
      AxisArea& x = ctx->axes;
      auto* bytes = reinterpret_cast<unsigned char*>(&x);
      for (size_t k = 0; k < sizeof x; ++k) bytes[k] = static_cast<unsigned char>(random());
      for (AxisSettings& a : x.axis) a.lent.nmylab = static_cast<int32_t>(random() % 241) - 120;
      AxisArea original;
      std::memcpy(&original, &x, sizeof x);
      AxisArea expected;
      std::memcpy(&expected, &x, sizeof x);
      exchange_by_hand(expected, i - 1, j - 1);
      qqswax(ctx, i, j);
      EXPECT_EQ(std::memcmp(&expected, &x, sizeof x), 0);
      EXPECT_NE(std::memcmp(&original, &x, sizeof x), 0);
      qqswax(ctx, i, j);
      EXPECT_EQ(std::memcmp(&original, &x, sizeof x), 0);
      qqswax(ctx, j, i);
      qqswax(ctx, i, j);
      EXPECT_EQ(std::memcmp(&original, &x, sizeof x), 0);
    }
  }
  // Names, date settings, tick modes, lengths and scalings stay with their
  // axis (they are no part of the exchange).
  AxisArea& x = ctx->axes;
  std::memset(&x, 0, sizeof x);
  x.axis[0].kept.cname[0] = 'x';
  x.axis[0].kept.ndtord = 3;
  x.axis[0].kept.ntcmod = 2;
  x.naxlnx = 7;
  x.xaxscx[0] = 1.5;
  qqswax(ctx, 1, 2);
  EXPECT_STREQ(x.axis[0].kept.cname, "x");
  EXPECT_EQ(x.axis[0].kept.ndtord, 3);
  EXPECT_EQ(x.axis[0].kept.ntcmod, 2);
  EXPECT_EQ(x.naxlnx, 7);
  EXPECT_EQ(x.xaxscx[0], 1.5);
  // The plot ends with its own settings.
  std::memcpy(&ctx->axes, &settings, sizeof settings);
}

}  // namespace
}  // namespace talvek
