// The IPE XML writer: exact bytes of small documents, paths, pages, pen
// widths, fills, the LaTeX escapes of labels; every file written is checked
// by xmllint, and ipetoipe converts documents to PDF.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/pen.h"
#include "formats/ipe.h"
#include "formats/xml_file_test.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::read_file;

// The head of a document of the default page.
const char kHead[] =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE ipe SYSTEM \"ipe.dtd\">\n"
    "<ipe version=\"70010\" creator=\"Talvek 11.5\">\n"
    "<info created=\"D:19700101000000\" modified=\"D:19700101000000\"/>\n"
    "<preamble>\\usepackage[T1]{fontenc}\\usepackage{textcomp,times,graphicx}</preamble>\n"
    "<ipestyle name=\"basic\">\n"
    "<layout paper=\"842 595\" frame=\"842 595\" origin=\"0 0\"/>\n"
    "</ipestyle>\n"
    "<page>\n"
    "<layer name=\"alpha\"/>\n"
    "<view layers=\"alpha\" active=\"alpha\"/>\n";

// Closes the page and the document. kHead followed directly by this is what an empty plot gives.
const char kEnd[] = "</page>\n</ipe>\n";

// Fixture for the tests below: open() starts a plot and makes ctx usable, and end() closes it and
// returns the text of the file. Expected coordinates are plot units times 72 / 254, with y counted
// from the bottom unless the page is turned.
class IpeTest : public test::XmlFileTest {
 protected:
  IpeTest() : XmlFileTest("IPE", "talvek.ipe") {}
  // The body between the head and the end of a document of the default page.
  static std::string body(const std::string& file) { return between(file, kHead, kEnd); }
  // Runs ipetoipe -pdf with its LaTeX work folder inside the test folder.
  test::ToolResult to_pdf(const std::string& ipe, const std::string& pdf) {
    // The folder is made before ipetoipe runs, and IPELATEXDIR is set for that one command only.
    // The paths are quoted because the line goes through a shell.
    const std::string latex = (dir_ / "latexrun").string();
    return test::run_tool("mkdir -p " + test::shell_quote(latex) + " && IPELATEXDIR=" + test::shell_quote(latex) +
                          " ipetoipe -pdf " + test::shell_quote(ipe) + " " + test::shell_quote(pdf));
  }
};

TEST_F(IpeTest, GoldenSmallDocument) {
  // The last column and row are 1000 and 600; times 72 / 254 they give 283.5 and 170.1, printed in
  // the layout as whole points, 283 and 170.
  page(1001, 601);
  open();
  // y is turned: (600 - 100) * 72 / 254 = 141.7. The default pen of 2.5 plot units is 0.709
  // points.
  line(100, 100, 500, 300);
  // A path has one colour, so this call must end the black path before the red one begins.
  setrgb(1, 0, 0);
  qqmove(ctx, 10, 20);
  qqdraw(ctx, 30, 40);
  // Fractions of a plot unit survive: y 20.5 gives 164.3 where y 20 gives 164.4. The move and its
  // two draws share one path element.
  qqdraw(ctx, 50, 20.5);
  // The width is an attribute of the path too, so a new element begins although the colour stays
  // red: 5 * 72 / 254 = 1.417.
  linwid(5);
  line(700, 500, 800, 500);
  // The rectangle brings its own colour and is written without a stroke, its first corner repeated
  // at the end to close the outline.
  qqfrec(ctx, 900, 100, 950, 150, intrgb(0, 0, 1));
  EXPECT_EQ(end(),
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE ipe SYSTEM \"ipe.dtd\">\n"
            "<ipe version=\"70010\" creator=\"Talvek 11.5\">\n"
            "<info created=\"D:19700101000000\" modified=\"D:19700101000000\"/>\n"
            "<preamble>\\usepackage[T1]{fontenc}\\usepackage{textcomp,times,graphicx}</preamble>\n"
            "<ipestyle name=\"basic\">\n"
            "<layout paper=\"283 170\" frame=\"283 170\" origin=\"0 0\"/>\n"
            "</ipestyle>\n"
            "<page>\n"
            "<layer name=\"alpha\"/>\n"
            "<view layers=\"alpha\" active=\"alpha\"/>\n"
            "<path layer=\"alpha\" stroke=\"0 0 0\" pen=\"0.709\">\n"
            "28.3 141.7 m\n"
            "141.7 85.0 l\n"
            "</path>\n"
            "<path layer=\"alpha\" stroke=\"1 0 0\" pen=\"0.709\">\n"
            "2.8 164.4 m\n"
            "8.5 158.7 l\n"
            "14.2 164.3 l\n"
            "</path>\n"
            "<path layer=\"alpha\" stroke=\"1 0 0\" pen=\"1.417\">\n"
            "198.4 28.3 m\n"
            "226.8 28.3 l\n"
            "</path>\n"
            "<path layer=\"alpha\" fill=\"0 0 1\">\n"
            "255.1 127.6 m\n"
            "255.1 141.7 l\n"
            "269.3 141.7 l\n"
            "269.3 127.6 l\n"
            "255.1 127.6 l\n"
            "</path>\n"
            "</page>\n"
            "</ipe>\n");
}

