// Shapes that reach an output whole: marker symbols placed by reference
// (mark), filled symbols filled and stroked at once (fillstroke), and fills
// that leave the shielded regions out by the output's clip (polygonout).
// The kernel's choices are watched through the recording output; the
// pages of PDF, SVG and PostScript are read back by their outside readers
// and rendered, and each is compared with the page that the kernel draws
// in lines and hatching when the output lacks these operations.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/figures.h"
#include "formats/pdf_test_support.h"
#include "draw/pen.h"
#include "draw/shields.h"
#include "support/recorder.h"
#include "support/recording_test.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::recorded;
using test::recorded_shapes;

using Points = std::vector<std::pair<double, double>>;

bool draws_recorded() {
  for (const test::RecordedOp& r : recorded())
    if (r.op == 2) return true;
  return false;
}

int draws_in_log() {
  int n = 0;
  for (const test::RecordedOp& r : recorded()) n += r.op == 2;
  return n;
}

// ---- The kernel's choices ----------------------------------------------------

class WholeShapeTest : public test::RecordingTest {
 protected:
  // What the pen draws for a symbol when the output takes no shapes: its
  // polylines relative to the centre, whether it is filled, and the
  // vectors it counts.
  struct PenSymbol {
    Points relative;
    size_t parts = 0;
    bool filled = false;
    uint32_t vectors = 0;
  };
  PenSymbol pen_symbol(int n, int x, int y) {
    test::install_filling_recorder(ctx);
    const uint32_t before = ctx->core.nvect;
    qqsymb(ctx, n, x, y);
    PenSymbol p;
    p.vectors = ctx->core.nvect - before;
    const auto lines = test::recorded_polylines();
    p.parts = lines.size();
    for (const auto& l : lines)
      for (const auto& pt : l) p.relative.push_back({pt.first - x, pt.second - y});
    p.filled = test::recorded_fills().size() == 1;
    return p;
  }
};

TEST_F(WholeShapeTest, EverySymbolInsideTheClipWindowIsHandedOverAsItsShape) {
  ctx->plots.nhsym = 100;
  for (const double rotation : {0.0, 30.0}) {
    ctx->text.xsymrt = rotation;
    for (int n = 0; n <= 23; ++n) {
      SCOPED_TRACE(testing::Message() << "symbol " << n << " turned by " << rotation);
      const PenSymbol pen = pen_symbol(n, 1000, 800);
      test::install_shape_recorder(ctx);
      const uint32_t before = ctx->core.nvect;
      qqsymb(ctx, n, 1000, 800);
      qqflsh(ctx);
      EXPECT_FALSE(draws_recorded()) << "the pen drew lines as well";
      ASSERT_EQ(recorded_shapes().size(), 1u);
      const test::RecordedShape& s = recorded_shapes()[0];
      EXPECT_EQ(s.kind, 'S');
      EXPECT_EQ(s.symbol, n);
      EXPECT_EQ(s.size, 100);
      EXPECT_EQ(s.angle, rotation);
      EXPECT_EQ(s.filled, pen.filled ? 1 : 0);
      EXPECT_EQ(static_cast<size_t>(s.parts), pen.parts);
      // The centre, then the very points the pen would draw.
      ASSERT_EQ(s.points.size(), pen.relative.size() + 1);
      EXPECT_EQ(s.points[0], std::make_pair(1000.0 + ctx->core.nxorg, 800.0 + ctx->core.nyorg));
      for (size_t i = 0; i < pen.relative.size(); ++i) {
        EXPECT_NEAR(s.points[i + 1].first, pen.relative[i].first, 1e-9) << i;
        EXPECT_NEAR(s.points[i + 1].second, pen.relative[i].second, 1e-9) << i;
      }
      // The end-of-run protocol counts the same vectors.
      EXPECT_EQ(ctx->core.nvect - before, pen.vectors);
    }
  }
}

