// Shielded regions: how lines are cut at every kind of region, the list and
// its routines, automatic shields and the fills that regions turn into
// hatching, observed through the recording output.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/fill.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;

// A drawn piece of a line: from where the output stood to a draw.
struct Piece {
  double x1, y1, x2, y2;
};

std::vector<Piece> drawn_pieces() {
  std::vector<Piece> out;
  double x = 0, y = 0;
  for (const test::RecordedOp& r : recorded()) {
    if (r.op == 2) out.push_back({x, y, r.u, r.v});
    if (r.op == 2 || r.op == 3) {
      x = r.u;
      y = r.v;
    }
  }
  return out;
}

std::string describe(const std::vector<Piece>& pieces) {
  std::string s;
  char line[96];
  for (const Piece& p : pieces) {
    std::snprintf(line, sizeof line, "(%.2f %.2f)-(%.2f %.2f) ", p.x1, p.y1, p.x2, p.y2);
    s += line;
  }
  return s.empty() ? "nothing" : s;
}

class ShieldTest : public test::RecordingTest {
 protected:
  // The pieces that a segment leaves visible.
  std::vector<Piece> segment(double x1, double y1, double x2, double y2) {
    qqflsh(ctx);
    recorded().clear();
    qqmove(ctx, x1, y1);
    qqdraw(ctx, x2, y2);
    qqflsh(ctx);
    return drawn_pieces();
  }
  int header(int region) const {
    // The header word of the region-th record (0-based) of the list.
    const DrawArea& d = ctx->draw;
    int at = 0;
    for (int k = 0; k < region; ++k) {
      const int type = d.nshlbf[at] / 100;
      at += type == kShieldPolygon ? 2 * d.nshlbf[at + 2] + 3 : (type == 1 ? 6 : (type == 3 ? 5 : 7));
    }
    return d.nshlbf[at];
  }
};

struct SegmentCase {
  const char* name;
  std::function<void()> region;
  double x1, y1, x2, y2;
  std::vector<Piece> visible;
};

