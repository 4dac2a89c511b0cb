// Regions of several rings drawn through the rings operation of each
// output: an outer square, a hole in it, an island in the hole and a
// separate diamond, filled by the even-odd rule and, asked for, stroked
// ring by ring. Every page is read back by its outside reader and
// rendered; the colour at the centre of every zone, and next to the rings
// where only the stroke reaches, tells what was drawn.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "draw/device_ops.h"
#include "draw/pen.h"
#include "formats/pdf_test_support.h"
#include "support/pillow.h"
#include "support/plot_file_test.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

// The rings in plot coordinates.
struct Region {
  std::vector<double> x, y;
  std::vector<int> start{0};
  void add(std::initializer_list<std::pair<double, double>> ring) {
    for (const auto& p : ring) {
      x.push_back(p.first);
      y.push_back(p.second);
    }
    start.push_back(static_cast<int>(x.size()));
  }
};

Region region() {
  Region r;
  r.add({{400, 300}, {1600, 300}, {1600, 1500}, {400, 1500}, {400, 300}});      // outer
  // The hole runs the same way round as the outer ring, so that the
  // nonzero rule would fill it.
  r.add({{700, 600}, {1300, 600}, {1300, 1200}, {700, 1200}, {700, 600}});      // hole
  r.add({{900, 800}, {1100, 800}, {1100, 1000}, {900, 1000}, {900, 800}});      // island in the hole
  r.add({{2300, 600}, {2600, 900}, {2300, 1200}, {2000, 900}, {2300, 600}});    // separate diamond
  return r;
}

// A place of the page to look at, and what it shows with and without the
// stroke.
struct Probe {
  const char* name;
  double x, y;
  bool fill, stroke;
};
const Probe kProbes[] = {
    {"between the outer ring and the hole", 550, 900, true, true},
    {"in the hole", 800, 900, false, false},
    {"on the island", 1000, 900, true, true},
    {"in the separate ring", 2300, 900, true, true},
    {"between the regions", 1800, 900, false, false},
    {"far outside", 150, 1900, false, false},
    {"just outside the outer ring", 388, 900, false, true},
    {"just inside the hole", 712, 900, false, true},
    {"just outside the island", 1000, 1012, false, true},
    {"just outside the diamond", 1988, 900, false, true},
};

bool red(const uint8_t* p) { return p[0] > 200 && p[1] < 80 && p[2] < 80; }
// The page's background: white on paper, black in the SVG picture.
bool background(const uint8_t* p) {
  return (p[0] > 230 && p[1] > 230 && p[2] > 230) || (p[0] < 25 && p[1] < 25 && p[2] < 25);
}

struct Format {
  const char* keyword;
  const char* file;
};

class RingsPageTest : public test::PlotFileTest {
 protected:
  RingsPageTest() : PlotFileTest("PDF", "rings.pdf") {}
  // Draws the region in red with thick lines on a white page of the
  // format; returns what the operation returned, and the places of the
  // probes in device coordinates (pixels of the picture for raster files).
  int page(const Format& f, int stroke, std::vector<std::pair<double, double>>* places) {
    metafl(f.keyword);
    setfil(f.file);
    filmod("DELE");
    pdfmod("OFF", "COMP");
    tlvini();
    PlotContext* ctx = qqgctx();
    color("RED");
    linwid(50);
    const Region r = region();
    const DeviceOps* ops = ctx->draw.pdops;
    int drawn = -1;
    if (ops && ops->rings)
      drawn = ops->rings(ctx, r.x.data(), r.y.data(), r.start.data(), static_cast<int>(r.start.size()) - 1, stroke);
    places->clear();
    for (const Probe& p : kProbes) {
      double u, v;
      if (qqdflg(ctx, kDcPixelUnits))
        qqdpxd(ctx, p.x, p.y, &u, &v);
      else
        qqdcnv(ctx, p.x, p.y, &u, &v);
      places->emplace_back(u, v);
    }
    xscale_ = ctx->core.xscale;
    tlvfin();
    return drawn;
  }
  // Checks every probe of a rendered page; at(u, v) gives the pixel of a
  // place in device coordinates.
  template <typename At>
  void look(const std::vector<std::pair<double, double>>& places, int stroke, At at) {
    for (size_t i = 0; i < places.size(); ++i) {
      const Probe& p = kProbes[i];
      SCOPED_TRACE(p.name);
      const uint8_t* px = at(places[i].first, places[i].second);
      ASSERT_NE(px, nullptr);
      const bool expected = stroke ? p.stroke : p.fill;
      EXPECT_TRUE(expected ? red(px) : background(px))
          << "pixel " << int(px[0]) << " " << int(px[1]) << " " << int(px[2]) << " stroke " << stroke;
    }
  }
  double xscale_ = 0.0;
};

