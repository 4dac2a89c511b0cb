// What the PDF device writes into a page: lazy paths, dots, colours, fills,
// rectangles, line attributes, clip rectangles, characters, images, new
// pages and bookmarks; rendered pixels checked with poppler.
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/pen.h"
#include "formats/pdf_test_support.h"
#include "formats/pdf_writer.h"

namespace talvek {
namespace {

using test::count;
using test::PdfDoc;
using test::PdfObj;
using test::PdfTest;
using test::read_pdf;
using test::run_tool;
using test::validate_pdf;

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The page content written after a mark: everything drawn by the test.
class PdfContentTest : public PdfTest {
 protected:
  PlotContext* open(bool compressed = false) {
    start(compressed);
    ctx_ = qqgctx();
    qqpdfd(ctx_->ptr.ppdf, "%mark\n", -1);
    return ctx_;
  }
  std::string drawn() {
    end();
    const std::string c = page1();
    const size_t p = c.find("%mark\n");
    return p == std::string::npos ? "" : c.substr(p + 6);
  }
  PdfWriter* writer() { return ctx_->ptr.ppdf; }
  PlotContext* ctx_ = nullptr;
};

// ---- Paths ----------------------------------------------------------------------

TEST_F(PdfContentTest, PolylineIsWrittenLazilyAndStrokedLater) {
  PlotContext* ctx = open();
  qqpdfp(ctx, 5, 5, 3);
  qqpdfp(ctx, 10, 10, 3);  // moves alone write nothing
  qqpdfp(ctx, 20, 20, 2);
  qqpdfp(ctx, 30, 10.004, 2);
  EXPECT_EQ(writer()->npthop, 1);
  qqpdfd(writer(), "%before stroke\n", -1);
  qqpdfc(ctx, 128, 0, 255, 0);
  EXPECT_EQ(drawn(),
            "10.00 10.00 m\n20.00 20.00 l\n30.00 10.00 l\n%before stroke\n"
            "S\n0.502 0 1 RG\n");
}

TEST_F(PdfContentTest, DotsAndRepeatedPoints) {
  PlotContext* ctx = open();
  qqpdfp(ctx, 50, 50, 3);
  qqpdfp(ctx, 50, 50, 2);  // a move and a draw to the same point: a dot
  qqpdfp(ctx, 50, 50, 2);  // the same point again: nothing
  qqpdfp(ctx, 60, 50, 2);
  qqpdfp(ctx, 60, 50, 2);
  EXPECT_EQ(drawn(), "49.65 50.00 m\n50.35 50.00 l\n60.00 50.00 l\nS\n");
}

TEST_F(PdfContentTest, PenLinesOnTheTurnedPage) {
  open();
  line(100, 200, 1100, 200);
  line(1100, 200, 1100, 900);  // every move ends the path drawn before
  const double s = ctx_->core.xscale;
  char expected[200];
  std::snprintf(expected, sizeof expected, "%.2f %.2f m\n%.2f %.2f l\nS\n%.2f %.2f m\n%.2f %.2f l\nS\n", 200 * s,
                100 * s, 200 * s, 1100 * s, 200 * s, 1100 * s, 900 * s, 1100 * s);
  EXPECT_EQ(drawn(), expected);
  EXPECT_EQ(ctx_->core.nvect, 2u);
}

// ---- Colours, fills and rectangles ---------------------------------------------

TEST_F(PdfContentTest, ColourComponents) {
  PlotContext* ctx = open();
  qqpdfc(ctx, 0, 255, 128, 0);
  qqpdfc(ctx, 1, 254, 300, 1);
  setrgb(1.0, 0.5, 0.0);
  EXPECT_EQ(drawn(), "0 1 0.502 RG\n0.004 0.996 1 rg\n1 0.502 0 RG\n1 0.502 0 rg\n");
}

TEST_F(PdfContentTest, FilledPolygonIsClosedAndNotStroked) {
  PlotContext* ctx = open();
  shdpat(16);  // the solid pattern
  setrgb(0.0, 0.0, 1.0);
  double x[3] = {0, 1000, 0}, y[3] = {0, 0, 1000};
  qqfpol(ctx, x, y, 3);
  qqpdfp(ctx, 0, 0, 3);
  const double s = ctx->core.xscale;
  char expected[300];
  std::snprintf(expected, sizeof expected, "0 0 1 RG\n0 0 1 rg\n0.00 0.00 m\n0.00 %.2f l\n%.2f 0.00 l\nh\nf*\n",
                1000 * s, 1000 * s);
  EXPECT_EQ(drawn(), expected);
}

TEST_F(PdfContentTest, PolygonAfterARectangleIsFilledInTheCurrentColour) {
  PlotContext* ctx = open();
  shdpat(16);
  setrgb(1.0, 0.0, 0.0);
  qqfrec(ctx, 100, 100, 200, 300, 0x01FF0000);  // a blue rectangle
  double x[3] = {0, 1000, 0}, y[3] = {0, 0, 1000};
  qqfpol(ctx, x, y, 3);
  const std::string c = drawn();
  const size_t rect = c.find(" re\nf\n");
  ASSERT_NE(rect, std::string::npos);
  EXPECT_TRUE(has(c, "0 0 1 rg\n"));
  // The polygon gets the current colour (red) back before its path.
  EXPECT_EQ(c.find("1 0 0 rg\n", rect), rect + 6) << c;
}

TEST_F(PdfContentTest, RectanglesOnBothOrientations) {
  // The corners are rounded to hundredths of a point; width and height are
  // their differences.
  auto corner = [](double v) { return std::floor(v * 100.0 + 0.5) / 100.0; };
  PlotContext* ctx = open();
  const double s = ctx->core.xscale;
  qqfrec(ctx, 100, 200, 400, 300, 0x010000FF);
  char expected[200];
  std::snprintf(expected, sizeof expected, "1 0 0 rg\n%.2f %.2f %.2f %.2f re\nf\n", corner(200 * s),
                corner(100 * s), corner(300 * s) - corner(200 * s), corner(400 * s) - corner(100 * s));
  EXPECT_EQ(drawn(), expected);

  page(2100, 2970);  // upright page: no turn
  ctx = open();
  qqfrec(ctx, 100, 200, 400, 300, 0x010000FF);
  std::snprintf(expected, sizeof expected, "1 0 0 rg\n%.2f %.2f %.2f %.2f re\nf\n", corner(100 * s),
                corner((2969 - 300) * s), corner(400 * s) - corner(100 * s),
                corner((2969 - 200) * s) - corner((2969 - 300) * s));
  EXPECT_EQ(drawn(), expected);
}

TEST_F(PdfContentTest, NeighbouringRectanglesShareTheirEdges) {
  // Boxes of a colour bar: every box ends where the next begins, to the
  // hundredth of a point the file holds.
  PlotContext* ctx = open();
  const double b = 1599.0 / 254.0;  // boxes of a fractional size
  for (int i = 0; i < 254; ++i) qqfrec(ctx, 300, 500 + i * b, 385, 500 + (i + 1) * b, 1 + i);
  for (int i = 0; i < 254; ++i) qqfrec(ctx, 500 + i * b, 300, 500 + (i + 1) * b, 385, 1 + i);
  std::istringstream in(drawn());
  std::string line;
  std::vector<std::array<double, 4>> boxes;
  while (std::getline(in, line)) {
    std::array<double, 4> r{};
    char op[8] = "";
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %7s", &r[0], &r[1], &r[2], &r[3], op) == 5 &&
        std::string(op) == "re")
      boxes.push_back(r);
  }
  ASSERT_EQ(boxes.size(), 508u);
  int seams = 0;
  for (int i = 0; i + 1 < 254; ++i) {
    // Landscape page: the page is turned, plot y runs along x of the file.
    const auto &a = boxes[i], &n = boxes[i + 1];
    seams += std::lround((a[0] + a[2]) * 100) != std::lround(n[0] * 100);
    const auto &c = boxes[254 + i], &m = boxes[255 + i];
    seams += std::lround((c[1] + c[3]) * 100) != std::lround(m[1] * 100);
  }
  EXPECT_EQ(seams, 0);
}

TEST_F(PdfContentTest, ThinRectanglesAreWidened) {
  PlotContext* ctx = open();
  qqpdfp(ctx, 1, 1, 3);
  qqpdfp(ctx, 9, 9, 2);
  qqpdfr(ctx, 10, 20, 0, 5);
  qqpdfr(ctx, 10, 20, 5, -0.001);
  EXPECT_EQ(drawn(),
            "1.00 1.00 m\n9.00 9.00 l\nS\n"
            "9.65 20.00 0.71 5.00 re\nf\n"
            "10.00 19.65 5.00 0.71 re\nf\n");
}

// ---- Line attributes --------------------------------------------------------------

TEST_F(PdfContentTest, LineAttributes) {
  open();
  linwid(3);
  EXPECT_EQ(ctx_->draw.nlinwd, -3);
  lncap("ROUND");
  lnjoin("SHARP");
  lnmlt(3.0);
  penwid(0.5);
  hwmode("OFF", "LINE");
  linwid(4);
  // width 2n, cap, join with the miter limit 12 units (2 x 3 x 2), miter
  // limit 18 (3 x 6), penwid 0.5 (2.5 units) with the miter 15 (3 x 5);
  // hardware lines off: the width again as 5 units, and linwid 4 as 5 units
  EXPECT_EQ(drawn(), "0.850 w\n1 J\n0 j\n1.701 M\n2.551 M\n0.354 w\n2.126 M\n0.709 w\n0.709 w\n");
  EXPECT_EQ(ctx_->draw.nlinwd, 4);
}

// ---- Clip rectangles ------------------------------------------------------------------

TEST_F(PdfContentTest, ClipRectangleKeepsTheStateSetInside) {
  PlotContext* ctx = open();
  const double s = ctx->core.xscale;
  setrgb(1.0, 0.0, 0.0);
  qqvect(ctx, 100, 100, 16);
  qqvect(ctx, 1000, 800, 17);
  qqvect(ctx, 0, 0, 18);
  setrgb(0.0, 0.0, 1.0);
  linwid(5);
  qqvect(ctx, 200, 200, 16);
  qqvect(ctx, 300, 300, 17);
  qqvect(ctx, 0, 0, 18);  // a new clip: the old one ends first
  qqvect(ctx, 1 / s, 1 / s, 18);
  qqvect(ctx, 1 / s, 1 / s, 18);  // no clip in force: nothing
  char rect1[200], rect2[200];
  std::snprintf(rect1, sizeof rect1, "%.2f %.2f m\n%.2f %.2f l\n%.2f %.2f l\n%.2f %.2f l\nh W n\n", 100 * s,
                100 * s, 800 * s, 100 * s, 800 * s, 1000 * s, 100 * s, 1000 * s);
  std::snprintf(rect2, sizeof rect2, "%.2f %.2f m\n%.2f %.2f l\n%.2f %.2f l\n%.2f %.2f l\nh W n\n", 200 * s,
                200 * s, 300 * s, 200 * s, 300 * s, 300 * s, 200 * s, 300 * s);
  // After every Q the colours and the width set inside the clip come back.
  EXPECT_EQ(drawn(), std::string("1 0 0 RG\n1 0 0 rg\nq\n") + rect1 +
                         "0 0 1 RG\n0 0 1 rg\n1.417 w\n"
                         "Q\n0 0 1 RG\n0 0 1 rg\n1.417 w\nq\n" +
                         rect2 + "Q\n0 0 1 RG\n");
}

TEST_F(PdfContentTest, ClipIsClosedAtTheEndOfPagesAndDocuments) {
  PlotContext* ctx = open();
  qqvect(ctx, 100, 100, 16);
  qqvect(ctx, 1000, 800, 17);
  qqvect(ctx, 0, 0, 18);
  newpag();
  qqvect(ctx, 100, 100, 16);
  qqvect(ctx, 1000, 800, 17);
  qqvect(ctx, 0, 0, 18);
  line(0, 0, 100, 100);
  end();
  const PdfDoc d = doc();
  ASSERT_EQ(d.error, "");
  ASSERT_EQ(d.pages.size(), 2u);
  for (size_t p = 0; p < 2; ++p) {
    const std::string c = d.content(p);
    EXPECT_EQ(count(c, "q\n"), 1) << p;
    EXPECT_EQ(count(c, "Q\n"), 1) << p;
    EXPECT_LT(c.find("q\n"), c.find("Q\n"));
  }
  if (!test::need_programs({"qpdf", "pdfinfo"})) return;
  EXPECT_EQ(validate_pdf("talvek.pdf"), "");
}

// ---- Characters ------------------------------------------------------------------------

TEST_F(PdfContentTest, CharactersOfStandardFonts) {
  PlotContext* ctx = open();
  const double m[7] = {1, 0, 0, 1, 100, 200, 0.8};
  const double r[7] = {0.866, 0.5, -0.5, 0.866, 10, 20, 0.8};
  for (char ch : std::string("A()\\ ")) qqpdft(ctx, ch, m, 0.0, 4, 120);
  qqpdft(ctx, 127, m, 90.0, 4, 120);  // national characters in code page 1252
  qqpdft(ctx, 187, r, 30.0, 4, 120);
  qqpdft(ctx, 200, m, 0.0, 4, 120);  // beyond the national characters: a blank
  qqpdft(ctx, 'B', m, 0.0, 34, 100);  // another font closes the text object
  qqpdfp(ctx, 1, 1, 3);
  EXPECT_EQ(drawn(),
            "BT\n/F5 12.0 Tf\n80 Tz\n"
            "1 0 0 1 100.00 200.00 Tm\n(A) Tj\n"
            "1 0 0 1 100.00 200.00 Tm\n(\\50) Tj\n"
            "1 0 0 1 100.00 200.00 Tm\n(\\51) Tj\n"
            "1 0 0 1 100.00 200.00 Tm\n(\\134) Tj\n"
            "1 0 0 1 100.00 200.00 Tm\n( ) Tj\n"
            "0 1 -1 0 100.00 200.00 Tm\n(\\304) Tj\n"
            "0.87 0.50 -0.50 0.87 10.00 20.00 Tm\n(\\251) Tj\n"
            "1 0 0 1 100.00 200.00 Tm\n(\\40) Tj\n"
            "ET\nBT\n/F35 10.0 Tf\n80 Tz\n1 0 0 1 100.00 200.00 Tm\n(B) Tj\n"
            "ET\n");
}

TEST_F(PdfContentTest, FontObjectsAreWrittenOnceAndListedOnLaterPages) {
  PlotContext* ctx = open(true);
  const double m[7] = {1, 0, 0, 1, 100, 200, 1.0};
  qqpdft(ctx, 'A', m, 0.0, 4, 120);
  qqpdft(ctx, 'B', m, 0.0, 17, 120);
  newpag();  // the second page uses no font
  newpag();
  qqpdft(ctx, 'C', m, 0.0, 4, 120);
  end();
  const PdfDoc d = doc();
  ASSERT_EQ(d.error, "");
  ASSERT_EQ(d.pages.size(), 3u);
  int helvetica = 0, dingbats = 0;
  for (const auto& [num, o] : d.objects) {
    if (has(o.dict, "/BaseFont /Helvetica\n")) {
      EXPECT_EQ(helvetica, 0) << "written twice";
      helvetica = num;
      EXPECT_TRUE(has(o.dict, "/Encoding /WinAnsiEncoding\n"));
    }
    if (has(o.dict, "/BaseFont /ZapfDingbats\n")) {
      dingbats = num;
      EXPECT_FALSE(has(o.dict, "/Encoding"));
    }
  }
  ASSERT_GT(helvetica, 0);
  ASSERT_GT(dingbats, 0);
  // Written before the first page object.
  EXPECT_LT(helvetica, d.pages[0]);
  for (int p : d.pages) {
    const std::string& pg = d.objects.at(p).dict;
    EXPECT_TRUE(has(pg, "/Resources << /ProcSet [/PDF /Text]\n/Font <<\n")) << pg;
    EXPECT_TRUE(has(pg, "/F5 " + std::to_string(helvetica) + " 0 R\n")) << pg;
    EXPECT_TRUE(has(pg, "/F18 " + std::to_string(dingbats) + " 0 R\n")) << pg;
  }
  if (!test::need_programs({"qpdf", "pdfinfo"})) return;
  EXPECT_EQ(validate_pdf("talvek.pdf"), "");
}

// ---- Images --------------------------------------------------------------------------------

TEST_F(PdfContentTest, ImageObjectsAndTheirPlacement) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
    PlotContext* ctx = open(compressed);
    const unsigned char rgb[6] = {255, 0, 0, 0, 0, 255};
    qqpdfp(ctx, 0, 0, 14);  // no image yet: nothing
    qqpdfp(ctx, 1, 0, 15);
    qqpdfp(ctx, 2, 1, 10);
    qqpdfa(ctx, rgb, 3);
    qqpdfa(ctx, rgb + 3, 3);
    qqpdfa(ctx, rgb, 3);  // more than the image holds: dropped
    qqpdfp(ctx, 0, 0, 11);
    qqpdfp(ctx, 100, 50, 12);
    qqpdfp(ctx, 0, 0, 13);
    qqpdfp(ctx, 80, 40, 14);
    qqpdfp(ctx, 0, 0, 15);
    end();
    const PdfDoc d = doc();
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.contents.size(), 1u);
    ASSERT_EQ(d.contents[0].size(), 2u);  // the stream before and after the image
    const std::string c = d.content(0);
    EXPECT_TRUE(has(c, "%mark\nq\n1 0 0 1 100.00 50.00 cm\n0 1 -1 0 0 0 cm\n80.00 0 0 40.00 0 0 cm\n"
                       "/Image1 Do\nQ\n")) << c;
    int image = 0;
    for (const auto& [num, o] : d.objects)
      if (has(o.dict, "/Subtype /Image")) image = num;
    ASSERT_GT(image, 0);
    const PdfObj& img = d.objects.at(image);
    EXPECT_TRUE(has(img.dict, "   /Mask [255 255 255 255 255 255]\n"));
    EXPECT_TRUE(has(img.dict, "   /Width 2 /Height 1 /BitsPerComponent 8\n"));
    EXPECT_EQ(img.deflated, compressed);
    EXPECT_EQ(img.data, std::string(reinterpret_cast<const char*>(rgb), 6));
    const std::string& pg = d.objects.at(d.pages[0]).dict;
    EXPECT_TRUE(has(pg, "/Resources << /ProcSet [/PDF /ImageC]\n/XObject <<\n/Image1 " +
                            std::to_string(image) + " 0 R\n>>\n>>\n")) << pg;
    if (test::need_programs({"qpdf", "pdfinfo"})) {
      EXPECT_EQ(validate_pdf("talvek.pdf"), "");
    }
  }
}