// Each region kind against segments that cross it, lie inside, miss it and
// touch it. The first segment's end points and the crossings are exact for
// the axis-parallel kinds; turned kinds store their angle in milliradians,
// so their crossings move by a few hundredths.
TEST_F(ShieldTest, SegmentsAgainstEveryRegionKind) {
  const std::vector<SegmentCase> cases = {
      {"rectangle crossed", [] { shlrec(100, 100, 101, 51); }, 50, 125, 250, 125,
       {{50, 125, 100, 125}, {200, 125, 250, 125}}},
      {"rectangle inside", [] { shlrec(100, 100, 101, 51); }, 120, 110, 180, 140, {}},
      {"rectangle missed on one side", [] { shlrec(100, 100, 101, 51); }, 10, 10, 50, 300, {{10, 10, 50, 300}}},
      {"rectangle missed past a corner", [] { shlrec(100, 100, 101, 51); }, 40, 80, 120, 60,
       {{40, 80, 120, 60}}},
      {"rectangle along its edge", [] { shlrec(100, 100, 101, 51); }, 50, 100, 250, 100,
       {{50, 100, 100, 100}, {200, 100, 250, 100}}},
      {"turned rectangle crossed", [] { shlrct(300, 300, 101, 51, 90.0); }, 250, 250, 400, 250,
       {{250, 250, 300, 250}, {350, 250, 400, 250}}},
      {"turned rectangle beside it", [] { shlrct(300, 300, 101, 51, 90.0); }, 360, 150, 360, 350,
       {{360, 150, 360, 350}}},
      {"circle crossed", [] { shlcir(600, 600, 50); }, 500, 600, 700, 600,
       {{500, 600, 550, 600}, {650, 600, 700, 600}}},
      {"circle inside", [] { shlcir(600, 600, 50); }, 590, 590, 610, 610, {}},
      {"circle missed", [] { shlcir(600, 600, 50); }, 500, 500, 700, 500, {{500, 500, 700, 500}}},
      {"circle touched", [] { shlcir(600, 600, 50); }, 500, 650, 700, 650,
       {{500, 650, 600, 650}, {600, 650, 700, 650}}},
      {"ellipse along its long axis", [] { shlell(900, 300, 100, 40, 0.0); }, 750, 300, 1050, 300,
       {{750, 300, 800, 300}, {1000, 300, 1050, 300}}},
      {"ellipse along its short axis", [] { shlell(900, 300, 100, 40, 0.0); }, 900, 200, 900, 400,
       {{900, 200, 900, 260}, {900, 340, 900, 400}}},
      {"turned ellipse", [] { shlell(900, 300, 100, 40, 90.0); }, 900, 150, 900, 450,
       {{900, 150, 900, 200}, {900, 400, 900, 450}}},
      {"turned ellipse inside", [] { shlell(900, 300, 100, 40, 90.0); }, 890, 230, 910, 370, {}},
      {"pie through its centre", [] { shlpie(600, 1000, 100, 0.0, 90.0); }, 500, 1100, 700, 900,
       {{500, 1100, 600, 1000}, {600 + 50 * std::sqrt(2.0), 1000 - 50 * std::sqrt(2.0), 700, 900}}},
      {"pie across its radial edge", [] { shlpie(600, 1000, 100, 0.0, 90.0); }, 550, 950, 750, 950,
       {{550, 950, 600, 950}, {600 + std::sqrt(7500.0), 950, 750, 950}}},
      {"pie outside its angles", [] { shlpie(600, 1000, 100, 0.0, 90.0); }, 520, 1050, 680, 1050,
       {{520, 1050, 680, 1050}}},
      {"pie missed", [] { shlpie(600, 1000, 100, 0.0, 90.0); }, 400, 800, 400, 1200, {{400, 800, 400, 1200}}},
      {"polygon crossed", [] {
         const int x[3] = {1000, 1200, 1100}, y[3] = {1000, 1000, 800};
         shlpol(x, y, 3);
       }, 950, 950, 1250, 950, {{950, 950, 1025, 950}, {1175, 950, 1250, 950}}},
      {"polygon given the other way round", [] {
         const int x[3] = {1100, 1200, 1000}, y[3] = {800, 1000, 1000};
         shlpol(x, y, 3);
       }, 950, 950, 1250, 950, {{950, 950, 1025, 950}, {1175, 950, 1250, 950}}},
      {"polygon inside", [] {
         const int x[3] = {1000, 1200, 1100}, y[3] = {1000, 1000, 800};
         shlpol(x, y, 3);
       }, 1080, 980, 1120, 960, {}},
      {"polygon missed", [] {
         const int x[3] = {1000, 1200, 1100}, y[3] = {1000, 1000, 800};
         shlpol(x, y, 3);
       }, 950, 1050, 1250, 1050, {{950, 1050, 1250, 1050}}},
      {"concave polygon crossed twice", [] {
         const int x[8] = {1000, 1300, 1300, 1200, 1200, 1100, 1100, 1000};
         const int y[8] = {1000, 1000, 800, 800, 900, 900, 800, 800};
         shlpol(x, y, 8);
       }, 950, 850, 1350, 850, {{950, 850, 1000, 850}, {1100, 850, 1200, 850}, {1300, 850, 1350, 850}}},
  };
  for (const SegmentCase& c : cases) {
    shldel(0);
    c.region();
    const std::vector<Piece> got = segment(c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(got.size(), c.visible.size()) << c.name << ": " << describe(got);
    for (size_t i = 0; i < got.size(); ++i) {
      const double tol = 0.2;
      EXPECT_NEAR(got[i].x1, c.visible[i].x1, tol) << c.name << ": " << describe(got);
      EXPECT_NEAR(got[i].y1, c.visible[i].y1, tol) << c.name << ": " << describe(got);
      EXPECT_NEAR(got[i].x2, c.visible[i].x2, tol) << c.name << ": " << describe(got);
      EXPECT_NEAR(got[i].y2, c.visible[i].y2, tol) << c.name << ": " << describe(got);
    }
  }
}

// The pieces reach the device as moves and draws of one path: drawn up to
// the region, moved across it, drawn on after it.
TEST_F(ShieldTest, CrossingIsDrawMoveDraw) {
  shlrec(100, 100, 101, 51);
  EXPECT_EQ(output_of([&] {
              qqmove(ctx, 50, 125);
              qqdraw(ctx, 250, 125);
            }),
            "M 50.00 125.00\nD 100.00 125.00\nM 200.00 125.00\nD 250.00 125.00\n");
  // Inside a region only a move to the end is left.
  shlcir(600, 600, 50);
  EXPECT_EQ(output_of([&] {
              qqmove(ctx, 590, 600);
              qqdraw(ctx, 610, 600);
            }),
            "M 590.00 600.00\nM 610.00 600.00\n");
}

// Lines still in the pen when a region is recorded were drawn before it:
// the library's own shields (a text's box after its last glyph) do not cut
// them.
TEST_F(ShieldTest, PenIsDrawnBeforeARegionIsRecorded) {
  qqflsh(ctx);
  recorded().clear();
  qqmove(ctx, 50, 125);
  qqdraw(ctx, 250, 125);
  ctx->draw.nshltg = kShieldMess;
  qqshrt(ctx, 100, 100, 101, 51, 0.0);
  ctx->draw.nshltg = kShieldUser;
  qqflsh(ctx);
  EXPECT_EQ(test::recorded_text(), "M 50.00 125.00\nD 250.00 125.00\n");
  EXPECT_EQ(segment(50, 125, 250, 125).size(), 2u);
}

TEST_F(ShieldTest, PolylineAndDashesAcrossARegion) {
  shlrec(100, 0, 101, 1000);
  // A polyline that enters and leaves the band: every segment is cut.
  qqflsh(ctx);
  recorded().clear();
  qqmove(ctx, 0, 10);
  qqdraw(ctx, 300, 10);
  qqdraw(ctx, 0, 20);
  qqflsh(ctx);
  const std::vector<Piece> p = drawn_pieces();
  ASSERT_EQ(p.size(), 4u) << describe(p);
  EXPECT_NEAR(p[1].x1, 200, 1e-9);
  EXPECT_NEAR(p[2].x2, 200, 0.01);
  EXPECT_NEAR(p[3].x1, 100, 0.01);
  // A dashed line keeps its dashes outside and has none inside.
  const int dash[2] = {10, 10};
  myline(dash, 2);
  qqflsh(ctx);
  recorded().clear();
  qqmove(ctx, 0, 500);
  qqdraw(ctx, 300, 500);
  qqflsh(ctx);
  int outside = 0;
  for (const Piece& q : drawn_pieces()) {
    if (q.x1 == q.x2 && q.y1 == q.y2) continue;  // the dash that starts at the end
    EXPECT_FALSE(q.x1 > 100.001 && q.x1 < 199.999) << describe(drawn_pieces());
    EXPECT_FALSE(q.x2 > 100.001 && q.x2 < 199.999) << describe(drawn_pieces());
    ++outside;
  }
  EXPECT_EQ(outside, 10) << describe(drawn_pieces());  // five dashes on each side
}

TEST_F(ShieldTest, HiddenRegionsDoNotCut) {
  shlrec(100, 100, 101, 51);
  const int id = shlind();
  shlvis(id, "OFF");
  EXPECT_EQ(segment(50, 125, 250, 125).size(), 1u);
  shlvis(0, "ON");
  EXPECT_EQ(segment(50, 125, 250, 125).size(), 2u);
  capture();
  shlvis(id, "HALF");
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
}

TEST_F(ShieldTest, ListHoldsAThousandWords) {
  for (int i = 0; i < 166; ++i) shlrec(10 * i, 10, 5, 5);
  EXPECT_EQ(shlind(), 166);
  EXPECT_EQ(ctx->draw.nshlwd, 996);
  capture();
  shlrec(0, 500, 5, 5);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 47"), std::string::npos) << out;
  EXPECT_EQ(shlind(), 166);
  // With one rectangle removed a circle (5 words) fits, a polygon of 3
  // points (9) does not.
  shldel(1);
  shlcir(500, 500, 5);
  EXPECT_EQ(shlind(), 166);
  EXPECT_EQ(ctx->draw.nshlwd, 995);
  const int x[3] = {0, 10, 0}, y[3] = {0, 0, 10};
  capture();
  shlpol(x, y, 3);
  EXPECT_NE(captured().find("Warning 47"), std::string::npos);
  EXPECT_EQ(shlind(), 166);
}

TEST_F(ShieldTest, IdsStartAgainWhenTheListWasEmpty) {
  shlrec(0, 0, 10, 10);
  shlrec(20, 0, 10, 10);
  shlrec(40, 0, 10, 10);
  EXPECT_EQ(ctx->draw.nshlbf[1 + 6 * 2], 3);
  shldel(2);
  EXPECT_EQ(shlind(), 2);
  EXPECT_EQ(ctx->draw.nshlbf[1 + 6], 3);  // the third region moved down
  shldel(0);
  EXPECT_EQ(shlind(), 0);
  shlcir(100, 100, 10);
  EXPECT_EQ(ctx->draw.nshlbf[1], 1);
  capture();
  shldel(-1);
  shlres(0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  EXPECT_EQ(shlind(), 1);
}

TEST_F(ShieldTest, PiesAndPolygonsAsRecorded) {
  shlpie(100, 100, 50, 0.0, 400.0);
  EXPECT_EQ(header(0) / 100, kShieldCircle);
  shlpie(100, 100, 50, 0.0, 360.0);
  EXPECT_EQ(header(1) / 100, kShieldPie);
  EXPECT_EQ(ctx->draw.nshlbf[5 + 5], 0);
  EXPECT_EQ(ctx->draw.nshlbf[5 + 6], 6283);  // the full turn
  // A pie whose end lies before its start runs on over 0 degrees.
  shlpie(100, 100, 50, 300.0, 30.0);
  EXPECT_EQ(ctx->draw.nshlbf[12 + 5], 5236);
  EXPECT_EQ(ctx->draw.nshlbf[12 + 6], 6807);  // 390 degrees
  const int x[5] = {0, 100, 100, 100, 0}, y[5] = {0, 0, 0, 100, 0};
  shlpol(x, y, 5);  // a repeated point and the closing point are dropped
  EXPECT_EQ(ctx->draw.nshlbf[19 + 2], 3);
  const int bad[3] = {5, 5, 5};
  capture();
  shlpol(bad, bad, 3);
  shlpol(x, y, 2);
  shlcir(0, 0, 0);
  shlrec(0, 0, 0, 5);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 30"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2"), std::string::npos) << out;
  EXPECT_EQ(shlind(), 4);
  qqafst(1);
  capture();
  shlpol(x, y, 5);
  qqafst(0);
  EXPECT_NE(captured().find("Warning 53: Not enough memory in shlpol!"), std::string::npos);
  EXPECT_EQ(shlind(), 4);
}

