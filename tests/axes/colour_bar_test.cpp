// The colour bar of graf3 and zaxis: its place for every bar position and
// justification, the boxes of the colour range, the PostScript widening,
// the decade extension of logarithmic bars, the frame, nobar and nograf,
// the room of the bar in the centring and above titles, the checks of the
// free-standing bars, what the bar takes from which axis, the setters with
// their defaults and reset keys, and the colour-bar queries.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "axes/axes.h"
#include "core/core.h"
#include "draw/pen.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_polylines;
using test::recorded_rects;
using test::RecordedRect;

struct Box {
  double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
};

// The rectangle that the recorded fills cover.
Box cover() {
  Box b;
  for (const RecordedRect& r : recorded_rects()) {
    b.x1 = std::min(b.x1, r.x1);
    b.y1 = std::min(b.y1, r.y1);
    b.x2 = std::max(b.x2, r.x2);
    b.y2 = std::max(b.y2, r.y2);
  }
  return b;
}

bool has_line(double x1, double y1, double x2, double y2) {
  for (const auto& l : recorded_polylines())
    for (size_t i = 1; i < l.size(); ++i) {
      const auto a = l[i - 1], b = l[i];
      if ((a.first == x1 && a.second == y1 && b.first == x2 && b.second == y2) ||
          (a.first == x2 && a.second == y2 && b.first == x1 && b.second == y1))
        return true;
    }
  return false;
}

class ColourBarTest : public test::RecordingTest {
 protected:
  void SetUp() override {
    test::RecordingTest::SetUp();
    test::install_filling_recorder(ctx);
    axspos(700, 1500);
    ax3len(1200, 900, 600);
    name("Colour", "Z");
  }
  void system() {
    recorded().clear();
    recorded_rects().clear();
    graf3(0, 10, 0, 2, 0, 5, 0, 1, 0, 100, 0, 20);
    qqflsh(ctx);
  }
};

TEST_F(ColourBarTest, PlaceOfEveryPositionAndJustification) {
  const char* positions[] = {"FIXE", "LEFT", "RIGH", "BOTT", "TOP"};
  const char* justifications[] = {"STAR", "CENT", "END"};
  for (int shift = 0; shift < 2; ++shift) {
    vkxbar(shift * 13);
    vkybar(shift * 7);
    for (int p = 0; p < 5; ++p)
      for (int j = 0; j < 3; ++j) {
        posbar(positions[p]);
        jusbar(justifications[j]);
        system();
        const AxisArea& a = ctx->axes;
        const int px = 700, py = 1500, lx = 1200, ly = 900, lz = 600, w = a.nwidbr, s = a.nspcbr;
        const int dx = a.nvkxbr, dy = a.nvkybr;
        ASSERT_EQ(w, 85);
        ASSERT_EQ(s, 85);
        double x = 0, y = 0;
        if (p >= 3) {
          y = p == 3 ? py + qqlbsp(ctx, 0) + s + w - dy : py - ly - qqlbsp(ctx, 2) - s - dy;
          x = px + dx + (j == 1 ? (lx - lz) / 2 : j == 2 ? lx - lz : 0);
        } else {
          x = p == 0 ? px + lx + s + dx : p == 1 ? px - qqlbsp(ctx, 3) - s - w + dx : px + lx + qqlbsp(ctx, 1) + s + dx;
          y = py - dy - (j == 1 ? (ly - lz) / 2 : j == 2 ? ly - lz : 0);
        }
        const Box b = cover();
        const std::string where = std::string(positions[p]) + " " + justifications[j];
        if (p >= 3) {
          EXPECT_DOUBLE_EQ(b.x1, x) << where;
          EXPECT_NEAR(b.x2, x + lz - 1, 1e-9) << where;
          EXPECT_DOUBLE_EQ(b.y1, y - w + 1) << where;
          EXPECT_DOUBLE_EQ(b.y2, y) << where;
          // The axis line along the lower edge, or along the upper one.
          const double ya = p == 3 ? y : y - w + 1;
          EXPECT_TRUE(has_line(x, ya, x + lz - 1, ya)) << where;
        } else {
          EXPECT_DOUBLE_EQ(b.x1, x) << where;
          EXPECT_DOUBLE_EQ(b.x2, x + w - 1) << where;
          EXPECT_NEAR(b.y1, y - lz + 1, 1e-9) << where;
          EXPECT_DOUBLE_EQ(b.y2, y) << where;
          // The axis line along the right edge, or the left one.
          const double xa = p == 1 ? x : x + w - 1;
          EXPECT_TRUE(has_line(xa, y, xa, y - lz + 1)) << where;
        }
        endgrf();
      }
  }
}

