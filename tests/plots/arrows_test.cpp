// Plane arrows: the style table (shafts, head outlines and fills of every
// head shape and position), the simple arrow, the warnings of bad digits,
// the vector colour, the origin offset and the vector options.
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "plots/arrows.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using Line = std::vector<std::pair<double, double>>;

class ArrowsTest : public test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    test::install_filling_recorder(ctx, 1);
  }
  struct Drawn {
    std::vector<Line> lines;
    std::vector<Line> fills;
    std::string console;
  };
  Drawn draw(int style, double x1 = 100, double y1 = 500, double x2 = 300, double y2 = 500, int mode = 0) {
    Drawn d;
    test::recorded_fills().clear();
    capture();
    d.lines = lines_of([&] { qqvec2(ctx, x1, y1, x2, y2, style, mode, 0); });
    d.console = captured();
    for (const auto& f : test::recorded_fills()) d.fills.push_back(f.points);
    return d;
  }
};

bool same(const Line& a, const Line& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].first - b[i].first) > 0.02 || std::fabs(a[i].second - b[i].second) > 0.02) return false;
  return true;
}

std::string show(const std::vector<Line>& ls) {
  std::string s;
  for (const Line& l : ls) {
    for (const auto& p : l) s += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
    s += "\n";
  }
  return s;
}

// Head of length l and half-width w with its tip at x (pointing right when
// dir is +1) on the line y = 500: corner, tip, corner and, closed, back.
Line head(double tip, double l, double w, int dir, bool closed, double notch = -1) {
  const double base = tip - dir * l;
  Line h = {{base, 500 - w}, {tip, 500}, {base, 500 + w}};
  if (notch >= 0) h.push_back({tip - dir * notch, 500});
  if (closed) h.push_back({base, 500 - w});
  return h;
}
Line shaft(double a, double b) { return {{a, 500}, {b, 500}}; }