// The words of a PostScript body, which is broken into lines of 80 columns.
std::string words(const std::string& text) {
  std::string out;
  for (const char ch : text)
    if (!(std::isspace(static_cast<unsigned char>(ch)) && (out.empty() || out.back() == ' ')))
      out += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
  return out;
}

TEST_F(RingsPageTest, PdfRegionIsOnePathOfFourSubpaths) {
  for (const int stroke : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "stroke " << stroke);
    std::vector<std::pair<double, double>> places;
    ASSERT_EQ(page({"PDF", "rings.pdf"}, stroke, &places), 1);
    const std::string file = (dir_ / "rings.pdf").string();
    const test::PdfDoc doc = test::read_pdf(test::read_file(file));
    ASSERT_EQ(doc.error, "");
    const std::string content = doc.content(0);
    // The path: four moves, the lines of the rings (the closing point of
    // each is a line back to its first), then one fill operator.
    const std::string op = stroke ? "B*\n" : "f*\n";
    const size_t end = content.find(op);
    ASSERT_NE(end, std::string::npos) << content;
    EXPECT_EQ(test::count(content, "f*\n") + test::count(content, "B*\n"), 1);
    size_t begin = content.rfind(" rg\n", end);
    ASSERT_NE(begin, std::string::npos);
    const std::string path = content.substr(begin + 4, end - begin - 4);
    EXPECT_EQ(test::count(path, " m\n"), 4) << path;
    EXPECT_EQ(test::count(path, " l\n"), 16) << path;
    // The fill colour is red; the first move is the outer ring's corner.
    EXPECT_NE(content.find("1 0 0 rg\n"), std::string::npos) << content;
    if (!test::need_programs({"qpdf", "pdfinfo", "pdftoppm"})) return;
    EXPECT_EQ(test::validate_pdf(file), "");
    const test::ToolResult r = test::run_program(
        {"pdftoppm", "-r", "144", "-png", "-singlefile", file, (dir_ / "rings").string()});
    ASSERT_EQ(r.rc, 0) << r.output;
    ASSERT_EQ(r.err, "");
    const test::Picture pic = test::read_png((dir_ / "rings.png").string());
    ASSERT_EQ(pic.error, "");
    // 2 pixels a point, y up from the foot of the page; a page turned by
    // /Rotate 90 is shown turned clockwise.
    const bool turned = test::read_file(file).find("/Rotate 90") != std::string::npos;
    look(places, stroke, [&](double pu, double pv) -> const uint8_t* {
      const int col = turned ? static_cast<int>(pv * 2.0) : static_cast<int>(pu * 2.0);
      const int row = turned ? static_cast<int>(pu * 2.0) : pic.height - 1 - static_cast<int>(pv * 2.0);
      if (col < 0 || row < 0 || col >= pic.width || row >= pic.height) return nullptr;
      return pic.at(col, row);
    });
  }
}

TEST_F(RingsPageTest, PostScriptAndEpsRegionIsFilledByTheEvenOddRule) {
  for (const Format f : {Format{"PS", "rings.ps"}, Format{"EPS", "rings.eps"}}) {
    for (const int stroke : {0, 1}) {
      SCOPED_TRACE(testing::Message() << f.keyword << " stroke " << stroke);
      std::vector<std::pair<double, double>> places;
      ASSERT_EQ(page(f, stroke, &places), 1);
      const std::string file = (dir_ / f.file).string();
      const std::string ps = words(test::read_file(file));
      EXPECT_EQ(test::count(ps, "eofill"), 1);
      EXPECT_EQ(test::count(ps, stroke ? "gsave eofill grestore p " : " eofill "), 1);
      // The first ring opens the path, the others move within it.
      EXPECT_EQ(test::count(ps, " cm moveto "), 3) << ps;
      if (!test::need_programs({"gs"})) return;
      const test::PostScriptPage pg = test::render_postscript_page(file, (dir_ / "rings.png").string(), xscale_);
      EXPECT_EQ(pg.check.rc, 0) << pg.check.output;
      EXPECT_EQ(pg.check.output, "");
      ASSERT_EQ(pg.render.rc, 0) << pg.render.output;
      ASSERT_EQ(pg.picture.error, "");
      // 254 dots an inch: half a pixel a unit, from the translated origin.
      const test::Picture& pic = pg.picture;
      look(places, stroke, [&](double pu, double pv) -> const uint8_t* {
        const int col = static_cast<int>((pu + 150.0) * 0.5);
        const int row = pic.height - 1 - static_cast<int>((pv + 200.0) * 0.5);
        if (col < 0 || row < 0 || col >= pic.width || row >= pic.height) return nullptr;
        return pic.at(col, row);
      });
    }
  }
}