TEST_F(WholeShapeTest, SymbolsThatThePenWouldChangeAreDrawnInLines) {
  struct Case {
    const char* name;
    int symbol, x;
    void (*set)(PlotContext*);
    void (*reset)(PlotContext*);
  };
  const Case cases[] = {
      {"partly outside the clip window", 21, 20, [](PlotContext*) {}, [](PlotContext*) {}},
      {"a shielded region", 21, 1000, [](PlotContext*) { shlrec(10, 10, 20, 20); }, [](PlotContext*) { shldel(0); }},
      {"lines drawn as outlines by the pen", 15, 1000, [](PlotContext* c) { c->draw.nlinwd = 3; },
       [](PlotContext* c) { c->draw.nlinwd = 1; }},
      {"a 2-D transformation", 15, 1000,
       [](PlotContext* c) {
         c->draw.ntrfon = 1;
         const double identity[6] = {1, 0, 0, 0, 1, 0};
         std::copy(identity, identity + 6, c->draw.xtrfmt);
       },
       [](PlotContext* c) { c->draw.ntrfon = 0; }},
      {"device fills off, for a filled symbol", 21, 1000, [](PlotContext* c) { c->core.nhwshd = 0; },
       [](PlotContext* c) { c->core.nhwshd = 1; }},
      {"a symbol size below one unit", 21, 1000, [](PlotContext* c) { c->plots.nhsym = 0; },
       [](PlotContext* c) { c->plots.nhsym = 100; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx->plots.nhsym = 100;
    test::install_shape_recorder(ctx);
    c.set(ctx);
    qqsymb(ctx, c.symbol, c.x, 800);
    qqflsh(ctx);
    c.reset(ctx);
    // No symbol shapes (the fill of a symbol among shielded regions still
    // reaches the output as a fill that leaves them out).
    for (const auto& s : recorded_shapes()) EXPECT_EQ(s.kind, 'O');
    if (ctx->plots.nhsym > 0) EXPECT_TRUE(draws_recorded());
  }
  // Device fills off still let an outline symbol through as its shape.
  test::install_shape_recorder(ctx);
  ctx->core.nhwshd = 0;
  qqsymb(ctx, 15, 1000, 800);
  ctx->core.nhwshd = 1;
  ASSERT_EQ(recorded_shapes().size(), 1u);
  EXPECT_EQ(recorded_shapes()[0].kind, 'S');
}

TEST_F(WholeShapeTest, ShapesTheOutputDeclinesAreDrawnByThePen) {
  ctx->plots.nhsym = 100;
  const PenSymbol filled = pen_symbol(21, 1000, 800);
  test::install_shape_recorder(ctx, 0);
  qqsymb(ctx, 21, 1000, 800);
  qqflsh(ctx);
  // The reference first, then the one filled and stroked shape: both
  // declined, so the pen draws the outline and the polygon is filled.
  ASSERT_EQ(recorded_shapes().size(), 2u);
  EXPECT_EQ(recorded_shapes()[0].kind, 'S');
  EXPECT_EQ(recorded_shapes()[1].kind, 'B');
  EXPECT_EQ(recorded_shapes()[1].points.size(), filled.relative.size());
  EXPECT_EQ(test::recorded_polylines().size(), 1u);
  EXPECT_EQ(test::recorded_fills().size(), 1u);

  test::install_shape_recorder(ctx, 0);
  qqsymb(ctx, 15, 1000, 800);
  qqflsh(ctx);
  ASSERT_EQ(recorded_shapes().size(), 1u);
  EXPECT_EQ(test::recorded_polylines().size(), 1u);
}

TEST_F(WholeShapeTest, FilledUserSymbolIsFilledAndStrokedAsOneShape) {
  const double x[5] = {0.0, 1.0, 0.5, 0.5, -1.0}, y[5] = {1.0, -1.0, 0.0, 0.0, -1.0};
  ctx->plots.nhsym = 100;
  for (const int fill : {1, 0}) {
    SCOPED_TRACE(fill);
    mysymb(x, y, 5, 30, fill);
    const PenSymbol pen = pen_symbol(30, 1000, 800);
    test::install_shape_recorder(ctx);
    const uint32_t before = ctx->core.nvect;
    qqsymb(ctx, 30, 1000, 800);
    qqflsh(ctx);
    if (fill == 0) {
      // Only filled user symbols are one shape; the others stay lines.
      EXPECT_TRUE(recorded_shapes().empty());
      continue;
    }
    ASSERT_EQ(recorded_shapes().size(), 1u);
    const test::RecordedShape& s = recorded_shapes()[0];
    EXPECT_EQ(s.kind, 'B');
    EXPECT_FALSE(draws_recorded());
    // All five points, the repeated one as well; the pen counts three
    // vectors, leaving the repeated point out.
    ASSERT_EQ(s.points.size(), 5u);
    EXPECT_EQ(s.points[0], std::make_pair(1000.0, 750.0));
    EXPECT_EQ(s.points[4], std::make_pair(950.0, 850.0));
    EXPECT_EQ(ctx->core.nvect - before, pen.vectors);
    EXPECT_EQ(pen.vectors, 3u);
  }
}

TEST_F(WholeShapeTest, FillsWhileRegionsExistLeaveThemOutThroughTheOutput) {
  test::install_shape_recorder(ctx);
  shdpat(16);
  double x[4] = {100, 600, 600, 100}, y[4] = {100, 100, 400, 400};
  // No regions: the plain device fill.
  qqfpol(ctx, x, y, 4);
  EXPECT_TRUE(recorded_shapes().empty());
  EXPECT_EQ(test::recorded_fills().size(), 1u);
  // Two visible regions and a hidden one: the output leaves out two.
  shlrec(200, 200, 50, 50);
  shlcir(400, 300, 40);
  shlrec(300, 150, 30, 30);
  shlvis(shlind(), "OFF");
  double x2[4] = {100, 600, 600, 100}, y2[4] = {100, 100, 400, 400};
  qqfpol(ctx, x2, y2, 4);
  ASSERT_EQ(recorded_shapes().size(), 1u);
  EXPECT_EQ(recorded_shapes()[0].kind, 'O');
  EXPECT_EQ(recorded_shapes()[0].regions, 2);
  EXPECT_EQ(recorded_shapes()[0].points, (Points{{100, 100}, {600, 100}, {600, 400}, {100, 400}}));
  EXPECT_EQ(test::recorded_fills().size(), 1u);
  // A pattern other than the solid one is hatched as before.
  recorded_shapes().clear();
  recorded().clear();
  shdpat(5);
  double x3[4] = {100, 600, 600, 100}, y3[4] = {100, 100, 400, 400};
  qqfpol(ctx, x3, y3, 4);
  qqflsh(ctx);
  EXPECT_TRUE(recorded_shapes().empty());
  EXPECT_TRUE(draws_recorded());
  shldel(0);
}

TEST_F(WholeShapeTest, LabelledPieSectorsAreOneFillEachUnlessTheOutputDeclines) {
  chnpie("BOTH");
  for (int i = 1; i <= 30; ++i) patcyc(i, 16);
  axspos(500, 1800);
  axslen(1600, 1600);
  for (const int accept : {1, 0}) {
    SCOPED_TRACE(accept);
    test::install_shape_recorder(ctx, accept);
    const double values[3] = {1.0, 2.0, 3.0};
    piegrf(" ", 0, values, 3);
    qqflsh(ctx);
    int outside = 0;
    for (const auto& s : recorded_shapes()) {
      EXPECT_EQ(s.kind, 'O');
      // The inside label's shield of the sector, and only that.
      EXPECT_EQ(s.regions, 1);
      ++outside;
    }
    EXPECT_EQ(outside, 3);
    // The labels and the sector outlines in lines; the fills hatched in
    // lines only when the output declines them.
    if (accept)
      EXPECT_LT(draws_in_log(), 1000);
    else
      EXPECT_GT(draws_in_log(), 2000);
    endgrf();
  }
}

// ---- Outlines of the regions -----------------------------------------------

TEST_F(WholeShapeTest, RegionOutlinesFollowTheInsideTest) {
  struct Case {
    const char* name;
    void (*define)();
  };
  const Case cases[] = {
      {"rectangle", [] { shlrec(100, 200, 300, 100); }},
      {"rotated rectangle", [] { shlrct(500, 500, 300, 100, 30.0); }},
      {"circle", [] { shlcir(1000, 1000, 150); }},
      {"ellipse", [] { shlell(1500, 1000, 200, 80, 25.0); }},
      {"pie sector", [] { shlpie(2000, 1000, 300, 20.0, 250.0); }},
      {"polygon", [] {
         const int x[5] = {100, 400, 500, 300, 150}, y[5] = {1500, 1400, 1700, 1900, 1800};
         shlpol(x, y, 5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shldel(0);
    c.define();
    ShieldOutlines o;
    ASSERT_TRUE(qqshol(ctx, &o, 0.0));
    ASSERT_EQ(o.n, 1);
    ASSERT_EQ(o.points, o.count[0]);
    ASSERT_GE(o.points, 3);
    // The mean of the points lies inside (the regions here are convex).
    double cx = 0.0, cy = 0.0;
    for (int i = 0; i < o.points; ++i) {
      cx += o.x[i] / o.points;
      cy += o.y[i] / o.points;
    }
    ASSERT_EQ(qqshin(ctx, cx, cy), 3);
    // Every point lies on the border: a step towards the inside point is
    // inside the region, a step away is outside.
    for (int i = 0; i < o.points; ++i) {
      const double dx = cx - o.x[i], dy = cy - o.y[i], len = std::hypot(dx, dy);
      if (len < 1.0) continue;  // the centre of a pie sector
      EXPECT_EQ(qqshin(ctx, o.x[i] + 0.5 * dx / len, o.y[i] + 0.5 * dy / len), 3) << i;
      EXPECT_EQ(qqshin(ctx, o.x[i] - 0.5 * dx / len, o.y[i] - 0.5 * dy / len), 2) << i;
    }
    qqshox(&o);
  }
  shldel(0);
}

TEST_F(WholeShapeTest, InsetRegionsShrinkOnEverySideAndSmallOnesVanish) {
  shlrec(100, 200, 301, 101);  // corners 100, 200 and 400, 300
  shlcir(1000, 1000, 150);
  shlrec(2000, 200, 8, 100);  // narrower than twice the inset
  // A polygon that crosses itself keeps its border.
  const int bx[4] = {1500, 1700, 1500, 1700}, by[4] = {1500, 1700, 1700, 1500};
  shlpol(bx, by, 4);
  ShieldOutlines o;
  ASSERT_TRUE(qqshol(ctx, &o, 5.0));
  ASSERT_EQ(o.n, 3);
  ASSERT_EQ(o.count[0], 4);
  EXPECT_EQ((Points{{o.x[0], o.y[0]}, {o.x[1], o.y[1]}, {o.x[2], o.y[2]}, {o.x[3], o.y[3]}}),
            (Points{{105, 205}, {395, 205}, {395, 295}, {105, 295}}));
  for (int i = 4; i < 4 + o.count[1]; ++i) EXPECT_NEAR(std::hypot(o.x[i] - 1000, o.y[i] - 1000), 145.0, 0.06);
  const int last = 4 + o.count[1];
  ASSERT_EQ(o.count[2], 4);
  EXPECT_EQ(o.x[last], 1500);
  EXPECT_EQ(o.y[last + 1], 1700);
  qqshox(&o);
  shldel(0);
}

// ---- Pages read back and rendered --------------------------------------------

// A picture read from a renderer's PNG file.
test::Picture render(const std::string& file, const std::string& png) {
  test::ToolResult r;
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pdf") == 0) {
    r = test::run_program({"pdftoppm", "-r", "72", "-png", "-singlefile", file, png.substr(0, png.size() - 4)});
  } else if (file.size() > 4 && file.compare(file.size() - 4, 4, ".svg") == 0) {
    r = test::run_program({"rsvg-convert", "-o", png, file});
  } else {
    r = test::run_program({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r72",
                           "-dGraphicsAlphaBits=4", "-sOutputFile=" + png, file});
  }
  EXPECT_EQ(r.rc, 0) << r.output;
  EXPECT_EQ(r.err, "") << file;
  return test::read_png(png);
}

// Pixels of a whose colour no pixel in the 3 x 3 neighbourhood of the same
// place in b has within `tolerance` in every channel: what a shift of the
// drawing by less than a pixel, or a change of its smoothed edges, leaves
// out, but a shape missing, moved or of another size does not.
int unmatched(const test::Picture& a, const test::Picture& b, int tolerance = 96) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int n = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = std::clamp(x + dx, 0, a.width - 1), v = std::clamp(y + dy, 0, a.height - 1);
          int diff = 0;
          for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(a.at(x, y)[c] - b.at(u, v)[c]));
          found = diff <= tolerance;
        }
      }
      n += !found;
    }
  }
  return n;
}

