/*
 * Decodes the text in two passes: lines are cut into items of ten characters, then the items drive
 * a small state machine. Coordinates come before the pen state that applies to them, so a pair is
 * held back until the next item shows how to write it. The polylines are rebuilt afterwards from
 * the operation strings.
 */
#include "support/vazazo_reader.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace talvek::test {

Parsed parse_vazazo(const std::string& text) {
  Parsed p;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line.size() != 20) {
    p.error = "bad header";
    return p;
  }
  p.width = std::atof(line.substr(0, 10).c_str());
  p.height = std::atof(line.substr(10, 10).c_str());
  std::vector<std::string> items;
  while (std::getline(in, line)) {
    if (line.size() % 10 != 0 || line.size() > 80) {
      p.error = "bad line length " + std::to_string(line.size());
      return p;
    }
    for (size_t i = 0; i < line.size(); i += 10) items.push_back(line.substr(i, 10));
  }
  int state = 0, continuation = 0;
  std::vector<double> pending;  // a pair waiting for its state
  auto emit = [&]() {
    if (pending.size() == 2) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s %.7f %.7f", state == 2 ? "D" : "M", pending[0], pending[1]);
      p.ops.push_back(buf);
      pending.clear();
    }
  };
  for (const std::string& item : items) {
    if (item[9] == ' ' || item[2] != '.') {
      p.error = "bad item " + item;
      return p;
    }
    const double v = std::atof(item.c_str());
    const int whole = std::atoi(item.substr(0, 2).c_str());
    if (item[0] == ' ' && (item[1] == '0' || item[1] == '1')) {
      // A third coordinate without a state in between writes the held pair with the last state, so
      // a run of pairs continues a line.
      if (pending.size() == 2) emit();
      pending.push_back(v);
    } else if (item == " 2.0000000" || item == " 3.0000000") {
      // The state is set before emit because it belongs to the pair already read.
      state = whole;
      emit();
    } else if (item == " 9.0000000") {
      emit();
      p.ended = true;
    } else if (whole == 99) {
      emit();
      ++continuation;
    } else if (whole >= 10 && whole <= 98) {
      emit();
      // Items 10 to 98 give 1 to 89, and each 99 before them adds 89: 99, 99, 87 is 178 + 78 =
      // 256, which stands for colour 0.
      const int index = 89 * continuation + whole - 9;
      p.ops.push_back("C " + std::to_string(index == 256 ? 0 : index));
      continuation = 0;
    } else {
      p.error = "unknown item " + item;
      return p;
    }
  }
  if (!p.ended) p.error = "The VAZAZO file is not complete!";
  return p;
}

std::vector<std::vector<std::pair<double, double>>> vazazo_polylines(const Parsed& p) {
  std::vector<std::vector<std::pair<double, double>>> lines;
  for (const std::string& op : p.ops) {
    double u = 0, v = 0;
    // Colours do not break a line; draws before the first move are dropped.
    if (op[0] == 'C' || std::sscanf(op.c_str() + 2, "%lf %lf", &u, &v) != 2) continue;
    if (op[0] == 'M')
      lines.push_back({{u, v}});
    else if (!lines.empty())
      lines.back().push_back({u, v});
  }
  return lines;
}

}  // namespace talvek::test
