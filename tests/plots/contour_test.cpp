// Contour lines: the traced points against contourpy (cells split into four
// triangles), levels at and beyond the data, saddles, closed and boundary
// lines, degenerate grids, thick lines, conmat, concrv and the warnings.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/memory.h"
#include "draw/pen.h"
#include "plots/contour.h"
#include "support/contour_support.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::Line;
using test::recorded;

class ContourTest : public test::RecordingTest {
 protected:
  void axes() {
    test::contour_axes();
    qqflsh(ctx);
    recorded().clear();
  }
  // The lines drawn since the last call, in user coordinates.
  std::vector<Line> lines() {
    qqflsh(ctx);
    std::vector<Line> out = test::user_lines(ctx);
    recorded().clear();
    return out;
  }
};

// A smooth field on a non-square grid with uneven x steps.
struct Field : test::SmoothField {
  Field() : SmoothField(13, 9, 0.25, 0.02, 0.3, 0.1) {}
};

TEST_F(ContourTest, TracedPointsMatchContourpyOnTriangulatedCells) {
  axes();
  const Field f;
  const std::vector<double> levels = {-0.3, 0.25, 0.7, 1.1};
  const auto reference = test::contourpy_lines(f.x, f.y, f.z, levels);
  ASSERT_EQ(reference.size(), levels.size());
  for (size_t k = 0; k < levels.size(); ++k) {
    contur(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), levels[k]);
    const auto got = test::canonical(lines());
    const auto want = test::canonical(reference[k]);
    ASSERT_EQ(got.size(), want.size()) << "level " << levels[k];
    ASSERT_FALSE(got.empty());
    for (size_t l = 0; l < got.size(); ++l) {
      ASSERT_EQ(got[l].size(), want[l].size()) << "level " << levels[k] << " line " << l;
      for (size_t p = 0; p < got[l].size(); ++p) {
        EXPECT_NEAR(got[l][p].first, want[l][p].first, 1e-9);
        EXPECT_NEAR(got[l][p].second, want[l][p].second, 1e-9);
      }
    }
  }
}

// Missing data (values that are not finite): a cell with such a corner has
// no data. Lines end at its border as they end at the boundary and the rest
// of the field is traced as without it: contourpy, which leaves the same
// cells out, is the reference. No segment runs inside such a cell or along
// its border; the curvilinear tracer and conpts give the same lines.
TEST_F(ContourTest, MissingValuesEndLinesAtTheirCells) {
  axes();
  const Field f;
  std::vector<double> xm, ym;
  for (int i = 0; i < f.n; ++i)
    for (int j = 0; j < f.m; ++j) {
      xm.push_back(f.x[i]);
      ym.push_back(f.y[j]);
    }
  const std::vector<double> levels = {-0.3, 0.25, 0.7, 1.1};
  auto expect_same = [](const std::vector<Line>& got, const std::vector<Line>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t l = 0; l < got.size(); ++l) {
      ASSERT_EQ(got[l].size(), want[l].size()) << "line " << l;
      for (size_t p = 0; p < got[l].size(); ++p) {
        EXPECT_NEAR(got[l][p].first, want[l][p].first, 1e-9);
        EXPECT_NEAR(got[l][p].second, want[l][p].second, 1e-9);
      }
    }
  };
  for (const auto& h : test::missing_data_cases(f.n, f.m)) {
    SCOPED_TRACE(h.name);
    const std::vector<double> z = test::with_missing(f.z, f.m, h);
    const auto holes = test::cells_without_data(f.x, f.y, z);
    ASSERT_FALSE(holes.empty());
    const auto reference = test::contourpy_lines(f.x, f.y, z, levels);
    ASSERT_EQ(reference.size(), levels.size());
    size_t ending_at_a_hole = 0;
    for (size_t k = 0; k < levels.size(); ++k) {
      SCOPED_TRACE(levels[k]);
      contur(f.x.data(), f.n, f.y.data(), f.m, z.data(), levels[k]);
      const auto got = test::canonical(lines());
      expect_same(got, test::canonical(reference[k]));
      for (const Line& l : got) {
        for (size_t p = 1; p < l.size(); ++p) {
          const test::Point mid{(l[p - 1].first + l[p].first) / 2, (l[p - 1].second + l[p].second) / 2};
          EXPECT_FALSE(test::in_cells(holes, mid)) << mid.first << " " << mid.second;
        }
        for (const auto& end : {l.front(), l.back()})
          if (test::in_cells(holes, end)) ++ending_at_a_hole;
      }
      contur2(xm.data(), ym.data(), z.data(), f.n, f.m, levels[k]);
      expect_same(test::canonical(lines()), got);
      std::vector<double> px(4000), py(4000);
      std::vector<int> counts(200);
      const int nl = conpts(f.x.data(), f.n, f.y.data(), f.m, z.data(), levels[k], px.data(), py.data(), 4000,
                            counts.data(), 200);
      std::vector<Line> stored;
      for (int l = 0, at = 0; l < nl; at += counts[l++]) {
        stored.emplace_back();
        for (int q = 0; q < counts[l]; ++q) stored.back().emplace_back(px[at + q], py[at + q]);
      }
      expect_same(test::canonical(stored), got);
    }
    // The missing data cut lines (the cases lie across the lines).
    EXPECT_GT(ending_at_a_hole, 0u);
  }
}