TEST_F(IpeTest, ScaleAndPaper) {
  open();
  EXPECT_EQ(ctx->core.nbpp, 24);
  // 254 plot units make 72 points, one inch, so a plot unit is a tenth of a millimetre.
  EXPECT_DOUBLE_EQ(ctx->core.xscale, 72.0 / 254.0);
  EXPECT_DOUBLE_EQ(qqipes(ctx)->xipepw, 2.5 * 72.0 / 254.0);
  EXPECT_EQ(end(), std::string(kHead) + kEnd);  // an empty plot: the head and the end
}

TEST_F(IpeTest, TurnedPageHasTurnedPaper) {
  pagmod("PORT");
  open();
  // Nothing is turned back on this page: plot x 500 is simply 141.7 points up.
  line(100, 100, 500, 100);
  const std::string file = end();
  // x from y, y from x: the drawing spans 595 points across and 842 up.
  EXPECT_NE(file.find("<layout paper=\"595 842\" frame=\"595 842\" origin=\"0 0\"/>\n"), std::string::npos);
  EXPECT_NE(file.find("28.3 28.3 m\n28.3 141.7 l\n"), std::string::npos) << file;
}

// A path needs at least one draw. A move only replaces the start point that was waiting, and
// neither the colour change nor the end of the plot may write that point out.
TEST_F(IpeTest, LonePointsWriteNothing) {
  open();
  qqvect(ctx, 10, 10, 3);
  qqvect(ctx, 20, 20, 3);
  setclr(50);
  qqvect(ctx, 30, 30, 3);
  EXPECT_EQ(body(end()), "");
}

TEST_F(IpeTest, ColourChangeContinuesTheLine) {
  open();
  // Row 2099 is the last of the default page and so lies at 0.0 in the file.
  qqvect(ctx, 0, 2099, 3);
  qqvect(ctx, 254, 2099, 2);
  setrgb(0, 1, 0);
  // No move comes after the colour change, so the writer has to repeat the point reached, 72.0
  // 0.0, as the start of the green path; otherwise the line would have a gap.
  qqvect(ctx, 254, 2099 - 254, 2);
  EXPECT_EQ(body(end()),
            "<path layer=\"alpha\" stroke=\"0 0 0\" pen=\"0.709\">\n0.0 0.0 m\n72.0 0.0 l\n</path>\n"
            "<path layer=\"alpha\" stroke=\"0 1 0\" pen=\"0.709\">\n72.0 0.0 m\n72.0 72.0 l\n</path>\n");
}