struct Format {
  const char* keyword;
  const char* file;
  const char* reader;
};
const Format kFormats[] = {{"PDF", "shapes.pdf", "pdftoppm"}, {"SVG", "shapes.svg", "rsvg-convert"},
                           {"PS", "shapes.ps", "gs"}};

class WholeShapePageTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
  }
  void TearDown() override {
    unsetenv("SOURCE_DATE_EPOCH");
    LibraryTest::TearDown();
  }
  // Writes a page of the format with `draw`; with lines = true the output
  // lacks the whole-shape operations, so that the kernel draws in lines
  // and hatches as it does for outputs without them.
  template <typename Draw>
  std::string page(const Format& f, const std::string& name, bool lines, Draw draw, bool compressed = true) {
    metafl(f.keyword);
    setfil(name.c_str());
    filmod("DELE");
    pdfmod(compressed ? "ON" : "OFF", "COMP");
    tlvini();
    errmod("ALL", "OFF");
    PlotContext* ctx = qqgctx();
    DeviceOps plain = *ctx->draw.pdops;
    plain.fillstroke = nullptr;
    plain.mark = nullptr;
    plain.polygonout = nullptr;
    if (lines) ctx->draw.pdops = &plain;
    draw(ctx);
    tlvfin();
    errmod("ALL", "ON");
    return (dir_ / name).string();
  }
};

