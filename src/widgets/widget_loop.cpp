// Running a dialog: wgfin shows the main window and runs the loop; the
// window procedure of dialog windows (qqwgpr) turns the controls'
// notifications into widget values and callbacks and applies the closing
// rules; the control procedure (qqwgsp) gives controls the keyboard of a
// dialog (Tab, Shift-Tab, Enter). Also doevnt and sendok.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/core.h"
#include "core/memory.h"
#include "draw/device_ops.h"
#include "platform/process.h"
#include "screen/windows.h"
#include "talvek.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"

namespace talvek {

namespace {

// Process-wide: the size type of the last size message (-1 after a
// finished move or resize) and the resize-pending flag.
int last_size_type = -1;
// Set by on_size while the user is still dragging, and consumed by on_exit_size_move, so that one
// drag gives one size callback.
int resize_pending = 0;

bool is_text_field(int t) { return t == kWgText || t == kWgLabelText || t == kWgDialogText || t == kWgFileField; }

// The file field at index i has a control of its own.
bool file_has_field(const WidgetState* ws, int i) { return i > 0 && ws->entries[i - 1].aux.i == 1; }

// Decides which entries Tab stops at. Radio buttons, drop-down lists and scales are passed over,
// and check boxes count only when cells is false.
bool focusable(const WidgetState* ws, int i, bool cells) {
  switch (ws->entries[i].type) {
    case kWgCheck: return !cells;
    case kWgPush: case kWgList: case kWgText: case kWgLabelText: case kWgDialogText: case kWgOk:
    case kWgDialogOk: case kWgQuit: case kWgCancel:
      return true;
    case kWgFileField: return file_has_field(ws, i);
    default: return false;
  }
}

// The entry whose window is h, or the main widget whose outer frame h is; -1.
int entry_of_window(const WidgetState* ws, int64_t h) {
  // Windows of the entries are tried first; only then is h compared with the outer frames, which
  // are held in the parent member of scrolled main widgets.
  for (int i = 0; i < ws->count; ++i)
    if (ws->windows[i] == h) return i;
  for (int i = 0; i < ws->count; ++i)
    if (ws->entries[i].type == kWgMain && ws->entries[i].parent == h) return i;
  return -1;
}

// The text of a control, at most n units, into buf (n + 1 units).
void read_control(int64_t h, char16_t* buf, int n) { qqucpy(buf, qqxwgx(h).c_str(), n); }

// A change arrives in two steps: the update checks and stores the text, then the change
// notification runs the callback. The entry therefore holds the last accepted text, which is what
// a rejected one is replaced with.
void text_notification(WidgetState* ws, int i, int code, int64_t ctl) {
  WidgetEntry& e = ws->entries[i];
  if (ws->tabbusy) return;
  if (code == kEnUpdate) {
    char16_t now[kWgTextMax + 1];
    read_control(ctl, now, kWgTextMax);
    // File fields are left out because their aux holds a pointer to the file mask, not the number
    // of a verify mask.
    if (e.type != kWgFileField && qqwgvm(static_cast<int>(e.aux.i), now)) {
      qqxwbp();
      int a = 0, b = 0;
      qqxwgl(ctl, &a, &b);
      // Setting the text sends notifications of its own; tabbusy makes them return at once. The
      // restoring flag outlives this block and swallows the change notification still due for the
      // rejected input, so no callback runs for it.
      ws->tabbusy = 1;
      ws->restoring = 1;
      qqxwst(ctl, e.data.text);
      ws->tabbusy = 0;
      // The caret goes back to where it stood before the rejected character.
      qqxwsc(ctl, std::max(a - 1, 0), std::max(b - 1, 0));
      return;
    }
    qqucpy(e.data.text, now, kWgTextMax);
  } else if (code == kEnChange) {
    if (ws->restoring) {
      ws->restoring = 0;
      return;
    }
    if (ws->txtcall == kTxtChange || ws->txtcall == kTxtBoth) qqwgcb(ws, i, 0, 0);
  }
}

// Formats the number into at most 40 characters and converts it; a failed conversion gives an
// empty text.
std::u16string formatted(WidgetState* ws, double value, int digits, int coding) {
  char buf[41] = "";
  qqfcha(value, digits, buf, 40, 0);
  char16_t* t = qqwgsw(ws, buf, coding);
  std::u16string out = t ? t : u"";
  qqfree(t);
  return out;
}

void scroll(WidgetState* ws, int64_t hwnd, bool vertical, int code, int thumb, int64_t bar) {
  // The target: a frame's own bar, a scale, or (tables) the window's own.
  int frame_main = -1;
  for (int i = 0; i < ws->count; ++i)
    if (ws->entries[i].type == kWgMain && ws->entries[i].parent == hwnd) frame_main = i;
  int scale = -1;
  // The bar's control id is its entry index. An entry must follow it, because a scale keeps its
  // range and shown value in the label after it.
  if (frame_main < 0 && bar) {
    const int i = qqxwid(bar);
    if (i >= 0 && i + 1 < ws->count && (ws->entries[i].type == kWgHScale || ws->entries[i].type == kWgVScale))
      scale = i;
  }
  if (frame_main < 0 && scale < 0) return;  // table scrolling comes with the tables
  if (code > kSbEndScroll) return;
  const int64_t sb = scale >= 0 ? bar : hwnd;
  const int which = vertical ? 2 : 1;
  int M = 0;
  int p = qqxwgp(sb, which, nullptr, &M);
  // A released horizontal scale has already taken its position from the earlier messages, so only
  // the callback remains to be run.
  if (scale >= 0 && code == kSbEndScroll && !vertical) {
    if (ws->sclcall == kSclEnd) qqwgcb(ws, scale, 0, 0);
    return;
  }
  bool known;
  p = qqxwsc(code, p, thumb, M, &known);
  // A frame has no value to compute: its bar is set and the client window is moved to match.
  if (scale < 0) {
    qqxwsp(sb, which, p);
    qqwgsc(ws, frame_main);
    return;
  }
  WidgetEntry& s = ws->entries[scale];
  const WidgetEntry& label = ws->entries[scale + 1];
  const float mn = label.data.f, mx = label.aux.f;
  // Keeps the division below valid when the bar's maximum is 0.
  const float mm = static_cast<float>(std::max(M, 1));
  // Position 0 is the top of a vertical scale and stands for the maximum. With a range of 0 to 10,
  // M = 100 and p = 25, a horizontal scale gives 2.5 and a vertical one 7.5.
  s.data.f = vertical ? mx + (mn - mx) * static_cast<float>(p) / mm : mn + (mx - mn) * static_cast<float>(p) / mm;
  qqxwsp(sb, 0, p);
  if (label.state != 2 && ws->windows[scale + 1])
    qqxwst(ws->windows[scale + 1], formatted(ws, s.data.f, static_cast<int>(s.aux.i), s.coding).c_str());
  if (code == kSbEndScroll) return;  // vertical: the position stays, no callback
  // In button mode all moves but thumb tracking run the callback, in track mode every move does.
  // In the remaining mode a vertical scale reports here, while a horizontal one waits for the end
  // of scrolling handled above.
  const bool fire = ws->sclcall == kSclButton ? code != kSbThumbTrack
                    : ws->sclcall == kSclTrack ? true
                                               : vertical;
  if (fire) qqwgcb(ws, scale, 0, 0);
}

// The window of the nearest main widget at or before entry i.
int64_t main_window_of(const WidgetState* ws, int i) {
  while (i > 0 && ws->entries[i].type != kWgMain) --i;
  return ws->windows[i];
}

// Draws the progress bars straight onto their main window, as they are not controls. The floats
// hold the range in 0 and 1, the value in 3 and the rectangle from 4 on; bits 2, 8 and 16 of the
// flags mean vertical, background and border.
void paint_progress(WidgetState* ws) {
  for (int i = 0; i < ws->count; ++i) {
    const WidgetEntry& e = ws->entries[i];
    if (e.type != kWgProgress || !e.data.floats || e.state == 2) continue;
    const float* f = e.data.floats;
    const int32_t* a = static_cast<const int32_t*>(e.aux.p);
    const int x = static_cast<int>(f[4]), y = static_cast<int>(f[5]), w = static_cast<int>(f[6]),
              h = static_cast<int>(f[7]);
    // Colours are stored with red in the low byte and drawn with red in the high one, so 0x0000FF
    // becomes 0xFF0000.
    auto rgb = [](int32_t bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); };
    const int64_t win = main_window_of(ws, i);
    if (!qqxwex(win)) continue;
    if (a[0] & 8) qqxwrf(win, x, y, w, h, rgb(a[1]));
    // An empty range counts as no progress. A value of 20 in 0 to 50 gives 0.4.
    const double part = f[1] > f[0] ? (f[3] - f[0]) / (f[1] - f[0]) : 0.0;
    if (a[0] & 2) {
      // A vertical bar grows from the bottom: at 0.4 of a height of 100, the lowest 40 pixels are
      // filled.
      const int n = static_cast<int>(part * h);
      qqxwrf(win, x, y + h - n, w, n, rgb(a[3]));
    } else {
      qqxwrf(win, x, y, static_cast<int>(part * w), h, rgb(a[3]));
    }
    if (a[0] & 16) {
      qqxwln(win, x, y, x + w - 1, y, 0x646464, 0);
      qqxwln(win, x, y + h - 1, x + w - 1, y + h - 1, 0x646464, 0);
      qqxwln(win, x, y, x, y + h - 1, 0x646464, 0);
      qqxwln(win, x + w - 1, y, x + w - 1, y + h - 1, 0x646464, 0);
    }
  }
}

}  // namespace