TEST_F(RingsPageTest, SvgRegionIsOnePathElement) {
  for (const int stroke : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "stroke " << stroke);
    std::vector<std::pair<double, double>> places;
    ASSERT_EQ(page({"SVG", "rings.svg"}, stroke, &places), 1);
    const std::string file = (dir_ / "rings.svg").string();
    const std::string svg = test::read_file(file);
    EXPECT_EQ(test::count(svg, "<path "), 1);
    const size_t at = svg.find("<path fill=\"#ff0000\" fill-rule=\"evenodd\"");
    ASSERT_NE(at, std::string::npos) << svg;
    const std::string element = svg.substr(at, svg.find("/>", at) - at);
    EXPECT_EQ(test::count(element, "M "), 4);
    EXPECT_EQ(test::count(element, " L "), 4);
    EXPECT_EQ(test::count(element, "stroke=\"none\""), stroke ? 0 : 1);
    // Inside the line group of the colour, whose stroke draws the rings.
    const size_t group = svg.rfind("<g ", at);
    ASSERT_NE(group, std::string::npos);
    EXPECT_EQ(svg.compare(group, 36, "<g fill=\"none\" stroke=\"#ff0000\" stro"), 0) << svg.substr(group, 80);
    if (!test::need_programs({"xmllint", "rsvg-convert"})) return;
    const test::ToolResult valid = test::run_tool("xmllint --noout --valid --nonet " + test::shell_quote(file));
    EXPECT_EQ(valid.rc, 0) << valid.output;
    EXPECT_EQ(valid.output, "");
    const std::string png = (dir_ / "rings.png").string();
    const test::ToolResult r = test::run_program({"rsvg-convert", "-o", png, file});
    ASSERT_EQ(r.rc, 0) << r.output;
    ASSERT_EQ(r.err, "");
    const test::Picture pic = test::read_png(png);
    ASSERT_EQ(pic.error, "");
    look(places, stroke, [&](double pu, double pv) -> const uint8_t* {
      const int col = static_cast<int>(pu), row = static_cast<int>(pv);
      if (col < 0 || row < 0 || col >= pic.width || row >= pic.height) return nullptr;
      return pic.at(col, row);
    });
  }
}

TEST_F(RingsPageTest, PngRegionIsFilledAndTheOutlineDeclined) {
  std::vector<std::pair<double, double>> places;
  // The picture never outlines a region: the kernel is to draw it.
  EXPECT_EQ(page({"PNG", "declined.png"}, 1, &places), 0);
  ASSERT_EQ(page({"PNG", "rings.png"}, 0, &places), 1);
  if (!test::need_pillow()) return;
  const test::PillowPicture declined = test::read_pillow((dir_ / "declined.png").string());
  ASSERT_TRUE(declined.read) << declined.output;
  const test::PillowPicture pic = test::read_pillow((dir_ / "rings.png").string());
  ASSERT_TRUE(pic.read) << pic.output;
  look(places, 0, [&](double pu, double pv) -> const uint8_t* {
    const int col = static_cast<int>(pu + 0.5), row = static_cast<int>(pv + 0.5);
    if (col < 0 || row < 0 || col >= pic.width || row >= pic.height) return nullptr;
    // Nothing was drawn on the page whose outline was declined.
    EXPECT_TRUE(background(declined.at(col, row)));
    return pic.at(col, row);
  });
}

// ---- What each writer writes ------------------------------------------------

