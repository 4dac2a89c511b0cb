// The PDF document layer: exact bytes of a small document, the cross-
// reference table read back independently, outside readers on every kind of
// document, compression, the stream split, page geometry, memory output
// with pdfbuf, opening failures and the life of the writer record.
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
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
using test::validate_pdf;

// ---- Exact bytes ------------------------------------------------------------

const char kGolden[] =
    "%PDF-1.3\n"
    "3 0 obj\n"
    "<< /Length 4 0 R >>\n"
    "stream\n"
    "0.709 w\n"
    "2 J\n"
    "2 j\n"
    "0 0 0 RG\n"
    "0 0 0 rg\n"
    "0.709 w\n"
    "1 0 0 RG\n"
    "1 0 0 rg\n"
    "28.35 28.35 m\n"
    "85.04 141.73 l\n"
    "S\n"
    "endstream\n"
    "endobj\n"
    "4 0 obj\n"
    "91\n"
    "endobj\n"
    "5 0 obj\n"
    "<<\n"
    "/Type /Page\n"
    "/MediaBox [0 0 171 284]\n"
    "/Parent 2 0 R\n"
    "/Rotate 90\n"
    "/Resources << /ProcSet [/PDF]\n"
    ">>\n"
    "/Contents 3 0 R\n"
    ">>\n"
    "endobj\n"
    "2 0 obj\n"
    "<< /Type /Pages /Kids [\n"
    "5 0 R\n"
    "] /Count 1\n"
    ">>\n"
    "endobj\n"
    "6 0 obj\n"
    "<< /Type /Outlines\n"
    "   /First 7 0 R\n"
    "   /Last 7 0 R\n"
    "   /Count 1\n"
    ">>\n"
    "endobj\n"
    "7 0 obj\n"
    "<< /Title (One \\0501\\051)\n"
    "   /Parent 6 0 R\n"
    "   /Dest [5 0 R /XYZ 0 284 0]\n"
    ">>\n"
    "endobj\n"
    "1 0 obj\n"
    "<< /Type /Catalog /Pages 2 0 R\n"
    "   /Outlines 6 0 R\n"
    "   /PageMode /UseOutlines\n"
    ">>\n"
    "endobj\n"
    "8 0 obj\n"
    "<< /CreationDate (D:19990705040500)\n"
    "/Producer (TALVEK 10.5)\n"
    ">>\n"
    "endobj\n"
    "xref\n"
    "0 9\n"
    "0000000000 65535 f \n"
    "0000000531 00000 n \n"
    "0000000301 00000 n \n"
    "0000000009 00000 n \n"
    "0000000152 00000 n \n"
    "0000000170 00000 n \n"
    "0000000360 00000 n \n"
    "0000000440 00000 n \n"
    "0000000625 00000 n \n"
    "trailer\n"
    "<< /Size 9 /Root 1 0 R /Info 8 0 R\n"
    ">>\n"
    "startxref\n"
    "703\n"
    "%%EOF\n";

// The expected text fixes every byte, so a change in any line's length also moves the offsets in
// the cross-reference table. Object 3 starts at 9 because the header line has 9 bytes. Object 4
// starts at 152: 9, then 35 bytes up to the stream data, the 91 bytes that object 4 states as the
// length, and 17 bytes for endstream and endobj.
TEST_F(PdfTest, GoldenSmallUncompressedDocument) {
  page(1001, 601);
  start(false);
  color("RED");
  // The page is turned, so x and y change places in the output. The end point (500, 300) becomes
  // "85.04 141.73": 300 * 72 / 254 = 85.04 comes first and 500 * 72 / 254 = 141.73 second.
  line(100, 100, 500, 300);
  // Parentheses delimit a PDF string, so the title must carry them as the octal escapes \050 and
  // \051. An escape takes at most three digits, which keeps the "1" after \050 a character of its
  // own.
  pdfmrk("One (1)", "CHAP");
  end();
  EXPECT_EQ(bytes(), kGolden);
  EXPECT_EQ(read_pdf(bytes()).error, "");
  if (!test::need_programs({"qpdf", "pdfinfo"})) return;
  EXPECT_EQ(validate_pdf("talvek.pdf"), "");
}

// ---- Every kind of document through the readers ----------------------------

struct Scenario {
  // The name goes into the failure trace, and draw runs between start and end with the current
  // context, so an entry must leave the plot open.
  const char* name;
  std::function<void(PlotContext*)> draw;
};

