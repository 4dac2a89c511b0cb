// Setters of polar systems, colour cells, colour-bar labels, background
// cells, bars and pies, and the user symbol with its drawing, checks and
// memory.
#include <functional>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;

class OptionSetterTest : public test::RecordingTest {};

TEST_F(OptionSetterTest, KeywordSetters) {
  const struct {
    std::function<void()> set;
    const int32_t* field;
    int want;
  } cases[] = {
      {[] { polmod("TOP", "CLOC"); }, &ctx->axes.npolzr, 1},
      {[] { polmod("BOTT", "XXXX"); }, &ctx->axes.npolzr, 3},
      {[] { polmod("XXXX", "ANTI"); }, &ctx->axes.npoldr, 0},
      {[] { posbar("TOP"); }, &ctx->axes.nposbr, 4},
      {[] { posbar("left"); }, &ctx->axes.nposbr, 1},
      {[] { chnpie("BOTH"); }, &ctx->plots.nchnpi, 3},
      {[] { chnpie("NONE"); }, &ctx->plots.nchnpi, 0},
      {[] { nobar(); }, &ctx->plots.nbarpl, 0},
      {[] { nobgd(); }, &ctx->axes.nnobgd, 1},
  };
  capture();
  for (const auto& c : cases) {
    c.set();
    EXPECT_EQ(*c.field, c.want);
  }
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in polmod!   (XXXX)\n"
            " <<<< Warning 2: Incorrect parameter in polmod!   (XXXX)\n");
  // Each plot starts from the defaults; reset restores one routine's.
  reset("CHNPIE");
  EXPECT_EQ(ctx->plots.nchnpi, 2);
  reset("NOBAR");
  EXPECT_EQ(ctx->plots.nbarpl, 1);
  reset("NOBGD");
  EXPECT_EQ(ctx->axes.nnobgd, 0);
  tlvfin();
  start_plot();
  EXPECT_EQ(ctx->axes.npolzr, 0);
  EXPECT_EQ(ctx->axes.npoldr, 0);
  EXPECT_EQ(ctx->axes.nposbr, 1);  // no default: posbar keeps its value
}

TEST_F(OptionSetterTest, ColourCells) {
  EXPECT_EQ(ctx->axes.nres[0], 1);
  ctx->axes.nautrs = 2;
  capture();
  setres(-3, 8);
  EXPECT_EQ(captured(), " <<<< Warning 1: Negative parameter in setres!   ( -3)\n");
  EXPECT_EQ(ctx->axes.nres[0], 1);
  EXPECT_EQ(ctx->axes.nres[1], 8);
  EXPECT_EQ(ctx->axes.nautrs, 0);
  setres(0, 0);
  EXPECT_EQ(ctx->axes.nres[0], 0);
  reset("SETRES");
  EXPECT_EQ(ctx->axes.nres[0], 1);
  EXPECT_EQ(ctx->axes.nres[1], 1);
}

TEST_F(OptionSetterTest, UserSymbolIsDrawnBySymbol) {
  // A triangle, filled, as symbol 30.
  const double x[4] = {-1, 1, 0, -1}, y[4] = {-1, -1, 1, -1};
  mysymb(x, y, 4, 30, 0);
  EXPECT_EQ(ctx->plots.nsymnp, 4);
  EXPECT_EQ(ctx->plots.nsymus, 30);
  recorded().clear();
  symbol(30, 500, 600);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  // Half the symbol size 36 around the point, y reversed.
  const std::vector<std::pair<double, double>> want = {{482, 618}, {518, 618}, {500, 582}, {482, 618}};
  EXPECT_EQ(lines[0], want);
  // The built-in symbols stay.
  recorded().clear();
  symbol(0, 500, 600);
  qqflsh(ctx);
  EXPECT_EQ(recorded_polylines().size(), 1u);
  EXPECT_EQ(recorded_polylines()[0].size(), 5u);
  // A user symbol with the number of a built-in symbol replaces it.
  mysymb(x, y, 4, 0, 0);
  recorded().clear();
  symbol(0, 500, 600);
  qqflsh(ctx);
  EXPECT_EQ(recorded_polylines()[0], want);
  // The next plot starts without the user symbol.
  tlvfin();
  start_plot();
  EXPECT_EQ(ctx->plots.nsymnp, 0);
  EXPECT_EQ(ctx->plots.pmysbx, nullptr);
  capture();
  symbol(30, 500, 600);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in symbol!   ( 30)\n");
}

TEST_F(OptionSetterTest, CurvesDrawTheUserSymbolOfMarker) {
  axspos(300, 1300);
  axslen(1000, 1000);
  nograf();
  graf(0, 10, 0, 2, 0, 10, 0, 2);
  capture();
  marker(30);
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in marker!   ( 30)\n");
  const double sx[4] = {-1, 1, 0, -1}, sy[4] = {-1, -1, 1, -1};
  mysymb(sx, sy, 4, 30, 0);
  marker(30);
  EXPECT_EQ(ctx->plots.nsymb, 30);
  incmrk(-1);
  const double x[1] = {5}, y[1] = {5};
  recorded().clear();
  curve(x, y, 1);
  qqflsh(ctx);
  const auto lines = recorded_polylines();
  ASSERT_EQ(lines.size(), 1u);
  // The triangle around the point (799.5, 800.5), rounded to (800, 801).
  const std::vector<std::pair<double, double>> want = {{782, 819}, {818, 819}, {800, 783}, {782, 819}};
  EXPECT_EQ(lines[0], want);
}