// Every head shape and position on the arrow (100, 500) -> (300, 500): the
// head length is 10 + 10 H, the half-width (T + 0.5) / 4.5 of it; shafts
// run the whole length, between the heads, or to the notches.
TEST_F(ArrowsTest, StyleTable) {
  const double w1 = 10 * 0.5 / 4.5, w40 = 40 * 2.5 / 4.5;
  struct Case {
    int style;
    std::vector<Line> lines;
    int fills;  // filled heads
    const char* warning;
  };
  const Case cases[] = {
      {0, {shaft(100, 300)}, 0, nullptr},
      {10, {shaft(100, 300)}, 0, nullptr},
      {9990, {shaft(100, 300)}, 0, nullptr},
      {1, {shaft(100, 300), head(300, 10, w1, 1, true)}, 1, nullptr},
      {2301, {shaft(100, 300), head(300, 40, w40, 1, true)}, 1, nullptr},
      {11, {shaft(100, 290), head(300, 10, w1, 1, true)}, 0, nullptr},
      {12, {shaft(110, 290), head(300, 10, w1, 1, true), head(100, 10, w1, -1, true)}, 0, nullptr},
      {13, {shaft(110, 290), head(300, 10, w1, 1, true), head(110, 10, w1, 1, true)}, 0, nullptr},
      {21, {shaft(100, 300), head(300, 10, w1, 1, false)}, 0, nullptr},
      {22, {shaft(100, 300), head(300, 10, w1, 1, false), head(100, 10, w1, -1, false)}, 0, nullptr},
      {23, {shaft(100, 300), head(300, 10, w1, 1, false), head(110, 10, w1, 1, false)}, 0, nullptr},
      {31, {shaft(100, 300), head(300, 10, w1, 1, true)}, 0, nullptr},
      {41, {shaft(100, 300 - 20.0 / 3), head(300, 10, w1, 1, true, 20.0 / 3)}, 1, nullptr},
      {42,
       {shaft(100 + 20.0 / 3, 300 - 20.0 / 3), head(300, 10, w1, 1, true, 20.0 / 3),
        head(100, 10, w1, -1, true, 20.0 / 3)},
       2, nullptr},
      {51, {shaft(100, 300 - 20.0 / 3), head(300, 10, w1, 1, true, 20.0 / 3)}, 0, nullptr},
      {61, {}, 0, "Warning 2:"},
      {14, {}, 0, "Warning 2:"},
      {34, {shaft(100, 300)}, 0, "Warning 2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const Drawn d = draw(c.style);
    ASSERT_EQ(d.lines.size(), c.lines.size()) << show(d.lines);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(same(d.lines[i], c.lines[i])) << show(d.lines);
    EXPECT_EQ(static_cast<int>(d.fills.size()), c.fills);
    if (c.warning) {
      EXPECT_NE(d.console.find(c.warning), std::string::npos) << d.console;
      // The offending digit is named.
      EXPECT_NE(d.console.find(c.style == 61 ? "( 6)" : "( 4)"), std::string::npos) << d.console;
    } else {
      EXPECT_EQ(d.console, "");
    }
  }
}

// A filled head's fill follows its outline.
TEST_F(ArrowsTest, FillFollowsOutline) {
  const Drawn d = draw(41);
  ASSERT_EQ(d.fills.size(), 1u);
  const Line expect = head(300, 10, 10 * 0.5 / 4.5, 1, false, 20.0 / 3);
  EXPECT_TRUE(same(d.fills[0], expect)) << show(d.fills);
}

// The simple arrow: head a quarter of the arrow long at 20 degrees; in the
// stream mode no shaft and a head of the symbol size.
TEST_F(ArrowsTest, SimpleArrow) {
  const double w = 50 * std::tan(20 * ctx->core.xdeg);
  Drawn d = draw(-1);
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_TRUE(same(d.lines[0], shaft(100, 300)));
  EXPECT_TRUE(same(d.lines[1], head(300, 50, w, 1, false))) << show(d.lines);
  d = draw(-1, 100, 500, 300, 500, kArrowStream);
  ASSERT_EQ(d.lines.size(), 1u);
  const double h = ctx->plots.nhsym;
  EXPECT_TRUE(same(d.lines[0], head(300, h, h * std::tan(20 * ctx->core.xdeg), 1, false))) << show(d.lines);
  vecopt(0, "ANGL");
  d = draw(-1);
  EXPECT_EQ(d.lines.size(), 1u);
}

// Nothing at all below 0.001 plot units; in size mode 1 with H = 9 the head
// is as long as the arrow; the stream mode leaves the whole shaft out.
TEST_F(ArrowsTest, ShortArrowsAndSizeModes) {
  EXPECT_TRUE(draw(1, 100, 500, 100.0005, 500.0005).lines.empty());
  Drawn d = draw(901, 100, 500, 300, 500, kArrowProportional);
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_NEAR(d.lines[1][0].first, 100, 0.02);
  d = draw(1, 100, 500, 300, 500, kArrowStream);
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_TRUE(same(d.lines[0], head(300, 10, 10 * 0.5 / 4.5, 1, true)));
}

// Vertical and diagonal arrows: the head points along the arrow on the page.
TEST_F(ArrowsTest, Directions) {
  Drawn d = draw(21, 200, 600, 200, 400);  // upwards on the page
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_NEAR(d.lines[1][1].first, 200, 0.02);
  EXPECT_NEAR(d.lines[1][1].second, 400, 0.02);
  EXPECT_NEAR(d.lines[1][0].second, 410, 0.02);
  d = draw(21, 100, 100, 200, 200);
  const double s = 10 / std::sqrt(2.0);
  EXPECT_NEAR(d.lines[1][1].first, 200, 0.02);
  EXPECT_NEAR((d.lines[1][0].first + d.lines[1][2].first) / 2, 200 - s, 0.02);
  EXPECT_NEAR((d.lines[1][0].second + d.lines[1][2].second) / 2, 200 - s, 0.02);
}

// With a vector colour only the heads take it; the colour afterwards is
// the one before the call. A plot origin moves shaft and heads together.
TEST_F(ArrowsTest, ColourAndOrigin) {
  qqsclr(ctx, 5);
  vecclr(200);
  test::recorded().clear();
  qqflsh(ctx);
  qqvec2(ctx, 100, 500, 300, 500, 21, 0, 0);
  qqflsh(ctx);
  std::vector<int> colours;
  for (const auto& r : test::recorded())
    if (r.op == -1) colours.push_back(r.value);
  ASSERT_GE(colours.size(), 2u);
  EXPECT_EQ(colours.front(), 200);
  EXPECT_EQ(colours.back(), 5);
  EXPECT_EQ(ctx->draw.nclr, 5);
  vecclr(-1);
  origin(50, 30);
  const Drawn d = draw(1);
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_NEAR(d.lines[0].back().first, 350, 0.02);
  EXPECT_NEAR(d.lines[1][1].first, 350, 0.02);
  EXPECT_NEAR(d.lines[1][1].second, 530, 0.02);
}

// vector checks its style; vecopt and vecclr their values.
TEST_F(ArrowsTest, SettersAndChecks) {
  capture();
  vector(100, 100, 300, 100, 10000);
  EXPECT_NE(captured().find("Warning 2:"), std::string::npos);
  struct Bad {
    double x;
    const char* key;
  };
  for (const Bad& b : {Bad{91, "ANGL"}, Bad{-1, "SCAL"}, Bad{1.5, "LENG"}, Bad{0, "SIZE"}, Bad{NAN, "SIZE"},
                       Bad{1, "XXXX"}}) {
    capture();
    vecopt(b.x, b.key);
    EXPECT_NE(captured().find("Warning 2:"), std::string::npos) << b.key;
  }
  EXPECT_EQ(ctx->plots.nvecan, 20);
  EXPECT_EQ(ctx->plots.xvecsz, 1.0);
  vecopt(44.5, "ANGL");
  EXPECT_EQ(ctx->plots.nvecan, 45);
  capture();
  vecclr(-3);
  EXPECT_NE(captured().find("( -3)"), std::string::npos);
  vecclr(-2);
  EXPECT_EQ(ctx->plots.nvecco, -2);
}

}  // namespace
}  // namespace talvek