// The list is built on the first call and shared afterwards. Entries keep no state of their own,
// which lets each one be drawn twice, compressed and uncompressed.
const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> list = {
      {"empty", [](PlotContext*) {}},
      {"lines and colours",
       [](PlotContext*) {
         for (int i = 0; i < 50; ++i) {
           setclr(i * 5);
           line(10 * i, 20, 2900 - 10 * i, 2000);
         }
         // A line of no length: both ends are the same point, and the document must still be
         // valid.
         line(500, 500, 500, 500);
       }},
      {"pages and bookmarks",
       [](PlotContext*) {
         // The titles hold parentheses and a backslash, the characters that have a meaning of
         // their own inside a PDF string. The marks are spread over three pages, so the outline
         // has to point to different page objects.
         pdfmrk("Chapter (1)", "CHAP");
         line(0, 0, 1000, 1000);
         pdfmrk("Section \\ 1.1", "SECT");
         newpag();
         pdfmrk("Section 1.2", "SECT");
         pdfmrk("Part", "SUBS");
         newpag();
         pdfmrk("Chapter 2", "CHAP");
         line(0, 1000, 1000, 0);
       }},
      {"fills and rectangles",
       [](PlotContext* ctx) {
         double x[4] = {100, 900, 900, 100}, y[4] = {100, 100, 700, 900};
         shdpat(16);  // the solid pattern
         setclr(50);
         qqfpol(ctx, x, y, 4);
         qqfrec(ctx, 1000, 1000, 1500, 1200, 200);
         // The two x values are equal, so this rectangle has no width. The output must stay
         // readable for it too.
         qqfrec(ctx, 1600, 1000, 1600, 1200, 100);
       }},
      {"clip rectangle",
       [](PlotContext* ctx) {
         qqvect(ctx, 200, 200, 16);
         qqvect(ctx, 1200, 1200, 17);
         qqvect(ctx, 0, 0, 18);
         line(0, 0, 2000, 2000);
         // 1 / xscale is the plot length that comes to exactly 1 after scaling, whereas the
         // earlier call with code 18 passed 0. A line follows each of the two calls, so both
         // states are used for drawing.
         qqvect(ctx, 1 / ctx->core.xscale, 1 / ctx->core.xscale, 18);
         line(0, 2000, 2000, 0);
       }},
      {"image",
       [](PlotContext* ctx) {
         // Four pixels of three bytes each, red, green, blue and white, which matches the 2 by 2
         // size passed below: 2 * 2 * 3 = 12.
         const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
         qqpdfp(ctx, 1, 0, 15);
         qqpdfp(ctx, 2, 2, 10);
         qqpdfa(ctx, rgb, 12);
         qqpdfp(ctx, 0, 0, 11);
         qqpdfp(ctx, 100, 100, 12);
         qqpdfp(ctx, 0, 0, 13);
         qqpdfp(ctx, 80, 80, 14);
         qqpdfp(ctx, 0, 0, 15);
       }},
      {"text",
       [](PlotContext* ctx) {
         const double m[7] = {1, 0, 0, 1, 100, 200, 1.0};
         const char* text = "A (b) \\c";
         // Characters are passed one at a time, among them the parentheses and the backslash that
         // cannot stand unescaped in a PDF string.
         for (const char* p = text; *p; ++p) qqpdft(ctx, *p, m, 0.0, 4, 120);
         qqpdft(ctx, 127, m, 90.0, 0, 100);
         qqpdft(ctx, 187, m, 30.0, 17, 100);
         qqpdft(ctx, 200, m, 0.0, 34, 100);
         // A line directly after text makes the writer go back from text to path operators. PDF
         // does not carry the graphics state from one page to the next, so the character after
         // newpag needs its font selected again.
         line(0, 0, 100, 100);
         newpag();
         qqpdft(ctx, 'Z', m, 0.0, 4, 120);
       }},
      {"large page",
       [](PlotContext* ctx) {
         qqmove(ctx, 0, 0);
         // The remainders keep the points within 0 to 2899 and 0 to 1999 while scattering them,
         // for example (37, 53) for i = 1. All segments continue one path, because there is only
         // the single move before the loop.
         for (int i = 1; i <= 40000; ++i) qqdraw(ctx, (i * 37) % 2900, (i * 53) % 2000);
       }},
  };
  return list;
}

