// Outside programs as independent readers of written files, and a minimal
// PNG reader for the pictures they render.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace talvek::test {

// True when the program is found on PATH.
bool have_program(const std::string& name);

// ---- Outside readers that a test needs --------------------------------------------------
//
// One rule for every outside program, Python package or data package a test
// needs: in continuous integration (the environment variable CI set, as
// .ci/run does) a missing one is a failure of the test naming it and its
// Debian package; elsewhere the test is reported as skipped (never as passed).
// A test asks before it uses them:
//   if (!test::need_programs({"gs", "qpdf"})) return;
// A test that has checks of its own before the outside ones may ask late:
// what ran before still counts, and the test is reported as skipped.

// True in continuous integration: CI is set and neither empty, "0" nor "false".
bool in_ci();
// The Debian package that installs an outside program.
std::string debian_package(const std::string& program);
// Reports that `what` (a program or a file of a package) is missing: a
// failure in CI, a skip elsewhere. Returns false.
bool missing_reader(const std::string& what, const std::string& package);
// True when every program is on PATH; otherwise reports each missing one.
bool need_programs(std::initializer_list<const char*> programs);
// True when a file or folder that a package installs exists; otherwise
// reports it.
bool need_path(const std::string& path, const std::string& package);

struct ToolResult {
  int rc = -1;         // exit code, -1 when it did not run or was killed
  std::string output;  // standard output, then standard error
  std::string out, err;
};

// Runs a shell command line in the current folder with standard input from
// /dev/null, collecting its standard output and standard error.
ToolResult run_tool(const std::string& command);
// Runs argv[0] (searched on PATH) with the arguments, no shell involved.
ToolResult run_program(const std::vector<std::string>& argv);
using ProgramResult = ToolResult;

// Quotes a path for the shell.
std::string shell_quote(const std::string& text);

// An 8-bit RGBA picture: pixel (x, y) at rgba[4 * (y * width + x)].
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::string error;  // empty when the file was read
  const uint8_t* at(int x, int y) const { return &rgba[4 * (static_cast<size_t>(y) * width + x)]; }
};

// Reads a non-interlaced PNG of bit depth 8, grey, grey with alpha, RGB or
// RGBA (what renderers write).
Picture read_png(const std::string& path);

// Pixels of a rectangle of pixels (inclusive, clipped to the picture) whose
// RGBA value passes the test.
int count_pixels(const Picture& pic, int x1, int y1, int x2, int y2, bool (*test)(const uint8_t* rgba));
// A rectangle of pixels, corners included.
struct PixelRect {
  int x1, y1, x2, y2;
};
// Pixels with ink on a white background (any_ink) that lie in none of the
// rectangles.
int ink_outside(const Picture& pic, const std::vector<PixelRect>& rects);
// Dark ink: opaque, and red, green and blue below 100.
bool dark_ink(const uint8_t* rgba);
// Any ink on a white background: opaque and some channel below 160.
bool any_ink(const uint8_t* rgba);

// The %%BoundingBox of a PostScript file (llx, lly, urx, ury in points);
// empty when it has none.
std::vector<double> ps_bounding_box(const std::string& file);

// A landscape page of the library's PostScript output read by Ghostscript
// twice: to the null device (a clean file prints nothing) and rendered on
// upright A4 paper at 254 dots per inch.
struct PostScriptPage {
  ToolResult check, render;
  Picture picture;
  double scale = 1;  // the plot's xscale: device units per plot unit
  // The pixel of a plot point: plot x runs up the picture and plot y to the
  // right, in device units moved by 150 and 200 from the corner, half a
  // pixel each.
  const uint8_t* at(double x, double y) const;
};
PostScriptPage render_postscript_page(const std::string& ps, const std::string& png, double scale);

}  // namespace talvek::test