// A line through a pie sector that wraps over 0 degrees is hidden on both
// sides of the 0-degree direction.
TEST_F(ShieldTest, PieAcrossZeroDegrees) {
  shlpie(500, 500, 100, 330.0, 30.0);
  const std::vector<Piece> p = segment(500, 500, 700, 500);
  ASSERT_EQ(p.size(), 1u) << describe(p);
  EXPECT_NEAR(p[0].x1, 600, 0.01);
}

TEST_F(ShieldTest, ResetOfTheLastUserRegionsKeepsAutomaticOnes) {
  shlrec(0, 0, 10, 10);
  shield("SYMB", "ON");
  symbol(1, 500, 500);
  shlrec(20, 0, 10, 10);
  EXPECT_EQ(shlind(), 3);
  shlres(10);
  EXPECT_EQ(shlind(), 1);
  EXPECT_EQ(header(0) / 10 % 10, kShieldSymb);
  EXPECT_EQ(ctx->draw.nshlus, 0);
  // shlres takes the last ones only.
  shlrec(0, 0, 10, 10);
  shlrec(20, 0, 10, 10);
  shlres(1);
  ASSERT_EQ(shlind(), 2);
  EXPECT_EQ(ctx->draw.nshlbf[6 + 2], 0);  // the first user rectangle stays
}