// ---- Verify masks ----------------------------------------------------------------------

int qqwgvm(int mask, const char16_t* text) {
  // Each mask is a set of allowed characters, not a grammar: "1-+2" passes mask 1. The result is 1
  // for a text to be rejected and 0 for an accepted one; an empty text is accepted.
  static const char* const kSets[14] = {
      nullptr, "0123456789+-", "0123456789+-.", "0123456789+-.Dd", "0123456789+-.Ee", "0123456789",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ",
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ",
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.-@", "0123456789:", "0123456789./",
      "0123456789- /", "0123456789ABCDEabcdexX", "01234567oO"};
  // Masks outside 1 to 13 accept everything, which also keeps the null set at index 0 from being
  // searched.
  if (mask <= 0 || mask > 13 || !text) return 0;
  // The range test comes before the cast, since a wider character cut to 8 bits could match one of
  // the set.
  for (const char16_t* p = text; *p; ++p)
    if (*p > 127 || !std::strchr(kSets[mask], static_cast<char>(*p))) return 1;
  return 0;
}

// ---- Callbacks and texts ------------------------------------------------------------------

void qqwgcb(WidgetState* ws, int i, int row, int column) {
  if (i < 0 || i >= ws->count) return;
  const WidgetEntry e = ws->entries[i];  // a callback may grow the table
  const int id = i + 1;
  // An entry may have several kinds of callback; they run in the order cbk, cb, cb2. Each is
  // logged before it is called, so the transcript shows it even if the callback does not return.
  if (e.cbk) {
    qqxwlg("callback cbk " + std::to_string(id));
    e.cbk(id);
  }
  if (e.cb) {
    qqxwlg("callback cb " + std::to_string(id));
    e.cb(id, reinterpret_cast<void*>(e.udata));
  }
  if (e.cb2) {
    qqxwlg("callback cb2 " + std::to_string(id) + " " + std::to_string(row) + " " + std::to_string(column));
    e.cb2(id, row, column);
  }
}

