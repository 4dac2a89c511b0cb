// Start and end of a plot: output choice, plot files and their policy, the
// end-of-run protocol, the error file, defaults and reset.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/core.h"
#include "draw/device_ops.h"
#include "pixels/pixel_device.h"
#include "session/session.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::read_file;
namespace fs = std::filesystem;

// Runs whole plots through the public calls and compares three things: the captured console text,
// the files left in the test's own folder dir_, and fields of the context that qqgctx returns. The
// helper plot() does a complete cycle of capture, tlvini, body and tlvfin; tests that look at an
// open plot, or at a start that fails, make these calls one by one. Policies, names and units are
// set at level 0 before tlvini, which is where they take effect. Each capture is closed by
// captured before the next one begins, even where the text is thrown away.
class PlotTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // Fixes the clock that the protocol prints: 931147500 seconds are 10777 days and 14700
    // seconds, which is 05.07.1999 04:05:00 UTC, the date and time in kProtocol.
    setenv("SOURCE_DATE_EPOCH", "931147500", 1);
  }
  void TearDown() override {
    unsetenv("SOURCE_DATE_EPOCH");
    LibraryTest::TearDown();
  }
  // The body is a plain function pointer, so a lambda passed here cannot capture anything; bodies
  // that need the context fetch it with qqgctx.
  std::string plot(void (*body)() = nullptr) {
    capture();
    tlvini();
    if (body) body();
    // A refused start leaves the level at 0. Calling tlvfin then would add its own level warning
    // to the text under test.
    if (qqgctx()->core.nlevel) tlvfin();
    return captured();
  }
};

// Compared as a whole, so the padding, the leading newline and the closing blank line all count.
// The one vector is the single line call of the test that uses it.
const char* const kProtocol =
    "\n <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<"
    "\n <<                END OF TALVEK / VERSION 11.5.2                <<"
    "\n <<  Date    : 05.07.1999  Time    : 04:05:00  Pageformat: DA4L  <<"
    "\n <<  Vectors : 1           Warnings: 0         Fileformat: VAZA  <<"
    "\n <<  Metafile: talvek.met                                        <<"
    "\n <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<\n\n";

TEST_F(PlotTest, FirstPlotWithoutMetaflWritesVazazo) {
  const std::string out = plot([] { line(0, 0, 100, 100); });
  EXPECT_EQ(out, kProtocol);
  EXPECT_TRUE(fs::exists(dir_ / "talvek.met"));
  PlotContext* ctx = qqgctx();
  EXPECT_STREQ(ctx->core.cdev, "VAZA");
  EXPECT_EQ(ctx->core.nlevel, 0);
  EXPECT_EQ(ctx->core.nplend, 1);
}

// The plots share one folder and one context, so the order matters: the first plot leaves
// talvek.met behind, and that file makes the second one take the name talvek_1.met.
TEST_F(PlotTest, ProtocolVariants) {
  // A second plot counts up the name; warnings are counted.
  plot();
  const std::string out = plot([] { setclr(-1); });
  // The blank after the 1 keeps a count such as 10 from matching.
  EXPECT_NE(out.find("Warnings: 1 "), std::string::npos);
  EXPECT_NE(out.find("Metafile: talvek_1.met"), std::string::npos);
  // Protocol off.
  capture();
  tlvini();
  errmod("PROT", "OFF");
  tlvfin();
  EXPECT_EQ(captured(), "");
  // Messages off: nothing, although warnings are counted.
  capture();
  tlvini();
  unit(nullptr);
  setclr(-1);
  tlvfin();
  EXPECT_EQ(captured(), "");
  // The count is 1 and not 2: the warning of the second plot above is not carried into this one.
  EXPECT_EQ(qqgctx()->core.nwarn, 1u);
}

TEST_F(PlotTest, NaNLine) {
  // Sets the counter directly instead of drawing NaN values. kProtocol has no such line, so a run
  // without NaNs must not print it.
  const std::string out = plot([] { qqgctx()->core.nnan = 3; });
  EXPECT_NE(out.find("\n <<  NaN     : 3                                                 <<"), std::string::npos);
}

TEST_F(PlotTest, WrongLevels) {
  capture();
  tlvfin();
  // The number in brackets is the level at the time of the call, padded to two places.
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in tlvfin!   ( 0)\n");
  capture();
  tlvini();
  tlvini();
  const std::string out = captured();
  EXPECT_EQ(out, " <<<< Warning 3: Incorrect level in tlvini!   ( 1)\n");
  capture();
  // The refused second tlvini left the first plot open, so it still has to be ended; its protocol
  // is captured and dropped.
  tlvfin();
  captured();
}