TEST_F(ColourBarTest, BoxesOfTheColourRange) {
  colran(20, 119);
  system();
  const AxisArea& a = ctx->axes;
  ASSERT_EQ(recorded_rects().size(), 100u);
  const double x = 700 + 1200 + a.nspcbr, y = 1500, b = 599.0 / 100;
  for (int i = 0; i < 100; ++i) {
    const RecordedRect& r = recorded_rects()[i];
    EXPECT_EQ(r.colour, 20 + i);
    EXPECT_DOUBLE_EQ(r.x1, x);
    EXPECT_DOUBLE_EQ(r.x2, x + 84);
    EXPECT_NEAR(r.y2, y - i * b, 1e-9);
    EXPECT_NEAR(r.y1, y - (i + 1) * b, 1e-9);
  }
  // The bar shows the scale: the colour of a box is the colour of the z
  // value at its middle.
  for (const RecordedRect& r : recorded_rects()) {
    const double z = (y - (r.y1 + r.y2) / 2) / 599.0 * 100.0;
    EXPECT_EQ(nzposn(z), r.colour) << z;
  }
  // The current colour is given back after the boxes.
  EXPECT_EQ(ctx->draw.nclr, ctx->draw.nclrfg);
}

TEST_F(ColourBarTest, NobarAndNograf) {
  nobar();
  system();
  EXPECT_TRUE(recorded_rects().empty());
  EXPECT_FALSE(recorded_polylines().empty());  // the axis system itself
  EXPECT_EQ(ctx->core.nlevel, 3);
  EXPECT_EQ(nzposn(50.0), 128);
  endgrf();
  reset("NOBAR");
  nograf();
  system();
  EXPECT_TRUE(recorded_rects().empty());
  EXPECT_TRUE(recorded_polylines().empty());
  EXPECT_EQ(ctx->core.nlevel, 3);
  endgrf();
  EXPECT_EQ(ctx->axes.ncbar, 0);
}

TEST_F(ColourBarTest, Graf3Level) {
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  capture();
  graf3(0, 10, 0, 2, 0, 5, 0, 1, 0, 100, 0, 20);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in graf3!   ( 2)\n");
  EXPECT_EQ(ctx->core.nlevel, 2);
  EXPECT_EQ(ctx->axes.ncbar, 0);
}

TEST_F(ColourBarTest, CentringCountsTheBar) {
  // The centred system leaves room on the right for the bar: space, width,
  // ticks, the label distance and widest label, and the name.
  center();
  system();
  const AxisArea& a = ctx->axes;
  int widest = 0;
  for (const char* label : {"0.0", "20.0", "40.0", "60.0", "80.0", "100.0"}) widest = std::max(widest, nlmess(label));
  const AxisExchange& z = a.axis[2].lent;
  const int w = a.nvkxbr + a.nspcbr + a.nwidbr + a.ntcln1 + z.nlabds + widest + a.nhname + z.nnamds;
  const int r = std::max(qqlbsp(ctx, 1), w), l = qqlbsp(ctx, 3);
  EXPECT_EQ(ctx->core.nxorg, (ctx->core.npagx - 1200 - r - l) / 2 - 700 + l);
  endgrf();
  // Below the system: the bar adds to the bottom room.
  posbar("BOTT");
  reset("CENTER");
  center();
  system();
  const int b0 = qqlbsp(ctx, 0), t = qqlbsp(ctx, 2);
  const int wb = a.nspcbr + a.nwidbr + a.ntcln1 + z.nlabds + ctx->text.nheigh + a.nhname + z.nnamds;
  EXPECT_EQ(ctx->core.nyorg, (900 + ctx->core.npagy + t + (wb + b0)) / 2 - 1500 - (wb + b0));
  endgrf();
}

