// The headless dialog controls: records of frames and controls, their
// default procedures, menus, the loop, user actions, answers and the
// transcript. Procedures are always called without the lock held, so a
// procedure may make, destroy, send or post. Painting is in
// widget_paint.cpp.
#include "widgets/widget_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/window_system.h"
#include "widgets/widget_system_internal.h"

namespace talvek {

namespace wsys {

// The pointer is deliberately not deleted, so late log lines and calls during process exit still
// find their data. The function takes no lock: callers lock l.lock before they touch the maps, the
// focus or the transcript.
Layer& layer() {
  static Layer* l = new Layer;  // lives to the end of the process
  return *l;
}

// Call with the lock held. The pointer is good only until the lock is released, because qqxwds on
// another thread may erase the record after that; keep the handle, not the pointer.
Ctl* find(Layer& l, int64_t h) {
  auto it = l.ctls.find(h);
  return it == l.ctls.end() ? nullptr : it->second.get();
}

// Maps a window of the window system back to its frame by a linear scan, with the lock held by the
// caller. Draw widgets also carry a sysid, hence the test of the kind.
Ctl* frame_of_sys(Layer& l, int64_t sysid) {
  for (auto& [h, c] : l.ctls)
    if (c->kind == kWcFrame && c->sysid == sysid) return c.get();
  return nullptr;
}

namespace {
bool band_forced = false;
}  // namespace

// Whether frames reserve room for a menu bar above the client area: when a real display is ready,
// or when force_band asks for it without one.
bool banded() { return band_forced || qqxrdy(); }
void force_band(bool on) { band_forced = on; }

std::string utf8_of(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    // A high surrogate followed by a low one becomes a single code point: D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80. A surrogate without its partner
    // falls through to the three-byte form.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 63));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | ((c >> 6) & 63));
      out += static_cast<char>(0x80 | (c & 63));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | ((c >> 12) & 63));
      out += static_cast<char>(0x80 | ((c >> 6) & 63));
      out += static_cast<char>(0x80 | (c & 63));
    }
  }
  return out;
}

// UTF-8 text into UTF-16 units (a bad byte stands for itself).
std::u16string utf16_of(const char* s) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    uint32_t c = *p;
    // The lead byte tells how many continuation bytes follow, and the mask below keeps its payload
    // bits. E2 82 AC: more is 2, c becomes 2, then 0x82, then 0x20AC.
    int more = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    ++p;
    // Stops at the first byte that is no continuation byte. The terminating zero is such a byte,
    // so a sequence cut short at the end of the text does not read past it.
    for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) c = c << 6 | (*p & 63);
    // The reverse of the pairing in utf8_of: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits
    // give D83D and lower ten bits DE00.
    if (c >= 0x10000 && c < 0x110000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace wsys

using namespace wsys;

namespace {

struct Posted {
  int64_t h;
  int msg;
  int64_t wp, lp;
};

struct PerThread {
  std::deque<Posted> posted;
};

// Each thread has its own queue, so a posted message is delivered by a loop on the thread that
// posted it, whichever thread made the control.
thread_local PerThread per_thread;
// Set by say while qqxget runs and read by qqxwgt straight afterwards; per thread, so that loops
// on two threads do not end each other.
thread_local bool events_ran_out = false;

void (*exit_hook)() = nullptr;

// ---- Transcript -----------------------------------------------------------------

void log_line(const std::string& line) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  l.transcript += line;
  l.transcript += '\n';
  // The environment is asked once per process, at the first line logged; setting the variable
  // later has no effect. The file is opened for appending, so several runs can share it.
  if (!l.logfile_tried) {
    l.logfile_tried = true;
    if (const char* name = std::getenv("TALVEK_TRANSCRIPT"); name && *name) l.logfile = std::fopen(name, "a");
  }
  if (l.logfile) {
    std::fputs(line.c_str(), l.logfile);
    std::fputc('\n', l.logfile);
    // Flushed after each line so that the file is complete up to the last event even if the
    // process ends abruptly.
    std::fflush(l.logfile);
  }
}

// ---- Records ----------------------------------------------------------------------

template <typename F, typename R>
R with(int64_t h, F f, R none) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  Ctl* c = find(l, h);
  return c ? f(*c) : none;
}

// Copies the procedure out of the record so that qqxwsn can call it after the lock is released.
WgProc proc_of(int64_t h) { return with(h, [](Ctl& c) { return c.proc; }, static_cast<WgProc>(nullptr)); }

// Tells the parent that something happened to control h. The low word of wp is the identifier, the
// next word the code, and lp the control's handle: identifier 5 with code 2 gives wp 0x20005.
// Parent and identifier are copied first because the send must happen unlocked.
void notify(int64_t h, int code) {
  int64_t parent = 0;
  int id = 0;
  with(h, [&](Ctl& c) { return (parent = c.parent, id = c.id, 0); }, 0);
  if (parent) qqxwsn(parent, kWmCommand, (id & 0xFFFF) | static_cast<int64_t>(code) << 16, h);
}

bool focusable_kind(int kind) {
  return kind == kWcButton || kind == kWcEdit || kind == kWcListBox || kind == kWcComboBox;
}

// ---- The bridge from window-system events to frame messages ------------------------

// The control of the frame (or its descendants) with a control identifier.
int64_t control_by_id(int64_t frame, int id) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  int64_t found = 0;
  for (auto& [h, c] : l.ctls) {
    if (c->kind == kWcFrame || c->kind == kWcClient || c->id != id) continue;
    int64_t top = c->parent;
    // Climbs until top holds the handle of the enclosing frame. If a parent on the way no longer
    // exists, top keeps that dead handle and does not match the frame.
    for (Ctl* p = find(l, top); p && p->kind != kWcFrame; p = find(l, p->parent)) top = p->parent;
    if (top == frame && (!found || h > found)) found = h;
  }
  return found;
}

std::string key_name(int code) {
  // The low 16 bits are the key and bit 16 is Shift, the packing that script_words uses for STAB.
  const int k = code & 0xFFFF;
  std::string s = k == kWkTab ? "TAB" : k == kWkReturn ? "RETURN" : k == kWkEscape ? "ESC" : std::to_string(k);
  return (code & 0x10000 ? "shift+" : "") + s;
}

// The table a control is or lies in; 0 for other controls.
int64_t table_of(int64_t c) {
  if (qqxwkd(c) == kWcTable) return c;
  const int64_t p = qqxwpa(c);
  return p && qqxwkd(p) == kWcTable ? p : 0;
}

// Actions on a table go to its focused cell, or to its first cell.
int64_t table_target(int64_t c) {
  const int64_t t = table_of(c);
  if (!t) return c;
  const int64_t f = qqxwgf();
  if (f && qqxwpa(f) == t) return f;
  const std::vector<int64_t> cells = qqxwch(t);
  // A table without cells stands for itself, so the caller still gets a control it can test for
  // being shown and enabled.
  return cells.empty() ? t : cells.front();
}

