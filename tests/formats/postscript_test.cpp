// PostScript and EPS files: exact bytes of a small page, the body
// operations, and Ghostscript as the independent reader (every file the
// tests write must render without error; pixels and ink boxes are checked
// against the places the writer promises).
#include <array>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "draw/geometry.h"
#include "formats/postscript.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::read_file;
using test::run_program;

// The same factor as in the prolog's cm operator, so the places expected here are computed as the
// interpreter computes them.
constexpr double kPt = 0.1417322835;  // PostScript units to points

// The body of a file as one line of words: the lines after the placement
// line of the header without the page set-up lines, line ends turned into
// blanks and runs of blanks into one.
std::string body_words(const std::string& text) {
  // The first line that ends in " scale" is the placement line; the prolog has "scalefont" but no
  // such line end. A file without it gives an empty body.
  size_t at = text.find(" scale\n");
  if (at == std::string::npos) return "";
  at += 7;
  // The last alternative matches the rectangle that paints the whole page as background, which
  // starts at x = 0.
  const std::regex setup("^(erasepage|%%EndProlog|%%Page: 1 1|2 setlinecap 2 setlinejoin|0 [0-9 ]* e )$");
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    // Skipping stops at the first line that is not page set-up, so a similar line further down
    // stays in the body.
    if (nl == std::string::npos || !std::regex_match(text.substr(at, nl - at), setup)) break;
    at = nl + 1;
  }
  std::string out;
  // With line ends and runs of blanks evened out, the tests can search for a sequence of words
  // wherever the writer broke its lines.
  for (size_t i = at; i < text.size(); ++i) {
    const char c = text[i] == '\n' ? ' ' : text[i];
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  }
  return out;
}


// Ghostscript reads the file without a complaint.
void expect_renders(const std::string& path) {
  // The nullpage device runs the whole program without making a picture. With -q a sound file
  // prints nothing, so text on either stream is a failure too.
  const test::ProgramResult r =
      run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path});
  EXPECT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // Row 0 is the top of the sheet and a pixel takes three bytes, R, G, B. The position is not
  // checked against the size.
  const unsigned char* at(int col, int row) const { return &rgb[(static_cast<size_t>(row) * w + col) * 3]; }
};

// Renders the first page at 72 dots per inch onto a w x h point sheet.
Image render(const std::string& path, int w, int h) {
  // At 72 dots an inch a pixel is one point, so a position in points serves directly as a column
  // or, counted from the bottom, as a row.
  Image img;
  const std::string out = path + ".ppm";
  const test::ProgramResult r =
      run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72",
                   "-g" + std::to_string(w) + "x" + std::to_string(h), "-dFirstPage=1", "-dLastPage=1",
                   "-sOutputFile=" + out, path});
  EXPECT_EQ(r.rc, 0) << r.err;
  const std::string data = read_file(out);
  std::istringstream in(data);
  // Header fields, skipping comment lines.
  auto field = [&in]() {
    std::string f;
    while (in >> f && f[0] == '#') std::getline(in, f);
    return f;
  };
  const std::string magic = field();
  img.w = std::atoi(field().c_str());
  img.h = std::atoi(field().c_str());
  field();  // maximum value
  // A single whitespace byte separates the maximum value from the pixels. If it stayed in the
  // stream, each colour byte would be read one place late.
  in.get();
  EXPECT_EQ(magic, "P6");
  img.rgb.resize(static_cast<size_t>(img.w) * img.h * 3);
  in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
  // A short read would leave zeros at the end of the buffer, and these would pass for black
  // pixels.
  EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(img.rgb.size()));
  return img;
}

// Ink box that Ghostscript finds: llx, lly, urx, ury.
std::vector<int> ink_box(const std::string& path) {
  // The bbox device writes its result to stderr, so the box is searched there and stderr is not
  // required to be empty. No match gives an empty vector.
  const test::ProgramResult r =
      run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=bbox", path});
  EXPECT_EQ(r.rc, 0) << r.err;
  std::smatch m;
  const std::regex re("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)");
  if (!std::regex_search(r.err, m, re)) return {};
  return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

// The box that the writer states in the header, for comparison with the box that ink_box measures.
// The pattern allows several blanks after the colon, because the writer puts two; no match gives
// an empty vector.
std::vector<int> header_box(const std::string& text) {
  std::smatch m;
  const std::regex re("%%BoundingBox:\\s+(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)\n");
  if (!std::regex_search(text, m, re)) return {};
  return {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
}

class PostScriptTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // A fixed clock makes the creation date in the header predictable, which the byte for byte
    // comparison needs.
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
  }
  void TearDown() override {
    unsetenv("SOURCE_DATE_EPOCH");
    LibraryTest::TearDown();
  }
  // Starts a plot on an upright page of 1001 x 1401 units (scale 2).
  PlotContext* start(const char* format = "POST") {
    metafl(format);
    // With scale 2 and y turned upwards, plot point (x, y) is written as (2x, 2 (1400 - y)): (100,
    // 100) becomes "200 2600". The numbers in most expected texts come from this.
    page(1001, 1401);
    tlvini();
    return qqgctx();
  }
  // Ends the plot; Ghostscript reads every file the tests write.
  std::string finish(const char* name = "talvek.psc") {
    // The plot must be ended before the file is read, since the trailer is written then. The name
    // has to be the one the chosen format writes to; the console text is dropped.
    capture();
    tlvfin();
    captured();
    if (test::need_programs({"gs"})) expect_renders(name);
    return read_file(name);
  }
};