TEST_F(IpeTest, LongPathsAreSplitAtAHundredPoints) {
  open();
  qqvect(ctx, 0, 1000, 3);
  // With the move above this makes 150 points. Odd ones lie at y 1100 and even ones at 1000, so
  // the point at the split can be told from its neighbours.
  for (int i = 1; i < 150; ++i) qqvect(ctx, i * 10.0, 1000 + (i % 2) * 100, 2);
  const std::string text = body(end());
  ASSERT_EQ(count(text, "<path"), 2);
  EXPECT_EQ(count(text, " m\n"), 2);
  EXPECT_EQ(count(text, " l\n"), 149);  // 99 + 50: the second starts at point 100
  // The text begins with the first path element, so a search from position 1 finds the second.
  const size_t second = text.find("<path", 1);
  const size_t m = text.find('\n', second) + 1;
  char expected[64];
  // The hundredth point has i = 99, hence x 990 and y 1100. It ends the first path and is repeated
  // here as the start of the second, 280.6 283.2.
  std::snprintf(expected, sizeof expected, "%.1f %.1f m\n", 990 * 72.0 / 254.0, (2099 - 1100) * 72.0 / 254.0);
  EXPECT_EQ(text.substr(m, std::string(expected).size()), expected);
}

TEST_F(IpeTest, NewPageTwiceGivesThreePages) {
  open();
  line(100, 100, 200, 200);
  newpag();
  line(300, 300, 400, 400);
  newpag();
  line(500, 500, 600, 600);
  const std::string file = end();
  EXPECT_EQ(count(file, "<page>"), 3);
  EXPECT_EQ(count(file, "</page>"), 3);
  // The layer and the view belong to the head of the document; later pages start directly with
  // their paths.
  EXPECT_EQ(count(file, "<layer "), 1);
  EXPECT_EQ(count(file, "<view "), 1);
  // Each page holds the line drawn on it.
  const size_t p2 = file.find("<page>", file.find("<page>") + 1);
  const size_t p3 = file.find("<page>", p2 + 1);
  // The first piece also holds the head, which has no path of its own.
  EXPECT_EQ(count(file.substr(0, p2), "<path"), 1);
  EXPECT_EQ(count(file.substr(p2, p3 - p2), "<path"), 1);
  EXPECT_EQ(count(file.substr(p3), "<path"), 1);
  // The line still held by the pen must be written before the page closes, or it would turn up on
  // the next page.
  EXPECT_NE(file.find("</path>\n</page>\n<page>\n<path"), std::string::npos);
  // Without the converter the test ends here, with the checks of the text already made.
  if (!test::need_programs({"ipetoipe"})) return;
  const test::ToolResult r = to_pdf("talvek.ipe", "out.pdf");
  ASSERT_EQ(r.rc, 0) << r.output;
  if (!test::need_programs({"qpdf"})) return;
  const test::ToolResult n = test::run_tool("qpdf --show-npages out.pdf");
  EXPECT_EQ(n.rc, 0);
  EXPECT_EQ(n.output, "3\n");
}

// With hardware lines on, the width goes into the pen attribute; with them off, the pen keeps its
// default and the width stays with the library. Widths above 1 never give a pen thinner than the
// default: 2 * 72 / 254 = 0.567 is raised to 0.709. Widths below 1 take that fraction of the
// default, so 0.5 gives 0.354.
TEST_F(IpeTest, PenWidths) {
  const double s = 72.0 / 254.0, p = 2.5 * s;
  struct Case {
    const char* hardware;
    int linwid_n;  // 0: penwid
    double penwid_x;
    double pen;
    // The width rounded to a whole number. In these rows it is negative when the pen of the file
    // carries the width, and positive for hardware off or a width of about 1, as 1.0005 shows.
    int nlinwd;
  };
  const Case cases[] = {
      {"ON", 1, 0, p, 1},          {"ON", 2, 0, p, -2},        {"ON", 10, 0, 10 * s, -10},
      {"OFF", 10, 0, p, 10},       {"ON", 0, 1.0005, p, 1},    {"ON", 0, 0.5, 0.5 * p, -1},
      {"ON", 0, 20.0, 20 * s, -20}, {"OFF", 0, 20.0, p, 20},   {"ON", 0, 1.5, p, -2},
  };
  for (const Case& cs : cases) {
    open();
    hwmode(cs.hardware, "LINE");
    // A zero marks the rows that test penwid, which takes fractions, instead of linwid.
    if (cs.linwid_n)
      linwid(cs.linwid_n);
    else
      penwid(cs.penwid_x);
    // The pen is checked twice: here at full precision, and below as the three decimals in the
    // file, for example 2.835 for a width of 10.
    EXPECT_DOUBLE_EQ(qqipes(ctx)->xipepw, cs.pen) << cs.linwid_n << " " << cs.penwid_x;
    EXPECT_EQ(ctx->draw.nlinwd, cs.nlinwd) << cs.linwid_n << " " << cs.penwid_x;
    qqvect(ctx, 100, 100, 3);
    // One plain segment is enough to make the writer print the pen attribute.
    qqvect(ctx, 200, 100, 2);
    const std::string file = end();
    char expected[64];
    std::snprintf(expected, sizeof expected, "pen=\"%.3f\">\n", cs.pen);
    EXPECT_NE(file.find(expected), std::string::npos) << expected;
  }
}

