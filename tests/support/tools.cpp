#include "support/tools.h"

#include <unistd.h>

#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/test_support.h"

namespace talvek::test {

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

bool have_program(const std::string& name) {
  return run_tool("command -v " + shell_quote(name) + " >/dev/null 2>&1").rc == 0;
}

ToolResult run_tool(const std::string& command) {
  ToolResult r;
  char err_name[] = "/tmp/talvek_tool_errXXXXXX";
  const int fd = mkstemp(err_name);
  if (fd < 0) return r;
  close(fd);
  const std::string line = "( " + command + " ) </dev/null 2>" + shell_quote(err_name);
  FILE* p = popen(line.c_str(), "r");
  if (p) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.rc = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  }
  if (FILE* e = std::fopen(err_name, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, e)) > 0) r.err.append(buf, n);
    std::fclose(e);
  }
  std::remove(err_name);
  r.output = r.out + r.err;
  return r;
}

namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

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
      idat.append(reinterpret_cast<const char*>(body), len);
    } else if (kind == "IEND") {
      ended = true;
      break;
    }
    pos += 12 + len;
  }
  const int channels = type == 0 ? 1 : type == 4 ? 2 : type == 2 ? 3 : type == 6 ? 4 : 0;
  if (!ended || depth != 8 || channels == 0 || interlace != 0 || pic.width <= 0 || pic.height <= 0 ||
      pic.width > 20000 || pic.height > 20000) {
    pic.error = "unsupported or incomplete PNG";
    return pic;
  }
  const size_t stride = static_cast<size_t>(pic.width) * channels;
  std::vector<uint8_t> raw((stride + 1) * pic.height);
  uLongf raw_len = raw.size();
  if (uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      raw_len != raw.size()) {
    pic.error = "bad image data";
    return pic;
  }
  std::vector<uint8_t> cur(stride), prev(stride, 0);
  pic.rgba.resize(4 * static_cast<size_t>(pic.width) * pic.height);
  for (int y = 0; y < pic.height; ++y) {
    const uint8_t* line = &raw[y * (stride + 1)];
    const int filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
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
    prev.swap(cur);
  }
  return pic;
}

}  // namespace talvek::test