TEST_F(PdfTest, EveryKindOfDocumentIsReadBack) {
  // Without the outside programs the own reader still runs (the test is
  // then reported as skipped, or fails in CI).
  const bool tools = test::need_programs({"qpdf", "pdfinfo"});
  // Asked for separately, so that a machine without poppler still runs the qpdf checks.
  const bool render = test::need_programs({"pdftoppm"});
  for (const Scenario& s : scenarios()) {
    for (bool compressed : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (compressed ? ", compressed" : ", uncompressed"));
      start(compressed);
      s.draw(qqgctx());
      end();
      const PdfDoc d = doc();
      EXPECT_EQ(d.error, "");
      // Even the scenario that draws nothing must yield a page.
      EXPECT_GE(d.pages.size(), 1u);
      if (tools) {
        EXPECT_EQ(validate_pdf("talvek.pdf"), "");
      }
      if (render) {
        // Poppler reports content it cannot run on stderr.
        const test::ToolRun r = test::run_tool("pdftoppm -r 10 -gray talvek.pdf render");
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.err, "");
      }
    }
  }
}

// The counterpart to the tests that expect no error: it shows that the readers do object to a
// broken document. A PDF ends with its cross-reference table and trailer, so keeping the first two
// thirds loses both.
TEST_F(PdfTest, ATruncatedDocumentIsRejected) {
  start(true);
  line(0, 0, 1000, 1000);
  end();
  std::string f = bytes();
  ASSERT_EQ(read_pdf(f).error, "");
  f.resize(f.size() * 2 / 3);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the outside programs open it.
  std::ofstream("cut.pdf", std::ios::binary) << f;
  EXPECT_NE(read_pdf(f).error, "");
  if (!test::need_programs({"qpdf", "pdfinfo"})) return;
  EXPECT_NE(validate_pdf("cut.pdf"), "");
}

// ---- Structure -------------------------------------------------------------------

TEST_F(PdfTest, ObjectNumbersAndInformation) {
  start(true);
  end();
  const PdfDoc d = doc();
  ASSERT_EQ(d.error, "");
  EXPECT_NE(d.objects.at(1).dict.find("/Type /Catalog /Pages 2 0 R"), std::string::npos);
  EXPECT_NE(d.objects.at(2).dict.find("/Type /Pages"), std::string::npos);
  EXPECT_TRUE(d.objects.at(3).stream);
  ASSERT_EQ(d.contents.size(), 1u);
  EXPECT_EQ(d.contents[0], std::vector<int>{3});
  // The size counts entry 0 of the table as well, so the highest object number is size - 1. The
  // information object is therefore the last one numbered.
  EXPECT_EQ(d.info, d.size - 1);
  EXPECT_EQ(d.objects.at(d.info).dict,
            "<< /CreationDate (D:19990705040500)\n/Producer (TALVEK 10.5)\n>>\n");
  // An empty plot: the head of the first stream, then the defaults.
  EXPECT_EQ(d.content(0).substr(0, 16), "0.709 w\n2 J\n2 j\n");
}

// The same hundred lines are written twice, and the two documents may differ only in how the
// stream is stored. The uncompressed stream names object 4 for its length, which makes 7 table
// entries (0 to 6); the compressed one states its length in place and needs 6.
TEST_F(PdfTest, CompressionOnAndOff) {
  std::string content[2];
  for (int compressed = 0; compressed < 2; ++compressed) {
    start(compressed == 1);
    for (int i = 0; i < 100; ++i) line(i * 20, 0, 2000 - i * 20, 2000);
    end();
    const std::string f = bytes();
    const PdfDoc d = read_pdf(f);
    ASSERT_EQ(d.error, "");
    content[compressed] = d.content(0);
    const PdfObj& stream = d.objects.at(3);
    if (compressed) {
      EXPECT_TRUE(stream.deflated);
      EXPECT_EQ(PdfDoc::entry(stream.dict, "Length").find(" 0 R"), std::string::npos);
      // No length objects: catalog, pages, stream, page, information.
      EXPECT_EQ(d.size, 6);
      EXPECT_LT(f.size(), 2500u);
    } else {
      EXPECT_FALSE(stream.deflated);
      EXPECT_EQ(PdfDoc::entry(stream.dict, "Length"), "4 0 R");
      // The length object holds just the byte count and a newline, and it must agree with the data
      // actually found in the stream.
      EXPECT_EQ(d.objects.at(4).dict, std::to_string(stream.data.size()) + "\n");
      EXPECT_EQ(d.size, 7);
    }
  }
  // The reader returns the operators after inflating, so both ways of storing them must give
  // identical text.
  EXPECT_EQ(content[0], content[1]);
  EXPECT_EQ(count(content[0], " l\n"), 100);
}

