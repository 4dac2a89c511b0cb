// The picture of a grid of cells on page formats: samples in device order
// for every orientation of the page (each cell found at its place on the
// device), a palette or, past 256 colours, R, G, B samples with a key
// colour that no cell has for the cells without colour, and the grids that
// keep their rectangles. A grid of many explicit colours drawn through the
// PDF cells operation renders as its rectangles do.
#include "draw/cells.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/fill.h"
#include "formats/pdf_reader.h"
#include "draw/pen.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

// A grid in plot coordinates: ncol x nrow cells of size w x h at steps
// px, py from (x0, y0), with the colour values of a table (column by
// column; kCellHole for none).
struct Grid {
  int ncol, nrow;
  std::vector<double> x1, x2, y1, y2;
  std::vector<int> colours;
  CellGrid grid() { return {ncol, nrow, x1.data(), x2.data(), y1.data(), y2.data(), colour_of, this}; }
  static int colour_of(void* data, int i, int j) {
    const Grid& g = *static_cast<const Grid*>(data);
    return g.colours[static_cast<size_t>(i) * g.nrow + j];
  }
};

Grid make_grid(int ncol, int nrow, double x0, double y0, double px, double py, double w, double h) {
  Grid g{ncol, nrow, {}, {}, {}, {}, {}};
  for (int i = 0; i < ncol; ++i) {
    const double a = x0 + i * px;
    g.x1.push_back(std::min(a, a + w));
    g.x2.push_back(std::max(a, a + w));
  }
  for (int j = 0; j < nrow; ++j) {
    const double a = y0 + j * py;
    g.y1.push_back(std::min(a, a + h));
    g.y2.push_back(std::max(a, a + h));
  }
  g.colours.resize(static_cast<size_t>(ncol) * nrow);
  return g;
}

// The rules of the PDF and SVG cells operations.
CellRule pdf_rule(const PlotContext* ctx) { return {0.01 / ctx->core.xscale, 0.01 / ctx->core.xscale, {0, 0}, 1}; }
CellRule svg_rule(const PlotContext* ctx) { return {0.01 / ctx->core.xscale, 0.0, {0, 0}, 0}; }

class CellsTest : public test::LibraryTest {
 protected:
  PlotContext* start(const char* format, const char* page = nullptr, bool turned = false) {
    metafl(format);
    filmod("DELE");
    if (page) setpag(page);
    if (turned) pagmod("PORT");
    tlvini();
    errmod("PROT", "OFF");
    return qqgctx();
  }
  void end() {
    capture();
    tlvfin();
    captured();
    test::reset_library();
  }
  // R, G, B of the sample of the picture at the device point (u, v).
  static int32_t sample_at(const CellPicture& p, double u, double v, bool yup) {
    const int col = static_cast<int>((u - p.box[0]) / (p.box[2] - p.box[0]) * p.width);
    const double down = yup ? p.box[3] - v : v - p.box[1];
    const int row = static_cast<int>(down / (p.box[3] - p.box[1]) * p.height);
    const size_t s = static_cast<size_t>(row) * p.width + col;
    const uint8_t* rgb = p.bpp == 1 ? p.palette + 3 * p.data[s] : p.data + 3 * s;
    return rgb[0] << 16 | rgb[1] << 8 | rgb[2];
  }
};