TEST_F(OptionSetterTest, NobarDrawsTheLabelsOnly) {
  axspos(300, 1300);
  axslen(1000, 1000);
  nograf();
  graf(0, 4, 0, 1, 0, 10, 0, 2);
  test::install_filling_recorder(ctx, 1);
  shdpat(16);
  const double x[3] = {1, 2, 3}, y1[3] = {0, 0, 0}, y2[3] = {4, 7, 2};
  labels("SECO", "BAR");
  bars(x, y1, y2, 3);
  EXPECT_EQ(test::recorded_fills().size(), 3u);  // the solid bars
  test::recorded_fills().clear();
  nobar();
  const std::string labels_only = output_of([&] { bars(x, y1, y2, 3); });
  EXPECT_TRUE(test::recorded_fills().empty());
  EXPECT_FALSE(labels_only.empty());
  labels("NONE", "BAR");
  EXPECT_EQ(output_of([&] { bars(x, y1, y2, 3); }), "");
}

TEST_F(OptionSetterTest, FilledUserSymbol) {
  test::install_filling_recorder(ctx, 1);
  const double x[5] = {-1, 1, 1, -1, -1}, y[5] = {-1, -1, 1, 1, -1};
  mysymb(x, y, 5, 25, 1);
  symbol(25, 400, 400);
  ASSERT_EQ(test::recorded_fills().size(), 1u);
  EXPECT_EQ(test::recorded_fills()[0].points.size(), 5u);
  // The pattern is restored.
  EXPECT_EQ(ctx->draw.npat, 0);
}

TEST_F(OptionSetterTest, UserSymbolChecks) {
  const double x[3] = {-1, 1, 0}, y[3] = {0, 0, 1};
  const double far[3] = {-1, 2, 0};
  capture();
  mysymb(x, y, 0, 30, 0);
  mysymb(x, y, 3, 30, 2);
  mysymb(x, y, 3, -1, 0);
  EXPECT_EQ(ctx->plots.nsymnp, 0);
  mysymb(far, y, 3, 30, 0);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in mysymb!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in mysymb!   ( 2)\n"
            " <<<< Warning 2: Incorrect parameter in mysymb!   ( -1)\n"
            " <<<< Warning 108: values out of range in mysymb!\n");
  // Stored all the same.
  EXPECT_EQ(ctx->plots.nsymnp, 3);
  EXPECT_EQ(ctx->plots.pmysbx[1], 2);
  // No memory: warning 53 and no user symbol.
  qqafst(2);
  capture();
  mysymb(x, y, 3, 30, 0);
  EXPECT_EQ(captured(), " <<<< Warning 53: Not enough memory in mysymb!\n");
  qqafst(0);
  EXPECT_EQ(ctx->plots.nsymnp, 0);
  EXPECT_EQ(ctx->plots.pmysbx, nullptr);
  EXPECT_EQ(ctx->plots.pmysby, nullptr);
  // At level 0 nothing is stored.
  tlvfin();
  capture();
  mysymb(x, y, 3, 30, 0);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in mysymb!   ( 0)\n");
  EXPECT_EQ(ctx->plots.nsymnp, 0);
  start_plot();
}

class OriginAxesTest : public test::RecordingTest {
 protected:
  void system(double a, double e) {
    axspos(300, 1300);
    axslen(1000, 1000);
    nograf();
    graf(a, e, a, 2.5, a, e, a, 2.5);
    ASSERT_EQ(ctx->core.nlevel, 2);
  }
  std::vector<std::vector<std::pair<double, double>>> lines_of(int mode) {
    qqflsh(ctx);
    recorded().clear();
    qqcrsl(ctx, mode);
    qqflsh(ctx);
    return recorded_polylines();
  }
};

TEST_F(OriginAxesTest, AxesWithTicksAndNoLabelsThroughTheOrigin) {
  system(-5, 5);
  // Zero lies at 300 + 499.5 across and 1300 - 499.5 up.
  ticks(0, "XY");
  auto lines = lines_of(1);
  ASSERT_EQ(lines.size(), 1u);  // the axis line alone, no label text
  EXPECT_EQ(lines[0].front(), std::make_pair(300.0, 801.0));
  EXPECT_EQ(lines[0].back(), std::make_pair(1299.0, 801.0));
  lines = lines_of(2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].front(), std::make_pair(800.0, 1300.0));
  EXPECT_EQ(lines[0].back(), std::make_pair(800.0, 301.0));
  // With ticks: the line and five major ticks (every 2.5) on each axis.
  ticks(1, "XY");
  EXPECT_EQ(lines_of(3).size(), 2u + 10u);
  // The label types are given back.
  EXPECT_EQ(ctx->axes.axis[0].lent.nlabtp, kLabFloa);
  EXPECT_EQ(ctx->axes.axis[1].lent.nlabtp, kLabFloa);
  endgrf();
  // A range that does not span zero draws nothing.
  system(1, 6);
  EXPECT_TRUE(lines_of(3).empty());
}

class UserSymbolMemory : public test::LibraryTest {};

TEST_F(UserSymbolMemory, FreedWithTheContext) {
  tlvini();
  errmod("PROT", "OFF");
  const double x[3] = {-1, 1, 0}, y[3] = {0, 0, 1};
  mysymb(x, y, 3, 30, 0);
  ASSERT_NE(qqgctx()->plots.pmysbx, nullptr);
  tlvfin();
  // delglb frees the arrays with the context (the leak checker of the
  // sanitizer build would report them otherwise).
  delglb();
  EXPECT_EQ(qqgctx(), nullptr);
}

}  // namespace
}  // namespace talvek