// Symbols of every kind of shape, two of each look, in two colours and
// widths, upright and turned, with a filled user symbol; `skip` leaves one
// symbol out.
void symbol_page(PlotContext*, int skip = -1) {
  graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0);
  hsymbl(120);
  const double ux[4] = {0.0, 1.0, 0.0, -1.0}, uy[4] = {1.0, 0.0, -1.0, 0.0};
  mysymb(ux, uy, 4, 40, 1);
  const int symbols[8] = {3, 7, 13, 15, 16, 21, 23, 40};
  int k = 0;
  for (int row = 0; row < 4; ++row) {
    color(row % 2 ? "BLUE" : "RED");
    linwid(row < 2 ? 1 : 6);
    symrot(row == 1 || row == 3 ? 25.0 : 0.0);
    for (int i = 0; i < 16; ++i, ++k) {
      if (k == skip) continue;
      const int nx = 200 + 160 * i, ny = 300 + 420 * row + (i % 2) * 150;
      symbol(symbols[i / 2], nx, ny);
    }
  }
  symrot(0.0);
  endgrf();
}

TEST_F(WholeShapePageTest, SymbolPagesLookTheSameAsWhenDrawnInLines) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.keyword);
    if (!test::need_programs({f.reader})) continue;
    // Uncompressed, so that the sizes tell what is written.
    const std::string shapes = page(f, f.file, false, [](PlotContext* c) { symbol_page(c); }, false);
    const std::string lines =
        page(f, std::string("lines_") + f.file, true, [](PlotContext* c) { symbol_page(c); }, false);
    const std::string fewer =
        page(f, std::string("fewer_") + f.file, false, [](PlotContext* c) { symbol_page(c, 13); }, false);
    const test::Picture a = render(shapes, (dir_ / "shapes.png").string());
    const test::Picture b = render(lines, (dir_ / "lines.png").string());
    const test::Picture c = render(fewer, (dir_ / "fewer.png").string());
    ASSERT_GT(a.width, 100);
    // The same look both ways; a symbol left out is seen.
    EXPECT_LE(unmatched(a, b), 40);
    EXPECT_LE(unmatched(b, a), 40);
    EXPECT_GT(unmatched(b, c), 150);
  }
}