TEST_F(PdfContentTest, MissingImageRowsAreWhite) {
  PlotContext* ctx = open(false);
  const unsigned char black[3] = {0, 0, 0};
  qqpdfp(ctx, 2, 2, 10);
  qqpdfa(ctx, black, 3);
  qqpdfp(ctx, 0, 0, 11);
  qqpdfp(ctx, 10, 10, 14);
  end();
  const PdfDoc d = doc();
  ASSERT_EQ(d.error, "");
  for (const auto& [num, o] : d.objects) {
    if (has(o.dict, "/Subtype /Image")) {
      EXPECT_EQ(o.data, std::string(3, '\0') + std::string(9, '\xff'));
    }
  }
}

TEST_F(PdfContentTest, NothingEntersTheDataOfAnImage) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "uncompressed");
    PlotContext* ctx = open(compressed);
    const unsigned char grey[3] = {128, 128, 128};
    // Drawing while the rows of an image come is left out; the end of the
    // document ends the image.
    qqpdfp(ctx, 1, 2, 10);
    qqpdfa(ctx, grey, 3);
    setrgb(1.0, 0.0, 0.0);
    line(0, 0, 1000, 1000);
    qqpdfr(ctx, 1, 1, 10, 10);
    const double m[7] = {1, 0, 0, 1, 100, 200, 1.0};
    qqpdft(ctx, 'A', m, 0.0, 4, 120);
    end();
    PdfDoc d = doc();
    ASSERT_EQ(d.error, "");
    for (const auto& [num, o] : d.objects) {
      if (has(o.dict, "/Subtype /Image")) {
        EXPECT_EQ(o.data, std::string("\x80\x80\x80\xff\xff\xff"));
      }
    }
    EXPECT_FALSE(has(d.content(0), "1 0 0 RG\n")) << d.content(0);
    // An image ready to be placed when the page ends: its saved state is closed.
    ctx = open(compressed);
    qqpdfp(ctx, 1, 1, 10);
    qqpdfa(ctx, grey, 3);
    qqpdfp(ctx, 0, 0, 11);
    newpag();
    end();
    d = doc();
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(test::count(d.content(0), "q\n"), test::count(d.content(0), "Q\n"));
    if (test::need_programs({"qpdf", "pdfinfo"})) {
      EXPECT_EQ(validate_pdf("talvek.pdf"), "");
    }
  }
}