// Every cell's colour is the sample at the device point of its centre, on
// PDF (y up) and SVG (y down) pages, upright and turned, with columns and
// rows running either way.
TEST_F(CellsTest, SamplesFollowTheDeviceInEveryOrientation) {
  struct Case {
    const char* format;
    const char* page;
    bool turned;
    double px, py;
  } cases[] = {
      {"PDF", nullptr, false, 40, -30}, {"PDF", "DA4P", false, 40, -30}, {"PDF", nullptr, false, -40, 30},
      {"SVG", nullptr, false, 40, -30}, {"SVG", nullptr, true, 40, -30}, {"SVG", nullptr, false, -40, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + (c.page ? " upright" : "") + (c.turned ? " turned" : "") +
                 (c.px < 0 ? " reversed" : ""));
    PlotContext* ctx = start(c.format, c.page, c.turned);
    const bool svg = std::string(c.format) == "SVG";
    Grid g = make_grid(7, 5, 900, 1500, c.px, c.py, std::fabs(c.px), std::fabs(c.py));
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 5; ++j) g.colours[static_cast<size_t>(i) * 5 + j] = 10 + 5 * i + j;
    CellPicture pic;
    const CellRule rule = svg ? svg_rule(ctx) : pdf_rule(ctx);
    ASSERT_TRUE(qqcpic(ctx, g.grid(), rule, &pic));
    EXPECT_EQ(pic.bpp, 1);
    EXPECT_EQ(pic.ncolours, 35);
    EXPECT_EQ(pic.hole, -1);
    EXPECT_EQ(pic.width * pic.height, 35);
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 5; ++j) {
        double u, v;
        qqdcnv(ctx, (g.x1[i] + g.x2[i]) / 2 + ctx->core.nxorg, (g.y1[j] + g.y2[j]) / 2 + ctx->core.nyorg, &u, &v);
        int r, gr, b, index;
        qqcdec(ctx, 10 + 5 * i + j, &r, &gr, &b, &index);
        EXPECT_EQ(sample_at(pic, u, v, !svg), r << 16 | gr << 8 | b) << i << "," << j;
      }
    qqcfre(&pic);
    end();
  }
}

// Past 256 colours the samples are R, G, B; the cells without colour get a
// colour that no cell has.
TEST_F(CellsTest, ManyColoursGiveRgbSamplesAndAFreeKey) {
  PlotContext* ctx = start("PDF");
  Grid g = make_grid(30, 20, 600, 1800, 50, -50, 50, 50);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j) g.colours[static_cast<size_t>(i) * 20 + j] = 0x01000000 | (i * 8) | (j * 12) << 8;
  // White among them, where a key is looked for first.
  g.colours[0] = 0x01FFFFFF;
  g.colours[7 * 20 + 3] = kCellHole;
  g.colours[29 * 20 + 19] = kCellHole;
  CellPicture pic;
  ASSERT_TRUE(qqcpic(ctx, g.grid(), pdf_rule(ctx), &pic));
  EXPECT_EQ(pic.bpp, 3);
  ASSERT_GE(pic.hole, 0);
  int keyed = 0;
  for (int s = 0; s < pic.width * pic.height; ++s) {
    const uint8_t* d = pic.data + 3 * s;
    keyed += (d[0] << 16 | d[1] << 8 | d[2]) == pic.hole;
  }
  EXPECT_EQ(keyed, 2);
  for (const int c : g.colours) {
    if (c < 0) continue;
    const int32_t rgb = (c & 0xFF) << 16 | (c >> 8 & 0xFF) << 8 | (c >> 16 & 0xFF);
    EXPECT_NE(rgb, pic.hole);
  }
  qqcfre(&pic);
  end();
}

// Grids that are no picture: uneven steps, uneven widths, gaps wider than
// the tolerance, cells thinner than the format draws, nothing inside the
// clip window, cells on top of each other.
TEST_F(CellsTest, IrregularGridsKeepTheirRectangles) {
  PlotContext* ctx = start("PDF");
  const CellRule rule = pdf_rule(ctx);
  const double tol = rule.tol;
  struct Case {
    const char* name;
    Grid g;
    bool regular;
  };
  std::vector<Case> cases;
  cases.push_back({"regular", make_grid(6, 4, 800, 1600, 40, -40, 40, 40), true});
  cases.push_back({"overlapping", make_grid(6, 4, 800, 1600, 40, -40, 90, 60), true});
  cases.push_back({"within the tolerance", make_grid(6, 4, 800, 1600, 40, -40, 40, 40), true});
  cases.back().g.x1[3] += tol / 2;
  cases.push_back({"uneven step", make_grid(6, 4, 800, 1600, 40, -40, 40, 40), false});
  cases.back().g.x1[3] += 3 * tol;
  cases.back().g.x2[3] += 3 * tol;
  cases.push_back({"uneven width", make_grid(6, 4, 800, 1600, 40, -40, 40, 40), false});
  cases.back().g.y2[2] += 3 * tol;
  cases.push_back({"gaps", make_grid(6, 4, 800, 1600, 40, -40, 39, 40), false});
  cases.push_back({"thinner than the format", make_grid(6, 4, 800, 1600, tol / 4, -40, tol / 4, 40), false});
  cases.push_back({"outside the clip window", make_grid(6, 4, -9000, 1600, 40, -40, 40, 40), false});
  cases.push_back({"on top of each other", make_grid(6, 4, 800, 1600, 0, -40, 40, 40), false});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t k = 0; k < c.g.colours.size(); ++k) c.g.colours[k] = static_cast<int>(k % 200);
    CellPicture pic;
    EXPECT_EQ(qqcpic(ctx, c.g.grid(), rule, &pic), c.regular);
    EXPECT_EQ(pic.data != nullptr, c.regular);
    qqcfre(&pic);
  }
  end();
}