TEST_F(WholeShapePageTest, ManySymbolsOfOneLookTakeAFractionOfTheirLines) {
  auto many = [](PlotContext*) {
    hsymbl(40);
    for (int i = 0; i < 200; ++i) symbol(i % 2 ? 21 : 7, 300 + 10 * i, 400 + 5 * (i % 37));
  };
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.keyword);
    const std::string shapes = page(f, f.file, false, many, false);
    const std::string lines = page(f, std::string("lines_") + f.file, true, many, false);
    // PostScript places no definitions: its filled symbols are written
    // once instead of twice.
    const size_t factor = std::string(f.keyword) == "PS" ? 1 : 3;
    EXPECT_LT(test::read_file(shapes).size() * factor, test::read_file(lines).size());
  }
}

TEST_F(WholeShapePageTest, LabelledPiesLookTheSameAsWhenHatched) {
  static bool labelled;
  labelled = true;
  auto pie = [](PlotContext*) {
    if (!labelled) labels("NONE", "PIE");
    chnpie("BOTH");
    for (int i = 1; i <= 30; ++i) patcyc(i, 16);
    // A framed region of the script across two sectors as well.
    shlcir(1350, 900, 120);
    axspos(500, 1800);
    axslen(1700, 1600);
    const double values[4] = {1.0, 2.0, 3.0, 0.5};
    piegrf(" ", 0, values, 4);
    endgrf();
  };
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.keyword);
    if (!test::need_programs({f.reader})) continue;
    const std::string fills = page(f, f.file, false, pie);
    const std::string hatched = page(f, std::string("hatched_") + f.file, true, pie);
    labelled = false;
    const std::string bare = page(f, std::string("bare_") + f.file, false, pie);
    labelled = true;
    const test::Picture a = render(fills, (dir_ / "fills.png").string());
    const test::Picture b = render(hatched, (dir_ / "hatched.png").string());
    const test::Picture c = render(bare, (dir_ / "bare.png").string());
    ASSERT_GT(a.width, 100);
    EXPECT_LE(unmatched(a, b), 120);
    EXPECT_LE(unmatched(b, a), 120);
    // The labels that the fills leave out are seen.
    EXPECT_GT(unmatched(b, c), 400);
    EXPECT_LT(test::read_file(fills).size() * 3, test::read_file(hatched).size());
  }
}