TEST_F(ContourTest, CurvilinearGridOfTheSameGridTracesTheSameLines) {
  axes();
  const Field f;
  std::vector<double> xm, ym;
  for (int i = 0; i < f.n; ++i)
    for (int j = 0; j < f.m; ++j) {
      xm.push_back(f.x[i]);
      ym.push_back(f.y[j]);
    }
  contur(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), 0.25);
  const auto a = test::canonical(lines());
  contur2(xm.data(), ym.data(), f.z.data(), f.n, f.m, 0.25);
  const auto b = test::canonical(lines());
  ASSERT_EQ(a.size(), b.size());
  for (size_t l = 0; l < a.size(); ++l) {
    ASSERT_EQ(a[l].size(), b[l].size());
    for (size_t p = 0; p < a[l].size(); ++p) EXPECT_NEAR(a[l][p].first, b[l][p].first, 1e-12);
  }
}

// A bump: one closed line around its top, and a grid whose lines end at
// the border.
TEST_F(ContourTest, ClosedLinesRepeatTheirFirstPointBoundaryLinesDoNot) {
  axes();
  const int n = 11, m = 11;
  std::vector<double> x(n), y(m), z;
  for (int i = 0; i < n; ++i) x[i] = 0.3 * i;
  for (int j = 0; j < m; ++j) y[j] = 0.3 * j;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) z.push_back(std::exp(-((x[i] - 1.5) * (x[i] - 1.5) + (y[j] - 1.5) * (y[j] - 1.5))));
  contur(x.data(), n, y.data(), m, z.data(), 0.5);
  auto closed = lines();
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_GT(closed[0].size(), 8u);
  EXPECT_EQ(closed[0].front(), closed[0].back());

  // A plane rising along x: one line from the bottom to the top border.
  std::vector<double> plane;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) plane.push_back(x[i] + 0.1 * y[j]);
  contur(x.data(), n, y.data(), m, plane.data(), 1.55);
  auto open = lines();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_NE(open[0].front(), open[0].back());
  EXPECT_NEAR(std::min(open[0].front().second, open[0].back().second), 0.0, 1e-12);
  EXPECT_NEAR(std::max(open[0].front().second, open[0].back().second), 3.0, 1e-12);
}

TEST_F(ContourTest, LevelAtTheMaximumDrawsNothingButCounts) {
  axes();
  const Field f;
  const double top = *std::max_element(f.z.begin(), f.z.end());
  ASSERT_EQ(ctx->plots.nconst, 0);
  for (double level : {top, top + 1.0, -100.0}) {
    contur(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), level);
    EXPECT_TRUE(lines().empty()) << level;
  }
  EXPECT_EQ(ctx->plots.nconst, 3);
  EXPECT_EQ(ctx->legend.nlgncv, 3);
  // Grid points on the level are on its low side: a plateau at the level
  // with one point above gives a line around that point only.
  const double x[3] = {0, 1, 2}, y[3] = {0, 1, 2};
  const double z[9] = {1, 1, 1, 1, 2, 1, 1, 1, 1};
  contur(x, 3, y, 3, z, 1.0);
  const auto around = lines();
  ASSERT_EQ(around.size(), 1u);
  EXPECT_EQ(around[0].front(), around[0].back());
  // The grid points on the level lie on the line itself, none beyond it;
  // the top is inside it.
  for (const auto& p : around[0]) {
    EXPECT_LE(std::max(std::fabs(p.first - 1.0), std::fabs(p.second - 1.0)), 1.0 + 1e-12);
    EXPECT_GT(std::fabs(p.first - 1.0) + std::fabs(p.second - 1.0), 0.25);
  }
}

// One saddle cell: (0,0) and (1,1) at 1, (1,0) and (0,1) at 0, centre 0.5.
TEST_F(ContourTest, SaddleIsResolvedByTheCentreMean) {
  axes();
  const double x[2] = {0, 2}, y[2] = {0, 2};
  const double z[4] = {1, 0, 0, 1};  // z(0,0), z(0,1), z(1,0), z(1,1)
  struct Case {
    double level;
    bool centre_above;
  };
  for (const Case c : {Case{0.4, true}, Case{0.6, false}}) {
    contur(x, 2, y, 2, z, c.level);
    const auto got = lines();
    ASSERT_EQ(got.size(), 2u) << c.level;
    for (const Line& l : got) {
      ASSERT_EQ(l.size(), 3u);
      // Each line passes the spoke of the corner it cuts off; the corners
      // cut off are the low ones when the centre is above the level.
      const auto mid = l[1];
      const bool near_low_corner = (mid.first > 1.0) != (mid.second > 1.0);
      EXPECT_EQ(near_low_corner, c.centre_above) << c.level;
    }
  }
}

