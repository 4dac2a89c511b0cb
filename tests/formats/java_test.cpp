// The Java applet source writer: the exact text of small plots, the class
// name made from the plot-file name, rectangles, clearing, long pictures
// split over methods, and javac compiling what was written.
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "support/plot_file_test.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

using test::read_file;

// Start of each file the writer makes, up to the class line, compared byte for byte. The date is
// part of it, so a whole-file comparison holds only with the clock at this moment. The window of
// 853 by 603 has its last pixels at 852 and 602, the numbers used for the scale in the tests
// below.
const char* const kHead =
    "// TALVEK Java Metafile\n"
    "// Creator: TALVEK 11.5\n"
    "// Date   : 05.07.1999, 04:05:00\n"
    "// Size   : 853 603\n"
    "\n"
    "import java.applet.*;\n"
    "import java.awt.*;\n"
    "\n";

// The class line and the opened paint method; the caller adds the statements and both closing
// braces. Java allows a public class only in a file of the same name, so the writer must leave the
// word out when the two differ.
std::string class_head(const std::string& cls, bool is_public = true) {
  return std::string(is_public ? "public " : "") + "class " + cls +
         " extends Applet {\n"
         "private static final long serialVersionUID = 1L;\n"
         "public void paint(Graphics g) {\n";
}

class JavaTest : public test::PlotFileTest {
 protected:
  JavaTest() : PlotFileTest("JAVA", "talvek.java") {}
  // javac with every warning an error but the removal of the applet classes.
  test::ToolResult javac(const std::vector<std::string>& files) {
    // No source or class path: a plot file named like a java.awt class
    // (Color.java) must not stand in for that class.
    std::filesystem::create_directories(dir_ / "nopath");
    // One empty folder serves as both source path and class path, so only the files named on the
    // command line are compiled.
    const std::string none = (dir_ / "nopath").string();
    // Passed as separate arguments, which keeps a file name with a blank, such as my plot.v2.java,
    // in one piece.
    std::vector<std::string> argv = {"javac", "-Xlint:all", "-Xlint:-removal", "-Werror", "-sourcepath", none,
                                     "-cp", none, "-d", (dir_ / "classes").string()};
    argv.insert(argv.end(), files.begin(), files.end());
    return test::run_program(argv);
  }
};

TEST_F(JavaTest, EmptyPlot) {
  start();
  // 602 / 2099 = 0.28680 is just below 852 / 2969 = 0.28697, so the height decides the scale.
  EXPECT_DOUBLE_EQ(qqgctx()->core.xscale, std::min(852.0 / 2969, 602.0 / 2099));
  end();
  // The colour is set even when nothing is drawn.
  EXPECT_EQ(file(), std::string(kHead) + class_head("talvek") + "  g.setColor (new Color (0,0,0));\n  }\n}\n");
}

TEST_F(JavaTest, MoveAndThreeDrawsGiveThreeChainedLines) {
  start();
  PlotContext* ctx = qqgctx();
  // The move writes no statement; it only gives the first line its start.
  qqvect(ctx, 100, 100, 3);
  qqvect(ctx, 200, 100, 2);
  qqvect(ctx, 200, 200, 2);
  qqvect(ctx, 100, 200, 2);
  end();
  const double s = std::min(852.0 / 2969, 602.0 / 2099);
  // Rounds to the nearest pixel: 100 gives 29 and 200 gives 57. y is not turned, since Java also
  // counts it from the top.
  auto r = [&](double v) { return std::to_string(static_cast<int>(v * s + 0.5)); };
  const std::string body = "  g.drawLine (" + r(100) + "," + r(100) + "," + r(200) + "," + r(100) + ");\n" +
                           "  g.drawLine (" + r(200) + "," + r(100) + "," + r(200) + "," + r(200) + ");\n" +
                           "  g.drawLine (" + r(200) + "," + r(200) + "," + r(100) + "," + r(200) + ");\n";
  EXPECT_EQ(file(), std::string(kHead) + class_head("talvek") + "  g.setColor (new Color (0,0,0));\n" + body +
                        "  }\n}\n");
}

TEST_F(JavaTest, PortraitPageIsTurned) {
  pagmod("PORT");
  start();
  // The window keeps the shape of the page; the plot is turned onto it.
  PlotContext* ctx = qqgctx();
  const double s = ctx->core.xscale;
  // The long side of the plot now has to fit the height of the window: 602 / 2969 = 0.2028.
  EXPECT_DOUBLE_EQ(s, std::min(852.0 / 2099, 602.0 / 2969));
  qqvect(ctx, 100, 300, 3);
  qqvect(ctx, 200, 300, 2);
  end();
  auto r = [&](double v) { return std::to_string(static_cast<int>(v * s + 0.5)); };
  EXPECT_NE(file().find("// Size   : 853 603\n"), std::string::npos);
  // x comes from plot y, and y from plot x counted back from 2969, so the line runs from (61, 582)
  // to (61, 561).
  EXPECT_NE(file().find("  g.drawLine (" + r(300) + "," + r(2969 - 100) + "," + r(300) + "," + r(2969 - 200) + ");\n"),
            std::string::npos)
      << file();
  pagmod("LAND");
}