// Every output keyword of metafl has a writer, so tlvini never falls back
// to warning 240 (no output) for a keyword that metafl accepted.
TEST_F(PlotTest, EveryOutputKeywordHasAWriter) {
  const char* const keys[] = {"VAZA", "CGM",  "HPGL", "HPA4", "HPA3", "HPA2", "HPA1", "CONS", "POST",
                              "PSCL", "XWIN", "XWI1", "XWI2", "XWI3", "XWI4", "XWI5", "XWI6", "XWI7",
                              "XWI8", "XWND", "TIFF", "IMAG", "VIRT", "PNG",  "JAVA", "WMF",  "EMF",
                              "PPM",  "PDF",  "EPS",  "BMP",  "PS",   "SVG",  "IPE",  "GIF",  "GL",
                              "MET1"};
  for (const char* key : keys) {
    metafl(key);
    // Looks the writer up by the device number that metafl stored, without starting a plot, so no
    // output has to be opened.
    EXPECT_NE(qqdops(qqgctx()->core.ndev), nullptr) << key;
  }
}

TEST_F(PlotTest, RefusedFileLeavesLevelZero) {
  filmod("BREA");
  plot();
  // The first plot has created the file by now. Its content is kept to show that the refused start
  // neither empties nor rewrites it.
  const std::string before = read_file(dir_ / "talvek.met");
  capture();
  tlvini();
  EXPECT_EQ(captured(), " <<<< Warning 169: Plotfile does exist in tlvini!\n");
  EXPECT_EQ(qqgctx()->core.nlevel, 0);
  EXPECT_EQ(read_file(dir_ / "talvek.met"), before);
}

TEST_F(PlotTest, UnopenableFileGivesFileError) {
  // The missing folder makes the open fail whatever rights the user running the test has.
  setfil("no/such/folder/plot.met");
  capture();
  tlvini();
  // The warning names the file and the system's reason.
  EXPECT_EQ(captured(),
            " <<<< Warning 36: File error in tlvini!   (no/such/folder/plot.met: No such file or directory)\n");
  EXPECT_EQ(qqgctx()->core.nlevel, 0);
}

TEST_F(PlotTest, SetfilNameIsKeptForLaterPlots) {
  setfil("mine.met");
  plot();
  plot();
  // The third name is again built from mine.met, not from the last name used: mine.met and
  // mine_1.met are taken, so it becomes mine_2.met.
  plot();
  EXPECT_TRUE(fs::exists(dir_ / "mine.met"));
  EXPECT_TRUE(fs::exists(dir_ / "mine_1.met"));
  EXPECT_TRUE(fs::exists(dir_ / "mine_2.met"));  // numbers do not pile up
  EXPECT_FALSE(fs::exists(dir_ / "mine_1_1.met"));
}

TEST_F(PlotTest, DeleteAndVersionPolicies) {
  filmod("DELE");
  plot();
  plot();
  EXPECT_TRUE(fs::exists(dir_ / "talvek.met"));
  EXPECT_FALSE(fs::exists(dir_ / "talvek_1.met"));
  filmod("VERS");
  filopt("HYPH", "SEPA");
  filopt("LONG", "NUMB");
  filopt("3", "DIGI");
  // talvek.met still exists from the DELE plots, so this plot needs a number: hyphen, then 1
  // filled with zeros to three digits, giving talvek-001.met.
  plot();
  EXPECT_TRUE(fs::exists(dir_ / "talvek-001.met"));
  capture();
  // The warning quotes the argument at fault: the value for a known key, the key itself when that
  // is unknown. The three digits set earlier stay.
  filopt("7", "DIGI");
  filopt("LONG", "SIZE");
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in filopt!   (7)\n"
            " <<<< Warning 2: Incorrect parameter in filopt!   (SIZE)\n");
  EXPECT_EQ(qqgctx()->core.nfldig, 3);
}

TEST_F(PlotTest, DeleteFailureRefusesThePlot) {
  // Puts a folder with content where the plot file should go; DELE refuses it.
  fs::create_directories(dir_ / "talvek.met" / "inside");
  filmod("DELE");
  capture();
  tlvini();
  EXPECT_EQ(captured(), " <<<< Warning 168: Plotfile cannot be deleted in tlvini!\n");
  EXPECT_EQ(qqgctx()->core.nlevel, 0);
}

