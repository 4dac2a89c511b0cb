// Clipping a closed polygon at one straight edge.
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/numeric.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;

// Clips small polygons with polclp and compares the points written, the returned count and the
// captured warning text with literal expectations. The fixture converts point lists to the
// separate coordinate arrays the routine takes and back again, so cases can be written as points.
// Output capture is started before a call whose messages matter and read after it. The inside test
// for a single point, qqplin, is checked separately by edge number.
struct Pt {
  double x, y;
  // Comparison is exact, so expected coordinates must be the very doubles the clipper yields.
  // Zeros of either sign match, and a NaN matches nothing.
  bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << "(" << p.x << ", " << p.y << ")"; }

class PolclpTest : public LibraryTest {
 protected:
  // Clips and returns the points written; the count is the routine's value.
  std::vector<Pt> clip(const std::vector<Pt>& poly, const char* edge, double xv, int nmax = 32,
                       int* result = nullptr) {
    std::vector<double> x, y;
    for (const Pt& p : poly) x.push_back(p.x), y.push_back(p.y);
    // A count of zero or less still gets one element of storage, because a negative value cast to
    // size_t would ask for a huge vector. The routine receives nmax itself, unchanged.
    std::vector<double> xo(static_cast<size_t>(nmax > 0 ? nmax : 1)), yo(xo.size());
    const int m = polclp(x.data(), y.data(), static_cast<int>(poly.size()), xo.data(), yo.data(), nmax, xv, edge);
    if (result) *result = m;
    std::vector<Pt> out;
    for (int i = 0; i < m; ++i) out.push_back({xo[static_cast<size_t>(i)], yo[static_cast<size_t>(i)]});
    return out;
  }
};

const std::vector<Pt> kSquare = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

TEST_F(PolclpTest, Table) {
  struct Case {
    const char* what;
    std::vector<Pt> poly;
    const char* edge;
    double xv;
    std::vector<Pt> out;
  };
  // The output may begin with a crossing on the closing side. In the BOTT triangle that side runs
  // from (1, 2) to (0, 0) and meets y = 0.5 at x = 0.25; the side from (2, 0) meets it at 1.75.
  const Case cases[] = {
      {"crossing LEFT", kSquare, "LEFT", 0.0, {{0, -1}, {1, -1}, {1, 1}, {0, 1}}},
      {"crossing TOP", kSquare, "TOP", 0.0, {{-1, 0}, {-1, -1}, {1, -1}, {1, 0}}},
      {"crossing RIGH", kSquare, "right", 0.5, {{-1, -1}, {0.5, -1}, {0.5, 1}, {-1, 1}}},
      {"crossing BOTT", {{0, 0}, {2, 0}, {1, 2}}, "BOTT", 0.5, {{0.25, 0.5}, {1.75, 0.5}, {1, 2}}},
      {"inside", kSquare, "RIGH", 5.0, kSquare},
      {"outside", kSquare, "LEFT", 5.0, {}},
      {"on the edge is inside", kSquare, "LEFT", -1.0, kSquare},
      {"one point inside", {{2, 3}}, "TOP", 3.0, {{2, 3}}},
      {"one point outside", {{2, 3}}, "BOTT", 4.0, {}},
      {"all points on the edge line", {{0, 0}, {0, 1}, {0, 2}}, "LEFT", 0.0, {{0, 0}, {0, 1}, {0, 2}}},
      // A crossing of a segment almost parallel to the edge takes the
      // coordinate of the point it starts from.
      {"nearly parallel", {{0, 0}, {1, 1e-40}, {1, -1}}, "TOP", 0.0, {{0, 0}, {1, 0}, {1, 0}, {1, -1}}},
  };
  for (const Case& cs : cases) {
    capture();
    EXPECT_EQ(clip(cs.poly, cs.edge, cs.xv), cs.out) << cs.what;
    EXPECT_EQ(captured(), "") << cs.what;
  }
}

TEST_F(PolclpTest, TooManyPoints) {
  int m = -1;
  capture();
  // The cut square needs four points, one more than the room given. The count must then be 0, not
  // a partial 3, and m starts at -1 to show that it was set.
  EXPECT_TRUE(clip(kSquare, "LEFT", 0.0, 3, &m).empty());
  EXPECT_EQ(m, 0);
  EXPECT_EQ(captured(), " <<<< Warning 112: Too many points in polclp!\n");
  // Exactly enough room is enough.
  EXPECT_EQ(clip(kSquare, "LEFT", 0.0, 4).size(), 4u);
}

TEST_F(PolclpTest, BadArguments) {
  struct Case {
    const char* edge;
    int n, nmax;
    const char* out;
  };
  const Case cases[] = {
      {"MIDD", 4, 8, " <<<< Warning 2: Incorrect parameter in polclp!   (MIDD)\n"},
      {"LEFT", 0, 8, " <<<< Warning 2: Incorrect parameter in polclp!   ( 0)\n"},
      {"LEFT", 4, 0, " <<<< Warning 2: Incorrect parameter in polclp!   ( 0)\n"},
      {"LEFT", 4, -2, " <<<< Warning 2: Incorrect parameter in polclp!   ( -2)\n"},
  };
  for (const Case& cs : cases) {
    double x[4] = {-1, 1, 1, -1}, y[4] = {-1, -1, 1, 1}, xo[8], yo[8];
    capture();
    EXPECT_EQ(polclp(x, y, cs.n, xo, yo, cs.nmax, 0.0, cs.edge), 0);
    EXPECT_EQ(captured(), cs.out);
  }
}

TEST_F(PolclpTest, NaNPointsAreOutside) {
  const double nan = std::nan("");
  int m = -1;
  // The finite points satisfy x >= -5, while a comparison with NaN is false. The result is
  // therefore (0, 0), one crossing into and one out of the NaN point, then (1, 0) and (0, 1).
  std::vector<Pt> out = clip({{0, 0}, {nan, nan}, {1, 0}, {0, 1}}, "LEFT", -5.0, 8, &m);
  EXPECT_EQ(m, 5);  // two crossings stand in for the NaN point
  EXPECT_EQ(out[0], (Pt{0, 0}));
  EXPECT_EQ(out[1].x, -5.0);
  EXPECT_EQ(out[3], (Pt{1, 0}));
}

TEST(PolygonInsideTest, Edges) {
  // Each pair below takes one point exactly on the edge, which counts as inside, and one beyond
  // it.
  EXPECT_EQ(qqplin(0, 1, 1, 1), 1);  // TOP: y <= xv
  EXPECT_EQ(qqplin(0, 2, 1, 1), 0);
  EXPECT_EQ(qqplin(1, 0, 1, 2), 1);  // LEFT: x >= xv
  EXPECT_EQ(qqplin(0, 0, 1, 2), 0);
  EXPECT_EQ(qqplin(0, 1, 1, 3), 1);  // BOTT: y >= xv
  EXPECT_EQ(qqplin(0, 0, 1, 3), 0);
  EXPECT_EQ(qqplin(1, 0, 1, 4), 1);  // RIGH: x <= xv
  EXPECT_EQ(qqplin(2, 0, 1, 4), 0);
  EXPECT_EQ(qqplin(9, 9, 0, 7), 1);  // any other edge
}

}  // namespace
}  // namespace talvek