// The prolog as the format defines it, line by line.
const char* const kPrologText =
    "%%BeginProlog\n"
    "/cm {0.1417322835 mul} def /rgb {255 div} def /lc 1 string def\n"
    "/u  { /y exch cm def /x exch cm def newpath  x y moveto } def\n"
    "/d  { /y exch cm def /x exch cm def x y lineto } def\n"
    "/p  { stroke } def\n"
    "/e { /b exch rgb def /g exch rgb def\n"
    " /r exch rgb def /v exch cm def /w exch cm def /y exch cm def\n"
    " /x exch cm def gsave r g b setrgbcolor newpath x y moveto\n"
    " w y lineto w v lineto x v lineto closepath fill grestore } def\n"
    "/f { /b exch rgb def /g exch rgb def\n"
    " /r exch rgb def r g b setrgbcolor } def\n"
    "/clp {/v exch cm def /w exch cm def /y exch cm def\n"
    " /x exch cm def newpath x y moveto\n"
    " w y lineto w v lineto x v lineto closepath clip } def\n"
    "/text { /c1 exch def /a exch def /y exch cm def /x exch cm def\n"
    " /Name exch def gsave x y moveto x y translate a rotate c1 0 gt\n"
    " { Name stringwidth 2 div neg exch 2 div neg exch rmoveto }\n"
    " {} ifelse Name show grestore } def /font { /h exch def\n"
    " /s exch def s findfont h scalefont setfont } def\n"
    "/font2 { /h2 exch def /h1 exch def /s exch def s findfont\n"
    " [h2 0 0 h1 0 0] makefont setfont } def\n"
    "/c { /a exch def /y exch cm def /x exch cm def /i exch def\n"
    " gsave x y moveto x y translate a rotate lc 0 i put lc\n"
    " stringwidth 2 div neg exch 2 div neg exch rmoveto lc show\n"
    " grestore } def\n"
    "/sec { /b exch rgb def /g exch rgb def /r exch rgb def\n"
    " /a2 exch def /a exch def /r2 exch cm def /r1 exch cm def\n"
    " /y exch cm def /x exch cm def gsave r g b setrgbcolor newpath\n"
    " x y r1 a a2 arc x y r2 a2 a arcn closepath fill grestore } def\n"
    "/tri { /y3 exch cm def /x3 exch cm def /y2 exch cm def\n"
    " /x2 exch cm def /y1 exch cm def /x1 exch cm def\n"
    " gsave newpath x1 y1 moveto\n"
    " x2 y2 lineto x3 y3 lineto closepath fill grestore } def\n"
    "/Reencsmalldict 12 dict def\n"
    "/ReEncodeSmall\n"
    "{ Reencsmalldict begin\n"
    "  /NewCodesAndNames exch def\n"
    "  /NewFontName exch def\n"
    "  /BaseFontName exch def\n"
    "  /BaseFontDict\n"
    "  BaseFontName findfont def\n"
    "  /NewFont BaseFontDict\n"
    "  maxlength dict def\n"
    "  BaseFontDict\n"
    "  { exch dup /FID ne\n"
    "    { dup /Encoding eq\n"
    "      { exch dup length array copy\n"
    "        NewFont 3 1 roll put\n"
    "      }\n"
    "      { exch NewFont 3 1 roll put\n"
    "      } ifelse\n"
    "      }\n"
    "      {pop pop} ifelse\n"
    "    } forall\n"
    "    NewFont\n"
    "    /FontName NewFontName put\n"
    "    NewCodesAndNames aload pop\n"
    "    NewCodesAndNames\n"
    "    length 2 idiv\n"
    "    { NewFont /Encoding get\n"
    "    3 1 roll put  } repeat\n"
    "    NewFontName NewFont\n"
    "    definefont pop end } def\n"
    " /GermanVec [ 8#177 /Adieresis\n"
    " 8#200 /Odieresis 8#201 /Udieresis 8#202 /adieresis\n"
    " 8#203 /odieresis 8#204 /udieresis 8#205 /germandbls\n"
    " 8#206 /Aring     8#207 /Oslash    8#210 /AE\n"
    " 8#211 /aring     8#212 /oslash    8#213 /ae\n"
    " 8#214 /Ntilde    8#215 /ntilde    8#216 /Ccedilla\n"
    " 8#217 /ccedilla  8#220 /Edieresis 8#221 /Idieresis\n"
    " 8#222 /edieresis 8#223 /idieresis 8#224 /Aacute\n"
    " 8#225 /Eacute    8#226 /Iacute    8#227 /Oacute\n"
    " 8#230 /Uacute    8#231 /aacute    8#232 /eacute\n"
    " 8#233 /iacute    8#234 /oacute    8#235 /uacute\n"
    " 8#236 /Agrave    8#237 /Egrave    8#240 /Igrave\n"
    " 8#241 /Ograve    8#242 /Ugrave    8#243 /agrave\n"
    " 8#244 /egrave    8#245 /igrave    8#246 /ograve\n"
    " 8#247 /ugrave      8#250 /Acircumflex 8#251 /Ecircumflex\n"
    " 8#252 /Icircumflex 8#253 /Ocircumflex 8#254 /Ucircumflex\n"
    " 8#255 /acircumflex 8#256 /ecircumflex 8#257 /icircumflex\n"
    " 8#260 /ocircumflex 8#261 /ucircumflex 8#262 /Atilde\n"
    " 8#263 /atilde 8#264 /Otilde 8#265 /otilde 8#266 /Yacute\n"
    " 8#267 /yacute 8#270 /ydieresis\n"
    " 8#271 /exclamdown 8#272 /questiondown ] def\n";

