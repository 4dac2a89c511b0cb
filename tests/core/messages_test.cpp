// Level checks, the warning line formats and where message lines go.
#include <filesystem>
#include <string>

#include "core/core.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::LibraryTest;
using test::read_file;

// Checks how warnings and messages are worded, counted, cut and routed to the console, a stream or
// the error file, and how level, range and date checks report through them. The tests share one
// plot context, which ctx() fetches through a level check that also leaves the routine name "test"
// for later messages. They set its fields directly to reach a state, emit a line, then compare the
// captured console text or the file. Capturing has to start before the call under test, and errdev
// only chooses the target: the error file is opened by the first line written.
class MessagesTest : public LibraryTest {
 protected:
  PlotContext* ctx() {
    PlotContext* c = qqlevl(0, 3, "test");
    EXPECT_NE(c, nullptr);
    return c;
  }
};

TEST_F(MessagesTest, WarningLineFormats) {
  PlotContext* c = ctx();
  // Replaces the name "test" left by ctx(), so the expected lines end in "in tlvini!".
  qqscpy(c->core.chname, "tlvini", 8);
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*emit)(PlotContext*);
    const char* line;
  };
  // Integer values get a blank after the bracket, "( 1)", while text values do not, "(Co)". A
  // number of -1 drops the "Warning n:" part. Text given to qqcmsg is used by the qqwarn that
  // follows, so the order of those two calls matters.
  const Case cases[] = {
      {"counted", [](PlotContext* p) { qqwarn(p, 36); }, " <<<< Warning 36: File error in tlvini!\n"},
      {"integer value", [](PlotContext* p) { qqwint(p, 3, 1); },
       " <<<< Warning 3: Incorrect level in tlvini!   ( 1)\n"},
      {"negative value", [](PlotContext* p) { qqwint(p, 2, -42); },
       " <<<< Warning 2: Incorrect parameter in tlvini!   ( -42)\n"},
      {"text value", [](PlotContext* p) { qqwstr(p, 2, "Co"); },
       " <<<< Warning 2: Incorrect parameter in tlvini!   (Co)\n"},
      {"uncounted", [](PlotContext* p) { qqwmsg(p, -1, "(  1.0000e+00 /  2.0000e+00) out of axis scaling"); },
       " <<<< (  1.0000e+00 /  2.0000e+00) out of axis scaling in tlvini!\n"},
      {"unused number", [](PlotContext* p) { qqwarn(p, 77); }, " <<<< Warning 77:   in tlvini!\n"},
      {"own text", [](PlotContext* p) { qqcmsg(p, "Plotfile does exist"); qqwarn(p, 169); },
       " <<<< Warning 169: Plotfile does exist in tlvini!\n"},
  };
  for (const Case& cs : cases) {
    capture();
    cs.emit(c);
    EXPECT_EQ(captured(), cs.line) << cs.what;
  }
  // Seven cases less the one numbered -1 leave 6, which also shows that ctx() itself raised no
  // warning.
  EXPECT_EQ(c->core.nwarn, 6u);  // the uncounted message is not counted
}

TEST_F(MessagesTest, OverlongLineIsCutAt132) {
  PlotContext* c = ctx();
  const std::string longtext(200, 'x');
  capture();
  qqwmsg(c, 5, longtext.c_str());
  const std::string out = captured();
  // The prefix takes 16 characters, which leaves 116 for a text of 200, so the routine name is
  // lost along with the line end.
  EXPECT_EQ(out.size(), 132u);
  EXPECT_EQ(out.substr(0, 16), " <<<< Warning 5:");
  EXPECT_EQ(out.back(), 'x');  // the line end is lost, as the buffer ends first
}

TEST_F(MessagesTest, WarningsOffStillCount) {
  PlotContext* c = ctx();
  // At level 0 errmod would add a warning of its own and spoil the count below.
  c->core.nlevel = 1;
  errmod("WARN", "OFF");
  // errmod has put its own name into the context, so the name is set again before the messages.
  qqscpy(c->core.chname, "test", 8);
  capture();
  qqwarn(c, 2);
  qqwmsg(c, -1, "data message");
  const std::string out = captured();
  EXPECT_EQ(out, " <<<< data message in test!\n");
  EXPECT_EQ(c->core.nwarn, 1u);
}

TEST_F(MessagesTest, LevelCheckRefusesAndWarns) {
  PlotContext* c = ctx();
  // Level 2 lies outside 0..1 and inside 2..3, so the same state gives one refusal and one pass.
  // The value in the warning is the current level.
  c->core.nlevel = 2;
  capture();
  EXPECT_EQ(qqlevl(0, 1, "erase"), nullptr);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in erase!   ( 2)\n");
  EXPECT_EQ(qqlevl(2, 3, "graf"), c);
  EXPECT_STREQ(c->core.chname, "graf");
}

