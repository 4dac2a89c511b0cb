// Outside programs as independent readers of written files, and a minimal
// PNG reader for the pictures they render.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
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

// Renders the PostScript file of a landscape page with Ghostscript onto
// upright A4 paper at 254 dots per inch (png16m) into png.
ToolResult render_landscape_ps(const std::string& ps, const std::string& png);
// The pixel of the plot point (x, y) in such a rendering for the device
// scale s: the page stands turned, plot x runs up the picture and plot y to
// the right, in device units of 0.05 mm moved by 150 and 200 units from the
// corner; a device unit is half a pixel. Columns first.
std::pair<int, int> landscape_pixel(const Picture& pic, double s, double x, double y);

}  // namespace talvek::test
