// Map data files: the built-in map files, shorelines and rivers of the data
// folder and the user map file, and the readers of their three forms.
#include "draw/mapfile.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/infile.h"
#include "core/memory.h"
#include "platform/data_folder.h"

namespace talvek {

FILE* qqopmf(PlotContext* ctx, int number) {
  char folder[257];
  qqdata(ctx, folder, 256);
  char path[257];
  qqscpy(path, folder, 256);
  static const char* const kShore[4] = {"gshhs_l.b", "gshhs_i.b", "gshhs_h.b", "gshhs_f.b"};
  static const char* const kRivers[4] = {"wdb_rivers_l.b", "wdb_rivers_i.b", "wdb_rivers_h.b", "wdb_rivers_f.b"};
  const AxisArea& a = ctx->axes;
  const char* mode = "rb";
  if (number >= 0 && number <= 17) {
    qqscat(path, "/map/map", 256);
    char num[8];
    qqicha(number, num, sizeof num, 0, 0);
    qqscat(path, num, 256);
    qqscat(path, ".dat", 256);
  } else if (number >= 21 && number <= 24) {
    qqscat(path, "/map/", 256);
    qqscat(path, (a.nmaplv == 4 ? kRivers : kShore)[number - 21], 256);
  } else if (number == 25 && a.nmapft != 0) {
    qqscpy(path, a.cmapfl, 256);
    if (a.nmapft == 2) mode = "r";
  } else {
    qqwstr(ctx, 36, number == 25 ? a.cmapfl : folder);
    return nullptr;
  }
  // Only a plain file is a map file: a folder, a device or a pipe is
  // refused (warning 36 with the name, as for a missing file).
  FILE* fp = qqfopr(path, mode);
  if (!fp) qqwstr(ctx, 36, path);
  return fp;
}

int qqrdi4(PlotContext* /*ctx*/, void* buffer, int n, FILE* fp) {
  if (n <= 0) return std::feof(fp) ? 1 : 0;
  const size_t got = std::fread(buffer, 4, static_cast<size_t>(n), fp);
  return (got < static_cast<size_t>(n) || std::feof(fp)) ? 1 : 0;
}

void qqmrer(PlotContext* ctx) {
  qqcmsg(ctx, "Read error");
  qqwarn(ctx, 119);
}

namespace {

int32_t little32(const unsigned char* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

int32_t big32(const unsigned char* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                              static_cast<uint32_t>(b[2]) << 8 | static_cast<uint32_t>(b[3]));
}

// The map files are little-endian whatever the host.
bool read_block(PlotContext* ctx, MapStream* s) {
  unsigned char raw[kMapBlock * 4];
  if (qqrdi4(ctx, raw, kMapBlock, s->fp) != 0) return false;
  for (int i = 0; i < kMapBlock; ++i) s->block[i] = little32(raw + 4 * i);
  s->pos = 0;
  return true;
}

// Message 119 once for a stream whose values are damaged.
void damaged(PlotContext* ctx, MapStream* s) {
  if (s->damaged) return;
  s->damaged = true;
  qqmrer(ctx);
}

}  // namespace

void qqmsop(MapStream* s, FILE* fp) {
  *s = MapStream{};
  s->fp = fp;
}

int qqmsnx(PlotContext* ctx, MapStream* s, double* lon, double* lat, int* id) {
  while (!s->done) {
    if (s->pos >= kMapBlock && !read_block(ctx, s)) {
      s->done = true;
      damaged(ctx, s);
      break;
    }
    const int32_t v = s->block[s->pos++];
    if (v >= 0) {
      if (!s->half) {
        s->first = v;
        s->half = true;
        continue;
      }
      s->half = false;
      // A coordinate beyond the globe is damage: the point is left out.
      if (s->first > kMapStreamLon || v > kMapStreamLat) {
        damaged(ctx, s);
        continue;
      }
      *lon = s->first / 1000.0 - 180.0;
      *lat = v / 1000.0 - 90.0;
      return kMapItemPoint;
    }
    if (v == kMapSkip) continue;
    if (v == kMapEnd) {
      s->done = true;
      break;
    }
    s->half = false;
    *id = static_cast<int>(std::floor(s->first / 1000.0 + 0.5));
    return kMapItemSeparator;
  }
  return kMapItemEnd;
}

namespace {

// Largest map file read whole (a full-resolution shoreline file is about
// 150 MB).
constexpr long long kMapFileLimit = 1LL << 30;

MapFileCache* cache_of(PlotContext* ctx) {
  auto* m = static_cast<MapFileCache*>(ctx->draw.pmapfc);
  if (!m) {
    m = static_cast<MapFileCache*>(qqcall(1, sizeof(MapFileCache)));
    if (m) *m = MapFileCache{};
    ctx->draw.pmapfc = m;
  }
  return m;
}

// Reads fp from where it stands to its end into the cache; false when
// memory runs out or the file is beyond the limit.
bool read_whole(MapFileCache* m, FILE* fp, long long expect) {
  qqfree(m->data);
  m->data = nullptr;
  m->len = 0;
  long long cap = expect > 0 ? expect + 1 : 1 << 16;
  if (cap > kMapFileLimit) return false;
  auto* buf = static_cast<unsigned char*>(qqmall(static_cast<size_t>(cap)));
  if (!buf) return false;
  long long len = 0;
  for (;;) {
    if (len == cap) {
      if (cap >= kMapFileLimit) {
        qqfree(buf);
        return false;
      }
      const long long want = cap * 2 < kMapFileLimit ? cap * 2 : kMapFileLimit;
      auto* grown = static_cast<unsigned char*>(qqmall(static_cast<size_t>(want)));
      if (!grown) {
        qqfree(buf);
        return false;
      }
      std::memcpy(grown, buf, static_cast<size_t>(len));
      qqfree(buf);
      buf = grown;
      cap = want;
    }
    const size_t got = std::fread(buf + len, 1, static_cast<size_t>(cap - len), fp);
    len += static_cast<long long>(got);
    if (got == 0) break;
  }
  m->data = buf;
  m->len = len;
  return true;
}

}  // namespace

void qqmfcx(PlotContext* ctx) {
  auto* m = static_cast<MapFileCache*>(ctx->draw.pmapfc);
  if (!m) return;
  qqfree(m->data);
  qqfree(m);
  ctx->draw.pmapfc = nullptr;
}

void qqgsop(PlotContext* ctx, GshhsFile* g, FILE* fp) {
  *g = GshhsFile{};
  g->fp = fp;
  MapFileCache* m = cache_of(ctx);
  if (!m) return;
  // A plain file read from its start is known again by its identity, size
  // and time of change; anything else is read anew.
  struct stat st;
  const int fd = fileno(fp);
  const bool keyed = fd >= 0 && std::ftell(fp) == 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (keyed && m->keyed && m->data && m->dev == static_cast<unsigned long long>(st.st_dev) &&
      m->ino == static_cast<unsigned long long>(st.st_ino) && m->size == static_cast<long long>(st.st_size) &&
      m->mtime_s == static_cast<long long>(st.st_mtim.tv_sec) &&
      m->mtime_ns == static_cast<long long>(st.st_mtim.tv_nsec) && m->len == m->size) {
    g->data = m->data;
    g->left = m->len;
    return;
  }
  m->keyed = false;
  if (!read_whole(m, fp, keyed ? static_cast<long long>(st.st_size) : 0)) return;
  if (keyed && m->len == static_cast<long long>(st.st_size)) {
    m->keyed = true;
    m->dev = static_cast<unsigned long long>(st.st_dev);
    m->ino = static_cast<unsigned long long>(st.st_ino);
    m->size = static_cast<long long>(st.st_size);
    m->mtime_s = static_cast<long long>(st.st_mtim.tv_sec);
    m->mtime_ns = static_cast<long long>(st.st_mtim.tv_nsec);
  }
  g->data = m->data;
  g->left = m->len;
}

int qqgshd(PlotContext* ctx, GshhsFile* g, GshhsHeader* h) {
  if (g->points > 0) {
    // The unread points of the polygon before: always within the bytes
    // left, which its header was checked against.
    const long long skip = 8LL * g->points;
    g->pos += skip;
    g->left -= skip;
    g->points = 0;
  }
  if (g->left <= 0) {
    // A file without a single polygon is no shoreline file.
    if (g->polygons == 0) {
      qqmrer(ctx);
      return -1;
    }
    return 0;
  }
  if (g->left < 32) {
    qqmrer(ctx);
    g->left = 0;
    return -1;
  }
  const unsigned char* raw = g->data + g->pos;
  g->pos += 32;
  g->left -= 32;
  int32_t w[8];
  for (int i = 0; i < 8; ++i) w[i] = big32(raw + 4 * i);
  h->id = w[0];
  h->n = w[1];
  h->level = w[2] & 0xff;
  h->version = (w[2] >> 8) & 0xff;
  h->west = w[3] * 1e-6;
  h->east = w[4] * 1e-6;
  h->south = w[5] * 1e-6;
  h->north = w[6] * 1e-6;
  // Version 0 has two 16-bit values after the header, versions 7 and later
  // three 32-bit values, versions 1..6 nothing.
  const long long extra = h->version == 0 ? 4 : (h->version >= 7 ? 12 : 0);
  // A header whose level or bounds are impossible is damage, most often a
  // wrong point count of the polygon before it: the file is given up.
  const bool sane = h->level >= 1 && h->level <= kGshhsLevels && w[5] >= -kGshhsLat && w[5] <= w[6] &&
                    w[6] <= kGshhsLat && w[3] >= -kGshhsLon && w[3] <= w[4] && w[4] <= 2 * kGshhsLon;
  if (!sane || h->n < 0 || extra > g->left || 8LL * h->n > g->left - extra) {
    qqmrer(ctx);
    g->left = 0;
    return -1;
  }
  g->pos += extra;
  g->left -= extra;
  g->points = h->n;
  ++g->polygons;
  return 1;
}

int qqgspt(GshhsFile* g, double* lon, double* lat, int n) {
  if (n > g->points) n = g->points;
  if (n <= 0) return 0;
  const unsigned char* raw = g->data + g->pos;
  int got = n;
  for (int i = 0; i < n; ++i) {
    const int32_t xi = big32(raw + 8 * i), yi = big32(raw + 8 * i + 4);
    // A point beyond the globe ends the polygon as a short read does.
    if (xi < -kGshhsLon || xi > 2 * kGshhsLon || yi < -kGshhsLat || yi > kGshhsLat) {
      got = i;
      g->bad = true;
      break;
    }
    double x = xi * 1e-6;
    if (x > 180.0) x -= 360.0;
    lon[i] = x;
    lat[i] = yi * 1e-6;
  }
  g->pos += 8LL * got;
  g->points -= got;
  g->left -= 8LL * got;
  if (got < n) {
    g->points = 0;
    g->left = 0;
  }
  return got;
}

int qqmgnx(FILE* fp, double* lon, double* lat, int* damage) {
  int dummy = 0;
  int& bad = damage ? *damage : dummy;
  for (;;) {
    char line[kMapgLine + 1];
    int len = 0, c = 0;
    bool any = false;
    while ((c = std::getc(fp)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (len < kMapgLine) {
        line[len++] = static_cast<char>(c);
      } else if (c != '\r' && c != ' ' && c != '\t') {
        bad |= kMapgCut;  // the rest of a long line is lost
      }
    }
    if (!any) return kMapgEnd;
    // A line that ends in a carriage return (a file of another system).
    if (len > 0 && line[len - 1] == '\r') --len;
    line[len] = '\0';
    if (line[0] == '#') return kMapgBreak;
    for (int i = 0; i < len; ++i) {
      const unsigned char u = static_cast<unsigned char>(line[i]);
      if (u == 0 || (u < 32 && u != '\t')) {
        bad |= kMapgBinary;
        break;
      }
    }
    const char* p = line;
    while (*p == ' ') ++p;
    const char* sep = std::strchr(p, ' ');
    if (!sep) sep = std::strchr(p, '\t');
    if (!sep) {
      // No second number: the point (0, 0), as an empty line gives.
      bad |= kMapgNoNumbers;
      *lon = *lat = 0.0;
      return kMapgPoint;
    }
    char first[kMapgLine + 1];
    std::memcpy(first, p, static_cast<size_t>(sep - p));
    first[sep - p] = '\0';
    char* end1 = nullptr;
    char* end2 = nullptr;
    const double x = std::strtod(first, &end1);
    const double y = std::strtod(sep + 1, &end2);
    // Each number must be read whole; further columns after a blank or a
    // tab are allowed.
    if (end1 == first || *end1 != '\0' || end2 == sep + 1 || (*end2 != '\0' && *end2 != ' ' && *end2 != '\t'))
      bad |= kMapgBadNumber;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      bad |= kMapgBadNumber;
      continue;
    }
    if (std::fabs(y) > 90.0 || std::fabs(x) > 540.0) bad |= kMapgRange;
    *lon = x;
    *lat = y;
    return kMapgPoint;
  }
}

}  // namespace talvek
