// Gridding of scattered points (getmat) and bilinear resampling (trfmat).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kZval = -99.0;

// A 2-D axis system from 0 to 4 in X and 0 to 2 in Y: on a 5 x 3 grid the
// nodes lie at the integers, node (i, j) (0-based) at (i, j).
class GetmatTest : public LibraryTest {
 protected:
  static constexpr int kNx = 5, kNy = 3;

  void SetUp() override {
    LibraryTest::SetUp();
    c_ = qqlevl(0, 3, "test");
    c_->core.nlevel = 2;
    c_->axes.xaxscx[0] = 0.0;
    c_->axes.xaxscx[1] = 4.0;
    c_->axes.xaxscy[0] = 0.0;
    c_->axes.xaxscy[1] = 2.0;
    c_->axes.nmdfmt[0] = 2;
    c_->axes.nmdfmt[1] = 2;
    c_->axes.xmdfmt = 2.0;
  }

  struct Grid {
    std::vector<double> z, w;
    std::vector<int> count;
    double at(int i, int j) const { return z[static_cast<size_t>(i * kNy + j)]; }
    int n(int i, int j) const { return count[static_cast<size_t>(i * kNy + j)]; }
    double wsum(int i, int j) const { return w[static_cast<size_t>(i * kNy + j)]; }
  };

  Grid run(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
           int nx = kNx, int ny = kNy) {
    const size_t nodes = static_cast<size_t>(nx * ny);
    // Work arrays start dirty: the routine clears them itself.
    Grid g{std::vector<double>(nodes, 7.0), std::vector<double>(nodes, 7.0),
           std::vector<int>(nodes, 7)};
    getmat(x.data(), y.data(), z.data(), static_cast<int>(x.size()), g.z.data(), nx, ny, kZval,
           g.count.data(), g.w.data());
    return g;
  }

  PlotContext* c_ = nullptr;
};

TEST_F(GetmatTest, OnePointFillsItsNeighbourhood) {
  // Point (0.5, 0.5): grid position 1.5, nodes 1..3 of X (0-based 0..2) and
  // all of Y are within reach.
  Grid g = run({0.5}, {0.5}, {4.0});
  for (int i = 0; i < kNx; ++i)
    for (int j = 0; j < kNy; ++j) {
      if (i <= 2) {
        EXPECT_DOUBLE_EQ(g.at(i, j), 4.0) << i << "," << j;
        EXPECT_EQ(g.n(i, j), 1);
        const double dx = 0.5 - i, dy = 0.5 - j;
        EXPECT_DOUBLE_EQ(g.wsum(i, j), 1.0 / (dx * dx + dy * dy));
      } else {
        EXPECT_EQ(g.at(i, j), kZval) << i << "," << j;
        EXPECT_EQ(g.n(i, j), 0);
        EXPECT_EQ(g.wsum(i, j), 0.0);
      }
    }
}

TEST_F(GetmatTest, HandComputedWeights) {
  // P1 on node (0, 0) with z 1, P2 on node (1, 0) with z 3, P3 at (3.5, 1.5)
  // with z 10.
  Grid g = run({0.0, 1.0, 3.5}, {0.0, 0.0, 1.5}, {1.0, 3.0, 10.0});
  // Exact hits keep the point's value whatever the others add.
  EXPECT_EQ(g.at(0, 0), 1.0);
  EXPECT_EQ(g.n(0, 0), -1);
  EXPECT_EQ(g.at(1, 0), 3.0);
  EXPECT_EQ(g.n(1, 0), -1);
  // Node (0, 1): P1 at distance 1 (w 1), P2 at sqrt 2 (w 1/2); P3 is out of
  // reach (its X nodes start at 0-based 2).
  EXPECT_NEAR(g.at(0, 1), (1.0 * 1.0 + 0.5 * 3.0) / 1.5, 1e-12);
  EXPECT_EQ(g.n(0, 1), 2);
  EXPECT_NEAR(g.wsum(0, 1), 1.5, 1e-12);
  // Node (2, 1) at (2, 1): P1 d2 5 (w 0.2), P2 d2 2 (w 0.5), P3 d2 2.5 (w 0.4).
  EXPECT_NEAR(g.at(2, 1), (0.2 * 1.0 + 0.5 * 3.0 + 0.4 * 10.0) / 1.1, 1e-12);
  EXPECT_EQ(g.n(2, 1), 3);
  // Node (4, 0) at (4, 0): only P3 (d2 2.5).
  EXPECT_DOUBLE_EQ(g.at(4, 0), 10.0);
  EXPECT_EQ(g.n(4, 0), 1);
  EXPECT_NEAR(g.wsum(4, 0), 0.4, 1e-12);
}