// A click on a table cell, or a request to a table's own scroll bar.
void table_action(int64_t frame, int action, int a, int b) {
  // Identifiers in user actions count from 1 while control identifiers count from 0, hence a - 1.
  // A cell's identifier is accepted too, since table_of goes up to its table.
  const int64_t t = table_of(control_by_id(frame, a - 1));
  if (!t) {
    log_line("  no table " + std::to_string(a));
    return;
  }
  if (action == kUaTableScroll) {
    // Unpacks what the tscroll word packed: code in bits 0 to 7, position in bits 8 to 23,
    // direction in bit 24. "tscroll 3 v 5 40" arrives as b = 0x01002805 and is sent as a vertical
    // scroll with wp 0x280005. lp is 0 because no separate bar control is involved.
    qqxwsn(t, b >> 24 & 1 ? kWmVScroll : kWmHScroll, (b & 255) | static_cast<int64_t>(b >> 8 & 0xFFFF) << 16, 0);
    return;
  }
  // The table's procedure turns row and column into a cell handle. The answer is checked with
  // qqxwex as well, because it comes from a replaceable procedure.
  const int64_t cell = qqxwsn(t, kWmTableCell, b & 0xFFFF, b >> 16 & 0xFFFF);
  if (!cell || !qqxwex(cell)) {
    log_line("  no cell " + std::to_string(b & 0xFFFF) + " " + std::to_string(b >> 16 & 0xFFFF));
    return;
  }
  // The state tested is that of the table, not of the single cell.
  bool usable = false;
  with(t, [&](Ctl& x) { return (usable = x.shown && x.enabled, 0); }, 0);
  if (!usable) {
    log_line("  control " + std::to_string(a) + " is inactive or hidden");
    return;
  }
  // Focus moves before the click and only when it changes, so the cell gets no second kWmSetFocus.
  // Later typing aimed at the table then reaches this cell through table_target.
  if (qqxwgf() != cell) qqxwfc(cell);
  qqxwsn(cell, kWmLButtonDown, 0, 0);
  qqxwsn(cell, kWmLButtonUp, 0, 0);
}

// Plays one user action on a frame. The event line is logged before anything is sent, so the
// transcript shows the cause ahead of its effects. Actions on the frame itself are dealt with
// first; the rest need a control that exists, is shown and is enabled, or they end with a logged
// reason.
void user_action(int64_t frame, int action, int a, int b) {
  std::string line;
  switch (action) {
    case kUaClick: line = "click " + std::to_string(a); break;
    case kUaType: line = "type " + std::to_string(a) + " '" + utf8_of(std::u16string(1, char16_t(b))) + "'"; break;
    case kUaKey: line = "key " + std::to_string(a) + " " + key_name(b); break;
    case kUaSelect: line = "select " + std::to_string(a) + " " + std::to_string(b); break;
    case kUaDouble: line = "dclick " + std::to_string(a) + " " + std::to_string(b); break;
    case kUaScroll: line = "scroll " + std::to_string(a) + " " + std::to_string(b & 255) + " " + std::to_string(b >> 8); break;
    case kUaVScroll: line = "vscroll " + std::to_string(b & 255) + " " + std::to_string(b >> 8); break;
    case kUaWheel: line = "wheel " + std::to_string(a) + " " + std::to_string(b); break;
    case kUaMenu: line = "menu " + std::to_string(a); break;
    case kUaMaximize: line = "maximize " + std::to_string(a) + " " + std::to_string(b); break;
    case kUaCell: line = "cell " + std::to_string(a) + " " + std::to_string(b & 0xFFFF) + " " + std::to_string(b >> 16); break;
    case kUaTableScroll:
      line = "tscroll " + std::to_string(a) + (b >> 24 & 1 ? " v " : " h ") + std::to_string(b & 255) + " " +
             std::to_string(b >> 8 & 0xFFFF);
      break;
    default: return;
  }
  log_line("event " + line);
  if (action == kUaMenu) {
    // A menu choice carries lp 0, whereas notify passes the control's handle there, so a frame
    // procedure can tell the two kinds of command apart.
    qqxwsn(frame, kWmCommand, a & 0xFFFF, 0);
    return;
  }
  if (action == kUaMaximize) {
    const int64_t sys = qqxwsy(frame);
    // The window is made higher by the menu band while the record keeps the client size. Both are
    // updated before kWmSize is sent, so a procedure that reads the size while laying out its
    // children sees the new one.
    qqxmov(sys, 0, 0, a, b + with(frame, [](Ctl& c) { return c.band; }, 0));
    with(frame, [&](Ctl& c) { return (c.x = 0, c.y = 0, c.w = a, c.h = b, 0); }, 0);
    qqxwsn(frame, kWmSize, 2, (a & 0xFFFF) | static_cast<int64_t>(b & 0xFFFF) << 16);
    return;
  }
  // The frame's own bars: hscroll comes as kUaScroll with -1 in place of a control. "hscroll 4
  // 120" gives b = 4 | 120 << 8 = 30724, which splits again into code 4 and position 120.
  if ((action == kUaScroll && a == -1) || action == kUaVScroll) {
    const int pos = b >> 8;
    qqxwsn(frame, action == kUaVScroll ? kWmVScroll : kWmHScroll, (b & 255) | static_cast<int64_t>(pos) << 16, 0);
    return;
  }
  if (action == kUaWheel) {
    // The wheel point is this fixed one unless a control is named and found; then it is the
    // control's middle, for example x 100 and width 80 give 140.
    int r[4] = {32000, 32000, 0, 0};
    if (a > 0) {
      const int64_t c = control_by_id(frame, a - 1);
      if (c && qqxwsr(c, r)) {
        r[0] += r[2] / 2;
        r[1] += r[3] / 2;
      }
    }
    // Only the sign of b counts: each event is a single notch of 120, and 0 counts as a positive
    // one.
    const int delta = b < 0 ? -120 : 120;
    qqxwsn(frame, kWmMouseWheel, static_cast<int64_t>(delta) << 16,
           (r[0] & 0xFFFF) | static_cast<int64_t>(r[1] & 0xFFFF) << 16);
    return;
  }
  if (action == kUaCell || action == kUaTableScroll) {
    table_action(frame, action, a, b);
    return;
  }
  // A table's identifier names the cell that has the focus (else its first).
  const int64_t c = table_target(control_by_id(frame, a - 1));
  if (!c) {
    log_line("  no control " + std::to_string(a));
    return;
  }
  bool usable = false;
  int kind = 0;
  with(c, [&](Ctl& x) { return (usable = x.shown && x.enabled, kind = x.kind, 0); }, 0);
  if (!usable) {
    log_line("  control " + std::to_string(a) + " is inactive or hidden");
    return;
  }
  // Kinds that can be typed into or pressed get the focus before the action, as they would from a
  // real click; statics, scroll bars and draw widgets leave it where it was.
  if (focusable_kind(kind) && qqxwgf() != c) qqxwfc(c);
  switch (action) {
    case kUaClick:
      if (kind == kWcDraw) {
        int r[4], f[4];
        if (qqxwsr(c, r) && qqxwsr(frame, f)) {
          // A draw widget has its own window, so the click is reported to the frame as a parent
          // notification at the widget's middle, relative to the frame. Widget at screen x 150,
          // frame at 100, width 60: x is 80.
          const int x = r[0] - f[0] + r[2] / 2, y = r[1] - f[1] + r[3] / 2;
          qqxwsn(frame, kWmParentNotify, kWmLButtonDown, (x & 0xFFFF) | static_cast<int64_t>(y & 0xFFFF) << 16);
        }
        return;
      }
      qqxwsn(c, kWmLButtonDown, 0, 0);
      qqxwsn(c, kWmLButtonUp, 0, 0);
      return;
    case kUaType: qqxwsn(c, kWmChar, b & 0xFFFF, 0); return;
    // Shift goes into bit 0 of lp, the same place where the bridge puts it for real key events, so
    // procedures need one test for both.
    case kUaKey: qqxwsn(c, kWmKeyDown, b & 0xFFFF, b >> 16 & 1); return;
    case kUaSelect:
    case kUaDouble: {
      int n = 0;
      with(c, [&](Ctl& x) { return n = static_cast<int>(x.items.size()); }, 0);
      // Items count from 1 for the user and from 0 in qqxwse: "select 4 1" chooses index 0 of
      // widget 4. An empty list has n = 0 and refuses each number.
      if (b < 1 || b > n) {
        log_line("  no item " + std::to_string(b));
        return;
      }
      if (action == kUaSelect) {
        qqxwse(c, b - 1);
        // qqxwse changes the record silently, so the notification a real click would cause is sent
        // here, after the new choice is in place.
        notify(c, kind == kWcComboBox ? kCbnSelChange : kLbnSelChange);
      } else {
        notify(c, kLbnDblClk);
      }
      return;
    }
    case kUaScroll: {
      int64_t parent = qqxwpa(c);
      const bool vert = qqxwsl(c) & kSbsVert;
      // A scroll bar control does not handle the request itself: its parent gets it, with the
      // bar's handle in lp to tell it from the frame's own bars.
      qqxwsn(parent, vert ? kWmVScroll : kWmHScroll, (b & 255) | static_cast<int64_t>(b >> 8) << 16, c);
      return;
    }
    default: return;
  }
}

