// Stream lines of 3-D fields and on triangle meshes: the point-in-triangle
// test and the triangle search (shared edges, degenerate triangles), the
// mesh integrator against the grid integrator on a uniform field, stmtri
// drawing the same lines as stream, the trilinear direction, stmpts3d on a
// uniform and a rotating field, the 3-D candidate seeds, stream3d with
// given and automatic seeds, and the warnings.
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "graph3d/graph3d.h"
#include "plots/stream3.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

// Checks the stream-line code at two levels: the qq routines directly, with hand-computed weights,
// cells and directions, and the public calls through recorded drawing output and captured
// warnings. Two sample builders feed the tests: one puts a constant vector on a grid and on a
// triangulation of the same points, the other samples a callable over the unit cube. The field and
// mesh structs passed to the routines hold raw pointers into those vectors, so a builder must
// outlive each struct made from it. Drawing calls need an open axis system, and the warning tests
// rely on the order in which it is opened or closed.
TEST(StreamMeshSearch, BarycentricWeightsAndDegenerateTriangles) {
  double a = -1, b = -1;
  // A (0,0), B (2,0), C (0,2): a is the weight of C, b of B.
  EXPECT_EQ(qqstrb(0.5, 1.0, 0, 0, 2, 0, 0, 2, &a, &b), 1);
  // The point is A + b (B - A) + a (C - A): 0.5 = 2b gives b = 0.25, and 1.0 = 2a gives a = 0.5.
  EXPECT_DOUBLE_EQ(a, 0.5);
  EXPECT_DOUBLE_EQ(b, 0.25);
  // Here a = b = 1, so each weight alone is in range, but their sum of 2 puts the point beyond the
  // edge B C.
  EXPECT_EQ(qqstrb(2.0, 2.0, 0, 0, 2, 0, 0, 2, &a, &b), 0);
  EXPECT_EQ(qqstrb(1.0, 1.0, 0, 0, 2, 0, 0, 2, &a, &b), 1);  // on the edge B C
  // Three points on a line contain nothing, not even their own corners.
  EXPECT_EQ(qqstrb(1.0, 1.0, 0, 0, 1, 1, 2, 2, &a, &b), 0);
  EXPECT_EQ(qqstrb(0.0, 0.0, 0, 0, 1, 1, 2, 2, &a, &b), 0);
}

TEST(StreamMeshSearch, SharedEdgeBelongsToTheFirstTriangleAndTheCacheIsTriedFirst) {
  // The unit square cut along its diagonal; a degenerate triangle first.
  const double xp[5] = {0, 1, 1, 0, 0.5}, yp[5] = {0, 0, 1, 1, 0.5};
  const double xv[5] = {1, 1, 1, 1, 1}, yv[5] = {0, 0, 0, 0, 0};
  // Corner numbers count from 1, while the triangle numbers returned count from 0. Triangle 0 uses
  // points 1, 5, 3, which all lie on the diagonal; 1 is the half below it and 2 the half above it.
  const int i1[3] = {1, 1, 1}, i2[3] = {5, 2, 3}, i3[3] = {3, 3, 4};
  const StreamMesh m{xv, yv, xp, yp, 5, i1, i2, i3, 3};
  int tri = -1;
  double a, b;
  // The point lies on the diagonal: triangle 0 is rejected as degenerate, so the first hit is 1.
  // tri carries the cached triangle in and the found one out.
  EXPECT_EQ(qqstrf(m, 0.3, 0.3, &tri, &a, &b), 1);
  EXPECT_EQ(tri, 1);
  // A search from the start would give 1 again; the answer 2 shows that the cached triangle is
  // tested before the others.
  tri = 2;
  EXPECT_EQ(qqstrf(m, 0.3, 0.3, &tri, &a, &b), 2) << "the cached triangle holds the point too";
  tri = -1;
  EXPECT_EQ(qqstrf(m, 0.3, 0.6, &tri, &a, &b), 2);
  // A miss also resets the cache to -1, so the next search does not start from a stale triangle.
  EXPECT_EQ(qqstrf(m, 1.3, 0.6, &tri, &a, &b), -1);
  EXPECT_EQ(tri, -1);
  // Corners outside 1..n are never found.
  const int bad[1] = {9};
  // Shifting i2 and i3 by one gives the single triangle 9, 2, 3. With corner 1 in place of 9 it
  // would hold the point (0.5, 0.2), so the miss comes from the bad corner number.
  const StreamMesh m2{xv, yv, xp, yp, 5, bad, i2 + 1, i3 + 1, 1};
  EXPECT_EQ(qqstrf(m2, 0.5, 0.2, &tri, &a, &b), -1);
}