// Copies the texts still in the controls into the entries. The OK paths call it before the windows
// go away, because afterwards only the entries can be read.
void qqwgrd(WidgetState* ws) {
  for (int i = 0; i < ws->count; ++i) {
    WidgetEntry& e = ws->entries[i];
    const bool field = e.type == kWgText || e.type == kWgLabelText || e.type == kWgDialogText ||
                       (e.type == kWgFileField && file_has_field(ws, i));
    if (field && e.data.text && ws->windows[i] && qqxwex(ws->windows[i]))
      read_control(ws->windows[i], e.data.text, kWgTextMax);
  }
}

// Moves the client inside its frame in proportion to the bars: a client of 1000 in a frame of 600
// with the bar at 50 of 0 to 100 goes to -200. A client smaller than its frame stays at 0.
void qqwgsc(WidgetState* ws, int index) {
  const int64_t frame = static_cast<int64_t>(ws->entries[index].parent);
  const int64_t client = ws->windows[index];
  int cx, cy, cw, ch, fx, fy, fw, fh;
  if (!qqxwrc(client, &cx, &cy, &cw, &ch) || !qqxwrc(frame, &fx, &fy, &fw, &fh)) return;
  int hmin, hmax, vmin, vmax;
  const int hp = qqxwgp(frame, 1, &hmin, &hmax), vp = qqxwgp(frame, 2, &vmin, &vmax);
  // A bar without a range gives no offset and no division by zero.
  const int dx = hmax > hmin ? (hp - hmin) * (cw - fw) / (hmax - hmin) : 0;
  const int dy = vmax > vmin ? (vp - vmin) * (ch - fh) / (vmax - vmin) : 0;
  qqxwmv(client, -std::max(dx, 0), -std::max(dy, 0), cw, ch);
}