TEST_F(PostScriptTest, GoldenSmallPage) {
  start();
  setrgb(0.0, 0.0, 1.0);
  line(100, 100, 500, 300);
  // A rectangle of 100 units covers the places 600 to 699, so its far side is written as 2 x 699 =
  // 1398 and its lower side as 2 (1400 - 199) = 2402.
  recfll(600, 100, 100, 100, intrgb(1.0, 0.0, 0.0));
  // A line without length would leave no ink with flat ends, so it is written as a stroke from 198
  // to 202 around x = 200.
  line(100, 600, 100, 600);
  const std::string text = finish();
  // The box is the page and its margins in points: 150 and 200 units give 21 and 28, while 2150
  // and 3000 units, with 1 added before cutting, give 305 and 426.
  const std::string expected =
      std::string("%!PS-Adobe-2.0\n"
                  "%%BoundingBox:  21 28 305 426\n"
                  "%%Creator: TALVEK  11.5 P\n"
                  "%%CreationDate: 05.07.1999 , 04:05:00\n"
                  "%%Pages: (atend)\n"
                  "%%EndComments\n") +
      kPrologText +
      "%%EndProlog\n"
      "%%Page: 1 1\n"
      "initgraphics\n"
      "  150 cm   200 cm translate   1.000000  1.000000 scale\n"
      "erasepage\n"
      "2 setlinecap 2 setlinejoin\n"
      "0 0 0 f 5.00 cm setlinewidth 0 0 255 f 200 2600 u 1000 2200 d p 1200 2402 1398 \n"
      "2600 255 0 0 e 0 0 255 f 198 1600 u 202 1600 d p gsave showpage grestore \n"
      "%%Trailer \n"
      "%%Pages: 1 \n"
      "%%EOF \n";
  // Comparing the whole text also fixes the places where the body breaks its lines and the blanks
  // before line ends.
  EXPECT_EQ(text, expected);
}

TEST_F(PostScriptTest, TruncatedFileIsRejected) {
  // Proves that the reader check can fail: a file cut inside the prolog.
  if (!test::need_programs({"gs"})) return;
  start();
  line(100, 100, 500, 300);
  const std::string text = finish();
  const std::string cut = "cut.ps";
  FILE* fp = std::fopen(cut.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size() / 3, fp);
  std::fclose(fp);
  const test::ProgramResult r =
      run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", cut});
  EXPECT_NE(r.rc, 0);
}

TEST_F(PostScriptTest, KeywordsCodesAndNames) {
  struct Case {
    const char* keyword;
    int code;
    const char* file;
    const char* first_line;
  };
  // The lower-case "ps" shows that the case of a keyword does not matter.
  const Case cases[] = {
      {"POST", 501, "talvek.psc", "%!PS-Adobe-2.0\n"},
      {"PSCL", 502, "talvek.psc", "%!PS-Adobe-2.0\n"},
      {"EPS", 503, "talvek.eps", "%!PS-Adobe-3.0 EPSF-3.0\n"},
      {"ps", 504, "talvek.ps", "%!PS-Adobe-2.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    // POST and PSCL share a file name. Removing the file first keeps the output of an earlier
    // round from being read as that of the present one.
    std::remove(c.file);
    PlotContext* ctx = start(c.keyword);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->core.ndev, c.code);
    EXPECT_EQ(ctx->core.nbpp, 24);
    line(10, 10, 900, 1300);
    const std::string text = finish(c.file);
    // Searching backwards from position 0 can match at the very start only, so this tests the
    // first line.
    EXPECT_EQ(text.rfind(c.first_line, 0), 0u);
  }
}