TEST_F(MessagesTest, LevelZeroWarningIsShownEvenAfterUnitOff) {
  PlotContext* c = ctx();
  unit(nullptr);  // at level 0 this warns, then switches messages off
  EXPECT_EQ(c->core.nmsgun, 0u);
  capture();
  EXPECT_EQ(qqlevl(1, 3, "erase"), nullptr);
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in erase!   ( 0)\n");
  // The refusal at level 0 sets the unit back to 6, so the switch-off by unit(nullptr) does not
  // outlast it.
  EXPECT_EQ(c->core.nmsgun, 6u);
}

TEST_F(MessagesTest, ParameterRoutineStoresAfterWarning) {
  capture();
  errmod("CHEC", "OFF");  // creates the context at level 0
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in errmod!   ( 0)\n");
  PlotContext* c = qqgctx();
  ASSERT_NE(c, nullptr);
  // Set to 1 by hand, so the 0 found at the end must come from the second errmod call, which
  // stores despite its warning.
  c->core.nchek = 1;
  capture();
  errmod("CHEC", "OFF");
  EXPECT_EQ(captured(), " <<<< Warning 3: Incorrect level in errmod!   ( 0)\n");
  EXPECT_EQ(c->core.nchek, 0);
}

TEST_F(MessagesTest, ErrmodKeysAndModes) {
  PlotContext* c = ctx();
  c->core.nlevel = 1;
  errmod("ALL", "OFF");
  EXPECT_EQ(c->core.nwarnf, 0);
  EXPECT_EQ(c->core.nchek, 0);
  EXPECT_EQ(c->core.nprot, 0);
  // PROT takes FILE as a third mode, stored as 2 beside off (0) and on.
  errmod("PROT", "FILE");
  EXPECT_EQ(c->core.nprot, 2);
  // Keys and modes match in lower case too.
  errmod("warn", "on");
  EXPECT_EQ(c->core.nwarnf, 1);
  // Unmatched key and mode: two warnings, nothing changes.
  const uint32_t before = c->core.nwarn;
  capture();
  errmod("XXXX", "YYYY");
  const std::string out = captured();
  EXPECT_EQ(c->core.nwarn, before + 2);
  EXPECT_NE(out.find("(XXXX)"), std::string::npos);
  EXPECT_NE(out.find("(YYYY)"), std::string::npos);
  // A valid key with a bad mode changes nothing.
  errmod("CHEC", "MAYBE");
  EXPECT_EQ(c->core.nchek, 0);
}

TEST_F(MessagesTest, ErrdevWithoutWarningWritesNoFile) {
  errdev("FILE");
  PlotContext* c = ctx();
  qqwmsg(c, -1, "no message unit");  // not a warning, but still a line
  EXPECT_TRUE(std::filesystem::exists(dir_ / "talvek.err"));
  std::fclose(c->core.perrfl);
  // Both pointers may refer to the stream just closed, so they are cleared before another message
  // is sent.
  c->core.perrfl = c->core.pmsgfl = nullptr;
  // nerrop is 1 while the error file is in use. Back at 0, the file counts as unopened, and the
  // last check depends on nmsgun alone.
  c->core.nerrop = 0;
  std::filesystem::remove(dir_ / "talvek.err");
  c->core.nmsgun = 0;  // no message output at all: nothing opens the file
  qqwarn(c, 2);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "talvek.err"));
}

TEST_F(MessagesTest, ErrorFileReceivesWarnings) {
  errdev("FILE");
  PlotContext* c = ctx();
  capture();
  qqwarn(c, 36);
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(c->core.nerrop, 1);
  // The line may still sit in the stream's buffer, and read_file sees just what has reached the
  // file.
  std::fflush(c->core.perrfl);
  EXPECT_EQ(read_file(dir_ / "talvek.err"), " <<<< Warning 36: File error in test!\n");
}

TEST_F(MessagesTest, ErrorFileFollowsTheFilePolicy) {
  { std::FILE* f = std::fopen("talvek.err", "w"); std::fputs("old", f); std::fclose(f); }
  errdev("FILE");
  PlotContext* c = ctx();
  qqwarn(c, 2);
  std::fflush(c->core.perrfl);
  EXPECT_EQ(read_file(dir_ / "talvek.err"), "old");
  // The name in the context follows the file really opened, here the numbered one beside the
  // existing talvek.err.
  EXPECT_STREQ(c->core.cerrfl, "talvek_1.err");
  EXPECT_NE(read_file(dir_ / "talvek_1.err").find("Warning 2"), std::string::npos);
}