TEST_F(PdfTest, APageOverTheStreamBufferGetsAContentsArray) {
  std::string content[2];
  for (int compressed = 0; compressed < 2; ++compressed) {
    start(compressed == 1);
    PlotContext* ctx = qqgctx();
    qqmove(ctx, 0, 0);
    // A line operator takes around 15 bytes, as "85.04 141.73 l" with its newline does, so 30000
    // of them exceed the 300000 bytes that one compressed stream may hold.
    for (int i = 1; i <= 30000; ++i) qqdraw(ctx, (i * 37) % 2900, (i * 53) % 2000);
    end();
    const PdfDoc d = doc();
    ASSERT_EQ(d.error, "");
    content[compressed] = d.content(0);
    ASSERT_EQ(d.pages.size(), 1u);
    if (compressed) {
      // Over 300000 bytes of operators: several streams, listed in order.
      EXPECT_GT(content[compressed].size(), 300000u);
      EXPECT_GE(d.contents[0].size(), 2u);
      EXPECT_NE(d.objects.at(d.pages[0]).dict.find("/Contents [\n"), std::string::npos);
      // The limit applies to the inflated operators, not to the bytes stored in the file. A reader
      // joins the streams of a contents array and allows a break only between tokens, hence the
      // check on the last byte below.
      for (int n : d.contents[0]) EXPECT_LE(d.objects.at(n).data.size(), 300000u);
      // Every stream ends with a whole operator line.
      for (int n : d.contents[0]) EXPECT_EQ(d.objects.at(n).data.back(), '\n');
    } else {
      // Without compression the page stays in one stream however long it gets; its length follows
      // in an object of its own.
      EXPECT_EQ(d.contents[0].size(), 1u);
    }
  }
  EXPECT_EQ(content[0], content[1]);
  if (!test::need_programs({"qpdf", "pdfinfo"})) return;
  // The compressed pass ran last, so the file now on disk is the one with the contents array.
  EXPECT_EQ(validate_pdf("talvek.pdf"), "");
}

// A page of several compressed streams: outside readers inflate every
// stream to the operators of the uncompressed document, and both documents
// render to the same pixels (poppler, and Ghostscript).
TEST_F(PdfTest, CompressedStreamsReadAndRenderLikeTheUncompressedDocument) {
  for (int compressed = 0; compressed < 2; ++compressed) {
    start(compressed == 1);
    PlotContext* ctx = qqgctx();
    for (int part = 0; part < 8; ++part) {
      // Each part has its own colour, 30 to 226, and its own column: part 0 covers x from 100 to
      // 379 and part 1 starts at 400. Operators lost or swapped at a stream boundary would
      // therefore show in the rendered pixels as well as in the text.
      setclr(30 + 28 * part);
      qqmove(ctx, 100 + 300 * part, 100);
      for (int i = 1; i <= 5000; ++i) qqdraw(ctx, 100 + 300 * part + (i * 37) % 280, 100 + (i * 53) % 1800);
    }
    qqfrec(ctx, 2500, 1500, 2900, 2000, 150);
    end();
    // Both documents are written under the same name, so each is moved away before the next pass
    // could replace it.
    std::filesystem::rename("talvek.pdf", compressed ? "z.pdf" : "u.pdf");
  }
  const PdfDoc z = doc("z.pdf"), u = doc("u.pdf");
  ASSERT_EQ(z.error, "");
  ASSERT_EQ(u.error, "");
  ASSERT_EQ(u.contents[0].size(), 1u);
  const std::string content = u.content(0);
  ASSERT_GT(content.size(), 300000u);
  // 40000 segments of around 15 bytes come to about 600000 bytes, more than two full streams, so
  // there is at least one stream with a neighbour on both sides.
  ASSERT_GE(z.contents[0].size(), 3u);
  for (int n : z.contents[0]) EXPECT_TRUE(z.objects.at(n).deflated) << n;
  EXPECT_EQ(z.content(0), content);
  // Content streams take deflate's fastest level: these scattered lines
  // shrink to well under half.
  EXPECT_LT(test::read_file("z.pdf").size() * 5, test::read_file("u.pdf").size() * 2);

  // The checks above need only the built-in reader and have already run when a missing program
  // ends the test here.
  if (!test::need_programs({"qpdf", "pdfinfo", "pdftoppm", "gs"})) return;
  EXPECT_EQ(validate_pdf("z.pdf"), "");
  EXPECT_EQ(validate_pdf("u.pdf"), "");
  // qpdf inflates each stream on its own.
  std::string inflated;
  // The pieces are appended in the order of the contents array, which is the order in which a
  // reader has to join them.
  for (int n : z.contents[0]) {
    const test::ToolRun r = test::run_tool("qpdf --show-object=" + std::to_string(n) + " --filtered-stream-data z.pdf");
    ASSERT_EQ(r.rc, 0) << r.err;
    inflated += r.out;
  }
  EXPECT_EQ(inflated, content);
  // The same pixels from both documents.
  std::string poppler[2], ghostscript[2];
  for (int k = 0; k < 2; ++k) {
    const std::string name = k ? "z" : "u";
    const test::ToolRun p = test::run_tool("pdftoppm -r 30 -gray " + name + ".pdf " + name);
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(p.err, "");  // poppler reports broken content here
    // pdftoppm adds the page number to the given prefix, so page one of u.pdf becomes u-1.pgm.
    poppler[k] = test::read_file(name + "-1.pgm");
    const test::ToolRun g =
        test::run_tool("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r30 -o " + name + ".gs.pgm " + name + ".pdf");
    EXPECT_EQ(g.rc, 0) << g.output;
    ghostscript[k] = test::read_file(name + ".gs.pgm");
  }
  // Two missing or empty images would compare equal, so the size is checked first. At 30 dots per
  // inch a page of 553 by 782 points is about 230 by 326 pixels, or some 75000 bytes in grey.
  ASSERT_GT(poppler[0].size(), 10000u);
  ASSERT_GT(ghostscript[0].size(), 10000u);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary images into the test
  // log.
  EXPECT_TRUE(poppler[0] == poppler[1]);
  EXPECT_TRUE(ghostscript[0] == ghostscript[1]);
  // Both show ink: the page is not blank in either (the background is black,
  // the lines coloured).
  EXPECT_NE(poppler[1].find_first_not_of(poppler[1].back()), std::string::npos);
}