TEST_F(PostScriptTest, BackgroundByFormat) {
  // PSCL with the automatic screen mode is black; PS is reversed (white);
  // POST erases; EPS gets neither unless the mode asks for a background.
  struct Case {
    const char* keyword;
    const char* mode;
    const char* file;
    bool black, erase;
  };
  const Case cases[] = {
      {"PSCL", "AUTO", "talvek.psc", true, false}, {"PS", "AUTO", "talvek.ps", false, true},
      {"POST", "AUTO", "talvek.psc", false, true}, {"EPS", "AUTO", "talvek.eps", false, false},
      {"EPS", "ERAS", "talvek.eps", true, false},  {"PS", "NOER", "talvek.ps", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.mode);
    std::remove(c.file);
    // The mode is set in each round before the plot starts, because the background belongs to the
    // page set-up that is written at the start.
    scrmod(c.mode);
    start(c.keyword);
    const std::string text = finish(c.file);
    // The black background is a rectangle from (0, 2800) to (2000, 0), the whole page at scale 2,
    // with the colour 0 0 0.
    EXPECT_EQ(text.find("\n0 2800 2000 0 0 0 0 e \n") != std::string::npos, c.black);
    EXPECT_EQ(text.find("\nerasepage\n") != std::string::npos, c.erase);
  }
}

TEST_F(PostScriptTest, SinglePageEps) {
  metafl("EPS");
  psmode("SING");
  page(1001, 1401);
  tlvini();
  line(100, 100, 500, 300);
  const std::string text = finish("talvek.eps");
  // In this form the prolog's definitions follow the %%Page line directly, with no section marks
  // around them.
  EXPECT_NE(text.find("%%EndComments\n%%Page: 1 1\n2 setlinecap 2 setlinejoin\n/cm "), std::string::npos);
  EXPECT_EQ(text.find("%%BeginProlog"), std::string::npos);
  EXPECT_EQ(text.find("%%EndProlog"), std::string::npos);
  EXPECT_EQ(text.find("%%Pages"), std::string::npos);
  // The last ten characters are the word, a blank and the line end, so no trailer may follow
  // showpage.
  EXPECT_EQ(text.substr(text.size() - 10), "showpage \n");
}

TEST_F(PostScriptTest, MultiPageEpsHasProlog) {
  start("EPS");
  const std::string text = finish("talvek.eps");
  EXPECT_NE(text.find("%%EndComments\n%%BeginProlog\n"), std::string::npos);
  // Here the placement line stands before %%EndProlog, and no erasepage comes between the page
  // mark and the line settings.
  EXPECT_NE(text.find(" scale\n%%EndProlog\n%%Page: 1 1\n2 setlinecap"), std::string::npos);
  EXPECT_EQ(text.find("%%Pages"), std::string::npos);
  EXPECT_EQ(text.find("%%Trailer"), std::string::npos);
}

TEST_F(PostScriptTest, LandscapePageIsTurned) {
  metafl("POST");
  tlvini();  // DA4L: 2969 x 2099, wider than high
  PlotContext* ctx = qqgctx();
  const double s = ctx->core.xscale;
  // The page's long side is laid along the paper's long side. The ratios are about 1.886 and
  // 1.858; the smaller one is taken so that both sides fit.
  EXPECT_DOUBLE_EQ(s, std::min(5600.0 / 2969, 3900.0 / 2099));
  line(100, 200, 100, 200);
  sector(1000, 500, 0, 100, 10.0, 50.0, 0);
  const std::string text = finish();
  EXPECT_NE(text.find("%%Creator: TALVEK  11.5 L\n"), std::string::npos);
  const std::string words = body_words(text);
  char expect[160];
  // (x, y) becomes (y s, x s); a dot widens along the first coordinate.
  std::snprintf(expect, sizeof expect, "%d %d u %d %d d p", static_cast<int>(200 * s + 0.5) - 2,
                static_cast<int>(100 * s + 0.5), static_cast<int>(200 * s + 0.5) + 2,
                static_cast<int>(100 * s + 0.5));
  EXPECT_NE(words.find(expect), std::string::npos) << words;
  const int e0 = ctx->draw.nvlt[0];
  // The centre's coordinates change places like those of a line. Turning the page adds 90 degrees
  // to the angles, so 10 and 50 become 100 and 140.
  std::snprintf(expect, sizeof expect, "%d %d 0 %d 100.00 140.00 %d %d %d sec", qqnint(500 * s), qqnint(1000 * s),
                qqnint(100 * s), (e0 >> 16) & 255, (e0 >> 8) & 255, e0 & 255);
  EXPECT_NE(words.find(expect), std::string::npos) << words;
  // The bounding box has the page's height across.
  const int urx = static_cast<int>((2099 * s + 150) * kPt + 1), ury = static_cast<int>((2969 * s + 200) * kPt + 1);
  // With the scale of about 1.858 the page is 3900 units across and about 5516 high, which gives
  // 575 and 811 for the upper corner.
  EXPECT_EQ(header_box(text), (std::vector<int>{21, 28, urx, ury}));
}