TEST_F(GetmatTest, ExactHitWinsInEitherOrder) {
  for (bool hit_first : {true, false}) {
    std::vector<double> x = {0.0, 1.0}, y = {0.0, 0.0}, z = {1.0, 3.0};
    if (!hit_first) {
      std::swap(x[0], x[1]);
      std::swap(z[0], z[1]);
    }
    Grid g = run(x, y, z);
    EXPECT_EQ(g.at(0, 0), 1.0);
    EXPECT_EQ(g.at(1, 0), 3.0);
  }
  // Two hits on one node: the later one stays.
  Grid g = run({2.0, 2.0}, {1.0, 1.0}, {5.0, 6.0});
  EXPECT_EQ(g.at(2, 1), 6.0);
  EXPECT_EQ(g.n(2, 1), -1);
}

TEST_F(GetmatTest, NeighbourhoodAndExponentSettings) {
  c_->axes.nmdfmt[0] = 1;
  c_->axes.nmdfmt[1] = 1;
  c_->axes.xmdfmt = 1.0;
  // Point (1.5, 0.5): grid position (2.5, 1.5); reach 1 gives X nodes 2..3
  // and Y nodes 1..2 (1-based).
  Grid g = run({1.5}, {0.5}, {2.0});
  EXPECT_EQ(g.n(0, 0), 0);
  EXPECT_EQ(g.n(1, 0), 1);
  EXPECT_EQ(g.n(2, 1), 1);
  EXPECT_EQ(g.n(3, 0), 0);
  EXPECT_EQ(g.n(1, 2), 0);
  EXPECT_DOUBLE_EQ(g.wsum(1, 0), 1.0 / std::sqrt(0.5));  // 1 / d
  c_->axes.xmdfmt = 3.0;
  g = run({1.5}, {0.5}, {2.0});
  EXPECT_DOUBLE_EQ(g.wsum(1, 0), 1.0 / std::pow(std::sqrt(0.5), 3.0));
}

TEST_F(GetmatTest, LimitSources) {
  // Logarithmic X: limits 10^0 .. 10^2, nodes at 1, 50.5, 100.
  c_->axes.xaxscx[1] = 2.0;
  c_->axes.axis[0].lent.nlog = 1;
  Grid g = run({50.5}, {1.0}, {8.0}, 3, 3);
  EXPECT_EQ(g.n(1, 1), -1);
  EXPECT_EQ(g.at(1, 1), 8.0);
  c_->axes.axis[0].lent.nlog = 0;

  // A 3-D axis system takes the limits of its own scaling.
  c_->axes.naxtyp = 3;
  c_->g3d.xax3d[0][0] = 10.0;
  c_->g3d.xax3d[0][1] = 12.0;
  c_->g3d.xax3d[1][0] = -1.0;
  c_->g3d.xax3d[1][1] = 1.0;
  g = run({11.0}, {0.0}, {3.0}, 3, 3);
  EXPECT_EQ(g.n(1, 1), -1);

  // The surface range of sursze comes first.
  c_->g3d.nsursz = 1;
  c_->g3d.xsursz[0] = 100.0;
  c_->g3d.xsursz[1] = 200.0;
  c_->g3d.xsursz[2] = 0.0;
  c_->g3d.xsursz[3] = 10.0;
  g = run({200.0}, {10.0}, {4.0}, 3, 3);
  EXPECT_EQ(g.n(2, 2), -1);
  EXPECT_EQ(g.at(2, 2), 4.0);
}

TEST_F(GetmatTest, EqualLimitsWarnAndChangeNothing) {
  const double limits[][4] = {{1.0, 1.0, 0.0, 2.0}, {0.0, 4.0, 3.0, 3.0}, {0.0, kNaN, 0.0, 2.0},
                              {0.0, kInf, 0.0, 2.0}};
  for (const auto& lim : limits) {
    c_->axes.xaxscx[0] = lim[0];
    c_->axes.xaxscx[1] = lim[1];
    c_->axes.xaxscy[0] = lim[2];
    c_->axes.xaxscy[1] = lim[3];
    capture();
    Grid g = run({0.5}, {0.5}, {4.0});
    EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in getmat!\n");
    EXPECT_EQ(g.z, std::vector<double>(kNx * kNy, 7.0));
    EXPECT_EQ(g.w, std::vector<double>(kNx * kNy, 7.0));
    EXPECT_EQ(g.count, std::vector<int>(kNx * kNy, 7));
  }
}