// Event handler that qqxwcr gives to each frame window. It translates a window-system event into
// frame messages and returns 1 when it took the event, 0 when the window is no frame of this layer
// or the kind is not handled. The lock is held only for the lookup, because the sends below call
// procedures.
int bridge(const WinEvent& ev) {
  int64_t frame = 0;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    if (Ctl* f = frame_of_sys(l, ev.win)) frame = f->handle;
  }
  if (!frame) return 0;
  switch (ev.kind) {
    case kEvClose:
      log_line("event close");
      qqxwsn(frame, kWmClose, 0, 0);
      return 1;
    case kEvSize: {
      // The window holds the menu bar above the client area.
      const int band = with(frame, [](Ctl& c) { return c.band; }, 0);
      // The record holds the client size without the band: with a band of 20, a window 300 high
      // gives a client height of 280. At least 1 remains when the window is lower than its band.
      const int h = std::max(ev.b - band, 1);
      log_line("event resize " + std::to_string(ev.a) + " " + std::to_string(h));
      with(frame, [&](Ctl& c) { return (c.w = ev.a, c.h = h, 0); }, 0);
      qqxwsn(frame, kWmSize, 0, (ev.a & 0xFFFF) | static_cast<int64_t>(h & 0xFFFF) << 16);
      return 1;
    }
    case kEvExitSize: qqxwsn(frame, kWmExitSizeMove, 0, 0); return 1;
    case kEvPaint: qqxwpt(frame); return 1;
    case kEvKeyDown:
    case kEvChar: {
      // key_input has the first say; only keys it does not take are passed to the focused control.
      if (key_input(frame, ev)) return 1;
      // Keys of the window go to the control that has the focus (with
      // Shift in bit 0 of lp, Ctrl in bit 1).
      const int64_t f = qqxwgf();
      // The layer has one focus for all its frames, so a key is dropped when the focused control
      // belongs to another frame.
      if (f && qqxwtp(f) == frame) {
        if (ev.kind == kEvKeyDown) qqxwsn(f, kWmKeyDown, ev.a, ev.b & (kModShift | kModControl));
        else if (ev.a >= 32 || ev.a == 8) qqxwsn(f, kWmChar, ev.a, 0);
      }
      return 1;
    }
    case kEvLeftDown:
    case kEvLeftUp:
    case kEvMouseMove:
    case kEvWheel:
      return pointer_input(frame, ev) ? 1 : 0;
    default:
      // User actions travel through the ordinary event queue as kinds above kEvWidgetBase.
      // kUaTableScroll is the upper bound here, so an action numbered beyond it would need this
      // test widened.
      if (ev.kind > kEvWidgetBase && ev.kind <= kEvWidgetBase + kUaTableScroll) {
        user_action(frame, ev.kind - kEvWidgetBase, ev.a, ev.b);
        return 1;
      }
      return 0;
  }
}

// ---- Script words ---------------------------------------------------------------

