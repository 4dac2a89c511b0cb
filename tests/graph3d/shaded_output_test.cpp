// The 3-D primitives and their hidden-surface brackets: the depth list
// (sort order with ties and NaN depths, drawing from the farthest, growth,
// a failed start), the z-buffer on the raster picture (start, refusals, a
// failed start that leaves nothing behind, the fan of a pentagon), mesh
// outlines and point crosses on the flat path, and the solids' facet
// counts, culling and back passes.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/patterns.h"
#include "graph3d/graph3d.h"
#include "pixels/raster.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

TEST(DepthSortOrder, AscendingKeysWithTiesByDescendingIndex) {
  const double keys[4] = {3.0, 1.0, 3.0, 2.0};
  int index[4] = {0, 1, 2, 3};
  qqisrt(keys, index, 4);
  EXPECT_EQ(std::vector<int>(index, index + 4), (std::vector<int>{1, 3, 2, 0}));
}

TEST(DepthSortOrder, NanDepthsSortAfterEveryNumber) {
  const double keys[6] = {2.0, NAN, 1.0, NAN, INFINITY, -INFINITY};
  int index[6] = {0, 1, 2, 3, 4, 5};
  qqisrt(keys, index, 6);
  EXPECT_EQ(std::vector<int>(index, index + 6), (std::vector<int>{5, 2, 0, 4, 3, 1}));
}

TEST(DepthSortOrder, LargeListMatchesAStableReference) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, 50);
  std::vector<double> keys(5000);
  for (double& k : keys) k = pick(rng) == 0 ? NAN : pick(rng) / 7.0;
  std::vector<int> index(keys.size());
  std::iota(index.begin(), index.end(), 0);
  qqisrt(keys.data(), index.data(), static_cast<int>(index.size()));
  // Reference: stable sort of the reversed indices by key, NaN last.
  std::vector<int> want(keys.size());
  std::iota(want.rbegin(), want.rend(), 0);
  std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
    const bool na = std::isnan(keys[a]), nb = std::isnan(keys[b]);
    if (na != nb) return nb;
    return !na && keys[a] < keys[b];
  });
  EXPECT_EQ(index, want);
}

class ShadedOutputTest : public test::RecordingTest {
 protected:
  // A 3-D axis system on an output that fills polygons itself, in the
  // solid pattern that the solids select.
  void open_3d() {
    test::install_filling_recorder(ctx);
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->core.nlevel, 3);
    qqpatn(ctx, kSolidPattern);
  }
  // A square of the plane y = c (box), facing -y, in one colour.
  void square(double c, double half, int colour) {
    double x[kPolyRoom] = {-half, half, half, -half}, y[kPolyRoom] = {c, c, c, c},
           z[kPolyRoom] = {-half, -half, half, half};
    double r[kPolyRoom] = {}, g[kPolyRoom] = {}, b[kPolyRoom] = {};
    qqply3(ctx, x, y, z, r, g, b, 4, colour);
  }
  std::vector<int> fill_colours() {
    qqflsh(ctx);
    std::vector<int> out;
    for (const auto& f : test::recorded_fills()) out.push_back(f.colour);
    test::recorded_fills().clear();
    return out;
  }
};

TEST_F(ShadedOutputTest, DepthListDrawsTheFarthestFirstAndKeepsTiesInOrder) {
  open_3d();
  test::recorded_fills().clear();
  ASSERT_EQ(dbfini(), 0);
  square(-0.5, 0.5, 10);  // near the eye at y -5
  square(0.5, 0.5, 20);   // far
  square(0.0, 0.5, 30);
  square(0.0, 0.5, 40);  // the same depth as 30, added later
  EXPECT_TRUE(fill_colours().empty()) << "nothing drawn while the list collects";
  dbffin();
  // Each square is two triangles.
  EXPECT_EQ(fill_colours(), (std::vector<int>{20, 20, 30, 30, 40, 40, 10, 10}));
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
  EXPECT_EQ(ctx->ptr.pdsort, nullptr);
}

TEST_F(ShadedOutputTest, DepthListMessagesAndModeOff) {
  open_3d();
  capture();
  EXPECT_EQ(dbfini(), 0);
  EXPECT_EQ(dbfini(), 1);
  dbffin();
  dbffin();
  const std::string out = captured();
  EXPECT_NE(out.find("Depth buffer is already in use"), std::string::npos) << out;
  EXPECT_NE(out.find("No initialization of depth buffer"), std::string::npos) << out;
  // OFF: the list is only marked open and polygons are drawn at once.
  dbfmod("OFF");
  test::recorded_fills().clear();
  EXPECT_EQ(dbfini(), 0);
  square(0.5, 0.5, 20);
  EXPECT_EQ(fill_colours().size(), 2u);
  dbffin();
  EXPECT_TRUE(fill_colours().empty());
}