class RingsWriterTest : public RingsPageTest {
 protected:
  PlotContext* open(const char* keyword, const char* file) {
    metafl(keyword);
    setfil(file);
    filmod("DELE");
    pdfmod("OFF", "COMP");
    tlvini();
    PlotContext* ctx = qqgctx();
    color("RED");
    return ctx;
  }
  static int rings(PlotContext* ctx, const Region& r, int stroke) {
    return ctx->draw.pdops->rings(ctx, r.x.data(), r.y.data(), r.start.data(),
                                  static_cast<int>(r.start.size()) - 1, stroke);
  }
};

// A ring with a repeated point and a point that is no number, a ring of
// one repeated point, and a ring of one point.
Region odd_region() {
  Region r;
  r.add({{400, 300}, {400, 300}, {1600, 300}, {1600, 1500}, {NAN, 900}, {400, 1500}, {400, 300}});
  r.add({{2000, 500}, {2000, 500}});
  r.add({{2100, 500}});
  return r;
}

TEST_F(RingsWriterTest, PdfPathFollowsThePathWriterOfThePage) {
  PlotContext* ctx = open("PDF", "writer.pdf");
  // A line still open on the page is stroked before the region.
  qqmove(ctx, 100, 100);
  qqdraw(ctx, 300, 100);
  qqflsh(ctx);
  const Region r = odd_region();
  auto point = [&](double x, double y, const char* op) {
    double u, v;
    qqdcnv(ctx, x, y, &u, &v);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %s\n", static_cast<double>(static_cast<float>(u)),
                  static_cast<double>(static_cast<float>(v)), op);
    return std::string(text);
  };
  // A move and a draw to the same point are the short dot of the page's
  // path writer; a later repeated point and the point that is no number
  // are left out; the ring of one point adds nothing.
  double u, v;
  qqdcnv(ctx, 400, 300, &u, &v);
  char dot[96];
  std::snprintf(dot, sizeof dot, "%.2f %.2f m\n%.2f %.2f l\n", u - 0.354, v, u + 0.354, v);
  std::string expected = "S\n" + std::string(dot) + point(1600, 300, "l") + point(1600, 1500, "l") +
                         point(400, 1500, "l") + point(400, 300, "l");
  qqdcnv(ctx, 2000, 500, &u, &v);
  std::snprintf(dot, sizeof dot, "%.2f %.2f m\n%.2f %.2f l\n", u - 0.354, v, u + 0.354, v);
  expected += dot;
  expected += "f*\n";
  ASSERT_EQ(rings(ctx, r, 0), 1);
  tlvfin();
  const std::string file = (dir_ / "writer.pdf").string();
  const test::PdfDoc doc = test::read_pdf(test::read_file(file));
  ASSERT_EQ(doc.error, "");
  const std::string content = doc.content(0);
  EXPECT_NE(content.find(expected), std::string::npos) << content << "\nexpected\n" << expected;
  if (test::need_programs({"qpdf", "pdfinfo"})) {
    EXPECT_EQ(test::validate_pdf(file), "");
  }
}