TEST_F(PlotTest, ErrorFileHoldsOnlyTheWarnings) {
  errdev("FILE");
  const std::string out = plot([] { setclr(-1); });
  // errdev moves the warnings alone: the protocol still goes to the console and names the error
  // file there.
  EXPECT_NE(out.find("END OF TALVEK"), std::string::npos);
  EXPECT_NE(out.find("Err-file: talvek.err"), std::string::npos);
  EXPECT_EQ(read_file(dir_ / "talvek.err"), " <<<< Warning 2: Incorrect parameter in setclr!   ( -1)\n");
}

TEST_F(PlotTest, ProtocolIntoTheErrorFile) {
  errdev("FILE");
  capture();
  tlvini();
  errmod("PROT", "FILE");
  tlvfin();
  EXPECT_EQ(captured(), "");
  const std::string text = read_file(dir_ / "talvek.err");
  EXPECT_NE(text.find("END OF TALVEK"), std::string::npos);
  EXPECT_EQ(text.find("Err-file"), std::string::npos);  // the file was opened for the protocol only
}

TEST_F(PlotTest, ErrdevFileWithoutWarningsWritesNoFile) {
  errdev("FILE");
  plot();
  // The error file is created when there is something to write, not by errdev or tlvini.
  EXPECT_FALSE(fs::exists(dir_ / "talvek.err"));
}

TEST_F(PlotTest, UnitsChangeThePageAndTheDefaults) {
  units("INCH");
  capture();
  tlvini();
  PlotContext* ctx = qqgctx();
  // 2969, the last x coordinate of the default page, divided by 2.54 is 1168.9, rounded to 1169.
  EXPECT_EQ(ctx->core.npagx, 1169);
  EXPECT_EQ(ctx->core.npagy, 826);
  EXPECT_EQ(ctx->core.naxdlx, 780);
  EXPECT_EQ(ctx->core.naxdly, 551);
  tlvfin();
  captured();
  capture();
  units("FEET");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in units!   (FEET)\n");
  // The refused unit leaves the inch factor in place. The value is 2.54 in single precision
  // widened to double, so a comparison with the double 2.54 would fail.
  EXPECT_DOUBLE_EQ(ctx->core.xunit, 2.5399999618530273);
}

TEST_F(PlotTest, BackgroundModes) {
  struct Case {
    const char* format;
    const char* mode;
    int expected;
  };
  // AUTO gives the white background on paper-like formats.
  const Case cases[] = {{"PS", "AUTO", 2}, {"POST", "AUTO", 0}, {"PNG", "AUTO", 0},
                        {"VAZA", "REVE", 2}, {"VAZA", "NORE", 0}, {"EPS", "NOER", 1}};
  // All rounds use one context, so each sets both format and mode rather than relying on what the
  // round before left.
  for (const Case& cs : cases) {
    metafl(cs.format);
    scrmod(cs.mode);
    PlotContext* ctx = qqgctx();
    const int saved = ctx->core.ndev;
    // The background mode is computed first; the output itself may not exist here.
    capture();
    tlvini();
    captured();
    EXPECT_EQ(ctx->core.nclrbg, cs.expected) << cs.format << " " << cs.mode;
    // Some of these outputs may refuse to start; only an open plot is ended.
    if (ctx->core.nlevel) {
      capture();
      tlvfin();
      captured();
    }
    ctx->core.ndev = saved;
  }
}

TEST_F(PlotTest, VazazoScaleAndWindowGeometry) {
  capture();
  tlvini();
  PlotContext* ctx = qqgctx();
  EXPECT_DOUBLE_EQ(ctx->core.xscale, 1.0 / 2969.0);
  EXPECT_EQ(ctx->core.nbpp, 8);
  EXPECT_EQ(ctx->screen.nwinrc[2], 853);
  EXPECT_EQ(ctx->screen.nwinrc[3], 603);
  tlvfin();
  // The sides are now 3:4, not those of the default page, yet the window is the same size turned
  // upright: here the orientation decides, not the exact ratio.
  page(3000, 4000);
  tlvini();
  EXPECT_EQ(ctx->screen.nwinrc[2], 603);
  EXPECT_EQ(ctx->screen.nwinrc[3], 853);
  tlvfin();
  captured();
}