TEST_F(ColourBarTest, TitlesAboveATopBar) {
  titlin("Title", 4);
  posbar("TOP");
  system();
  const auto first_y = [](const std::string& s) {
    double x = 0, y = 0;
    std::sscanf(s.c_str() + s.find('M'), "M %lf %lf", &x, &y);
    return y;
  };
  // The same strokes, moved up by the room of the bar: its space and width,
  // the room of the upper X axis, the label distance and the text height
  // (horizontal labels of any type), and the name.
  const AxisArea& a = ctx->axes;
  for (const char* type : {"FLOA", "EXP", "NONE"}) {
    labels(type, "Z");
    const std::string beside = output_of([] {
      posbar("FIXE");
      title();
    });
    const std::string above = output_of([] {
      posbar("TOP");
      title();
    });
    const int labels_room = type[0] == 'N' ? 0 : a.axis[2].lent.nlabds + ctx->text.nheigh;
    const int room = qqlbsp(ctx, 2) + a.nspcbr + a.nwidbr + labels_room + a.nhname + a.axis[2].lent.nnamds;
    ASSERT_FALSE(beside.empty());
    EXPECT_DOUBLE_EQ(first_y(beside) - first_y(above), room) << type;
  }
  endgrf();
}

TEST_F(ColourBarTest, PostScriptBoxesOverlapAtTheEnds) {
  tlvfin();
  metafl("PS");
  start_plot();
  test::install_filling_recorder(ctx);
  colran(1, 4);
  zaxis(0, 1, 0, 0.5, 401, "", 0, 1, 500, 1000);
  ASSERT_EQ(recorded_rects().size(), 4u);
  EXPECT_DOUBLE_EQ(recorded_rects()[0].x1, 499);
  EXPECT_DOUBLE_EQ(recorded_rects()[0].x2, 600);
  EXPECT_DOUBLE_EQ(recorded_rects()[1].x1, 600);
  EXPECT_DOUBLE_EQ(recorded_rects()[3].x2, 901);
  tlvfin();
  metafl("VAZA");
  start_plot();
}

TEST_F(ColourBarTest, DecadesOfLogarithmicBars) {
  const struct {
    const char* mode;
    double a, e, step;
    double offset, end;  // coloured part along the bar of 1001 units
  } cases[] = {
      {"BOTH", 0.3, 2.7, 1, 100, 100 + 2.4 * 1001 / 3 - 1},  // axis 0..3
      {"FIRS", 0.3, 2.7, 1, 111, 111 + 2.4 * 1001 / 2.7 - 1},  // axis 0..2.7
      {"BOTH", 2.7, 0.3, -1, 100, 100 + 2.4 * 1001 / 3 - 1},   // axis 3..0
      {"BOTH", -2.5, -0.5, 1, 167, 167 + 2.0 * 1001 / 3 - 1},  // axis -3..0
      {"NONE", 0.3, 2.7, 1, 0, 1000},
  };
  for (const auto& c : cases) {
    expzlb(c.mode);
    recorded_rects().clear();
    recorded().clear();
    zaxlg(c.a, c.e, c.a, c.step, 1001, "", 0, 1, 500, 1000);
    qqflsh(ctx);
    const Box b = cover();
    EXPECT_DOUBLE_EQ(b.x1, 500 + c.offset) << c.mode << " " << c.a;
    EXPECT_NEAR(b.x2, 500 + c.end, 1e-9) << c.mode << " " << c.a;
    // The axis runs over the whole length.
    EXPECT_TRUE(has_line(500, 1000, 1500, 1000));
  }
  // Linear bars are never extended.
  expzlb("BOTH");
  recorded_rects().clear();
  zaxis(0.3, 2.7, 0.3, 1, 1001, "", 0, 1, 500, 1000);
  EXPECT_DOUBLE_EQ(cover().x1, 500);
}

