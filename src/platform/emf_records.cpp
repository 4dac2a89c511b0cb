// The EMF record writer behind the drawing context: every call becomes a
// record of an enhanced metafile (32-bit coordinates; polylines and
// polygons in 16-bit points when they fit). The header, which holds the
// file's size, the number of records and of object indices, is written
// over its room at the end. Logical units are the pixels of a reference
// screen of 96 pixels per inch.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi.h"
#include "platform/gdi_records.h"

namespace talvek {

namespace {

// Record types.
enum : uint32_t {
  kHeader = 1,
  kPolygon = 3,
  kPolyline = 4,
  kSetWindowExt = 9,
  kSetWindowOrg = 10,
  kEof = 14,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetTextColor = 24,
  kMoveTo = 27,
  kIntersectClip = 30,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrush = 39,
  kDeleteObject = 40,
  kRectangle = 43,
  kLineTo = 54,
  kExtCreateFont = 82,
  kExtTextOutW = 84,
  kPolygon16 = 86,
  kPolyline16 = 87,
};

constexpr int kFixedHeader = 108;  // the header with both of its extensions
constexpr uint32_t kLogFontPanose = 320;  // bytes of a logical font with its names and PANOSE numbers
constexpr int kDescriptionMax = 64;
// The reference screen: 1920 x 1080 pixels at 96 per inch.
constexpr int32_t kScreenPixels[2] = {1920, 1080};
constexpr int32_t kScreenMicrometres[2] = {508000, 285750};
constexpr double kHundredthsPerPixel = 2540.0 / 96.0;

struct EmfFile {
  GdiRecordFile* f;
  int32_t width, height;
  uint16_t description[kDescriptionMax + 2];
  int32_t ndesc;  // characters of the description with its two ends
};

EmfFile* state(GdiDc* dc) { return static_cast<EmfFile*>(dc->out); }
GdiRecordFile* out(GdiDc* dc) { return state(dc)->f; }

// Starts a record of `bytes` bytes after the type and size.
GdiRecordFile* start(GdiDc* dc, uint32_t type, uint32_t bytes) {
  GdiRecordFile* f = out(dc);
  qqgr32(f, type);
  qqgr32(f, 8 + bytes);
  return f;
}

void put(GdiRecordFile* f, int32_t v) { qqgr32(f, static_cast<uint32_t>(v)); }

void put_rect(GdiRecordFile* f, const GdiRect& r) {
  put(f, r.l);
  put(f, r.t);
  put(f, r.r);
  put(f, r.b);
}

void create(GdiDc* dc, const GdiObject& o, uint32_t slot) {
  GdiRecordFile* f = out(dc);
  f->slots = std::max(f->slots, slot + 1);
  switch (o.kind) {
    case kGdiPen:
      start(dc, kCreatePen, 20);
      qqgr32(f, slot);
      qqgr32(f, o.style);
      put(f, o.width);
      put(f, 0);
      qqgr32(f, o.colour);
      break;
    case kGdiBrush:
      start(dc, kCreateBrush, 16);
      qqgr32(f, slot);
      qqgr32(f, 0);  // solid
      qqgr32(f, o.colour);
      qqgr32(f, 0);
      break;
    default: {
      const GdiFont& t = o.font;
      // The logical font with its full name (the face), no style, and
      // zeros for the version, sizes, vendor, culture and PANOSE numbers.
      start(dc, kExtCreateFont, 4 + kLogFontPanose);
      qqgr32(f, slot);
      for (int32_t v : {t.height, t.width, t.escapement, t.orientation, t.weight}) put(f, v);
      for (uint8_t b : {t.italic, t.underline, t.strikeout, t.charset, t.outprec, t.clipprec, t.quality, t.pitch})
        f->rec += static_cast<char>(b);
      for (int k = 0; k < 2; ++k)
        for (int i = 0; i < (k ? 64 : 32); ++i) qqgr16(f, static_cast<unsigned char>(i < 31 ? t.face[i] : 0));
      f->rec.append(kLogFontPanose - 92 - 128, '\0');
      break;
    }
  }
  qqgrwr(f);
}

void one_value(GdiDc* dc, uint32_t type, uint32_t v) {
  GdiRecordFile* f = start(dc, type, 4);
  qqgr32(f, v);
  qqgrwr(f);
}

void select(GdiDc* dc, uint32_t slot) { one_value(dc, kSelectObject, slot); }
void remove(GdiDc* dc, uint32_t slot) { one_value(dc, kDeleteObject, slot); }
void textcolour(GdiDc* dc, uint32_t colour) { one_value(dc, kSetTextColor, colour); }
void bkmode(GdiDc* dc, int mode) { one_value(dc, kSetBkMode, static_cast<uint32_t>(mode)); }
void mapmode(GdiDc* dc, int mode) { one_value(dc, kSetMapMode, static_cast<uint32_t>(mode)); }
void restore(GdiDc* dc, int32_t which) { one_value(dc, kRestoreDc, static_cast<uint32_t>(which)); }

void save(GdiDc* dc) {
  start(dc, kSaveDc, 0);
  qqgrwr(out(dc));
}

void point_record(GdiDc* dc, uint32_t type, int32_t x, int32_t y) {
  GdiRecordFile* f = start(dc, type, 8);
  put(f, x);
  put(f, y);
  qqgrwr(f);
}

void moveto(GdiDc* dc, int32_t x, int32_t y) { point_record(dc, kMoveTo, x, y); }
void lineto(GdiDc* dc, int32_t x, int32_t y) { point_record(dc, kLineTo, x, y); }
void windoworg(GdiDc* dc, int32_t x, int32_t y) { point_record(dc, kSetWindowOrg, x, y); }
void windowext(GdiDc* dc, int32_t x, int32_t y) { point_record(dc, kSetWindowExt, x, y); }

void poly(GdiDc* dc, const GdiPoint* p, int n, int closed) {
  GdiRect bounds{p[0].x, p[0].y, p[0].x, p[0].y};
  bool small = true;
  for (int i = 0; i < n; ++i) {
    bounds.l = std::min(bounds.l, p[i].x);
    bounds.t = std::min(bounds.t, p[i].y);
    bounds.r = std::max(bounds.r, p[i].x);
    bounds.b = std::max(bounds.b, p[i].y);
    small = small && qqgrc16(p[i].x) == p[i].x && qqgrc16(p[i].y) == p[i].y;
  }
  const uint32_t type = small ? (closed ? kPolygon16 : kPolyline16) : (closed ? kPolygon : kPolyline);
  GdiRecordFile* f = start(dc, type, 20 + static_cast<uint32_t>(n) * (small ? 4 : 8));
  put_rect(f, bounds);
  qqgr32(f, static_cast<uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    if (small) {
      qqgr16(f, p[i].x);
      qqgr16(f, p[i].y);
    } else {
      put(f, p[i].x);
      put(f, p[i].y);
    }
  }
  qqgrwr(f);
}

void box_record(GdiDc* dc, uint32_t type, const GdiRect& r) {
  GdiRecordFile* f = start(dc, type, 16);
  put_rect(f, r);
  qqgrwr(f);
}

void rectangle(GdiDc* dc, const GdiRect& r) { box_record(dc, kRectangle, r); }
void clip(GdiDc* dc, const GdiRect& r) { box_record(dc, kIntersectClip, r); }

float f32bits(double v) { return static_cast<float>(v); }

// Wide characters with the advance of each: the bounds, the graphics mode
// (compatible), the scales, then the text's reference point, count, place
// of the string, options, rectangle (none) and place of the advances.
void text(GdiDc* dc, int32_t x, int32_t y, const uint16_t* s, int n, const int32_t* dx) {
  const uint32_t sbytes = (static_cast<uint32_t>(n) * 2 + 3) / 4 * 4;
  const uint32_t size = 76 + sbytes + 4 * static_cast<uint32_t>(n);
  int32_t advance = 0;
  for (int i = 0; i < n; ++i) advance += dx ? dx[i] : 0;
  const GdiObject* font = qqgobj(dc, dc->font);
  const int32_t h = font ? std::abs(font->font.height) : 0;
  GdiRecordFile* f = start(dc, kExtTextOutW, size - 8);
  put_rect(f, GdiRect{x, y, x + advance, y + h});
  qqgr32(f, 1);
  float scale = f32bits(kHundredthsPerPixel);
  uint32_t bits;
  std::memcpy(&bits, &scale, 4);
  qqgr32(f, bits);
  qqgr32(f, bits);
  put(f, x);
  put(f, y);
  qqgr32(f, static_cast<uint32_t>(n));
  qqgr32(f, 76);
  qqgr32(f, 0);
  put_rect(f, GdiRect{0, 0, -1, -1});
  qqgr32(f, 76 + sbytes);
  for (int i = 0; i < n; ++i) qqgr16(f, s[i]);
  for (uint32_t i = static_cast<uint32_t>(n) * 2; i < sbytes; ++i) f->rec += '\0';
  for (int i = 0; i < n; ++i) put(f, dx ? dx[i] : 0);
  qqgrwr(f);
}

uint32_t header_size(const EmfFile& e) { return kFixedHeader + static_cast<uint32_t>(e.ndesc + 1) / 2 * 4; }

// The end record (no palette), then the header over its room.
int finish(GdiDc* dc, const uint8_t* head, int nhead) {
  EmfFile* e = state(dc);
  GdiRecordFile* f = e->f;
  start(dc, kEof, 12);
  qqgr32(f, 0);
  qqgr32(f, 16);
  qqgr32(f, 20);
  qqgrwr(f);
  const uint32_t hsize = header_size(*e);
  f->rec.clear();
  qqgr32(f, kHeader);
  qqgr32(f, hsize);
  put_rect(f, GdiRect{0, 0, std::max(e->width - 1, 0), std::max(e->height - 1, 0)});
  put_rect(f, GdiRect{0, 0, static_cast<int32_t>(e->width * kHundredthsPerPixel + 0.5),
                      static_cast<int32_t>(e->height * kHundredthsPerPixel + 0.5)});
  qqgr32(f, 0x464D4520);  // " EMF"
  qqgr32(f, 0x00010000);
  qqgr32(f, static_cast<uint32_t>(std::min<uint64_t>(hsize + f->bytes, 0xFFFFFFFFu)));
  qqgr32(f, f->records + 1);
  qqgr16(f, static_cast<int32_t>(std::min<uint32_t>(std::max<uint32_t>(f->slots, 1), 0xFFFF)));
  qqgr16(f, 0);
  qqgr32(f, static_cast<uint32_t>(e->ndesc));
  qqgr32(f, kFixedHeader);
  qqgr32(f, 0);  // palette entries
  put(f, kScreenPixels[0]);
  put(f, kScreenPixels[1]);
  put(f, (kScreenMicrometres[0] + 500) / 1000);
  put(f, (kScreenMicrometres[1] + 500) / 1000);
  qqgr32(f, 0);  // no pixel format
  qqgr32(f, 0);
  qqgr32(f, 0);  // not OpenGL
  put(f, kScreenMicrometres[0]);
  put(f, kScreenMicrometres[1]);
  for (int i = 0; i < e->ndesc; ++i) qqgr16(f, e->description[i]);
  while (f->rec.size() < hsize) f->rec += '\0';
  std::string header;
  header.swap(f->rec);
  e->f = nullptr;
  return qqgrcl(f, std::string(reinterpret_cast<const char*>(head), head ? static_cast<size_t>(nhead) : 0), header);
}

void release(GdiDc* dc) {
  EmfFile* e = state(dc);
  if (!e) return;
  qqgrfr(e->f);
  delete e;
  dc->out = nullptr;
}

const GdiBackend kEmfRecords = {
    .name = "EMF",
    .first_slot = 1,
    .stock_slots = 1,
    .create = create,
    .select = select,
    .remove = remove,
    .moveto = moveto,
    .lineto = lineto,
    .poly = poly,
    .rectangle = rectangle,
    .text = text,
    .textcolour = textcolour,
    .bkmode = bkmode,
    .mapmode = mapmode,
    .windoworg = windoworg,
    .windowext = windowext,
    .clip = clip,
    .save = save,
    .restore = restore,
    .finish = finish,
    .release = release,
};

}  // namespace

// The description is the text followed by two ends (a text of the
// application's name and no picture name).
GdiDc* qqgemf(const char* file, const char* description, int width, int height, int* status) {
  auto* e = new (std::nothrow) EmfFile{};
  if (!e) {
    *status = -2;
    return nullptr;
  }
  e->width = width;
  e->height = height;
  const char* d = description ? description : "";
  int n = 0;
  while (d[n] && n < kDescriptionMax) {
    e->description[n] = static_cast<unsigned char>(d[n]);
    ++n;
  }
  e->ndesc = n + 2;
  e->f = qqgrop(file, static_cast<int>(header_size(*e)), status);
  if (!e->f) {
    delete e;
    return nullptr;
  }
  e->f->reserve = 0;
  GdiDc* dc = qqgdcn(&kEmfRecords, e);
  if (!dc) {
    qqgrfr(e->f);
    delete e;
    *status = -2;
  }
  return dc;
}

}  // namespace talvek