bool script_words(const char* line, ScriptEmit emit) {
  // The widths in the scan formats, 15 and 63, are one less than these buffers to leave room for
  // the terminating zero; change them together.
  char word[16] = {}, arg[64] = {};
  int n1 = 0, n2 = 0, n3 = 0;
  if (std::sscanf(line, "%15s", word) != 1) return false;
  const std::string w = word;
  const char* rest = line + std::strspn(line, " \t");
  rest += std::strlen(word);
  rest += std::strspn(rest, " \t");
  auto ev = [&](int action, int a, int b) { emit(kEvWidgetBase + action, 0, a, b); };
  if (w == "answer") {
    std::string text = rest;
    // Cuts the line end. If nothing else is left, npos + 1 wraps to 0 and the whole text goes,
    // which queues an empty answer.
    text.erase(text.find_last_not_of("\r\n") + 1);
    qqxwan(text.c_str());
    return true;
  }
  if (w == "click" && std::sscanf(rest, "%d", &n1) == 1 && n1 > 0) return ev(kUaClick, n1, 0), true;
  if (w == "type" && std::sscanf(rest, "%d", &n1) == 1 && n1 > 0) {
    const char* text = rest + std::strspn(rest, "0123456789");
    // Only one blank separates the number from the text; further blanks are typed. "type 4  ab"
    // with two blanks types a blank, a and b.
    if (*text == ' ' || *text == '\t') ++text;
    std::string t = text;
    t.erase(t.find_last_not_of("\r\n") + 1);
    // One event per UTF-16 unit, so a character beyond FFFF arrives as two events, high surrogate
    // first.
    for (char16_t u : utf16_of(t.c_str())) ev(kUaType, n1, u);
    return true;
  }
  if (w == "wkey" && std::sscanf(rest, "%d %63s", &n1, arg) == 2 && n1 > 0) {
    const std::string k = arg;
    const int code = k == "TAB" ? kWkTab : k == "STAB" ? (kWkTab | 0x10000) : k == "RETURN" ? kWkReturn
                     : k == "ESC" ? kWkEscape : 0;
    if (!code) return false;
    return ev(kUaKey, n1, code), true;
  }
  if ((w == "select" || w == "dclick") && std::sscanf(rest, "%d %d", &n1, &n2) == 2 && n1 > 0)
    return ev(w == "select" ? kUaSelect : kUaDouble, n1, n2), true;
  // The position may be left out and is then 0. The code must fit in 8 bits because the position
  // is packed above it: "scroll 3 4 50" gives b = 4 | 50 << 8 = 12804.
  if (w == "scroll" && std::sscanf(rest, "%d %d %d", &n1, &n2, &n3) >= 2 && n1 > 0 && n2 >= 0 && n2 < 256)
    return ev(kUaScroll, n1, n2 | n3 << 8), true;
  if ((w == "hscroll" || w == "vscroll") && std::sscanf(rest, "%d %d", &n2, &n3) >= 1 && n2 >= 0 && n2 < 256)
    return ev(w == "hscroll" ? kUaScroll : kUaVScroll, -1, n2 | n3 << 8), true;
  if (w == "wheel" && std::sscanf(rest, "%d %d", &n1, &n2) == 2 && n1 >= 0) return ev(kUaWheel, n1, n2), true;
  if (w == "menu" && std::sscanf(rest, "%63s", arg) == 1) {
    const std::string k = arg;
    if (k == "ok") return ev(kUaMenu, kMenuOk, 0), true;
    if (k == "quit") return ev(kUaMenu, kMenuQuit, 0), true;
    if (k == "help") return ev(kUaMenu, kMenuHelp, 0), true;
    // Menu entries are named by their widget identifier, which counts from 1, while the command
    // carries the index: "menu 6" sends 5. The words above stand for the fixed entries.
    if (std::sscanf(arg, "%d", &n1) == 1 && n1 > 0) return ev(kUaMenu, n1 - 1, 0), true;
    return false;
  }
  // cell ID ROW COLUMN [TEXT]: a click on the cell, then the text typed into it.
  if (w == "cell" && std::sscanf(rest, "%d %d %d", &n1, &n2, &n3) == 3 && n1 > 0 && n2 >= 0 && n3 >= 0 &&
      n2 < 0x8000 && n3 < 0x8000) {
    // Steps over the three numbers again, since the scan above does not tell where it stopped.
    const char* text = rest;
    for (int k = 0; k < 3; ++k) {
      text += std::strspn(text, " \t");
      text += std::strspn(text, "0123456789");
    }
    if (*text == ' ' || *text == '\t') ++text;
    std::string t = text;
    t.erase(t.find_last_not_of("\r\n") + 1);
    // Row in the low word, column in the high word: row 2, column 3 gives 196610. The limit of
    // 0x8000 on the column keeps the packed int positive.
    ev(kUaCell, n1, n2 | n3 << 16);
    // These events carry the table's identifier, not the cell's. They reach the right cell because
    // the click just before them gave it the focus.
    for (char16_t u : utf16_of(t.c_str())) ev(kUaType, n1, u);
    return true;
  }
  // tscroll ID h|v CODE [POS]: a scroll request on a table's own bar.
  if (w == "tscroll" && std::sscanf(rest, "%d %63s %d %d", &n1, arg, &n2, &n3) >= 3 && n1 > 0 && n2 >= 0 &&
      n2 < 256 && (std::strcmp(arg, "h") == 0 || std::strcmp(arg, "v") == 0)) {
    // A position outside 16 bits would spill into the direction bit, so it is replaced by 0.
    if (n3 < 0 || n3 > 0xFFFF) n3 = 0;
    return ev(kUaTableScroll, n1, n2 | n3 << 8 | (arg[0] == 'v' ? 1 << 24 : 0)), true;
  }
  if (w == "maximize" && std::sscanf(rest, "%d %d", &n1, &n2) == 2 && n1 > 0 && n2 > 0 && n1 < 16384 && n2 < 16384)
    return ev(kUaMaximize, n1, n2), true;
  return false;
}

// Paints the shown frames of the calling thread again (after an event).
void repaint() {
  std::vector<int64_t> frames;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    for (auto& [h, c] : l.ctls)
      if (c->kind == kWcFrame && c->shown && c->owner == std::this_thread::get_id()) frames.push_back(h);
  }
  for (int64_t f : frames) qqxwpt(f);
}

// With TALVEK_SNAPSHOTS naming a folder, every dialog frame is saved there
// as dialog-N.png (N counts from 1 in the process) when it is destroyed.
void snapshot(int64_t frame) {
  const char* folder = std::getenv("TALVEK_SNAPSHOTS");
  if (!folder || !*folder) return;
  static int n = 0;
  // The number is taken before saving, so a save that fails leaves a gap in the sequence.
  const std::string path = std::string(folder) + "/dialog-" + std::to_string(++n) + ".png";
  // Painted once more first, so that the picture shows the last state of the controls; qqxwds
  // calls this while the children still exist.
  qqxwpt(frame);
  if (qqxwsv(frame, path.c_str()) == 0) log_line("snapshot " + path);
}

// Called at each entry that may lead to reading the event script, so the dialog words are known
// before the first line is parsed. Repeated calls do nothing.
void register_words() {
  static std::once_flag once;
  std::call_once(once, [] { qqxscx(script_words); });
}

// Message sink handed to qqxget and qqxsrd. The notice that events have run out is swallowed and
// becomes a flag, because qqxwgt prints its own wording; the length 21 is that of the prefix and
// must follow it. Other lines go to stderr and the transcript.
void say(const char* line) {
  if (std::strncmp(line, "No window events left", 21) == 0) {
    events_ran_out = true;
    return;
  }
  std::fprintf(stderr, "%s\n", line);
  log_line(line);
}

// A frame on a real display shows its menu bar above the client area: its
// window is that much higher, and windows inside it lie that much lower.
void set_band(int64_t frame) {
  const int band = banded() && !bar_items(frame).empty() ? kMenuBar : 0;
  int64_t sys = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool changed = false;
  with(frame, [&](Ctl& c) {
    changed = c.band != band;
    c.band = band;
    sys = c.sysid;
    x = c.x, y = c.y, w = c.w, h = c.h;
    return 0;
  }, 0);
  if (!changed || !sys) return;
  qqxbnd(sys, band);
  qqxmov(sys, x, y, std::max(w, 1), std::max(h, 1) + band);
}