TEST_F(ColourBarTest, FrameAroundTheColouredPart) {
  frmbar(1);
  recorded().clear();
  zaxis(0, 1, 0, 0.5, 401, "", 0, 1, 500, 1000);
  qqflsh(ctx);
  EXPECT_TRUE(has_line(500, 1000 - 84, 900, 1000 - 84));
  EXPECT_TRUE(has_line(900, 1000 - 84, 900, 1000));
  EXPECT_TRUE(has_line(500, 1000, 500, 1000 - 84));
  // Vertical, with the decade extension: the frame surrounds the boxes.
  expzlb("BOTH");
  recorded().clear();
  recorded_rects().clear();
  zaxlg(0.3, 2.7, 0.3, 1, 1001, "", 0, 0, 500, 1500);
  qqflsh(ctx);
  const Box b = cover();
  const double top = std::round(b.y1);
  EXPECT_DOUBLE_EQ(b.y2, 1400);
  EXPECT_TRUE(has_line(500, top, 584, top)) << top;
  EXPECT_TRUE(has_line(500, 1400, 584, 1400));
}

TEST_F(ColourBarTest, FreeStandingBarChecks) {
  capture();
  recorded().clear();
  zaxis(0, 1, 0, 0.5, 1, "", 0, 1, 500, 1000);
  zaxis(0, 0, 0, 0.5, 400, "", 0, 1, 500, 1000);
  qqflsh(ctx);
  EXPECT_TRUE(recorded_rects().empty());
  EXPECT_TRUE(recorded().empty());
  // Off the page: warned and drawn all the same.
  zaxis(0, 1, 0, 0.5, 400, "", 0, 1, -100, 1000);
  EXPECT_EQ(cover().x1, 0);  // clipped at the page
  EXPECT_EQ(cover().x2, 299);
  // Extreme positions and lengths are bounded, never overflowed.
  zaxis(0, 1, 0, 0.5, INT_MAX, "", 1, 0, INT_MIN, INT_MIN);
  zaxlg(0, 1, 0, 1, INT_MAX, "", 1, 1, INT_MAX, INT_MAX);
  // Labels off the page give their own warnings (193), left out here.
  std::string out = captured(), kept;
  for (size_t at = 0, end; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    const std::string line = out.substr(at, end - at + 1);
    if (line.find("Warning 193") == std::string::npos) kept += line;
  }
  EXPECT_EQ(kept,
            " <<<< Warning 11: Axis length < 2 in zaxis!\n"
            " <<<< Warning 10: Begin and end of scaling are equal in zaxis!\n"
            " <<<< Warning 50: Incorrect sign for step in zaxis!\n"
            " <<<< Warning 4: X coordinate out of page in zaxis!   ( -100)\n"
            " <<<< Warning 4: X coordinate out of page in zaxis!   ( -10000000)\n"
            " <<<< Warning 5: Y coordinate out of page in zaxis!   ( -10000000)\n");
  tlvfin();
  capture();
  zaxis(0, 1, 0, 0.5, 400, "", 0, 1, 500, 1000);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in zaxis!   ( 0)\n");
  start_plot();
}

TEST_F(ColourBarTest, BarOfAFreeStandingAxisAfterCrossedAndPolarSystems) {
  // The name stands beside the bar even when the last axis system had
  // crossed axes or was polar; both settings are kept.
  ctx->axes.naxcrs = 1;
  ctx->axes.naxtyp = 1;
  ctx->axes.naxorg[0] = 100;
  ctx->axes.naxorg[1] = 100;
  recorded().clear();
  zaxis(0, 1, 0, 0.5, 401, "Name", 0, 0, 500, 1000);
  qqflsh(ctx);
  EXPECT_EQ(ctx->axes.naxcrs, 1);
  EXPECT_EQ(ctx->axes.naxtyp, 1);
  for (const auto& l : recorded_polylines())
    for (const auto& p : l) EXPECT_GE(p.first, 500) << "stroke near the old origin";
  ctx->axes.naxcrs = 0;
  ctx->axes.naxtyp = 0;
}