TEST_F(WholeShapePageTest, PdfSymbolFormsAreDefinedOncePerLookAndPlacedByReference) {
  if (!test::need_programs({"qpdf", "pdftoppm"})) return;
  const std::string file = page(
      kFormats[0], "forms.pdf", false,
      [](PlotContext*) {
        hsymbl(80);
        // The first symbol of a look is drawn as paths, the others by the
        // form of the look.
        for (int i = 0; i < 3; ++i) symbol(21, 500 + 200 * i, 500);
        symbol(15, 500, 900);
        symbol(15, 700, 900);
        linwid(8);  // a wider line: the box of a filled circle's form grows
        symbol(21, 1100, 500);
        symbol(21, 1300, 500);
        linwid(1);
        newpag();
        symbol(15, 900, 900);  // the form of page 1 again
      },
      false);
  const test::ToolResult check = test::run_program({"qpdf", "--check", file});
  EXPECT_EQ(check.rc, 0) << check.output;
  const test::PdfDoc doc = test::read_pdf(test::read_file(file));
  ASSERT_EQ(doc.error, "");
  ASSERT_EQ(doc.pages.size(), 2u);
  std::vector<int> forms;
  for (const auto& [number, obj] : doc.objects) {
    if (obj.dict.find("/Subtype /Form") == std::string::npos) continue;
    forms.push_back(number);
    // Paths only, relative to the centre, and inside the box.
    EXPECT_EQ(obj.data.find("rg"), std::string::npos);
    EXPECT_EQ(obj.data.find(" w\n"), std::string::npos);
    double x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(obj.dict.substr(obj.dict.find("/BBox")).c_str(), "/BBox [%lf %lf %lf %lf]", &x1, &y1,
                          &x2, &y2),
              4);
    size_t at = 0;
    for (size_t nl; (nl = obj.data.find('\n', at)) != std::string::npos; at = nl + 1) {
      double u, v;
      char op[4];
      if (std::sscanf(obj.data.substr(at, nl - at).c_str(), "%lf %lf %3s", &u, &v, op) != 3) continue;
      EXPECT_TRUE(u > x1 && u < x2 && v > y1 && v < y2) << obj.dict;
    }
  }
  ASSERT_EQ(forms.size(), 3u);
  const std::string p1 = doc.content(0), p2 = doc.content(1);
  EXPECT_EQ(test::count(p1, " Do Q\n"), 4);
  EXPECT_EQ(test::count(p1, "cm /Sym1 Do"), 2);
  EXPECT_EQ(test::count(p1, "cm /Sym2 Do"), 1);
  EXPECT_EQ(test::count(p1, "cm /Sym3 Do"), 1);
  // The first filled circle of each width as one path, filled and stroked.
  EXPECT_EQ(test::count(p1, "B*\n"), 2);
  EXPECT_EQ(test::count(p2, "cm /Sym2 Do"), 1);
  EXPECT_EQ(test::count(p2, " Do Q\n"), 1);
  // Both pages name the forms in their resources.
  for (int page : doc.pages) {
    const std::string& dict = doc.objects.at(page).dict;
    for (size_t k = 0; k < forms.size(); ++k)
      EXPECT_NE(dict.find("/Sym" + std::to_string(k + 1) + " " + std::to_string(forms[k]) + " 0 R"),
                std::string::npos)
          << dict;
  }
  // Poppler draws the form of page 1 on page 2 where it was placed.
  const test::ToolResult r =
      test::run_program({"pdftoppm", "-r", "72", "-png", "-f", "2", "-l", "2", "-singlefile", file,
                         (dir_ / "page2").string()});
  ASSERT_EQ(r.rc, 0) << r.output;
  EXPECT_EQ(r.err, "");
  const test::Picture pic = test::read_png((dir_ / "page2.png").string());
  PlotContext* ctx = qqgctx();
  const double s = ctx->core.xscale;
  // The page is shown turned: plot x across and plot y down the picture.
  auto ink = [&](int x, int y) {
    return test::count_pixels(pic, static_cast<int>((x - 50) * s), static_cast<int>((y - 50) * s),
                              static_cast<int>((x + 50) * s), static_cast<int>((y + 50) * s), test::dark_ink);
  };
  EXPECT_GT(ink(900, 900), 10);  // the ring of the circle
  EXPECT_EQ(ink(500, 500), 0);   // a symbol of page 1 only
}

