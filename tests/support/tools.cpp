/*
 * The outside programs a test needs are looked up here, run, and their output files read back as
 * pixels or numbers. The need functions search for a program or path and hand a missing one to
 * missing_reader, which turns it into a failure or a skip. Every program goes through run_program,
 * which hands back its exit code and text in a ToolResult. The PNG reader decodes pictures itself
 * with zlib alone, so pixel checks do not depend on an image library. The PostScript page joins
 * both halves: it runs the renderer, then reads the picture written.
 */
#include "support/tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

extern char** environ;

namespace talvek::test {

// Inside single quotes the shell takes everything literally except the quote itself, so a quote
// closes the string, adds an escaped one and opens it again: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

bool have_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool in_ci() {
  const char* ci = std::getenv("CI");
  if (!ci) return false;
  const std::string v = ci;
  return !v.empty() && v != "0" && v != "false";
}

std::string debian_package(const std::string& program) {
  // The table of readers that the Python tests read too.
  std::ifstream in(std::string(TALVEK_TEST_SUPPORT_DIR) + "/readers.tsv");
  std::string line;
  // The last field is read up to the end of the line, so any further tabs stay in the package
  // name. Rows with fewer than three fields or of another kind are passed over.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, name, package;
    if (std::getline(fields, kind, '\t') && std::getline(fields, name, '\t') && std::getline(fields, package) &&
        kind == "program" && name == program)
      return package;
  }
  return "not in tests/support/readers.tsv";
}

// The constant false lets a caller return the report directly as its own answer.
bool missing_reader(const std::string& what, const std::string& package) {
  const std::string text = what + " is missing (Debian package " + package + ")";
  if (in_ci()) {
    ADD_FAILURE() << text << ": in CI a missing reader fails the test";
  } else {
    // A skip recorded from a helper: the test goes on and is reported as
    // skipped when nothing failed.
    [&text] { GTEST_SKIP() << text << ": the check is skipped"; }();
  }
  return false;
}

bool need_programs(std::initializer_list<const char*> programs) {
  bool all = true;
  // The loop goes on after a missing program, so one run names all that have to be installed.
  for (const char* p : programs)
    if (!have_program(p)) all = missing_reader(p, debian_package(p));
  return all;
}

bool need_path(const std::string& path, const std::string& package) {
  if (std::filesystem::exists(path)) return true;
  return missing_reader(path, package);
}

// Output goes to files instead of pipes, so a program that writes a lot to both streams cannot
// block while the parent waits for it. An empty argv gives the default result with rc -1.
ToolResult run_program(const std::vector<std::string>& argv) {
  ToolResult r;
  if (argv.empty()) return r;
  const auto tmp = std::filesystem::temp_directory_path();
  // The process number keeps test processes that run side by side apart. Calls within one process
  // reuse the same two names, so each call must finish before the next begins.
  const std::string base = (tmp / ("tlvprog" + std::to_string(getpid()) + "_")).string();
  const std::string out = base + "out", err = base + "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    // A program ended by a signal has no exit code, so rc stays -1, but what it wrote before is
    // still collected.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.rc = WEXITSTATUS(status);
    r.out = slurp(out);
    r.err = slurp(err);
  }
  std::remove(out.c_str());
  std::remove(err.c_str());
  r.output = r.out + r.err;
  return r;
}

// The shell is the program being run, so a command it cannot find gives rc 127 and not -1.
ToolResult run_tool(const std::string& command) { return run_program({"/bin/sh", "-c", command}); }

namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Picks the neighbour (left, above, upper left) closest to a + b - c, with ties going to a, then
// b, as the PNG filter demands. With a = 10, b = 20, c = 15 the estimate is 15 and c is returned.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

