// Image files whose headers claim far more pixels than their data holds,
// a compressed bomb, and small files of large one-bit pictures
// (tests/data/images, made by tools/make_huge_images.py): every reader
// refuses a claim before it allocates for it, and ldimg, incfil on PDF and
// PostScript pages and mapimg report them with their warning and include
// nothing. The pixel limit, its warnings and its environment variable. The
// small files of large pictures run in a child process bounded in memory
// (outside the sanitizer builds, whose shadow memory takes no such bound)
// and in time: a picture past the limit is refused before anything is
// allocated for it, one within it is held at its own depth.
#include <gtest/gtest.h>
#include <zlib.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
constexpr const char* kBomb = "Warning 123: 32768 x 16384 pixels exceed the limit of 178956970: raise it with "
                              "TALVEK_MAX_PIXELS";

const Claim kClaims[] = {
    {"claim_16385.png", kImgClaim, kSyntax},      {"claim_268435456x1.png", kImgClaim, kSyntax},
    {"claim_8000.png", kImgClaim, kSyntax},       {"claim_ffffffff.png", kImgClaim, kSyntax},
    {"one_row_4000.png", kImgClaim, kSyntax},     {"bomb.png", kImgLimit, kBomb},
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

// ldimg counts from the header, with the pixel limit, and decodes only
// when the array is there: then the claim is found and nothing is handed
// out.
TEST_F(HugeClaimsTest, LdimgReportsAndHandsOutNothing) {
  struct Count {
    const char* file;
    int count;            // of option 1 from the header; 0 past the limit
    const char* warning;  // of the count, or of the decoding when the count is given
  };
  const char* limit = "pixels exceed the limit of 178956970: raise it with TALVEK_MAX_PIXELS in ldimg!";
  const Count kCounts[] = {
      {"claim_16385.png", 0, limit},        {"claim_268435456x1.png", 0, limit},
      {"claim_8000.png", 64000000, kSyntax}, {"claim_ffffffff.png", 0, limit},
      {"one_row_4000.png", 16000000, kSyntax}, {"bomb.png", 0, limit},
      {"claim_screen.gif", 0, limit},       {"claim_runs.bmp", 0, limit},
      {"claim_topdown.bmp", 0, limit},      {"claim_lzw.tif", 0, limit},
  };
  for (const Count& c : kCounts) {
    SCOPED_TRACE(c.file);
    const std::string path = (kImages / c.file).string();
    capture();
    EXPECT_EQ(ldimg(path.c_str(), nullptr, 0, 1), c.count);
    std::string out = captured();
    if (c.count == 0) {
      EXPECT_NE(out.find(c.warning), std::string::npos) << out;
      continue;
    }
    EXPECT_EQ(out, "");
    std::vector<unsigned short> buffer(static_cast<size_t>(c.count), 7);
    capture();
    EXPECT_EQ(ldimg(path.c_str(), buffer.data(), c.count, 1), 0);
    out = captured();
    EXPECT_NE(out.find(std::string(c.warning) + " in ldimg!"), std::string::npos) << out;
    EXPECT_EQ(buffer[0], 7);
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

// The pixel limit: 178956970 by default, replaced by a positive whole
// number in TALVEK_MAX_PIXELS (other values are passed over) or by the
// thread's own.
TEST_F(HugeClaimsTest, PixelLimitAndItsVariable) {
  unsetenv(kImageMaxPixelsVariable);
  EXPECT_TRUE(qqimok(178956970, 1));
  EXPECT_FALSE(qqimok(178956971, 1));
  EXPECT_TRUE(qqimok(13377, 13377));  // 178944129 pixels
  EXPECT_FALSE(qqimok(13378, 13377));
  EXPECT_FALSE(qqimok(16384, 16384));
  EXPECT_FALSE(qqimok(int64_t{1} << 40, 1));
  EXPECT_FALSE(qqimok(0, 5));
  setenv(kImageMaxPixelsVariable, "1000", 1);
  EXPECT_TRUE(qqimok(10, 100));
  EXPECT_FALSE(qqimok(10, 101));
  for (const char* ignored : {"", "0", "-5", "12x", "99999999999999999999999"}) {
    setenv(kImageMaxPixelsVariable, ignored, 1);
    EXPECT_TRUE(qqimok(13377, 13377)) << ignored;
    EXPECT_FALSE(qqimok(13378, 13377)) << ignored;
  }
  setenv(kImageMaxPixelsVariable, "536870912", 1);  // 2^29: a limit may be raised
  EXPECT_TRUE(qqimok(32768, 16384));
  const int64_t old = qqimlm(100);  // the thread's own limit comes first
  EXPECT_EQ(old, int64_t{1} << 29);
  EXPECT_FALSE(qqimok(11, 10));
  qqimlm(0);
  unsetenv(kImageMaxPixelsVariable);

  // A picture over the limit is refused with a warning that names the
  // limit and its variable, one over half of it decodes after a warning:
  // a 12 x 10 grey picture under limits of 100, 200 and 240 pixels.
  std::string raw;
  for (int y = 0; y < 10; ++y) raw += '\0' + std::string(12, static_cast<char>(20 * y));
  std::ofstream("grey.png", std::ios::binary) << grey_png(12, 10, raw);
  EXPECT_EQ(ldimg("grey.png", nullptr, 0, 1), 120);
  struct Limit {
    const char* value;
    int count;
    const char* warning;
  };
  const Limit kLimits[] = {
      {"100", 0, "Warning 123: 12 x 10 pixels exceed the limit of 100: raise it with TALVEK_MAX_PIXELS"},
      {"200", 120, "Warning 123: 12 x 10 pixels are over half the limit of 200 (TALVEK_MAX_PIXELS)"},
      {"240", 120, ""},
  };
  std::vector<unsigned short> values(120);
  for (const Limit& l : kLimits) {
    SCOPED_TRACE(l.value);
    setenv(kImageMaxPixelsVariable, l.value, 1);
    capture();
    EXPECT_EQ(ldimg("grey.png", values.data(), 120, 1), l.count);
    const std::string out = captured();
    if (l.warning[0])
      EXPECT_NE(out.find(std::string(l.warning) + " in ldimg!"), std::string::npos) << out;
    else
      EXPECT_EQ(out, "");
    if (l.count) EXPECT_EQ(values[119], 180);
  }
  unsetenv(kImageMaxPixelsVariable);
}

// Small files of large one-bit pictures. Each case runs in a child process
// whose address space may grow by `budget` MiB (outside the sanitizer
// builds) and which an alarm ends after 300 s: a hang or an allocation for
// true colour fails it.
struct SmallFile {
  const char* file;
  const char* routine;  // "incfil" (direct or, with scale, decoded first), "mapimg", "ldimg"
  const char* format;
  const char* limit;  // TALVEK_MAX_PIXELS, or null
  bool scale;         // incfil: filopt SCAL PAGE, the picture decoded into memory
  int budget;         // MiB
  const char* warning;  // expected in the output, or "" for none
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBoundMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kBoundMemory = false;
#else
constexpr bool kBoundMemory = true;
#endif
#else
constexpr bool kBoundMemory = true;
#endif

// Bytes of the address space now.
rlim_t address_space() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long long kb = 0;
    if (key == "VmSize:" && status >> kb) return static_cast<rlim_t>(kb) * 1024;
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

TEST_F(HugeClaimsTest, SmallFilesOfLargePictures) {
  const char* refused16384 = "Warning 123: 16384 x 16384 pixels exceed the limit of 178956970: raise it with "
                             "TALVEK_MAX_PIXELS";
  const char* raised = "268435456";
  const SmallFile kFiles[] = {
      {"small_16384.png", "incfil", "PDF", nullptr, false, 32, refused16384},
      {"small_16384.png", "incfil", "VIRT", nullptr, true, 32, refused16384},
      {"small_16384.png", "mapimg", "VIRT", nullptr, false, 32, refused16384},
      {"small_16384.png", "ldimg", "VIRT", nullptr, false, 16, refused16384},
      // Raised past 2^28: the count from the header, the picture at one bit.
      {"small_16384.png", "ldimg", "VIRT", raised, false, 16, ""},
      {"small_16384.png", "incfil", "VIRT", raised, true, 96,
       "Warning 123: 16384 x 16384 pixels are over half the limit of 268435456 (TALVEK_MAX_PIXELS)"},
      {"small_8192.png", "incfil", "VIRT", nullptr, false, 32, ""},
      {"small_8192.png", "incfil", "VIRT", nullptr, true, 48, ""},
      {"small_8192.png", "incfil", "VIRT", "100000000", true, 48,
       "Warning 123: 8192 x 8192 pixels are over half the limit of 100000000 (TALVEK_MAX_PIXELS)"},
      {"small_8192.gif", "incfil", "VIRT", nullptr, true, 48, ""},
      {"small_8192_lzw.tif", "incfil", "VIRT", nullptr, true, 48, ""},
      {"small_8192_packbits.tif", "incfil", "VIRT", nullptr, true, 48, ""},
      {"small_8192.png", "mapimg", "VIRT", nullptr, false, 48, ""},
  };
  for (const SmallFile& f : kFiles) {
    const std::string trace = std::string(f.file) + " " + f.routine + " " + f.format + (f.scale ? " scaled" : "") +
                              " limit " + (f.limit ? f.limit : "default");
    SCOPED_TRACE(trace);
    const std::string path = (kImages / f.file).string();
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (f.limit) setenv(kImageMaxPixelsVariable, f.limit, 1);
      metafl(f.format);
      setfil(f.format[0] == 'P' ? "small.pdf" : "small.png");
      filmod("DELE");
      tlvini();
      errmod("PROT", "OFF");
      if (f.scale) filopt("PAGE", "SCAL");
      if (std::string(f.routine) == "mapimg") grafmp(-180.0, 180.0, -180.0, 90.0, -90.0, 90.0, -90.0, 30.0);
      // The bound starts here: the plot is open, the file not yet read.
      if (kBoundMemory) {
        const rlim_t bound = address_space() + static_cast<rlim_t>(f.budget) * 1024 * 1024;
        const struct rlimit lim = {bound, bound};
        setrlimit(RLIMIT_AS, &lim);
      }
      alarm(300);
      ::testing::internal::CaptureStdout();
      int count = -1;
      if (std::string(f.routine) == "incfil") {
        incfil(path.c_str());
      } else if (std::string(f.routine) == "mapimg") {
        mapimg(path.c_str(), 360.0 / 8192, 0.0, 0.0, -180.0 / 8192, -180.0, 90.0);
        endgrf();
      } else {
        count = ldimg(path.c_str(), nullptr, 0, 1);
      }
      const std::string out = ::testing::internal::GetCapturedStdout();
      int rc = 0;
      if (f.warning[0] ? out.find(std::string(f.warning) + " in " + f.routine + "!") == std::string::npos
                       : !out.empty())
        rc = 2;
      if (count >= 0 && count != (f.limit ? 268435456 : 0)) rc = 3;
      if (rc) std::fprintf(stderr, "%s\n", out.c_str());
      tlvfin();
      std::fflush(nullptr);
      _exit(rc);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) {
      ADD_FAILURE() << "ended by signal " << WTERMSIG(status) << (WTERMSIG(status) == SIGALRM ? " (time bound)" : "");
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the messages differ (printed above), 3: the count";
    }
  }
}

// The bound of the data: a claim up to what the data can expand to (plus a
// small allowance) is taken, one beyond it is refused, in exact 128-bit
// arithmetic for any sizes.
TEST(ImageClaimTest, BoundOfTheData) {
  EXPECT_EQ(qqimck(1000, 1000, 8, (1000000 - kClaimSlack) / 1032 + 1, kRatioDeflate), kImgOk);
  EXPECT_EQ(qqimck(1000, 1000, 8, (1000000 - kClaimSlack) / 1032 - 1, kRatioDeflate), kImgClaim);
  EXPECT_EQ(qqimck(256, 256, 8, 0, kRatioDeflate), kImgOk);  // the allowance alone
  EXPECT_EQ(qqimck(256, 257, 8, 0, kRatioDeflate), kImgClaim);
  EXPECT_EQ(qqimck(INT64_MAX, INT64_MAX, 96, UINT64_MAX, UINT64_MAX), kImgLimit);  // no overflow
  EXPECT_EQ(qqimck(INT64_MAX, INT64_MAX, 96, 1000, 4096), kImgClaim);
  EXPECT_EQ(qqimck(0, 10, 8, 1000, 1), kImgMemory);
  EXPECT_EQ(qqimck(20000, 20000, 1, 50000, kRatioDeflate), kImgLimit);  // held, but over the limit
}

}  // namespace
}  // namespace talvek