void qqwgsl(WidgetState* ws, int index) {
  // A negative index draws all separators; otherwise the loop runs for that one entry.
  for (int i = index < 0 ? 0 : index; i < (index < 0 ? ws->count : index + 1); ++i) {
    const WidgetEntry& e = ws->entries[i];
    if (e.type != kWgSeparator || !e.data.layout || e.state == 2) continue;
    const int64_t win = main_window_of(ws, i);
    if (!qqxwex(win)) continue;
    const int32_t* s = e.data.layout;
    const int x = s[0], y = s[1], w = s[2], h = s[3], vert = s[4], style = s[5];
    // Styles: 0 STAN, 1 SING, 2 DOUB, 3 DASH, 4 DDAS.
    auto rgb = [](int32_t bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); };
    const int dashed = style == 3 || style == 4;
    // A colour set for the entry wins; without one, style 0 is grey and the others are black.
    int32_t colour = (e.clrflags & 2) ? rgb(ws->fgcols[i]) : style == 0 ? 0x646464 : 0;
    auto draw = [&](int off, int32_t c) {
      if (vert) qqxwln(win, x + w / 2 + off, y, x + w / 2 + off, y + h - 1, c, dashed);
      else qqxwln(win, x, y + h / 2 + off, x + w - 1, y + h / 2 + off, c, dashed);
    };
    draw(0, colour);
    // Style 0 gets a light line one pixel beside the dark one, for an engraved look; the double
    // styles repeat the line two pixels away.
    if (style == 0) draw(1, (e.clrflags & 1) ? rgb(ws->bgcols[i]) : 0xFAFAFA);
    else if (style == 2 || style == 4) draw(2, colour);
  }
}

// Gives the keyboard to the newest entry, but only while focus is 0, which counts as not set;
// later widgets do not take it away.
void qqwgfo(WidgetState* ws) {
  const int i = ws->count - 1;
  if (ws->focus == 0 && i >= 0 && ws->windows[i]) {
    ws->focus = i;
    qqxwfc(ws->windows[i]);
  }
}

void qqwgsh(WidgetState* ws) {
  const int L = ws->level - 1;
  // Levels and the ids in mains count from 1, so both are reduced to indices.
  const int m = ws->mains[L] - 1;
  WidgetEntry& e = ws->entries[m];
  const WidgetMetrics mt = qqwgmt();
  // The window gets its final size only now, since the extents grow while widgets are added. Once
  // shown, neither size nor position is touched here again.
  if (e.cbkind == 0 && !ws->shown) {
    ws->extw += ws->hmarg;
    ws->exth += ws->vmarg;
    // An unscrolled window adds its own frame and caption; a client inside a scrolled frame needs
    // neither and sits at the frame's origin.
    if (!ws->scrolled) {
      ws->extw += 2 * mt.framew;
      ws->exth += 2 * (mt.caption + mt.frameh);
      if (ws->centred) {
        // A screen width of 1920 and a window width of 400 give a left edge of 760.
        e.data.layout[0] = (mt.width - ws->extw) / 2;
        e.data.layout[1] = (mt.height - ws->exth) / 2;
      }
      qqxwmv(ws->hwnd, e.data.layout[0], e.data.layout[1], ws->extw, ws->exth);
    } else {
      qqxwmv(ws->hwnd, 0, 0, ws->extw, ws->exth);
    }
  }
  if (!ws->shown) {
    const int64_t top = ws->scrolled ? ws->outerwin : ws->hwnd;
    qqxwsh(top, 1);
    // The window is painted once with hasdraw cleared, then the plot is updated and hasdraw is set
    // again before a second paint.
    const uint8_t draw = ws->hasdraw;
    ws->hasdraw = 0;
    qqxwpt(top);
    if (draw) {
      if (PlotContext* ctx = qqgctx()) qqwupd(ctx);
      ws->hasdraw = 1;
      qqxwpt(top);
    }
    ws->shown = 1;
  }
}

// ---- Window procedure -----------------------------------------------------------------------