// What the bar of graf3 takes from which axis. The bar draws its Z axis in
// the place of the X axis (a horizontal bar, below or above the system) or
// of the Y axis (a vertical bar, beside it) with the settings that the two
// axes exchange; the settings that stay with their axis are those of the
// axis in whose place the bar is drawn. Each row gives a setting a
// distinctive value on one axis at a time (after the same preparation of
// all three); the bar's drawing changes exactly when that axis is where
// the bar takes the setting from. The sides of the system draw nothing, so
// the bar is all that graf3 draws.
TEST_F(ColourBarTest, WhatTheBarTakesFromWhichAxis) {
  struct Row {
    const char* setting;
    std::function<void(bool horizontal)> prepare;  // the same for all three axes
    std::function<void(AxisSettings&)> distinct;
    const char* vertical;    // the axes the bar takes the setting from
    const char* horizontal;
  };
  const auto user_labels = [](bool) {
    labels("MYLA", "XYZ");
    for (const char* axes : {"X", "Y", "Z"}) {
      mylab("low", 1, axes);
      mylab("mid", 2, axes);
      mylab("high", 3, axes);
    }
  };
  const auto logarithmic = [](bool) { axsscl("LOG", "XYZ"); };
  const auto powers = [](bool) {
    axsscl("LOG", "XYZ");
    labels("LOG", "XYZ");
  };
  const auto dates = [](bool) {
    basdat(1, 1, 2020);
    labels("DATE", "XYZ");
    labmod("MONTH", "NAME", "XYZ");
  };
  const auto none = [](bool) {};
  const std::vector<Row> rows = {
      // Exchanged: the Z settings.
      {"value kind", none, [](AxisSettings& a) { a.lent.naxknd = kKindMap; }, "Z", "Z"},
      {"axis line", none, [](AxisSettings& a) { a.lent.naxlin = 0; }, "Z", "Z"},
      {"label type", none, [](AxisSettings& a) { a.lent.nlabtp = kLabNone; }, "Z", "Z"},
      {"label distance", none, [](AxisSettings& a) { a.lent.nlabds += 40; }, "Z", "Z"},
      {"name distance", none, [](AxisSettings& a) { a.lent.nnamds += 40; }, "Z", "Z"},
      {"decimals", none, [](AxisSettings& a) { a.lent.nlabdg = 3; }, "Z", "Z"},
      {"estimated decimals", none, [](AxisSettings& a) { a.lent.nautdg = 1; }, "Z", "Z"},
      {"tick count", none, [](AxisSettings& a) { a.lent.nticks = 5; }, "Z", "Z"},
      {"logarithmic scaling", none, [](AxisSettings& a) { a.lent.nlog = 1; }, "Z", "Z"},
      {"logarithmic label style", logarithmic, [](AxisSettings& a) { a.lent.nlgsty = 1; }, "Z", "Z"},
      {"exponent labels", powers, [](AxisSettings& a) { a.lent.nexplb = 1; }, "Z", "Z"},
      {"user-label count", user_labels, [](AxisSettings& a) { a.lent.nmylab = 2; }, "Z", "Z"},
      {"user-label texts", user_labels, [](AxisSettings& a) { qqscpy(a.lent.cmylab[1], "other", kMyLabelMax); },
       "Z", "Z"},
      {"tick position", none, [](AxisSettings& a) { a.lent.nticps = 1; }, "Z", "Z"},
      {"label position", none, [](AxisSettings& a) { a.lent.nlabps = 1; }, "Z", "Z"},
      {"label orientation", none, [](AxisSettings& a) { a.lent.nlabor = 1; }, "Z", "Z"},
      {"axis ends", none, [](AxisSettings& a) { a.lent.naxend = 1; }, "Z", "Z"},
      {"name justification", none, [](AxisSettings& a) { a.lent.nnamju = 1; }, "Z", "Z"},
      // Labels along a horizontal bar stand upright, where the
      // justification shows.
      {"label justification", [](bool h) { labtyp(h ? "VERT" : "HORI", "XYZ"); },
       [](AxisSettings& a) { a.lent.nlabju = 1; }, "Z", "Z"},
      {"line colour", none, [](AxisSettings& a) { a.lent.naxclr[0] = 7; }, "Z", "Z"},
      {"tick colour", none, [](AxisSettings& a) { a.lent.naxclr[1] = 7; }, "Z", "Z"},
      {"label colour", none, [](AxisSettings& a) { a.lent.naxclr[2] = 7; }, "Z", "Z"},
      {"name colour", none, [](AxisSettings& a) { a.lent.naxclr[3] = 7; }, "Z", "Z"},
      // Kept: the settings of the axis in whose place the bar is drawn.
      {"date tick mode", dates, [](AxisSettings& a) { a.kept.ntcmod = 1; }, "Y", "X"},
      {"date order", dates, [](AxisSettings& a) { a.kept.ndtord = 5; }, "Y", "X"},
      {"date language", dates, [](AxisSettings& a) { a.kept.ndtlan = 2; }, "Y", "X"},
      {"month form", dates, [](AxisSettings& a) { a.kept.ndtmon = 3; }, "Y", "X"},
      {"day form", dates, [](AxisSettings& a) { a.kept.ndtday = 4; }, "Y", "X"},
      {"year form", dates, [](AxisSettings& a) { a.kept.ndtyr = 2; }, "Y", "X"},
      {"case of names", dates, [](AxisSettings& a) { a.kept.ndtcas = 1; }, "Y", "X"},
      {"date separator", dates, [](AxisSettings& a) { a.kept.ndtsep = '/'; }, "Y", "X"},
      {"date step", dates, [](AxisSettings& a) { a.kept.ndtstp = 1; }, "Y", "X"},
      // The name: graf3 hands the Z name to the bar.
      {"name", none, [](AxisSettings& a) { qqscpy(a.kept.cname, "Other", kAxisNameMax); }, "Z", "Z"},
  };
  AxisArea settings;
  std::memcpy(&settings, &ctx->axes, sizeof settings);
  // The bar's drawing with the settings of the row, the distinctive value
  // on axis k (none for -1).
  const auto bar = [&](const char* position, const Row& row, int k) {
    std::memcpy(&ctx->axes, &settings, sizeof settings);
    const bool horizontal = position[0] == 'B' || position[0] == 'T';
    posbar(position);
    setgrf("NONE", "NONE", "NONE", "NONE");
    frame(0);
    row.prepare(horizontal);
    if (k >= 0) row.distinct(ctx->axes.axis[k]);
    recorded().clear();
    recorded_rects().clear();
    graf3(0, 10, 0, 2, 0, 5, 0, 1, 0, 10, 0, 5);
    qqflsh(ctx);
    std::string drawn = test::recorded_text();
    for (const RecordedRect& r : recorded_rects())
      drawn += "R " + std::to_string(r.x1) + " " + std::to_string(r.y1) + " " + std::to_string(r.x2) + " " +
               std::to_string(r.y2) + " " + std::to_string(r.colour) + "\n";
    endgrf();
    return drawn;
  };
  // Labels and names of bars at the left edge may leave the page (warnings).
  capture();
  for (const char* position : {"FIXE", "LEFT", "RIGH", "BOTT", "TOP"}) {
    const bool horizontal = position[0] == 'B' || position[0] == 'T';
    for (const Row& row : rows) {
      const std::string plain = bar(position, row, -1);
      ASSERT_NE(plain.find("R "), std::string::npos) << row.setting;
      const std::string from = horizontal ? row.horizontal : row.vertical;
      for (int k = 0; k < 3; ++k) {
        const char axis = "XYZ"[k];
        const bool takes = from.find(axis) != std::string::npos;
        EXPECT_EQ(bar(position, row, k) != plain, takes)
            << position << " bar, " << row.setting << " on " << axis << (takes ? " not shown" : " shown");
      }
    }
  }
  captured();
  std::memcpy(&ctx->axes, &settings, sizeof settings);
}