TEST_F(GetmatTest, BadCountsAndLevel) {
  struct Case {
    int n, nx, ny;
    const char* value;
  };
  const Case cases[] = {{0, 5, 3, " 0"}, {-4, 5, 3, " -4"}, {1, 1, 3, " 1"}, {1, 5, 0, " 0"}};
  for (const Case& cs : cases) {
    std::vector<double> zm(15, 7.0), wm(15, 7.0);
    std::vector<int> im(15, 7);
    const double p = 0.5;
    capture();
    getmat(&p, &p, &p, cs.n, zm.data(), cs.nx, cs.ny, 0.0, im.data(), wm.data());
    EXPECT_EQ(captured(), std::string(" <<<< Warning 2: Incorrect parameter in getmat!   (") + cs.value + ")\n");
    EXPECT_EQ(zm, std::vector<double>(15, 7.0));
  }
  c_->core.nlevel = 1;
  capture();
  Grid g = run({0.5}, {0.5}, {4.0});
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in getmat!   ( 1)\n");
  EXPECT_EQ(g.z, std::vector<double>(kNx * kNy, 7.0));
}

TEST_F(GetmatTest, NonFinitePointsAreSkipped) {
  Grid g = run({kNaN, 0.5, kInf, 1e300, -1e308, 0.5}, {0.5, kNaN, 0.5, 1e300, 0.5, 0.5},
               {1.0, 1.0, 1.0, 1.0, 1.0, 4.0});
  Grid ref = run({0.5}, {0.5}, {4.0});
  EXPECT_EQ(g.z, ref.z);
  EXPECT_EQ(g.count, ref.count);
  g = run({0.5, 0.5}, {0.5, 0.5}, {kNaN, 4.0});
  EXPECT_EQ(g.z, ref.z);
}

class TrfmatTest : public LibraryTest {};

TEST_F(TrfmatTest, CentreOfTwoByTwo) {
  const double z[] = {1.0, 2.0, 3.0, 6.0};
  double z2[9];
  trfmat(z, 2, 2, z2, 3, 3);
  EXPECT_DOUBLE_EQ(z2[4], 3.0);  // the mean of the four corners
  EXPECT_EQ(z2[0], 1.0);
  EXPECT_EQ(z2[2], 2.0);
  EXPECT_EQ(z2[6], 3.0);
  EXPECT_EQ(z2[8], 6.0);
  EXPECT_DOUBLE_EQ(z2[1], 1.5);  // (0, 1): half-way along y of the first row
  EXPECT_DOUBLE_EQ(z2[3], 2.0);  // (1, 0): half-way along x of the first column
}

TEST_F(TrfmatTest, NonSquareRowByRow) {
  // z(i, j) = 10 i + j on 2 x 3; a bilinear function is reproduced exactly,
  // so z2(i, j) = 10 (i / 2) + (j / 2) on 3 x 5. Element (i, j) at i * ny + j.
  std::vector<double> z(6);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) z[static_cast<size_t>(i * 3 + j)] = 10.0 * i + j;
  std::vector<double> z2(15, -1.0);
  trfmat(z.data(), 2, 3, z2.data(), 3, 5);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j)
      EXPECT_DOUBLE_EQ(z2[static_cast<size_t>(i * 5 + j)], 5.0 * i + 0.5 * j) << i << "," << j;

  // Down to the corners: 4 x 3 to 2 x 2.
  std::vector<double> big(12);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) big[static_cast<size_t>(i * 3 + j)] = 100.0 * i + j;
  double small[4];
  trfmat(big.data(), 4, 3, small, 2, 2);
  EXPECT_EQ(small[0], 0.0);
  EXPECT_EQ(small[1], 2.0);
  EXPECT_EQ(small[2], 300.0);
  EXPECT_EQ(small[3], 302.0);
}

TEST_F(TrfmatTest, SizesBelowTwoWarn) {
  const double z[4] = {1, 2, 3, 4};
  const int bad[][4] = {{1, 2, 2, 2}, {2, 0, 2, 2}, {2, 2, 1, 2}, {2, 2, 2, -3}};
  for (const auto& s : bad) {
    double z2[4] = {7, 7, 7, 7};
    capture();
    trfmat(z, s[0], s[1], z2, s[2], s[3]);
    const std::string out = captured();
    EXPECT_EQ(out.rfind(" <<<< Warning 2: Incorrect parameter in trfmat!", 0), 0u) << out;
    EXPECT_EQ(z2[0], 7.0);
  }
}

}  // namespace
}  // namespace talvek
