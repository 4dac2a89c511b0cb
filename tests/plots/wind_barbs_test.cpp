// Wind barbs: the speed rounded to pennants, barbs and half barbs, the
// set-off single half barb, the side and the turn of the staff, calm as two
// circles, and rlwind at user coordinates.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

class WindBarbTest : public test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    test::install_filling_recorder(ctx, 1);
    hsymbl(30);
  }
  // The move-to points of one call's output: the staff first, then one per
  // barb or half barb.
  std::vector<std::pair<double, double>> moves(const std::string& text) {
    std::vector<std::pair<double, double>> m;
    std::istringstream in(text);
    std::string op;
    double x, y;
    while (in >> op) {
      if (op == "M" || op == "D") {
        in >> x >> y;
        if (op == "M") m.push_back({x, y});
      } else {
        in >> x;
      }
    }
    return m;
  }
};

TEST_F(WindBarbTest, SpeedsRoundToTheNearestFiveKnots) {
  struct Case {
    double knots;
    int pennants, lines;  // lines: the staff, barbs and half barbs
  };
  const Case cases[] = {{0.5, 0, 1},  {2.4, 0, 1}, {2.5, 0, 2},  {7, 0, 2},   {8, 0, 2},
                        {12.4, 0, 2}, {12.5, 0, 3}, {47.5, 1, 1}, {65, 1, 3}, {155, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.knots);
    test::recorded_fills().clear();
    const std::string out = output_of([&] { windbr(c.knots, 1000, 1000, 100, 0); });
    EXPECT_EQ(static_cast<int>(moves(out).size()), c.lines) << out;
    EXPECT_EQ(static_cast<int>(test::recorded_fills().size()), c.pennants);
  }
}

TEST_F(WindBarbTest, GeometryOfStaffBarbsAndPennants) {
  // 2.5 knots: the single half barb is set off from the end of the staff.
  EXPECT_EQ(output_of([&] { windbr(2.5, 1000, 1000, 100, 0); }),
            "M 1000.00 1000.00\nD 1000.00 900.00\nM 1000.00 915.00\nD 1015.00 900.00\n");
  // 12.5 knots: the barb at the end, the half barb one third of the size
  // further in; the outer ends point away from the station.
  EXPECT_EQ(output_of([&] { windbr(12.5, 1000, 1000, 100, 0); }),
            "M 1000.00 1000.00\nD 1000.00 900.00\nM 1000.00 900.00\nD 1030.00 890.00\n"
            "M 1000.00 910.00\nD 1015.00 905.00\n");
  // A negative length puts the barbs on the other side; 90 degrees turns
  // the staff to the right of the station.
  EXPECT_EQ(output_of([&] { windbr(10, 1000, 1000, -100, 90); }),
            "M 1000.00 1000.00\nD 1100.00 1000.00\nM 1100.00 1000.00\nD 1110.00 970.00\n");
  // A pennant: the triangle at the far end.
  test::recorded_fills().clear();
  output_of([&] { windbr(50, 1000, 1000, 100, 0); });
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  const auto& p = test::recorded_fills()[0].points;
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], std::make_pair(1000.0, 900.0));
  EXPECT_EQ(p[1], std::make_pair(1030.0, 900.0));
  EXPECT_EQ(p[2], std::make_pair(1000.0, 910.0));
}

TEST_F(WindBarbTest, CalmIsTwoCirclesAndStateIsKept) {
  const std::string want = output_of([&] {
    symbol(15, 1000, 1000);
    hsymbl(24);
    symbol(15, 1000, 1000);
    hsymbl(30);
  });
  EXPECT_EQ(output_of([&] { windbr(0.4, 1000, 1000, 100, 0); }), want);
  shdpat(5);
  setclr(7);
  output_of([&] { windbr(65, 1000, 1000, 100, 0); });
  EXPECT_EQ(ctx->draw.npat, 5);
  EXPECT_EQ(ctx->draw.nclr, 7);
  EXPECT_EQ(ctx->plots.nhsym, 30);
  // Not-a-number and huge speeds neither crash nor run away.
  EXPECT_FALSE(output_of([&] { windbr(std::nan(""), 1000, 1000, 100, 0); }).empty());
  EXPECT_FALSE(output_of([&] { windbr(1e300, 1000, 1000, 100, 0); }).empty());
}

TEST_F(WindBarbTest, LevelAndUserCoordinates) {
  tlvfin();
  capture();
  windbr(10, 100, 100, 50, 0);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in windbr!   ( 0)\n");
  start_plot();
  test::install_filling_recorder(ctx, 1);
  hsymbl(30);
  axspos(300, 1800);
  axslen(801, 501);
  graf(0, 8, 0, 1, 0, 5, 0, 1);
  const std::string want = output_of([&] {
    qqclpa(ctx, 0);
    windbr(12.5, nxposn(2), nyposn(3), 100, 30);
    qqclpa(ctx, 1);
  });
  EXPECT_EQ(output_of([] { rlwind(12.5, 2, 3, 100, 30); }), want);
  EXPECT_FALSE(want.empty());
}

}  // namespace
}  // namespace talvek
