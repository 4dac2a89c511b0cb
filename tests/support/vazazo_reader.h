// An independent reader of VAZAZO text metafiles for tests: the page size,
// and the pen operations and colours in the order of the file.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace talvek::test {

struct Parsed {
  double width = 0, height = 0;
  std::vector<std::string> ops;  // "M u v", "D u v", "C index"
  bool ended = false;
  std::string error;
};

Parsed parse_vazazo(const std::string& text);

// Polylines of a parsed file in file units (each starts at a move).
std::vector<std::vector<std::pair<double, double>>> vazazo_polylines(const Parsed& p);

}  // namespace talvek::test