// ---- New pages ----------------------------------------------------------------------------

TEST_F(PdfContentTest, NewPageStartsWithAttributesAndBackground) {
  scrmod("ERAS");
  open();
  setrgb(0.0, 1.0, 0.0);
  linwid(3);
  newpag();
  line(0, 0, 10, 10);
  end();
  const PdfDoc d = doc();
  ASSERT_EQ(d.error, "");
  ASSERT_EQ(d.pages.size(), 2u);
  const double s = qqgctx()->core.xscale;
  char expected[300];
  std::snprintf(expected, sizeof expected,
                "0 0 0 rg\n0.00 0.00 %.2f %.2f re\nf\n2 j\n2 J\n0.850 w\n0 1 0 RG\n0 1 0 rg\n", 2099 * s, 2969 * s);
  EXPECT_EQ(d.content(1).substr(0, std::strlen(expected)), expected);
  EXPECT_EQ(qqgctx()->core.npagnr, 2);
  EXPECT_EQ(qqgctx()->core.nnoflp, 0);
}

// ---- Bookmarks ---------------------------------------------------------------------------

struct Outline {
  std::string error;
  PdfDoc doc;
  int root = 0;
  std::vector<int> entries;  // object numbers in file order
  std::string field(int obj, const char* key) const { return PdfDoc::entry(doc.objects.at(obj).dict, key); }
  std::string ref(int k) const { return std::to_string(entries[static_cast<size_t>(k)]) + " 0 R"; }
};