TEST_F(ShadedOutputTest, FailedDepthListStartLeavesNoFlagAndNothingIsLost) {
  open_3d();
  test::recorded_fills().clear();
  capture();
  qqafst(1);
  EXPECT_EQ(dbfini(), 1);
  qqafst(0);
  EXPECT_NE(captured().find("Warning 53"), std::string::npos);
  EXPECT_EQ(ctx->g3d.shd.ndbfon, 0);
  EXPECT_EQ(ctx->ptr.pdsort, nullptr);
  // The polygon is drawn at once instead of disappearing into no list.
  square(0.5, 0.5, 20);
  EXPECT_EQ(fill_colours().size(), 2u);
  EXPECT_EQ(dbfini(), 0);  // and a later start works
  dbffin();
}

TEST_F(ShadedOutputTest, DepthListGrowsPastItsFirstCapacity) {
  open_3d();
  ASSERT_EQ(dbfini(), 0);
  for (int i = 0; i < 10001; ++i) {
    double x[kPolyRoom] = {0, 0.1, 0}, y[kPolyRoom] = {0, 0, 0}, z[kPolyRoom] = {0, 0, 0.1};
    double r[kPolyRoom] = {}, g[kPolyRoom] = {}, b[kPolyRoom] = {};
    qqply3(ctx, x, y, z, r, g, b, 3, i % 200);
  }
  test::recorded_fills().clear();
  dbffin();
  EXPECT_EQ(fill_colours().size(), 10001u);
}

TEST_F(ShadedOutputTest, DepthListThatCannotGrowByHalfGrowsByTheLeastStep) {
  open_3d();
  ASSERT_EQ(dbfini(), 0);
  auto add = [&](int i) {
    double x[kPolyRoom] = {0, 0.1, 0}, y[kPolyRoom] = {0, 0, 0}, z[kPolyRoom] = {0, 0, 0.1};
    double r[kPolyRoom] = {}, g[kPolyRoom] = {}, b[kPolyRoom] = {};
    qqply3(ctx, x, y, z, r, g, b, 3, i % 200);
  };
  // Full at 40000 entries: the next polygon asks for 20000 more, which
  // fails here, and the list takes 10000 more instead, without a warning.
  for (int i = 0; i < 40000; ++i) add(i);
  capture();
  qqafst(1);
  add(40000);
  qqafst(0);
  for (int i = 40001; i < 40010; ++i) add(i);
  EXPECT_EQ(captured(), "");
  test::recorded_fills().clear();
  dbffin();
  const std::vector<int> colours = fill_colours();
  ASSERT_EQ(colours.size(), 40010u);
  // Every polygon is there once: the colours of equal depths come in the
  // order they were added.
  for (int i = 0; i < 40010; ++i) ASSERT_EQ(colours[static_cast<size_t>(i)], i % 200) << i;
}

TEST_F(ShadedOutputTest, PolygonOutlinesFollowTheEdgeSelector) {
  open_3d();
  ShadingArea& s = ctx->g3d.shd;
  s.nsurmh = 1;
  mshclr(5);
  struct Case {
    int selector;
    int draws;
  };
  for (const Case c : {Case{0, 4}, Case{4, 1}, Case{2, 1}, Case{-1, 0}, Case{9, 0}}) {
    s.nshd3d = c.selector;
    const auto ops = output_of([&] { square(0.0, 0.5, 20); });
    int draws = 0;
    for (size_t p = ops.find("D "); p != std::string::npos; p = ops.find("D ", p + 1)) ++draws;
    EXPECT_EQ(draws, c.draws) << "selector " << c.selector << "\n" << ops;
  }
}

TEST_F(ShadedOutputTest, PointCrossesHaveAnOddHalfSize) {
  open_3d();
  for (const auto [size, half] : {std::pair{36, 7}, std::pair{40, 9}}) {
    ctx->plots.nhsym = size;
    const double x[1] = {0}, y[1] = {0}, z[1] = {0};
    const int colours[1] = {3};
    qqflsh(ctx);
    test::recorded().clear();
    qqpnt3(ctx, x, y, z, colours, 1);
    qqflsh(ctx);
    std::vector<test::RecordedOp> ops;
    for (const auto& op : test::recorded())
      if (op.op == 2 || op.op == 3) ops.push_back(op);
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_NEAR(ops[1].u - ops[0].u, 2.0 * half, 1e-9);
    EXPECT_NEAR(std::fabs(ops[3].v - ops[2].v), 2.0 * half, 1e-9);
  }
}