TEST_F(PostScriptTest, PageModeNoneStaysUpright) {
  metafl("POST");
  pagmod("NONE");
  tlvini();
  PlotContext* ctx = qqgctx();
  // Without turning, the width of 2969 has to fit into 3900 units. That ratio, about 1.31, is
  // smaller than 5600 / 2099, about 2.67, and so sets the scale.
  EXPECT_DOUBLE_EQ(ctx->core.xscale, std::min(3900.0 / 2969, 5600.0 / 2099));
  const std::string text = finish();
  EXPECT_NE(text.find("%%Creator: TALVEK  11.5 P\n"), std::string::npos);
}

TEST_F(PostScriptTest, ColourChangeEndsThePath) {
  PlotContext* ctx = start();
  // Code 3 moves to a point and code 2 draws to it.
  qqvect(ctx, 100, 100, 3);
  qqvect(ctx, 200, 100, 2);
  // A stroke takes the colour in force when it is painted. The open path must therefore be written
  // before the new colour, and the next draw starts again at the last point, 400 2600, without a
  // move by the caller.
  qqsclr(ctx, intrgb(1.0, 0.0, 0.0));
  qqvect(ctx, 300, 100, 2);
  qqvect(ctx, 300, 200, 2);
  const std::string words = body_words(finish());
  EXPECT_NE(words.find("200 2600 u 400 2600 d p 255 0 0 f 400 2600 u 600 2600 d 600 2400 d p"), std::string::npos)
      << words;
}

TEST_F(PostScriptTest, PathCollector) {
  PlotContext* ctx = start();
  // In these operations 3 starts a path, 2 adds a point and 9 writes the path. The coordinates
  // reach the file as given, with no scale and no turned y.
  struct Case {
    std::vector<std::array<int, 3>> ops;  // op, x, y
    const char* text;
  };
  const Case cases[] = {
      // A dot is a stroke 4 units long.
      {{{3, 10, 20}, {2, 10, 20}}, "8 20 u 12 20 d p "},
      // Two moves in a row leave a path of one point.
      {{{3, 10, 20}, {3, 30, 40}, {2, 50, 60}}, "10 20 u p 30 40 u 50 60 d p "},
      // Repeated points after the second are dropped.
      {{{3, 1, 1}, {2, 5, 5}, {2, 5, 5}, {2, 9, 1}}, "1 1 u 5 5 d 9 1 d p "},
      // A draw after a written path starts at its last point.
      {{{3, 1, 1}, {2, 5, 5}, {9, 0, 0}, {2, 7, 7}}, "1 1 u 5 5 d p 5 5 u 7 7 d p "},
      // Numbers of every length and sign, up to the bounds of the
      // coordinates; a word that does not fit starts the next line.
      {{{3, -9, 10}, {2, -2000000000, 2000000000}, {2, 99, -100}, {2, 0, -1234567}},
       "-9 10 u -2000000000 2000000000 d 99 -100 d 0 -1234567 d p "},
      {{{3, 123456789, -123456789}, {2, 1000000000, -1000000000}, {2, -2000000000, -2000000000},
        {2, 7, 8}},
       "123456789 -123456789 u 1000000000 -1000000000 d -2000000000 -2000000000 d 7 8 d \np "},
  };
  for (const Case& c : cases) {
    // The open path and the pending text line are written first, so that the position taken next
    // is where this case's own output starts.
    qqpsln(ctx, 9, 0, 0);
    qqwtxt(ctx, nullptr, -1);
    const long before = std::ftell(ctx->core.pplfil);
    for (const auto& op : c.ops) qqpsln(ctx, op[0], op[1], op[2]);
    qqpsln(ctx, 9, 0, 0);
    qqwtxt(ctx, nullptr, -1);
    // read_file opens the file separately, so bytes still held in the stream's buffer would be
    // missing from what it reads.
    std::fflush(ctx->core.pplfil);
    const std::string text = read_file("talvek.psc").substr(static_cast<size_t>(before));
    // The extra line end comes from closing the text line after the path; it is not part of the
    // path.
    EXPECT_EQ(text, std::string(c.text) + "\n");
  }
  // 100 points: the path is written and continues from its last point.
  qqpsln(ctx, 3, 0, 0);
  // Points 0 to 99 fill the first path, which therefore ends at "99 1". The second one opens with
  // the same point, so the drawn line has no gap.
  for (int i = 1; i <= 120; ++i) qqpsln(ctx, 2, i, i % 2);
  qqpsln(ctx, 9, 0, 0);
  const std::string words = body_words(finish());
  EXPECT_NE(words.find("98 0 d 99 1 d p 99 1 u 100 0 d"), std::string::npos) << words;
}