TEST_F(ShieldTest, AutomaticSymbolShields) {
  shield("SYMB", "ON");
  symbol(3, 500, 500);  // size 36: a square of side 43 from 478
  ASSERT_EQ(shlind(), 1);
  EXPECT_EQ(ctx->draw.nshlbf[2], 478);
  EXPECT_EQ(ctx->draw.nshlbf[4], 478 + 42);
  EXPECT_EQ(segment(400, 500, 600, 500).size(), 2u);
  shield("SYMB", "NOVI");
  EXPECT_EQ(segment(400, 500, 600, 500).size(), 1u);
  shield("SYMB", "VIS");
  EXPECT_EQ(segment(400, 500, 600, 500).size(), 2u);
  shield("SYMB", "DELE");
  EXPECT_EQ(shlind(), 0);
  symbol(3, 600, 600);
  EXPECT_EQ(shlind(), 1);
  shield("SYMB", "RESE");
  symbol(3, 700, 700);
  EXPECT_EQ(shlind(), 0);
  capture();
  shield("CURV", "ON");
  shield("SYMB", "MAYB");
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
}

TEST_F(ShieldTest, MessagesShieldTheirBox) {
  shield("MESS", "ON");
  messag("Shielded", 400, 400);
  ASSERT_EQ(shlind(), 1);
  EXPECT_EQ(header(0), kShieldRect * 100 + kShieldMess * 10);
  const int16_t* v = &ctx->draw.nshlbf[2];
  // The box holds the text's point and runs along the text.
  EXPECT_LE(v[0], 400);
  EXPECT_LE(v[1], 400);
  EXPECT_GT(v[2], 400 + 100);
  EXPECT_GT(v[3], 400 + 20);
  // A line through the text is cut at the box.
  const std::vector<Piece> p = segment(300, 415, 900, 415);
  ASSERT_EQ(p.size(), 2u) << describe(p);
  EXPECT_NEAR(p[0].x2, v[0], 1e-9);
  EXPECT_NEAR(p[1].x1, v[2], 1e-9);
  // A turned text shields a turned box.
  angle(30);
  messag("Turned", 400, 800);
  EXPECT_EQ(header(1) / 100, kShieldRotRect);
  EXPECT_EQ(ctx->draw.nshlbf[6 + 6], 524);
}