TEST_F(IpeTest, FilledPolygons) {
  open();
  setrgb(0, 0, 1);
  // A right-angled triangle with sides of one inch, so the corners come out as 0.0 and 72.0
  // points.
  double x[3] = {0, 254, 254}, y[3] = {2099, 2099, 2099 - 254};
  // Unlike a rectangle, a polygon is also stroked in its fill colour. The first point is repeated
  // to close it.
  qqfpol(ctx, x, y, 3);
  EXPECT_EQ(body(end()),
            "<path layer=\"alpha\" fill=\"0 0 1\" stroke=\"0 0 1\">\n"
            "0.0 0.0 m\n72.0 0.0 l\n72.0 72.0 l\n0.0 0.0 l\n</path>\n");
  // A point outside the clip window: hatched, no filled path.
  open();
  // x = -10 lies left of the page, so the triangle cannot be handed over whole and is built from
  // lines instead.
  double x2[3] = {-10, 254, 254}, y2[3] = {2099, 2099, 2099 - 254};
  qqfpol(ctx, x2, y2, 3);
  const std::string text = body(end());
  // Both counts are needed: the first shows that no filled path was used, the second that the
  // shape was not simply dropped.
  EXPECT_EQ(count(text, "fill="), 0);
  EXPECT_GT(count(text, "<path"), 0);
}

TEST_F(IpeTest, RectanglesLandscapeAndPortrait) {
  open();
  line(10, 10, 20, 20);  // pending in the pen: written before the rectangle
  // Rows 1000 and 1845 become (2099 - 1000) * 72 / 254 = 311.5 and 72.0. The green part 0.5 is
  // kept as one byte, and 128 / 255 prints as 0.502.
  qqfrec(ctx, 254, 1000, 508, 2099 - 254, intrgb(1, 0.5, 0));
  EXPECT_EQ(body(end()),
            "<path layer=\"alpha\" stroke=\"0 0 0\" pen=\"0.709\">\n2.8 592.2 m\n5.7 589.3 l\n</path>\n"
            "<path layer=\"alpha\" fill=\"1 0.502 0\">\n"
            "72.0 72.0 m\n72.0 311.5 l\n144.0 311.5 l\n144.0 72.0 l\n72.0 72.0 l\n</path>\n");
  // Set between two documents, so that the next open() takes the turned page.
  pagmod("PORT");
  open();
  // The same rectangle with its axes exchanged: rows 1000 and 1845 now give x 283.5 and 523.0, and
  // columns 254 and 508 give y 72.0 and 144.0.
  qqfrec(ctx, 254, 1000, 508, 2099 - 254, intrgb(0, 0, 0));
  const std::string file = end();
  EXPECT_NE(file.find("<path layer=\"alpha\" fill=\"0 0 0\">\n"
                      "283.5 72.0 m\n283.5 144.0 l\n523.0 144.0 l\n523.0 72.0 l\n283.5 72.0 l\n</path>\n"),
            std::string::npos)
      << file;
}

