// HPGL plot files in tests: a strict reader of the commands the library
// writes, and the outside converter hp2xx with the figures it reports.
#pragma once
#include <string>
#include <vector>

namespace talvek::test {

struct HpglCommand {
  std::string op;  // "SP", "PU" or "PD"
  int a = 0, b = 0;
};

struct HpglSegment {
  int x1, y1, x2, y2;
};

struct HpglFile {
  std::string error;                 // empty when the file was read
  std::vector<std::string> head;     // the head lines
  std::vector<HpglCommand> commands; // the body in file order
  std::vector<HpglSegment> segments; // the drawn lines
  size_t longest_line = 0;
  // Range of the points of drawn lines (what hp2xx reports).
  bool ranged = false;
  int minx = 0, miny = 0, maxx = 0, maxy = 0;
};

// Reads a plot file: the head lines (" SP1;", after "IN;SP1;LT;PU;" in ARIS
// mode), then lines of at most 80 characters of whole commands without
// blanks, the last command "PU0,0;".
HpglFile read_hpgl(const std::string& text);

struct Hp2xxReport {
  int rc = -1;
  int read = -1, ignored = -1, unexpected = -1;
  int illegal_pens = 0;  // "Illegal pen number" lines: pens beyond the 8 of hp2xx
  bool ranged = false;
  int minx = 0, miny = 0, maxx = 0, maxy = 0;
  std::string output;
};

// Converts a file with hp2xx to a PNG picture and collects its figures.
Hp2xxReport run_hp2xx(const std::string& path, const std::string& png);

// Empty when hp2xx converted the file with no command ignored, no
// unexpected event but its pen replacements, and the command count and the
// coordinate range of the reader; else what differs.
std::string check_hpgl_with_hp2xx(const std::string& path, const std::string& png);

}  // namespace talvek::test
