// Values of existing widgets: the setters that change a widget and its
// control at once (buttons, lists, boxes, scales, progress bars, text and
// file fields, scrolled texts, focus, own colours), the getters that read
// the values back (during the dialog and after it has ended), and the item
// lists (itmstr, itmcnt, itmcat, itmncat).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "axes/axes.h"
#include "core/context.h"
#include "core/core.h"
#include "core/memory.h"
#include "screen/windows.h"
#include "talvek.h"
#include "widgets/widget_items.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"

namespace talvek {

namespace {

bool any_of(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// A setter's target: the open dialog, an identifier of one of the types.
// Null after the box.
WidgetEntry* target(WidgetState* ws, int id, std::initializer_list<int> types) {
  if (!ws || qqwgck(ws)) return nullptr;
  const int i = id > INT_MIN ? id - 1 : -1;
  if (i >= 0 && i < ws->count && any_of(ws->entries[i].type, types)) return &ws->entries[i];
  qqwgmb("Not allowed ID", ws->caption);
  return nullptr;
}

// A getter's target after wgini was called once; null after the box.
WidgetEntry* stored(WidgetState* ws, int id, std::initializer_list<int> types) {
  if (!ws || qqwgc0(ws)) return nullptr;
  const int i = id > INT_MIN ? id - 1 : -1;
  if (i >= 0 && i < ws->count && any_of(ws->entries[i].type, types)) return &ws->entries[i];
  qqwgmb("Not allowed ID", ws->caption);
  return nullptr;
}

int index_of(const WidgetState* ws, const WidgetEntry* e) { return static_cast<int>(e - ws->entries); }

// Shows a text in a control without firing the text callbacks (a program's
// change is no user's).
void show_text(WidgetState* ws, int64_t h, const char16_t* text) {
  if (!h) return;
  ws->tabbusy = 1;
  qqxwst(h, text);
  ws->tabbusy = 0;
}

// Repaints the dialog that a control lies in, when it is shown.
void repaint(int64_t h) {
  const int64_t frame = h ? qqxwtp(h) : 0;
  if (frame && qqxwvs(frame)) qqxwpt(frame);
}

// R, G, B in 0..1 (with a small tolerance) as 0x00BBGGRR; -1 outside.
int32_t colour_of(double r, double g, double b) {
  const float tol = 0.00001f;
  const double c[3] = {r, g, b};
  int32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    // Compared as 32-bit floats, where 1.00001 is the upper end itself.
    if (!(c[k] >= -1.0 && c[k] <= 2.0)) return -1;
    const float f = static_cast<float>(c[k]);
    if (!(f >= -tol && f <= 1.0f + tol)) return -1;
    out |= (static_cast<int>(c[k] * 255.0 + 0.5) & 0xFF) << (8 * k);
  }
  return out;
}

// The 8-bit text of a text or file field, its buffer refreshed from the
// control while the widget's dialog runs; null when it cannot be converted.
char* field_text(WidgetState* ws, WidgetEntry* e) {
  const int i = index_of(ws, e);
  const bool has_control = e->type != kWgFileField || (i > 0 && ws->entries[i - 1].aux.i == 1);
  if (ws->active && !ws->ended && e->level == ws->level && has_control && ws->windows[i] && qqxwex(ws->windows[i]))
    qqucpy(e->data.text, qqxwgx(ws->windows[i]).c_str(), kWgTextMax);
  return qqwgsa(ws, e->data.text, e->coding);
}

// Copies at most 256 bytes of an 8-bit text; a UTF-8 text is cut before a
// character that would not fit whole, so no broken sequence is returned.
void copy_out(char* dest, const char* src, int coding) {
  int n = static_cast<int>(std::strlen(src));
  if (n > kWgTextMax) {
    n = kWgTextMax;
    if (coding == 1)
      while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(dest, src, static_cast<size_t>(n));
  dest[n] = 0;
}

// Puts a text into a text field (verify mask, buffer, control).
void set_field(WidgetState* ws, WidgetEntry* e, const char* text, int limit) {
  char16_t* t = qqwgsw(ws, text, e->coding);
  if (!t) return;
  if (qqwgvm(static_cast<int>(e->aux.i), t)) {
    qqwgmb("String does not match verify mask", ws->caption);
  } else {
    qqucpy(e->data.text, t, limit);
    show_text(ws, ws->windows[index_of(ws, e)], e->data.text);
  }
  qqfree(t);
}

// Length without trailing blanks.
int trimmed(const char* s) {
  int n = s ? static_cast<int>(std::strlen(s)) : 0;
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

}  // namespace

}  // namespace talvek

using namespace talvek;

// ---- Setters ---------------------------------------------------------------------------

extern "C" void swgbut(int id, int ival) {
  WidgetState* ws = qqwgst("swgbut");
  WidgetEntry* e = target(ws, id, {kWgCheck, kWgPush});
  if (!e || e->state == 1) return;
  const int i = index_of(ws, e);
  const int64_t h = ws->windows[i];
  if (e->type == kWgPush && ival == 1) {
    // Handled by the loop as the user's click would be.
    if (h) qqxwps(qqxwpa(h), kWmCommand, i, h);
    return;
  }
  const int on = e->type == kWgCheck && ival == 1 ? 1 : 0;
  if (h) qqxwck(h, on);
  e->data.i = on;
}

extern "C" void swgfoc(int id) {
  WidgetState* ws = qqwgst("swgfoc");
  WidgetEntry* e = target(ws, id, {kWgCheck, kWgPush, kWgList, kWgText, kWgLabelText, kWgFileField, kWgOk, kWgQuit});
  if (!e || e->state != 0) return;
  const int i = index_of(ws, e);
  if (!ws->windows[i]) return;
  qqxwfc(ws->windows[i]);
  ws->focus = i;
}

extern "C" void swglis(int id, int n) {
  WidgetState* ws = qqwgst("swglis");
  WidgetEntry* e = target(ws, id, {kWgList, kWgDropList});
  if (!e || e->state == 1) return;
  const int64_t h = ws->windows[index_of(ws, e)];
  if (n < 0 || n > qqxwli(h)) {
    qqwgmb("Not allowed value", ws->caption);
    return;
  }
  qqxwse(h, n - 1);
  e->data.i = n;
  repaint(h);
}

extern "C" void swgbox(int id, int n) {
  WidgetState* ws = qqwgst("swgbox");
  WidgetEntry* e = target(ws, id, {kWgRadio});
  if (!e || e->state == 1) return;
  const int first = index_of(ws, e);
  if (e->aux.i != first) {
    qqwgmb("Not allowed ID", ws->caption);
    return;
  }
  int pos = 0;
  for (int k = first; k < ws->count && ws->entries[k].type == kWgRadio && ws->entries[k].aux.i == first; ++k) {
    ++pos;
    if (ws->windows[k]) qqxwck(ws->windows[k], pos == n);
    ws->entries[k].data.i = n;
  }
  repaint(ws->windows[first]);
}

extern "C" void swgscl(int id, double value) {
  WidgetState* ws = qqwgst("swgscl");
  if (!ws || qqwgck(ws)) return;
  const int i = id == INT_MIN ? -1 : std::abs(id) - 1;
  WidgetEntry* e = i >= 0 && i < ws->count ? &ws->entries[i] : nullptr;
  if (!e || !(e->type == kWgHScale || e->type == kWgVScale || e->type == kWgDraw)) {
    qqwgmb("Not allowed ID", ws->caption);
    return;
  }
  if (e->state == 1) return;
  if (e->type == kWgDraw) {
    if (!e->data.i || !ws->windows[i]) return;
    const int bar = id < 0 ? 2 : 1;
    int lo = 0, hi = 0;
    qqxwgp(ws->windows[i], bar, &lo, &hi);
    const double v = std::isnan(value) ? lo : std::clamp(value + 0.5, static_cast<double>(lo), static_cast<double>(hi));
    qqxwsp(ws->windows[i], bar, static_cast<int>(v));
    if (PlotContext* ctx = qqgctx()) qqwupd(ctx);
    return;
  }
  if (i + 1 >= ws->count) return;
  const WidgetEntry& label = ws->entries[i + 1];
  const double lo = label.data.f, hi = label.aux.f;
  if (!(value >= lo && value <= hi)) {
    qqwgmb("Value is out of range", ws->caption);
    return;
  }
  const int64_t bar = ws->windows[i];
  int mn = 0, range = 0;
  qqxwgp(bar, 0, &mn, &range);
  const double a = e->type == kWgHScale ? lo : hi, b = e->type == kWgHScale ? hi : lo;
  const int pos = b != a ? static_cast<int>((value - a) * range / (b - a)) : 0;
  if (bar) qqxwsp(bar, 0, pos);
  e->data.f = static_cast<float>(value);
  if (label.state != 2 && ws->windows[i + 1]) {
    char buf[41] = "";
    qqfcha(value, static_cast<int>(e->aux.i), buf, 40, 0);
    char16_t* t = qqwgsw(ws, buf, e->coding);
    if (t) show_text(ws, ws->windows[i + 1], t);
    qqfree(t);
  }
}

extern "C" void swgval(int id, double value) {
  WidgetState* ws = qqwgst("swgval");
  WidgetEntry* e = target(ws, id, {kWgProgress});
  if (!e || e->state == 1 || !e->data.floats) return;
  float* f = e->data.floats;
  if (!(value >= f[0] && value <= f[1])) {
    qqwgmb("Value is out of range", ws->caption);
    return;
  }
  if (static_cast<float>(value) == f[3]) return;
  f[3] = static_cast<float>(value);
  // The bar is painted on its main window; what waits in the queue is
  // dispatched, so a busy script keeps the dialog alive.
  repaint(ws->hwnd);
  qqxwpe();
}

extern "C" void swgint(int id, int value) {
  WidgetState* ws = qqwgst("swgint");
  WidgetEntry* e = target(ws, id, {kWgText, kWgLabelText});
  if (!e || e->state == 1) return;
  char buf[81] = "";
  qqicha(value, buf, 80, 0, 0);
  set_field(ws, e, buf, 80);
}

extern "C" void swgflt(int id, double value, int digits) {
  WidgetState* ws = qqwgst("swgflt");
  WidgetEntry* e = target(ws, id, {kWgText, kWgLabelText});
  if (!e || e->state == 1) return;
  if (digits < -2) {
    qqwgmb("Bad number of digits", ws->caption);
    return;
  }
  char buf[81] = "";
  qqfcha(value, digits == -2 ? qqndig(value) : digits, buf, 80, 0);
  set_field(ws, e, buf, 80);
}

extern "C" void swgtxt(int id, const char* text) {
  WidgetState* ws = qqwgst("swgtxt");
  WidgetEntry* e = target(ws, id, {kWgLabel, kWgCheck, kWgPush, kWgText, kWgScrollText, kWgLabelText, kWgOk, kWgQuit});
  if (!e || e->state == 1) return;
  const int i = index_of(ws, e);
  const int64_t h = ws->windows[i];
  if (e->type == kWgText || e->type == kWgLabelText) {
    set_field(ws, e, text, kWgTextMax);
    return;
  }
  // Labels and push buttons that show a picture keep it.
  const uint32_t style = h ? qqxwsl(h) : 0;
  if ((e->type == kWgLabel && (e->aux.i || (style & (kSsIcon | kSsBitmap)))) ||
      (e->type == kWgPush && (e->aux.i || (style & (kBsIcon | kBsBitmap)))))
    return;
  char16_t* t = qqwgsw(ws, text, e->coding);
  if (!t) return;
  if (e->type == kWgScrollText) {
    if (h) {
      if (e->aux.i > 0 && qqxwli(h) >= e->aux.i) qqxwld(h, 0);
      qqxwad(h, t);
      const int n = qqxwli(h);
      qqxwse(h, n - 1);
      e->data.i = n;
    }
  } else if (h) {
    qqxwst(h, t);
  }
  qqfree(t);
  repaint(h);
}

extern "C" void swgfil(int id, const char* file) {
  WidgetState* ws = qqwgst("swgfil");
  WidgetEntry* e = target(ws, id, {kWgFileField});
  if (!e || e->state == 1) return;
  char16_t* t = qqwgsw(ws, file, e->coding);
  if (!t) return;
  qqucpy(e->data.text, t, kWgTextMax);
  qqfree(t);
  show_text(ws, ws->windows[index_of(ws, e)], e->data.text);
}

namespace {

void own_colour(const char* routine, int id, double r, double g, double b, bool background) {
  WidgetState* ws = qqwgst(routine);
  if (!ws || qqwgck(ws)) return;
  const int i = id > INT_MIN ? id - 1 : -1;
  if (i < 0 || i >= ws->count) {
    qqwgmb("Not allowed ID", ws->caption);
    return;
  }
  WidgetEntry& e = ws->entries[i];
  if (e.state == 1) return;
  const int32_t c = colour_of(r, g, b);
  if (c < 0) {
    qqwgmb("Not allowed parameter", ws->caption);
    return;
  }
  if (background) {
    ws->bgcols[i] = c;
    ws->brushes[i] = static_cast<int64_t>(c) + 1;  // the brush: the colour, + 1
    e.clrflags |= 1;
  } else {
    ws->fgcols[i] = c;
    e.clrflags |= 2;
  }
  repaint(ws->windows[i]);
}

}  // namespace

extern "C" void swgbgd(int id, double r, double g, double b) { own_colour("swgbgd", id, r, g, b, true); }
extern "C" void swgfgd(int id, double r, double g, double b) { own_colour("swgfgd", id, r, g, b, false); }

// ---- Getters ------------------------------------------------------------------------------

extern "C" int gwgatt(int id, const char* key) {
  WidgetState* ws = qqwgst("gwgatt");
  if (!ws || qqwgck(ws)) return -1;
  const int i = id > INT_MIN ? id - 1 : -1;
  if (qqwgid(ws, i)) return -1;
  if (!qqwgky("STAT", 1, key, ws->caption)) return -1;
  const int s = ws->entries[i].state;
  return s == 0 || s == 1 ? s : 2;
}

extern "C" int gwglis(int id) {
  WidgetState* ws = qqwgst("gwglis");
  const WidgetEntry* e = stored(ws, id, {kWgList, kWgDropList});
  return e ? static_cast<int>(e->data.i) : -1;
}

extern "C" int gwgbox(int id) {
  WidgetState* ws = qqwgst("gwgbox");
  if (!ws || qqwgc0(ws)) return -1;
  const int i = id > INT_MIN ? id - 1 : -1;
  if (qqwgit(ws, i, kWgRadio)) return -1;
  return static_cast<int>(ws->entries[i].data.i);
}

extern "C" void gwgsiz(int id, int* nw, int* nh) {
  WidgetState* ws = qqwgst("gwgsiz");
  if (!ws || qqwgc0(ws)) return;
  const int i = id > INT_MIN ? id - 1 : -1;
  if (i < 0 || i >= ws->count || any_of(ws->entries[i].type, {kWgMain, kWgBase, kWgPopup, kWgMenuEntry})) {
    qqwgmb("Not allowed ID", ws->caption);
    return;
  }
  if (nw) *nw = ws->entries[i].width;
  if (nh) *nh = ws->entries[i].height;
}

extern "C" int gwgint(int id) {
  WidgetState* ws = qqwgst("gwgint");
  WidgetEntry* e = stored(ws, id, {kWgText, kWgLabelText});
  if (!e) return 0;
  char* s = field_text(ws, e);
  if (!s) return 0;
  // As atoi reads it, but a number beyond int is held at its end.
  errno = 0;
  const long v = std::strtol(s, nullptr, 10);
  qqfree(s);
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

extern "C" double gwgflt(int id) {
  WidgetState* ws = qqwgst("gwgflt");
  WidgetEntry* e = stored(ws, id, {kWgText, kWgLabelText});
  if (!e) return 0.0;
  char* s = field_text(ws, e);
  if (!s) return 0.0;
  for (char* p = s; *p; ++p)
    if (*p == 'd' || *p == 'D') *p = 'e';
  const double v = std::strtod(s, nullptr);
  qqfree(s);
  return v;
}

extern "C" void gwgtxt(int id, char* ctext) {
  WidgetState* ws = qqwgst("gwgtxt");
  WidgetEntry* e = stored(ws, id, {kWgText, kWgLabelText});
  if (!e || !ctext) return;
  char* s = field_text(ws, e);
  if (!s) return;
  copy_out(ctext, s, e->coding);
  qqfree(s);
}

extern "C" void gwgfil(int id, char* cfile) {
  WidgetState* ws = qqwgst("gwgfil");
  WidgetEntry* e = stored(ws, id, {kWgFileField});
  if (!e || !cfile) return;
  char* s = field_text(ws, e);
  if (!s) return;
  copy_out(cfile, s, e->coding);
  qqfree(s);
}

// ---- Item lists ------------------------------------------------------------------------------

extern "C" char* itmstr(const char* list, int n) {
  WidgetState* ws = qqwgst("itmstr");
  if (!ws) return nullptr;
  char16_t* l = qqwgsw(ws, list, ws->coding);
  if (!l) return nullptr;
  const char16_t sep = static_cast<char16_t>(ws->sepchr);
  int items = 1;
  for (const char16_t* p = l; *p; ++p) items += *p == sep;
  if (n < 1 || n > items) {
    qqfree(l);
    qqwgmb("Not allowed index", ws->caption);
    return nullptr;
  }
  char16_t* p = l;
  for (int k = 1; k < n; ++k) p = std::find(p, p + qqulen(p), sep) + 1;
  char16_t* end = std::find(p, p + qqulen(p), sep);
  *end = 0;
  char* out = qqwgsa(ws, p, ws->coding);
  qqfree(l);
  return out;
}

extern "C" int itmcnt(const char* list) {
  WidgetState* ws = qqwgst("itmcnt");
  if (!ws) return -1;
  char16_t* l = qqwgsw(ws, list, ws->coding);
  if (!l) return -1;
  int n = 1;
  for (const char16_t* p = l; *p; ++p) n += *p == static_cast<char16_t>(ws->sepchr);
  qqfree(l);
  return n;
}

extern "C" void itmcat(char* list, const char* item) {
  WidgetState* ws = qqwgst("itmcat");
  if (!ws || !list) return;
  ws->outcoding = ws->coding;
  int L = trimmed(list);
  const int n = trimmed(item);
  if (L > 0) list[L++] = static_cast<char>(ws->sepchr);
  if (n > 0) std::memcpy(list + L, item, static_cast<size_t>(n));
  list[L + n] = 0;
}

extern "C" void itmncat(char* list, int nmax, const char* item) {
  WidgetState* ws = qqwgst("itmncat");
  if (!ws || !list) return;
  ws->outcoding = ws->coding;
  int L = trimmed(list);
  const int n = trimmed(item);
  // Room for characters before the terminating zero (64 bits: nmax may be
  // the smallest int).
  const int64_t room = static_cast<int64_t>(nmax) - 1;
  if (static_cast<int64_t>(L) + n + 2 > nmax) qqwgmb("Not enough space in first parameter", "itmncat");
  if (L >= 1 && L < room) list[L++] = static_cast<char>(ws->sepchr);
  for (int k = 0; k < n && L < room; ++k) list[L++] = item[k];
  // A buffer of no room keeps its text: the end of the list is where it
  // stood.
  list[L] = 0;
}
