// The picture exported as a one-page PDF document: the content that places
// the image (turned for a wide picture), the image's pixels read back by
// pdfimages, the page checked by qpdf and rendered by pdftoppm with the
// image upright on it, and a document kept for pdfbuf left alone.
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "formats/pdf_writer.h"
#include "formats/picture.h"
#include "pixels/raster_fixture.h"
#include "support/raster_picture.h"
#include "support/tools.h"

namespace talvek {
namespace {

class PdfPictureTest : public test::RasterFixture {
 protected:
  // The picture as a plot on the raster output has it: the context's
  // first-use settings (messages on), the output's block read and the
  // window size that gives the region of the whole picture.
  void picture_of_plot(int w, int h) {
    qqctxi(ctx);
    ctx->draw.pdops = qqdops(603);
    ctx->screen.nwinrc[2] = w;
    ctx->screen.nwinrc[3] = h;
  }
  // A w x h true-colour picture in four quadrants: red top left, green top
  // right, blue bottom left, yellow bottom right.
  void quadrants(int w, int h) {
    open(w, h, true);
    picture_of_plot(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool right = 2 * x >= w, low = 2 * y >= h;
        const int c = !low ? (right ? 0x0000FF00 : 0x000000FF) : (right ? 0x0000FFFF : 0x00FF0000);
        qqvpxw(ctx, x, y, 0x01000000 | c);
      }
  }
  std::string export_pdf(const std::string& name, int options) {
    ctx->core.npdfop = static_cast<uint32_t>(options);
    FILE* fp = std::fopen(name.c_str(), "wb");
    EXPECT_NE(fp, nullptr);
    capture();
    qqwimg(ctx, fp, name.c_str(), 9);
    EXPECT_EQ(captured(), "");
    // The file is still open: the caller closes it.
    EXPECT_EQ(std::fputc('\n', fp), '\n');
    std::fclose(fp);
    return test::read_file(name);
  }
};

TEST_F(PdfPictureTest, PlacementOfUprightAndWidePictures) {
  struct Case {
    int w, h;
    const char* placement;
    bool rotated;
  };
  // The paper is 3900 x 5600 units of 1/20 mm (553 x 794 points); the
  // image is fitted to it with f = 130 units a pixel here.
  const Case cases[] = {
      {30, 40, "q\n1 0 0 1 0.00 0.00 cm\n552.76 0 0 737.01 0 0 cm\n/Image1 Do\nQ\n", false},
      {40, 30, "q\n1 0 0 1 552.76 0.00 cm\n0 1 -1 0 0 0 cm\n737.01 0 0 552.76 0 0 cm\n/Image1 Do\nQ\n", true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.w);
    test::reset_library();
    quadrants(cs.w, cs.h);
    const std::string pdf = export_pdf("pic.pdf", 0);
    EXPECT_EQ(pdf.rfind("%PDF-1.3\n", 0), 0u);
    EXPECT_NE(pdf.find("0.709 w\n2 J\n2 j\n"), std::string::npos);
    EXPECT_NE(pdf.find(cs.placement), std::string::npos) << pdf.substr(0, 2000);
    EXPECT_NE(pdf.find("/MediaBox [0 0 553 794]"), std::string::npos);
    EXPECT_EQ(pdf.find("/Rotate 90") != std::string::npos, cs.rotated);
    EXPECT_NE(pdf.find("/Width " + std::to_string(cs.w) + " /Height " + std::to_string(cs.h)), std::string::npos);
  }
}

TEST_F(PdfPictureTest, ReadersSeeTheImageUprightOnThePage) {
  if (!test::need_programs({"qpdf", "pdfimages", "pdftoppm"})) return;
  for (int wide = 0; wide < 2; ++wide) {
    for (int options : {0, 1}) {
      SCOPED_TRACE(std::to_string(wide) + " " + std::to_string(options));
      test::reset_library();
      wide ? quadrants(40, 30) : quadrants(30, 40);
      const std::string name = "pic" + std::to_string(wide) + std::to_string(options);
      const std::string pdf = export_pdf(name + ".pdf", options);
      EXPECT_EQ(pdf.find("/FlateDecode") != std::string::npos, options == 1);
      const test::ToolResult q = test::run_program({"qpdf", "--check", name + ".pdf"});
      EXPECT_EQ(q.rc, 0) << q.output;
      // The image's own pixels.
      ASSERT_EQ(test::run_program({"pdfimages", "-png", name + ".pdf", name}).rc, 0);
      const test::Picture img = test::read_png(name + "-000.png");
      ASSERT_EQ(img.error, "");
      const test::RgbPicture want = test::raster_rgb(ctx);
      ASSERT_EQ(img.width, want.width);
      ASSERT_EQ(img.height, want.height);
      for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
          for (int k = 0; k < 3; ++k) ASSERT_EQ(img.at(x, y)[k], want.at(x, y)[k]) << x << "," << y;
      // The page as a viewer shows it (turned by /Rotate for a wide
      // picture): the quadrants where the picture has them.
      ASSERT_EQ(test::run_program({"pdftoppm", "-r", "18", "-png", "-singlefile", name + ".pdf", name + "_page"}).rc,
                0);
      const test::Picture page = test::read_png(name + "_page.png");
      ASSERT_EQ(page.error, "");
      EXPECT_EQ(page.width > page.height, wide == 1);
      // The image covers 737 x 553 points from the top left corner of the
      // view; sample the middle of each quadrant.
      const double iw = (wide ? 737.0 : 553.0) / (wide ? 794.0 : 553.0) * page.width;
      const double ih = (wide ? 553.0 : 737.0) / (wide ? 553.0 : 794.0) * page.height;
      struct Sample {
        double fx, fy;
        uint8_t r, g, b;
      };
      const Sample samples[] = {{0.25, 0.25, 255, 0, 0}, {0.75, 0.25, 0, 255, 0}, {0.25, 0.75, 0, 0, 255},
                                {0.75, 0.75, 255, 255, 0}};
      const bool top = !wide;  // an upright image stands at the bottom of the page
      for (const Sample& s : samples) {
        const int x = static_cast<int>(s.fx * iw);
        const int y = static_cast<int>(top ? page.height - ih + s.fy * ih : s.fy * ih);
        const uint8_t* p = page.at(x, y);
        EXPECT_EQ(p[0], s.r) << x << "," << y;
        EXPECT_EQ(p[1], s.g) << x << "," << y;
        EXPECT_EQ(p[2], s.b) << x << "," << y;
      }
    }
  }
}

TEST_F(PdfPictureTest, DocumentKeptForPdfbufIsLeftAlone) {
  quadrants(10, 10);
  PdfWriter* kept = qqnew<PdfWriter>();
  ASSERT_NE(kept, nullptr);
  kept->nmemln = 1234;
  ctx->ptr.ppdf = kept;
  export_pdf("pic.pdf", 1);
  EXPECT_EQ(ctx->ptr.ppdf, kept);
  EXPECT_EQ(kept->nmemln, 1234);
}

TEST_F(PdfPictureTest, NoMemoryIsWarning53) {
  quadrants(10, 10);
  FILE* fp = std::fopen("nomem.pdf", "wb");
  ASSERT_NE(fp, nullptr);
  capture();
  qqafst(1);
  qqwimg(ctx, fp, "nomem.pdf", 9);
  qqafst(0);
  EXPECT_EQ(captured(), " <<<< Warning 53: Not enough memory in !\n");
  std::fclose(fp);
}

}  // namespace
}  // namespace talvek