TEST_F(WholeShapePageTest, SvgSymbolsAreUsesOfDefinitionsInTheirGroups) {
  const std::string file = page(kFormats[1], "symbols.svg", false, [](PlotContext*) {
    hsymbl(80);
    color("RED");
    for (int i = 0; i < 3; ++i) symbol(21, 500 + 200 * i, 500);
    symbol(7, 500, 900);
    symbol(7, 700, 900);
    color("BLUE");
    symbol(21, 700, 700);
    symbol(15, 900, 900);  // a look met once: lines only
  });
  const std::string svg = test::read_file(file);
  if (test::need_programs({"xmllint"})) {
    const test::ToolResult r = test::run_tool("xmllint --noout --valid --nonet " + test::shell_quote(file));
    EXPECT_EQ(r.rc, 0) << r.output;
    EXPECT_EQ(r.output, "");
  }
  EXPECT_EQ(test::count(svg, "<defs>"), 2);
  EXPECT_EQ(test::count(svg, "<polygon id=\"sym1\""), 1);
  EXPECT_EQ(test::count(svg, "<g id=\"sym2\">"), 1);
  // The first of each look is drawn as a polygon or polylines.
  EXPECT_EQ(test::count(svg, "<use xlink:href=\"#sym1\""), 3);
  EXPECT_EQ(test::count(svg, "<use xlink:href=\"#sym2\""), 1);
  EXPECT_EQ(test::count(svg, "<use "), 4);
  // Filled symbols in a group that fills and strokes in the colour.
  EXPECT_EQ(test::count(svg, "<g fill=\"#ff0000\" stroke=\"#ff0000\""), 1);
  EXPECT_EQ(test::count(svg, "<g fill=\"#0000ff\" stroke=\"#0000ff\""), 1);
}