namespace {

// The message handlers of the window procedure, one per message; each
// returns the procedure's result.

int64_t on_destroy(WidgetState* ws) {
  // With destroy set, the window is being removed after its loop has ended, so no further quit is
  // requested. The paths that accept the dialog clear exitclose beforehand, which skips the exit
  // call below.
  if (!ws->destroy) qqxwqu();
  if (ws->exitclose) qqxwxt(0);
  return 0;
}

int64_t on_close(WidgetState* ws, int64_t hwnd, int msg, int64_t wp, int64_t lp) {
  const int i = entry_of_window(ws, hwnd);
  if (i < 0 || ws->entries[i].type != kWgMain) return 0;
  const WidgetEntry& e = ws->entries[i];
  // A main widget with aux 1 treats closing as OK: the texts are read and exitclose is cleared.
  if (e.aux.i == 1) {
    qqwgrd(ws);
    ws->exitclose = 0;
  }
  // A scrolled window is removed through its outer frame.
  if (e.parent) {
    qqxwds(static_cast<int64_t>(e.parent));
    return 0;
  }
  return qqxwdf(hwnd, msg, wp, lp);
}

// The commands of the menu bar: true when id is one of them (the result
// is then the procedure's).
bool menu_command(WidgetState* ws, int64_t hwnd, int id, int64_t* result) {
  switch (id) {
    case kMenuQuit:
      qqxwsn(hwnd, kWmClose, 0, 0);
      qqxwxt(0);
    case kMenuOk:
      qqwgrd(ws);
      ws->exitclose = 0;
      qqxwsn(hwnd, kWmClose, 0, 0);
      break;
    case kMenuIgnored:
      break;
    case kMenuHelp: {
      const int k = entry_of_window(ws, hwnd);
      // Help texts and titles are kept per dialog level, so the level of the window that sent the
      // command picks them.
      const int L = k >= 0 ? ws->entries[k].level - 1 : -1;
      if (L >= 0 && L < kWgLevels && ws->helps[L]) {
        char* text = qqwgsa(ws, ws->helps[L], 1);
        char* title = qqwgsa(ws, ws->titles[L] ? ws->titles[L] : u"", 1);
        if (text && title) qqxwmb(title, text);
        qqfree(text);
        qqfree(title);
      }
      break;
    }
    default: return false;
  }
  *result = 0;
  return true;
}

// The command of a wgcmd entry runs without a shell: its words are the
// program and its arguments. A command that fails is told in a message box.
void run_command(WidgetState* ws, const WidgetEntry& e) {
  char* cmd = qqwgsa(ws, e.data.text, e.coding);
  // Stays -1 when the text cannot be converted or holds no words, so these cases are reported as
  // failures too.
  int status = -1;
  if (cmd) {
    std::vector<std::string> words;
    // Splits at blanks and tabs only; quotes do not group words, so an argument cannot contain a
    // blank.
    for (char* w = std::strtok(cmd, " \t"); w; w = std::strtok(nullptr, " \t")) words.emplace_back(w);
    std::vector<const char*> argv;
    // The pointers refer into words, which must not change until the program has been started.
    for (auto& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    if (!words.empty()) status = qqspwn(argv.data());
  }
  if (status != 0) {
    char message[81] = "Command ";
    char16_t none[1] = {0};
    // The text is converted a second time because strtok has cut up the first copy.
    char* shown = qqwgsa(ws, e.data.text ? e.data.text : none, e.coding);
    qqscat(message, shown ? shown : "", 80);
    qqscat(message, " failed", 80);
    qqfree(shown);
    qqwgmb(message, "wgcmd");
  }
  qqfree(cmd);
}

// The radio button i is checked and the others of its group cleared; every
// button of the group holds the number of the checked one.
void check_radio(WidgetState* ws, int i) {
  const WidgetEntry& e = ws->entries[i];
  for (int k = 1; k < ws->count; ++k) {
    WidgetEntry& item = ws->entries[k];
    if (item.type != kWgRadio || item.aux.i != e.aux.i) continue;
    qqxwck(ws->windows[k], k == i);
    // The number counts from 1 within the group: button 7 of a group starting at 5 is number 3.
    item.data.i = i - e.aux.i + 1;
  }
}

// The file menu i lets the user choose a file for the file field after it.
void choose_file(WidgetState* ws, int i) {
  if (i + 1 >= ws->count || ws->entries[i + 1].type != kWgFileField) return;
  WidgetEntry& f = ws->entries[i + 1];
  char* mask = qqwgsa(ws, static_cast<const char16_t*>(f.aux.p), 1);
  std::string name;
  if (qqxwfd("Open", mask ? mask : "", &name)) {
    char16_t* t = qqwgsw(ws, name.c_str(), 1);
    if (t) {
      // The name is stored in the entry first, so a field without a control of its own still gets
      // it.
      qqucpy(f.data.text, t, kWgTextMax);
      if (ws->windows[i + 1]) {
        // Keeps text_notification from treating this text as typed input; the callback is run once
        // below, for the field and not for the menu.
        ws->tabbusy = 1;
        qqxwst(ws->windows[i + 1], f.data.text);
        ws->tabbusy = 0;
      }
      qqfree(t);
      qqwgcb(ws, i + 1, 0, 0);
    }
  }
  qqfree(mask);
}

// A command of the entry i with the notification code: the entry's new
// value, then its callback, unless the entry handles the command itself.
int64_t entry_command(WidgetState* ws, int64_t hwnd, int i, int code, int64_t lp) {
  // A case that breaks goes on to the shared callback at the end; a case that returns has none, or
  // has already seen to it.
  WidgetEntry& e = ws->entries[i];
  switch (e.type) {
    case kWgCheck: e.data.i = qqxwgc(ws->windows[i]); break;
    case kWgPush: e.data.i = 1; break;
    case kWgList:
      if (code != kLbnSelChange) return 0;
      // The control counts from 0 and has -1 for no selection, so the entry gets 1 and up, or 0
      // for none.
      e.data.i = qqxwgs(ws->windows[i]) + 1;
      break;
    case kWgDropList:
      if (code != kCbnSelChange) return 0;
      // Marks that the callback below runs inside the drop-down list's notification; sendok then
      // ends the loop instead of closing the window at once.
      ws->notify = 1;
      e.data.i = qqxwgs(ws->windows[i]) + 1;
      break;
    case kWgOk:
    case kWgDialogOk:
      qqwgrd(ws);
      // Cleared before the close message, because on_destroy tests it while that message is being
      // handled.
      ws->exitclose = 0;
      ws->okhit = 1;
      qqxwsn(hwnd, kWmClose, 0, 0);
      return 0;
    case kWgCancel:
      ws->exitclose = 0;
      qqxwsn(hwnd, kWmClose, 0, 0);
      return 0;
    case kWgQuit:
      qqxwsn(hwnd, kWmClose, 0, 0);
      qqxwxt(0);
    case kWgCommand: run_command(ws, e); break;
    case kWgRadio: check_radio(ws, i); break;
    case kWgFileMenu: choose_file(ws, i); return 0;
    default:
      if (is_text_field(e.type)) {
        text_notification(ws, i, code, lp);
        return 0;
      }
      if (e.type == kWgTable) return 0;  // cell notifications come with the tables
      break;
  }
  qqwgcb(ws, i, 0, 0);
  ws->notify = 0;
  return 0;
}

int64_t on_command(WidgetState* ws, int64_t hwnd, int64_t wp, int64_t lp) {
  const int i = static_cast<int>(wp & 0xFFFF), code = static_cast<int>(wp >> 16 & 0xFFFF);
  int64_t result = 0;
  // Menu commands share the number range with entry indices, so they are tried first.
  if (menu_command(ws, hwnd, i, &result)) return result;
  if (i >= ws->count) return 0;
  return entry_command(ws, hwnd, i, code, lp);
}

int64_t on_size(WidgetState* ws, int64_t hwnd, int64_t wp, int64_t lp) {
  const int type = static_cast<int>(wp);
  // This type leaves the stored size alone and is only remembered, so coming back at the old size
  // runs no callback.
  if (type == 1) {
    last_size_type = type;
    return 0;
  }
  const int w = static_cast<int>(lp & 0xFFFF), h = static_cast<int>(lp >> 16 & 0xFFFF);
  int m = -1;
  for (int k = 0; k < ws->count; ++k)
    if (ws->entries[k].type == kWgMain && ws->windows[k] == hwnd) m = k;
  if (m < 0 || ws->level < 1) return 0;
  const int L = ws->level - 1;
  // The first size message only records the size; later ones are compared with it.
  if (ws->mainw[L] == 0 && ws->mainh[L] == 0) {
    ws->mainw[L] = w;
    ws->mainh[L] = h;
  } else if (w != ws->mainw[L] || h != ws->mainh[L]) {
    const WidgetEntry& e = ws->entries[m];
    ws->mainw[L] = w;
    ws->mainh[L] = h;
    if (e.cb2) {
      // Size type 2, and the return from it to type 0, call back at once. Other changes wait for
      // the end of the drag with the stored size.
      if (type == 2 || (type == 0 && last_size_type == 2)) {
        resize_pending = 0;
        qqxwlg("callback cb2 " + std::to_string(m + 1) + " " + std::to_string(w) + " " + std::to_string(h));
        e.cb2(m + 1, w, h);
      } else {
        resize_pending = 1;
      }
    }
  }
  last_size_type = type;
  return 0;
}

int64_t on_exit_size_move(WidgetState* ws, int64_t hwnd, int msg, int64_t wp, int64_t lp) {
  if (resize_pending && ws->level >= 1) {
    for (int k = 0; k < ws->count; ++k) {
      if (ws->entries[k].type != kWgMain || ws->windows[k] != hwnd) continue;
      const int L = ws->level - 1;
      if (ws->entries[k].cb2) {
        qqxwlg("callback cb2 " + std::to_string(k + 1) + " " + std::to_string(ws->mainw[L]) + " " +
               std::to_string(ws->mainh[L]));
        ws->entries[k].cb2(k + 1, ws->mainw[L], ws->mainh[L]);
      }
      // Cleared after the callback so that a later move without a change of size does not repeat
      // it.
      resize_pending = 0;
      last_size_type = -1;
    }
  }
  return qqxwdf(hwnd, msg, wp, lp);
}

int64_t on_mouse_wheel(WidgetState* ws, int64_t hwnd, int msg, int64_t wp, int64_t lp) {
  // The 16-bit halves are signed: 0xFFF6 is -10, which occurs on a screen left of or above the
  // main one.
  const int x = static_cast<int16_t>(lp & 0xFFFF), y = static_cast<int16_t>(lp >> 16 & 0xFFFF);
  const int delta = static_cast<int16_t>(wp >> 16 & 0xFFFF);
  for (int k = 0; k < ws->count; ++k) {
    if (ws->entries[k].type != kWgDraw) continue;
    int r[4];
    if (!qqxwsr(ws->windows[k], r)) continue;
    if (x < r[0] || y < r[1] || x > r[0] + r[2] || y > r[1] + r[3]) continue;
    if (!ws->entries[k].cb3) return qqxwdf(hwnd, msg, wp, lp);
    // Only the direction is passed on, not the distance: a delta of -240 gives -1.
    const int dir = delta < 0 ? -1 : 1;
    qqxwlg("callback cb3 " + std::to_string(k + 1) + " " + std::to_string(dir));
    ws->entries[k].cb3(k + 1, dir);
    return 0;
  }
  return qqxwdf(hwnd, msg, wp, lp);
}

int64_t on_parent_notify(WidgetState* ws, int64_t hwnd, int msg, int64_t wp, int64_t lp) {
  if (wp == kWmLButtonDown) {
    int r[4];
    if (qqxwsr(hwnd, r)) {
      // The position in lp is relative to the window, so its screen origin is added before looking
      // up the window under the pointer.
      const int64_t under = qqxwat(r[0] + static_cast<int16_t>(lp & 0xFFFF), r[1] + static_cast<int16_t>(lp >> 16 & 0xFFFF));
      for (int k = 0; k < ws->count; ++k)
        if (ws->entries[k].type == kWgDraw && ws->windows[k] == under) qqwgcb(ws, k, 0, 0);
    }
  }
  return qqxwdf(hwnd, msg, wp, lp);
}

int64_t on_paint(WidgetState* ws, int64_t hwnd) {
  if (qqxwkd(hwnd) == kWcFrame && ws->scrolled && hwnd == ws->outerwin) return 0;  // its client paints
  // Progress bars and separators have no window of their own, so each paint draws them anew.
  paint_progress(ws);
  qqwgsl(ws, -1);
  return 0;
}

}  // namespace

// Without widget state the default procedure handles the message. Handlers that only observe a
// message pass it on to that procedure themselves.
int64_t qqwgpr(int64_t hwnd, int msg, int64_t wp, int64_t lp) {
  WidgetState* ws = qqwgst("wgini");
  if (!ws) return qqxwdf(hwnd, msg, wp, lp);
  switch (msg) {
    case kWmCreate: return 0;
    case kWmDestroy: return on_destroy(ws);
    case kWmClose: return on_close(ws, hwnd, msg, wp, lp);
    case kWmCommand: return on_command(ws, hwnd, wp, lp);
    case kWmHScroll:
    case kWmVScroll:
      scroll(ws, hwnd, msg == kWmVScroll, static_cast<int>(wp & 0xFFFF), static_cast<int>(wp >> 16 & 0xFFFF), lp);
      return 0;
    case kWmSize: return on_size(ws, hwnd, wp, lp);
    case kWmExitSizeMove: return on_exit_size_move(ws, hwnd, msg, wp, lp);
    case kWmMouseWheel: return on_mouse_wheel(ws, hwnd, msg, wp, lp);
    case kWmParentNotify: return on_parent_notify(ws, hwnd, msg, wp, lp);
    case kWmPaint: return on_paint(ws, hwnd);
    default: return qqxwdf(hwnd, msg, wp, lp);
  }
}

// ---- Control procedure ------------------------------------------------------------------

int64_t qqwgsp(int64_t hwnd, int msg, int64_t wp, int64_t lp) {
  // Controls are created with their entry index as id, which leads from the window back to the
  // entry.
  const int i = qqxwid(hwnd);
  WidgetState* ws = qqwgst("wgini");
  if (!ws || i < 0 || i >= ws->count) return qqxwdf(hwnd, msg, wp, lp);
  const WgProc old = ws->oldprocs[i];
  const int type = ws->entries[i].type;
  // Focus gained in other ways, such as a mouse click, is recorded as well, so the next Tab starts
  // from there.
  if (msg == kWmSetFocus) ws->focus = i;
  if (msg == kWmKeyDown && wp == kWkReturn) {
    switch (type) {
      case kWgPush: case kWgOk: case kWgQuit:
        qqxwpu(hwnd, 1);
        qqxwsn(ws->hwnd, kWmCommand, i, hwnd);
        // The command may have closed the dialog, so the button is released only if it still
        // exists.
        if (qqxwex(hwnd)) qqxwpu(hwnd, 0);
        return 0;
      case kWgText: case kWgLabelText: case kWgFileField:
        if (ws->txtcall != kTxtChange) qqwgcb(ws, i, 0, 0);
        return 0;
      case kWgDialogText: case kWgDialogOk:
        // The texts are read before closing, as the controls are gone afterwards.
        qqwgrd(ws);
        ws->okhit = 1;
        ws->exitclose = 0;
        qqxwsn(qqxwpa(hwnd), kWmClose, 0, 0);
        return 0;
      case kWgCancel:
        ws->exitclose = 0;
        qqxwsn(qqxwpa(hwnd), kWmClose, 0, 0);
        return 0;
      default: break;
    }
  }
  if (msg == kWmKeyDown && wp == kWkTab && ws->count > 1) {
    const bool back = lp & 1;
    int j = ws->focus;
    // At most one full round, so a dialog without a focusable entry ends the search. Adding the
    // count keeps the step back from going negative: from 0 of 5 it goes to 4.
    for (int n = 0; n < ws->count; ++n) {
      j = back ? (j - 1 + ws->count) % ws->count : (j + 1) % ws->count;
      if (focusable(ws, j, false) && ws->windows[j]) {
        ws->focus = j;
        qqxwfc(ws->windows[j]);
        break;
      }
    }
  }
  // Tab is passed on even after the focus has moved; of the keys, only a handled Enter stops
  // above.
  return qqxwcl(old, hwnd, msg, wp, lp);
}

}  // namespace talvek