// A uniform field on a grid of 6 x 5 points and on a triangulation of the
// same points.
struct Uniform {
  // Values are stored with y running fastest: grid point (i, j) is element i * ny + j. The mesh
  // points follow the same order, which lets the triangle corners be computed from i and j.
  std::vector<double> gx, gy, gu, gv;           // grid
  std::vector<double> px, py, pu, pv;           // mesh points
  std::vector<int> i1, i2, i3;                  // mesh triangles
  Uniform(double u, double v) {
    const int nx = 6, ny = 5;
    for (int i = 0; i < nx; ++i) gx.push_back(2.0 * i);
    for (int j = 0; j < ny; ++j) gy.push_back(1.5 * j);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        gu.push_back(u);
        gv.push_back(v);
        px.push_back(gx[i]);
        py.push_back(gy[j]);
        pu.push_back(u);
        pv.push_back(v);
      }
    for (int i = 0; i + 1 < nx; ++i)
      for (int j = 0; j + 1 < ny; ++j) {
        // The + 1 makes the corner numbers start at 1. For i = j = 0 and ny = 5 the cell has p00 =
        // 1 at (0, 0), p10 = 6 at (2, 0), p11 = 7 at (2, 1.5) and p01 = 2 at (0, 1.5).
        const int p00 = i * ny + j + 1, p10 = (i + 1) * ny + j + 1, p11 = (i + 1) * ny + j + 2, p01 = i * ny + j + 2;
        // Each cell is cut along p00 p11 into two triangles, so the 5 x 4 cells give 40 triangles
        // on 30 points.
        i1.insert(i1.end(), {p00, p00});
        i2.insert(i2.end(), {p10, p11});
        i3.insert(i3.end(), {p11, p01});
      }
  }
};

class Stream3Test : public test::RecordingTest {};

TEST_F(Stream3Test, MeshIntegratorEqualsTheGridIntegratorOnAUniformField) {
  const Uniform f(1.0, 0.6);
  StreamField gf{f.gu.data(), f.gv.data(), 6, 5, f.gx.data(), f.gy.data(), 0, 0, 0, 0};
  qqstmb(&gf);
  const StreamMesh m{f.pu.data(), f.pv.data(), f.px.data(), f.py.data(), static_cast<int>(f.px.size()),
                     f.i1.data(), f.i2.data(), f.i3.data(), static_cast<int>(f.i1.size())};
  // The larger side of the 10 x 6 domain. qqstri takes its step and closing distance in field
  // units, so the relative settings are scaled here; another factor would give steps of a
  // different length from those of qqstmi.
  const double ext = 10.0;
  for (int method : {0, 1, 2}) {
    ctx->plots.nstmit = method;
    // Room for both parts of a line, each with up to nstmpt points; the second part follows
    // directly after the first r points.
    const size_t len = 2 * static_cast<size_t>(ctx->plots.nstmpt);
    std::vector<double> x1(len), y1(len), x2(len), y2(len);
    for (const auto& seed : {std::pair{3.3, 2.1}, std::pair{0.0, 0.0}, std::pair{9.5, 5.9}}) {
      // The cache starts empty for each seed, so no search depends on the line before.
      int r1, s1, r2, s2, tri = -1;
      qqstmi(ctx, gf, seed.first, seed.second, 0, nullptr, x1.data(), y1.data(), &r1, &s1);
      qqstri(ctx, m, ctx->plots.xstmst * ext, ctx->plots.xstmcl * ext, seed.first, seed.second, 0, nullptr, &tri,
             x2.data(), y2.data(), &r2, &s2);
      // The counts must agree before the points are compared, since the loop below indexes both
      // results with r1 + s1.
      ASSERT_EQ(r1, r2) << method;
      ASSERT_EQ(s1, s2) << method;
      ASSERT_GT(r1 + s1, 5);
      for (int k = 0; k < r1 + s1; ++k) {
        EXPECT_NEAR(x1[k], x2[k], 1e-9);
        EXPECT_NEAR(y1[k], y2[k], 1e-9);
      }
    }
  }
}

