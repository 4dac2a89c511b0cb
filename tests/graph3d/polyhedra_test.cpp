// The flat-faced solids read back from PLY export (user coordinates, before
// clipping): the regular polyhedra with their circumradii, edge lengths
// and outward face order, the cube symbol sized by autres3d, boxes
// flattened onto the axis box unless rotated, and full, cut and
// triangular pyramids.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "graph3d/graph3d.h"
#include "support/ply_reader.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::PlyFace;

class PolyhedraTest : public test::RecordingTest {
 protected:
  // X, Y, Z 0..10 in the default box -1..1: box = (user - 5) / 5.
  void open_3d() {
    test::install_filling_recorder(ctx);
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 3);
    shdmod("OFF", "CULL");
    filmod("DELETE");
  }
  // The faces one drawing step exports, in box coordinates.
  template <typename Draw>
  std::vector<PlyFace> faces_of(Draw draw) {
    plyini("STAN");
    draw();
    plyfin("solid.ply", "solid");
    auto faces = test::read_ply_faces("solid.ply");
    for (auto& f : faces)
      for (auto& p : f)
        for (double& v : p) v = (v - 5) / 5;
    return faces;
  }
};

double dist(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(PolyhedraTest, RegularPolyhedraOfEdgeTwo) {
  open_3d();
  struct Case {
    const char* kind;
    size_t faces, corners;
    double circumradius;
  };
  const Case cases[] = {
      {"TETR", 4, 3, 1.2247449},
      {"OCTA", 8, 3, std::sqrt(2.0)},
      {"DODE", 12, 5, 2.8025171},
      {"ICOS", 20, 3, 1.9021130},
      {"CUBE", 6, 4, std::sqrt(3.0)},
  };
  const std::array<double, 3> centre = {0, 0, 0};
  for (const Case& c : cases) {
    // Edge 10 user units along X: 2 box units.
    const auto faces = faces_of([&] { plat3d(5, 5, 5, 10, c.kind); });
    ASSERT_EQ(faces.size(), c.faces) << c.kind;
    for (const PlyFace& f : faces) {
      ASSERT_EQ(f.size(), c.corners) << c.kind;
      std::array<double, 3> mid = {0, 0, 0};
      for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(dist(f[i], centre), c.circumradius, 2e-5) << c.kind;
        EXPECT_NEAR(dist(f[i], f[(i + 1) % f.size()]), 2.0, 2e-5) << c.kind;
        for (int k = 0; k < 3; ++k) mid[k] += f[i][k] / f.size();
      }
      // (V1 - V0) x (V2 - V1) points outwards.
      double a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        a[k] = f[1][k] - f[0][k];
        b[k] = f[2][k] - f[1][k];
      }
      const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      EXPECT_GT(n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2], 0.0) << c.kind;
    }
  }
}

TEST_F(PolyhedraTest, CubeSymbolSizedByAutres3d) {
  open_3d();
  autres3d(4, 5, 6);
  const auto faces = faces_of([&] { symb3d(0, 5, 5, 5); });
  ASSERT_EQ(faces.size(), 6u);
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
  for (const PlyFace& f : faces)
    for (const auto& p : f)
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  EXPECT_NEAR(hi[0] - lo[0], 2.0 / 3, 2e-5);
  EXPECT_NEAR(hi[1] - lo[1], 2.0 / 4, 2e-5);
  EXPECT_NEAR(hi[2] - lo[2], 2.0 / 5, 2e-5);
}

TEST_F(PolyhedraTest, BoxesBeyondTheAxisBoxAreFlattenedUnlessRotated) {
  open_3d();
  auto extent = [](const std::vector<PlyFace>& faces, int axis) {
    double lo = 1e9, hi = -1e9;
    for (const PlyFace& f : faces)
      for (const auto& p : f) lo = std::min(lo, p[axis]), hi = std::max(hi, p[axis]);
    return std::pair{lo, hi};
  };
  // x from 7 to 11 (box 0.4 .. 1.2): flattened onto the face x = 1.
  auto faces = faces_of([&] { quad3d(9, 5, 5, 4, 2, 2); });
  ASSERT_EQ(faces.size(), 6u);
  EXPECT_NEAR(extent(faces, 0).first, 0.4, 2e-5);
  EXPECT_NEAR(extent(faces, 0).second, 1.0, 2e-5);
  // With a rot3d rotation the box keeps its shape (the polygon output clips
  // it instead): turned by 90 degrees about z, its long side lies along y.
  rot3d(0, 0, 90);
  faces = faces_of([&] { quad3d(5, 9, 5, 4, 2, 2); });
  EXPECT_NEAR(extent(faces, 1).second, 1.2, 2e-5);
  EXPECT_NEAR(extent(faces, 0).second, 0.2, 2e-5);
  rot3d(0, 0, 0);
  // Clipping NONE: no flattening either.
  clip3d("NONE");
  faces = faces_of([&] { quad3d(9, 5, 5, 4, 2, 2); });
  EXPECT_NEAR(extent(faces, 0).second, 1.2, 2e-5);
}

TEST_F(PolyhedraTest, PyramidsFullCutAndTriangular) {
  open_3d();
  survis("TOP");  // an open body: AUTO would add the back pass
  // Square base of 4 user units (0.8 box) at z 2 (box -0.6), height 3
  // (0.6 box): four triangles meeting at the apex.
  auto faces = faces_of([&] { pyra3d(5, 5, 2, 4, 3, 3, 4); });
  ASSERT_EQ(faces.size(), 4u);
  for (const PlyFace& f : faces) {
    ASSERT_EQ(f.size(), 3u);
    EXPECT_NEAR(f[0][2], -0.6, 2e-5);
    EXPECT_NEAR(f[1][2], -0.6, 2e-5);
    EXPECT_NEAR(f[2][0], 0.0, 2e-5);
    EXPECT_NEAR(f[2][2], 0.0, 2e-5);
  }
  // Drawn height 1 of a pyramid of height 2: the top is the base halved.
  faces = faces_of([&] { pyra3d(5, 5, 2, 4, 1, 2, 4); });
  ASSERT_EQ(faces.size(), 4u);
  for (const PlyFace& f : faces) {
    ASSERT_EQ(f.size(), 4u);
    EXPECT_NEAR(std::fabs(f[0][0]), 0.4, 2e-5);
    EXPECT_NEAR(std::fabs(f[3][0]), 0.2, 2e-5);
    EXPECT_NEAR(std::fabs(f[3][1]), 0.2, 2e-5);
    EXPECT_NEAR(f[3][2], -0.6 + 0.2, 2e-5);
  }
  // A triangular pyramid stands on all three base corners, its base
  // equilateral around the axis.
  faces = faces_of([&] { pyra3d(5, 5, 2, 4, 3, 3, 3); });
  ASSERT_EQ(faces.size(), 3u);
  for (const PlyFace& f : faces) {
    EXPECT_NEAR(f[0][2], -0.6, 2e-5);
    EXPECT_NEAR(f[1][2], -0.6, 2e-5);
    EXPECT_NEAR(dist(f[0], f[1]), 0.8, 2e-5);
    EXPECT_NEAR(std::hypot(f[0][0], f[0][1]), 0.8 / std::sqrt(3.0), 2e-5);
  }
}

}  // namespace
}  // namespace talvek
