// The modal dialogs, usable with or without an open dialog: message boxes,
// the Yes/No question, the list selection, the text input and the file
// selection, and dwgerr (how the last list, text or file dialog ended).
// The list and text dialogs are dialog windows of their own with three
// temporary entries after the current ones (a list or text field, OK and
// Cancel), given back when the dialog returns, so the identifiers of an
// enclosing dialog stay as they were.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "platform/window_system.h"
#include "talvek.h"
#include "widgets/widget_items.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"

namespace talvek {

namespace {

// A converted text that frees itself.
struct Text16 {
  char16_t* p = nullptr;
  Text16(WidgetState* ws, const char* s) : p(qqwgsw(ws, s, ws->coding)) {}
  ~Text16() { qqfree(p); }
  Text16(const Text16&) = delete;
  Text16& operator=(const Text16&) = delete;
};

std::string utf8(WidgetState* ws, const char16_t* t) {
  const uint8_t keep = ws->outcoding;
  char* s = qqwgsa(ws, t ? t : u"", 1);
  ws->outcoding = keep;
  std::string out = s ? s : "";
  qqfree(s);
  return out;
}

std::vector<std::u16string> split(const char16_t* t, char16_t sep) {
  std::vector<std::u16string> out(1);
  for (const char16_t* p = t; *p; ++p) {
    if (*p == sep) out.emplace_back();
    else out.back() += *p;
  }
  return out;
}

// The box text: every separator becomes a line break.
std::string box_text(WidgetState* ws, const char16_t* t) {
  std::u16string s = t;
  for (char16_t& c : s)
    if (c == static_cast<char16_t>(ws->sepchr)) c = u'\n';
  return utf8(ws, s.c_str());
}

std::string caption_of(WidgetState* ws) {
  if (!ws->titled) ws->maintitle[0] = 0;
  return utf8(ws, ws->maintitle);
}

// The dialog windows of the list and text dialogs: closing destroys them
// (they have no entry of their own); everything else is the dialog
// procedure's.
int64_t modal_proc(int64_t h, int msg, int64_t wp, int64_t lp) {
  if (msg == kWmClose) return qqxwdf(h, msg, wp, lp);
  return qqwgpr(h, msg, wp, lp);
}

// The common frame of the list and text dialogs: the window with its
// prompt lines and the three entries (the list or text field of the given
// type, OK, Cancel); y gets the place below the prompt.
struct Modal {
  int64_t frame = 0;
  int64_t before = 0;  // the window in front before the dialog
  int first = 0;  // index of the first temporary entry
  int w = 0, y = 0;
};

bool open_modal(WidgetState* ws, const char16_t* prompt, int rows, int field_type, Modal* m) {
  const std::vector<std::u16string> lines = split(prompt, static_cast<char16_t>(ws->sepchr));
  qqwgrc(ws);
  const WidgetMetrics mt = qqwgmt();
  m->w = qqwgw0(ws);
  const int ww = m->w + 2 * ws->hmarg + 2 * mt.framew;
  const int wh = (static_cast<int>(lines.size()) + rows) * ws->lineh + 2 * (ws->vmarg + mt.frameh + mt.caption) +
                 ws->vgap;
  if (qqwgad(ws, 3)) return false;
  m->before = qqxfrn();
  m->frame = qqxwcr({kWcFrame, 0, ws->titled ? ws->maintitle : u"", (mt.width - ww) / 2, (mt.height - wh) / 2, ww, wh,
                     0, -1, modal_proc, 0, nullptr});
  if (!m->frame) {
    qqwgmb("Not enough memory", ws->caption);
    return false;
  }
  m->y = ws->vmarg;
  for (const auto& line : lines) {
    qqxwcr({kWcStatic, 0, line.c_str(), ws->hmarg, m->y, m->w, ws->lineh, m->frame, -1, nullptr, 0, nullptr});
    m->y += ws->lineh;
  }
  m->first = ws->count;
  const int parent = ws->level > 0 ? ws->mains[ws->level - 1] - 1 : 0;
  for (int type : {field_type, static_cast<int>(kWgDialogOk), static_cast<int>(kWgCancel)}) {
    qqwgin(ws, parent, type);
    ws->entries[ws->count].clrflags = 0;
    ws->count += 1;
  }
  return true;
}

// The OK and Cancel buttons at the height by, then the dialog's loop.
// Returns with the window gone and okhit telling how it ended.
void run_modal(WidgetState* ws, Modal* m, int by, int64_t focus_control) {
  const int bw = 8 * ws->charw, bh = static_cast<int>(1.5 * ws->lineh);
  const int64_t ok = qqxwcr({kWcButton, 0, u"OK", ws->hmarg + ws->charw, by, bw, bh, m->frame, m->first + 1, nullptr, 0,
                             nullptr});
  const int64_t cancel = qqxwcr({kWcButton, 0, u"Cancel", ws->hmarg + m->w - 9 * ws->charw, by, bw, bh, m->frame,
                                 m->first + 2, nullptr, 0, nullptr});
  ws->windows[m->first + 1] = ok;
  ws->windows[m->first + 2] = cancel;
  for (int k = 0; k < 3; ++k) {
    const int64_t c = ws->windows[m->first + k];
    if (c) ws->oldprocs[m->first + k] = qqxwpr(c, qqwgsp);
  }
  const int64_t f = focus_control ? focus_control : ok;
  if (f) {
    qqxwfc(f);
    ws->focus = f == ok ? m->first + 1 : m->first;
  }
  qqxwsh(m->frame, 1);
  qqxwpt(m->frame);
  ws->okhit = 0;
  ws->loops += 1;
  int got;
  while ((got = qqxwgt()) > 0) {
  }
  ws->loops -= 1;
  if (got < 0 && qqxwex(m->frame)) {
    // No events left: the dialog ends as if closed with OK.
    qqwgrd(ws);
    ws->okhit = 1;
    ws->exitclose = 0;
    ws->destroy = 1;
    qqxwds(m->frame);
    ws->destroy = 0;
  }
}

void close_modal(WidgetState* ws, Modal* m) {
  // The window that was in front before (a dialog that opened this one)
  // is in front again.
  if (m->before && qqxexs(m->before)) qqxfoc(m->before);
  qqwgfd(ws, m->first);
  for (int k = m->first; k < m->first + 3; ++k) ws->windows[k] = 0;
  ws->count = m->first;
  ws->focus = 0;
}

}  // namespace

}  // namespace talvek