using namespace talvek;

// Shows the current dialog, runs its loop until a quit or the end of events, then steps back one
// level and makes the enclosing dialog current again. Dialogs can nest, since each level has its
// own slot for what must be restored.
extern "C" void wgfin(void) {
  WidgetState* ws = qqwgst("wgfin");
  if (!ws) return;
  if (!(ws->active == 1 && ws->ended == 0) || ws->level < 1) {
    qqwgmb("No call to wgini before", "wgfin");
    return;
  }
  const int L = ws->level - 1;
  // The number of entries at this point separates this dialog's widgets from those of a dialog
  // opened by its callbacks.
  ws->marks[L] = ws->count;
  qqwgsh(ws);
  ws->posset = ws->sizeset = 0;
  const int64_t top = ws->scrolled ? ws->outerwin : ws->hwnd;
  int got;
  ws->loops += 1;
  while ((got = qqxwgt()) > 0) {
  }
  ws->loops -= 1;
  if (got < 0) {
    // No events left: the dialog ends as if closed with OK.
    qqwgrd(ws);
    ws->exitclose = 0;
    ws->destroy = 1;
  }
  // The flag stays set while the window is destroyed, so that on_destroy asks for no second quit,
  // and is cleared afterwards for the next dialog.
  if (ws->destroy) {
    qqxwds(top);
    ws->destroy = 0;
  }
  ws->level = std::max(ws->level - 1, 0);
  // Back to the default for the next dialog, in which closing without OK exits again.
  ws->exitclose = 1;
  ws->posset = ws->sizeset = 0;
  ws->focus = 0;
  if (ws->level == 0) ws->ended = 1;
  // If the enclosing dialog started with 10 entries and the nested one added 4, only entries 10 to
  // 13 are reset. At level 0 all entries are.
  const int from = ws->level > 0 ? ws->marks[ws->level - 1] : 0;
  for (int i = from; i < ws->count; ++i) {
    WidgetEntry& e = ws->entries[i];
    if (ws->clrset[0]) {
      ws->brushes[i] = 0;
      e.clrflags = 0;
    }
    if (e.type == kWgLabel || e.type == kWgPush || e.type == kWgPopup || e.type == kWgMenuEntry) e.aux.i = 0;
  }
  if (ws->level > 0) {
    // Searches back from the enclosing dialog's last entry to its main widget, whose window
    // becomes the current one again.
    int m = ws->marks[ws->level - 1] - 1;
    while (m > 0 && ws->entries[m].type != kWgMain) --m;
    ws->hwnd = ws->windows[m];
    if (ws->entries[m].parent) {
      ws->outerwin = static_cast<int64_t>(ws->entries[m].parent);
      ws->scrolled = 1;
    }
  }
}

extern "C" void doevnt(void) {
  PlotContext* ctx = qqlevl(0, 3, "doevnt");
  if (!ctx) return;
  WidgetState* ws = qqwgst("doevnt");
  if (!ws) return;
  // Events are processed only while a dialog is open or a plot is shown on the screen; otherwise
  // the call does nothing.
  const bool dialog = ws->active == 1 && ws->ended == 0;
  const bool screen = ctx->core.nlevel >= 1 && qqdflg(ctx, kDcScreen);
  if (dialog || screen) qqxwpe();
}

// Ends the dialog from a callback as the OK button would, with the texts read first.
extern "C" void sendok(void) {
  WidgetState* ws = qqwgst("sendok");
  if (!ws) return;
  qqwgrd(ws);
  ws->exitclose = 0;
  // Inside a drop-down list's callback the window must outlive the notification. The loop is
  // therefore only told to quit, and wgfin destroys the window after it.
  if (ws->notify) {
    ws->destroy = 1;
    qqxwqu();
  } else {
    qqxwsn(ws->hwnd, kWmClose, 0, 0);
  }
}
