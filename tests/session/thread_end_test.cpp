// A plot left open when its context goes (a thread of thread mode that ends
// without tlvfin, or thrfin) is ended as tlvfin ends it: the file is whole
// for its reader, and a warning says what happened.
#include <cstdio>
#include <string>
#include <thread>

#include "formats/pdf_reader.h"
#include "support/bounded_child.h"
#include "support/pillow.h"
#include "support/test_support.h"
#include "support/tools.h"
#include "talvek.h"

namespace talvek {
namespace {

class ThreadEndTest : public test::LibraryTest {};

void draw_open_plot(const char* format, const std::string& name) {
  metafl(format);
  setfil(name.c_str());
  filmod("DELE");
  tlvini();
  for (int i = 0; i < 50; ++i) line(100 + 20 * i, 100, 1200, 1500 - 10 * i);
}

// What the reader of each format says of a file: "" when it takes it.
std::string check_file(const std::string& format, const std::string& path) {
  if (format == "PDF") {
    if (!test::need_programs({"qpdf", "pdfinfo"})) return "";
    return test::validate_pdf(path);
  }
  if (format == "PNG") {
    if (!test::need_pillow()) return "";
    const test::PillowPicture pic = test::read_pillow(path);
    return pic.read && pic.width > 0 ? "" : "Pillow: " + pic.output;
  }
  if (format == "SVG") {
    if (!test::need_programs({"xmllint"})) return "";
    const test::ToolResult r = test::run_program({"xmllint", "--noout", path});
    return r.rc == 0 && r.output.empty() ? "" : "xmllint: " + r.output;
  }
  if (format == "PS") {
    if (!test::need_programs({"gs"})) return "";
    const test::ToolResult r = test::run_program({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", path});
    return r.rc == 0 && r.output.empty() ? "" : "gs: " + r.output;
  }
  return "no reader for " + format;
}

TEST_F(ThreadEndTest, PlotLeftOpenIsEndedWhole) {
  struct Case {
    const char* how;
    const char* format;
    bool by_thrfin;  // else the thread ends
  };
  const Case cases[] = {
      {"thread ends", "PDF", false}, {"thread ends", "PNG", false}, {"thread ends", "SVG", false},
      {"thread ends", "PS", false},  {"thrfin", "PDF", true},       {"thrfin", "PNG", true},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("open_") + (c.by_thrfin ? "fin" : "end") + "." + c.format;
    SCOPED_TRACE(std::string(c.how) + " " + name);
    const test::ChildRun run = test::run_bounded([&] {
      thrini(2);
      if (c.by_thrfin) {
        draw_open_plot(c.format, name);
      } else {
        std::thread t([&] { draw_open_plot(c.format, name); });
        t.join();
      }
      std::printf("thrfin\n");
      thrfin();
    });
    ASSERT_TRUE(run.finished) << run.how << "\n" << run.output;
    const std::string warning = " <<<< Warning 210: Plot not ended by its thread: ended now in tlvfin!   (" + name + ")\n";
    const size_t at = run.output.find(warning);
    EXPECT_NE(at, std::string::npos) << run.output;
    // The thread's plot ends with the thread, before the main thread goes
    // on; thrfin ends the plots still open.
    EXPECT_EQ(at < run.output.find("thrfin\n"), !c.by_thrfin) << run.output;
    // The protocol names the file as after tlvfin.
    EXPECT_NE(run.output.find("Metafile: " + name), std::string::npos) << run.output;
    EXPECT_EQ(check_file(c.format, (dir_ / name).string()), "");
  }
}

// A thread that ends its plot itself hears nothing more at its end.
TEST_F(ThreadEndTest, EndedPlotGivesNoWarning) {
  const test::ChildRun run = test::run_bounded([] {
    thrini(2);
    std::thread t([] {
      draw_open_plot("PDF", "closed.pdf");
      tlvfin();
    });
    t.join();
    thrfin();
  });
  ASSERT_TRUE(run.finished) << run.how;
  EXPECT_EQ(run.output.find("<<<< Warning"), std::string::npos) << run.output;
  EXPECT_EQ(check_file("PDF", (dir_ / "closed.pdf").string()), "");
}

}  // namespace
}  // namespace talvek