TEST_F(JavaTest, RectangleSetsItsColourFirst) {
  start();
  recfll(100, 200, 300, 100, 3);
  end();
  const double s = std::min(852.0 / 2969, 602.0 / 2099);
  auto r = [&](double v) { return static_cast<int>(v * s + 0.5); };
  // 300 columns from 100 end at 399. Width and height are differences of rounded pixels plus one,
  // because both edges belong to the rectangle: 114 - 29 + 1 = 86 and 86 - 57 + 1 = 30.
  const std::string fill = "  g.fillRect (" + std::to_string(r(100)) + "," + std::to_string(r(200)) + "," +
                           std::to_string(r(399) - r(100) + 1) + "," + std::to_string(r(299) - r(200) + 1) + ");\n";
  const std::string f = file();
  // The colour of the rectangle, then the rectangle.
  EXPECT_NE(f.find("  g.setColor (new Color (", f.find("Graphics g")), std::string::npos);
  const size_t at = f.find(fill);
  ASSERT_NE(at, std::string::npos) << f;
  const size_t colour = f.rfind("  g.setColor", at);
  // The last colour statement before the rectangle must end exactly where the rectangle begins,
  // with nothing between them.
  EXPECT_EQ(f.find('\n', colour) + 1, at) << f;
  EXPECT_EQ(f.substr(at + fill.size()).substr(0, 14), "  g.setColor (");  // recfll sends the colour again
}

TEST_F(JavaTest, EraseClearsAndNewPageWritesNothing) {
  start();
  erase();
  newpag();
  end();
  // erase clears the whole window, not just the part the plot covers.
  EXPECT_EQ(file(), std::string(kHead) + class_head("talvek") +
                        "  g.setColor (new Color (0,0,0));\n  g.clearRect (0,0,853,603);\n  }\n}\n");
}

// The name is cut at the first dot, other characters become underscores, a leading digit gets one
// in front, and a Java keyword or a java.awt class name gets one at the end. The class is public
// only if the result still matches a .java file name.
TEST_F(JavaTest, ClassNameFromThePlotFile) {
  std::filesystem::create_directories(dir_ / "plots" / "c");
  struct Case {
    const char* file;  // plot file
    const char* saved; // the file as found in the test folder
    // Null stands for the long name, which is cut to 60 characters.
    const char* cls;
    bool is_public;
  };
  const std::string long_name(70, 'a');
  // A named string, because the table keeps only pointers to its characters.
  const std::string long_file = long_name + ".java";
  const Case cases[] = {
      {"plots/c/graph1.java", "plots/c/graph1.java", "graph1", true},
      // A folder given with backslashes: the file keeps its name here.
      {"plots\\c\\graph2.java", "plots\\c\\graph2.java", "graph2", true},
      {"2nd-plot.java", "2nd-plot.java", "_2nd_plot", false},
      {"class.java", "class.java", "class_", false},
      {"Color.java", "Color.java", "Color_", false},
      {"my plot.v2.java", "my plot.v2.java", "my_plot", false},
      {"run.out", "run.out", "run", false},
      {long_file.c_str(), long_file.c_str(), nullptr, false},
  };
  std::vector<std::string> compiled;
  for (const Case& cs : cases) {
    start(nullptr, cs.file);
    end();
    const std::string f = file(cs.saved);
    ASSERT_FALSE(f.empty()) << cs.file;
    const std::string cls = cs.cls ? cs.cls : std::string(60, 'a');
    const std::string head = class_head(cls, cs.is_public);
    // The text of a plain class line is also the tail of a public one, so finding it is not
    // enough; the line break checked below tells the two apart.
    const size_t at = f.find(head);
    ASSERT_NE(at, std::string::npos) << cs.file << "\n" << f;
    EXPECT_EQ(f.substr(at - 1, 1), "\n") << cs.file;  // the class line starts a line
    const std::string saved = cs.saved;
    // javac gets only real .java names. The file with backslashes in its name is left out, since
    // its public class no longer matches the whole file name. The length test keeps substr in
    // range.
    if (saved.size() > 5 && saved.substr(saved.size() - 5) == ".java" && saved.find('\\') == std::string::npos)
      compiled.push_back((dir_ / saved).string());
  }
  if (!test::need_programs({"javac"})) return;
  const test::ToolResult r = javac(compiled);
  EXPECT_EQ(r.rc, 0) << r.output;
  for (const char* cls : {"graph1", "_2nd_plot", "class_", "Color_", "my_plot"})
    EXPECT_TRUE(std::filesystem::exists(dir_ / "classes" / (std::string(cls) + ".class"))) << cls;
}

TEST_F(JavaTest, LongPicturesContinueInFurtherMethods) {
  start();
  PlotContext* ctx = qqgctx();
  // The first call moves and the other 4499 draw.
  for (int i = 0; i < 4500; ++i) qqvect(ctx, (i * 37) % 2969, (i * 53) % 2099, i ? 2 : 3);
  end();
  const std::string f = file();
  // 1 colour + 4499 lines: methods of 2000 statements.
  EXPECT_NE(f.find("  paint1 (g);\n  }\n\nprivate void paint1 (Graphics g) {\n"), std::string::npos);
  EXPECT_NE(f.find("  paint2 (g);\n  }\n\nprivate void paint2 (Graphics g) {\n"), std::string::npos);
  // 4500 statements fill two methods of 2000 and leave 500 for paint2.
  EXPECT_EQ(f.find("paint3"), std::string::npos);
  const std::regex line(R"(g\.drawLine)");
  // No line may be lost or written twice where one method passes to the next.
  EXPECT_EQ(std::distance(std::sregex_iterator(f.begin(), f.end(), line), std::sregex_iterator()), 4499);
  if (!test::need_programs({"javac"})) return;
  const test::ToolResult r = javac({(dir_ / "talvek.java").string()});
  EXPECT_EQ(r.rc, 0) << r.output.substr(0, 2000);
}

}  // namespace
}  // namespace talvek
