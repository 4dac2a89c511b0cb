// crvmat drawn at once through the cells operation of the output, against
// the same plot drawn cell by cell as rectangles (the output's operations
// with the cells operation taken away): the raster picture equal byte for
// byte, the pages of PDF, PostScript and SVG rendered by poppler,
// Ghostscript and rsvg-convert alike but for the cell edges, the files
// accepted by their readers, and grids that keep their rectangles
// (irregular cells) written exactly as before.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/context.h"
#include "draw/device_ops.h"
#include "formats/pdf_reader.h"
#include "pixels/pixel_device.h"
#include "support/pillow.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

// The output's operations, with the cells operation counted (picture) or
// taken away (rectangles).
DeviceOps g_ops;
int (*g_cells)(PlotContext*, const CellGrid&) = nullptr;
int g_pictures = 0;

int counted_cells(PlotContext* ctx, const CellGrid& grid) {
  const int drawn = g_cells(ctx, grid);
  g_pictures += drawn;
  return drawn;
}

void use_ops(bool picture) {
  PlotContext* ctx = qqgctx();
  g_ops = *ctx->draw.pdops;
  g_cells = g_ops.cells;
  g_ops.cells = picture && g_cells ? counted_cells : nullptr;
  ctx->draw.pdops = &g_ops;
  g_pictures = 0;
}

// One plot of crvmat.
struct Scene {
  const char* name;
  int n, m, ix, iy;
  int nx, ny;     // counts of autres (0, 0: exact user rectangles); -1: cells of setres
  int res;        // cell size of setres
  bool reversed;  // the X axis runs from 1 down to 0
  bool turned;    // pagmod PORT: the page is turned on the device
  bool tall;      // page DA4P
  int holes;      // nobgd, and values below the scale: 1 a part, 2 all but a few
  bool pixels;    // shdmod PIXE (single pixels on pixel outputs)
  bool logx;      // logarithmic X axis: irregular cells
  int wide = 0;   // surface size beyond the axis scaling: 1 unchecked, 2 points checked (messages)
  int missing = 0;  // values without data (NaN): 1 a block, 2 a row, 3 a single value
};

const Scene kScenes[] = {
    {"cells larger than pixels", 40, 30, 1, 1, 40, 30, 0, false, false, false, false, false, false},
    {"cells smaller than pixels", 700, 500, 1, 1, 700, 500, 0, false, false, false, false, false, false},
    {"bilinear sub-cells", 9, 7, 4, 3, 9, 7, 0, false, false, false, false, false, false},
    {"exact user rectangles", 25, 20, 2, 1, 0, 0, 0, false, false, false, false, false, false},
    {"descending X axis", 30, 20, 1, 1, 30, 20, 0, true, false, false, false, false, false},
    {"turned page", 30, 20, 1, 1, 30, 20, 0, false, true, false, false, false, false},
    {"upright page", 30, 20, 1, 1, 30, 20, 0, false, false, true, false, false, false},
    {"holes in overlapping cells", 40, 30, 1, 1, 40, 30, 0, false, false, false, true, false, false},
    {"holes in exact rectangles", 40, 30, 1, 1, 0, 0, 0, false, false, false, true, false, false},
    {"large cells of setres", 12, 9, 1, 1, -1, -1, 300, false, false, false, false, false, false},
    {"gaps between small cells", 12, 9, 1, 1, -1, -1, 40, false, false, false, false, false, false},
    {"single pixels", 60, 40, 1, 1, 60, 40, 0, false, false, false, false, true, false},
    {"logarithmic X axis", 30, 20, 1, 1, 30, 20, 0, false, false, false, false, false, true},
    {"cells beyond the axes", 30, 20, 1, 1, 30, 20, 0, false, false, false, false, false, false, 1},
    {"cells beyond the axes reported", 30, 20, 1, 1, 30, 20, 0, false, false, false, false, false, false, 2},
    {"holes under cells of many steps", 60, 40, 1, 1, -1, -1, 1500, false, false, false, 2, false, false},
    {"missing block", 40, 30, 1, 1, 40, 30, 0, false, false, false, false, false, false, 0, 1},
    {"missing row in bilinear sub-cells", 9, 7, 4, 3, 9, 7, 0, false, false, false, false, false, false, 0, 2},
    {"missing value in exact rectangles", 25, 20, 2, 1, 0, 0, 0, false, false, false, false, false, false, 0, 3},
};

