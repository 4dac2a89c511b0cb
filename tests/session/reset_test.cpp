// reset restores the settings of one routine: for every key whose routine
// exists, the table changes the setting through that routine, checks that
// the change shows (in the output drawn, the console or a query), and that
// after reset with the routine's name it shows as before. A key that did
// nothing would leave the changed picture.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/recording_test.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

struct ResetCase {
  const char* routine;                   // the name given to reset
  std::function<void()> change;          // a setting other than the default
  std::function<std::string()> observe;  // what shows the setting
};

// The keys whose routines are not built yet: each joins the table of
// ResetTest.EveryKeyRestoresWhatItsRoutineSet when its feature is built.
const std::set<std::string> kNotBuilt = {
    "BARD",                                          // bardig: bar labels
    "COLZ",                                          // colour of z values
    "IANG",                                          // italic angle of the stroke fonts
    "MAPD", "MAPM", "MAPP", "MAPR", "MAPS", "PROJ",  // maps and projections
    "MDFM",                                          // mdfmat: gridding
    "SURC", "SURS", "SURV", "ZSCA",                  // 3-D surfaces
    "WIND", "WINM", "WINS",                          // screen windows
};

// Keys whose routines exist but whose settings nothing draws yet: the table
// reads them back from the context until their feature is built.
//   FILBOX, FILCLR:
//   included files; IMGCLP: image mode; NOBGD: colour-coded plots; NOHIDE,
//   SHLSUR: surfaces.

class ResetTest : public test::RecordingTest {
 protected:
  static std::string str(int v) { return std::to_string(v); }

  // What a drawing step puts on the page: its segments with their colours,
  // in a fixed order whatever way and order the pen drew them (the pen
  // draws ticks back and forth depending on where it stood).
  // Filled rectangles (backgrounds, bar boxes) count too.
  std::string output_of(const std::function<void()>& draw) {
    qqflsh(ctx);
    test::recorded().clear();
    test::recorded_rects().clear();
    draw();
    qqflsh(ctx);
    std::vector<std::string> segments;
    for (const test::RecordedRect& r : test::recorded_rects()) {
      char line[120];
      std::snprintf(line, sizeof line, "R %d %.2f %.2f %.2f %.2f", r.colour, r.x1, r.y1, r.x2, r.y2);
      segments.push_back(line);
    }
    int colour = -1;
    double u = 0, v = 0;
    for (const test::RecordedOp& r : test::recorded()) {
      if (r.op == -1) colour = r.value;
      if (r.op == 2) {
        std::pair<double, double> a{u, v}, b{r.u, r.v};
        if (b < a) std::swap(a, b);
        char line[120];
        std::snprintf(line, sizeof line, "%d %.2f %.2f %.2f %.2f", colour, a.first, a.second, b.first, b.second);
        segments.push_back(line);
      }
      if (r.op == 2 || r.op == 3) {
        u = r.u;
        v = r.v;
      }
    }
    test::recorded().clear();
    std::sort(segments.begin(), segments.end());
    std::string out;
    for (const std::string& seg : segments) out += seg + "\n";
    return out;
  }

  // A new plot whose output records lines and filled rectangles (polygons
  // are hatched by the kernel).
  void restart() {
    tlvfin();
    start_plot();
    test::install_filling_recorder(ctx, 0);
  }

