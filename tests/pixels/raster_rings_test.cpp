// Regions of several rings filled by the even-odd rule in the raster
// picture: the pixels of the scan-line polygon fill for one ring, nested
// rings as holes and islands, rings of many points and scan lines of more
// crossings than the polygon fill holds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/memory.h"
#include "pixels/raster_fixture.h"

namespace talvek {
namespace {

// Rings as the fill takes them: the points one after another, and where
// each ring starts (with the end of the last).
struct Rings {
  std::vector<double> x, y;
  std::vector<int> start{0};
  void add(const std::vector<std::pair<double, double>>& ring) {
    for (const auto& p : ring) {
      x.push_back(p.first);
      y.push_back(p.second);
    }
    start.push_back(static_cast<int>(x.size()));
  }
  int count() const { return static_cast<int>(start.size()) - 1; }
};

// A closed axis-parallel rectangle.
std::vector<std::pair<double, double>> box(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

class RasterRingsTest : public test::RasterFixture {
 protected:
  void clear() { std::memset(dev->ras.pixels, 0, static_cast<size_t>(dev->ras.rowbytes) * dev->height); }
  int fill(const Rings& r) { return raster_fill_rings(ctx, r.x.data(), r.y.data(), r.start.data(), r.count()); }
};

// The pixels of the even-odd rule written out plainly for every scan line
// of the clip rectangle: the crossings of all edges of all rings by the
// crossing test and x of the polygon fill, sorted, filled pair by pair.
std::vector<std::pair<int, int>> reference(const Rings& r, int x1, int y1, int x2, int y2) {
  std::vector<std::pair<int, int>> out;
  for (int k = y1; k <= y2; ++k) {
    std::vector<int> c;
    for (int ring = 0; ring < r.count(); ++ring) {
      const int s = r.start[static_cast<size_t>(ring)], e = r.start[static_cast<size_t>(ring) + 1];
      for (int j = s; j < e; ++j) {
        const int j1 = j + 1 == e ? s : j + 1;
        const double ya = r.y[static_cast<size_t>(j)], yb = r.y[static_cast<size_t>(j1)];
        const double xa = r.x[static_cast<size_t>(j)], xb = r.x[static_cast<size_t>(j1)];
        if (!((ya < k && k <= yb) || (ya >= k && k > yb))) continue;
        const double v = std::fabs(ya - yb) < 0.01 ? xa + 0.5 : xa + (xb - xa) * (k - ya) / (yb - ya) + 0.5;
        c.push_back(static_cast<int>(v));
      }
    }
    std::sort(c.begin(), c.end());
    std::vector<bool> row(static_cast<size_t>(x2 + 1), false);
    for (size_t p = 0; p + 1 < c.size(); p += 2)
      for (int x = std::max(c[p], x1); x <= std::min(c[p + 1], x2); ++x) row[static_cast<size_t>(x)] = true;
    for (int x = x1; x <= x2; ++x)
      if (row[static_cast<size_t>(x)]) out.emplace_back(x, k);
  }
  return out;
}

TEST_F(RasterRingsTest, OneRingPaintsThePixelsOfThePolygonFill) {
  // Random polygons of a few to 60 points: corners anywhere in and around
  // the picture, on whole and half pixels, with level edges and edges less
  // than 0.01 high, some under a clip rectangle.
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    open(80, 60);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(-10.0, 90.0), uy(-10.0, 70.0);
    std::uniform_int_distribution<int> kind(0, 5), count(3, 60);
    if (seed % 3 == 0) clip(7, 5, 61, 48);
    const int n = count(rng);
    std::vector<std::pair<double, double>> ring;
    for (int i = 0; i < n; ++i) {
      double x = ux(rng), y = uy(rng);
      switch (kind(rng)) {
        case 0:  // whole pixels
          x = std::round(x);
          y = std::round(y);
          break;
        case 1:  // half pixels
          x = std::floor(x) + 0.5;
          y = std::floor(y) + 0.5;
          break;
        case 2:  // level with the point before
          if (i > 0) y = ring.back().second;
          break;
        case 3:  // nearly level
          if (i > 0) y = ring.back().second + 0.004;
          break;
        default:
          break;
      }
      ring.emplace_back(x, y);
    }
    Rings r;
    r.add(ring);
    ASSERT_EQ(qqvpfc(dev, r.x.data(), r.y.data(), n), 0);
    const auto expected = drawn();
    ASSERT_FALSE(expected.empty());
    clear();
    EXPECT_EQ(fill(r), 0);
    EXPECT_EQ(drawn(), expected);
    test::reset_library();
  }
}

TEST_F(RasterRingsTest, NestedRingsAreHolesAndIslands) {
  // An outer square with a hole, an island in the hole, and a separate
  // ring: rectangles fill the scan lines below their top edge down to
  // their bottom edge, both ends of every span included.
  open(120, 80);
  Rings r;
  r.add(box(10, 10, 70, 70));  // outer
  r.add(box(25, 25, 55, 55));  // hole
  r.add(box(35, 35, 45, 45));  // island in the hole
  r.add(box(85, 20, 110, 40)); // separate
  EXPECT_EQ(fill(r), 0);
  auto filled = [&](int x, int y) { return set(x, y); };
  // The centre of every zone.
  EXPECT_TRUE(filled(17, 40));   // between the outer ring and the hole
  EXPECT_FALSE(filled(30, 40));  // in the hole
  EXPECT_TRUE(filled(40, 40));   // on the island
  EXPECT_TRUE(filled(97, 30));   // the separate ring
  EXPECT_FALSE(filled(78, 30));  // between the rings
  EXPECT_FALSE(filled(5, 5));    // outside
  EXPECT_EQ(rows(0, 40, 119, 40)[0],
            std::string(10, '.') + std::string(16, '#') + std::string(9, '.') + std::string(11, '#') +
                std::string(9, '.') + std::string(16, '#') + std::string(14, '.') + std::string(26, '#') +
                std::string(9, '.'));
  EXPECT_EQ(drawn(), reference(r, 0, 0, 119, 79));
  // The rings given in the other direction, or starting elsewhere, fill
  // the same pixels.
  Rings turned;
  for (int k = 0; k < r.count(); ++k) {
    std::vector<std::pair<double, double>> ring;
    for (int i = r.start[static_cast<size_t>(k) + 1] - 1; i >= r.start[static_cast<size_t>(k)]; --i)
      ring.emplace_back(r.x[static_cast<size_t>(i)], r.y[static_cast<size_t>(i)]);
    turned.add(ring);
  }
  const auto before = drawn();
  clear();
  EXPECT_EQ(fill(turned), 0);
  EXPECT_EQ(drawn(), before);
}

TEST_F(RasterRingsTest, RandomRingsFollowTheEvenOddRule) {
  for (const unsigned seed : {21u, 22u, 23u, 24u, 25u, 26u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    open(90, 70);
    if (seed % 2 == 0) clip(4, 9, 80, 60);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ux(-5.0, 95.0), uy(-5.0, 75.0);
    std::uniform_int_distribution<int> rings(2, 7), count(3, 40);
    Rings r;
    for (int k = rings(rng); k > 0; --k) {
      std::vector<std::pair<double, double>> ring;
      for (int i = count(rng); i > 0; --i) ring.emplace_back(ux(rng), uy(rng));
      ring.push_back(ring.front());
      r.add(ring);
    }
    EXPECT_EQ(fill(r), 0);
    const RasterBox b = qqvclb(dev);
    EXPECT_EQ(drawn(), reference(r, b.x1, b.y1, b.x2, b.y2));
    test::reset_library();
  }
}

TEST_F(RasterRingsTest, RingOfAHundredThousandPoints) {
  // A circle of 10^5 points, a hole of 5 * 10^4 in it: the outer ring
  // alone as the polygon fill paints it, and with the hole the ring of
  // pixels between the circles.
  open(400, 300);
  const double cx = 200.3, cy = 150.6;
  auto circle = [&](double radius, int n) {
    std::vector<std::pair<double, double>> ring;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * M_PI * i / n;
      ring.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    ring.push_back(ring.front());
    return ring;
  };
  Rings outer;
  outer.add(circle(140.0, 100000));
  ASSERT_EQ(qqvpfc(dev, outer.x.data(), outer.y.data(), static_cast<int>(outer.x.size())), 0);
  const auto expected = drawn();
  clear();
  EXPECT_EQ(fill(outer), 0);
  EXPECT_EQ(drawn(), expected);
  clear();
  Rings both = outer;
  both.add(circle(60.0, 50000));
  EXPECT_EQ(fill(both), 0);
  for (int y = 0; y < 300; y += 3)
    for (int x = 0; x < 400; x += 3) {
      const double d = std::hypot(x - cx, y - cy);
      if (d < 58.0 || d > 142.0) EXPECT_FALSE(set(x, y)) << x << " " << y;
      if (d > 62.0 && d < 138.0) EXPECT_TRUE(set(x, y)) << x << " " << y;
    }
}

TEST_F(RasterRingsTest, ScanLineOfMoreCrossingsThanThePolygonFillHolds) {
  // A comb of 150 teeth 2 pixels wide, 4 apart, as one ring: scan lines
  // 11..40 cross it 300 times. The polygon fill gives up there; the rings
  // fill every tooth.
  open(700, 60);
  std::vector<std::pair<double, double>> comb;
  for (int t = 0; t < 150; ++t) {
    const double x = 10.0 + 4.0 * t;
    comb.emplace_back(x, 50.0);
    comb.emplace_back(x, 10.0);
    comb.emplace_back(x + 2.0, 10.0);
    comb.emplace_back(x + 2.0, 50.0);
  }
  comb.emplace_back(10.0 + 4.0 * 149 + 2.0, 55.0);
  comb.emplace_back(10.0, 55.0);
  comb.push_back(comb.front());
  Rings r;
  r.add(comb);
  EXPECT_EQ(qqvpfc(dev, r.x.data(), r.y.data(), static_cast<int>(r.x.size())), 1);
  clear();
  EXPECT_EQ(fill(r), 0);
  for (const int y : {11, 25, 40}) {
    std::string expected(700, '.');
    for (int t = 0; t < 150; ++t) expected.replace(static_cast<size_t>(10 + 4 * t), 3, "###");
    EXPECT_EQ(rows(0, y, 699, y)[0], expected) << y;
  }
  EXPECT_EQ(extent(10), std::make_pair(-1, -1));
  EXPECT_EQ(extent(52), std::make_pair(10, 608));
  EXPECT_EQ(drawn(), reference(r, 0, 0, 699, 59));
}

TEST_F(RasterRingsTest, OddInputDrawsNothingOrWhatIsThere) {
  open(40, 30);
  Rings r;
  r.add(box(5, 5, 20, 20));
  // Ring starts that fall: nothing is drawn.
  const int falling[3] = {0, 5, 3};
  EXPECT_EQ(raster_fill_rings(ctx, r.x.data(), r.y.data(), falling, 2), 0);
  EXPECT_TRUE(drawn().empty());
  // Empty rings, a ring of one point and a ring with a point that is no
  // number next to the square.
  Rings odd;
  odd.add({});
  odd.add(box(5, 5, 20, 20));
  odd.add({{30, 3}});
  odd.add({{25, 8}, {35, 8}, {30, NAN}, {25, 20}, {25, 8}});
  odd.add({});
  EXPECT_EQ(fill(odd), 0);
  EXPECT_EQ(drawn(), reference(odd, 0, 0, 39, 29));
  EXPECT_TRUE(set(12, 12));
  // No rings at all, and no memory: nothing drawn, the second reported.
  clear();
  EXPECT_EQ(raster_fill_rings(ctx, r.x.data(), r.y.data(), r.start.data(), 0), 0);
  qqafst(1);
  EXPECT_EQ(fill(r), -2);
  qqafst(0);
  EXPECT_TRUE(drawn().empty());
}

}  // namespace
}  // namespace talvek