TEST_F(ShadedOutputTest, ShadedRoutinesNeedA3dAxisSystem) {
  capture();
  sphe3d(5, 5, 5, 1, 8, 8);
  zbflin(0, 0, 0, 1, 1, 1);
  EXPECT_EQ(qqzbck(ctx, 0), 1);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3"), std::string::npos);
  EXPECT_NE(out.find("Warning 35"), std::string::npos);
}

TEST_F(ShadedOutputTest, SolidsGiveTheirFacetCountsPerPass) {
  open_3d();
  shdmod("OFF", "CULL");
  struct Case {
    const char* what;
    void (*draw)();
    int visible;    // nsurvs
    size_t quads;
  };
  const Case cases[] = {
      {"sphere, front only", [] { sphe3d(5, 5, 5, 2, 3, 2); }, 0, 6},
      {"sphere, both", [] { sphe3d(5, 5, 5, 2, 3, 2); }, 3, 12},
      {"cylinder, AUTO draws both", [] { cyli3d(5, 5, 2, 2, 4, 5, 2); }, 0, 20},
      {"cone, top only", [] { cone3d(5, 5, 2, 2, 4, 4, 6, 3); }, 1, 18},
      {"disk, bottom only", [] { disk3d(5, 5, 5, 1, 3, 8, 2); }, 2, 16},
      {"full torus, AUTO one pass", [] { torus3d(5, 5, 5, 1, 3, 1, 0, 360, 9, 5); }, 0, 32},
      {"torus of 90 degrees, AUTO two", [] { torus3d(5, 5, 5, 1, 3, 1, 0, 90, 9, 5); }, 0, 64},
      {"torus of one ring", [] { torus3d(5, 5, 5, 1, 3, 1, 0, 90, 2, 5); }, 1, 4},
      {"tube", [] { tube3d(1, 1, 1, 9, 9, 9, 1, 7, 1); }, 1, 7},
      {"pike", [] { pike3d(1, 1, 1, 9, 9, 9, 1, 7, 2); }, 1, 14},
      {"icosahedron", [] { plat3d(5, 5, 5, 2, "ICOS"); }, 0, 20},
      {"dodecahedron", [] { plat3d(5, 5, 5, 2, "DODE"); }, 3, 24},
      {"cube", [] { plat3d(5, 5, 5, 2, "CUBE"); }, 0, 6},
      {"symbol 5: a sphere of 10 x 5", [] { symb3d(5, 5, 5, 5); }, 0, 50},
  };
  for (const Case& c : cases) {
    ctx->g3d.nsurvs = c.visible;
    test::recorded_fills().clear();
    c.draw();
    qqflsh(ctx);
    // A quad is two triangles, a triangle one, a pentagon three.
    size_t triangles = test::recorded_fills().size();
    size_t expect = c.quads * 2;
    if (std::string(c.what) == "icosahedron") expect = c.quads;
    if (std::string(c.what) == "dodecahedron") expect = c.quads * 3;
    EXPECT_EQ(triangles, expect) << c.what;
  }
}

TEST_F(ShadedOutputTest, CullingKeepsOnlyFacetsTurnedToTheViewer) {
  open_3d();
  // Culling ON (the default): a closed convex body shows each visible
  // facet once, about half of them.
  test::recorded_fills().clear();
  plat3d(5, 5, 5, 2, "CUBE");
  qqflsh(ctx);
  EXPECT_EQ(test::recorded_fills().size(), 6u);  // three faces of a cube
  test::recorded_fills().clear();
  shdmod("FRON", "CULL");
  plat3d(5, 5, 5, 2, "CUBE");
  qqflsh(ctx);
  EXPECT_EQ(test::recorded_fills().size(), 6u);  // the other three
  // Every face of every polyhedron is listed with its outward normal.
  shdmod("ON", "CULL");
  for (const char* kind : {"TETR", "OCTA", "DODE", "ICOS"}) {
    for (int side = 0; side < 2; ++side) {
      test::recorded_fills().clear();
      ctx->g3d.nsurvs = side == 0 ? 1 : 2;
      plat3d(5, 5, 5, 2, kind);
      qqflsh(ctx);
      EXPECT_GT(test::recorded_fills().size(), 0u) << kind << side;
    }
  }
  // qqface: a facet in the plane y = 0 seen from y = -5.
  const double x[3] = {0, 1, 1}, y[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  EXPECT_EQ(qqface(ctx, x, y, z, 0), 2);  // normal -y: towards the eye
  EXPECT_EQ(qqface(ctx, x, y, z, 1), 1);
}

TEST_F(ShadedOutputTest, SolidRefusalsAndSmoothShadingGate) {
  open_3d();
  test::recorded_fills().clear();
  capture();
  sphe3d(5, 5, 5, 1, 0, 4);
  disk3d(5, 5, 5, 3, 1, 4, 4);
  torus3d(5, 5, 5, 3, 1, 1, 0, 360, 4, 4);
  torus3d(5, 5, 5, 1, 3, 1, 90, 90, 4, 4);
  symb3d(7, 5, 5, 5);
  plat3d(5, 5, 5, 1, "CUBO");
  sphe3d(5, 5, 5, 0, 4, 4);  // too small: silent
  std::string out = captured();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6) << out;
  EXPECT_NE(out.find("Warning 8"), std::string::npos) << out;
  qqflsh(ctx);
  EXPECT_TRUE(test::recorded_fills().empty());
  // SMOO on an output that holds no z-buffer: both refused.
  shdmod("SMOO", "SURF");
  capture();
  sphe3d(5, 5, 5, 1, 4, 4);
  torus3d(5, 5, 5, 1, 3, 1, 0, 360, 5, 5);
  out = captured();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
  EXPECT_NE(out.find("Warning 40"), std::string::npos) << out;
  shdmod("FLAT", "SURF");
  // The state is as before the call.
  EXPECT_EQ(ctx->g3d.nclp3d, 0);
  EXPECT_EQ(ctx->g3d.nmshcl, -1);
}