// Without memory for the compressor or for its output, a stream is
// written as it is, with its length given directly, and the document stays
// sound.
TEST_F(PdfTest, StreamsWithoutMemoryToCompressAreWrittenAsTheyAre) {
  // The number says which allocation fails. It is set only after the drawing, so that the count
  // begins with what end() allocates, and it goes back to 0 before the document is read.
  for (int failing : {1, 2}) {
    SCOPED_TRACE(failing);
    start(true);
    line(0, 0, 1000, 1000);
    line(0, 1000, 1000, 0);
    // The first allocations from here on: the compressor, its output buffer.
    qqafst(failing);
    end();
    qqafst(0);
    const PdfDoc d = doc();
    ASSERT_EQ(d.error, "");
    const PdfObj& stream = d.objects.at(3);
    EXPECT_FALSE(stream.deflated);
    // The fallback still states the length in place, unlike a document started without
    // compression, which refers to a length object. The two kinds of uncompressed stream must not
    // be mixed up here.
    EXPECT_EQ(PdfDoc::entry(stream.dict, "Length"), std::to_string(stream.data.size()));
    EXPECT_EQ(count(stream.data, " l\n"), 2);
    EXPECT_EQ(d.size, 6);  // no length object
    if (test::need_programs({"qpdf", "pdfinfo"})) EXPECT_EQ(validate_pdf("talvek.pdf"), "");
  }
}

// ---- Page geometry ------------------------------------------------------------------

TEST_F(PdfTest, PageSizeScaleAndRotation) {
  // Each case gives a page size in plot units, the two modes, and the media box, rotation and
  // scale expected from them.
  struct Case {
    int nx, ny;
    const char* pagmode;
    const char* sclmode;
    const char* media;
    bool rotated;
    double scale;
  };
  // PDF counts 72 points to the inch and a plot unit is a tenth of a millimetre, 254 to the inch,
  // so an unscaled unit is about 0.2835 points. The scales below divide by the size less one, as
  // the last coordinate of 2100 units is 2099: 1950 * 72 / 254 = 552.76, rounded up to the 553 of
  // the media box.
  const double s72 = 72.0 / 254.0;
  const Case cases[] = {
      // The default landscape page is turned onto upright paper.
      {2970, 2100, "LAND", "DOWN", "[0 0 553 782]", true, 3900 * 0.5 * s72 / 2099},
      {2100, 2970, "LAND", "DOWN", "[0 0 553 782]", false, 3900 * 0.5 * s72 / 2099},
      // Page mode NONE keeps a wide page as it is.
      {1001, 601, "NONE", "DOWN", "[0 0 284 171]", false, s72},
      // A small page stays at its size when scaled DOWN, fills the paper FULL.
      {1001, 601, "LAND", "FULL", "[0 0 477 794]", true, 5600 * 0.5 * s72 / 1000},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(std::string(cs.media) + " " + cs.pagmode + " " + cs.sclmode);
    // Every pass sets size, page mode and scale mode, so no case depends on what the one before it
    // left behind.
    page(cs.nx, cs.ny);
    pagmod(cs.pagmode);
    sclmod(cs.sclmode);
    start(true);
    EXPECT_NEAR(qqgctx()->core.xscale, cs.scale, 1e-12);
    end();
    const PdfDoc d = doc();
    ASSERT_EQ(d.error, "");
    const std::string& pg = d.objects.at(d.pages[0]).dict;
    EXPECT_NE(pg.find(std::string("/MediaBox ") + cs.media + "\n"), std::string::npos) << pg;
    // Compares both ways: a page that is not turned must have no Rotate entry at all.
    EXPECT_EQ(pg.find("/Rotate 90\n") != std::string::npos, cs.rotated);
  }
}