// The editing keys of a field: Left, Right, Home and End move the caret
// (with Shift they move the end of the selection), Delete removes the
// selection or the character after the caret, Ctrl+A selects everything.
int64_t edit_key(int64_t h, int key, int mods, uint32_t style) {
  bool changed = false;
  bool known = true;
  with(h, [&](Ctl& c) {
    const int n = static_cast<int>(c.text.size());
    int& end = c.selend;
    // qqxwsc stores positions unchecked, so both ends are brought into the text before they are
    // used as indexes.
    end = std::clamp(end, 0, n);
    c.selstart = std::clamp(c.selstart, 0, n);
    const int a = std::min(c.selstart, end), b = std::max(c.selstart, end);
    const bool shift = mods & 1;
    switch (key) {
      case kKeyLeft:
        // Without Shift an existing selection collapses to its left end instead of moving by one.
        // Text "abcd", anchor 1, caret 3: Left puts both at 1, while Shift+Left leaves the anchor
        // and moves the caret to 2.
        end = !shift && a != b ? a : std::max(end - 1, 0);
        // The caret must not rest between the halves of a surrogate pair, so it steps over the low
        // half too; the Right key does the same in its direction.
        if (end > 0 && end < n && c.text[end] >= 0xDC00 && c.text[end] < 0xE000) --end;
        break;
      case kKeyRight:
        end = !shift && a != b ? b : std::min(end + 1, n);
        if (end > 0 && end < n && c.text[end] >= 0xDC00 && c.text[end] < 0xE000) ++end;
        break;
      case kKeyHome: end = 0; break;
      case kKeyEnd: end = n; break;
      case 'A':
        if (!(mods & 2)) {
          known = false;
          return 0;
        }
        c.selstart = 0;
        end = n;
        // Returns past the collapse at the end of the function, which would otherwise undo the
        // selection just made.
        return 0;
      case kKeyDelete: {
        if (style & kEsReadOnly) return 0;
        int e = b;
        // With no selection one character goes, which is two units for a surrogate pair. At the
        // end of the text e equals a, and nothing is changed or notified.
        if (a == b && b < n) e = b + (b + 1 < n && c.text[b] >= 0xD800 && c.text[b] < 0xDC00 ? 2 : 1);
        if (e == a) return 0;
        c.text.erase(a, e - a);
        c.selstart = end = a;
        changed = true;
        return 0;
      }
      default: known = false; return 0;
    }
    // Moving without Shift drags the anchor along, which leaves no selection.
    if (!shift) c.selstart = end;
    return 0;
  }, 0);
  // Sent after with has returned, since the parent's procedure may call back into this layer, and
  // only when the text really changed.
  if (changed) {
    notify(h, kEnUpdate);
    notify(h, kEnChange);
  }
  return known ? 1 : 0;
}

}  // namespace

// ---- Windows and controls ---------------------------------------------------------

int64_t qqxwcr(const WgSpec& spec) {
  register_words();
  Layer& l = layer();
  auto c = std::make_unique<Ctl>();
  c->kind = spec.kind;
  c->style = spec.style;
  c->text = spec.text ? spec.text : u"";
  c->x = spec.x;
  c->y = spec.y;
  c->w = std::max(spec.w, 0);
  c->h = std::max(spec.h, 0);
  c->parent = spec.parent;
  c->id = spec.id;
  c->proc = spec.proc ? spec.proc : qqxwdf;
  c->menu = spec.menu;
  c->owner = std::this_thread::get_id();
  int64_t h;
  {
    std::lock_guard<std::mutex> g(l.lock);
    if (spec.kind != kWcFrame && !find(l, spec.parent)) return 0;
    // Controls and menus draw from the same counter, which is not set back, so a stale handle does
    // not come to name something newer.
    h = c->handle = ++l.next;
    l.ctls[h] = std::move(c);
  }
  if (spec.kind == kWcFrame || spec.kind == kWcDraw) {
    const std::string title = utf8_of(spec.text ? spec.text : u"");
    int x = spec.x, y = spec.y;
    if (spec.kind == kWcDraw) {
      int r[4] = {0, 0, 0, 0};
      qqxwsr(h, r);
      x = r[0];
      y = r[1];
    }
    // Noted before the window is made, because making it may change which window is in front.
    const int64_t front = qqxfrn();
    // A draw widget is shown inside its dialog's window.
    const int64_t within = spec.kind == kWcDraw ? qqxwsy(qqxwtp(h)) : 0;
    // Frames get the bridge as their event handler, draw widgets the one given in the spec. The
    // title is kept in a local string so that its pointer stays valid through the call.
    WindowSpec ws{spec.kind == kWcFrame ? "MainWidget" : "DrawWidget", title.c_str(), x, y,
                  std::max(spec.w, 1), std::max(spec.h, 1), 0, static_cast<uint8_t>(within && qqxrdy() ? 1 : 0), 0,
                  spec.kind == kWcFrame ? bridge : spec.screen, within};
    const int64_t sys = qqxcrt(ws);
    // Takes the record back, so that no control without its window is left behind.
    if (!sys) {
      std::lock_guard<std::mutex> g(l.lock);
      l.ctls.erase(h);
      return 0;
    }
    with(h, [sys](Ctl& x2) { return x2.sysid = sys; }, int64_t{0});
    if (spec.kind == kWcFrame) set_band(h);
    // A draw widget lies inside its dialog: the dialog stays in front.
    if (spec.kind == kWcDraw && front) qqxfoc(front);
  }
  qqxwsn(h, kWmCreate, 0, 0);
  return h;
}

// Destroys h and all below it. The order matters: the snapshot and kWmDestroy come while the
// children are alive, then the children go, then the record, and the system window last, outside
// the lock. An unknown handle is ignored.
void qqxwds(int64_t h) {
  if (!qqxwex(h)) return;
  if (qqxwkd(h) == kWcFrame && qqxwvs(h)) snapshot(h);
  qqxwsn(h, kWmDestroy, 0, 0);
  // Works on a copied list, so erasing records during the recursion does no harm. qqxwch leaves
  // frames out: a frame whose parent is h is not destroyed with it.
  for (int64_t child : qqxwch(h)) qqxwds(child);
  int64_t sys = 0;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    Ctl* c = find(l, h);
    // A procedure called above may already have destroyed h.
    if (!c) return;
    sys = c->sysid;
    if (l.focus == h) l.focus = 0;
    l.ctls.erase(h);
  }
  if (sys) qqxdes(sys);
}

bool qqxwex(int64_t h) { return with(h, [](Ctl&) { return true; }, false); }

// Calls the control's current procedure at once, in the calling thread, and returns its result; 0
// when the control is gone. qqxwps queues instead, for the loop to deliver.
int64_t qqxwsn(int64_t h, int msg, int64_t wp, int64_t lp) {
  const WgProc p = proc_of(h);
  return p ? p(h, msg, wp, lp) : 0;
}