TEST_F(ContourTest, SingleRowGridsGiveSinglePointLines) {
  axes();
  const double x[1] = {1.0}, y[4] = {0, 1, 2, 3};
  const double z[4] = {0, 2, 0, 2};
  contur(x, 1, y, 4, z, 1.0);
  qqflsh(ctx);
  // Along the one column the level is crossed between each pair of
  // points, at y = 0.5, 1.5 and 2.5: each crossing is a line of one point,
  // a move without a draw.
  std::vector<test::Point> points;
  for (const auto& r : recorded()) {
    EXPECT_EQ(r.op, 3);
    if (r.op == 3) points.push_back(test::user_point(ctx, r.u, r.v));
  }
  recorded().clear();
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  ASSERT_EQ(points.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(points[k].first, 1.0, 0.02) << k;
    EXPECT_NEAR(points[k].second, 0.5 + k, 0.02) << k;
  }
}

TEST_F(ContourTest, ConmatSpreadsTheGridOverTheAxisScaling) {
  axes();
  const Field f;
  std::vector<double> x(f.n), y(f.m);
  for (int i = 0; i < f.n; ++i) x[i] = -1.0 + 8.0 * i / (f.n - 1);
  for (int j = 0; j < f.m; ++j) y[j] = -1.0 + 5.0 * j / (f.m - 1);
  contur(x.data(), f.n, y.data(), f.m, f.z.data(), 0.25);
  const auto a = lines();
  conmat(f.z.data(), f.n, f.m, 0.25);
  const auto b = lines();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (size_t l = 0; l < a.size(); ++l) EXPECT_EQ(a[l], b[l]);
  EXPECT_EQ(ctx->plots.nconst, 2);
}

TEST_F(ContourTest, ConmatRefusesSmallCountsBeforeItAllocates) {
  axes();
  const double z[4] = {0, 1, 2, 3};
  capture();
  qqafst(1);  // the first allocation would fail
  conmat(z, 1, 4, 0.5);
  qqafst(0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2:"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning 53:"), std::string::npos) << out;
  EXPECT_NE(out.find("conmat"), std::string::npos) << out;
  EXPECT_EQ(ctx->plots.nconst, 0);
}

TEST_F(ContourTest, NoMemoryForTheBitMapDrawsNothing) {
  axes();
  const Field f;
  capture();
  qqafst(1);
  contur(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), 0.25);
  qqafst(0);
  EXPECT_NE(captured().find("Warning 53:"), std::string::npos);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(ctx->plots.pcnbmp, nullptr);
}

TEST_F(ContourTest, WarningsOfLevelsLogAxesAndCounts) {
  const Field f;
  capture();
  contur(f.x.data(), f.n, f.y.data(), f.m, f.z.data(), 0.25);  // level 1
  axspos(300, 1800);
  axslen(801, 501);
  axsscl("LOG", "X");
  graf(-1, 1, -1, 1, -1, 4, -1, 1);
  const double xl[2] = {-1, 1}, yl[2] = {0, 1}, zl[4] = {0, 1, 2, 3};
  contur(xl, 2, yl, 2, zl, 1.5);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3:"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 27:"), std::string::npos) << out;
  EXPECT_EQ(ctx->plots.nconst, 0);
}

TEST_F(ContourTest, ThickLinesAreParallelPassesAndRestoreThePen) {
  axes();
  const double x[2] = {0, 3}, y[2] = {0, 3};
  const double z[4] = {0, 0, 1, 1};  // rises along x: a vertical line at x = 1.5
  thkcrv(3);
  contur(x, 2, y, 2, z, 0.5);
  const auto got = lines();
  ASSERT_EQ(got.size(), 3u);
  std::vector<double> xs;
  for (const auto& l : got) xs.push_back(l.back().first);
  std::sort(xs.begin(), xs.end());
  EXPECT_NEAR(xs[0], 1.5 - 0.01, 1e-9);
  EXPECT_NEAR(xs[1], 1.5, 1e-9);
  EXPECT_NEAR(xs[2], 1.5 + 0.01, 1e-9);
  EXPECT_EQ(ctx->draw.xsegof, 0.0);
}

TEST_F(ContourTest, TextAngleAfterConcrvIsZeroAfterConturTheOldOne) {
  axes();
  labels("FLOA", "CON");
  const double x[2] = {0, 3}, y[2] = {0, 3};
  const double z[4] = {0, 1, 0, 1};  // a horizontal line at y = 1.5
  std::vector<double> cx, cy;
  for (int i = 0; i <= 40; ++i) {
    cx.push_back(-0.5 + 0.1 * i);
    cy.push_back(2.0 + 0.05 * i);
  }
  angle(30);
  contur(x, 2, y, 2, z, 0.5);
  EXPECT_EQ(ctx->text.nangle, 30);
  concrv(cx.data(), cy.data(), static_cast<int>(cx.size()), 7.0);
  EXPECT_EQ(ctx->text.nangle, 0);
  EXPECT_EQ(ctx->plots.nconst, 2);
  EXPECT_EQ(ctx->plots.pcnlbx, nullptr);
}

}  // namespace
}  // namespace talvek