TEST_F(PdfTest, BlackBackgroundUnlessReversed) {
  for (const char* mode : {"ERAS", "AUTO", "REVE"}) {
    SCOPED_TRACE(mode);
    scrmod(mode);
    start(false);
    end();
    // The background is a filled rectangle of the full media box, 553 by 782 points, with black
    // set directly before it. Searching for the colour and the rectangle together avoids a match
    // on an unrelated black.
    const bool black = page1().find("0 0 0 rg\n0.00 0.00 553.00 782.00 re\nf\n") != std::string::npos;
    EXPECT_EQ(black, std::string(mode) == "ERAS");
  }
}

// ---- Memory output and pdfbuf ------------------------------------------------------

TEST_F(PdfTest, MemoryDocumentEqualsTheFileDocument) {
  start(true);
  line(0, 0, 1000, 1000);
  pdfmrk("Mark", "CHAP");
  end();
  const std::string file = bytes();
  // The file of the first plot has to go, or the later check that the memory plot creates none
  // would find it.
  std::filesystem::remove("talvek.pdf");

  start(true, true);
  line(0, 0, 1000, 1000);
  pdfmrk("Mark", "CHAP");
  capture();
  tlvfin();
  const std::string protocol = captured();
  EXPECT_FALSE(std::filesystem::exists("talvek.pdf"));
  // Nothing was written to a file: the protocol names none.
  EXPECT_NE(protocol.find("Metafile:"), std::string::npos) << protocol;
  EXPECT_EQ(protocol.find("talvek.pdf"), std::string::npos) << protocol;

  // With a size of 0 the call only returns the length and leaves the document in memory, so the
  // next call can still copy it. Equality with the file depends on both plots having the same
  // creation date.
  const int n = pdfbuf(nullptr, 0);
  ASSERT_EQ(n, static_cast<int>(file.size()));
  std::string buffer(static_cast<size_t>(n), '\0');
  EXPECT_EQ(pdfbuf(buffer.data(), n), n);
  EXPECT_EQ(buffer, file);
}

// Each case brings the library into one state, calls pdfbuf once and compares the result and the
// printed warning. In n and in result, -1 stands for the actual document size, which is known only
// after prepare has run.
TEST_F(PdfTest, PdfbufCases) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    int n;  // -1: the exact size
    int result;
    const char* warning;
  };
  auto memory_plot = [this] {
    start(true, true);
    line(0, 0, 100, 100);
    end();
  };
  const Case cases[] = {
      {"not PDF", [this] { metafl("VAZA"); tlvini(); end(); }, 10, 0,
       "Warning 127: Output format is not PDF in pdfbuf!"},
      {"buffer output off", [this] { start(true, false); end(); }, 10, 0,
       "Warning 128: Buffer output is not enabled for PDF in pdfbuf!"},
      {"nothing written", [] { metafl("PDF"); pdfmod("ON", "BUFF"); }, 10, 0,
       "Warning 129: Internal PDF buffer is empty in pdfbuf!"},
      {"size", memory_plot, 0, -1, ""},
      {"buffer too small", memory_plot, 100, 0, "Warning 130: Buffer too small for PDF file in pdfbuf!"},
      {"exact", memory_plot, -1, -1, ""},
      {"second call",
       [&] {
         // A successful copy releases the document, so the call under test finds nothing left even
         // though its buffer is large enough.
         memory_plot();
         std::string b(100000, '\0');
         ASSERT_GT(pdfbuf(b.data(), 100000), 0);
       },
       100000, 0, "Warning 129: Internal PDF buffer is empty in pdfbuf!"},
      {"inside a plot", [this] { start(true, true); }, 10, 0, "Warning 3: Incorrect level in pdfbuf!"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    // Options, level and writer of the previous case would otherwise carry over into this one.
    test::reset_library();
    cs.prepare();
    PdfWriter* w = qqgctx()->ptr.ppdf;
    // Read before the call, because a successful copy empties the buffer. Where no writer or no
    // document exists, the size counts as 0.
    const int size = (w && w->nmemln > 0) ? static_cast<int>(w->nmemln) : 0;
    const int n = cs.n == -1 ? size : cs.n;
    // At least one byte, so that the size query with n = 0 also passes a real buffer.
    std::string buffer(static_cast<size_t>(std::max(n, 1)), '\0');
    capture();
    const int got = pdfbuf(buffer.data(), n);
    const std::string out = captured();
    EXPECT_EQ(got, cs.result == -1 ? size : cs.result);
    if (*cs.warning)
      EXPECT_NE(out.find(cs.warning), std::string::npos) << out;
    else
      EXPECT_EQ(out, "");
    if (std::string(cs.name) == "exact") {
      EXPECT_EQ(buffer.substr(0, 9), "%PDF-1.3\n");
      EXPECT_EQ(read_pdf(buffer).error, "");
    }
    // The case inside a plot leaves it open, and it is closed here before the next reset.
    if (qqgctx()->core.nlevel != 0) end();
  }
}