  // The output of a string at a fixed place.
  std::string text(const char* s) {
    return output_of([s] { messag(s, 300, 300); });
  }
  // The output of an axis system with what `inside` draws in it; `before`
  // runs first (a name, a title line, a scaling that the case needs).
  std::string axes(const std::function<void()>& inside = {}, const std::function<void()>& before = {}) {
    return output_of([&] {
      resatt();
      if (before) before();
      graf(0, 10, 0, 2, 0, 10, 0, 2);
      if (inside) inside();
      endgrf();
    });
  }
  // A pie of three values with outside labels, ended again.
  std::string pie_chart() {
    return output_of([] {
      labpos("EXTE", "PIE");
      const double v[3] = {1, 2, 3};
      piegrf(nullptr, 0, v, 3);
      endgrf();
    });
  }
  // Two curves, the second above the first.
  static void two_curves() {
    const double x[3] = {1, 5, 9}, y[3] = {1, 6, 3}, y2[3] = {3, 8, 5};
    curve(x, y, 3);
    curve(x, y2, 3);
  }
  // Bars from 0 to 4, 7 and 5, filled (bars leave the pattern of the next
  // bar set behind).
  static void three_bars() {
    const double x[3] = {2, 5, 8}, y1[3] = {0, 0, 0}, y2[3] = {4, 7, 5};
    shdpat(16);
    bars(x, y1, y2, 3);
  }
  // A 3-D axis system with its colour bar; `before` runs first.
  std::string colour_system(const std::function<void()>& before = {}) {
    return output_of([&] {
      if (before) before();
      graf3(0, 10, 0, 2, 0, 5, 0, 1, 0, 100, 0, 20);
      endgrf();
    });
  }
  // A legend of two curves in different colours.
  std::string legend_of(const char* line1) {
    return axes([line1] {
      chncrv("COLOR");
      two_curves();
      char buf[2 * 20 + 1];
      legini(buf, 2, 20);
      leglin(buf, line1, 1);
      leglin(buf, "second", 2);
      legend(buf, 3);
    });
  }
  // What the console shows while a step runs.
  std::string console(const std::function<void()>& step) {
    capture();
    step();
    return captured();
  }

  std::vector<ResetCase> cases();
};