TEST_F(PostScriptTest, LineAttributes) {
  start();
  linwid(3);
  PlotContext* ctx = qqgctx();
  // The width is stored negated here and positive after hwmode has switched LINE off, so the sign
  // tells the two ways of drawing wide lines apart.
  EXPECT_EQ(ctx->draw.nlinwd, -3);
  penwid(0.5);
  lncap("ROUND");
  lnjoin("SHARP");
  lnmlt(3.0);
  linwid(4);
  // This puts the written width back to 5 units, but the stored 4 stays and still decides the
  // miter limit that follows.
  hwmode("OFF", "LINE");
  EXPECT_EQ(ctx->draw.nlinwd, 4);
  lnmlt(1.0);
  // The written width is twice the stored one, at least 5: 3 gives 6 and 4 gives 8. The miter
  // limit is the factor times that width: 3 x 5 = 15 after lnmlt(3.0), 3 x 8 = 24 after linwid(4),
  // and 1 x 8 = 8 at the end.
  const std::string words = body_words(finish());
  // penwid 0.5 leaves the width 1 stored: the miter limits use 2 |1| -> 5.
  EXPECT_NE(words.find("6.00 cm setlinewidth 2.50 cm setlinewidth 1 setlinecap 0 setlinejoin 10 cm "
                       "setmiterlimit 15 cm setmiterlimit 8.00 cm setlinewidth 24 cm setmiterlimit 5.00 "
                       "cm setlinewidth 24 cm setmiterlimit 8 cm setmiterlimit"),
            std::string::npos)
      << words;
}

TEST_F(PostScriptTest, SmallMiterLimitStaysValid) {
  // A miter factor of 1 with thin lines gives 5 units, a ratio below 1 that
  // an interpreter refuses; the written limit is raised to 8 units.
  start();
  lnjoin("SHARP");
  lnmlt(1.0);
  line(100, 100, 500, 300);
  const std::string words = body_words(finish());
  // After cm, 5 units are about 0.71 and 8 units about 1.13; setmiterlimit accepts no value below
  // 1.
  EXPECT_NE(words.find("0 setlinejoin 10 cm setmiterlimit 8 cm setmiterlimit"), std::string::npos) << words;
}

TEST_F(PostScriptTest, PolygonRectangleAndSector) {
  PlotContext* ctx = start();
  double x[3] = {100, 200, 100}, y[3] = {100, 100, 200};
  shdpat(16);
  qqfpol(ctx, x, y, 3);
  // A rectangle without width is widened to 4 units.
  recfll(300, 100, 1, 50, intrgb(0.0, 0.0, 0.0));
  // An explicit colour gives its own components, an index its table entry.
  sector(500, 500, 10, 100, 0.0, 90.0, intrgb(0.0, 1.0, 0.0));
  sector(500, 500, 0, 100, 90.0, 180.0, 1);
  // The colour table is read while the plot is still open, before finish ends it.
  const int entry1 = ctx->draw.nvlt[1];
  const std::string words = body_words(finish());
  // The polygon's path returns to its first corner before the fill, although the caller gives
  // three points.
  EXPECT_NE(words.find("200 2600 u 400 2600 d 200 2400 d 200 2600 d eofill"), std::string::npos) << words;
  // Both sides of the rectangle fall on x = 600, so it is widened by 2 units each way, to 598 and
  // 602. Its height is left alone: 2600 down to 2 (1400 - 149) = 2502.
  EXPECT_NE(words.find("598 2502 602 2600 0 0 0 e"), std::string::npos) << words;
  EXPECT_NE(words.find("1000 1800 20 200 0.00 90.00 0 255 0 sec"), std::string::npos) << words;
  char expect[96];
  // A table entry holds red in bits 16 to 23, green in bits 8 to 15 and blue in the lowest eight;
  // sec expects them in this order.
  std::snprintf(expect, sizeof expect, "1000 1800 0 200 90.00 180.00 %d %d %d sec", (entry1 >> 16) & 255,
                (entry1 >> 8) & 255, entry1 & 255);
  EXPECT_NE(words.find(expect), std::string::npos) << words;
}

TEST_F(PostScriptTest, LinesBeforeAFillLieBelowIt) {
  start();
  line(100, 150, 800, 150);
  recfll(300, 100, 100, 100, 0);
  const std::string words = body_words(finish());
  // PostScript paints in the order of the file. The line is still being collected when the fill
  // arrives, so it has to be written out first, or it would appear on top of the rectangle.
  const size_t line_at = words.find("200 2500 u 1600 2500 d p");
  const size_t fill_at = words.find(" e ");
  ASSERT_NE(line_at, std::string::npos) << words;
  EXPECT_LT(line_at, fill_at);
}