TEST_F(PdfTest, LostMemoryOutputIsReportedAsNoMemory) {
  start(false, true);
  PlotContext* ctx = qqgctx();
  // The first allocation from now on is the growth of the memory buffer.
  qqafst(1);
  qqmove(ctx, 0, 0);
  // 60000 segments, around 900000 bytes, are more than the memory buffer obtained at the start can
  // hold, so it has to grow while the allocation is set to fail.
  for (int i = 1; i <= 60000; ++i) qqdraw(ctx, (i * 37) % 2900, (i * 53) % 2000);
  qqafst(0);
  end();
  // The loss is only recorded while drawing. pdfbuf then refuses with a result of 0 instead of
  // handing out a document with a gap in it.
  EXPECT_EQ(ctx->ptr.ppdf->nmemov, 1);
  capture();
  EXPECT_EQ(pdfbuf(nullptr, 0), 0);
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 53: Not enough memory in pdfbuf!"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning 51"), std::string::npos);
}

TEST_F(PdfTest, MemoryDocumentGrowsPastItsFirstBuffer) {
  start(false, true);
  PlotContext* ctx = qqgctx();
  qqmove(ctx, 0, 0);
  for (int i = 1; i <= 100000; ++i) qqdraw(ctx, (i * 37) % 2900, (i * 53) % 2000);
  end();
  const int n = pdfbuf(nullptr, 0);
  // Makes sure that the document really outgrew the first buffer; otherwise the test would pass
  // without any growth taking place.
  ASSERT_GT(n, 3 * kPdfMemoryStep);
  std::string buffer(static_cast<size_t>(n), '\0');
  ASSERT_EQ(pdfbuf(buffer.data(), n), n);
  const PdfDoc d = read_pdf(buffer);
  ASSERT_EQ(d.error, "");
  // Every one of the 100000 segments must be there once, so nothing was lost or doubled when the
  // buffer was enlarged.
  EXPECT_EQ(count(d.content(0), " l\n"), 100000);
}

// ---- Options ---------------------------------------------------------------------------

TEST_F(PdfTest, PdfmodOptions) {
  // The options are bits of npdfop: compression is 1 and buffer output is 2, so both together give
  // 3. The steps below go 0, 2, 3, and show that upper and lower case are treated alike.
  PlotContext* ctx = qqlevl(0, 0, "test");
  pdfmod("off", "comp");
  EXPECT_EQ(ctx->core.npdfop, 0u);
  pdfmod("ON", "BUFFER");
  EXPECT_EQ(ctx->core.npdfop, 2u);
  pdfmod("on", "Comp");
  EXPECT_EQ(ctx->core.npdfop, 3u);
  capture();
  // Once an unknown option and once an unknown switch: each is reported with the offending word
  // and leaves the bits at 3.
  pdfmod("ON", "SIZE");
  pdfmod("MAYBE", "COMP");
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in pdfmod!   (SIZE)"), std::string::npos) << out;
  EXPECT_NE(out.find("Warning 2: Incorrect parameter in pdfmod!   (MAYBE)"), std::string::npos) << out;
  EXPECT_EQ(ctx->core.npdfop, 3u);
  metafl("PDF");
  tlvini();
  capture();
  // After tlvini the plot is open and the options are fixed, so a valid request is turned down as
  // well.
  pdfmod("OFF", "COMP");
  EXPECT_NE(captured().find("Warning 3: Incorrect level in pdfmod!"), std::string::npos);
  EXPECT_EQ(ctx->core.npdfop, 3u);
  end();
}

// ---- Opening failures and the writer's life ------------------------------------------------

TEST_F(PdfTest, FileThatCannotBeOpened) {
  metafl("PDF");
  setfil("no/such/folder/plot.pdf");
  capture();
  tlvini();
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 36: File error in tlvini!"), std::string::npos) << out;
  // A failed opening leaves the level at 0, as if tlvini had not been called, so there is no plot
  // to end.
  EXPECT_EQ(qqgctx()->core.nlevel, 0);
}