// A grid of 600 explicit colours with cells without colour, drawn through
// the PDF cells operation and as rectangles one by one: the image holds
// R, G, B samples with a colour-key mask, and poppler renders both pages
// alike (without anti-aliasing an edge may move by a pixel; nothing else
// differs).
TEST_F(CellsTest, RgbPictureRendersLikeItsRectangles) {
  if (!test::need_programs({"pdftoppm", "qpdf", "pdfinfo"})) return;
  Grid g = make_grid(30, 20, 600, 1800, 50, -50, 50, 50);
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 20; ++j)
      g.colours[static_cast<size_t>(i) * 20 + j] = (i + j) % 11 == 3 ? kCellHole : 0x01000000 | (i * 8) | (j * 12) << 8;
  for (const bool picture : {true, false}) {
    setfil(picture ? "pic.pdf" : "rect.pdf");
    PlotContext* ctx = start("PDF");
    const CellGrid grid = g.grid();
    if (picture) {
      EXPECT_EQ(ctx->draw.pdops->cells(ctx, grid), 1);
    } else {
      for (int i = 0; i < grid.ncol; ++i)
        for (int j = 0; j < grid.nrow; ++j) {
          const int c = Grid::colour_of(&g, i, j);
          if (c >= 0) qqfrec(ctx, grid.x1[i], grid.y1[j], grid.x2[i], grid.y2[j], c);
        }
    }
    end();
  }
  EXPECT_EQ(test::validate_pdf((dir_ / "pic.pdf").string()), "");
  const test::PdfDoc doc = test::read_pdf(test::read_file(dir_ / "pic.pdf"));
  ASSERT_EQ(doc.error, "");
  int images = 0;
  for (const auto& [number, obj] : doc.objects) {
    if (obj.dict.find("/Subtype /Image") == std::string::npos) continue;
    ++images;
    EXPECT_NE(obj.dict.find("/ColorSpace /DeviceRGB"), std::string::npos);
    EXPECT_NE(obj.dict.find("/Mask ["), std::string::npos);
    EXPECT_EQ(obj.data.size(), 30u * 20u * 3u);
  }
  EXPECT_EQ(images, 1);
  for (const char* name : {"pic", "rect"}) {
    const test::ToolResult r =
        test::run_program({"pdftoppm", "-r", "100", "-aa", "no", "-aaVector", "no", "-singlefile", "-png",
                           (dir_ / (std::string(name) + ".pdf")).string(), (dir_ / name).string()});
    ASSERT_EQ(r.rc, 0) << r.output;
    ASSERT_EQ(r.err, "");
  }
  const test::Picture a = test::read_png((dir_ / "pic.png").string());
  const test::Picture b = test::read_png((dir_ / "rect.png").string());
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  auto uniform = [](const test::Picture& p, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (std::memcmp(p.at(x + dx, y + dy), p.at(x, y), 4) != 0) return false;
    return true;
  };
  int differ = 0, away = 0, ink = 0;
  for (int y = 1; y + 1 < a.height; ++y)
    for (int x = 1; x + 1 < a.width; ++x) {
      ink += a.at(x, y)[0] != 0 || a.at(x, y)[1] != 0 || a.at(x, y)[2] != 0;
      if (std::memcmp(a.at(x, y), b.at(x, y), 4) == 0) continue;
      ++differ;
      away += uniform(a, x, y) || uniform(b, x, y);
    }
  EXPECT_EQ(away, 0) << differ << " pixels differ";
  EXPECT_GT(ink, 10000);
}

}  // namespace
}  // namespace talvek