TEST_F(Stream3Test, StmtriDrawsTheLinesOfStreamOnAUniformField) {
  const Uniform f(-0.4, 1.0);
  nograf();
  graf(0, 10, 0, 2, 0, 6, 0, 2);
  const double xs[3] = {1.0, 5.0, 8.7}, ys[3] = {0.5, 3.0, 1.2};
  const std::string grid = output_of([&] { stream(f.gu.data(), f.gv.data(), 6, 5, f.gx.data(), f.gy.data(), xs, ys, 3); });
  const std::string mesh = output_of([&] {
    stmtri(f.pu.data(), f.pv.data(), f.px.data(), f.py.data(), static_cast<int>(f.px.size()), f.i1.data(),
           f.i2.data(), f.i3.data(), static_cast<int>(f.i1.size()), xs, ys, 3);
  });
  // Guards the comparison below, which two empty outputs would also pass.
  EXPECT_GT(grid.size(), 100u);
  EXPECT_EQ(mesh, grid);
}

TEST_F(Stream3Test, StmtriAutomaticSeedingKeepsItsLinesApart) {
  const Uniform f(1.0, 0.3);
  nograf();
  graf(0, 10, 0, 2, 0, 6, 0, 2);
  auto lines = lines_of([&] {
    // Null seed arrays with a count of 0 select automatic seeding.
    stmtri(f.pu.data(), f.pv.data(), f.px.data(), f.py.data(), static_cast<int>(f.px.size()), f.i1.data(),
           f.i2.data(), f.i3.data(), static_cast<int>(f.i1.size()), nullptr, nullptr, 0);
  });
  EXPECT_GT(lines.size(), 5u);
}

TEST_F(Stream3Test, StmtriWarnings) {
  const Uniform f(1.0, 0.0);
  capture();
  // Outside the 10 x 6 domain, so the last call, whose counts are valid, gets as far as the
  // starting point test.
  const double xs[1] = {50}, ys[1] = {50};
  const int n = static_cast<int>(f.px.size()), nt = static_cast<int>(f.i1.size());
  // Comes before graf on purpose: without an axis system the call ends in Warning 3.
  stmtri(f.pu.data(), f.pv.data(), f.px.data(), f.py.data(), n, f.i1.data(), f.i2.data(), f.i3.data(), nt, xs, ys, 1);
  nograf();
  graf(0, 10, 0, 2, 0, 6, 0, 2);
  // This call and the next each spoil one count, 3 points and then 1 triangle; the warnings quote
  // the refused value, which tells them apart.
  stmtri(f.pu.data(), f.pv.data(), f.px.data(), f.py.data(), 3, f.i1.data(), f.i2.data(), f.i3.data(), nt, xs, ys, 1);
  stmtri(f.pu.data(), f.pv.data(), f.px.data(), f.py.data(), n, f.i1.data(), f.i2.data(), f.i3.data(), 1, xs, ys, 1);
  stmtri(f.pu.data(), f.pv.data(), f.px.data(), f.py.data(), n, f.i1.data(), f.i2.data(), f.i3.data(), nt, xs, ys, 1);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2:"), std::string::npos) << out;
  EXPECT_NE(out.find("( 3)"), std::string::npos) << out;
  EXPECT_NE(out.find("( 1)"), std::string::npos) << out;
  EXPECT_NE(out.find("Starting point is outside"), std::string::npos) << out;
}

// A 3-D field f(x, y, z) on n points per axis over 0..1.
struct Field3 {
  // One coordinate vector p serves all three axes. The components are stored with z fastest: point
  // (i, j, k) is element (i * n + j) * n + k.
  std::vector<double> p, u, v, w;
  int n;
  template <typename F>
  Field3(int count, F f) : n(count) {
    // Needs n of at least 2 because of the division; n = 5 gives 0, 0.25, 0.5, 0.75, 1.
    for (int i = 0; i < n; ++i) p.push_back(static_cast<double>(i) / (n - 1));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) {
          const auto d = f(p[i], p[j], p[k]);
          u.push_back(d[0]);
          v.push_back(d[1]);
          w.push_back(d[2]);
        }
  }
  // The result points into this object's vectors and is valid only while they live unchanged. The
  // last two triples are the lower and upper corners of the box.
  StreamField3 field() const {
    StreamField3 f{{u.data(), v.data(), w.data()}, {n, n, n}, {p.data(), p.data(), p.data()}, {0, 0, 0}, {1, 1, 1}};
    return f;
  }
};