Outline outline(const std::string& bytes) {
  Outline o;
  o.doc = read_pdf(bytes);
  if (!o.doc.error.empty()) {
    o.error = o.doc.error;
    return o;
  }
  const std::string r = PdfDoc::entry(o.doc.objects.at(1).dict, "Outlines");
  o.root = std::atoi(r.c_str());
  for (const auto& [num, obj] : o.doc.objects)
    if (has(obj.dict, "/Title (")) o.entries.push_back(num);
  return o;
}

TEST_F(PdfContentTest, BookmarksChapterSectionsChapter) {
  open();
  pdfmrk("Chapter 1", "CHAP");
  pdfmrk("Section 1.1", "sect");
  newpag();
  pdfmrk("Section 1.2", "SECT");
  pdfmrk("Chapter 2", "CHAP");
  end();
  const Outline o = outline(bytes());
  ASSERT_EQ(o.error, "");
  ASSERT_EQ(o.entries.size(), 4u);
  EXPECT_EQ(o.field(o.root, "Type"), "Outlines");
  EXPECT_EQ(o.field(o.root, "First"), o.ref(0));
  EXPECT_EQ(o.field(o.root, "Last"), o.ref(3));
  EXPECT_EQ(o.field(o.root, "Count"), "4");
  const int c1 = o.entries[0], s1 = o.entries[1], s2 = o.entries[2], c2 = o.entries[3];
  EXPECT_EQ(o.field(c1, "First"), o.ref(1));
  EXPECT_EQ(o.field(c1, "Last"), o.ref(2));
  EXPECT_EQ(o.field(c1, "Count"), "2");
  EXPECT_EQ(o.field(c1, "Next"), o.ref(3));
  EXPECT_EQ(o.field(c1, "Prev"), "");
  EXPECT_EQ(o.field(s1, "Parent"), o.ref(0));
  EXPECT_EQ(o.field(s1, "Next"), o.ref(2));
  EXPECT_EQ(o.field(s2, "Prev"), o.ref(1));
  EXPECT_EQ(o.field(s2, "Next"), "");
  EXPECT_EQ(o.field(c2, "Prev"), o.ref(0));
  EXPECT_EQ(o.field(c2, "First"), "");
  EXPECT_EQ(o.field(c2, "Parent"), std::to_string(o.root) + " 0 R");
  // Destinations: the page each bookmark was made on.
  const std::string h = std::to_string(782);
  EXPECT_TRUE(has(o.doc.objects.at(s1).dict, "/Dest [" + std::to_string(o.doc.pages[0]) + " 0 R /XYZ 0 " + h + " 0]"));
  EXPECT_TRUE(has(o.doc.objects.at(s2).dict, "/Dest [" + std::to_string(o.doc.pages[1]) + " 0 R /XYZ 0 " + h + " 0]"));
  EXPECT_TRUE(has(o.doc.objects.at(1).dict, "   /PageMode /UseOutlines\n"));
  if (!test::need_programs({"qpdf", "pdfinfo"})) return;
  EXPECT_EQ(validate_pdf("talvek.pdf"), "");
}

