// The WMF record writer behind the drawing context: every call becomes a
// record of a Windows metafile (16-bit coordinates and object indices).
// The metafile header, which holds the file's size in words, the number of
// objects and the longest record, is written over its room at the end.
#include <algorithm>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_records.h"

namespace talvek {

namespace {

// Record functions.
enum : uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kRestoreDc = 0x0127,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kCreatePen = 0x02FA,
  kCreateFont = 0x02FB,
  kCreateBrush = 0x02FC,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kIntersectClip = 0x0416,
  kRectangle = 0x041B,
  kTextOut = 0x0521,
};

constexpr int kHeaderBytes = 18;
constexpr int kMaxPoints = 32767;  // a 16-bit count

GdiRecordFile* out(GdiDc* dc) { return static_cast<GdiRecordFile*>(dc->out); }

// Starts a record of `words` parameter words.
GdiRecordFile* start(GdiDc* dc, uint16_t function, uint32_t words) {
  GdiRecordFile* f = out(dc);
  qqgr32(f, 3 + words);
  qqgr16(f, function);
  return f;
}

void coords(GdiRecordFile* f, int32_t a, int32_t b) {
  qqgr16(f, qqgrc16(a));
  qqgr16(f, qqgrc16(b));
}

void create(GdiDc* dc, const GdiObject& o, uint32_t slot) {
  GdiRecordFile* f = out(dc);
  f->slots = std::max(f->slots, slot + 1);
  switch (o.kind) {
    case kGdiPen:
      start(dc, kCreatePen, 5);
      qqgr16(f, static_cast<int32_t>(o.style));
      coords(f, o.width, 0);
      qqgr32(f, o.colour);
      break;
    case kGdiBrush:
      start(dc, kCreateBrush, 4);
      qqgr16(f, 0);  // solid
      qqgr32(f, o.colour);
      qqgr16(f, 0);
      break;
    default: {
      const GdiFont& t = o.font;
      start(dc, kCreateFont, 25);
      qqgr16(f, qqgrc16(t.height));
      qqgr16(f, qqgrc16(t.width));
      qqgr16(f, qqgrc16(t.escapement));
      qqgr16(f, qqgrc16(t.orientation));
      qqgr16(f, qqgrc16(t.weight));
      for (uint8_t b : {t.italic, t.underline, t.strikeout, t.charset, t.outprec, t.clipprec, t.quality, t.pitch})
        f->rec += static_cast<char>(b);
      char face[32] = {};
      std::memcpy(face, t.face, std::min<size_t>(std::strlen(t.face), 31));
      f->rec.append(face, sizeof face);
      break;
    }
  }
  qqgrwr(f);
}

void one_word(GdiDc* dc, uint16_t function, int32_t v) {
  GdiRecordFile* f = start(dc, function, 1);
  qqgr16(f, v);
  qqgrwr(f);
}

void select(GdiDc* dc, uint32_t slot) { one_word(dc, kSelectObject, static_cast<int32_t>(slot)); }
void remove(GdiDc* dc, uint32_t slot) { one_word(dc, kDeleteObject, static_cast<int32_t>(slot)); }

// Points are stored y first in the position records.
void point_record(GdiDc* dc, uint16_t function, int32_t x, int32_t y) {
  GdiRecordFile* f = start(dc, function, 2);
  coords(f, y, x);
  qqgrwr(f);
}

void moveto(GdiDc* dc, int32_t x, int32_t y) { point_record(dc, kMoveTo, x, y); }
void lineto(GdiDc* dc, int32_t x, int32_t y) { point_record(dc, kLineTo, x, y); }
void windoworg(GdiDc* dc, int32_t x, int32_t y) { point_record(dc, kSetWindowOrg, x, y); }
void windowext(GdiDc* dc, int32_t x, int32_t y) { point_record(dc, kSetWindowExt, x, y); }

void poly(GdiDc* dc, const GdiPoint* p, int n, int closed) {
  n = std::min(n, kMaxPoints);
  GdiRecordFile* f = start(dc, closed ? kPolygon : kPolyline, 1 + 2 * static_cast<uint32_t>(n));
  qqgr16(f, n);
  for (int i = 0; i < n; ++i) coords(f, p[i].x, p[i].y);
  qqgrwr(f);
}

// Rectangles are stored bottom, right, top, left.
void box_record(GdiDc* dc, uint16_t function, const GdiRect& r) {
  GdiRecordFile* f = start(dc, function, 4);
  coords(f, r.b, r.r);
  coords(f, r.t, r.l);
  qqgrwr(f);
}

void rectangle(GdiDc* dc, const GdiRect& r) { box_record(dc, kRectangle, r); }
void clip(GdiDc* dc, const GdiRect& r) { box_record(dc, kIntersectClip, r); }

// Characters of one byte: code units beyond 255 have no place in the
// font's 8-bit set and become a question mark.
void text(GdiDc* dc, int32_t x, int32_t y, const uint16_t* s, int n, const int32_t* /*dx*/) {
  n = std::min(n, 32767);
  const uint32_t bytes = static_cast<uint32_t>(n + 1) / 2 * 2;
  GdiRecordFile* f = start(dc, kTextOut, 1 + bytes / 2 + 2);
  qqgr16(f, n);
  for (int i = 0; i < n; ++i) f->rec += static_cast<char>(s[i] < 256 ? s[i] : '?');
  if (bytes > static_cast<uint32_t>(n)) f->rec += '\0';
  coords(f, y, x);
  qqgrwr(f);
}

void textcolour(GdiDc* dc, uint32_t colour) {
  GdiRecordFile* f = start(dc, kSetTextColor, 2);
  qqgr32(f, colour);
  qqgrwr(f);
}

void bkmode(GdiDc* dc, int mode) { one_word(dc, kSetBkMode, mode); }
void mapmode(GdiDc* dc, int mode) { one_word(dc, kSetMapMode, mode); }
void restore(GdiDc* dc, int32_t which) { one_word(dc, kRestoreDc, which); }

void save(GdiDc* dc) {
  start(dc, kSaveDc, 0);
  qqgrwr(out(dc));
}

// The end record, then the header over its room: type 1 (a metafile kept
// in memory, as metafiles on disk are marked too), 9 header words,
// version 3.0, the size in words, the objects, the longest record in words
// and no parameters.
int finish(GdiDc* dc, const uint8_t* head, int nhead) {
  GdiRecordFile* f = out(dc);
  start(dc, kEof, 0);
  qqgrwr(f);
  dc->out = nullptr;
  const uint64_t words = (kHeaderBytes + f->bytes) / 2;
  std::string header;
  f->rec.clear();
  qqgr16(f, 1);
  qqgr16(f, kHeaderBytes / 2);
  qqgr16(f, 0x0300);
  qqgr32(f, static_cast<uint32_t>(std::min<uint64_t>(words, 0xFFFFFFFFu)));
  qqgr16(f, static_cast<int32_t>(std::min<uint32_t>(f->slots, 0xFFFF)));
  qqgr32(f, f->longest / 2);
  qqgr16(f, 0);
  header.swap(f->rec);
  return qqgrcl(f, std::string(reinterpret_cast<const char*>(head), head ? static_cast<size_t>(nhead) : 0), header);
}

void release(GdiDc* dc) {
  qqgrfr(out(dc));
  dc->out = nullptr;
}

const GdiBackend kWmfRecords = {
    .name = "WMF",
    .first_slot = 0,
    .stock_slots = 0,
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

GdiDc* qqgwmf(const char* file, int reserve, int* status) {
  GdiRecordFile* f = qqgrop(file, reserve + kHeaderBytes, status);
  if (!f) return nullptr;
  f->reserve = reserve;
  GdiDc* dc = qqgdcn(&kWmfRecords, f);
  if (!dc) {
    qqgrfr(f);
    *status = -2;
  }
  return dc;
}

}  // namespace talvek
