// Line integral convolution and the random texture: the texture's first
// values and the generator's check value, a constant texture, a zero field,
// the modes and the warnings.
#include <cmath>
#include <vector>

#include "core/constants.h"
#include "core/core.h"
#include "plots/stream.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

TEST(TextureTest, FirstValuesAndCheckValue) {
  int t[8] = {};
  txture(t, 1, 8);
  const int expect[8] = {0, 34, 193, 117, 136, 56, 12, 173};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t[i], expect[i]) << i;
  // The minimal standard generator gives 1043618065 after 10000 steps
  // from the seed 1.
  int32_t seed = 1;
  for (int i = 0; i < 10000; ++i) seed = qqpmrn(seed);
  EXPECT_EQ(seed, 1043618065);
  // The same texture for the same size; the matrix runs x-major.
  std::vector<int> a(6 * 4), b(6 * 4);
  txture(a.data(), 6, 4);
  txture(b.data(), 6, 4);
  EXPECT_EQ(a, b);
  int big[32] = {};
  txture(big, 4, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(big[i], expect[i]);
  // No size does nothing.
  int untouched[2] = {-7, -7};
  txture(untouched, 0, 2);
  txture(untouched, 2, 0);
  EXPECT_EQ(untouched[0], -7);
}

class LicTest : public test::RecordingTest {
 protected:
  static constexpr int nx = 12, ny = 9;
  std::vector<double> u = std::vector<double>(nx * ny), v = std::vector<double>(nx * ny);
  std::vector<int> tex = std::vector<int>(nx * ny), hits = std::vector<int>(nx * ny);
  std::vector<double> out = std::vector<double>(nx * ny);
  void swirl() {
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        u[i * ny + j] = -(j - 4.0) + 0.3;
        v[i * ny + j] = (i - 5.5);
      }
  }
  void run() { licpts(u.data(), v.data(), nx, ny, tex.data(), hits.data(), out.data()); }
};

// The filter averages equal values: a constant texture gives that value in
// every cell that was hit.
TEST_F(LicTest, ConstantTextureGivesConstantResult) {
  swirl();
  for (int& t : tex) t = 77;
  for (const char* fast : {"ON", "OFF"}) {
    SCOPED_TRACE(fast);
    licmod(fast, "FAST");
    run();
    int hit = 0;
    for (int m = 0; m < nx * ny; ++m) {
      if (hits[m] == 0) {
        EXPECT_EQ(out[m], 0.0);
        continue;
      }
      ++hit;
      EXPECT_NEAR(out[m], 77.0, 1e-9) << m;
    }
    EXPECT_GT(hit, nx * ny / 2);
  }
  EXPECT_EQ(ctx->plots.nstmpt, 1000);
  EXPECT_EQ(ctx->plots.xstmst, f32(0.01));
}

// A zero field gives zero results and no hits; the scaling by the field's
// length leaves a tiny field unscaled.
TEST_F(LicTest, ZeroFieldAndScaling) {
  txture(tex.data(), nx, ny);
  for (double& x : out) x = 5;
  run();
  for (int m = 0; m < nx * ny; ++m) {
    EXPECT_EQ(out[m], 0.0);
    EXPECT_EQ(hits[m], 0);
  }
  swirl();
  run();
  const std::vector<double> plain = out;
  licmod("ON", "SCAL");
  run();
  double vmax = 0;
  for (int m = 0; m < nx * ny; ++m) vmax = std::max(vmax, std::hypot(u[m], v[m]));
  for (int m = 0; m < nx * ny; ++m) EXPECT_NEAR(out[m], plain[m] * std::hypot(u[m], v[m]) / vmax, 1e-9);
}

// With the fast mode off every cell below the hit limit starts its own
// line and gets one value per line.
TEST_F(LicTest, SlowModeOneValuePerLine) {
  swirl();
  txture(tex.data(), nx, ny);
  licmod("OFF", "FAST");
  stmopt(1, "HITS");
  run();
  for (int i = 0; i < nx - 1; ++i)
    for (int j = 0; j < ny - 1; ++j) EXPECT_GE(hits[i * ny + j], 1) << i << "," << j;
  for (int j = 0; j < ny; ++j) EXPECT_EQ(hits[(nx - 1) * ny + j], 0);
}

TEST_F(LicTest, Warnings) {
  for (double& x : out) x = 5;
  capture();
  licpts(u.data(), v.data(), 1, ny, tex.data(), hits.data(), out.data());
  EXPECT_NE(captured().find("Warning 2: Incorrect parameter in licpts!"), std::string::npos);
  EXPECT_EQ(out[0], 5.0);
  capture();
  licmod("ON", "FASX");
  licmod("MAYB", "FAST");
  const std::string s = captured();
  EXPECT_NE(s.find("(FASX)"), std::string::npos);
  EXPECT_NE(s.find("(MAYB)"), std::string::npos);
}

}  // namespace
}  // namespace talvek