TEST_F(ShieldTest, LegendShieldsItsBox) {
  shield("LEGE", "ON");
  char buf[2 * 20 + 1];
  legini(buf, 2, 20);
  leglin(buf, "first", 1);
  leglin(buf, "second", 2);
  graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0);
  const double x[2] = {0.0, 10.0}, y[2] = {0.0, 10.0};
  curve(x, y, 2);
  ASSERT_EQ(shlind(), 1);  // where the legend will go
  EXPECT_EQ(header(0) / 10 % 10, kShieldLege);
  curve(x, y, 2);
  legend(buf, 3);
  ASSERT_EQ(shlind(), 1);  // replaced by the legend's own box
  const int16_t* v = &ctx->draw.nshlbf[2];
  EXPECT_EQ(v[2] - v[0] + 1, nxlegn(buf) - 2);  // inside the frame of thickness 1
  EXPECT_EQ(v[3] - v[1] + 1, nylegn(buf) - 2);
  endgrf();
}

TEST_F(ShieldTest, BarsShieldTheirFaces) {
  shield("BARS", "ON");
  graf(0.0, 4.0, 0.0, 1.0, 0.0, 10.0, 0.0, 2.0);
  const double x[2] = {1.0, 3.0}, y1[2] = {0.0, 0.0}, y2[2] = {5.0, 8.0};
  bars(x, y1, y2, 2);
  EXPECT_EQ(shlind(), 2);
  EXPECT_EQ(header(0) / 10 % 10, kShieldBars);
  bartyp("3DVE");
  bars(x, y1, y2, 2);
  // Front face, side and top of each bar.
  EXPECT_EQ(shlind(), 2 + 2 * 3);
  EXPECT_EQ(header(3) / 100, kShieldPolygon);
  endgrf();
}