TEST_F(PdfTest, ExistingFilePolicy) {
  std::ofstream("talvek.pdf") << "keep";
  metafl("PDF");
  filmod("BREA");
  capture();
  tlvini();
  EXPECT_NE(captured().find("Warning 169: Plotfile does exist in tlvini!"), std::string::npos);
  EXPECT_EQ(qqgctx()->core.nlevel, 0);
  // The refused tlvini leaves the library usable: only the policy is changed before the second
  // attempt. With COUN the new document goes to talvek_1.pdf and the existing file keeps its
  // content.
  filmod("COUN");
  tlvini();
  end();
  EXPECT_EQ(test::read_file("talvek.pdf"), "keep");
  EXPECT_EQ(read_pdf(bytes("talvek_1.pdf")).error, "");
}

TEST_F(PdfTest, MemoryOutputLeavesFilesAlone) {
  // A document kept in memory writes no file: the policy neither refuses
  // it (BREA) nor deletes a file of the same name (DELE).
  std::ofstream("talvek.pdf") << "keep";
  metafl("PDF");
  pdfmod("ON", "BUFF");
  for (const char* mode : {"BREA", "DELE"}) {
    filmod(mode);
    capture();
    tlvini();
    EXPECT_EQ(qqgctx()->core.nlevel, 1) << mode;
    tlvfin();
    // Drops the printed protocol, so that each pass begins with a new capture.
    captured();
    EXPECT_GT(pdfbuf(nullptr, 0), 0) << mode;
    EXPECT_EQ(test::read_file("talvek.pdf"), "keep") << mode;
  }
}

TEST_F(PdfTest, NoMemoryForTheWriter) {
  metafl("PDF");
  qqlevl(0, 0, "test");
  // Set just before tlvini, with the context already in place, so that the failure strikes while
  // the plot is being opened. Neither an open level nor a file may remain.
  qqafst(1);
  capture();
  tlvini();
  const std::string out = captured();
  qqafst(0);
  EXPECT_NE(out.find("Warning 53: Not enough memory in tlvini!"), std::string::npos) << out;
  EXPECT_EQ(qqgctx()->core.nlevel, 0);
  EXPECT_FALSE(std::filesystem::exists("talvek.pdf"));
}

TEST_F(PdfTest, ObjectTableThatCannotGrowIsReported) {
  // Must be uncompressed, as a compressed page has no length object. Numbers 1 and 2 go to the
  // catalog and the page tree, so 32 pages end at 2 + 32 * 3 = 98 and the 33rd would need 99 to
  // 101.
  start(false);
  // Three objects a page (stream, length, page): the table of 100 entries
  // grows on the 33rd page, and that allocation fails.
  qqafst(1);
  for (int i = 0; i < 40; ++i) newpag();
  qqafst(0);
  capture();
  // The failure happened during newpag, but it is tlvfin that reports it, which is why capturing
  // starts only here.
  tlvfin();
  const std::string out = captured();
  EXPECT_NE(out.find("Warning 53: Not enough memory in tlvfin!"), std::string::npos) << out;
}

TEST_F(PdfTest, WriterLivesAcrossPlotsAndGoesWithTheContext) {
  start(true, true);
  end();
  PdfWriter* w = qqgctx()->ptr.ppdf;
  ASSERT_NE(w, nullptr);
  // The finished document stays in memory after the plot has ended, since pdfbuf is called later.
  EXPECT_NE(w->pmembf, nullptr);
  EXPECT_EQ(w->pobjof, nullptr);  // the object tables end with the document
  start(true, true);
  // The second plot reuses the writer record, and the document left from the first plot does not
  // stand in its way.
  EXPECT_EQ(qqgctx()->ptr.ppdf, w);
  end();
  // delglb frees the writer with the document still in memory.
  delglb();
  EXPECT_EQ(qqgctx(), nullptr);
  // A plot still open when the context goes: its file is closed and freed.
  start(true);
  line(0, 0, 10, 10);
  test::reset_library();
  EXPECT_EQ(qqgctx(), nullptr);
}

TEST_F(PdfTest, ThreadModeFreesTheWriters) {
  // In thread mode the contexts belong to the thread set, so thrfin, and not delglb, has to free
  // the writer and the document it still holds.
  thrini(2);
  start(true, true);
  end();
  EXPECT_NE(qqgctx()->ptr.ppdf, nullptr);
  thrfin();
  EXPECT_EQ(qqgctx(), nullptr);
}

}  // namespace
}  // namespace talvek
