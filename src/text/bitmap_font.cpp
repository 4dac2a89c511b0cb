// Bitmap fonts: the BDF files of the data folder in three families (COMP,
// SIMP, HELV) of four sizes each. bmpfnt picks the file of the nearest
// size, which is parsed once per pixel device and kept in its slot; the
// width table of the text core is filled from the glyphs' advances, and the
// raster picture's glyph operation sets each glyph's pixels, turned by the
// text angle.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "core/infile.h"
#include "draw/device_ops.h"
#include "pixels/pixel_device.h"
#include "pixels/raster.h"
#include "platform/data_folder.h"
#include "talvek.h"
#include "text/font_files.h"
#include "text/text.h"

namespace talvek {

namespace {

constexpr int kComplex = 3;           // the stroke font of the other alphabets
constexpr size_t kMaxFileBytes = 64u << 20;  // larger files are not taken as fonts
constexpr int kMinGlyphBytes = 8;     // "ENDCHAR\n": no glyph takes fewer bytes

// Largest pixel sizes of the first three files of a family.
constexpr int kLimits[3] = {10, 12, 16};
constexpr int kSimplexLimits[3] = {8, 10, 12};

const char* const kFileNames[kBdfSlots] = {
    "complx10", "complx12", "complx14", "complx18", "simplx8", "simplx10",
    "simplx12", "simplx14", "helve10",  "helve12",  "helve14", "helve18",
};

bool starts(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

// Integer words 2.. of a line into v.
void read_ints(const char* line, int32_t* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = qqwrdi(line, i + 2);
}

// The state of one parse: the font being made and the glyph being read.
struct Parser {
  BitmapFont* font;
  int current;     // glyph that the glyph lines describe; nchars when none is left
  bool collecting; // inside BITMAP .. ENDCHAR
  char text[kBdfBitmapText + 1];
  int length;
  // What the layout check has seen: any fault makes the font damaged.
  bool damaged;
  bool started, header, in_glyph, ended;
  bool has_encoding, has_bbx;
  int rows;       // bitmap rows of the glyph being read
  int32_t box[4]; // its BBX
  long long glyphs_ended;
  long long chars;  // the CHARS count, -1 before it
};

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Words of a line after its keyword that are whole numbers: at least n.
bool has_ints(const char* line, int n) {
  const char* s = line;
  while (*s && *s != ' ' && *s != '\t') ++s;  // the keyword
  for (int i = 0; i < n; ++i) {
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '-' || *s == '+') ++s;
    if (*s < '0' || *s > '9') return false;
    while (*s >= '0' && *s <= '9') ++s;
    if (*s && *s != ' ' && *s != '\t') return false;
  }
  return true;
}

// A bitmap row of the glyph being read: hexadecimal digits, at least two
// for every 8 pixels of its box width, and no more rows than its height.
void check_row(Parser& p, const char* line) {
  size_t n = 0;
  while (line[n] && is_hex(line[n])) ++n;
  const long long need = p.has_bbx ? 2 * ((static_cast<long long>(p.box[0]) + 7) / 8) : 0;
  if (line[n] || static_cast<long long>(n) < need) p.damaged = true;
  ++p.rows;
}

// Appends one bitmap line and its newline, as far as the text holds them.
void collect(Parser& p, const char* line) {
  const int before = p.length;
  for (const char* s = line; *s && p.length < kBdfBitmapText; ++s) p.text[p.length++] = *s;
  if (p.length < kBdfBitmapText) p.text[p.length++] = '\n';
  else p.damaged = true;  // the glyph's bitmap does not fit: it is cut
  if (p.length - before < static_cast<int>(std::strlen(line)) + 1) p.damaged = true;
  p.text[p.length] = '\0';
}

BitmapGlyph* current_glyph(Parser& p) {
  BitmapFont* f = p.font;
  if (!f->glyphs || p.current >= f->nchars) return nullptr;
  return &f->glyphs[p.current];
}

// One line of the file. Returns false when memory ran out.
bool parse_line(Parser& p, const char* line, size_t file_bytes) {
  BitmapFont* f = p.font;
  // The layout: STARTFONT first, the header (SIZE, FONTBOUNDINGBOX, CHARS)
  // before the glyphs, each glyph STARTCHAR .. ENDCHAR with its ENCODING,
  // BBX and BITMAP, nothing after ENDFONT.
  if (p.ended && *line) p.damaged = true;
  if (!p.started) {
    if (!*line) return true;
    p.started = true;
    if (!starts(line, "STARTFONT")) p.damaged = true;
  }
  if (starts(line, "STARTCHAR")) {
    if (p.in_glyph || p.chars < 0) p.damaged = true;
    p.in_glyph = true;
    p.has_encoding = p.has_bbx = false;
    p.rows = 0;
  } else if (starts(line, "ENDFONT")) {
    if (p.in_glyph) p.damaged = true;
    p.ended = true;
  } else if (starts(line, "ENCODING ") || starts(line, "BBX ") || starts(line, "DWIDTH ") ||
             starts(line, "BITMAP")) {
    if (!p.in_glyph) p.damaged = true;
  }
  if (starts(line, "COMMENT") || starts(line, "STARTFONT") || starts(line, "FONT ")) return true;
  if (starts(line, "SIZE ")) {
    if (!has_ints(line, 3)) p.damaged = true;
    read_ints(line, f->size, 3);
  } else if (starts(line, "FONTBOUNDINGBOX")) {
    if (!has_ints(line, 4)) p.damaged = true;
    read_ints(line, f->fbbx, 4);
    p.header = true;
  } else if (starts(line, "CHARS ")) {
    if (!p.header || p.chars >= 0 || !has_ints(line, 1)) p.damaged = true;
    const long long count = qqwrdi(line, 2);
    if (p.chars < 0) p.chars = count < 1 ? 0 : count;
    if (count < 1) p.damaged = true;
    // The first count makes the glyph array; no file holds more glyphs
    // than it has room for, whatever its count says.
    if (f->glyphs) return true;
    long long n = count;
    const long long room = static_cast<long long>(file_bytes / kMinGlyphBytes) + 1;
    if (n < 0) n = 0;
    if (n > room) n = room;
    if (n == 0) return true;
    f->glyphs = static_cast<BitmapGlyph*>(qqcall(static_cast<size_t>(n), sizeof(BitmapGlyph)));
    if (!f->glyphs) return false;
    f->nchars = static_cast<int32_t>(n);
    p.current = 0;
  } else if (starts(line, "BITMAP")) {
    if (!p.has_bbx || !p.has_encoding) p.damaged = true;
    p.collecting = true;
    p.length = 0;
    p.text[0] = '\0';
  } else if (starts(line, "ENDCHAR")) {
    // A glyph ends with its BITMAP read whole: one row for each of its
    // box's rows.
    if (!p.in_glyph || !p.collecting || !p.has_bbx || p.rows != p.box[1]) p.damaged = true;
    p.in_glyph = false;
    ++p.glyphs_ended;
    if (BitmapGlyph* g = current_glyph(p)) {
      if (p.collecting) {
        g->bits = static_cast<char*>(qqcall(static_cast<size_t>(p.length) + 1, 1));
        if (!g->bits) return false;
        std::memcpy(g->bits, p.text, static_cast<size_t>(p.length) + 1);
      }
      ++p.current;
    }
    p.collecting = false;
  } else if (starts(line, "ENCODING ")) {
    if (!has_ints(line, 1)) p.damaged = true;
    p.has_encoding = true;
    if (BitmapGlyph* g = current_glyph(p)) g->encoding = qqwrdi(line, 2);
  } else if (starts(line, "DWIDTH ")) {
    if (!has_ints(line, 2)) p.damaged = true;
    if (BitmapGlyph* g = current_glyph(p)) read_ints(line, g->dwidth, 2);
  } else if (starts(line, "BBX ")) {
    read_ints(line, p.box, 4);
    if (!has_ints(line, 4) || p.box[0] < 0 || p.box[1] < 0) p.damaged = true;
    p.has_bbx = true;
    if (BitmapGlyph* g = current_glyph(p)) read_ints(line, g->bbx, 4);
  } else if (p.collecting) {
    check_row(p, line);
    collect(p, line);
  }
  return true;
}

// Faults that only the whole file shows: cut off before ENDFONT (or inside
// a glyph), and a glyph count other than CHARS.
bool damaged_at_end(const Parser& p) {
  return p.damaged || !p.ended || p.in_glyph || p.chars < 1 || p.glyphs_ended != p.chars;
}

// Code point of an internal code in the fonts' encoding (Unicode).
int target_code(int code) { return code < 127 ? code : qqicuc(code); }

// The first glyph of each internal code, in one pass over the glyphs.
void build_index(BitmapFont* f) {
  for (int32_t& i : f->index) i = -1;
  for (int i = 0; i < f->nchars; ++i) {
    const int e = f->glyphs[i].encoding;
    const int c = qqucic(e);
    if (c < 32 || target_code(c) != e) continue;
    if (f->index[c - 32] < 0) f->index[c - 32] = i;
  }
}

// The glyph drawn for an internal code: its own, or for a code the font
// lacks the glyph at position 32 of the file (the file's missing-character
// glyph); null when the font has fewer glyphs.
const BitmapGlyph* glyph_of(const BitmapFont* f, int code) {
  if (code >= 32 && code < 32 + kBdfCodes && f->index[code - 32] >= 0) return &f->glyphs[f->index[code - 32]];
  return f->nchars > 32 ? &f->glyphs[32] : nullptr;
}

// Reads a whole file; null when it cannot be opened or read (or is too
// large to be a font).
char* read_whole(const char* path, size_t* size) {
  int64_t n = -1;
  FILE* fp = qqfopr(path, "rb", nullptr, &n);
  if (!fp) return nullptr;
  char* data = nullptr;
  if (n >= 0 && static_cast<uint64_t>(n) <= kMaxFileBytes) {
    data = static_cast<char*>(qqcall(static_cast<size_t>(n) + 1, 1));
    if (data && std::fread(data, 1, static_cast<size_t>(n), fp) != static_cast<size_t>(n)) {
      qqfree(data);
      data = nullptr;
    }
    *size = static_cast<size_t>(n);
  }
  std::fclose(fp);
  return data;
}

BitmapFontSlots* slots_of(PixelDevice* dev) {
  if (!dev->bdf) dev->bdf = qqnew<BitmapFontSlots>();
  // The pixel device frees its fonts with itself through this hook.
  dev->bdffree = qqbdfx;
  return dev->bdf;
}

}  // namespace

int qqbdfm(const char* data, size_t size, BitmapFont** font) {
  *font = nullptr;
  auto* f = qqnew<BitmapFont>();
  if (!f) return 2;
  auto* p = qqnew<Parser>();
  if (!p) {
    qqbdff(f);
    return 2;
  }
  p->font = f;
  p->chars = -1;
  char line[kBdfLine + 1];
  size_t at = 0;
  bool ok = true;
  while (at < size && ok) {
    // One line: up to its newline, the carriage return removed, at most
    // kBdfLine characters kept.
    size_t end = at;
    while (end < size && data[end] != '\n') ++end;
    size_t n = end - at;
    if (n > 0 && data[at + n - 1] == '\r') --n;
    if (n > kBdfLine) {
      n = kBdfLine;
      p->damaged = true;  // no line of a font is that long
    }
    std::memcpy(line, data + at, n);
    line[n] = '\0';
    if (std::strlen(line) != n) p->damaged = true;  // a NUL inside the line
    // A NUL inside the line ends it, as it ends any text.
    ok = parse_line(*p, line, size);
    at = end + 1;
  }
  const bool damaged = damaged_at_end(*p);
  delete p;
  if (!ok) {
    qqbdff(f);
    return 2;
  }
  build_index(f);
  *font = f;
  return damaged ? kBdfDamaged : 0;
}

int qqbdfr(PixelDevice* dev, const char* path) {
  size_t size = 0;
  char* data = read_whole(path, &size);
  if (!data) return 1;
  BitmapFont* font = nullptr;
  const int status = qqbdfm(data, size, &font);
  qqfree(data);
  if (status != 0 && status != kBdfDamaged) return status;
  BitmapFontSlots* s = slots_of(dev);
  if (!s) {
    qqbdff(font);
    return 2;
  }
  s->current = font;
  return status;
}

void qqbdff(BitmapFont* font) {
  if (!font) return;
  for (int i = 0; font->glyphs && i < font->nchars; ++i) qqfree(font->glyphs[i].bits);
  qqfree(font->glyphs);
  delete font;
}

void qqbdfx(PixelDevice* dev) {
  if (!dev || !dev->bdf) return;
  for (BitmapFont*& f : dev->bdf->font) {
    qqbdff(f);
    f = nullptr;
  }
  delete dev->bdf;
  dev->bdf = nullptr;
}

int qqbdsl(int family, int size) {
  if (family < 1 || family > 3) family = 1;
  // The simplex family has its sizes two pixels apart.
  const int* limits = family == 2 ? kSimplexLimits : kLimits;
  int column = 3;
  while (column > 0 && size <= limits[column - 1]) --column;
  return (family - 1) * 4 + column;
}

int qqbdfl(PlotContext* ctx, int family, int size) {
  PixelDevice* dev = qqwsta(ctx, 1);
  BitmapFontSlots* s = slots_of(dev);
  if (!s) return 2;
  const int slot = qqbdsl(family, size);
  int read = 0;
  if (!s->font[slot]) {
    char folder[257];
    qqdata(ctx, folder, 256);
    char path[kLineMax + 1] = "";
    qqscpy(path, folder, 256);
    qqscat(path, "/fonts/", kLineMax);
    qqscat(path, kFileNames[slot], kLineMax);
    qqscat(path, ".bdf", kLineMax);
    read = qqbdfr(dev, path);
    if (read != 0 && read != kBdfDamaged) return read;
    s->font[slot] = s->current;
  }
  s->current = s->font[slot];
  // Widths in tenths of a pixel; a code the font lacks has none.
  uint16_t* w = ctx->text.nchwid;
  for (int i = 0; i < 256; ++i) w[i] = 0;
  const BitmapFont* f = s->current;
  for (int c = 0; c < kBdfCodes; ++c) {
    if (f->index[c] < 0) continue;
    const long long d = 10LL * f->glyphs[f->index[c]].dwidth[0];
    w[c] = static_cast<uint16_t>(d < 0 ? 0 : d > UINT16_MAX ? UINT16_MAX : d);
  }
  return read;
}

void qqbdsf(PlotContext* ctx, const char* family) {
  if (!qqdflg(ctx, kDcPixels)) {
    qqcmsg(ctx, "Bitmat fonts can only be used for raster output");
    qqwarn(ctx, 157);
    return;
  }
  const double scale = ctx->core.xscale;
  const double h = ctx->text.nheigh;
  const double px = scale < 0.3 ? 1.2 * h * scale : h * scale;
  const int size = px < 1e6 ? static_cast<int>(px) : 1000000;
  const int key = qqkeyw(ctx, "COMP+SIMP+HELV", 3, family);
  if (key == 0) return;
  // The other alphabets are drawn with complx; a failed load leaves the
  // font kind as it was.
  const int kind = ctx->text.nfnttp;
  qqldfn(ctx, kComplex);
  ctx->text.nfnttp = kind;
  const int status = qqbdfl(ctx, key, size);
  if (status == 2) {
    qqcmsg(ctx, "Not enough memory for bitmap font");
    qqwarn(ctx, 158);
    return;
  }
  if (status == 1) {
    qqcmsg(ctx, "Open error for bitmap font");
    qqwarn(ctx, 159);
    return;
  }
  // A damaged file gives the glyphs that it holds, after a warning.
  if (status == kBdfDamaged) qqwmsg(ctx, kBdfDamagedMessage, kBdfDamagedText);
  TextArea& t = ctx->text;
  t.nfnttp = 3;
  char name[81];
  qqscpy(name, family, 80);  // family may be cfntnm itself
  qqscpy(t.cfntnm, name, 80);
}

void qqbdht(PlotContext* ctx) {
  if (ctx->text.nfnttp != 3) return;
  char name[81];
  qqscpy(name, ctx->text.cfntnm, 80);
  char saved[9];
  qqscpy(saved, ctx->core.chname, 8);
  qqscpy(ctx->core.chname, "BMPFNT", 8);
  qqbdsf(ctx, name);
  qqscpy(ctx->core.chname, saved, 8);
}

void qqbdfp(PixelDevice* dev, int x, int y) {
  if (!dev->ras.pixels) return;
  const RasterBox box = qqvclb(dev);
  if (box.inside(x, y)) qqvput(dev, x, y);
}

void qqbdfd(PlotContext* ctx, int code, int x, int y, int angle) {
  PixelDevice* dev = qqvdev(ctx);
  if (!dev || !dev->bdf || !dev->bdf->current) return;
  const BitmapGlyph* g = glyph_of(dev->bdf->current, code);
  if (!g || !g->bits) return;
  double sa = 0.0, ca = 1.0;
  const int a = ((angle % 360) + 360) % 360;
  if (a == 90) {
    sa = 1.0;
    ca = 0.0;
  } else if (a != 0) {
    const double r = a * static_cast<double>(3.1415927f) / 180.0;
    sa = std::sin(r);
    ca = std::cos(r);
  }
  // Rows run downwards from the top of the glyph box, columns from its x
  // offset; the file's values are taken in a wide type.
  const long long left = g->bbx[2];
  long long r = static_cast<long long>(g->bbx[1]) + g->bbx[3] - 1;
  long long c = left;
  for (const char* s = g->bits; *s; ++s) {
    const char ch = *s;
    if (ch == '\n') {
      --r;
      c = left;
      continue;
    }
    int v;
    if (ch >= '0' && ch <= '9')
      v = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      v = ch - 'A' + 10;
    else
      continue;
    for (int bit = 3; bit >= 0; --bit, ++c) {
      if (!((v >> bit) & 1)) continue;
      const double dx = std::floor(ca * c - sa * r + 0.5);
      const double dy = std::floor(sa * c + ca * r + 0.5);
      const double px = x + dx, py = y - dy;
      if (px < -1e9 || px > 1e9 || py < -1e9 || py > 1e9) continue;
      qqbdfp(dev, static_cast<int>(px), static_cast<int>(py));
    }
  }
}

}  // namespace talvek

using namespace talvek;

extern "C" void bmpfnt(const char* family) {
  PlotContext* ctx = qqlevl(1, 3, "BMPFNT");
  if (ctx) qqbdsf(ctx, family ? family : "");
}