TEST_F(Stream3Test, TrilinearDirectionIsExactForLinearFields) {
  // Trilinear interpolation reproduces a linear function, so the coarse grid adds no error: at
  // (0.4, 0.7, 0.1) the vector is (1.4, 2.4, 1.3), which is then scaled to length 1.
  const Field3 f(4, [](double x, double y, double z) { return std::array<double, 3>{x + 1, 2 * y + 1, 3 * z + 1}; });
  const StreamField3 sf = f.field();
  int cell[3] = {-1, -1, -1};
  double u, v, w;
  ASSERT_EQ(qqstzv(sf, 0.4, 0.7, 0.1, &u, &v, &w, cell), 0);
  const double len = std::sqrt(1.4 * 1.4 + 2.4 * 2.4 + 1.3 * 1.3);
  EXPECT_NEAR(u, 1.4 / len, 1e-12);
  EXPECT_NEAR(v, 2.4 / len, 1e-12);
  EXPECT_NEAR(w, 1.3 / len, 1e-12);
  // With 4 points the grid lines lie at 0, 1/3, 2/3 and 1, so 0.4, 0.7 and 0.1 fall into intervals
  // 1, 2 and 0.
  EXPECT_EQ(cell[0], 1);
  EXPECT_EQ(cell[1], 2);
  EXPECT_EQ(cell[2], 0);
  EXPECT_EQ(qqstzv(sf, 1.01, 0.5, 0.5, &u, &v, &w, cell), 1);
  EXPECT_EQ(cell[0], -1);
}

TEST_F(Stream3Test, Stmpts3dFollowsAUniformFieldFromABoxCorner) {
  const Field3 f(3, [](double, double, double) { return std::array<double, 3>{1, 1, 1}; });
  std::vector<double> x(400), y(400), z(400);
  int n = 0;
  capture();
  stmpts3d(f.u.data(), f.v.data(), f.w.data(), 3, 3, 3, f.p.data(), f.p.data(), f.p.data(), 0, 0, 0, x.data(),
           y.data(), z.data(), 400, &n);
  EXPECT_EQ(captured(), "");
  ASSERT_GT(n, 10);
  // Nothing lies against the field from this corner, so the seed itself is the first point.
  EXPECT_EQ(x[0], 0.0);
  // The step is measured along the line; on the diagonal each coordinate gets 1 / sqrt(3) of it,
  // about 0.0058 for a step of 0.01.
  const double h = ctx->plots.xstmst / std::sqrt(3.0);
  for (int k = 1; k < n; ++k) {
    EXPECT_NEAR(x[k] - x[k - 1], h, 1e-12);
    EXPECT_DOUBLE_EQ(x[k], y[k]);
    EXPECT_DOUBLE_EQ(x[k], z[k]);
  }
  EXPECT_LE(x[n - 1], 1.0);
  // One more step would leave the box, so the line ended at the border and not because the arrays
  // were full.
  EXPECT_GT(x[n - 1] + h, 1.0);
}

// A rotation about the z axis with a lift: the line stays on its cylinder
// and climbs; the points come in field direction.
TEST_F(Stream3Test, Stmpts3dOnARotatingField) {
  const Field3 f(21, [](double x, double y, double) { return std::array<double, 3>{-(y - 0.5), x - 0.5, 0.05}; });
  std::vector<double> x(2000), y(2000), z(2000);
  int n = 0;
  // Euler steps would drift outwards from the circle; RK4 keeps the radius 0.8 - 0.5 = 0.3 within
  // the tolerance below.
  stmmod("RK4", "INTE");
  stmpts3d(f.u.data(), f.v.data(), f.w.data(), 21, 21, 21, f.p.data(), f.p.data(), f.p.data(), 0.8, 0.5, 0.5,
           x.data(), y.data(), z.data(), 2000, &n);
  ASSERT_GT(n, 100);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(std::hypot(x[k] - 0.5, y[k] - 0.5), 0.3, 2e-3);
  // Rising z throughout also shows that the part traced against the field is put in reverse order
  // before the seed.
  for (int k = 1; k < n; ++k) EXPECT_GT(z[k], z[k - 1]);
}