void qqxwps(int64_t h, int msg, int64_t wp, int64_t lp) { per_thread.posted.push_back({h, msg, wp, lp}); }

// Swaps the procedure and returns the former one, null for an unknown handle. The new procedure
// passes on what it does not handle through qqxwcl, which falls back to qqxwdf for null.
WgProc qqxwpr(int64_t h, WgProc proc) {
  return with(h, [proc](Ctl& c) {
    WgProc old = c.proc;
    c.proc = proc;
    return old;
  }, static_cast<WgProc>(nullptr));
}

int64_t qqxwcl(WgProc proc, int64_t h, int msg, int64_t wp, int64_t lp) {
  return proc ? proc(h, msg, wp, lp) : qqxwdf(h, msg, wp, lp);
}

// Default behaviour of each kind, used when no procedure was given or when one passes a message
// on. Kind and style are read once at the start; a handle without a record has kind 0 and ends
// here.
int64_t qqxwdf(int64_t h, int msg, int64_t wp, int64_t lp) {
  int kind = 0;
  uint32_t style = 0;
  with(h, [&](Ctl& c) { return (kind = c.kind, style = c.style, 0); }, 0);
  if (!kind) return 0;
  if (msg == kWmSetText) {
    // lp is a pointer to the caller's text, good only during this call, so the text is copied. It
    // may be null, which empties the control.
    const auto* text = reinterpret_cast<const char16_t*>(lp);
    with(h, [text](Ctl& c) {
      c.text = text ? text : u"";
      c.selstart = c.selend = static_cast<int>(c.text.size());
      return 0;
    }, 0);
    // Setting a field's text from the program notifies the parent just as typing does, so a
    // handler that sets the text must reckon with being called again.
    if (kind == kWcEdit) {
      notify(h, kEnUpdate);
      notify(h, kEnChange);
    }
    return 1;
  }
  switch (kind) {
    case kWcFrame:
    case kWcClient:
      if (msg == kWmClose) qqxwds(h);
      return 0;
    case kWcButton:
      if (msg == kWmLButtonUp) {
        // The mark flips before the notification, so that the parent reads the new state.
        if (style & kBsCheckBox) with(h, [](Ctl& c) { return c.check = c.check ? 0 : 1; }, 0);
        notify(h, kBnClicked);
      }
      return 0;
    case kWcStatic:
      if (msg == kWmLButtonUp && (style & kSsNotify)) notify(h, kStnClicked);
      return 0;
    case kWcEdit:
      if (msg == kWmKeyDown) return edit_key(h, static_cast<int>(wp), static_cast<int>(lp), style);
      if (msg == kWmChar) {
        if (style & kEsReadOnly) return 0;
        const char16_t ch = static_cast<char16_t>(wp);
        if (ch < 32 && ch != 8) return 0;
        with(h, [ch](Ctl& c) {
          const int n = static_cast<int>(c.text.size());
          // Typing replaces the selection: "abcd" with 1 to 3 selected and X typed becomes "aXd",
          // caret at 2. Backspace removes the selection, or the unit before the caret when there
          // is none.
          int a = std::clamp(std::min(c.selstart, c.selend), 0, n), b = std::clamp(std::max(c.selstart, c.selend), 0, n);
          if (ch == 8) {
            if (a == b && a > 0) --a;
            c.text.erase(a, b - a);
          } else {
            c.text.replace(a, b - a, 1, ch);
            ++a;
          }
          c.selstart = c.selend = a;
          return 0;
        }, 0);
        notify(h, kEnUpdate);
        notify(h, kEnChange);
      }
      return 0;
    case kWcListBox:
    case kWcComboBox:
      if (msg == kWmKeyDown) {
        // Up and down choose the item before or after the chosen one.
        int sel = -1, n = 0;
        with(h, [&](Ctl& c) { return (sel = c.sel, n = static_cast<int>(c.items.size()), 0); }, 0);
        int to = sel;
        // With nothing chosen sel is -1, and both Up and Down then lead to the first item.
        if (wp == kKeyUp) to = std::max(sel - 1, 0);
        else if (wp == kKeyDown) to = std::min(sel + 1, n - 1);
        else if (wp == kKeyHome) to = 0;
        else if (wp == kKeyEnd) to = n - 1;
        else return 0;
        // An empty list, or a step against either end, changes nothing and must not notify.
        if (n == 0 || to == sel) return 0;
        qqxwse(h, to);
        with(h, [to](Ctl& c) {
          const int rows = list_rows(c);
          if (to < c.top) c.top = to;
          // Scrolls just far enough: with 5 rows, top 0 and item 7 chosen, top becomes 3 and rows
          // 3 to 7 show.
          if (to >= c.top + rows) c.top = to - rows + 1;
          return 0;
        }, 0);
        notify(h, kind == kWcComboBox ? kCbnSelChange : kLbnSelChange);
      }
      return 0;
    default: return 0;
  }
}

int qqxwkd(int64_t h) { return with(h, [](Ctl& c) { return c.kind; }, 0); }
int qqxwid(int64_t h) { return with(h, [](Ctl& c) { return c.id; }, 0); }
int64_t qqxwpa(int64_t h) { return with(h, [](Ctl& c) { return c.parent; }, int64_t{0}); }
int64_t qqxwsy(int64_t h) { return with(h, [](Ctl& c) { return c.sysid; }, int64_t{0}); }
uint32_t qqxwsl(int64_t h) { return with(h, [](Ctl& c) { return c.style; }, 0u); }
void qqxwss(int64_t h, uint32_t style) { with(h, [style](Ctl& c) { return c.style = style; }, 0u); }

// A frame is its own top. Returns 0 when the chain of parents breaks off before a frame.
int64_t qqxwtp(int64_t h) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  Ctl* c = find(l, h);
  while (c && c->kind != kWcFrame) c = find(l, c->parent);
  return c ? c->handle : 0;
}

void qqxwst(int64_t h, const char16_t* text) {
  // Sent as a message rather than written to the record, so that a replaced procedure sees the
  // change and edit fields notify.
  qqxwsn(h, kWmSetText, 0, reinterpret_cast<int64_t>(text ? text : u""));
}

std::u16string qqxwgx(int64_t h) { return with(h, [](Ctl& c) { return c.text; }, std::u16string()); }

void qqxwmv(int64_t h, int x, int y, int w, int h2) {
  int64_t sys = 0;
  int kind = 0;
  with(h, [&](Ctl& c) { return (c.x = x, c.y = y, c.w = std::max(w, 0), c.h = std::max(h2, 0), sys = c.sysid, kind = c.kind, 0); }, 0);
  // Sent after the record has the new size, so the procedure can lay out its children from it.
  if (kind == kWcFrame || kind == kWcClient)
    qqxwsn(h, kWmSize, 0, (w & 0xFFFF) | static_cast<int64_t>(h2 & 0xFFFF) << 16);
  if (!sys) return;
  if (kind == kWcDraw) {
    // The record's x and y are relative to the parent, but the draw widget's window is placed by
    // the summed position from qqxwsr. A frame's window instead gets its band added to the height.
    int r[4];
    if (qqxwsr(h, r)) qqxmov(sys, r[0], r[1], std::max(w, 1), std::max(h2, 1));
  } else {
    qqxmov(sys, x, y, std::max(w, 1), std::max(h2, 1) + with(h, [](Ctl& c) { return c.band; }, 0));
  }
}