TEST_F(IpeTest, LabelEscapes) {
  struct Case {
    // Character codes of the library: ASCII for the printable range, its own numbers above, such
    // as 127 for the A with diaeresis. Codes without a glyph, here 9 and 187, become a blank.
    std::vector<int> codes;
    // Text escaped twice, first for LaTeX and then for XML. An ampersand becomes a backslash and
    // an ampersand, and XML then spells that ampersand as an entity.
    std::string text;
  };
  const Case cases[] = {
      {{'&'}, "\\&amp;"},
      {{'$'}, "\\$"},
      {{'%'}, "\\%"},
      {{'#'}, "\\#"},
      {{'_'}, "\\_"},
      {{'^'}, "\\textasciicircum"},
      {{'{'}, "\\{"},
      {{'}'}, "\\}"},
      {{'~'}, "\\textasciitilde"},
      {{'\\'}, "\\textbackslash"},
      {{'<'}, "\\textless"},
      {{'>'}, "\\textgreater"},
      {{'|'}, "\\textbar"},
      {{'"'}, "\\textquotedbl"},
      {{'\''}, "\\textquotesingle"},
      {{'`'}, "\\`{}"},
      // Pairs that LaTeX would join into one glyph stay apart.
      {{'-', '-', '-'}, "-{}-{}-"},
      {{',', ','}, ",{},"},
      {{'<', '<', '>', '>'}, "\\textless{}\\textless\\textgreater{}\\textgreater"},
      {{'\'', 'a', '`', 'b'}, "\\textquotesingle{}a\\`{}b"},
      {{'A'}, "A"},
      {{127}, "\xC3\x84"},
      {{186}, "\xC2\xBF"},
      {{187}, " "},
      {{9}, " "},
      {{'a', '_', 'b', '&', 'c'}, "a\\_b\\&amp;c"},
      // A control word keeps its distance from a letter or blank after it.
      {{'<', 'x', '>', ' ', '~', '1'}, "\\textless{}x\\textgreater{} \\textasciitilde1"},
  };
  for (const Case& cs : cases) {
    char out[80];
    const int n = qqipex(cs.codes.data(), static_cast<int>(cs.codes.size()), out, sizeof out);
    // The string is built from the returned length, so a wrong count shows up as well as wrong
    // text.
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), cs.text) << cs.text;
  }
  // A short buffer ends before an escape that does not fit whole.
  const int codes[3] = {'a', '&', 'b'};
  // The a fits, but the escaped ampersand needs six more bytes and the end mark one. Writing stops
  // there, and b is not taken in its place, since the label would then lack a character in the
  // middle.
  char out[6];
  EXPECT_EQ(qqipex(codes, 3, out, sizeof out), 1);
  EXPECT_STREQ(out, "a");
}

TEST_F(IpeTest, Labels) {
  open();
  const int a[1] = {'A'};
  const int dollar[1] = {'$'};
  // At angle 0 the text stands bare in the element, and no stroke is written while the colour is
  // still the initial one.
  qqipel(ctx, a, 1, 254, 2099 - 254, 10, 0);
  setrgb(1, 0, 0);
  // A turned label is wrapped in a rotatebox, and its tag runs on to a second line. The upright
  // one also gets halign, which the label at 45 degrees below does not.
  qqipel(ctx, dollar, 1, 254, 2099 - 254, 12.5, 90);
  qqipel(ctx, a, 1, 254, 2099 - 254, 10, 45);
  EXPECT_EQ(body(end()),
            "<text pos=\"72.0 72.0\" type=\"label\" valign=\"baseline\" size=\"10.0\">A</text>\n"
            "<text pos=\"72.0 72.0\" type=\"label\" valign=\"baseline\" stroke=\"1 0 0\" size=\"12.5\"\n"
            "halign=\"right\" >\\rotatebox{90}{\\$}</text>\n"
            "<text pos=\"72.0 72.0\" type=\"label\" valign=\"baseline\" stroke=\"1 0 0\" size=\"10.0\"\n"
            ">\\rotatebox{45}{A}</text>\n");
}