TEST_F(ColourBarTest, SettersDefaultsAndReset) {
  capture();
  widbar(-1);
  widbar(10001);
  jusbar("MIDD");
  expzlb("ALL");
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in widbar!   ( -1)\n"
            " <<<< Warning 2: Incorrect parameter in widbar!   ( 10001)\n"
            " <<<< Warning 2: Incorrect parameter in jusbar!   (MIDD)\n"
            " <<<< Warning 2: Incorrect parameter in expzlb!   (ALL)\n");
  AxisArea& a = ctx->axes;
  EXPECT_EQ(a.nwidbr, 85);
  widbar(0);
  EXPECT_EQ(a.nwidbr, 0);
  widbar(120);
  spcbar(-40);
  vkxbar(12);
  vkybar(-9);
  jusbar("end");
  frmbar(3);
  expzlb("FIRS");
  EXPECT_EQ(a.nwidbr, 120);
  EXPECT_EQ(a.nspcbr, -40);
  EXPECT_EQ(a.njusbr, 2);
  EXPECT_EQ(a.nfrmbr, 3);
  EXPECT_EQ(a.nexpzb, 1);
  int nytit = 0, nxbar = 0, nybar = 0;
  vkytit(5);
  getvk(&nytit, &nxbar, &nybar);
  EXPECT_EQ(nytit, 5);
  EXPECT_EQ(nxbar, 12);
  EXPECT_EQ(nybar, -9);
  EXPECT_EQ(getwid(), 120);
  // Shifts far beyond any page are bounded.
  vkxbar(INT_MIN);
  EXPECT_EQ(a.nvkxbr, -kGeomLimit);
  vkxbar(12);
  for (const char* key : {"WIDBAR", "VKXBAR", "VKYBAR", "EXPZLB"}) reset(key);
  EXPECT_EQ(a.nwidbr, 85);
  EXPECT_EQ(a.nvkxbr, 0);
  EXPECT_EQ(a.nvkybr, 0);
  EXPECT_EQ(a.nexpzb, 0);
  EXPECT_EQ(a.nspcbr, -40);  // spcbar has no key of its own
  autres(10, 10);
  reset("AUTRES");
  EXPECT_EQ(a.nautrs, 0);
  EXPECT_EQ(a.nres[0], 1);
  // A new plot starts from the defaults (in the plot units of the units in
  // force); the justification is kept.
  spcbar(3);
  frmbar(3);
  tlvfin();
  units("INCH");
  capture();
  widbar(50);  // a parameter setter stores its value outside a plot
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in widbar!   ( 0)\n");
  EXPECT_EQ(a.nwidbr, 50);
  start_plot();
  EXPECT_EQ(a.nwidbr, 33);  // 85 / 2.54, rounded
  EXPECT_EQ(a.nspcbr, 33);
  EXPECT_EQ(a.nfrmbr, 0);
  EXPECT_EQ(a.njusbr, 2);
  tlvfin();
  units("CM");
  start_plot();
}