bool qqxwrc(int64_t h, int* x, int* y, int* w, int* h2) {
  return with(h, [&](Ctl& c) { return (*x = c.x, *y = c.y, *w = c.w, *h2 = c.h, true); }, false);
}

// Adds the offsets from h up to and including its frame: frame at 100, client at 5, control at 20
// gives 125. The menu band is not included. r is left untouched when h does not exist.
bool qqxwsr(int64_t h, int r[4]) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  Ctl* c = find(l, h);
  if (!c) return false;
  r[2] = c->w;
  r[3] = c->h;
  int x = 0, y = 0;
  for (Ctl* p = c; p; p = p->kind == kWcFrame ? nullptr : find(l, p->parent)) {
    x += p->x;
    y += p->y;
  }
  r[0] = x;
  r[1] = y;
  return true;
}

void qqxwsh(int64_t h, int show) {
  int64_t sys = 0;
  with(h, [&](Ctl& c) { return (c.shown = show ? 1 : 0, sys = c.sysid, 0); }, 0);
  if (sys) qqxshw(sys, show);
}
bool qqxwvs(int64_t h) { return with(h, [](Ctl& c) { return c.shown != 0; }, false); }
void qqxwen(int64_t h, int enabled) { with(h, [enabled](Ctl& c) { return c.enabled = enabled ? 1 : 0; }, 0); }
void qqxwck(int64_t h, int state) { with(h, [state](Ctl& c) { return c.check = state ? 1 : 0; }, 0); }
int qqxwgc(int64_t h) { return with(h, [](Ctl& c) { return c.check; }, 0); }
void qqxwpu(int64_t h, int pressed) { with(h, [pressed](Ctl& c) { return c.pressed = pressed ? 1 : 0; }, 0); }
void qqxwad(int64_t h, const char16_t* item) {
  with(h, [item](Ctl& c) { return (c.items.emplace_back(item ? item : u""), 0); }, 0);
}
void qqxwse(int64_t h, int index) {
  // An index outside the items clears the choice (-1). No notification is sent; callers acting for
  // the user send it themselves.
  with(h, [index](Ctl& c) { return c.sel = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1; }, 0);
}
int qqxwgs(int64_t h) { return with(h, [](Ctl& c) { return c.sel; }, -1); }

void qqxwsg(int64_t h, int bar, int min, int max) {
  with(h, [=](Ctl& c) {
    // Slot 0 belongs to a scroll bar control; a window's own bars use slot 2 for bar 2 and slot 1
    // for other values.
    const int k = c.kind == kWcScrollBar ? 0 : bar == 2 ? 2 : 1;
    c.bars[k].min = min;
    c.bars[k].max = max;
    // The old position is pulled into the new range. The inner max keeps the bounds in order,
    // which std::clamp requires, when max is below min.
    c.bars[k].pos = std::clamp(c.bars[k].pos, min, std::max(min, max));
    return 0;
  }, 0);
}
void qqxwsp(int64_t h, int bar, int pos) {
  with(h, [=](Ctl& c) {
    const int k = c.kind == kWcScrollBar ? 0 : bar == 2 ? 2 : 1;
    c.bars[k].pos = std::clamp(pos, c.bars[k].min, std::max(c.bars[k].min, c.bars[k].max));
    return 0;
  }, 0);
}
// The position that follows from a scroll code, kept within 0 to max. Position 95 with page down
// and max 100 gives 100; a negative max gives 0. An unknown code leaves the position as it was,
// apart from the limits, and clears known.
int qqxwsc(int code, int pos, int thumb, int max, bool* known) {
  *known = true;
  switch (code) {
    case kSbLineUp: pos -= 1; break;
    case kSbLineDown: pos += 1; break;
    case kSbPageUp: pos -= 10; break;
    case kSbPageDown: pos += 10; break;
    case kSbThumbPosition: case kSbThumbTrack: pos = thumb; break;
    case kSbTop: pos = 0; break;
    case kSbBottom: pos = max; break;
    default: *known = false; break;
  }
  return std::clamp(pos, 0, std::max(max, 0));
}

int qqxwgp(int64_t h, int bar, int* min, int* max) {
  return with(h, [=](Ctl& c) {
    const int k = c.kind == kWcScrollBar ? 0 : bar == 2 ? 2 : 1;
    if (min) *min = c.bars[k].min;
    if (max) *max = c.bars[k].max;
    return c.bars[k].pos;
  }, 0);
}
// Stores both ends as given, in either order and without limits; the edit routines clamp them on
// use.
void qqxwsc(int64_t h, int start, int end) { with(h, [=](Ctl& c) { return (c.selstart = start, c.selend = end, 0); }, 0); }
void qqxwgl(int64_t h, int* start, int* end) {
  with(h, [=](Ctl& c) { return (*start = c.selstart, *end = c.selend, 0); }, 0);
}
void qqxwim(int64_t h, const uint8_t* rgb, int w, int h2) {
  with(h, [=](Ctl& c) {
    c.icon = false;
    c.iw = w;
    c.ih = h2;
    // Copies three bytes per pixel, so rgb must hold w * h2 * 3 bytes and may be freed afterwards.
    // The cast makes the product size_t instead of int.
    c.image.assign(rgb, rgb + static_cast<size_t>(w) * h2 * 3);
    return 0;
  }, 0);
}
void qqxwic(int64_t h, int w, int h2) {
  with(h, [=](Ctl& c) { return (c.icon = true, c.iw = w, c.ih = h2, c.image.clear(), 0); }, 0);
}

void qqxwcc(int64_t h, int32_t background, int32_t text) {
  with(h, [=](Ctl& c) { return (c.bg = background, c.fg = text, 0); }, 0);
}

// Only the control that gains the focus gets a message; the one that loses it is not told. The
// inner block releases the lock before the send.
void qqxwfc(int64_t h) {
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    if (!find(l, h)) return;
    l.focus = h;
  }
  qqxwsn(h, kWmSetFocus, 0, 0);
}
int64_t qqxwgf() {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  // The stored handle is checked against the records, so a focus whose control is gone reads as 0.
  return find(l, l.focus) ? l.focus : 0;
}

std::vector<int64_t> qqxwch(int64_t h) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  std::vector<int64_t> out;
  for (auto& [k, c] : l.ctls)
    if (c->parent == h && c->kind != kWcFrame) out.push_back(k);
  return out;
}

