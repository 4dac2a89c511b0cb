// The drawing context: objects, selections, the current position and the
// saved states, with every call handed to the back-end; and the font
// measurements that a screen context would answer.
#include "platform/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "platform/font_metrics.h"
#include "platform/fonts.h"

namespace talvek {

namespace {

constexpr uint32_t kStockSlot = 0x80000000u;

GdiObject* object(GdiDc* dc, int handle) {
  if (!dc || handle < 1 || handle > dc->nobj) return nullptr;
  GdiObject* o = &dc->obj[handle - 1];
  return o->kind ? o : nullptr;
}

// A new entry of the object table: a free one, or one appended.
int new_object(GdiDc* dc, uint8_t kind) {
  int h = 0;
  for (int i = 0; i < dc->nobj && !h; ++i)
    if (!dc->obj[i].kind) h = i + 1;
  if (!h) {
    if (dc->nobj == dc->capobj) {
      const int cap = dc->capobj ? 2 * dc->capobj : 16;
      auto* grown = static_cast<GdiObject*>(qqcall(static_cast<size_t>(cap), sizeof(GdiObject)));
      if (!grown) return 0;
      if (dc->nobj) std::memcpy(grown, dc->obj, sizeof(GdiObject) * static_cast<size_t>(dc->nobj));
      qqfree(dc->obj);
      dc->obj = grown;
      dc->capobj = cap;
    }
    h = ++dc->nobj;
  }
  GdiObject& o = dc->obj[h - 1];
  o = GdiObject{};
  o.kind = kind;
  o.stock = -1;
  return h;
}

// The lowest free slot of the output (growing the table of slots).
bool take_slot(GdiDc* dc, uint32_t* slot) {
  int i = static_cast<int>(dc->be->first_slot);
  while (i < dc->nslots && dc->slots[i]) ++i;
  if (i >= dc->nslots) {
    const int n = std::max(2 * dc->nslots, i + 16);
    auto* grown = static_cast<uint8_t*>(qqcall(static_cast<size_t>(n), 1));
    if (!grown) return false;
    if (dc->nslots) std::memcpy(grown, dc->slots, static_cast<size_t>(dc->nslots));
    qqfree(dc->slots);
    dc->slots = grown;
    dc->nslots = n;
  }
  dc->slots[i] = 1;
  *slot = static_cast<uint32_t>(i);
  return true;
}

int32_t* selection(GdiDc* dc, uint8_t kind) {
  switch (kind) {
    case kGdiPen:
      return &dc->pen;
    case kGdiBrush:
      return &dc->brush;
    default:
      return &dc->font;
  }
}

int stock_object(GdiDc* dc, int number, uint8_t kind) {
  const int h = new_object(dc, kind);
  if (!h) return 0;
  GdiObject& o = dc->obj[h - 1];
  o.stock = static_cast<int8_t>(number);
  switch (number) {
    case kStockWhiteBrush:
      o.colour = qqgrgb(255, 255, 255);
      break;
    case kStockNullPen:
      o.style = kPenNull;
      break;
    case kStockSystemFont:
      o.font.height = 16;
      o.font.weight = kWeightBold;
      std::memcpy(o.font.face, "System", 7);
      break;
    default:
      break;
  }
  dc->stock[number] = h;
  return h;
}

}  // namespace

GdiDc* qqgdcn(const GdiBackend* be, void* out) {
  auto* dc = static_cast<GdiDc*>(qqcall(1, sizeof(GdiDc)));
  if (!dc) return nullptr;
  dc->be = be;
  dc->out = out;
  dc->bkmode = kBkOpaque;
  if (!stock_object(dc, kStockBlackPen, kGdiPen) || !stock_object(dc, kStockWhiteBrush, kGdiBrush) ||
      !stock_object(dc, kStockNullPen, kGdiPen) || !stock_object(dc, kStockSystemFont, kGdiFont)) {
    qqgdcf(dc);
    return nullptr;
  }
  // The stock objects the context starts with are selected without a
  // record: they are what the output's reader assumes.
  dc->pen = dc->stock[kStockBlackPen];
  dc->brush = dc->stock[kStockWhiteBrush];
  dc->font = dc->stock[kStockSystemFont];
  return dc;
}

int qqgdcc(GdiDc* dc, const uint8_t* head, int nhead) {
  if (!dc) return -1;
  const int status = dc->be->finish ? dc->be->finish(dc, head, nhead) : 0;
  qqgdcf(dc);
  return status;
}

void qqgdcf(GdiDc* dc) {
  if (!dc) return;
  if (dc->be->release) dc->be->release(dc);
  qqfree(dc->obj);
  qqfree(dc->slots);
  qqfree(dc);
}

int qqgpen(GdiDc* dc, uint32_t style, int32_t width, uint32_t colour) {
  const int h = new_object(dc, kGdiPen);
  if (!h) return 0;
  GdiObject& o = dc->obj[h - 1];
  o.style = style;
  o.width = std::max(width, 0);
  o.colour = colour;
  return h;
}

int qqgbrs(GdiDc* dc, uint32_t colour) {
  const int h = new_object(dc, kGdiBrush);
  if (h) dc->obj[h - 1].colour = colour;
  return h;
}

int qqgfnt(GdiDc* dc, const GdiFont& font) {
  const int h = new_object(dc, kGdiFont);
  if (!h) return 0;
  GdiFont& f = dc->obj[h - 1].font;
  f = font;
  f.face[31] = '\0';
  return h;
}

int qqgstk(GdiDc* dc, int number) { return (number >= 0 && number < 14) ? dc->stock[number] : 0; }

const GdiObject* qqgobj(const GdiDc* dc, int handle) { return object(const_cast<GdiDc*>(dc), handle); }

int qqgsel(GdiDc* dc, int handle) {
  GdiObject* o = object(dc, handle);
  if (!o) return 0;
  int32_t* current = selection(dc, o->kind);
  const int previous = *current;
  if (previous == handle) return previous;
  if (!o->made) {
    if (o->stock >= 0 && dc->be->stock_slots) {
      o->slot = kStockSlot | static_cast<uint32_t>(o->stock);
    } else {
      if (!take_slot(dc, &o->slot)) return 0;
      if (dc->be->create) dc->be->create(dc, *o, o->slot);
    }
    o->made = 1;
  }
  if (dc->be->select) dc->be->select(dc, o->slot);
  *current = handle;
  return previous;
}

int qqgdel(GdiDc* dc, int handle) {
  GdiObject* o = object(dc, handle);
  if (!o || o->stock >= 0 || *selection(dc, o->kind) == handle) return 0;
  if (o->made) {
    if (dc->be->remove) dc->be->remove(dc, o->slot);
    if (o->slot < static_cast<uint32_t>(dc->nslots)) dc->slots[o->slot] = 0;
  }
  o->kind = 0;
  return 1;
}

void qqgmov(GdiDc* dc, int32_t x, int32_t y) {
  dc->pos = {x, y};
  if (dc->be->moveto) dc->be->moveto(dc, x, y);
}

void qqglin(GdiDc* dc, int32_t x, int32_t y) {
  dc->pos = {x, y};
  if (dc->be->lineto) dc->be->lineto(dc, x, y);
}

void qqgpln(GdiDc* dc, const GdiPoint* p, int n) {
  if (n >= 2 && dc->be->poly) dc->be->poly(dc, p, n, 0);
}

void qqgpgn(GdiDc* dc, const GdiPoint* p, int n) {
  if (n >= 2 && dc->be->poly) dc->be->poly(dc, p, n, 1);
}

void qqgrct(GdiDc* dc, const GdiRect& r) {
  if (dc->be->rectangle) dc->be->rectangle(dc, r);
}

// A rectangle drawn with the null pen leaves out its right and bottom
// edges, which is what a fill of the rectangle covers: it is drawn one unit
// larger with the brush and the null pen, and both are selected back.
void qqgfrc(GdiDc* dc, const GdiRect& r, int brush) {
  if (r.r <= r.l || r.b <= r.t) return;
  const int old_brush = qqgsel(dc, brush);
  const int old_pen = qqgsel(dc, dc->stock[kStockNullPen]);
  qqgrct(dc, GdiRect{r.l, r.t, r.r + 1, r.b + 1});
  if (old_pen) qqgsel(dc, old_pen);
  if (old_brush) qqgsel(dc, old_brush);
}

void qqgtxc(GdiDc* dc, uint32_t colour) {
  dc->textcol = colour;
  if (dc->be->textcolour) dc->be->textcolour(dc, colour);
}

void qqgbkm(GdiDc* dc, int mode) {
  dc->bkmode = mode;
  if (dc->be->bkmode) dc->be->bkmode(dc, mode);
}

void qqgtxt(GdiDc* dc, int32_t x, int32_t y, const uint16_t* s, int n, const int32_t* dx) {
  if (n > 0 && dc->be->text) dc->be->text(dc, x, y, s, n, dx);
}

void qqgmap(GdiDc* dc, int mode) {
  if (dc->be->mapmode) dc->be->mapmode(dc, mode);
}

void qqgwor(GdiDc* dc, int32_t x, int32_t y) {
  if (dc->be->windoworg) dc->be->windoworg(dc, x, y);
}

void qqgwex(GdiDc* dc, int32_t x, int32_t y) {
  if (dc->be->windowext) dc->be->windowext(dc, x, y);
}

void qqgclp(GdiDc* dc, const GdiRect& r) {
  if (dc->be->clip) dc->be->clip(dc, r);
}

int qqgsav(GdiDc* dc) {
  if (dc->be->save) dc->be->save(dc);
  return ++dc->saved;
}

void qqgrst(GdiDc* dc, int which) {
  const int depth = which < 0 ? dc->saved + which + 1 : which;
  if (depth < 1 || depth > dc->saved) return;
  // Outputs take the state relative to the top: -1 the last one saved.
  if (dc->be->restore) dc->be->restore(dc, depth - dc->saved - 1);
  dc->saved = depth - 1;
}

// ---- Measuring ----------------------------------------------------------------------

namespace {

enum class Family { kTimes, kSans, kMono };

bool contains(const char* text, const char* word) { return std::strstr(text, word) != nullptr; }

Family family_of(const GdiFont& f) {
  if (contains(f.face, "Arial") || contains(f.face, "Helvetica") || contains(f.face, "Sans") ||
      contains(f.face, "System"))
    return Family::kSans;
  if (contains(f.face, "Courier") || contains(f.face, "Mono")) return Family::kMono;
  return Family::kTimes;
}

// Ascent and descent of the families in thousandths of the em.
struct FamilyMetrics {
  int ascent, descent;
};
FamilyMetrics family_metrics(Family f) {
  switch (f) {
    case Family::kSans:
      return {905, 212};
    case Family::kMono:
      return {833, 300};
    default:
      return {891, 216};
  }
}

// The em of a font in logical units: a positive height is the cell
// (ascent and descent), a negative one the em itself.
double em_of(const GdiFont& f) {
  const FamilyMetrics m = family_metrics(family_of(f));
  if (f.height < 0) return -static_cast<double>(f.height);
  const double cell = f.height == 0 ? 16.0 : f.height;
  return cell * 1000.0 / (m.ascent + m.descent);
}

}  // namespace

GdiMetrics qqgfmt(const GdiFont& font) {
  GdiMetrics installed{};
  if (qqfmet(font, &installed)) return installed;
  const FamilyMetrics m = family_metrics(family_of(font));
  const double em = em_of(font);
  GdiMetrics r{};
  r.ascent = static_cast<int32_t>(std::lround(em * m.ascent / 1000.0));
  r.descent = static_cast<int32_t>(std::lround(em * m.descent / 1000.0));
  r.leading = std::max(0, r.ascent + r.descent - static_cast<int32_t>(std::lround(em)));
  r.extleading = 0;
  return r;
}

double qqgchw(const GdiFont& font, int code) {
  int advance = 0;
  if (qqfadv(font, code, &advance)) return advance;
  const bool bold = font.weight >= 600;
  int wclass = 0;  // Courier: every character 0.6 em
  switch (family_of(font)) {
    case Family::kSans:
      wclass = bold ? 6 : 5;
      break;
    case Family::kTimes:
      wclass = (bold ? 2 : 1) + (font.italic ? 2 : 0);
      break;
    case Family::kMono:
      break;
  }
  uint16_t widths[256];
  qqpswt(wclass, widths);
  // The character's place among the library's codes; characters outside
  // them are as wide as an n.
  int internal = code == 169 ? 264 : qqucic(code);
  if (internal < 32) internal = 'n';
  const int index = internal == 264 ? 155 : internal - 32;
  const int w = (index >= 0 && index < 256 && widths[index]) ? widths[index] : widths['n' - 32];
  // Widths are thousandths of the em times 40 / 283.46.
  return w * (283.46 / 40.0) / 1000.0 * em_of(font);
}

}  // namespace talvek