TEST_F(MessagesTest, RefusedErrorFileKeepsTheConsole) {
  { std::FILE* f = std::fopen("talvek.err", "w"); std::fclose(f); }
  errdev("FILE");
  PlotContext* c = ctx();
  c->core.nflmod = 2;  // BREA
  capture();
  qqwarn(c, 2);
  // The exact match also shows that the refused file adds no message of its own.
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in test!\n");
  EXPECT_EQ(c->core.nerrop, 0);
}

TEST_F(MessagesTest, AppendModeAppendsWithoutPolicy) {
  { std::FILE* f = std::fopen("talvek.err", "w"); std::fputs("old\n", f); std::fclose(f); }
  errdev("APPE");
  PlotContext* c = ctx();
  qqwarn(c, 9);
  std::fflush(c->core.perrfl);
  // The old text stays in front and the new line goes into the same file, not into a numbered one.
  EXPECT_EQ(read_file(dir_ / "talvek.err"), "old\n <<<< Warning 9: Step equal zero in test!\n");
}

TEST_F(MessagesTest, DevNullSkipsThePolicy) {
  errfil("/dev/null");
  errdev("FILE");
  PlotContext* c = ctx();
  c->core.nflmod = 2;  // BREA would refuse an existing file
  capture();
  qqwarn(c, 2);
  // A refused file would have sent the warning to the console, as in
  // RefusedErrorFileKeepsTheConsole.
  EXPECT_EQ(captured(), "");
  EXPECT_EQ(c->core.nerrop, 1);
}

TEST_F(MessagesTest, ErrdevUnknownKeywordWarnsAndKeeps) {
  capture();
  errdev("PRINTER");
  EXPECT_EQ(captured(), " <<<< Warning 2: Incorrect parameter in errdev!   (PRINTER)\n");
  EXPECT_EQ(qqgctx()->core.nerrdv, 0);
}

TEST_F(MessagesTest, UnitStreamReceivesLines) {
  PlotContext* c = ctx();
  c->core.nlevel = 1;
  std::FILE* f = std::tmpfile();
  unit(f);
  EXPECT_EQ(c->core.nmsgun, 1u);
  // unit has changed the routine name, so it is set again here.
  qqscpy(c->core.chname, "test", 8);
  qqwarn(c, 2);
  // Rewinding flushes the written line and allows the switch from writing to reading on the same
  // stream.
  std::rewind(f);
  char buf[200] = {0};
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, " <<<< Warning 2: Incorrect parameter in test!\n");
  // Cleared before fclose so the context never holds a closed stream.
  c->core.pmsgfl = nullptr;
  std::fclose(f);
  unit(stdout);  // the console: messages on, no stream
  EXPECT_EQ(c->core.pmsgfl, nullptr);
  EXPECT_EQ(c->core.nmsgun, 1u);
}

TEST_F(MessagesTest, RangeCheck) {
  PlotContext* c = ctx();
  capture();
  EXPECT_EQ(qqrang(c, 5, 1, 10), 0);
  EXPECT_EQ(qqrang(c, 0, 1, 10), 1);
  EXPECT_EQ(qqrang(c, 11, 1, 10), 1);
  // An upper limit below the lower one turns the upper check off, while the lower one still
  // refuses 0 in the next call.
  EXPECT_EQ(qqrang(c, 1000000, 1, 0), 0);  // no upper bound
  EXPECT_EQ(qqrang(c, 0, 1, 0), 1);
  EXPECT_EQ(captured(),
            " <<<< Warning 2: Incorrect parameter in test!   ( 0)\n"
            " <<<< Warning 2: Incorrect parameter in test!   ( 11)\n"
            " <<<< Warning 2: Incorrect parameter in test!   ( 0)\n");
}

TEST_F(MessagesTest, DateCheck) {
  PlotContext* c = ctx();
  struct Case {
    int d, m, y, result;
    const char* value;
  };
  // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 has one. The bracketed
  // value names the part at fault: 13 for the month, 999 for the year, and the day 32 when all
  // three are out of range.
  const Case cases[] = {
      {29, 2, 1900, 1, "( 29)"}, {29, 2, 2000, 0, ""},   {31, 4, 2001, 0, ""},
      {30, 2, 2000, 1, "( 30)"}, {0, 5, 2000, 1, "( 0)"}, {12, 13, 2000, 1, "( 13)"},
      {12, 5, 999, 1, "( 999)"}, {32, 13, 999, 1, "( 32)"},
  };
  for (const Case& cs : cases) {
    capture();
    EXPECT_EQ(qqchdt(c, cs.d, cs.m, cs.y), cs.result) << cs.d << "." << cs.m << "." << cs.y;
    const std::string out = captured();
    if (cs.result)
      EXPECT_NE(out.find(cs.value), std::string::npos) << out;
    else
      EXPECT_EQ(out, "");
  }
}

}  // namespace
}  // namespace talvek
