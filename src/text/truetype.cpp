// TrueType fonts: the reader of the tables that glyph outlines need (the
// table directory, head, maxp, loca, the Windows Unicode character map of
// format 4 and glyf), the character lookup, and the outlines of simple and
// composite glyphs with their quadratic curves flattened into closed
// polylines. Every offset, count and index read from a file is checked
// against the data read, so that a damaged file gives an error and never a
// read outside it.
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "core/infile.h"
#include "text/font_files.h"

namespace talvek {

namespace {

constexpr int kMaxDepth = 8;               // nesting of composite glyphs
constexpr long long kMaxPoints = 1 << 22;  // points of one flattened glyph
constexpr int kMaxVisits = 4096;           // glyphs decoded for one character
constexpr uint32_t kTag[5] = {0x636D6170u, 0x6C6F6361u, 0x68656164u, 0x6D617870u, 0x676C7966u};
enum { kCmap, kLoca, kHead, kMaxp, kGlyf };

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
int16_t be16s(const uint8_t* p) { return static_cast<int16_t>(be16(p)); }
uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Where the font's bytes come from: a file read by offset, or memory.
struct Source {
  FILE* fp;
  const uint8_t* mem;
  uint64_t size;
};

// Reads len bytes at off; false when they are not all there.
bool read_at(const Source& s, uint64_t off, uint32_t len, uint8_t* dest) {
  if (off > s.size || len > s.size - off) return false;
  if (len == 0) return true;
  if (s.mem) {
    std::memcpy(dest, s.mem + off, len);
    return true;
  }
  if (off > static_cast<uint64_t>(LONG_MAX) || std::fseek(s.fp, static_cast<long>(off), SEEK_SET) != 0) return false;
  return std::fread(dest, 1, len, s.fp) == len;
}

// A table read into new storage (*out, at least one byte).
int read_table(const Source& s, uint32_t off, uint32_t len, uint8_t** out) {
  *out = nullptr;
  if (off > s.size || len > s.size - off) return kTtRead;
  auto* data = static_cast<uint8_t*>(qqcall(len > 0 ? len : 1, 1));
  if (!data) return kTtMemory;
  if (!read_at(s, off, len, data)) {
    qqfree(data);
    return kTtRead;
  }
  *out = data;
  return kTtOk;
}

// Copies n big-endian 16-bit values into a new array (at least one entry).
uint16_t* copy16(const uint8_t* p, uint32_t n) {
  auto* a = static_cast<uint16_t*>(qqcall(n > 0 ? n : 1, sizeof(uint16_t)));
  if (!a) return nullptr;
  for (uint32_t i = 0; i < n; ++i) a[i] = be16(p + 2 * i);
  return a;
}

// Parses the character map: the first Windows Unicode subtable, format 4.
int parse_cmap(TrueTypeFont* f, const uint8_t* cmap, uint32_t len) {
  if (len < 4) return kTtRead;
  const uint32_t ntables = be16(cmap + 2);
  if (ntables == 0) return kTtNoUnicode;
  if (4 + 8ull * ntables > len) return kTtRead;
  uint32_t off = 0;
  bool found = false;
  for (uint32_t i = 0; i < ntables && !found; ++i) {
    const uint8_t* r = cmap + 4 + 8 * i;
    if (be16(r) == 3 && be16(r + 2) == 1) {
      off = be32(r + 4);
      found = true;
    }
  }
  if (!found) return kTtNoUnicode;
  if (off > len || len - off < 14) return kTtRead;
  const uint8_t* sub = cmap + off;
  const uint16_t format = be16(sub);
  if (format != 4) return kTtCmapFormat;
  const uint32_t length = be16(sub + 2);
  const uint32_t segs = be16(sub + 6) / 2;
  if (length > len - off || 16 + 8ull * segs > length) return kTtRead;
  f->cmapfmt = format;
  f->cmaplen = static_cast<uint16_t>(length);
  f->segcnt = static_cast<uint16_t>(segs);
  f->nrange = static_cast<int32_t>(segs + (length - 16 - 8 * segs) / 2);
  f->endcode = copy16(sub + 14, segs);
  f->startcode = copy16(sub + 16 + 2 * segs, segs);
  f->iddelta = copy16(sub + 16 + 4 * segs, segs);
  f->idrange = copy16(sub + 16 + 6 * segs, static_cast<uint32_t>(f->nrange));
  if (!f->endcode || !f->startcode || !f->iddelta || !f->idrange) return kTtMemory;
  return kTtOk;
}

// The glyph's bytes in glyf: start and length; false when loca places it
// outside the table.
bool glyph_span(const TrueTypeFont* f, int glyph, uint32_t* start, uint32_t* length) {
  const uint32_t a = f->loca[glyph], b = f->loca[glyph + 1];
  if (a > b || b > f->glyflen) return false;
  *start = a;
  *length = b - a;
  return true;
}

// yMax of a glyph, 0 when it has no header.
int glyph_ymax(const TrueTypeFont* f, int glyph) {
  uint32_t start, length;
  if (glyph < 0 || glyph >= f->nglyph || !glyph_span(f, glyph, &start, &length) || length < 10) return 0;
  return be16s(f->glyf + start + 8);
}

// The points being made: counted only (cap 0), or stored.
struct Out {
  double* x;
  double* y;
  int cap;
  int* len;
  int ccap;
  long long n;   // points so far
  int nc;        // contours so far
  int steps;     // points per curve segment
  int visits;    // glyphs decoded so far
  bool fill;
  bool overflow;
};

void put(Out& o, double x, double y) {
  if (o.fill) {
    if (o.n >= o.cap) {
      o.overflow = true;
      return;
    }
    o.x[o.n] = x;
    o.y[o.n] = y;
  }
  ++o.n;
  if (o.n > kMaxPoints) o.overflow = true;
}

// The curve from s through control c to e: steps - 1 points, the last e.
void curve(Out& o, double sx, double sy, double cx, double cy, double ex, double ey) {
  const int n = o.steps;
  for (int i = 1; i < n - 1 && !o.overflow; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    const double u = 1.0 - t;
    put(o, u * u * sx + 2 * t * u * cx + t * t * ex, u * u * sy + 2 * t * u * cy + t * t * ey);
  }
  put(o, ex, ey);
}

float midpoint(float a, float b) { return (a + b) * 0.5f; }

// One contour of m points (whole-number coordinates, on-curve flags): the
// starting point, then every segment up to the starting point again.
void expand_contour(Out& o, const int32_t* px, const int32_t* py, const uint8_t* on, int m) {
  if (m <= 0) return;
  const long long first = o.n;
  double sx, sy;
  int from, count;  // the walk: count points from index `from` (wrapping)
  bool close_at_start = false;
  if (on[0]) {
    sx = px[0];
    sy = py[0];
    from = 1;
    count = m;  // p1 .. p(m-1), then p0
  } else if (on[m - 1]) {
    sx = px[m - 1];
    sy = py[m - 1];
    from = 0;
    count = m;  // p0 .. p(m-1)
  } else {
    sx = midpoint(static_cast<float>(px[m - 1]), static_cast<float>(px[0]));
    sy = midpoint(static_cast<float>(py[m - 1]), static_cast<float>(py[0]));
    from = 0;
    count = m;
    close_at_start = true;
  }
  put(o, sx, sy);
  double cx = sx, cy = sy;  // current on-curve point
  bool ctrl = false;
  double kx = 0, ky = 0;  // pending control point
  for (int k = 0; k <= count && !o.overflow; ++k) {
    double qx, qy;
    bool qon;
    if (k == count) {
      if (!close_at_start) break;
      qx = sx;
      qy = sy;
      qon = true;
    } else {
      const int i = (from + k) % m;
      qx = px[i];
      qy = py[i];
      qon = on[i] != 0;
    }
    if (qon) {
      if (ctrl)
        curve(o, cx, cy, kx, ky, qx, qy);
      else
        put(o, qx, qy);
      cx = qx;
      cy = qy;
      ctrl = false;
    } else if (!ctrl) {
      kx = qx;
      ky = qy;
      ctrl = true;
    } else {
      const double mx = midpoint(static_cast<float>(kx), static_cast<float>(qx));
      const double my = midpoint(static_cast<float>(ky), static_cast<float>(qy));
      curve(o, cx, cy, kx, ky, mx, my);
      cx = mx;
      cy = my;
      kx = qx;
      ky = qy;
    }
  }
  if (o.overflow) return;
  if (o.fill) {
    if (o.nc >= o.ccap) {
      o.overflow = true;
      return;
    }
    o.len[o.nc] = static_cast<int>(o.n - first);
  }
  ++o.nc;
}

// Reads the points of a simple glyph at p (n bytes) and expands its contours.
int simple_glyph(Out& o, const uint8_t* p, uint32_t n, int ncontours) {
  uint32_t at = 10;
  if (n < at + 2ull * ncontours + 2) return kTtRead;
  int npts = 0;
  for (int i = 0; i < ncontours; ++i) {
    const int end = be16(p + at + 2 * i) + 1;
    if (end < npts) return kTtRead;
    npts = end;
  }
  at += 2 * ncontours;
  const uint32_t ninstr = be16(p + at);
  at += 2;
  if (ninstr > n - at) return kTtRead;
  at += ninstr;

  auto* on = static_cast<uint8_t*>(qqcall(static_cast<size_t>(npts) + 1, 1));
  auto* flags = static_cast<uint8_t*>(qqcall(static_cast<size_t>(npts) + 1, 1));
  auto* px = static_cast<int32_t*>(qqcall(static_cast<size_t>(npts) + 1, sizeof(int32_t)));
  auto* py = static_cast<int32_t*>(qqcall(static_cast<size_t>(npts) + 1, sizeof(int32_t)));
  int status = kTtOk;
  if (!on || !flags || !px || !py) status = kTtMemory;
  // Flags, with repeat counts kept within the points.
  for (int i = 0; status == kTtOk && i < npts;) {
    if (at >= n) {
      status = kTtRead;
      break;
    }
    const uint8_t f = p[at++];
    int repeat = 0;
    if (f & 8) {
      if (at >= n) {
        status = kTtRead;
        break;
      }
      repeat = p[at++];
    }
    for (int r = 0; r <= repeat && i < npts; ++r) flags[i++] = f;
  }
  // x, then y: a byte with its sign in a flag bit, the same value again,
  // or a signed 16-bit delta.
  for (int axis = 0; axis < 2 && status == kTtOk; ++axis) {
    const uint8_t short_bit = axis == 0 ? 2 : 4, same_bit = axis == 0 ? 16 : 32;
    int32_t* v = axis == 0 ? px : py;
    int64_t value = 0;
    for (int i = 0; i < npts; ++i) {
      const uint8_t f = flags[i];
      if (f & short_bit) {
        if (at >= n) {
          status = kTtRead;
          break;
        }
        const int d = p[at++];
        value += (f & same_bit) ? d : -d;
      } else if (!(f & same_bit)) {
        if (n - at < 2) {
          status = kTtRead;
          break;
        }
        value += be16s(p + at);
        at += 2;
      }
      v[i] = static_cast<int32_t>(value);
    }
  }
  for (int i = 0; status == kTtOk && i < npts; ++i) on[i] = flags[i] & 1;
  // The contours, each from the point after the previous one's end.
  for (int c = 0, start = 0; status == kTtOk && c < ncontours && !o.overflow; ++c) {
    const int end = be16(p + 10 + 2 * c) + 1;
    expand_contour(o, px + start, py + start, on + start, end - start);
    start = end;
  }
  qqfree(on);
  qqfree(flags);
  qqfree(px);
  qqfree(py);
  if (status == kTtOk && o.overflow) status = kTtOverflow;
  return status;
}

// A 2.14 fixed-point value in single precision.
float f2dot14(const uint8_t* p) {
  const int v = be16s(p);
  const int top = v >> 14;  // the signed top two bits
  return static_cast<float>(top) + static_cast<float>(v & 0x3FFF) / 16384.0f;
}

int decode(const TrueTypeFont* f, int glyph, Out& o, int depth);

// The components of a composite glyph at p (n bytes).
int composite_glyph(const TrueTypeFont* f, Out& o, const uint8_t* p, uint32_t n, int depth) {
  uint32_t at = 10;
  for (;;) {
    if (at > n || n - at < 4) return kTtRead;
    const uint16_t flags = be16(p + at);
    const int index = be16(p + at + 2);
    at += 4;
    double dx, dy;
    if (flags & 1) {
      if (n - at < 4) return kTtRead;
      dx = be16s(p + at);
      dy = be16s(p + at + 2);
      at += 4;
    } else {
      if (n - at < 2) return kTtRead;
      dx = static_cast<int8_t>(p[at]);
      dy = static_cast<int8_t>(p[at + 1]);
      at += 2;
    }
    // x' = a x + c y, y' = b x + d y
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    if (flags & 8) {
      if (n - at < 2) return kTtRead;
      a = d = f2dot14(p + at);
      at += 2;
    } else if (flags & 64) {
      if (n - at < 4) return kTtRead;
      a = f2dot14(p + at);
      d = f2dot14(p + at + 2);
      at += 4;
    } else if (flags & 128) {
      if (n - at < 8) return kTtRead;
      a = f2dot14(p + at);
      b = f2dot14(p + at + 2);
      c = f2dot14(p + at + 4);
      d = f2dot14(p + at + 6);
      at += 8;
    }
    const long long first = o.n;
    const int status = decode(f, index, o, depth + 1);
    if (status != kTtOk) return status;
    if (o.fill) {
      for (long long i = first; i < o.n; ++i) {
        const double x = o.x[i], y = o.y[i];
        o.x[i] = a * x + c * y + dx;
        o.y[i] = b * x + d * y + dy;
      }
    }
    if (!(flags & 32)) return kTtOk;
  }
}

// Appends the outline of one glyph to o.
int decode(const TrueTypeFont* f, int glyph, Out& o, int depth) {
  if (glyph < 0 || glyph >= f->nglyph) return kTtGlyphIndex;
  // Composites nest a few levels deep at most, and no character is made
  // of more than a few thousand components.
  if (depth > kMaxDepth || ++o.visits > kMaxVisits) return kTtContours;
  uint32_t start, length;
  if (!glyph_span(f, glyph, &start, &length)) return kTtRead;
  if (length == 0) return kTtOk;  // a glyph without an outline
  if (length < 10) return kTtRead;
  const uint8_t* p = f->glyf + start;
  const int ncontours = be16s(p);
  if (ncontours > 0) return simple_glyph(o, p, length, ncontours);
  if (ncontours < 0) return composite_glyph(f, o, p, length, depth);
  return kTtOk;
}

// Reads the tables into f.
int load(const Source& s, TrueTypeFont* f) {
  uint8_t head[12];
  if (!read_at(s, 0, 12, head)) return kTtRead;
  const uint32_t ntables = be16(head + 4);
  uint32_t off[5] = {}, len[5] = {};
  bool have[5] = {};
  uint8_t rec[16];
  for (uint32_t i = 0; i < ntables; ++i) {
    if (!read_at(s, 12 + 16ull * i, 16, rec)) return kTtRead;
    const uint32_t tag = be32(rec);
    for (int k = 0; k < 5; ++k) {
      if (tag != kTag[k] || have[k]) continue;
      have[k] = true;
      off[k] = be32(rec + 8);
      len[k] = be32(rec + 12);
    }
  }
  int err = kTtOk;
  for (int k = 0; k < 5; ++k)
    if (!have[k]) err = kTtMissing + k;
  if (have[kHead] && len[kHead] != 54) err = kTtHeadSize;
  if (have[kMaxp] && len[kMaxp] != 32) err = kTtMaxpSize;
  if (err != kTtOk) return err;

  uint8_t* t = nullptr;
  if ((err = read_table(s, off[kHead], len[kHead], &t)) != kTtOk) return err;
  f->locfmt = be16s(t + 50);
  f->upem = be16(t + 18);
  qqfree(t);
  if ((err = read_table(s, off[kMaxp], len[kMaxp], &t)) != kTtOk) return err;
  f->nglyph = be16(t + 4);
  qqfree(t);
  if (f->locfmt != 0 && f->locfmt != 1) return kTtRead;

  // Glyph offsets: numGlyphs + 1 entries, as byte offsets.
  if ((err = read_table(s, off[kLoca], len[kLoca], &t)) != kTtOk) return err;
  const uint32_t entries = f->nglyph + 1u;
  const uint32_t width = f->locfmt == 0 ? 2 : 4;
  if (static_cast<uint64_t>(entries) * width > len[kLoca]) {
    qqfree(t);
    return kTtRead;
  }
  f->loca = static_cast<uint32_t*>(qqcall(entries, sizeof(uint32_t)));
  if (!f->loca) {
    qqfree(t);
    return kTtMemory;
  }
  for (uint32_t i = 0; i < entries; ++i) f->loca[i] = width == 2 ? 2u * be16(t + 2 * i) : be32(t + 4 * i);
  qqfree(t);

  if ((err = read_table(s, off[kCmap], len[kCmap], &t)) != kTtOk) return err;
  err = parse_cmap(f, t, len[kCmap]);
  qqfree(t);
  if (err != kTtOk) return err;

  if ((err = read_table(s, off[kGlyf], len[kGlyf], &f->glyf)) != kTtOk) return err;
  f->glyflen = len[kGlyf];

  int a = qqttgi(f, 'A');
  if (a < 0 || a >= f->nglyph) a = 0;
  f->refh = static_cast<int16_t>(glyph_ymax(f, a));
  return kTtOk;
}

int load_into(const Source& s, TrueTypeFont** font) {
  *font = nullptr;
  auto* f = qqnew<TrueTypeFont>();
  if (!f) return kTtMemory;
  const int err = load(s, f);
  if (err != kTtOk) {
    qqttff(f);
    return err;
  }
  *font = f;
  return kTtOk;
}

}  // namespace

int qqttpm(const uint8_t* data, size_t size, TrueTypeFont** font) {
  const Source s{nullptr, data, size};
  return load_into(s, font);
}

int qqttop(PlotContext* ctx, const char* path) {
  int64_t size = -1;
  FILE* fp = qqfopn(ctx, path, "rb", &size);
  if (!fp) return kTtOpen;
  TrueTypeFont* font = nullptr;
  int err = kTtRead;
  if (size >= 0) {
    const Source s{fp, nullptr, static_cast<uint64_t>(size)};
    err = load_into(s, &font);
  }
  std::fclose(fp);
  if (err != kTtOk) return err;
  // The font in use is released only once its successor is whole.
  qqttfx(ctx);
  ctx->ptr.pttf = font;
  return kTtOk;
}

void qqttff(TrueTypeFont* font) {
  if (!font) return;
  qqfree(font->loca);
  qqfree(font->endcode);
  qqfree(font->startcode);
  qqfree(font->iddelta);
  qqfree(font->idrange);
  qqfree(font->glyf);
  delete font;
}

void qqttfx(PlotContext* ctx) {
  qqttff(ctx->ptr.pttf);
  ctx->ptr.pttf = nullptr;
}

int qqttgi(const TrueTypeFont* f, int code) {
  int glyph = 0;
  for (int s = 0; s < f->segcnt; ++s) {
    if (code < f->startcode[s] || code > f->endcode[s]) continue;
    const int range = f->idrange[s];
    if (range == 0) {
      glyph = (f->iddelta[s] + code) & 0xFFFF;
      continue;
    }
    // The entry idRangeOffset / 2 + (code - start) places beyond the
    // segment's own idRangeOffset entry; outside the subtable it is none.
    const long long at = static_cast<long long>(s) + range / 2 + (code - f->startcode[s]);
    if (at >= f->nrange) {
      glyph = 0;
      continue;
    }
    const int v = f->idrange[at];
    glyph = v == 0 ? 0 : (v + f->iddelta[s]) & 0xFFFF;
  }
  return glyph;
}

int qqttol(const TrueTypeFont* font, int glyph, int steps, float factor, double* x, double* y, int capacity,
           int* npts, int* lengths, int ccap, int* ncont) {
  Out o{x, y, capacity, lengths, ccap, 0, 0, steps < 2 ? 2 : steps, 0, capacity > 0, false};
  int err = decode(font, glyph, o, 0);
  if (err == kTtOk && o.overflow) err = kTtOverflow;
  if (err != kTtOk) {
    *npts = 0;
    *ncont = 0;
    return err;
  }
  if (o.fill) {
    for (long long i = 0; i < o.n; ++i) {
      x[i] *= factor;
      y[i] *= factor;
    }
  }
  *npts = static_cast<int>(o.n);
  *ncont = o.nc;
  return kTtOk;
}

}  // namespace talvek