TEST_F(PdfContentTest, BookmarkTreesWithDeeperLevels) {
  struct Case {
    std::vector<const char*> levels;
    // For each entry: parent (-1 root), first, last child (-1 none), count,
    // prev, next (-1 none); then the root's last entry.
    std::vector<std::array<int, 6>> links;
    int root_last;
  };
  const Case cases[] = {
      // A run that ends deeper: the chapter's last child is the section.
      {{"CHAP", "SECT", "SUBS", "CHAP"},
       {{{-1, 1, 1, 2, -1, 3}}, {{0, 2, 2, 1, -1, -1}}, {{1, -1, -1, 0, -1, -1}}, {{-1, -1, -1, 0, 0, -1}}},
       3},
      // The last entry is no chapter: the root's last entry still is one.
      {{"CHAP", "SECT"}, {{{-1, 1, 1, 1, -1, -1}}, {{0, -1, -1, 0, -1, -1}}}, 0},
      // A level skipped under the second chapter.
      {{"CHAP", "SECT", "CHAP", "SUBS", "SECT"},
       {{{-1, 1, 1, 1, -1, 2}},
        {{0, -1, -1, 0, -1, -1}},
        {{-1, 3, 4, 2, 0, -1}},
        {{2, -1, -1, 0, -1, 4}},
        {{2, -1, -1, 0, 3, -1}}},
       2},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.levels.size());
    open();
    for (const char* level : cs.levels) pdfmrk(level, level);
    end();
    const Outline o = outline(bytes());
    ASSERT_EQ(o.error, "");
    ASSERT_EQ(o.entries.size(), cs.levels.size());
    auto ref = [&](int k) { return k < 0 ? std::string() : o.ref(k); };
    EXPECT_EQ(o.field(o.root, "Last"), ref(cs.root_last));
    for (size_t k = 0; k < cs.links.size(); ++k) {
      SCOPED_TRACE(k);
      const int obj = o.entries[k];
      const auto& l = cs.links[k];
      EXPECT_EQ(o.field(obj, "Parent"), l[0] < 0 ? std::to_string(o.root) + " 0 R" : ref(l[0]));
      EXPECT_EQ(o.field(obj, "First"), ref(l[1]));
      EXPECT_EQ(o.field(obj, "Last"), ref(l[2]));
      EXPECT_EQ(o.field(obj, "Count"), l[1] < 0 ? "" : std::to_string(l[3]));
      EXPECT_EQ(o.field(obj, "Prev"), ref(l[4]));
      EXPECT_EQ(o.field(obj, "Next"), ref(l[5]));
    }
    if (test::need_programs({"qpdf", "pdfinfo"})) {
      EXPECT_EQ(validate_pdf("talvek.pdf"), "");
    }
  }
}