using namespace talvek;

namespace {

void message_box(const char* routine, const char* text) {
  WidgetState* ws = qqwgst(routine);
  if (!ws) return;
  Text16 t(ws, text);
  if (!t.p) return;
  const std::string caption = caption_of(ws);
  qqxwmb(caption.c_str(), box_text(ws, t.p).c_str());
}

}  // namespace

extern "C" void msgbox(const char* text) { message_box("msgbox", text); }
extern "C" void dwgmsg(const char* text) { message_box("dwgmsg", text); }

extern "C" int dwgbut(const char* text, int ival) {
  WidgetState* ws = qqwgst("dwgbut");
  if (!ws) return -1;
  Text16 t(ws, text);
  if (!t.p) return -1;
  const std::string caption = caption_of(ws);
  return qqxwyn(caption.c_str(), box_text(ws, t.p).c_str(), ival != 0);
}

extern "C" int dwgerr(void) {
  WidgetState* ws = qqwgst("dwgerr");
  return ws ? ws->dlgstat : -1;
}

extern "C" int dwglis(const char* prompt, const char* list, int isel) {
  WidgetState* ws = qqwgst("dwglis");
  if (!ws) return isel;
  Text16 p(ws, prompt);
  Text16 l(ws, list);
  if (!p.p || !l.p) return isel;
  const std::vector<std::u16string> items = split(l.p, static_cast<char16_t>(ws->sepchr));
  const int n = static_cast<int>(items.size());
  if (isel < 1 || isel > n) {
    qqwgmb("Selected list element out of range", "dwglis");
    isel = 1;
  }
  const int v = std::min(n + 1, 12);
  Modal m;
  if (!open_modal(ws, p.p, v + 1, kWgList, &m)) return isel;
  WidgetEntry& e = ws->entries[m.first];
  e.data.i = isel;
  const int64_t box = qqxwcr({kWcListBox, kWsBorder | kWsVScroll, u"", ws->hmarg, m.y + ws->vgap, m.w,
                              v * ws->lineh, m.frame, m.first, nullptr, 0, nullptr});
  ws->windows[m.first] = box;
  e.width = m.w;
  e.height = v * ws->lineh;
  for (const auto& it : items) qqxwad(box, it.c_str());
  qqxwse(box, isel - 1);
  run_modal(ws, &m, m.y + ws->vgap + v * ws->lineh, 0);
  const int chosen = static_cast<int>(ws->entries[m.first].data.i);
  const bool ok = ws->okhit == 1;
  close_modal(ws, &m);
  ws->dlgstat = ok ? 0 : 1;
  return ok ? chosen : isel;
}