std::vector<ResetCase> ResetTest::cases() {
  auto ab = [this] { return text("Ab"); };
  auto mixed = [this] {
    mixalf();
    return text("a[2$b]3$c");
  };
  auto plain_axes = [this] { return axes(); };
  auto curves = [this] { return axes(two_curves); };
  auto with_name = [this] {
    return axes({}, [] {
      name("Xname", "X");
      name("Yname", "Y");
    });
  };
  auto with_title = [this] {
    return axes(title, [] {
      titlin("First title", 1);
      titlin("Second title", 3);
    });
  };
  auto bar_graph = [this] { return axes(three_bars); };
  auto colours = [] { return str(getclr()); };
  auto colour_range = [] {
    int a = 0, b = 0;
    getran(&a, &b);
    return str(a) + " " + str(b);
  };
  auto cell_size = [this] {
    int nx = 0, ny = 0;
    graf3(0, 10, 0, 2, 0, 5, 0, 1, 0, 100, 0, 20);
    getres(&nx, &ny);
    endgrf();
    return str(nx) + " " + str(ny);
  };
  // Labelled contour lines of a cone, and filled bands of the same field,
  // on a 21 x 21 grid over the axis system.
  auto cone = [](double* x, double* z) {
    for (int i = 0; i < 21; ++i) x[i] = 0.5 * i;
    for (int i = 0; i < 21; ++i)
      for (int j = 0; j < 21; ++j) z[i * 21 + j] = 10 - std::hypot(x[i] - 5.0, x[j] - 5.0) * 2.0;
  };
  auto labelled_contours = [this, cone] {
    return axes([cone] {
      double x[21], z[441];
      cone(x, z);
      labels("FLOA", "CON");
      contur(x, 21, x, 21, z, 3.0);
    });
  };
  auto filled_contours = [this, cone] {
    return axes([cone] {
      double x[21], z[441];
      cone(x, z);
      const double lev[3] = {2, 5, 8};
      conshd(x, 21, x, 21, z, lev, 3);
    });
  };
  return {
      // Text.
      {"ANGLE", [] { angle(30); }, ab},
      {"HEIGHT", [] { height(60); }, ab},
      {"CHAANG", [] { chaang(20); }, ab},
      {"CHASPC", [] { chaspc(0.5); }, ab},
      {"CHAWTH", [] { chawth(0.5); }, ab},
      {"FIXSPC", [] { fixspc(1.0); }, ab},
      {"FRMESS", [] { frmess(3); }, ab},
      {"SYMROT", [] { symrot(30); }, [this] { return output_of([] { symbol(3, 300, 300); }); }},
      {"BASALF", [] { basalf("GREE"); }, [this] { return text("ab"); }},
      {"MIXALF", [] { mixalf(); }, [this] { return text("a[2$b"); }},
      {"SMXALF", [] { smxalf("GREE", "<", ">", 1); }, [this] { return text("<a>b"); }},
      {"EUSHFT", [] { eushft("GERM", "!"); }, [this] { return text("!a"); }},
      {"NEWMIX", [] { newmix(); }, [this] {
         mixalf();
         return text("a^2%b[3$c");
       }},
      {"SETMIX", [] { setmix("^", "EXP"); }, [this] {
         mixalf();
         return text("a^2$b[3$c");
       }},
      {"SETEXP", [] { setexp(0.3); }, mixed},
      {"SETBAS", [] { setbas(0.2); }, mixed},
      {"NUMFMT", [] { numfmt("EXP"); }, [this] { return output_of([] { number(1234.5, 2, 300, 300); }); }},
      {"NUMODE", [] { numode("COMM", "POIN", "PLUS", "NOEQ"); },
       [this] { return output_of([] { number(1234.5, 2, 300, 300); }); }},
      {"LINSPC", [] { linesp(3.0); }, with_title},

      // Colours, lines, patterns and curves.
      {"COLOR", [] { color("RED"); }, colours},
      {"SETCLR", [] { setclr(5); }, colours},
      {"COLRAN", [] { colran(10, 20); }, colour_range},
      {"CLRCYC", [] { clrcyc(2, 5); }, [this] { return axes([] { chncrv("COLOR"); two_curves(); }); }},
      {"LINCYC", [] { lincyc(2, 3); }, [this] { return axes([] { chncrv("LINE"); two_curves(); }); }},
      {"PATCYC", [] { patcyc(2, 5); }, [this] { return axes([] { chnbar("PATT"); three_bars(); }); }},
      {"SHDPAT", [] { shdpat(5); }, [this] { return output_of([] { rectan(100, 100, 300, 200); }); }},
      {"NOARLN", [] { noarln(); }, [this] { return output_of([] {
         shdpat(5);
         rectan(100, 100, 300, 200);
       }); }},
      {"CHNCRV", [] { chncrv("LINE"); }, curves},
      {"THKCRV", [] { thkcrv(3); }, curves},
      {"POLCRV", [] { polcrv("STEP"); }, curves},
      {"SPLMOD", [] { splmod(2, 20); }, [this] { return axes([] { polcrv("SPLINE"); two_curves(); }); }},
      {"GAPCRV", [] { gapcrv(1.0); }, curves},
      {"CIRCSP", [] { circsp(60); }, [this] { return output_of([] { circle(500, 500, 200); }); }},
      {"ORIGIN", [] { origin(100, 100); }, plain_axes},
      {"GRACE", [] { grace(30); }, [this] {
         return axes([] {
           const double x[2] = {1, 9}, y[2] = {1, 20};
           curve(x, y, 2);
         });
       }},
      {"NOCHEK", [] { nochek(); }, [this] {
         return console([this] {
           axes([] {
             const double x[2] = {1, 20}, y[2] = {1, 1};
             curve(x, y, 2);
           });
         });
       }},
      {"UNIT", [] { unit(nullptr); }, [this] { return console([] { linwid(0); }); }},

      // Bars.
      {"BARGRP", [] { bargrp(2, 0.1); }, bar_graph},
      {"BARPOS", [] { barpos("TICK"); }, bar_graph},
      {"BARTYP", [] { bartyp("HORI"); }, bar_graph},
      {"BARWTH", [] { barwth(0.3); }, bar_graph},
      {"LABCLR", [] { labclr(3, "BAR"); }, [this] { return axes(three_bars, [] { labels("SECOND", "BARS"); }); }},

      // Axis systems.
      {"AX3LEN", [] { ax3len(1500, 1000, 800); }, plain_axes},
      {"AXSLEN", [] { axslen(1500, 1000); }, plain_axes},
      {"AXSPOS", [] { axspos(500, 1500); }, plain_axes},
      {"AXCLRS", [] { axclrs(5, "LINE", "XY"); }, plain_axes},
      {"AXENDS", [] { axends("NOENDS", "X"); }, plain_axes},
      // graf centres the system by moving the origin: the origin is set
      // back before each system.
      {"CENTER", [] { center(); }, [this] { return axes({}, [] { origin(0, 0); }); }},
      {"DIGITS", [] { digits(3, "X"); }, plain_axes},
      {"INTAX", [] { intax(); }, plain_axes},
      {"FRAME", [] { frame(5); }, plain_axes},
      // LABD is the key of labdis (a nominal size); the digits of labdig
      // are restored with DIGITS.
      {"LABDIS", [] { labdis(80, "X"); }, plain_axes},
      {"LABELS", [] { labels("EXP", "X"); }, plain_axes},
      {"LABJUS", [] { labjus("LEFT", "Y"); }, plain_axes},
      {"LABPOS", [] { labpos("CENT", "X"); }, plain_axes},
      {"LABTYP", [] { labtyp("VERT", "X"); }, plain_axes},
      {"NOGRAF", [] { nograf(); }, plain_axes},
      {"NOLINE", [] { noline("X"); }, plain_axes},
      {"RGTLAB", [] { rgtlab(); }, [this] {
         return axes({}, [] {
           labels("MYLAB", "Y");
           mylab("A", 1, "Y");
           mylab("LONG", 2, "Y");
         });
       }},
      {"CONCLR", [] {
         const int c[3] = {50, 120, 200};
         conclr(c, 3);
       }, filled_contours},
      {"CONGAP", [] { congap(2.5); }, labelled_contours},
      {"CONMOD", [] { conmod(2.0, 1.5); }, labelled_contours},
      {"TICKS", [] { ticks(5, "X"); }, plain_axes},
      {"TICLEN", [] { ticlen(50, 30); }, plain_axes},
      {"TICPOS", [] { ticpos("CENT", "X"); }, plain_axes},
      {"SETGRF", [] { setgrf("NONE", "NONE", "NONE", "NONE"); }, plain_axes},
      {"SCALE", [] { scale("LOG", "X"); }, plain_axes},
      // Automatic scaling also chooses the label digits: they are set
      // before each system.
      {"SETSCL", [] {
         const double v[2] = {0, 7};
         setscl(v, 2, "X");
       }, [this] { return axes({}, [] { labdig(1, "XY"); }); }},
      {"NAME", [] { name("Xname", "X"); }, plain_axes},
      {"HNAME", [] { hname(60); }, with_name},
      {"NAMDIS", [] { namdis(80, "X"); }, with_name},
      {"RVYNAM", [] { rvynam(); }, [this] { return colour_system([] { name("Zname", "Z"); }); }},
      {"TITLIN", [] { titlin("Title", 1); }, [this] { return axes(title); }},
      {"HTITLE", [] { htitle(60); }, with_title},
      {"VKYTIT", [] { vkytit(100); }, with_title},
      {"LFTTIT", [] { lfttit(); }, with_title},
      {"MYLAB", [] { mylab("A", 1, "X"); }, [this] { return axes({}, [] { labels("MYLAB", "X"); }); }},
      {"LOGTIC", [] { logtic("FULL"); }, [this] { return axes({}, [] { scale("LOG", "XY"); }); }},
      {"NEGLOG", [] { neglog(0.01); }, [this] {
         return axes([] {
           const double x[3] = {1, 5, 9}, y[3] = {1, 0, 3};
           curve(x, y, 3);
         }, [] { scale("LOG", "XY"); });
       }},
      {"TIMOPT", [] { timopt(); }, [this] { return axes({}, [] { labels("TIME", "X"); }); }},
      {"NOCLIP", [] { noclip(); }, [this] {
         return axes([] {
           const double x[2] = {1, 9}, y[2] = {1, 20};
           curve(x, y, 2);
         });
       }},
      {"CLPMOD", [] { clpmod("NONE"); }, [this] {
         return axes([] {
           const double x[2] = {1, 9}, y[2] = {1, 20};
           curve(x, y, 2);
         });
       }},
      // The clipping window and the border of the axis system cut a line
      // across the page; clpbor needs an axis system, which the plot keeps
      // until the reset.
      {"CLPWIN", [] { clpwin(500, 600, 1000, 800); },
       [this] { return output_of([] { line(0, 1000, 2969, 1000); line(1000, 0, 1000, 2099); }); }},
      {"CLPBOR", [] {
         graf(0, 10, 0, 2, 0, 10, 0, 2);
         clpbor("AXIS");
       }, [this] { return output_of([] { line(0, 1000, 2969, 1000); line(1000, 0, 1000, 2099); }); }},

      // Colour bars and colour cells.
      {"NOBAR", [] { nobar(); }, [this] { return colour_system(); }},
      {"EXPZLB", [] { expzlb("FIRST"); },
       [this] { return output_of([] { zaxlg(0.3, 2.7, 0.3, 1, 1001, "", 0, 1, 500, 1000); }); }},
      {"VKXBAR", [] { vkxbar(100); }, [this] { return colour_system(); }},
      {"VKYBAR", [] { vkybar(100); }, [this] { return colour_system(); }},
      {"WIDBAR", [] { widbar(40); }, [this] { return colour_system(); }},
      {"AUTRES", [] { autres(10, 10); }, cell_size},
      {"SETRES", [] { setres(5, 7); }, cell_size},

      // Legends.
      {"LEGCLR", [] { legclr(); }, [this] { return legend_of("first"); }},
      {"LEGEND", [] { legbgd(3); }, [this] { return legend_of("first"); }},
      {"LEGEND", [] {
         const int second[1] = {2};
         legsel(second, 1);
       }, [this] { return legend_of("first"); }},
      {"MIXLEG", [] { mixleg(); }, [this] { return legend_of("two/lines"); }},

      // The vector logo: angle, placement by corner (key ZUKC), size and
      // filling; filled outline characters read back from the context.
      {"ZUKANG", [] { zukang(90); }, [this] { return output_of([] { oskupl(1); }); }},
      {"ZUKCLR", [] { zukpos(500, 400); }, [this] { return output_of([] { oskupl(1); }); }},
      {"ZUKSIZ", [] { zuksiz(120); }, [this] { return output_of([] { oskupl(1); }); }},
      {"NOFILL", [] { nofill(); }, [this] { return output_of([] { oskupl(1); }); }},
      {"SHDCHA", [] { shdcha(); }, [] { return std::to_string(qqgctx()->text.nshdch); }},

      // Pie charts: the colours, explosion, label texts and connecting
      // lines of pieclr, pieexp, pielab and pievec, and the cycling of
      // chnpie show in a pie with outside labels.
      {"CHNPIE", [] { chnpie("BOTH"); }, [this] { return pie_chart(); }},
      {"PIECLR", [] {
         const int a[3] = {50, 100, 150}, b[3] = {-1, -1, -1};
         pieclr(a, b, 3);
       }, [this] { return pie_chart(); }},
      {"PIEEXP", [] { pieexp(); }, [this] { return pie_chart(); }},
      {"PIELAB", [] { pielab("n =", "LEFT"); }, [this] { return pie_chart(); }},
      {"PIEVEC", [] { pievec(1, "STRA"); }, [this] { return pie_chart(); }},

      // Settings that nothing draws yet (see above): read from the context.
      {"AXIS3D", [] { axis3d(3, 3, 3); }, [this] { return std::to_string(ctx->g3d.xbox3d[0]); }},
      {"FLAB3D", [] { flab3d(); }, [this] { return str(ctx->g3d.nlb3on); }},
      {"VIEW3D", [] { view3d(3, -4, 5, "ABS"); }, [this] { return str(ctx->g3d.nvwmod); }},
      {"FILBOX", [] { filbox(10, 10, 100, 100); }, [this] { return str(ctx->core.nfilbs); }},
      {"FILCLR", [] { filclr("NONE"); }, [this] { return str(ctx->core.nfilcl); }},
      {"IMGCLP", [] { imgclp(10, 10, 100, 100); }, [this] { return str(ctx->core.nimgcs); }},
      {"NOBGD", [] { nobgd(); }, [this] { return str(ctx->axes.nnobgd); }},
      {"NOHIDE", [] { nohide(); }, [this] { return str(ctx->g3d.nnohid); }},
      {"SHLSUR", [] { shlsur(); }, [this] { return str(ctx->g3d.nshlsf); }},

      // Shielded regions: a symbol shields itself from a line drawn after
      // it while automatic shielding of symbols is on.
      {"SHIELD", [] { shield("SYMB", "ON"); }, [this] {
         return output_of([] {
           symbol(3, 300, 300);
           line(200, 300, 400, 300);
           shield("SYMB", "DELE");
         });
       }},
  };
}