std::vector<double> values(const Scene& s) {
  std::vector<double> z(static_cast<size_t>(s.n) * s.m);
  for (int i = 0; i < s.n; ++i)
    for (int j = 0; j < s.m; ++j) {
      const double x = static_cast<double>(i) / (s.n - 1), y = static_cast<double>(j) / (s.m - 1);
      // Beyond the scale on both sides, so that the under and over colours
      // show; with holes a part lies below it.
      z[static_cast<size_t>(i) * s.m + j] = s.holes == 2
                                                ? ((i * 7 + j) % 97 == 0 ? 0.5 : -2.0)
                                                : 1.3 * std::sin(7 * x) * std::cos(5 * y) - (s.holes ? 0.4 : 0.0);
      const bool missing = (s.missing == 1 && i >= s.n / 3 && i < s.n / 2 && j >= s.m / 4 && j < s.m / 2) ||
                           (s.missing == 2 && j == s.m / 2) || (s.missing == 3 && i == s.n / 2 && j == s.m / 3);
      if (missing) z[static_cast<size_t>(i) * s.m + j] = std::nan("");
    }
  return z;
}

// Page settings before tlvini.
void page_of(const Scene& s) {
  if (s.turned) pagmod("PORT");
  if (s.tall) setpag("DA4P");
}

// The axis system and the cells, in an open plot.
void draw(const Scene& s, const std::vector<double>& z) {
  if (s.holes) nobgd();
  if (s.wide) {
    sursze(-0.3, 1.2, -0.2, 1.1);
    errmod("CHECK", s.wide == 2 ? "ON" : "OFF");
  }
  if (s.nx >= 0)
    autres(s.nx, s.ny);
  else
    setres(s.res, s.res);
  if (s.pixels) shdmod("PIXE", "CURV");
  if (s.tall) {
    axspos(350, 2400);
    axslen(1300, 1700);
  }
  if (s.logx) {
    axsscl("LOG", "X");
    graf3(0.0, 2.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.2, -1.0, 1.0, -1.0, 0.5);
  } else if (s.reversed) {
    graf3(1.0, 0.0, 1.0, -0.2, 0.0, 1.0, 0.0, 0.2, -1.0, 1.0, -1.0, 0.5);
  } else {
    graf3(0.0, 1.0, 0.0, 0.2, 0.0, 1.0, 0.0, 0.2, -1.0, 1.0, -1.0, 0.5);
  }
  if (s.logx) {
    // Cells from 1 to 100 on the logarithmic axis.
    std::vector<double> zl = z;
    crvmat(zl.data(), s.n, s.m, s.ix, s.iy);
  } else {
    crvmat(z.data(), s.n, s.m, s.ix, s.iy);
  }
  endgrf();
}

class CellPictureTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
  }
  void TearDown() override {
    unsetenv("SOURCE_DATE_EPOCH");
    LibraryTest::TearDown();
  }
  // The plot on a format into a file, as a picture or as rectangles;
  // returns the number of pictures drawn.
  int write(const char* format, const char* file, const Scene& s, bool picture) {
    metafl(format);
    filmod("DELE");
    setfil(file);
    page_of(s);
    tlvini();
    errmod("PROT", "OFF");
    use_ops(picture);
    capture();
    draw(s, values(s));
    const int pictures = g_pictures;
    tlvfin();
    captured();
    test::reset_library();
    return pictures;
  }
  // The raster picture (VIRT) as its bytes: palette indices or R, G, B, A;
  // what the plot wrote to the console in *console.
  std::vector<uint8_t> raster(const Scene& s, bool picture, bool rgb, int* pictures, std::string* console) {
    metafl("VIRT");
    if (rgb) imgfmt("RGB");
    page_of(s);
    tlvini();
    errmod("PROT", "OFF");
    use_ops(picture);
    capture();
    draw(s, values(s));
    *console = captured();
    *pictures = g_pictures;
    tlvfin();
    const PixelDevice* dev = qqgctx()->ptr.pwin;
    std::vector<uint8_t> bytes;
    if (dev && dev->ras.base)
      bytes.assign(dev->ras.base, dev->ras.base + static_cast<size_t>(dev->ras.rowbytes) * dev->height);
    test::reset_library();
    return bytes;
  }
};

