/*
 * Parses the text of a plot file into commands, drawn segments and their coordinate range, then
 * compares those figures with what hp2xx prints about the same file. read_hpgl stops at the first
 * broken rule, with the reason in error and the fields filled only up to that point. run_hp2xx
 * picks its numbers out of the program's messages with regular expressions. check_hpgl_with_hp2xx
 * runs the reader first and starts hp2xx only when the reader found no error.
 */
#include "support/hpgl_reader.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include "support/test_support.h"
#include "support/tools.h"

namespace talvek::test {

namespace {

// An integer at text[*i] with an optional minus sign.
bool integer(const std::string& t, size_t* i, int* value) {
  // Work on a copy of the position, so that *i and *value stay untouched when no number is found.
  size_t j = *i;
  if (j < t.size() && t[j] == '-') ++j;
  const size_t digits = j;
  while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
  // At most nine digits are taken, so the largest value, 999999999, fits an int and std::stoi
  // cannot throw. A lone minus sign has no digits and fails too.
  if (j == digits || j - digits > 9) return false;
  *value = std::stoi(t.substr(*i, j - *i));
  *i = j;
  return true;
}

}  // namespace

HpglFile read_hpgl(const std::string& text) {
  HpglFile f;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      f.error = "the last line has no line end";
      return f;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  size_t k = 0;
  if (k < lines.size() && lines[k] == "IN;SP1;LT;PU;") f.head.push_back(lines[k++]);
  if (k >= lines.size() || lines[k] != " SP1;") {
    f.error = "no head line \" SP1;\"";
    return f;
  }
  f.head.push_back(lines[k++]);
  bool have_point = false;
  int px = 0, py = 0;
  for (; k < lines.size(); ++k) {
    const std::string& t = lines[k];
    // Taken before the length check, so the length of a refused line is recorded as well. The head
    // lines do not count.
    f.longest_line = std::max(f.longest_line, t.size());
    if (t.size() > 80) {
      f.error = "line " + std::to_string(k + 1) + " is longer than 80 characters";
      return f;
    }
    if (t.empty()) {
      f.error = "empty line " + std::to_string(k + 1);
      return f;
    }
    size_t i = 0;
    while (i < t.size()) {
      HpglCommand c;
      c.op = t.substr(i, 2);
      i += 2;
      bool ok = false;
      if (c.op == "SP") {
        ok = integer(t, &i, &c.a);
      } else if (c.op == "PU" || c.op == "PD") {
        // The order of the tests matters: the bound is checked before t[i++] reads and steps over
        // the comma. For "PU100,-20;" this gives a = 100, b = -20 and leaves i on the semicolon.
        ok = integer(t, &i, &c.a) && i < t.size() && t[i++] == ',' && integer(t, &i, &c.b);
      }
      if (!ok || i >= t.size() || t[i] != ';') {
        f.error = "line " + std::to_string(k + 1) + ": a broken command at column " + std::to_string(i + 1);
        return f;
      }
      ++i;
      if (c.op == "PD") {
        // A PD holds only its end point; the start is the end of the PU or PD before it, so the
        // first coordinate command must be a PU.
        if (!have_point) {
          f.error = "a draw without a current point";
          return f;
        }
        f.segments.push_back({px, py, c.a, c.b});
        const int xs[2] = {px, c.a}, ys[2] = {py, c.b};
        for (int j = 0; j < 2; ++j) {
          // The first drawn point seeds all four limits; starting from the zeros of the struct
          // would wrongly pull the origin into the range. Pen-up moves that no line starts from,
          // such as the closing PU0,0, stay out of it.
          if (!f.ranged) {
            f.minx = f.maxx = xs[j];
            f.miny = f.maxy = ys[j];
            f.ranged = true;
          }
          f.minx = std::min(f.minx, xs[j]);
          f.maxx = std::max(f.maxx, xs[j]);
          f.miny = std::min(f.miny, ys[j]);
          f.maxy = std::max(f.maxy, ys[j]);
        }
      }
      if (c.op != "SP") {
        px = c.a;
        py = c.b;
        have_point = true;
      }
      f.commands.push_back(c);
    }
  }
  if (f.commands.empty() || f.commands.back().op != "PU" || f.commands.back().a != 0 || f.commands.back().b != 0) {
    f.error = "the file does not end with PU0,0;";
  }
  return f;
}

Hp2xxReport run_hp2xx(const std::string& path, const std::string& png) {
  Hp2xxReport r;
  const ToolResult t = run_program({"hp2xx", "-m", "png", "-f", png, path});
  r.rc = t.rc;
  r.output = t.output;
  std::smatch m;
  const std::string& o = t.output;
  // A figure whose message is absent keeps its -1, which check_hpgl_with_hp2xx then reports as a
  // difference.
  if (std::regex_search(o, m, std::regex(R"(HPGL commands read: (\d+))"))) r.read = std::stoi(m[1]);
  if (std::regex_search(o, m, std::regex(R"(HPGL command\(s\) ignored: (\d+))"))) r.ignored = std::stoi(m[1]);
  if (std::regex_search(o, m, std::regex(R"(Unexpected event\(s\): +(\d+))"))) r.unexpected = std::stoi(m[1]);
  if (std::regex_search(o, m, std::regex(R"(Coordinate range: \((-?\d+), (-?\d+)\) \.\.\. \((-?\d+), (-?\d+)\))"))) {
    r.ranged = true;
    r.minx = std::stoi(m[1]);
    r.miny = std::stoi(m[2]);
    r.maxx = std::stoi(m[3]);
    r.maxy = std::stoi(m[4]);
  }
  const std::regex pen(R"(Illegal pen number \d+: replaced by \d+)");
  r.illegal_pens = static_cast<int>(std::distance(std::sregex_iterator(o.begin(), o.end(), pen), std::sregex_iterator()));
  return r;
}

std::string check_hpgl_with_hp2xx(const std::string& path, const std::string& png) {
  const HpglFile f = read_hpgl(read_file(path));
  if (!f.error.empty()) return "reader: " + f.error;
  const Hp2xxReport r = run_hp2xx(path, png);
  std::ostringstream why;
  if (r.rc != 0) why << "hp2xx exit code " << r.rc << "; ";
  if (r.ignored != 0) why << "commands ignored: " << r.ignored << "; ";
  // Each pen replacement is expected to count as one unexpected event, so only a number that
  // differs from the replacements is reported.
  if (r.unexpected != r.illegal_pens) why << "unexpected events: " << r.unexpected << "; ";
  // hp2xx counts the head commands (IN, LT) and every body command.
  int head = 0;
  // Commands are counted by their semicolons: "IN;SP1;LT;PU;" and " SP1;" give 4 + 1 = 5, the
  // short head alone gives 1.
  for (const std::string& h : f.head) head += static_cast<int>(std::count(h.begin(), h.end(), ';'));
  if (r.read != head + static_cast<int>(f.commands.size()))
    why << "commands read " << r.read << ", written " << head + f.commands.size() << "; ";
  // A file without drawn lines must have no range on either side; the limits are compared only
  // when the reader has a range.
  if (r.ranged != f.ranged || (f.ranged && (r.minx != f.minx || r.miny != f.miny || r.maxx != f.maxx ||
                                            r.maxy != f.maxy)))
    why << "coordinate range (" << r.minx << ", " << r.miny << ") ... (" << r.maxx << ", " << r.maxy
        << "), drawn (" << f.minx << ", " << f.miny << ") ... (" << f.maxx << ", " << f.maxy << "); ";
  const std::string out = why.str();
  return out.empty() ? out : out + "\n" + r.output;
}

}  // namespace talvek::test
