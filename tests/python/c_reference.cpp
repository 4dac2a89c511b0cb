// Runs library routines from C for the Python tests, which run the same
// commands through the module and compare. Reads one command per line from
// standard input, fields separated by TABs; the library's own messages go
// to standard output as usual, the results to standard error, one line per
// command: the routine name, a colon, and the results separated by blanks
// (ints as %d, doubles as %.17g, texts as they are).
//
//   basdat d m y | incdat d m y | trfdat n | nwkday d m y | fcha x ndig |
//   trmlen text | upstr text | linfit n x,x,.. y,y,.. mode | errdev opt |
//   errfil name | errmod key mode | unit 0|1 | thrini n | thrfin | delglb
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "talvek.h"

namespace {

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string item;
  while (std::getline(ss, item, sep)) out.push_back(item);
  return out;
}

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  for (const std::string& s : split(text, ',')) out.push_back(std::strtod(s.c_str(), nullptr));
  return out;
}

int num(const std::vector<std::string>& f, size_t i) { return std::atoi(f.at(i).c_str()); }

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::vector<std::string> f = split(line, '\t');
    if (f.empty()) continue;
    const std::string& cmd = f[0];
    std::string result;
    char buf[128];
    if (cmd == "basdat") {
      basdat(num(f, 1), num(f, 2), num(f, 3));
    } else if (cmd == "incdat") {
      std::snprintf(buf, sizeof buf, "%d", incdat(num(f, 1), num(f, 2), num(f, 3)));
      result = buf;
    } else if (cmd == "trfdat") {
      int d = 0, m = 0, y = 0;
      trfdat(num(f, 1), &d, &m, &y);
      std::snprintf(buf, sizeof buf, "%d %d %d", d, m, y);
      result = buf;
    } else if (cmd == "nwkday") {
      std::snprintf(buf, sizeof buf, "%d", nwkday(num(f, 1), num(f, 2), num(f, 3)));
      result = buf;
    } else if (cmd == "fcha") {
      char text[80] = "";
      fcha(std::strtod(f.at(1).c_str(), nullptr), num(f, 2), text);
      result = text;
    } else if (cmd == "trmlen") {
      std::snprintf(buf, sizeof buf, "%d", trmlen(f.size() > 1 ? f[1].c_str() : ""));
      result = buf;
    } else if (cmd == "upstr") {
      std::string text = f.size() > 1 ? f[1] : "";
      upstr(text.data());
      result = text;
    } else if (cmd == "linfit") {
      const int n = num(f, 1);
      std::vector<double> x = numbers(f.at(2)), y = numbers(f.at(3));
      double a = 0.0, b = 0.0, r = 0.0;
      linfit(x.data(), y.data(), n, &a, &b, &r, f.at(4).c_str());
      std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g", a, b, r);
      result = buf;
    } else if (cmd == "errdev") {
      errdev(f.at(1).c_str());
    } else if (cmd == "errfil") {
      errfil(f.at(1).c_str());
    } else if (cmd == "errmod") {
      errmod(f.at(1).c_str(), f.at(2).c_str());
    } else if (cmd == "unit") {
      unit(num(f, 1) ? stdout : nullptr);
    } else if (cmd == "thrini") {
      thrini(num(f, 1));
    } else if (cmd == "thrfin") {
      thrfin();
    } else if (cmd == "delglb") {
      delglb();
    } else {
      std::fprintf(stderr, "unknown command %s\n", cmd.c_str());
      return 2;
    }
    std::fprintf(stderr, "%s:%s\n", cmd.c_str(), result.c_str());
  }
  return 0;
}