// ---- The raster picture: equal byte for byte ---------------------------------------

TEST_F(CellPictureTest, RasterPictureEqualsTheRectanglesByteForByte) {
  for (const Scene& s : kScenes) {
    for (const bool rgb : {false, true}) {
      SCOPED_TRACE(std::string(s.name) + (rgb ? ", R, G, B" : ", palette"));
      int with = 0, without = 0;
      std::string said, said_too;
      const std::vector<uint8_t> a = raster(s, true, rgb, &with, &said);
      const std::vector<uint8_t> b = raster(s, false, rgb, &without, &said_too);
      // Points outside the scaling that are reported keep the rectangles,
      // which report them; cells without colour over many others too.
      EXPECT_EQ(with, s.wide == 2 || s.holes == 2 ? 0 : 1);
      EXPECT_EQ(without, 0);
      EXPECT_EQ(said, said_too);
      EXPECT_EQ(said.find("out of axis scaling") != std::string::npos, s.wide == 2);
      ASSERT_FALSE(a.empty());
      ASSERT_EQ(a.size(), b.size());
      size_t differ = 0;
      for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
      EXPECT_EQ(differ, 0u);
      // The cells were drawn: the picture is not the empty page.
      size_t ink = 0;
      for (size_t i = 0; i < a.size(); ++i) ink += a[i] != a[0];
      EXPECT_GT(ink, a.size() / 50);
    }
  }
}

// A picture file read back by Pillow: the PNG of the picture path has the
// pixels of the PNG of the rectangles.
TEST_F(CellPictureTest, PngFilesReadByPillowAreEqual) {
  if (!test::need_pillow()) return;
  const Scene& s = kScenes[1];
  EXPECT_EQ(write("PNG", "pic.png", s, true), 1);
  EXPECT_EQ(write("PNG", "rect.png", s, false), 0);
  const test::PillowPicture a = test::read_pillow((dir_ / "pic.png").string());
  const test::PillowPicture b = test::read_pillow((dir_ / "rect.png").string());
  ASSERT_TRUE(a.read) << a.output;
  ASSERT_TRUE(b.read) << b.output;
  EXPECT_EQ(a.width, 853);
  EXPECT_EQ(a.height, 603);
  EXPECT_EQ(a.rgba, b.rgba);
}

// ---- Pages: rendered alike but for the cell edges --------------------------------

// Where two renderings of a page differ: every pixel, and those of them
// that lie away from the cell edges. Without anti-aliasing (poppler and
// Ghostscript here) an edge may fall a pixel away from where the other
// renderer puts it: such a pixel has an edge next to it in both
// renderings, and a pixel without one (its 3 x 3 neighbourhood of one
// colour) in either lies away. With anti-aliasing (rsvg) the edges of
// rectangles blend, also where two cells of one colour meet: a pixel lies
// away when neither rendering has an edge next to it.
struct Difference {
  int differ = 0, away = 0, size = 0;
};

