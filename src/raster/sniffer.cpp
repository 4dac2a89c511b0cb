// The file-type sniffer: up to four probes of the first bytes of a file.
#include "raster/sniffer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/infile.h"

namespace talvek {

namespace {

struct File {
  std::FILE* fp;
  explicit File(std::FILE* f) : fp(f) {}
  ~File() {
    if (fp) std::fclose(fp);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
};

bool read_exact(std::FILE* fp, unsigned char* buf, size_t n) { return std::fread(buf, 1, n, fp) == n; }

uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t be32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
int clamp_size(uint32_t v) { return v > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(v); }

// TIFF: the size and kind from the first directory. 0 when it is no TIFF.
int tiff(std::FILE* fp, bool little, int* width, int* height) {
  auto u16 = [&](const unsigned char* p) { return little ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]); };
  auto u32 = [&](const unsigned char* p) { return little ? le32(p) : be32(p); };
  unsigned char b[8];
  if (std::fseek(fp, 2, SEEK_SET) != 0 || !read_exact(fp, b, 6)) return 0;
  if (u16(b) != 42) return 0;
  const uint32_t offset = u32(b + 2);
  uint32_t w = 0, h = 0, comp = 0, photo = 0, spp = 0;
  if (offset <= 0x7FFFFFFFu && std::fseek(fp, static_cast<long>(offset), SEEK_SET) == 0 && read_exact(fp, b, 2)) {
    const int count = u16(b);
    for (int i = 0; i < count; ++i) {
      unsigned char e[12];
      if (!read_exact(fp, e, 12)) break;
      const int tag = u16(e), type = u16(e + 2);
      const uint32_t value = type == 3 ? static_cast<uint32_t>(u16(e + 8)) : u32(e + 8);
      if (tag == 256) w = value;
      else if (tag == 257) h = value;
      else if (tag == 259) comp = value;
      else if (tag == 262) photo = value;
      else if (tag == 277) spp = value;
    }
  }
  *width = clamp_size(w);
  *height = clamp_size(h);
  return (comp == 1 && photo == 1 && spp == 5) ? 10 : 9;
}

int first_probe(std::FILE* fp, int* width, int* height) {
  unsigned char b[26];
  if (!read_exact(fp, b, 2)) return 0;
  if (b[0] == 'B' && b[1] == 'M') {
    if (read_exact(fp, b + 2, 24)) {
      // A negative height is a picture stored top-down: its size is the
      // height's magnitude.
      // The OS/2 core header (12 bytes) holds 16-bit sizes.
      const bool core = le32(b + 14) == 12;
      const uint32_t h = core ? static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(b[20] | (b[21] << 8))))
                              : le32(b + 22);
      *width = clamp_size(core ? static_cast<uint32_t>(b[18] | (b[19] << 8)) : le32(b + 18));
      *height = clamp_size(h & 0x80000000u ? 0u - h : h);
    }
    return 3;
  }
  if (b[0] == 'G' && b[1] == 'I') {
    if (read_exact(fp, b + 2, 4) && b[2] == 'F' && b[3] == '8') {
      if (read_exact(fp, b + 6, 4)) {
        *width = b[6] | (b[7] << 8);
        *height = b[8] | (b[9] << 8);
      }
      return 4;
    }
    return 0;
  }
  if (b[0] == 0x89 && b[1] == 'P') {
    if (read_exact(fp, b + 2, 4) && b[2] == 'N' && b[3] == 'G' && b[4] == '\r' && b[5] == '\n') {
      if (read_exact(fp, b + 6, 18)) {
        *width = clamp_size(be32(b + 16));
        *height = clamp_size(be32(b + 20));
      }
      return 8;
    }
    return 0;
  }
  if ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')) {
    int w = 0, h = 0;
    const int t = tiff(fp, b[0] == 'I', &w, &h);
    if (t) {
      *width = w;
      *height = h;
    }
    return t;
  }
  return 0;
}

int second_probe(std::FILE* fp, int* width, int* height) {
  unsigned char b[80] = {0};
  const size_t got = std::fread(b, 1, 20, fp);
  if (got >= 6 && b[0] == 1 && b[1] == 0 && b[2] == 9 && b[3] == 0 && b[4] == 0 && b[5] == 3) return 5;
  if (got >= 2 && b[0] == 0xD7 && b[1] == 0xCD) return 13;
  if (got >= 7 && std::memcmp(b, "!Bitmap", 7) == 0) {
    if (got == 20 && read_exact(fp, b + 20, 60)) {
      char num[6];
      std::memcpy(num, b + 20, 5);
      num[5] = '\0';
      *width = std::atoi(num);
      std::memcpy(num, b + 26, 5);
      *height = std::atoi(num);
    }
    return 11;
  }
  return 0;
}

// The four probes; open(mode) opens the file anew (null when it cannot be
// opened).
template <typename Open>
int sniff(PlotContext* /*ctx*/, Open open, int* width, int* height) {
  {
    File f(open("rb"));
    if (!f.fp) return -1;
    if (int t = first_probe(f.fp, width, height)) return t;
    *width = *height = 0;
  }
  {
    File f(open("rb"));
    if (!f.fp) return -1;
    if (int t = second_probe(f.fp, width, height)) return t;
    *width = *height = 0;
  }
  {
    File f(open("rb"));
    if (!f.fp) return -1;
    int word = 0;
    CgmWordReader reader{};
    reader.fp = f.fp;
    // A file too short for a word is simply no CGM.
    if (qqcgmr(&reader, &word) && ((word >> 12) & 0xF) == 0 && ((word >> 5) & 0x7F) == 1)
      return 2;
  }
  File f(open("r"));
  if (!f.fp) return -1;
  char line[83];
  if (!std::fgets(line, sizeof line, f.fp)) return 0;
  if (std::strncmp(line, " SP1", 4) == 0) return 6;
  if (std::strncmp(line, "%!PS-Adobe", 10) == 0) return 7;
  if (std::strncmp(line, "%PDF-", 5) == 0) return 12;
  return 1;
}

}  // namespace

int qqftyp(PlotContext* ctx, const char* name, int* width, int* height) {
  *width = *height = 0;
  if (!name) return -1;
  // A file that is refused (a FIFO, a device) is warned about once, at the
  // first probe; the later probes open what the first one found.
  bool first = true;
  return sniff(
      ctx,
      [ctx, name, &first](const char* mode) {
        std::FILE* fp = first ? qqfopn(ctx, name, mode) : qqfopr(name, mode);
        first = false;
        return fp;
      },
      width, height);
}

int qqftym(PlotContext* ctx, const uint8_t* data, size_t size, int* width, int* height) {
  *width = *height = 0;
  if (!data || size == 0) return 0;
  // The probes read the bytes as a file opened on the buffer.
  void* bytes = const_cast<uint8_t*>(data);
  return sniff(ctx, [bytes, size](const char* mode) { return fmemopen(bytes, size, mode); }, width, height);
}

}  // namespace talvek