int64_t qqxwat(int x, int y) {
  // The handles are copied first because qqxwsr takes the lock itself.
  std::vector<int64_t> all;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    for (auto& [k, c] : l.ctls) all.push_back(k);
  }
  int64_t best = 0;
  for (int64_t h : all) {
    int r[4];
    if (qqxwsr(h, r) && x >= r[0] && y >= r[1] && x < r[0] + r[2] && y < r[1] + r[3]) best = h;  // newest wins
  }
  return best;
}

// ---- Menus -------------------------------------------------------------------------

int64_t qqxmnu() {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  const int64_t m = ++l.next;
  // Indexing the map creates the empty item list; without it qqxmin would not find the menu and
  // would drop its items.
  l.menus[m];
  return m;
}

void qqxmin(int64_t menu, int before, const char16_t* text, int id, int64_t sub, int bitmap) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  auto it = l.menus.find(menu);
  if (it == l.menus.end()) return;
  MenuItem item{text ? text : u"", id, sub, bitmap, text == nullptr};
  auto& items = it->second;
  // Looks for the plain item with identifier before; entries that open a submenu are skipped. If
  // there is none, at is the end, so the new item is appended, as with a negative before. A null
  // text makes a separator.
  auto at = std::find_if(items.begin(), items.end(), [before](const MenuItem& m) { return !m.sub && m.id == before; });
  items.insert(before < 0 ? items.end() : at, item);
}

void qqxmap(int64_t menu, const char16_t* text, int id, int64_t sub, int bitmap) {
  qqxmin(menu, -1, text, id, sub, bitmap);
}

int qqxmnn(int64_t menu) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  auto it = l.menus.find(menu);
  return it == l.menus.end() ? 0 : static_cast<int>(it->second.size());
}

bool qqxmit(int64_t menu, int k, std::u16string* text, int* id, int64_t* sub) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  auto it = l.menus.find(menu);
  if (it == l.menus.end() || k < 0 || k >= static_cast<int>(it->second.size())) return false;
  const MenuItem& m = it->second[k];
  // The output pointers may be null. Separators read as "-" here, while their stored text is
  // empty.
  if (text) *text = m.separator ? u"-" : m.text;
  if (id) *id = m.id;
  if (sub) *sub = m.sub;
  return true;
}

void qqxmbr(int64_t frame, int64_t menu) {
  with(frame, [menu](Ctl& c) { return c.menu = menu; }, int64_t{0});
  // A frame that gains its first bar, or loses it, needs its band and window height adjusted.
  set_band(frame);
}
int64_t qqxmgb(int64_t frame) { return with(frame, [](Ctl& c) { return c.menu; }, int64_t{0}); }

// ---- The loop ------------------------------------------------------------------------

int qqxwgt() {
  if (!per_thread.posted.empty()) {
    const Posted p = per_thread.posted.front();
    // Taken off the queue before the send, because the procedure may post again or run a loop of
    // its own.
    per_thread.posted.pop_front();
    qqxwsn(p.h, p.msg, p.wp, p.lp);
    return 1;
  }
  WinEvent ev;
  // Cleared before qqxget, since say may also have set it during an earlier script read in qqxwaq.
  events_ran_out = false;
  const int got = qqxget(&ev, say);
  if (events_ran_out) {
    const char* text = "No widget events left: the dialog ends as if closed with OK";
    std::fprintf(stderr, "%s\n", text);
    log_line(text);
    return -1;
  }
  if (!got) return 0;
  qqxdsp(ev);
  repaint();
  return 1;
}

// Handles everything pending and returns when qqxpek has nothing more. Messages posted by an event
// are delivered before the next event, and painting happens once at the end instead of after each
// event.
void qqxwpe() {
  for (;;) {
    if (!per_thread.posted.empty()) {
      const Posted p = per_thread.posted.front();
      per_thread.posted.pop_front();
      qqxwsn(p.h, p.msg, p.wp, p.lp);
      continue;
    }
    WinEvent ev;
    if (!qqxpek(&ev)) {
      repaint();
      return;
    }
    qqxdsp(ev);
  }
}

void qqxwqu() { qqxqut(); }

// ---- User actions -----------------------------------------------------------------

void qqxwua(int action, int a, int b) {
  register_words();
  // Feeds the action into the event queue, so it takes effect when a loop runs, in order with
  // scripted events.
  qqxfed(kEvWidgetBase + action, 0, a, b);
}

void qqxwtx(int id, const char* utf8) {
  for (char16_t u : utf16_of(utf8 ? utf8 : "")) qqxwua(kUaType, id, u);
}

// ---- Boxes, answers, transcript -------------------------------------------------------

void qqxwan(const char* text) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  l.answers.emplace_back(text ? text : "");
}

bool qqxwaq(std::string* answer) {
  // Answers come from the event script too: it is read before the first
  // question even when no loop has run yet.
  register_words();
  // Must run before the lock is taken: reading the script can reach script_words, whose answer
  // word calls qqxwan, and that locks too.
  qqxsrd(say);
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  if (l.answers.empty()) return false;
  *answer = l.answers.front();
  l.answers.pop_front();
  return true;
}

void qqxwmb(const char* caption, const char* text) {
  log_line(std::string("box [") + (caption ? caption : "") + "] " + (text ? text : ""));
  if (qqxrdy()) {
    qqxwbx(0, caption, text, 1, nullptr, nullptr);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
}

bool qqxwfd(const char* title, const char* mask, std::string* name) {
  // A queued answer is taken ahead of the display, so a script can drive the dialog there too.
  // With neither an answer nor a display the dialog counts as cancelled.
  bool got = qqxwaq(name);
  // On a real display the user chooses when no answer is queued.
  if (!got && qqxrdy()) got = qqxwbx(2, title, nullptr, 0, mask, name) == 1;
  log_line(std::string("file dialog [") + (title ? title : "") + "] " + (mask ? mask : "") + ": " +
           (got ? *name : std::string("cancelled")));
  return got;
}

void qqxwbp() { log_line("beep"); }
void qqxwlg(const std::string& line) { log_line(line); }

std::string qqxwtr() {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  return l.transcript;
}

void qqxwxh(void (*hook)()) { exit_hook = hook; }

void qqxwxt(int code) {
  log_line("exit " + std::to_string(code));
  // _Exit runs no destructors or atexit handlers, so the hook is the place for last work, and the
  // streams are flushed by hand after it.
  if (exit_hook) exit_hook();
  std::fflush(nullptr);
  std::_Exit(code);
}

// Drops the records directly: no kWmDestroy is sent and no system window is closed here. Only the
// calling thread's posted messages are cleared, and the handle counter keeps counting.
void qqxwrs() {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  l.ctls.clear();
  l.menus.clear();
  l.answers.clear();
  l.transcript.clear();
  l.focus = 0;
  per_thread.posted.clear();
}

}  // namespace talvek