bool uniform(const test::Picture& p, int x, int y) {
  const uint8_t* c = p.at(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (std::memcmp(p.at(x + dx, y + dy), c, 4) != 0) return false;
  return true;
}

Difference compare(const test::Picture& a, const test::Picture& b, bool blended) {
  Difference d;
  if (a.width != b.width || a.height != b.height || a.width < 3 || a.height < 3) {
    d.away = -1;
    return d;
  }
  d.size = a.width * a.height;
  for (int y = 1; y + 1 < a.height; ++y)
    for (int x = 1; x + 1 < a.width; ++x) {
      if (std::memcmp(a.at(x, y), b.at(x, y), 4) == 0) continue;
      ++d.differ;
      const bool ua = uniform(a, x, y), ub = uniform(b, x, y);
      if (blended ? ua && ub : ua || ub) ++d.away;
    }
  return d;
}

// Renders a page: PDF by poppler without anti-aliasing, PostScript by
// Ghostscript, SVG by rsvg-convert; "" or what the renderer said.
std::string render(const std::string& format, const std::string& file, const std::string& png) {
  test::ToolResult r;
  if (format == "PDF") {
    const std::string stem = png.substr(0, png.size() - 4);
    r = test::run_program({"pdftoppm", "-r", "100", "-aa", "no", "-aaVector", "no", "-singlefile", "-png", file, stem});
  } else if (format == "PS") {
    r = test::run_program(
        {"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r100", "-sOutputFile=" + png, file});
  } else {
    r = test::run_program({"rsvg-convert", "-z", "2", "-o", png, file});
  }
  if (r.rc != 0 || !r.err.empty()) return format + " renderer: " + r.output;
  return "";
}

// The reader of each format accepts the file: qpdf and pdfinfo, Ghostscript
// to the null device, xmllint against the DTD.
std::string validate(const std::string& format, const std::string& file) {
  if (format == "PDF") return test::validate_pdf(file);
  test::ToolResult r;
  if (format == "PS")
    r = test::run_program({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", file});
  else
    r = test::run_program({"xmllint", "--noout", "--valid", "--nonet", file});
  if (r.rc != 0 || !r.output.empty()) return format + " reader: " + r.output;
  return "";
}

struct PageCase {
  const char* format;
  const char* ext;
  int scene;     // index in kScenes
  bool picture;  // the grid becomes a picture (else it keeps its rectangles)
};

const PageCase kPages[] = {
    {"PDF", "pdf", 0, true},   {"PDF", "pdf", 2, true},   {"PDF", "pdf", 3, true},  {"PDF", "pdf", 4, true},
    {"PDF", "pdf", 6, true},   {"PDF", "pdf", 7, true},   {"PDF", "pdf", 8, true},  {"PDF", "pdf", 9, true},
    {"PDF", "pdf", 10, false}, {"PDF", "pdf", 12, false}, {"PDF", "pdf", 13, true}, {"PDF", "pdf", 14, false},
    {"PDF", "pdf", 15, false}, {"PS", "ps", 0, true},     {"PS", "ps", 3, true},    {"PS", "ps", 4, true},
    {"PS", "ps", 6, true},     {"PS", "ps", 7, true},     {"PS", "ps", 8, true},    {"SVG", "svg", 0, true},
    {"SVG", "svg", 3, true},   {"SVG", "svg", 4, true},   {"SVG", "svg", 5, true},  {"SVG", "svg", 7, false},
    {"SVG", "svg", 8, false},
};

// Shown in the test list by its format and scene.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.format << ", " << kScenes[c.scene].name; }

class CellPageTest : public CellPictureTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(CellPageTest, RendersAlikeButForTheCellEdges) {
  if (!test::need_programs({"qpdf", "pdfinfo", "pdftoppm", "gs", "rsvg-convert", "xmllint"})) return;
  const PageCase& c = GetParam();
  const Scene& s = kScenes[c.scene];
  SCOPED_TRACE(std::string(c.format) + ": " + s.name);
  const std::string pic = (dir_ / (std::string("pic.") + c.ext)).string();
  const std::string rect = (dir_ / (std::string("rect.") + c.ext)).string();
  EXPECT_EQ(write(c.format, pic.c_str(), s, true), c.picture ? 1 : 0);
  EXPECT_EQ(write(c.format, rect.c_str(), s, false), 0);
  EXPECT_EQ(validate(c.format, pic), "");
  if (!c.picture) {
    // Nothing of the picture was written: the files are the same.
    EXPECT_EQ(test::read_file(pic), test::read_file(rect));
    return;
  }
  const std::string a = (dir_ / "pic.png").string(), b = (dir_ / "rect.png").string();
  ASSERT_EQ(render(c.format, pic, a), "");
  ASSERT_EQ(render(c.format, rect, b), "");
  const Difference d = compare(test::read_png(a), test::read_png(b), std::string(c.format) == "SVG");
  EXPECT_EQ(d.away, 0) << d.differ << " of " << d.size << " pixels differ";
}

std::string page_name(const ::testing::TestParamInfo<PageCase>& info) {
  std::string name = std::string(info.param.format) + "_";
  for (const char* p = kScenes[info.param.scene].name; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Formats, CellPageTest, ::testing::ValuesIn(kPages), page_name);

// ---- What the files hold ---------------------------------------------------------

// The PDF picture is an image XObject of one sample per cell (the last
// column and row, which show wider, are drawn over it as rectangles),
// indexed, without interpolation; poppler lists it with that size. The
// landscape page is turned on the paper: the rows run across it.
TEST_F(CellPictureTest, PdfImageHasOneSamplePerCell) {
  if (!test::need_programs({"pdfimages"})) return;
  const Scene& s = kScenes[0];
  ASSERT_EQ(write("PDF", "pic.pdf", s, true), 1);
  const test::PdfDoc doc = test::read_pdf(test::read_file(dir_ / "pic.pdf"));
  ASSERT_EQ(doc.error, "");
  int images = 0;
  for (const auto& [number, obj] : doc.objects) {
    if (obj.dict.find("/Subtype /Image") == std::string::npos) continue;
    ++images;
    EXPECT_NE(obj.dict.find("/ColorSpace [/Indexed /DeviceRGB "), std::string::npos) << obj.dict;
    EXPECT_NE(obj.dict.find("/Interpolate false"), std::string::npos) << obj.dict;
    EXPECT_EQ(test::PdfDoc::entry(obj.dict, "Width"), "30");
    EXPECT_EQ(test::PdfDoc::entry(obj.dict, "Height"), "40");
    EXPECT_EQ(obj.data.size(), 40u * 30u);
  }
  EXPECT_EQ(images, 1);
  const test::ToolResult r = test::run_program({"pdfimages", "-list", (dir_ / "pic.pdf").string()});
  ASSERT_EQ(r.rc, 0) << r.output;
  EXPECT_NE(r.out.find("image      30    40  index   1   8  image  no "), std::string::npos) << r.out;
}

// Compressed, the rows of the picture go through the PNG filters: the
// dictionary names the predictor for its one index a pixel, and poppler
// reads the same pixels as from the document without compression.
TEST_F(CellPictureTest, CompressedPdfImageUsesThePngPredictors) {
  if (!test::need_programs({"pdfimages", "qpdf", "pdfinfo"})) return;
  int without = 0;  // scenes drawn as rectangles only (gaps, cells too thin)
  for (const Scene& s : kScenes) {
    SCOPED_TRACE(s.name);
    pdfmod("ON", "COMP");
    const int made = write("PDF", "z.pdf", s, true);
    pdfmod("OFF", "COMP");
    ASSERT_EQ(write("PDF", "plain.pdf", s, true), made);
    pdfmod("ON", "COMP");
    EXPECT_EQ(test::validate_pdf((dir_ / "z.pdf").string()), "");
    const test::PdfDoc doc = test::read_pdf(test::read_file(dir_ / "z.pdf"));
    ASSERT_EQ(doc.error, "");
    int images = 0;
    for (const auto& [number, obj] : doc.objects) {
      if (obj.dict.find("/Subtype /Image") == std::string::npos) continue;
      ++images;
      const bool rgb = obj.dict.find("/ColorSpace /DeviceRGB") != std::string::npos;
      EXPECT_EQ(test::PdfDoc::entry(obj.dict, "Predictor"), "15") << obj.dict;
      EXPECT_EQ(test::PdfDoc::entry(obj.dict, "Colors"), rgb ? "3" : "1") << obj.dict;
      EXPECT_EQ(test::PdfDoc::entry(obj.dict, "Columns"), test::PdfDoc::entry(obj.dict, "Width")) << obj.dict;
    }
    EXPECT_EQ(images > 0, made == 1);
    if (images == 0) {
      ++without;
      continue;
    }
    for (const char* stem : {"z", "plain"}) {
      const test::ToolResult r = test::run_program(
          {"pdfimages", "-f", "1", "-l", "1", "-png", (dir_ / (std::string(stem) + ".pdf")).string(),
           (dir_ / stem).string()});
      ASSERT_EQ(r.rc, 0) << r.output;
    }
    const std::string a = test::read_file(dir_ / "z-000.png"), b = test::read_file(dir_ / "plain-000.png");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
  EXPECT_LT(2 * without, static_cast<int>(std::size(kScenes)));
}

// Without compression the image holds its samples as they are.
TEST_F(CellPictureTest, UncompressedPdfHoldsTheSamples) {
  pdfmod("OFF", "COMP");
  ASSERT_EQ(write("PDF", "pic.pdf", kScenes[0], true), 1);
  const std::string bytes = test::read_file(dir_ / "pic.pdf");
  EXPECT_EQ(bytes.find("/FlateDecode"), std::string::npos);
  const test::PdfDoc doc = test::read_pdf(bytes);
  ASSERT_EQ(doc.error, "");
  int images = 0;
  for (const auto& [number, obj] : doc.objects) {
    if (obj.dict.find("/Subtype /Image") == std::string::npos) continue;
    ++images;
    EXPECT_EQ(obj.data.size(), 30u * 40u);
  }
  EXPECT_EQ(images, 1);
  if (test::need_programs({"qpdf", "pdfinfo"})) EXPECT_EQ(test::validate_pdf((dir_ / "pic.pdf").string()), "");
}

// Cells without colour are see-through: a colour-key mask on the palette
// entry that no cell with a colour has.
TEST_F(CellPictureTest, HolesAreMaskedInThePdfImage) {
  ASSERT_EQ(write("PDF", "pic.pdf", kScenes[8], true), 1);
  const test::PdfDoc doc = test::read_pdf(test::read_file(dir_ / "pic.pdf"));
  ASSERT_EQ(doc.error, "");
  for (const auto& [number, obj] : doc.objects) {
    if (obj.dict.find("/Subtype /Image") == std::string::npos) continue;
    const size_t at = obj.dict.find("/Mask [");
    ASSERT_NE(at, std::string::npos) << obj.dict;
    int k1 = -1, k2 = -2;
    ASSERT_EQ(std::sscanf(obj.dict.c_str() + at, "/Mask [%d %d]", &k1, &k2), 2);
    EXPECT_EQ(k1, k2);
    int masked = 0;
    for (const unsigned char v : obj.data) masked += v == k1;
    EXPECT_GT(masked, 0);
    EXPECT_LT(masked, static_cast<int>(obj.data.size()));
  }
}

// The PostScript picture: an indexed image without interpolation, and the
// SVG picture an image element holding a PNG.
TEST_F(CellPictureTest, PostScriptAndSvgHoldOnePicture) {
  ASSERT_EQ(write("PS", "pic.ps", kScenes[0], true), 1);
  const std::string ps = test::read_file(dir_ / "pic.ps");
  EXPECT_NE(ps.find("[/Indexed /DeviceRGB "), std::string::npos);
  EXPECT_NE(ps.find("/Width 30 \n/Height 40 \n"), std::string::npos);
  EXPECT_NE(ps.find("/Interpolate false \n"), std::string::npos);
  EXPECT_NE(ps.find(">> image \n"), std::string::npos);
  ASSERT_EQ(write("SVG", "pic.svg", kScenes[0], true), 1);
  const std::string svg = test::read_file(dir_ / "pic.svg");
  EXPECT_NE(svg.find("<image "), std::string::npos);
  EXPECT_NE(svg.find("image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\""), std::string::npos);
  EXPECT_NE(svg.find("xlink:href=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
}

// ---- Grids that keep their rectangles ----------------------------------------------

// Values without data make holes of the picture: the grid is still drawn
// at once (the pages and pictures of the missing scenes are compared with
// their rectangles above).
TEST_F(CellPictureTest, CellsWithoutDataAreHolesOfThePicture) {
  Scene s = kScenes[0];
  std::vector<double> z = values(s);
  z[17] = std::nan("");
  for (const char* format : {"PDF", "VIRT"}) {
    SCOPED_TRACE(format);
    metafl(format);
    filmod("DELE");
    setfil("nan.pdf");
    tlvini();
    errmod("PROT", "OFF");
    use_ops(true);
    draw(s, z);
    EXPECT_EQ(g_pictures, 1);
    tlvfin();
    test::reset_library();
  }
}

// ---- The size of a large grid -----------------------------------------------------

// 2000 x 2000 cells on a PDF page: one image, far below a megabyte.
TEST_F(CellPictureTest, LargeGridMakesASmallPdf) {
  const Scene s{"2000 x 2000", 2000, 2000, 1, 1, 2000, 2000, 0, false, false, false, false, false, false};
  ASSERT_EQ(write("PDF", "big.pdf", s, true), 1);
  const std::string bytes = test::read_file(dir_ / "big.pdf");
  EXPECT_LT(bytes.size(), 1000000u);
  const test::PdfDoc doc = test::read_pdf(bytes);
  EXPECT_EQ(doc.error, "");
  if (test::need_programs({"qpdf", "pdfinfo"})) EXPECT_EQ(test::validate_pdf((dir_ / "big.pdf").string()), "");
}

}  // namespace
}  // namespace talvek