TEST_F(ColourBarTest, ScalingQueries) {
  system();
  double v[4] = {0, 0, 0, 0};
  getgrf(&v[0], &v[1], &v[2], &v[3], "Z");
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 100);
  EXPECT_EQ(v[2], 0);
  EXPECT_EQ(v[3], 20);
  getgrf(&v[0], &v[1], &v[2], &v[3], "y");
  EXPECT_EQ(v[1], 5);
  // Inside a 3-D axis system every axis answers with its 3-D scaling.
  ctx->axes.naxtyp = 3;
  const double box[3][4] = {{1, 2, 1, 0.5}, {3, 4, 3, 0.25}, {5, 6, 5, 0.125}};
  std::copy(&box[0][0], &box[0][0] + 12, &ctx->g3d.xax3d[0][0]);
  getgrf(&v[0], &v[1], &v[2], &v[3], "x");
  EXPECT_EQ(v[3], 0.5);
  getgrf(&v[0], &v[1], &v[2], &v[3], "zz");
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[3], 0.125);
  ctx->axes.naxtyp = 0;
  endgrf();
  // Z needs level 3.
  graf(0, 1, 0, 1, 0, 1, 0, 1);
  v[0] = 7;
  capture();
  getgrf(&v[0], &v[1], &v[2], &v[3], "z");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in getgrf!   ( 2)\n");
  EXPECT_EQ(v[0], 7);
  endgrf();
  capture();
  EXPECT_EQ(getwid(), 85);
  tlvfin();
  int n[3] = {4, 4, 4};
  EXPECT_EQ(getwid(), 0);
  getvk(&n[0], &n[1], &n[2]);
  EXPECT_EQ(captured(),
            " <<<< Warning 3: Incorrect level in getwid!   ( 0)\n"
            " <<<< Warning 3: Incorrect level in getvk!   ( 0)\n");
  EXPECT_EQ(n[0], 4);
  start_plot();
}

}  // namespace
}  // namespace talvek