class ZBuffer3dTest : public test::LibraryTest {
 protected:
  PlotContext* ctx = nullptr;
  void SetUp() override {
    LibraryTest::SetUp();
    metafl("VIRT");
    imgfmt("RGB");
    tlvini();
    errmod("PROT", "OFF");
    ctx = qqgctx();
    nograf();
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
  }
  void TearDown() override {
    tlvfin();
    LibraryTest::TearDown();
  }
};

TEST_F(ZBuffer3dTest, FailedStartLeavesNothingBehind) {
  capture();
  qqafst(1);  // the depth buffer
  EXPECT_EQ(zbfini(), 1);
  qqafst(0);
  EXPECT_NE(captured().find("Warning 53"), std::string::npos);
  EXPECT_EQ(ctx->g3d.nzbfon, 0);
  EXPECT_EQ(ctx->g3d.nzbfsv, 0);
  EXPECT_EQ(ctx->core.nimgon, 0);
  EXPECT_EQ(ctx->g3d.shd.xrasfc, 1.0);
  EXPECT_EQ(zbfini(), 0);
  EXPECT_EQ(ctx->g3d.nzbfon, 1);
  zbffin();
  EXPECT_EQ(ctx->g3d.nzbfon, 0);
  EXPECT_EQ(ctx->core.nimgon, 0);
}

TEST_F(ZBuffer3dTest, SmoothShadingWithoutAZBufferRefusesSpheresAndDrawsTheTorusFlat) {
  shdmod("SMOO", "SURF");
  capture();
  sphe3d(5, 5, 5, 1, 4, 4);
  int x1, y1, x2, y2;
  qqvbox(ctx, &x1, &y1, &x2, &y2);
  EXPECT_LT(x2, 0) << "nothing drawn";
  torus3d(5, 5, 5, 1, 3, 1, 0, 360, 5, 5);
  const std::string out = captured();
  EXPECT_NE(out.find("No initialization of z-buffer"), std::string::npos) << out;
  EXPECT_NE(out.find("sphe3d"), std::string::npos) << out;
  EXPECT_EQ(out.find("torus3d"), std::string::npos) << out;
  qqvbox(ctx, &x1, &y1, &x2, &y2);
  EXPECT_GT(x2, x1);
}

TEST_F(ZBuffer3dTest, PentagonFanMovesTheLaterColoursIntoSlotsOneAndTwo) {
  ASSERT_EQ(zbfini(), 0);
  double x[kPolyRoom] = {0, 0.5, 0.3, -0.3, -0.5}, y[kPolyRoom] = {}, z[kPolyRoom] = {-0.5, 0, 0.5, 0.5, 0};
  double r[kPolyRoom] = {0.0, 0.1, 0.2, 0.3, 0.4}, g[kPolyRoom] = {}, b[kPolyRoom] = {};
  qqply3(ctx, x, y, z, r, g, b, 5, 0);
  EXPECT_EQ(r[1], 0.3);
  EXPECT_EQ(r[2], 0.4);
  zbffin();
}

TEST_F(ZBuffer3dTest, ScriptImageModeIsLeftToTheScript) {
  imgini();
  ASSERT_EQ(zbfini(), 0);
  zbffin();
  EXPECT_EQ(ctx->core.nimgon, 1);
  imgfin();
  // tlvfin ends a z-buffer left open.
  ASSERT_EQ(zbfini(), 0);
  dbfini();
  plyini("STAN");
}

}  // namespace
}  // namespace talvek