TEST_F(PdfContentTest, BookmarkWarnings) {
  open();
  capture();
  pdfmrk("Lost", "SECT");
  pdfmrk("Odd", "BOOK");
  pdfmrk("A", "CHAP");
  pdfmrk("Too deep", "SUBS");  // no section before
  qqafst(1);
  pdfmrk("No memory", "CHAP");
  qqafst(0);
  const std::string out = captured();
  EXPECT_EQ(count(out, "Warning 131: Bad structure for bookmarks in pdfmrk!"), 2) << out;
  EXPECT_TRUE(has(out, "Warning 2: Incorrect parameter in pdfmrk!   (BOOK)")) << out;
  EXPECT_TRUE(has(out, "Warning 53: Not enough memory in pdfmrk!")) << out;
  EXPECT_EQ(writer()->nmarks, 1);
  end();
  capture();
  pdfmrk("After", "CHAP");
  EXPECT_TRUE(has(captured(), "Warning 3: Incorrect level in pdfmrk!"));
}

// Titles are PDF text strings: ASCII ones stay as they were written, every
// other one is UTF-16BE with its byte-order mark, made from the title's
// characters in the character code in force when the bookmark was made.
// qpdf reads the titles back decoded.
TEST_F(PdfContentTest, BookmarkTitlesAreTextStringsInTheirCharacterCode) {
  struct Case {
    const char* code;   // chacod at the bookmark
    const char* bytes;  // the title as the library gets it
    const char* raw;    // what the file holds between the parentheses
    const char* title;  // the title as UTF-8
  };
  const Case cases[] = {
      {"STAN", "Plain (a) \\ b\t~", "Plain \\050a\\051 \\134 b\t~", "Plain (a) \\ b\t~"},
      // A digit after an escaped character stays a digit of the title.
      {"STAN", "Alpha (1) \\2 x)34 (", "Alpha \\0501\\051 \\1342 x\\05134 \\050", "Alpha (1) \\2 x)34 ("},
      {"UTF8", "ASCII under UTF8", "ASCII under UTF8", "ASCII under UTF8"},
      // The internal codes of the national letters.
      {"STAN", "Gr\x84\x85" "e \x7f", "\\376\\377\\000G\\000r\\000\\374\\000\\337\\000e\\000 \\000\\304",
       "Grüße Ä"},
      {"ISO1", "5\xb0 (\xb1)", "\\376\\377\\0005\\000\\260\\000 \\000\\050\\000\\261\\000\\051", "5° (±)"},
      {"ISO2", "\xa3\xf3" "d\xbc", "\\376\\377\\001A\\000\\363\\000d\\001z", "Łódź"},
      {"KOI8", "\xf6\xc1\xc2\xc1", "\\376\\377\\004\\026\\0040\\0041\\0040", "Жаба"},
      // Beyond the basic plane: a surrogate pair; trailing blanks are kept.
      {"UTF8", "\xce\xa9 \xf0\x9f\x99\x82  ", "\\376\\377\\003\\251\\000 \\330=\\336B\\000 \\000 ", "Ω 🙂  "},
      // Bytes that are no UTF-8 keep the ASCII of the title.
      {"UTF8", "a\xff" "b", "\\376\\377\\000a\\377\\375\\000b", "a\xef\xbf\xbd" "b"},
  };
  open();
  capture();
  for (size_t i = 0; i < std::size(cases); ++i) {
    chacod(cases[i].code);
    pdfmrk(cases[i].bytes, "CHAP");
  }
  const std::string out = captured();
  EXPECT_TRUE(has(out, "Warning 174: Syntax error in UTF string in pdfmrk!")) << out;
  chacod("STAN");
  end();
  const Outline o = outline(bytes());
  ASSERT_EQ(o.error, "");
  ASSERT_EQ(o.entries.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].title);
    const std::string& dict = o.doc.objects.at(o.entries[i]).dict;
    EXPECT_TRUE(has(dict, std::string("<< /Title (") + cases[i].raw + ")\n")) << dict;
  }
  if (!test::need_programs({"qpdf", "pdfinfo"})) return;
  EXPECT_EQ(validate_pdf("talvek.pdf"), "");
  const test::ToolResult r = test::run_program({"qpdf", "--json", "--json-key=outlines", "talvek.pdf"});
  ASSERT_EQ(r.rc, 0) << r.output;
  // qpdf writes the titles as JSON strings: UTF-8, with the quote, the
  // backslash and control characters escaped.
  auto json = [](const std::string& s) {
    std::string j;
    for (char c : s) j += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : std::string(1, c);
    return "\"title\": \"" + j + "\"";
  };
  for (const Case& c : cases) EXPECT_TRUE(has(r.out, json(c.title))) << json(c.title) << "\n" << r.out;
}