TEST_F(WholeShapePageTest, PostScriptFilledSymbolsAreFilledAndStrokedAsOnePath) {
  const std::string file = page(kFormats[2], "symbols.ps", false, [](PlotContext*) {
    hsymbl(80);
    for (int i = 0; i < 3; ++i) symbol(21, 500 + 200 * i, 500);
    symbol(15, 500, 900);
  });
  // The words of the body, which is broken into lines of 80 columns.
  std::string ps;
  for (const char ch : test::read_file(file))
    if (!(std::isspace(static_cast<unsigned char>(ch)) && (ps.empty() || ps.back() == ' ')))
      ps += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
  EXPECT_EQ(test::count(ps, "gsave eofill grestore p "), 3);
  EXPECT_EQ(test::count(ps, "eofill"), 3);
  if (test::need_programs({"gs"})) {
    const test::ToolResult r = test::run_program({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH",
                                                  "-sDEVICE=nullpage", file});
    EXPECT_EQ(r.rc, 0) << r.output;
    EXPECT_EQ(r.output, "");
  }
}

TEST_F(WholeShapePageTest, PdfFormWithoutMemoryLeavesTheSymbolToThePath) {
  if (!test::need_programs({"qpdf"})) return;
  const std::string file = page(
      kFormats[0], "nomemory.pdf", false,
      [](PlotContext*) {
        hsymbl(80);
        qqafst(1);  // the record of the forms
        symbol(21, 500, 500);
        qqafst(0);
        symbol(21, 700, 500);
        symbol(21, 900, 500);
      },
      false);
  const test::ToolResult check = test::run_program({"qpdf", "--check", file});
  EXPECT_EQ(check.rc, 0) << check.output;
  const test::PdfDoc doc = test::read_pdf(test::read_file(file));
  ASSERT_EQ(doc.error, "");
  const std::string p = doc.content(0);
  // The first symbol as one path filled and stroked, and the second as the
  // first of its look; the third by the form.
  EXPECT_EQ(test::count(p, "B*\n"), 2);
  EXPECT_EQ(test::count(p, " Do Q\n"), 1);
}

TEST_F(WholeShapePageTest, PdfLabelledPieFillsEachSectorOnceOutsideItsLabel) {
  if (!test::need_programs({"qpdf"})) return;
  const std::string file = page(
      kFormats[0], "pie.pdf", false,
      [](PlotContext*) {
        chnpie("BOTH");
        for (int i = 1; i <= 30; ++i) patcyc(i, 16);
        const double values[3] = {1.0, 2.0, 3.0};
        piegrf(" ", 0, values, 3);
        endgrf();
      },
      false);
  const test::ToolResult check = test::run_program({"qpdf", "--check", file});
  EXPECT_EQ(check.rc, 0) << check.output;
  const test::PdfDoc doc = test::read_pdf(test::read_file(file));
  ASSERT_EQ(doc.error, "");
  const std::string p = doc.content(0);
  EXPECT_EQ(test::count(p, "f*\n"), 3);
  EXPECT_EQ(test::count(p, "h W* n\n"), 3);
  EXPECT_EQ(test::count(p, "q\n"), test::count(p, "Q\n"));
}

}  // namespace
}  // namespace talvek