TEST_F(PostScriptTest, NewPages) {
  start("PS");
  line(100, 100, 500, 300);
  newpag();
  linwid(4);
  line(100, 100, 500, 300);
  newpag();
  const std::string text = finish("talvek.ps");
  // A new page states its line settings again. The width is 5 here, the least value, and 8 on the
  // third page because of linwid(4) before it.
  EXPECT_NE(text.find("copypage \n%%Page: 1 2 \nerasepage \n2 setlinecap 2 setlinejoin 5 cm setlinewidth\n"),
            std::string::npos);
  EXPECT_NE(text.find("copypage \n%%Page: 1 3 \nerasepage \n2 setlinecap 2 setlinejoin 8 cm setlinewidth\n"),
            std::string::npos);
  // The page on which the plot starts and the two calls of newpag make three.
  EXPECT_NE(text.find("%%Pages: 3 \n%%EOF \n"), std::string::npos);
  if (!test::need_programs({"gs"})) return;
  // The %d in the output name makes Ghostscript write one numbered file a page, so the files show
  // how many pages it saw.
  const test::ProgramResult r = run_program(
      {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r10", "-sOutputFile=page%d.pgm", "talvek.ps"});
  EXPECT_EQ(r.rc, 0);
  // Each copypage shows a page, and the last showpage the third.
  EXPECT_FALSE(read_file("page3.pgm").empty());
  // A fourth file would mean that the end of the plot gave out one page too many.
  EXPECT_TRUE(read_file("page4.pgm").empty());
}

TEST_F(PostScriptTest, NewPageOnBlackBackground) {
  start("PSCL");
  newpag();
  const std::string text = finish();
  // The background of a later page names the same area as that of the first one, but starts from
  // the lower left corner.
  EXPECT_NE(text.find("%%Page: 1 2 \n0 0 2000 2800 0 0 0 e \n2 setlinecap"), std::string::npos) << text;
}

TEST_F(PostScriptTest, NewPageOnEpsOnlyCounts) {
  PlotContext* ctx = start("EPS");
  newpag();
  // An EPS file describes a single page, so the page number goes up while no page operator reaches
  // the file.
  EXPECT_EQ(ctx->core.npagnr, 2);
  const std::string text = finish("talvek.eps");
  EXPECT_EQ(text.find("copypage"), std::string::npos);
}

TEST_F(PostScriptTest, HardwareOriginScaleAndMeta) {
  metafl("POST");
  // The origin is doubled in the file, so 100 and 50 are written as 200 and 100 in place of the
  // usual 150 and 200.
  hworig(100, 50);
  hwscal(0.5);
  psmeta("%%Title: talvek test", "INFO");
  page(1001, 1401);
  tlvini();
  const std::string text = finish();
  const int urx = static_cast<int>((2000 * 0.5 + 200) * kPt + 1), ury = static_cast<int>((2800 * 0.5 + 100) * kPt + 1);
  // The scale of 0.5 shrinks the page but not the origin: 1000 + 200 and 1400 + 100 units give 171
  // and 213 points, and the lower corner is 28, 14.
  EXPECT_EQ(header_box(text), (std::vector<int>{28, 14, urx, ury}));
  EXPECT_NE(text.find("\n  200 cm   100 cm translate   0.500000  0.500000 scale\n"), std::string::npos);
  EXPECT_NE(text.find("%%CreationDate: 05.07.1999 , 04:05:00\n%%Title: talvek test\n%%Pages: (atend)\n"),
            std::string::npos);
}

TEST_F(PostScriptTest, PaperSizeAndScaling) {
  struct Case {
    int pw, ph;           // hwpage, 0 = default paper
    const char* mode;     // sclmod
    double expected;
  };
  // The page's extent is 1000 x 1400. DOWN stops at 2, although the default paper would allow
  // min(3.9, 4.0) = 3.9, which FULL takes. A paper of 1000 x 1000 counts as 2000 units a side, so
  // the height decides: 2000 / 1400.
  const Case cases[] = {
      {0, 0, "DOWN", 2.0},                                       // limited to 2 f
      {0, 0, "FULL", std::min(3900.0 / 1000, 5600.0 / 1400)},     // the paper fit
      {1000, 1000, "FULL", std::min(2000.0 / 1000, 2000.0 / 1400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A width of 0 leaves the library's default paper in place.
    if (c.pw) hwpage(c.pw, c.ph);
    sclmod(c.mode);
    PlotContext* ctx = start();
    EXPECT_DOUBLE_EQ(ctx->core.xscale, c.expected);
    finish();
  }
}

// ---- Ghostscript renders what the writer promises ------------------------

TEST_F(PostScriptTest, PixelsOfAnUprightPage) {
  if (!test::need_programs({"gs"})) return;
  start();
  setrgb(0.0, 0.0, 1.0);
  line(100, 700, 900, 700);
  recfll(600, 100, 100, 100, intrgb(1.0, 0.0, 0.0));
  finish();
  const Image img = render("talvek.psc", 612, 792);
  ASSERT_EQ(img.w, 612);
  // Plot (x, y) lies at ((150 + 2x) k, (200 + 2 (1400 - y)) k) points.
  auto col = [](double x) { return static_cast<int>((150 + 2 * x) * kPt); };
  // Rows of the picture count from the top and PostScript's y from the bottom, hence the
  // subtraction. For y = 150 the point is 2700 units, 382 points, up, which is row 791 - 382 =
  // 409.
  auto row = [](double y) { return 792 - 1 - static_cast<int>((200 + 2 * (1400 - y)) * kPt); };
  // (650, 150) is the middle of the red square, far enough from its edges for rounding not to
  // matter.
  const unsigned char* inside = img.at(col(650), row(150));
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[2], 0);
  const unsigned char* outside = img.at(col(750), row(150));
  EXPECT_EQ(outside[0], 255);
  EXPECT_EQ(outside[1], 255);
  EXPECT_EQ(outside[2], 255);
  // The blue line crosses the column of x = 500 at the row of y = 700.
  int blue = 0;
  // The line is 5 units thick, about 0.7 of a pixel, so rounding may put it in a neighbouring row;
  // five rows are searched and one blue pixel is enough.
  for (int r = row(700) - 2; r <= row(700) + 2; ++r)
    if (img.at(col(500), r)[2] == 255 && img.at(col(500), r)[0] == 0) ++blue;
  EXPECT_GE(blue, 1);
  // 20 plot units are 40 file units or almost 6 pixels, well clear of the line on both sides.
  // White has full red and the blue line none, so the red byte tells them apart.
  EXPECT_EQ(img.at(col(500), row(720))[0], 255);
  EXPECT_EQ(img.at(col(500), row(680))[0], 255);
}

TEST_F(PostScriptTest, PixelsOfATurnedPage) {
  if (!test::need_programs({"gs"})) return;
  metafl("POST");
  tlvini();  // DA4L, turned onto the paper
  const double s = qqgctx()->core.xscale;
  recfll(2500, 300, 200, 100, intrgb(0.0, 1.0, 0.0));
  finish();
  const Image img = render("talvek.psc", 595, 842);
  // Plot (x, y) lies at ((150 + y s) k, (200 + x s) k) points.
  auto col = [&](double y) { return static_cast<int>((150 + y * s) * kPt); };
  // The turned page exchanges the axes: the plot's x runs up the sheet and its y runs across, so
  // the column comes from y and the row from x.
  auto row = [&](double x) { return 842 - 1 - static_cast<int>((200 + x * s) * kPt); };
  // (2600, 350) is the middle of the green box, which covers x from 2500 to 2700 and y from 300 to
  // 400.
  EXPECT_EQ(img.at(col(350), row(2600))[1], 255);
  EXPECT_EQ(img.at(col(350), row(2600))[0], 0);
  EXPECT_EQ(img.at(col(350), row(2300))[0], 255);  // left of the box on the page
  EXPECT_EQ(img.at(col(500), row(2600))[0], 255);  // below it
}

TEST_F(PostScriptTest, EpsBoundingBoxMatchesInk) {
  if (!test::need_programs({"gs"})) return;
  // ERAS paints a background over the whole page, so the ink reaches its edges by itself. AUTO
  // paints none for EPS, and the frame has to supply that ink.
  for (const char* mode : {"ERAS", "AUTO"}) {
    SCOPED_TRACE(mode);
    std::remove("talvek.eps");
    scrmod(mode);
    start("EPS");
    if (std::string(mode) == "AUTO") pagera();  // the ink of a frame of the page
    const std::string text = finish("talvek.eps");
    const std::vector<int> want = header_box(text), got = ink_box("talvek.eps");
    // Both helpers return an empty vector when they find no box, so the sizes are checked before
    // the elements are used.
    ASSERT_EQ(want.size(), 4u);
    ASSERT_EQ(got.size(), 4u);
    // One point of difference is allowed, since the header cuts its values to whole points after
    // adding 1 at the upper corner, while Ghostscript measures the ink itself.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1) << i;
  }
}

// The only check is the one in finish, that Ghostscript reads the file without an error or a
// message. What the shapes look like is not tested here.
TEST_F(PostScriptTest, DrawingsOfAllKindsRender) {
  if (!test::need_programs({"gs"})) return;
  metafl("PSCL");
  tlvini();
  for (int i = 0; i < 24; ++i) symbol(i, 200 + i * 100, 300);
  for (int i = 0; i < 18; ++i) {
    shdpat(i);
    // The last rectangle ends at 200 + 17 x 140 + 120 = 2700, inside the page width of 2969.
    rectan(200 + i * 140, 500, 120, 300);
  }
  // The loop leaves pattern 17 set; the shapes below are drawn with 16.
  shdpat(16);
  circle(500, 1200, 150);
  arcell(1000, 1200, 200, 100, 30.0, 300.0, 20.0);
  sector(1500, 1200, 50, 200, -30.0, 400.0, 3);
  const int nx[5] = {2000, 2300, 2400, 2100, 2050}, ny[5] = {1000, 1100, 1400, 1500, 1200};
  areaf(nx, ny, 5);
  point(2600, 1800, 40, 40, 2);
  pagfll(255);
  // The second page checks that line settings changed after a page break still give a readable
  // file.
  newpag();
  linwid(5);
  lncap("ROUN");
  lnjoin("ROUN");
  circle(800, 800, 400);
  finish();
}

}  // namespace
}  // namespace talvek