extern "C" char* dwgtxt(const char* prompt, const char* text) {
  WidgetState* ws = qqwgst("dwgtxt");
  if (!ws) return nullptr;
  Text16 p(ws, prompt);
  Text16 t(ws, text);
  if (!p.p || !t.p) return nullptr;
  auto* result = static_cast<char16_t*>(qqcall(kWgTextMax + 1, sizeof(char16_t)));
  auto* field = static_cast<char16_t*>(qqcall(kWgTextMax + 1, sizeof(char16_t)));
  if (!result || !field) {
    qqfree(result);
    qqfree(field);
    qqwgmb("Not enough memory", "dwgtxt");
    return nullptr;
  }
  qqucpy(result, t.p, kWgTextMax);
  Modal m;
  if (!open_modal(ws, p.p, 4, kWgDialogText, &m)) {
    qqfree(result);
    qqfree(field);
    return nullptr;
  }
  WidgetEntry& e = ws->entries[m.first];
  e.data.text = field;  // given back with the entries
  e.aux.i = 0;          // no verify mask
  const int64_t edit = qqxwcr({kWcEdit, kWsBorder, u"", ws->hmarg, m.y + ws->vgap, m.w, 3 * ws->lineh / 2, m.frame,
                               m.first, nullptr, 0, nullptr});
  ws->windows[m.first] = edit;
  e.width = m.w;
  e.height = 3 * ws->lineh / 2;
  if (edit) {
    ws->tabbusy = 1;
    qqxwst(edit, result);
    ws->tabbusy = 0;
    qqucpy(field, result, kWgTextMax);
  }
  run_modal(ws, &m, m.y + ws->vgap + static_cast<int>(2.5 * ws->lineh), edit);
  const bool ok = ws->okhit == 1;
  if (ok) qqucpy(result, ws->entries[m.first].data.text, kWgTextMax);
  close_modal(ws, &m);
  ws->dlgstat = ok ? 0 : 1;
  char* out = qqwgsa(ws, result, ws->coding);
  qqfree(result);
  return out;
}

extern "C" char* dwgfil(const char* prompt, const char* file, const char* mask) {
  WidgetState* ws = qqwgst("dwgfil");
  if (!ws) return nullptr;
  Text16 p(ws, prompt);
  Text16 f(ws, file);
  Text16 k(ws, mask);
  if (!p.p || !f.p || !k.p) return nullptr;
  auto* name = static_cast<char16_t*>(qqcall(kWgTextMax + 1, sizeof(char16_t)));
  if (!name) {
    qqwgmb("Not enough memory", "dwgfil");
    return nullptr;
  }
  qqucpy(name, f.p, kWgTextMax);
  qqwgrc(ws);
  // The filter: description and pattern pairs joined by '+'.
  const std::string m8 = utf8(ws, k.p);
  const std::string filter = ws->maskmode == 1 ? m8 : "Mask (" + m8 + ")+" + m8 + "+All Files (*.*)+*.*";
  const int len = qqulen(name);
  const bool folder = len > 0 && name[len - 1] == u'\\';
  qqxwlg(std::string("file dialog ") + (ws->filsave ? "save" : "open") + (ws->dlgtop ? " topmost" : "") +
         (folder ? " in folder " : " with file ") + utf8(ws, name));
  std::string chosen = utf8(ws, name);  // where the dialog of a real display starts
  const bool got = qqxwfd(utf8(ws, p.p).c_str(), filter.c_str(), &chosen);
  if (got) {
    // Answers are UTF-8 texts.
    char16_t* c = qqwgsw(ws, chosen.c_str(), 1);
    if (c) qqucpy(name, c, kWgTextMax);
    qqfree(c);
  }
  ws->dlgstat = got ? 0 : 1;
  char* out = qqwgsa(ws, name, ws->coding);
  qqfree(name);
  return out;
}