TEST_F(ShieldTest, FramesOfUserRegions) {
  frame(2);
  const std::string out = output_of([] { shlrec(100, 100, 50, 40); });
  // Two rectangles around the region, drawn before it shields.
  EXPECT_NE(out.find("M 100.00 100.00\nD 149.00 100.00\nD 149.00 139.00\nD 100.00 139.00\nD 100.00 100.00\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("M 99.00 99.00\nD 150.00 99.00"), std::string::npos) << out;
  // A circle with an inward frame of 1: one circle of its own radius.
  frame(-1);
  qqflsh(ctx);
  recorded().clear();
  shlcir(500, 500, 40);
  qqflsh(ctx);
  double far = 0, near = 1e9;
  for (const test::RecordedOp& r : recorded()) {
    const double d = std::hypot(r.u - 500, r.v - 500);
    far = std::max(far, d);
    near = std::min(near, d);
  }
  EXPECT_NEAR(far, 40, 0.01);
  EXPECT_NEAR(near, 40, 0.5);
  // A pie frame reaches the centre along both radii; a polygon frame is its
  // outline offset outwards.
  frame(1);
  qqflsh(ctx);
  recorded().clear();
  shlpie(800, 800, 60, 0.0, 90.0);
  qqflsh(ctx);
  bool centre = false;
  for (const test::RecordedOp& r : recorded()) centre |= std::hypot(r.u - 800, r.v - 800) < 0.01;
  EXPECT_TRUE(centre);
  qqflsh(ctx);
  recorded().clear();
  const int px[4] = {1000, 1100, 1100, 1000}, py[4] = {1000, 1000, 1100, 1100};
  shlpol(px, py, 4);
  qqflsh(ctx);
  EXPECT_EQ(test::recorded_text().substr(0, 16), "M 1000.00 1000.0");
  // Regions of the library's elements have no frame.
  const std::string plain = output_of([] { symbol(3, 300, 300); });
  shield("SYMB", "ON");
  EXPECT_EQ(output_of([] { symbol(3, 300, 300); }), plain);
}

// While regions exist, solid polygons are hatched by the kernel, whose
// lines the regions cut, instead of being filled by the output.
TEST_F(ShieldTest, RegionsTurnDeviceFillsIntoHatching) {
  test::install_filling_recorder(ctx, 1);
  double x[4] = {0, 200, 200, 0}, y[4] = {0, 0, 200, 200};
  shdpat(16);
  qqfpol(ctx, x, y, 4);
  EXPECT_EQ(test::recorded_fills().size(), 1u);
  shlrec(50, 50, 101, 101);
  recorded().clear();
  qqfpol(ctx, x, y, 4);
  qqflsh(ctx);
  EXPECT_EQ(test::recorded_fills().size(), 1u);
  bool hatched = false;
  for (const Piece& p : drawn_pieces()) {
    hatched = true;
    const double mx = (p.x1 + p.x2) / 2, my = (p.y1 + p.y2) / 2;
    EXPECT_FALSE(mx > 51 && mx < 149 && my > 51 && my < 149) << describe({p});
  }
  EXPECT_TRUE(hatched);
}

TEST_F(ShieldTest, PageOriginAtTheBottom) {
  pagorg("BOTTOM");
  const int top = ctx->core.npagy;
  shlcir(500, 100, 20);
  EXPECT_EQ(ctx->draw.nshlbf[3], top - 100);
  // A turned and an unturned rectangle take y by the same rule.
  shlrct(100, 200, 10, 10, 0.0);
  shlrct(100, 200, 10, 10, 45.0);
  EXPECT_EQ(ctx->draw.nshlbf[5 + 3], top - 200);
  EXPECT_EQ(ctx->draw.nshlbf[11 + 3], top - 200);
  // shlrec takes y as it is.
  shlrec(100, 200, 10, 10);
  EXPECT_EQ(ctx->draw.nshlbf[18 + 3], 200);
}

TEST_F(ShieldTest, OriginOffsetIsPartOfTheRegion) {
  ctx->core.nxorg = 100;
  ctx->core.nyorg = 50;
  shlrec(0, 0, 11, 11);
  EXPECT_EQ(ctx->draw.nshlbf[2], 100);
  EXPECT_EQ(ctx->draw.nshlbf[3], 50);
  // The same user line is hidden where it meets the moved region.
  EXPECT_EQ(segment(5, -20, 5, 30).size(), 2u);
}

// Every region starts anew with each plot.
TEST_F(ShieldTest, PlotStartsWithoutRegions) {
  shlrec(100, 100, 101, 51);
  shield("MESS", "ON");
  tlvfin();
  start_plot();
  EXPECT_EQ(shlind(), 0);
  EXPECT_EQ(ctx->draw.nshlau[0], 0);
  EXPECT_EQ(segment(50, 125, 250, 125).size(), 1u);
}

// A line that crosses one polygon more than 300 times is cut at the
// crossings found so far; the regions before the polygon still cut it.
TEST_F(ShieldTest, TooManyCrossingsOfOneLine) {
  shlrec(2000, 150, 101, 101);
  std::vector<int> x, y;
  for (int i = 0; i <= 330; ++i) {
    x.push_back(3 * i);
    y.push_back(i % 2 == 0 ? 100 : 300);
  }
  x.push_back(990);
  y.push_back(500);
  x.push_back(0);
  y.push_back(500);
  shlpol(x.data(), y.data(), static_cast<int>(x.size()));
  ASSERT_EQ(shlind(), 2);
  capture();
  const std::vector<Piece> p = segment(-10, 200, 2200, 200);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 26"), std::string::npos) << out;
  ASSERT_FALSE(p.empty());
  for (const Piece& q : p) {
    const double m = (q.x1 + q.x2) / 2;
    EXPECT_FALSE(m > 2000 && m < 2100) << describe(p);
  }
  EXPECT_NEAR(p.back().x2, 2200, 1e-9);
  EXPECT_NEAR(p.back().x1, 2100, 1e-9);
  // A line that meets the polygon less often is cut exactly (the page
  // clips it at x = 0, where the polygon begins).
  recorded().clear();
  capture();
  const std::vector<Piece> few = segment(-10, 200, 10, 200);
  EXPECT_EQ(captured().find("Warning"), std::string::npos);
  ASSERT_EQ(few.size(), 2u) << describe(few);
  EXPECT_NEAR(few[0].x1, 1.5, 1e-9);
  EXPECT_NEAR(few[0].x2, 4.5, 1e-9);
  EXPECT_NEAR(few[1].x1, 7.5, 1e-9);
}

TEST_F(ShieldTest, RoutinesNeedAPlot) {
  tlvfin();
  capture();
  shlrec(0, 0, 10, 10);
  EXPECT_EQ(shlind(), 0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 3"), std::string::npos) << out;
  start_plot();
}

TEST_F(ShieldTest, SortOfPairs) {
  double x[5] = {3, 1, 4, 1.5, 9}, y[5] = {30, 10, 40, 15, 90};
  sortr2(x, y, 5, "a");
  EXPECT_EQ(std::vector<double>(x, x + 5), (std::vector<double>{1, 1.5, 3, 4, 9}));
  EXPECT_EQ(std::vector<double>(y, y + 5), (std::vector<double>{10, 15, 30, 40, 90}));
  sortr2(x, y, 3, "D");
  EXPECT_EQ(std::vector<double>(x, x + 5), (std::vector<double>{3, 1.5, 1, 4, 9}));
  EXPECT_EQ(std::vector<double>(y, y + 5), (std::vector<double>{30, 15, 10, 40, 90}));
  capture();
  sortr2(x, y, 5, "up");
  EXPECT_NE(captured().find("Warning 2"), std::string::npos);
  EXPECT_EQ(x[0], 3);
}

}  // namespace
}  // namespace talvek
