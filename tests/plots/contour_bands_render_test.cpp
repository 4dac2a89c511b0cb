// Filled contours drawn as band regions look as the cell method's pieces:
// the same page from both paths rendered by the library (PNG, read by
// Pillow), as PDF by poppler and Ghostscript, as PostScript by Ghostscript
// and as SVG by rsvg differs only next to band boundaries; the PDF has one filled shape per band and passes the
// validator; grids that the regions do not take give the same file.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "formats/pdf_reader.h"
#include "plots/contour_bands.h"
#include "support/contour_support.h"
#include "support/pillow.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

class ContourBandsRenderTest : public test::LibraryTest {
 protected:
  void TearDown() override {
    qqcfbt(1);
    test::LibraryTest::TearDown();
  }
};

// The field of the contour benchmark on an n x n grid over the whole axis
// system, its levels between the smallest and the largest value.
struct BenchField {
  int n;
  std::vector<double> x, y, z, levels;
  explicit BenchField(int n_, int nlev) : n(n_) {
    for (int i = 0; i < n; ++i) {
      x.push_back(-3.0 + 6.0 * i / (n - 1));
      y.push_back(-2.0 + 4.0 * i / (n - 1));
    }
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double v = std::exp(-0.5 * (x[i] * x[i] + y[j] * y[j])) * std::cos(2.0 * x[i]) +
                         0.3 * std::sin(1.5 * y[j]) + 0.1 * x[i];
        z.push_back(v);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    for (int k = 1; k <= nlev; ++k) levels.push_back(lo + (hi - lo) * k / (nlev + 1));
  }
};

// Draws the field into a file of the format; false when the output has no
// rings operation (the regions never apply there).
bool draw(const char* format, const std::string& file, bool regions, const std::vector<double>& x,
          const std::vector<double>& y, const std::vector<double>& z, const std::vector<double>& levels,
          bool compress = true) {
  qqcfbt(regions ? 1 : 0);
  metafl(format);
  setfil(file.c_str());
  filmod("DELE");
  if (!compress) pdfmod("OFF", "COMPRESS");
  tlvini();
  errmod("PROT", "OFF");
  graf(-3.0, 3.0, -3.0, 1.0, -2.0, 2.0, -2.0, 1.0);
  const PlotContext* ctx = qqgctx();
  const bool rings = ctx->draw.pdops && ctx->draw.pdops->rings;
  conshd(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), z.data(), levels.data(),
         static_cast<int>(levels.size()));
  endgrf();
  tlvfin();
  qqcfbt(1);
  return rings;
}

// Pixels (RGBA, 4 bytes each) of two pictures of the same size that differ
// by more than a shade where the first picture has one colour all round
// (within `radius` pixels): differences away from every boundary.
int differences_off_boundaries(const uint8_t* a, const uint8_t* b, int w, int h, int radius) {
  auto same = [](const uint8_t* p, const uint8_t* q) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(p[c] - q[c]) > 8) return false;
    return true;
  };
  int bad = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = a + 4 * (static_cast<size_t>(y) * w + x);
      if (same(p, b + 4 * (static_cast<size_t>(y) * w + x))) continue;
      bool plain = true;
      for (int dy = -radius; dy <= radius && plain; ++dy)
        for (int dx = -radius; dx <= radius && plain; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= w || v >= h) continue;
          plain = same(p, a + 4 * (static_cast<size_t>(v) * w + u));
        }
      bad += plain;
    }
  return bad;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(ContourBandsRenderTest, PngLooksAsTheCellMethod) {
  const BenchField f(160, 12);
  // Every one of these outputs draws filled contours as band regions: one
  // that stops doing so is a regression, never a skip.
  ASSERT_TRUE(draw("PNG", "cells.png", false, f.x, f.y, f.z, f.levels)) << "the PNG output takes no regions";
  ASSERT_TRUE(draw("PNG", "bands.png", true, f.x, f.y, f.z, f.levels));
  if (!test::need_pillow()) return;
  const test::PillowPicture a = test::read_pillow("cells.png"), b = test::read_pillow("bands.png");
  ASSERT_TRUE(a.read) << a.output;
  ASSERT_TRUE(b.read) << b.output;
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  EXPECT_EQ(differences_off_boundaries(a.rgba.data(), b.rgba.data(), a.width, a.height, 2), 0);
  // Each band's colour covers about the same number of pixels.
  int changed = 0;
  for (size_t k = 0; k < a.rgba.size(); k += 4) changed += a.rgba[k] != b.rgba[k] || a.rgba[k + 1] != b.rgba[k + 1];
  EXPECT_LT(changed, a.width * a.height / 50);
}