TEST_F(PlotTest, DefaultsSnapshot) {
  capture();
  tlvini();
  captured();
  PlotContext* ctx = qqgctx();
  // Change settings, then start the next plot: the defaults are back.
  dash();
  linwid(7);
  lncap("CUT");
  color("RED");
  linesp(3.0);
  origin(10, 20);
  pagorg("BOTT");
  capture();
  tlvfin();
  tlvini();
  captured();
  const DrawArea& d = ctx->draw;
  EXPECT_EQ(d.ndashn, 1);
  EXPECT_EQ(d.ndash[0], 1);
  EXPECT_EQ(d.nlinwd, 1);
  EXPECT_EQ(d.nlcap, 2);
  EXPECT_EQ(d.nljoin, 2);
  EXPECT_EQ(d.xmiter, 2.0);
  EXPECT_EQ(d.nclr, 255);
  EXPECT_EQ(d.nvltid, 1);
  EXPECT_EQ(d.xlinsp, 1.5);
  EXPECT_EQ(ctx->core.nxorg, 0);
  EXPECT_EQ(ctx->core.nyorg, 0);
  EXPECT_EQ(ctx->core.npgorg, 0);
  EXPECT_EQ(ctx->core.nhwlin, 1);
  EXPECT_EQ(ctx->core.nprot, 1);
  EXPECT_EQ(ctx->core.nimgtp, -1);
  EXPECT_EQ(ctx->screen.nwdlay, 10000);
  EXPECT_EQ(d.nclpwn[2], 2969);
  EXPECT_EQ(d.nlincy[9], 1);
  EXPECT_EQ(d.nclrcy[1], 0x010000FF);
  EXPECT_EQ(ctx->plots.ncvcnt, 1);
  // Stops the test on a null window, because the next line reads through the pointer.
  ASSERT_NE(ctx->ptr.pwin, nullptr);
  EXPECT_EQ(ctx->ptr.pwin->cbkref, 0);
  capture();
  tlvfin();
  captured();
}

TEST_F(PlotTest, PostScriptStartsWithTheReversedGreyTable) {
  metafl("POST");
  PlotContext* ctx = qqgctx();
  // Level and device are set by hand so that qqdflt can run for each device number without opening
  // a file. The level goes back to 0 at the end because no plot was really started.
  ctx->core.nlevel = 1;
  ctx->core.ndev = 501;
  qqdflt(ctx);
  EXPECT_EQ(ctx->draw.nvltid, 6);
  ctx->core.ndev = 502;
  qqdflt(ctx);
  EXPECT_EQ(ctx->draw.nvltid, 1);
  ctx->core.nlevel = 0;
}

TEST_F(PlotTest, ResetKeys) {
  capture();
  tlvini();
  PlotContext* ctx = qqgctx();
  lincyc(30, 5);
  origin(5, 5);
  // Keys are accepted in either case; the warning further down shows the key in capitals.
  reset("lincyc");
  reset("ORIGIN");
  EXPECT_EQ(ctx->draw.nlincy[29], 29 % 8);
  EXPECT_EQ(ctx->core.nxorg, 0);
  clrcyc(30, 99);
  reset("clrcyc");
  // Entry 30 counts from 1 and lies in slot 29. The defaults repeat after eight, and 29 % 8 is 5,
  // so the slot holds the sixth named colour again.
  EXPECT_EQ(ctx->draw.nclrcy[29], ctx->draw.nnamcl[29 % 8]);
  // Every key of the table is accepted: ResetTest.EveryKeyIsInTheTableOrNotBuiltYet.
  captured();
  capture();
  reset("xyz");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in reset!   (XYZ)\n");
  capture();
  tlvfin();
  captured();
}

TEST_F(PlotTest, ResetAllAtLevelZeroWarnsButStores) {
  capture();
  // reset carries on after its own level warning and calls the setters, and those that need an
  // open plot warn under their own names.
  reset("ALL");
  const std::string out = captured();
  EXPECT_NE(out.find("Incorrect level in reset!"), std::string::npos);
  EXPECT_NE(out.find("Incorrect level in setvlt!"), std::string::npos);
  EXPECT_NE(out.find("Incorrect level in linwid!"), std::string::npos);
  EXPECT_EQ(qqgctx()->draw.ndashn, 1);  // myline is a parameter routine
}

TEST_F(PlotTest, ResattRestartsCycling) {
  resatt();  // no context yet: nothing happens
  EXPECT_EQ(qqgctx(), nullptr);
  // qqlevl creates the context here; the values set next differ from what resatt should leave.
  PlotContext* ctx = qqlevl(0, 3, "test");
  ctx->plots.ncvcyc = 7;
  ctx->plots.nsymb = 4;
  resatt();
  EXPECT_EQ(ctx->plots.ncvcyc, 1);
  EXPECT_EQ(ctx->plots.nsymb, 0);
  EXPECT_EQ(ctx->plots.ncvrst, 1);
}

}  // namespace
}  // namespace talvek