TEST_F(ResetTest, EveryKeyRestoresWhatItsRoutineSet) {
  for (const ResetCase& c : cases()) {
    SCOPED_TRACE(c.routine);
    restart();
    // The observations are long texts: compared without printing them.
    const std::string before = c.observe();
    ASSERT_TRUE(c.observe() == before) << "the observation is not repeatable";
    capture();
    c.change();
    EXPECT_EQ(captured(), "") << "the change was refused";
    EXPECT_FALSE(c.observe() == before) << "the change does not show";
    capture();
    reset(c.routine);
    EXPECT_EQ(captured(), "");
    EXPECT_TRUE(c.observe() == before) << "reset did not restore the setting";
  }
}

// Every key of the reset table is a case of the table above, or a key whose
// routine is not built yet.
TEST_F(ResetTest, EveryKeyIsInTheTableOrNotBuiltYet) {
  const char* const keys[] = {
      "ANGL", "AUTR", "AX3L", "AXCL", "AXEN", "AXIS", "AXSL", "AXSP", "BARD", "BARG", "BARP", "BART", "BARW", "BASA",
      "CENT", "CHAA", "CHAS", "CHAW", "CHNC", "CHNP", "CIRC", "CLPB", "CLPM", "CLPW", "CLRC", "COLZ", "COLO", "COLR",
      "CONC", "CONG", "CONM", "DIGI", "EUSH", "EXPZ", "FILB", "FILC", "FIXS", "FLAB", "FRAM", "FRME", "GAPC", "GRAC",
      "HEIG", "HNAM", "HTIT", "IANG", "IMGC", "INTA", "LABC", "LABD", "LABE", "LABJ", "LABP", "LABT", "LEGC", "LEGE",
      "LFTT", "LINC", "LINS", "LOGT", "MAPD", "MAPM", "MAPP", "MAPR", "MAPS", "MDFM", "MIXA", "MIXL", "ZUKA", "ZUKC",
      "ZUKS", "MYLA", "NAMD", "NAME", "NEGL", "NEWM", "NOAR", "NOBA", "NOBG", "NOCH", "NOCL", "NOFI", "NOGR", "NOHI",
      "NOLI", "NUMF", "NUMO", "ORIG", "PATC", "PIEC", "PIEE", "PIEL", "PIEV", "POLC", "PROJ", "PSME", "RGTL", "RVYN",
      "SCAL", "SETB", "SETC", "SETE", "SETG", "SETM", "SETR", "SETS", "SHDC", "SHDP", "SHIE", "SHLS", "SMXA", "SPLM",
      "SURC", "SURS", "SURV", "SYMR", "THKC", "TICK", "TICL", "TICP", "TIMO", "TITL", "UNIT", "VIEW", "VKXB", "VKYB",
      "VKYT", "WIDB", "WIND", "WINM", "WINS", "ZSCA"};
  std::set<std::string> tested;
  for (const ResetCase& c : cases()) tested.insert(std::string(c.routine).substr(0, 4));
  tested.insert("PSME");  // ResetTest.PsmetaTextIsFreed
  for (const char* k : keys) {
    const bool in_table = tested.count(k) != 0, not_built = kNotBuilt.count(k) != 0;
    EXPECT_TRUE(in_table != not_built) << k << (in_table ? " is tested and listed as not built" : " is not tested");
    // Every key is accepted.
    capture();
    reset(k);
    EXPECT_EQ(captured(), "") << k;
  }
}

// The PostScript information text of psmeta (a level-0 setting) is freed by
// reset: the next plot's file does not carry it.
TEST_F(ResetTest, PsmetaTextIsFreed) {
  tlvfin();
  auto header = [this](bool reset_it) {
    metafl("POST");
    filmod("DELE");
    psmeta("%%Title: from psmeta", "INFO");
    if (reset_it) {
      capture();
      reset("PSMETA");  // level 0: warning 3, and the text is freed all the same
      EXPECT_NE(captured().find("Warning 3"), std::string::npos);
    }
    tlvini();
    errmod("PROT", "OFF");
    tlvfin();
    return test::read_file(dir_ / "talvek.psc");
  };
  EXPECT_NE(header(false).find("from psmeta"), std::string::npos);
  EXPECT_EQ(header(true).find("from psmeta"), std::string::npos);
  start_plot();
}

}  // namespace
}  // namespace talvek