TEST_F(RingsWriterTest, PostScriptPathLeavesRepeatedPointsOut) {
  PlotContext* ctx = open("PS", "writer.ps");
  const Region r = odd_region();
  auto at = [&](double x, double y) {
    int u, v;
    double du, dv;
    qqdcnv(ctx, x, y, &du, &dv);
    u = std::isnan(du) ? 0 : static_cast<int>(du + 0.5);
    v = std::isnan(dv) ? 0 : static_cast<int>(dv + 0.5);
    return std::to_string(u) + " " + std::to_string(v);
  };
  // The first two points of a ring are kept as the path collector keeps
  // them, a later repeated one is not; a coordinate that is no number
  // becomes 0, as it does for the pen; a ring of two equal points is the
  // collector's dot.
  double u, v;
  qqdcnv(ctx, 2000, 500, &u, &v);
  const int du = static_cast<int>(u + 0.5), dv = static_cast<int>(v + 0.5);
  const std::string expected = at(400, 300) + " u " + at(400, 300) + " d " + at(1600, 300) + " d " +
                               at(1600, 1500) + " d " + at(NAN, 900) + " d " + at(400, 1500) + " d " +
                               at(400, 300) + " d " +
                               std::to_string(du - 2) + " cm " + std::to_string(dv) + " cm moveto " +
                               std::to_string(du + 2) + " " + std::to_string(dv) + " d gsave eofill grestore p ";
  ASSERT_EQ(rings(ctx, r, 1), 1);
  tlvfin();
  const std::string file = (dir_ / "writer.ps").string();
  const std::string ps = words(test::read_file(file));
  EXPECT_NE(ps.find(expected), std::string::npos) << ps << "\nexpected\n" << expected;
  if (test::need_programs({"gs"})) {
    const test::ToolResult g =
        test::run_program({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", file});
    EXPECT_EQ(g.rc, 0) << g.output;
    EXPECT_EQ(g.output, "");
  }
}

TEST_F(RingsWriterTest, SvgPathListsEveryRingAsASubpath) {
  PlotContext* ctx = open("SVG", "writer.svg");
  Region r;
  r.add({{400, 300}, {400, 300}, {1600, 300}, {1600, 1500}, {400, 1500}, {500, 1500}, {600, 1500}, {700, 1500},
         {400, 300}});
  r.add({{700, 600}, {1300, 600}, {1300, 1200}, {700, 600}});
  auto at = [&](double x, double y) {
    double u, v;
    qqdcnv(ctx, x, y, &u, &v);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f", u, v);
    return std::string(text);
  };
  // A line feed before every ring and after every fifth point of one; a
  // repeated point left out.
  const std::string expected = "d=\"\nM " + at(400, 300) + " L " + at(1600, 300) + " " + at(1600, 1500) + " " +
                               at(400, 1500) + " " + at(500, 1500) + "\n" + at(600, 1500) + " " + at(700, 1500) +
                               " " + at(400, 300) + "\nM " + at(700, 600) + " L " + at(1300, 600) + " " +
                               at(1300, 1200) + " " + at(700, 600) + "\"/>\n";
  ASSERT_EQ(rings(ctx, r, 0), 1);
  tlvfin();
  const std::string svg = test::read_file(dir_ / "writer.svg");
  EXPECT_NE(svg.find("<path fill=\"#ff0000\" fill-rule=\"evenodd\" stroke=\"none\" " + expected),
            std::string::npos)
      << svg << "\nexpected\n" << expected;
}

TEST_F(RingsWriterTest, RegionsTheWritersCannotTakeAreLeftToTheKernel) {
  struct Case {
    const char* keyword;
    const char* file;
  };
  for (const Case& c : {Case{"PDF", "odd.pdf"}, Case{"PS", "odd.ps"}, Case{"SVG", "odd.svg"}, Case{"PNG", "odd.png"}}) {
    SCOPED_TRACE(c.keyword);
    PlotContext* ctx = open(c.keyword, c.file);
    const Region r = region();
    // Ring starts that fall, and no rings at all.
    const int falling[3] = {0, 5, 2};
    EXPECT_EQ(ctx->draw.pdops->rings(ctx, r.x.data(), r.y.data(), falling, 2, 0), 0);
    EXPECT_EQ(ctx->draw.pdops->rings(ctx, r.x.data(), r.y.data(), r.start.data(), 0, 0), 0);
    if (std::string(c.keyword) == "SVG") {
      // A ring reaching out of the clip window, and more points than a
      // polygon element holds.
      Region out;
      out.add({{-50, 300}, {1600, 300}, {1600, 1500}, {-50, 300}});
      EXPECT_EQ(rings(ctx, out, 0), 0);
      Region many;
      for (int i = 0; i <= 100000; ++i) {
        many.x.push_back(1000 + 500 * std::cos(i * 1e-4));
        many.y.push_back(1000 + 500 * std::sin(i * 1e-4));
      }
      many.start.push_back(static_cast<int>(many.x.size()));
      EXPECT_EQ(rings(ctx, many, 0), 0);
    }
    tlvfin();
    const std::string text = test::read_file(dir_ / c.file);
    EXPECT_EQ(test::count(text, "<path"), 0);
    EXPECT_EQ(test::count(text, "eofill "), 0);
    EXPECT_EQ(test::count(text, "f*\n"), 0);
  }
  // Screens and the other formats have no rings operation.
  for (const int code : {72, 201, 211, 221, 231, 401, 701, 802}) {
    const DeviceOps* ops = qqdops(code);
    if (ops) {
      EXPECT_EQ(ops->rings, nullptr) << code;
    }
  }
}

}  // namespace
}  // namespace talvek
