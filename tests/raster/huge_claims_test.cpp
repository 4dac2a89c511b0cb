// Image files whose headers claim far more pixels than their data holds,
// and a compressed bomb (tests/data/images, made by
// tools/make_huge_images.py): every reader refuses them before it
// allocates for the claim, and ldimg, incfil on PDF and PostScript pages
// and mapimg report them with their warning and include nothing. The
// pixel limit and its environment variable. (Their time and memory are
// bounded by the fuzz run, where the files are seeds.)
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "raster/decoded_image.h"
#include "pixels/raster.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;

const fs::path kImages = fs::path(TALVEK_TEST_DATA_DIR) / "images";

struct Claim {
  const char* file;
  int status;           // of the reader, decoding into memory
  const char* warning;  // of the public routines
};

constexpr const char* kSyntax = "Warning 123: Syntax error in image file";
constexpr const char* kMemory = "Warning 53: Not enough memory";

const Claim kClaims[] = {
    {"claim_16385.png", kImgClaim, kSyntax},      {"claim_268435456x1.png", kImgClaim, kSyntax},
    {"claim_8000.png", kImgClaim, kSyntax},       {"claim_ffffffff.png", kImgClaim, kSyntax},
    {"one_row_4000.png", kImgClaim, kSyntax},     {"bomb.png", kImgMemory, kMemory},
    {"claim_screen.gif", kImgClaim, kSyntax},     {"claim_runs.bmp", kImgClaim, kSyntax},
    {"claim_topdown.bmp", kImgClaim, kSyntax},    {"claim_lzw.tif", kImgClaim, kSyntax},
};

std::string path_of(const Claim& c) { return (kImages / c.file).string(); }

// A grey 8-bit PNG of the raw rows (each with its filter byte).
std::string grey_png(uint32_t w, uint32_t h, const std::string& raw) {
  std::string out = "\x89PNG\r\n\x1a\n";
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto chunk = [&](const std::string& kind, const std::string& body) {
    const std::string kb = kind + body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(kb.data()), static_cast<uInt>(kb.size()));
    out += be32(static_cast<uint32_t>(body.size())) + kb + be32(static_cast<uint32_t>(crc));
  };
  chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x00\x00\x00\x00", 5));
  uLongf n = compressBound(raw.size());
  std::string z(n, '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  z.resize(n);
  chunk("IDAT", z);
  chunk("IEND", "");
  return out;
}

class HugeClaimsTest : public test::LibraryTest {
 protected:
  // Starts a plot on a format and returns the context.
  PlotContext* start(const char* format, const char* file) {
    metafl(format);
    setfil(file);
    filmod("DELE");
    tlvini();
    errmod("PROT", "OFF");
    return qqgctx();
  }
};

TEST_F(HugeClaimsTest, ReadersRefuseBeforeAllocating) {
  PlotContext* ctx = start("VIRT", "x.png");
  for (const Claim& c : kClaims) {
    SCOPED_TRACE(c.file);
    ImageOutput out;
    out.clipw = 40;
    out.cliph = 30;
    int type = 0;
    EXPECT_EQ(qqrimg(ctx, path_of(c).c_str(), out, &type), c.status);
    EXPECT_EQ(ctx->ptr.pimage, nullptr);
  }
  // PNG rows are checked in device mode too: no row buffer for the claim.
  ImageOutput out;
  out.device = 603;
  out.clipw = 40;
  out.cliph = 30;
  EXPECT_EQ(qqrimg(ctx, (kImages / "claim_268435456x1.png").c_str(), out, nullptr), kImgClaim);
  tlvfin();
}

TEST_F(HugeClaimsTest, LdimgReportsAndHandsOutNothing) {
  for (const Claim& c : kClaims) {
    SCOPED_TRACE(c.file);
    capture();
    // The count alone is asked for first, as the module does.
    EXPECT_EQ(ldimg(path_of(c).c_str(), nullptr, 0, 0), 0);
    std::vector<unsigned short> buffer(16);
    EXPECT_EQ(ldimg(path_of(c).c_str(), buffer.data(), 16, 1), 0);
    const std::string out = captured();
    EXPECT_NE(out.find(std::string(c.warning) + " in ldimg!"), std::string::npos) << out;
  }
}

