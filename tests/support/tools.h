// Outside programs as independent readers of written files, and a minimal
// PNG reader for the pictures they render.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvek::test {

// True when the program is found on PATH.
bool have_program(const std::string& name);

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