TEST_F(PdfContentTest, BookmarksOnOtherOutputsAreIgnored) {
  metafl("VAZA");
  tlvini();
  capture();
  pdfmrk("Nothing", "CHAP");
  EXPECT_EQ(captured(), "");
  end();
}

// ---- Rendering ------------------------------------------------------------------------

struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  int at(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<size_t>(y * width + x)]); }
};

Gray read_pgm(const std::string& bytes) {
  Gray g;
  int maxval = 0, consumed = 0;
  if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &maxval, &consumed) != 3) return g;
  g.pixels = bytes.substr(static_cast<size_t>(consumed) + 1);
  if (g.pixels.size() != static_cast<size_t>(g.width * g.height)) g.width = g.height = 0;
  return g;
}

TEST_F(PdfContentTest, PopplerDrawsTheLineWhereItShouldBe) {
  if (!test::need_programs({"pdftoppm"})) return;
  PlotContext* ctx = open(true);
  setrgb(0.0, 0.0, 0.0);
  linwid(10);
  line(500, 1000, 2500, 1000);
  // A red square of one image pixel over 100 x 100 points at the lower
  // left of the displayed page.
  const unsigned char red[3] = {255, 0, 0};
  qqpdfp(ctx, 1, 1, 10);
  qqpdfa(ctx, red, 3);
  qqpdfp(ctx, 0, 0, 11);
  qqpdfp(ctx, 0, 0, 12);
  qqpdfp(ctx, 100, 100, 14);
  end();
  const test::ToolRun r = run_tool("pdftoppm -r 72 -gray -f 1 -l 1 talvek.pdf page");
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.err, "");
  const Gray g = read_pgm(test::read_file(dir_ / "page-1.pgm"));
  // The page is shown turned: plot coordinates times the scale are pixels.
  ASSERT_EQ(g.width, 782);
  ASSERT_EQ(g.height, 553);
  const double s = ctx->core.xscale;
  const int y = static_cast<int>(1000 * s);
  EXPECT_LT(g.at(400, y), 80);
  EXPECT_LT(g.at(static_cast<int>(600 * s), y), 80);
  EXPECT_LT(g.at(static_cast<int>(2400 * s), y), 80);
  EXPECT_GT(g.at(400, y - 8), 200);
  EXPECT_GT(g.at(400, y + 8), 200);
  EXPECT_GT(g.at(static_cast<int>(400 * s), y), 200);
  EXPECT_GT(g.at(static_cast<int>(2600 * s), y), 200);
  // The image: (0, 0) of the unturned page is the top left of the display.
  EXPECT_NEAR(g.at(50, 50), 76, 20);
  EXPECT_GT(g.at(150, 150), 200);
}

}  // namespace
}  // namespace talvek