TEST_F(IpeTest, AmpersandAndNationalCharacterRoundTrip) {
  if (!test::need_programs({"xmllint"})) return;
  open();
  // An ampersand between two national characters puts the UTF-8 bytes and both levels of escaping
  // into one label.
  const int codes[3] = {127, '&', 133};
  qqipel(ctx, codes, 3, 100, 100, 10, 0);
  const std::string file = end();
  EXPECT_NE(file.find(">\xC3\x84\\&amp;\xC3\x9F</text>"), std::string::npos);
  const test::ToolResult r = test::run_tool("xmllint --nonet --xpath 'string(//text[1])' talvek.ipe");
  EXPECT_EQ(r.rc, 0);
  // The parser undoes only the XML level, so the backslash before the ampersand must still be
  // there for LaTeX.
  EXPECT_EQ(r.output, "\xC3\x84\\&\xC3\x9F\n");
}

TEST_F(IpeTest, IpetoipeConvertsADrawing) {
  if (!test::need_programs({"ipetoipe"})) return;
  open();
  pagera();
  setrgb(1, 0, 0);
  linwid(8);
  line(100, 100, 2800, 2000);
  double x[4] = {300, 900, 1200, 700}, y[4] = {1500, 1300, 1900, 2000};
  qqfpol(ctx, x, y, 4);
  qqfrec(ctx, 2000, 300, 2600, 700, intrgb(0, 0, 1));
  const std::string file = end();
  const test::ToolResult r = to_pdf("talvek.ipe", "out.pdf");
  ASSERT_EQ(r.rc, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out.pdf"));
  // Nested rather than an early return, so that the negative control below runs even without qpdf.
  if (test::need_programs({"qpdf"})) {
    const test::ToolResult q = test::run_tool("qpdf --check out.pdf");
    EXPECT_EQ(q.rc, 0) << q.output;
  }
  // Negative control: a truncated document is refused.
  write_cut(file, file.size() / 2, "cut.ipe");
  // Shows that a return code of 0 means something: the converter does report input it cannot read.
  EXPECT_NE(to_pdf("cut.ipe", "cut.pdf").rc, 0);
}

TEST_F(IpeTest, LabelsWithLatexSpecialsCompile) {
  if (!test::need_programs({"ipetoipe", "pdflatex"})) return;
  open();
  const int specials[] = {'_', '^', '#', '$', '%', '&', '{', '}', '~', '\\', '<', '>', 127, 186, 'x'};
  // Fifteen codes. The two whole labels test each escape against its neighbours, level and
  // upright.
  const int n = static_cast<int>(sizeof specials / sizeof specials[0]);
  qqipel(ctx, specials, n, 300, 300, 12, 0);
  qqipel(ctx, specials, n, 300, 600, 12, 90);
  // Each code alone as well, where no following character can cover up a badly ended escape.
  for (int i = 0; i < n; ++i) qqipel(ctx, &specials[i], 1, 300 + 60 * i, 900, 12, 0);
  end();
  const test::ToolResult r = to_pdf("talvek.ipe", "out.pdf");
  ASSERT_EQ(r.rc, 0) << r.output;
  ASSERT_TRUE(std::filesystem::exists(dir_ / "out.pdf"));
  if (!test::need_programs({"pdftotext"})) return;
  // The typeset characters themselves, not their escapes (the underscore is
  // a rule and the accents are glyphs of their own in the text layer).
  const test::ToolResult t = test::run_tool("pdftotext out.pdf -");
  EXPECT_EQ(t.rc, 0);
  // These six are neighbours in the label, so finding them in a row shows that nothing was set
  // between them.
  EXPECT_NE(t.output.find("#$%&{}"), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("\\<>"), std::string::npos) << t.output;
  // These letters would appear if an XML entity or a control word such as textless had been
  // typeset as plain text. No label holds them itself.
  EXPECT_EQ(t.output.find("amp"), std::string::npos) << t.output;
  EXPECT_EQ(t.output.find("text"), std::string::npos) << t.output;
}

// Every printable ASCII character and the national characters, each a label
// of its own, and labels of pairs that LaTeX would join: typeset by LaTeX
// and read back from the PDF, every label shows the characters given.
TEST_F(IpeTest, LabelsShowTheirCharactersInThePdf) {
  if (!test::need_programs({"ipetoipe", "pdflatex", "pdftotext"})) return;
  open();
  struct Label {
    std::vector<int> codes;
    std::string text;  // UTF-8
    double x, y;       // plot point
  };
  std::vector<Label> labels;
  // Starts at 33 because a blank alone would leave no word to find; this gives 94 labels.
  for (int c = 33; c <= 126; ++c) labels.push_back({{c}, std::string(1, static_cast<char>(c)), 0, 0});
  labels.push_back({{127, 128, 129, 130, 131, 132, 133}, "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 0, 0});
  // None of these holds a blank either, so pdftotext should report each label as exactly one word.
  for (const char* pair : {"a--b", "x---y", ",,", "<<>>", "!`?`", "''", "``", "\"\"", "a^b_c|d", "10%$#&"}) {
    Label l{{}, pair, 0, 0};
    for (const char* p = pair; *p; ++p) l.codes.push_back(*p);
    labels.push_back(l);
  }
  for (size_t i = 0; i < labels.size(); ++i) {
    // Eleven labels to a row, about 71 points apart and 51 points between rows. All 105 fit on the
    // page and stay far enough apart to be told by position.
    labels[i].x = 150 + 250 * (i % 11);
    labels[i].y = 150 + 180 * (i / 11);
    qqipel(ctx, labels[i].codes.data(), static_cast<int>(labels[i].codes.size()), labels[i].x, labels[i].y, 14, 0);
  }
  const double s = ctx->core.xscale, height = ctx->core.npagy * s;
  end();
  const test::ToolResult r = to_pdf("talvek.ipe", "labels.pdf");
  ASSERT_EQ(r.rc, 0) << r.output;
  const test::ToolResult t = test::run_tool("pdftotext -bbox labels.pdf -");
  ASSERT_EQ(t.rc, 0) << t.err;
  // <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>, the text
  // with the five XML entities.
  auto unescape = [](std::string w) {
    // The ampersand comes last: undone first, it would turn the text &amp;lt; into &lt; and then
    // wrongly into a less-than sign.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
      for (size_t p = w.find(from); p != std::string::npos; p = w.find(from, p + 1)) w.replace(p, std::strlen(from), to);
    return w;
  };
  std::vector<bool> found(labels.size(), false);
  std::istringstream in(t.out);
  std::string line;
  int words = 0;
  while (std::getline(in, line)) {
    double x1, y1, x2, y2;
    char text[256];
    // Lines that are not words fail to give all five values and are skipped. The text can end at
    // the first less-than sign because a literal one arrives as an entity. The width of 255 leaves
    // room for the end mark.
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%255[^<]", &x1, &y1,
                    &x2, &y2, text) != 5)
      continue;
    ++words;
    const std::string word = unescape(text);
    // The label whose point (left end of the baseline) lies at the word.
    int best = -1;
    for (size_t i = 0; i < labels.size(); ++i) {
      const double u = labels[i].x * s, v = labels[i].y * s;  // from the top: the page's y turned back
      // The left edge may be off by 6 points, and the baseline must lie below the top of the word
      // and at most 6 points under its box. That is well inside the spacing of the grid.
      if (std::fabs(x1 - u) < 6 && v > y1 && v < y2 + 6) best = static_cast<int>(i);
    }
    // Has to stop the test, because best is used as an index in the next lines.
    ASSERT_GE(best, 0) << "a word at no label: " << word << " " << x1 << " " << y1;
    EXPECT_EQ(word, labels[best].text) << "label " << best;
    found[best] = true;
  }
  // An equal count together with every label found rules out a label split into two words, which
  // the text comparison alone would not name as such.
  EXPECT_EQ(words, static_cast<int>(labels.size()));
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_TRUE(found[i]) << "label not found: " << labels[i].text;
  (void)height;
}

}  // namespace
}  // namespace talvek