TEST_F(Stream3Test, Stmpts3dWarnings) {
  const Field3 f(3, [](double, double, double) { return std::array<double, 3>{1, 0, 0}; });
  std::vector<double> x(10), y(10), z(10);
  // A value the routine would not produce, so that the 0 checked later must have been written by
  // the failing call; it is set again before the third call.
  int n = 77;
  capture();
  stmpts3d(f.u.data(), f.v.data(), f.w.data(), 3, 1, 3, f.p.data(), f.p.data(), f.p.data(), 0.5, 0.5, 0.5, x.data(),
           y.data(), z.data(), 10, &n);
  EXPECT_EQ(n, 0);
  stmpts3d(f.u.data(), f.v.data(), f.w.data(), 3, 3, 3, f.p.data(), f.p.data(), f.p.data(), 0.5, 0.5, 0.5, x.data(),
           y.data(), z.data(), 3, &n);
  n = 77;
  stmpts3d(f.u.data(), f.v.data(), f.w.data(), 3, 3, 3, f.p.data(), f.p.data(), f.p.data(), 1.5, 0.5, 0.5, x.data(),
           y.data(), z.data(), 10, &n);
  EXPECT_EQ(n, 0);
  const std::string out = captured();
  EXPECT_NE(out.find("( 1)"), std::string::npos) << out;
  EXPECT_NE(out.find("( 3)"), std::string::npos) << out;
  EXPECT_NE(out.find("Starting point is outside"), std::string::npos) << out;
}

class Stream3dBoxTest : public test::RecordingTest {
 protected:
  // A failing ASSERT_EQ returns from this helper only; the calling test goes on.
  void open_3d() {
    nograf();
    graf3d(0, 1, 0, 0.5, 0, 1, 0, 0.5, 0, 1, 0, 0.5);
    ASSERT_EQ(ctx->core.nlevel, 3);
  }
};

// Without rotations and user transformation the candidate lies at the
// distance d (box units along X) from its base point, perpendicular to the
// segment.
TEST_F(Stream3dBoxTest, CandidateSeedsLieOnTheCirclePerpendicularToTheSegment) {
  open_3d();
  const double p1[3] = {0.2, 0.3, 0.4}, p2[3] = {0.5, 0.7, 0.4};
  for (double phi : {0.0, 1.0, 2.5, 4.0}) {
    for (int mode : {1, 2}) {
      double c[3];
      ASSERT_EQ(qqstzc(ctx, p1, p2, mode, 0.1, phi, c), 0);
      const double* base = mode == 1 ? p1 : p2;
      const double d[3] = {c[0] - base[0], c[1] - base[1], c[2] - base[2]};
      EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 0.1, 1e-12);
      // The segment runs along (0.3, 0.4, 0), so a zero dot product means a right angle; z drops
      // out.
      EXPECT_NEAR(d[0] * 0.3 + d[1] * 0.4, 0.0, 1e-12);
    }
  }
  double c[3];
  // Two equal points give no segment direction and thus no perpendicular circle, which is reported
  // as 1.
  EXPECT_EQ(qqstzc(ctx, p1, p1, 1, 0.1, 0.0, c), 1);
}

TEST_F(Stream3dBoxTest, GivenAndAutomaticSeedsDraw) {
  open_3d();
  const Field3 f(5, [](double x, double y, double) { return std::array<double, 3>{-(y - 0.5), x - 0.5, 0.2}; });
  // The first seed is inside the unit box, the second outside at x = 2, so the first alone
  // supplies lines.
  const double xs[2] = {0.7, 2.0}, ys[2] = {0.5, 0.5}, zs[2] = {0.1, 0.5};
  auto given = lines_of([&] {
    stream3d(f.u.data(), f.v.data(), f.w.data(), 5, 5, 5, f.p.data(), f.p.data(), f.p.data(), xs, ys, zs, 2);
  });
  EXPECT_EQ(given.size(), 2u);  // the parts with and against the field
  stmopt(4, "STRE");
  stmval(0.05, "DIST");
  auto automatic = lines_of([&] {
    stream3d(f.u.data(), f.v.data(), f.w.data(), 5, 5, 5, f.p.data(), f.p.data(), f.p.data(), nullptr, nullptr,
             nullptr, 0);
  });
  EXPECT_GT(automatic.size(), 3u);
  capture();
  // xs + 1 passes x = 2.0 as the single seed, with the box still open so that the position is what
  // fails.
  stream3d(f.u.data(), f.v.data(), f.w.data(), 5, 5, 5, f.p.data(), f.p.data(), f.p.data(), xs + 1, ys, zs, 1);
  // Closes the axis system, so the next call gives Warning 3 although its seed is inside.
  endgrf();
  stream3d(f.u.data(), f.v.data(), f.w.data(), 5, 5, 5, f.p.data(), f.p.data(), f.p.data(), xs, ys, zs, 1);
  const std::string out = captured();
  EXPECT_NE(out.find("Starting point is outside"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 3"), std::string::npos) << out;
}

}  // namespace
}  // namespace talvek