Picture read_png(const std::string& path) {
  Picture pic;
  const std::string data = read_file(path);
  const auto* d = reinterpret_cast<const uint8_t*>(data.data());
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8 || std::memcmp(d, kSignature, 8) != 0) {
    pic.error = "no PNG signature";
    return pic;
  }
  int depth = 0, type = -1, interlace = 0;
  std::string idat;
  bool ended = false;
  // A chunk is a 4-byte length, a 4-byte kind, the body and a 4-byte checksum, hence the 12 bytes
  // besides the body. A chunk that runs past the end stops the walk before IEND, and the picture
  // is then refused as incomplete.
  for (size_t pos = 8; pos + 12 <= data.size();) {
    const uint32_t len = be32(d + pos);
    if (pos + 12 + len > data.size()) break;
    const std::string kind(data, pos + 4, 4);
    const uint8_t* body = d + pos + 8;
    if (kind == "IHDR" && len >= 13) {
      pic.width = static_cast<int>(be32(body));
      pic.height = static_cast<int>(be32(body + 4));
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind == "IDAT") {
      // The image data may be split over several chunks at any byte, so they are joined before
      // unpacking.
      idat.append(reinterpret_cast<const char*>(body), len);
    } else if (kind == "IEND") {
      ended = true;
      break;
    }
    pos += 12 + len;
  }
  const int channels = type == 0 ? 1 : type == 4 ? 2 : type == 2 ? 3 : type == 6 ? 4 : 0;
  // Palette pictures have channels 0 and are refused here. The size limits also bound the buffers
  // allocated below.
  if (!ended || depth != 8 || channels == 0 || interlace != 0 || pic.width <= 0 || pic.height <= 0 ||
      pic.width > 20000 || pic.height > 20000) {
    pic.error = "unsupported or incomplete PNG";
    return pic;
  }
  const size_t stride = static_cast<size_t>(pic.width) * channels;
  // Each row is preceded by its filter byte: an RGB picture 3 pixels wide has a stride of 9 and
  // takes 10 bytes a row.
  std::vector<uint8_t> raw((stride + 1) * pic.height);
  uLongf raw_len = raw.size();
  if (uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      raw_len != raw.size()) {
    pic.error = "bad image data";
    return pic;
  }
  // The row above the first one counts as zeros.
  std::vector<uint8_t> cur(stride), prev(stride, 0);
  pic.rgba.resize(4 * static_cast<size_t>(pic.width) * pic.height);
  for (int y = 0; y < pic.height; ++y) {
    const uint8_t* line = &raw[y * (stride + 1)];
    const int filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, not the previous byte, and is 0 for
      // the first pixel.
      const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
      const int b = prev[i];
      const int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int v = line[1 + i];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += paeth(a, b, c); break;
        default:
          pic.error = "bad filter";
          return pic;
      }
      // Filters add modulo 256, so the cast is part of the decoding: 200 + 100 is stored as 44.
      cur[i] = static_cast<uint8_t>(v);
    }
    for (int x = 0; x < pic.width; ++x) {
      const uint8_t* s = &cur[static_cast<size_t>(x) * channels];
      uint8_t* o = &pic.rgba[4 * (static_cast<size_t>(y) * pic.width + x)];
      if (channels <= 2) {
        o[0] = o[1] = o[2] = s[0];
        o[3] = channels == 2 ? s[1] : 255;
      } else {
        o[0] = s[0];
        o[1] = s[1];
        o[2] = s[2];
        o[3] = channels == 4 ? s[3] : 255;
      }
    }
    // The filters of the next row need this row unfiltered; the swapped-in buffer is overwritten
    // completely.
    prev.swap(cur);
  }
  return pic;
}

int count_pixels(const Picture& pic, int x1, int y1, int x2, int y2, bool (*test)(const uint8_t* rgba)) {
  int n = 0;
  for (int y = std::max(y1, 0); y <= std::min(y2, pic.height - 1); ++y)
    for (int x = std::max(x1, 0); x <= std::min(x2, pic.width - 1); ++x)
      if (test(pic.at(x, y))) ++n;
  return n;
}

int ink_outside(const Picture& pic, const std::vector<PixelRect>& rects) {
  int n = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      if (!any_ink(pic.at(x, y))) continue;
      bool inside = false;
      for (const PixelRect& r : rects) inside = inside || (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2);
      n += !inside;
    }
  return n;
}

bool dark_ink(const uint8_t* p) { return p[3] > 128 && p[0] < 100 && p[1] < 100 && p[2] < 100; }

bool any_ink(const uint8_t* p) { return p[3] > 128 && (p[0] < 160 || p[1] < 160 || p[2] < 160); }

std::vector<double> ps_bounding_box(const std::string& file) {
  std::vector<double> box;
  const size_t at = file.find("%%BoundingBox:");
  if (at == std::string::npos) return box;
  // 14 is the length of the key. A value such as (atend) yields no numbers, so the box comes back
  // empty.
  std::istringstream in(file.substr(at + 14, file.find('\n', at) - at - 14));
  double v;
  while (box.size() < 4 && in >> v) box.push_back(v);
  if (box.size() != 4) box.clear();
  return box;
}

// With scale 1 the point (100, 50) lies in column (50 + 150) / 2 = 100, and (100 + 200) / 2 = 150
// rows above the bottom one. Nothing is clipped, so the point must lie on the page and the picture
// must have been read.
const uint8_t* PostScriptPage::at(double x, double y) const {
  const int col = static_cast<int>((y * scale + 150) * 0.5);
  const int row = picture.height - 1 - static_cast<int>((x * scale + 200) * 0.5);
  return picture.at(col, row);
}

PostScriptPage render_postscript_page(const std::string& ps, const std::string& png, double scale) {
  PostScriptPage page;
  page.scale = scale;
  page.check = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", ps});
  // The fixed resolution and paper size keep the picture's geometry independent of what the file
  // asks for, which the mapping in at() relies on.
  page.render = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r254",
                             "-sPAPERSIZE=a4", "-dFIXEDMEDIA", "-sOutputFile=" + png, ps});
  page.picture = read_png(png);
  return page;
}

}  // namespace talvek::test