// incfil on PDF and PostScript pages includes nothing for these files: the
// page stays a page of a few kilobytes that the outside readers accept.
TEST_F(HugeClaimsTest, IncfilOnPageFormatsIncludesNothing) {
  for (const char* format : {"PDF", "POST"}) {
    for (const Claim& c : kClaims) {
      SCOPED_TRACE(std::string(format) + " " + c.file);
      const std::string name = std::string("page.") + (format[0] == 'P' && format[1] == 'D' ? "pdf" : "ps");
      start(format, name.c_str());
      frame(0);
      capture();
      incfil(path_of(c).c_str());
      const std::string out = captured();
      tlvfin();
      EXPECT_NE(out.find(std::string(c.warning) + " in incfil!"), std::string::npos) << out;
      EXPECT_LT(fs::file_size(name), 16000u);
    }
  }
  if (!test::need_programs({"qpdf", "gs"})) return;
  const auto pdf = test::run_program({"qpdf", "--check", "page.pdf"});
  EXPECT_EQ(pdf.rc, 0) << pdf.output;
  const auto ps = test::run_program({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", "page.ps"});
  EXPECT_EQ(ps.rc, 0) << ps.output;
  EXPECT_EQ(ps.output, "");
}

// The picture that image mode makes for a page format at the largest size
// that imgsiz takes: refused as missing memory, its bytes computed without
// overflow (the sanitizer build checks), and the plot goes on.
TEST_F(HugeClaimsTest, ImageModeAtTheLargestSizeOnAPage) {
  for (const int side : {INT32_MAX, 65536, 46341}) {
    SCOPED_TRACE(side);
    start("PDF", "page.pdf");
    imgsiz(side, side);
    capture();
    imgini();
    const std::string out = captured();
    EXPECT_NE(out.find("Warning 53: Not enough memory in imgini!"), std::string::npos) << out;
    EXPECT_EQ(qqgctx()->core.nimgon, 0);
    tlvfin();
  }
}

TEST_F(HugeClaimsTest, MapimgReportsAndDrawsNothing) {
  for (const Claim& c : kClaims) {
    SCOPED_TRACE(c.file);
    PlotContext* ctx = start("VIRT", "map.png");
    grafmp(-180.0, 180.0, -180.0, 90.0, -90.0, 90.0, -90.0, 30.0);
    capture();
    mapimg(path_of(c).c_str(), 1.0, 0.0, 0.0, -1.0, -180.0, 90.0);
    const std::string out = captured();
    EXPECT_NE(out.find(std::string(c.warning) + " in mapimg!"), std::string::npos) << out;
    EXPECT_EQ(ctx->ptr.pimage, nullptr);
    endgrf();
    tlvfin();
  }
}

// The pixel limit: 2^28 by default, replaced by a positive whole number in
// TALVEK_MAX_PIXELS (other values are passed over) or by the thread's own.
TEST_F(HugeClaimsTest, PixelLimitAndItsVariable) {
  unsetenv(kImageMaxPixelsVariable);
  EXPECT_TRUE(qqimok(16384, 16384));
  EXPECT_FALSE(qqimok(16384, 16385));
  EXPECT_FALSE(qqimok(int64_t{1} << 40, 1));
  EXPECT_FALSE(qqimok(0, 5));
  setenv(kImageMaxPixelsVariable, "1000", 1);
  EXPECT_TRUE(qqimok(10, 100));
  EXPECT_FALSE(qqimok(10, 101));
  for (const char* ignored : {"", "0", "-5", "12x", "99999999999999999999999"}) {
    setenv(kImageMaxPixelsVariable, ignored, 1);
    EXPECT_TRUE(qqimok(16384, 16384)) << ignored;
    EXPECT_FALSE(qqimok(16384, 16385)) << ignored;
  }
  setenv(kImageMaxPixelsVariable, "536870912", 1);  // 2^29: a limit may be raised
  EXPECT_TRUE(qqimok(32768, 16384));
  const int64_t old = qqimlm(100);  // the thread's own limit comes first
  EXPECT_EQ(old, int64_t{1} << 29);
  EXPECT_FALSE(qqimok(11, 10));
  qqimlm(0);
  unsetenv(kImageMaxPixelsVariable);

  // A picture over the limit is reported as missing memory: a 100-pixel
  // limit refuses a 12 x 10 grey picture that decodes without it.
  std::string raw;
  for (int y = 0; y < 10; ++y) raw += '\0' + std::string(12, static_cast<char>(20 * y));
  std::ofstream("grey.png", std::ios::binary) << grey_png(12, 10, raw);
  EXPECT_EQ(ldimg("grey.png", nullptr, 0, 1), 120);
  setenv(kImageMaxPixelsVariable, "100", 1);
  capture();
  EXPECT_EQ(ldimg("grey.png", nullptr, 0, 1), 0);
  const std::string out = captured();
  unsetenv(kImageMaxPixelsVariable);
  EXPECT_NE(out.find(std::string(kMemory) + " in ldimg!"), std::string::npos) << out;
}

// The bound of the data: a claim up to what the data can expand to (plus a
// small allowance) is taken, one beyond it is refused, in exact 128-bit
// arithmetic for any sizes.
TEST(ImageClaimTest, BoundOfTheData) {
  EXPECT_EQ(qqimck(1000, 1000, 8, (1000000 - kClaimSlack) / 1032 + 1, kRatioDeflate), kImgOk);
  EXPECT_EQ(qqimck(1000, 1000, 8, (1000000 - kClaimSlack) / 1032 - 1, kRatioDeflate), kImgClaim);
  EXPECT_EQ(qqimck(256, 256, 8, 0, kRatioDeflate), kImgOk);  // the allowance alone
  EXPECT_EQ(qqimck(256, 257, 8, 0, kRatioDeflate), kImgClaim);
  EXPECT_EQ(qqimck(INT64_MAX, INT64_MAX, 96, UINT64_MAX, UINT64_MAX), kImgMemory);  // no overflow
  EXPECT_EQ(qqimck(INT64_MAX, INT64_MAX, 96, 1000, 4096), kImgClaim);
  EXPECT_EQ(qqimck(0, 10, 8, 1000, 1), kImgMemory);
  EXPECT_EQ(qqimck(20000, 20000, 1, 50000, kRatioDeflate), kImgMemory);  // held, but over 2^28
}

}  // namespace
}  // namespace talvek