TEST_F(ContourBandsRenderTest, PdfLooksAsTheCellMethod) {
  const BenchField f(160, 12);
  ASSERT_TRUE(draw("PDF", "cells.pdf", false, f.x, f.y, f.z, f.levels, false)) << "the PDF output takes no regions";
  ASSERT_TRUE(draw("PDF", "bands.pdf", true, f.x, f.y, f.z, f.levels, false));
  EXPECT_EQ(test::validate_pdf("bands.pdf"), "");
  const test::PdfDoc cells = test::read_pdf(test::read_file("cells.pdf"));
  const test::PdfDoc bands = test::read_pdf(test::read_file("bands.pdf"));
  ASSERT_EQ(bands.error, "");
  ASSERT_EQ(cells.error, "");
  // One filled and stroked shape per band (13), where the cell method
  // filled thousands of pieces.
  const std::string c = bands.content(0);
  EXPECT_LE(count(c, "\nf*\n") + count(c, "\nB*\n"), 13u);
  EXPECT_GE(count(c, "\nB*\n"), 13u);
  EXPECT_GT(count(cells.content(0), "\nB*\n") + count(cells.content(0), "\nf*\n"), 1000u);
  EXPECT_LT(c.size() * 3, cells.content(0).size());
  if (!test::need_programs({"pdftoppm", "gs"})) return;
  // The outlines are 0.709 points wide (2 pixels at 200 dpi): the cell
  // method's pieces, each outlined, move a boundary by up to a line width
  // to either side, the regions' outlines by half of one to one side.
  struct Render {
    int dpi, radius;
  };
  for (const Render r : {Render{100, 2}, Render{200, 3}}) {
    for (const char* renderer : {"pdftoppm", "gs"}) {
      SCOPED_TRACE(std::string(renderer) + " at " + std::to_string(r.dpi) + " dpi");
      std::string png[2];
      const std::string res = std::to_string(r.dpi);
      for (int k = 0; k < 2; ++k) {
        const std::string name = k ? "bands" : "cells";
        png[k] = name + "-" + renderer + ".png";
        const std::string cmd =
            std::string(renderer) == "gs"
                ? "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r" + res + " -o " + png[k] + " " + name + ".pdf"
                : "pdftoppm -r " + res + " -png -singlefile " + name + ".pdf " + name + "-pdftoppm";
        const test::ToolResult t = test::run_tool(cmd);
        ASSERT_EQ(t.rc, 0) << t.output;
        EXPECT_EQ(t.err.find("Error"), std::string::npos) << t.err;
      }
      const test::Picture a = test::read_png(png[0]), b = test::read_png(png[1]);
      ASSERT_EQ(a.error, "");
      ASSERT_EQ(b.error, "");
      ASSERT_EQ(a.width, b.width);
      ASSERT_EQ(a.height, b.height);
      ASSERT_GT(a.width * a.height, 500000);
      EXPECT_EQ(differences_off_boundaries(a.rgba.data(), b.rgba.data(), a.width, a.height, r.radius), 0);
    }
  }
}

// PostScript (rendered by Ghostscript) and SVG (rsvg): the same.
TEST_F(ContourBandsRenderTest, PostScriptAndSvgLookAsTheCellMethod) {
  const BenchField f(160, 12);
  struct Format {
    const char* name;
    const char* program;
    std::string command;  // renders in.* into out.png ("NAME" for the file's stem)
  };
  const Format formats[] = {
      {"PS", "gs", "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r100 -o NAME.png NAME.ps"},
      {"SVG", "rsvg-convert", "rsvg-convert -o NAME.png NAME.svg"},
  };
  for (const Format& fmt : formats) {
    SCOPED_TRACE(fmt.name);
    const std::string ext = fmt.name == std::string("PS") ? ".ps" : ".svg";
    ASSERT_TRUE(draw(fmt.name, "cells" + ext, false, f.x, f.y, f.z, f.levels)) << "the output takes no regions";
    ASSERT_TRUE(draw(fmt.name, "bands" + ext, true, f.x, f.y, f.z, f.levels));
    EXPECT_LT(test::read_file("bands" + ext).size() * 3, test::read_file("cells" + ext).size());
    if (!test::need_programs({fmt.program})) continue;
    test::Picture pic[2];
    for (int k = 0; k < 2; ++k) {
      std::string cmd = fmt.command;
      const std::string name = k ? "bands" : "cells";
      for (size_t at = cmd.find("NAME"); at != std::string::npos; at = cmd.find("NAME"))
        cmd.replace(at, 4, name);
      const test::ToolResult t = test::run_tool(cmd);
      ASSERT_EQ(t.rc, 0) << t.output;
      pic[k] = test::read_png(name + ".png");
      ASSERT_EQ(pic[k].error, "");
    }
    ASSERT_EQ(pic[0].width, pic[1].width);
    ASSERT_EQ(pic[0].height, pic[1].height);
    ASSERT_GT(pic[0].width * pic[0].height, 400000);
    EXPECT_EQ(differences_off_boundaries(pic[0].rgba.data(), pic[1].rgba.data(), pic[0].width, pic[0].height, 2), 0);
  }
}

// A grid that the regions do not take (a value that is not a number, a
// cell across two levels, a grid beyond the axis area) gives the same file
// with the regions on and off.
TEST_F(ContourBandsRenderTest, FilesOfGridsTheRegionsDoNotTakeAreUnchanged) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const BenchField f(40, 6);
  std::vector<double> nan_z = f.z, steep_z = f.z, wide_x = f.x;
  nan_z[200] = std::nan("");
  steep_z[300] = 40.0;
  for (double& v : wide_x) v *= 1.5;
  struct Case {
    const char* name;
    const std::vector<double>* x;
    const std::vector<double>* z;
  };
  const Case cases[] = {{"missing value", &f.x, &nan_z}, {"cell across two levels", &f.x, &steep_z},
                        {"grid beyond the axis area", &wide_x, &f.z}};
  for (const char* format : {"PDF", "PNG"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(format) + ": " + c.name);
      const std::string ext = format == std::string("PDF") ? ".pdf" : ".png";
      draw(format, "off" + ext, false, *c.x, f.y, *c.z, f.levels);
      draw(format, "on" + ext, true, *c.x, f.y, *c.z, f.levels);
      const std::string off = test::read_file("off" + ext), on = test::read_file("on" + ext);
      ASSERT_GT(off.size(), 1000u);
      EXPECT_TRUE(off == on);
      if (ext == ".pdf") {
        EXPECT_EQ(test::validate_pdf("on.pdf"), "");
      }
    }
  }
  unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace talvek
