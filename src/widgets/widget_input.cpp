// The mouse and the keyboard of a real display on a dialog: what a user's
// press, drag, release and wheel turn at a pixel of the frame do to the
// control under it, the menu bar and its menus, and the list of an open
// drop-down list. The controls hear of them through the same messages as
// the user actions of the event script (widget_system.cpp), so their
// procedures and the dialog's do not know where the input came from.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

#include "widgets/widget_system.h"
#include "widgets/widget_system_internal.h"
#include "platform/window_system.h"

namespace talvek::wsys {

namespace {

// Turns raw pointer and key events on a frame into control state changes and window messages.
// Pointer events first lose the height of the band, so a negative y means the menu bar. A press
// records in the frame's own Ctl the captured control, the bar and the grip on its thumb; motion
// and release read that back. Keys are taken here just while a menu or drop-down list is open.
// Handlers decide on snapshots and send their messages after the layer lock is released.
constexpr int kLineHeight = 16;  // rows of lists (the painting font's lines)

// Runs f under the layer lock and does nothing when the handle is gone. The mutex is not
// recursive, so f must not call with_ctl or copy_of again.
template <typename F>
void with_ctl(int64_t h, F f) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  if (Ctl* c = find(l, h)) f(*c);
}

// The snapshot lets callers send messages without holding the lock, but it goes stale once they
// do. An unknown handle gives a default Ctl, and fields not listed here, such as selend, keep
// their defaults.
Ctl copy_of(int64_t h) {
  Ctl out;
  with_ctl(h, [&](Ctl& c) {
    out.handle = c.handle;
    out.kind = c.kind;
    out.style = c.style;
    out.text = c.text;
    out.x = c.x;
    out.y = c.y;
    out.w = c.w;
    out.h = c.h;
    out.parent = c.parent;
    out.id = c.id;
    out.enabled = c.enabled;
    out.items = c.items;
    out.sel = c.sel;
    for (int k = 0; k < 3; ++k) out.bars[k] = c.bars[k];
    out.top = c.top;
    out.band = c.band;
    out.menuopen = c.menuopen;
    out.drop = c.drop;
    out.drophot = c.drophot;
    out.capture = c.capture;
    out.grab = c.grab;
    out.dragbar = c.dragbar;
    out.clicked = c.clicked;
    out.clickitem = c.clickitem;
    out.clicktime = c.clicktime;
  });
  return out;
}

// Packs the identifier into the low 16 bits and the code above it: id 4 with code 1 gives 0x10004.
void notify(int64_t h, int code) {
  const Ctl c = copy_of(h);
  if (c.parent) qqxwsn(c.parent, kWmCommand, (c.id & 0xFFFF) | static_cast<int64_t>(code) << 16, h);
}

// The steady clock keeps double click timing independent of changes to the system time.
int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The character position of a field nearest to the client x.
int caret_at(const Ctl& c, int ox, int x) {
  std::u16string shown = c.text;
  // One star per UTF-16 unit, so an index into the stars is also an index into the text.
  if (c.style & kEsPassword) shown.assign(c.text.size(), u'*');
  const int tw = text_width(shown);
  const int tx = c.style & kEsCenter ? ox + (c.w - tw) / 2 : c.style & kEsRight ? ox + c.w - tw - 3 : ox + 3;
  int best = 0, dist = 1 << 30;
  for (size_t k = 0; k <= shown.size(); ++k) {
    // Skips the place between the two halves of a surrogate pair, where a caret would split a
    // character.
    if (k > 0 && k < shown.size() && shown[k] >= 0xDC00 && shown[k] < 0xE000) continue;
    const int d = std::abs(tx + text_width(shown.substr(0, k)) - x);
    if (d < dist) {
      dist = d;
      best = static_cast<int>(k);
    }
  }
  return best;
}

// A scroll bar of the pointer: where it lies (client pixels), vertical or
// not, and which of the control's bars it is (0 its own, 1 horizontal and
// 2 vertical of a window; 3 the bar of a list).
struct BarPlace {
  int x, y, w, h;
  bool vert;
  int which;
};

// The bars of a control at its origin (ox, oy).
std::vector<BarPlace> bars_of(const Ctl& c, int ox, int oy) {
  std::vector<BarPlace> out;
  if (c.kind == kWcScrollBar) {
    out.push_back({ox, oy, c.w, c.h, (c.style & kSbsVert) != 0, 0});
  } else if (c.kind == kWcTable) {
    const int b = c.style & kWsBorder ? 1 : 0;
    // The bars take their width from the inside of the border, and neither covers the corner where
    // they would meet.
    const int cw = std::max(c.w - 2 * b - (c.style & kWsVScroll ? kScrollWidth : 0), 0);
    const int ch = std::max(c.h - 2 * b - (c.style & kWsHScroll ? kScrollWidth : 0), 0);
    if (c.style & kWsVScroll) out.push_back({ox + b + cw, oy + b, kScrollWidth, ch, true, 2});
    if (c.style & kWsHScroll) out.push_back({ox + b, oy + b + ch, cw, kScrollWidth, false, 1});
  } else if (list_bar(c)) {
    out.push_back({ox + c.w - kScrollWidth, oy + 1, kScrollWidth - 1, c.h - 2, true, 3});
  }
  return out;
}

// Position, range and thumb of a bar.
void bar_state(const Ctl& c, const BarPlace& b, int* pos, int* lo, int* hi) {
  // A list has no Bar entry; its range follows from its rows. With 20 items and 8 visible rows,
  // top runs from 0 to 12.
  if (b.which == 3) {
    *pos = c.top;
    *lo = 0;
    *hi = std::max(static_cast<int>(c.items.size()) - list_rows(c), 0);
    return;
  }
  const Bar& bar = c.bars[b.which];
  *pos = bar.pos;
  *lo = bar.min;
  *hi = std::max(bar.max, bar.min);
}

int thumb_at(const BarPlace& b, int pos, int lo, int hi) {
  const int len = b.vert ? b.h : b.w, thumb = std::min(len, kThumb);
  // Scales the position to the pixels left beside the thumb: 100 free pixels, range 0 to 50 and
  // position 25 give offset 50. The lower limit of 1 avoids a division by zero on an empty range.
  return (len - thumb) * (pos - lo) / std::max(hi - lo, 1);
}

// A scroll request on a bar: to the window it reports to.
void scroll(int64_t h, const Ctl& c, const BarPlace& b, int code, int pos) {
  if (b.which == 3) {
    with_ctl(h, [&](Ctl& x) {
      // The limit comes from the live control, since the items may have changed after the snapshot
      // c was taken.
      const int hi = std::max(static_cast<int>(x.items.size()) - list_rows(x), 0);
      bool known = false;
      x.top = std::clamp(qqxwsc(code, x.top, pos, hi, &known), 0, hi);
    });
    return;
  }
  // A scroll bar control reports to its parent and names itself in the last argument; a window's
  // own bars, below, report to that window with 0 there.
  if (b.which == 0) {
    qqxwsn(c.parent, b.vert ? kWmVScroll : kWmHScroll, code | static_cast<int64_t>(pos) << 16, h);
    return;
  }
  qqxwsn(h, b.vert ? kWmVScroll : kWmHScroll, code | static_cast<int64_t>(pos) << 16, 0);
}

// The bar position under the pointer while the thumb is dragged.
int dragged(const BarPlace& b, int lo, int hi, int grab, int x, int y) {
  const int len = b.vert ? b.h : b.w, thumb = std::min(len, kThumb);
  const int p = (b.vert ? y - b.y : x - b.x) - grab;
  // The inverse of thumb_at: 50 of 100 free pixels in the range 0 to 50 give 25. The product is
  // formed in 64 bits against overflow, and the clamp holds the position when the pointer runs
  // past the ends.
  return std::clamp(lo + static_cast<int>(static_cast<int64_t>(p) * (hi - lo) / std::max(len - thumb, 1)), lo, hi);
}

void close_drops(int64_t frame) {
  with_ctl(frame, [](Ctl& f) {
    f.menuopen = -1;
    f.drop = 0;
    f.drophot = -1;
  });
}

// An entry of the open menu or drop-down list was chosen.
void choose(int64_t frame, const Ctl& f, int row) {
  if (!f.drop) {
    // A separator chooses nothing and leaves the menu open.
    const std::vector<BarItem> items = bar_items(frame);
    if (f.menuopen < 0 || f.menuopen >= static_cast<int>(items.size())) return close_drops(frame);
    int id = -1;
    int64_t sub = 0;
    std::u16string text;
    // Checked before anything closes: an entry that opens a submenu or has no identifier returns
    // here with the menu still open.
    if (!qqxmit(items[f.menuopen].sub, row, &text, &id, &sub) || sub || id < 0) return;
  }
  // Closed before the messages go out, so their receivers find no open menu; the snapshot f still
  // tells what was open.
  close_drops(frame);
  if (f.drop) {
    const Ctl c = copy_of(f.drop);
    if (row < 0 || row >= static_cast<int>(c.items.size())) return;
    // The log counts from one: row 0 of the control with id 4 is written as "5 1".
    qqxwlg("event select " + std::to_string(c.id + 1) + " " + std::to_string(row + 1));
    qqxwse(f.drop, row);
    notify(f.drop, kCbnSelChange);
    return;
  }
  const std::vector<BarItem> items = bar_items(frame);
  if (f.menuopen < 0 || f.menuopen >= static_cast<int>(items.size())) return;
  int id = -1;
  int64_t sub = 0;
  std::u16string text;
  if (!qqxmit(items[f.menuopen].sub, row, &text, &id, &sub) || sub || id < 0) return;
  qqxwlg("event menu " + std::to_string(id));
  qqxwsn(frame, kWmCommand, id & 0xFFFF, 0);
}

// Leaves out the one pixel border at the top. With first at 5, a y of two row heights below the
// border gives row 7.
int row_of(const DropBox& box, int y) { return (y - box.y - 1) / box.rowh + box.first; }

bool inside(int x, int y, int bx, int by, int bw, int bh) { return x >= bx && y >= by && x < bx + bw && y < by + bh; }

// The order decides who gets the press: the menu bar, then an open menu or list, then the control
// under the pointer.
void press(int64_t frame, int x, int y) {
  const Ctl f = copy_of(frame);
  // The menu bar.
  if (y < 0) {
    const std::vector<BarItem> items = bar_items(frame);
    for (size_t k = 0; k < items.size(); ++k) {
      if (x < items[k].x || x >= items[k].x + items[k].w) continue;
      if (items[k].sub) {
        // A second press on the title of the open menu closes it.
        const int open = f.menuopen == static_cast<int>(k) ? -1 : static_cast<int>(k);
        with_ctl(frame, [open](Ctl& c) {
          c.menuopen = open;
          c.drop = 0;
          c.drophot = -1;
        });
      } else {
        close_drops(frame);
        qqxwlg("event menu " + std::to_string(items[k].id));
        qqxwsn(frame, kWmCommand, items[k].id & 0xFFFF, 0);
      }
      return;
    }
    close_drops(frame);
    return;
  }
  // An open menu or list takes the press; one beside it closes it.
  DropBox box{};
  if (drop_box(frame, &box)) {
    if (inside(x, y, box.x, box.y, box.w, box.h)) choose(frame, f, row_of(box, y));
    else close_drops(frame);
    return;
  }
  int ox = 0, oy = 0;
  const int64_t h = hit(frame, x, y, &ox, &oy);
  if (!h) return;
  const Ctl c = copy_of(h);
  // Leaves before the capture is set, so a disabled control gets nothing from the release either.
  if (!c.enabled) return;
  with_ctl(frame, [h](Ctl& fr) {
    fr.capture = h;
    fr.grab = -1;
  });
  // Bars come before the control's own handling, so a press on a list's bar neither selects an
  // item nor moves the focus.
  for (const BarPlace& b : bars_of(c, ox, oy)) {
    if (!inside(x, y, b.x, b.y, b.w, b.h)) continue;
    int pos, lo, hi;
    bar_state(c, b, &pos, &lo, &hi);
    const int at = thumb_at(b, pos, lo, hi), p = b.vert ? y - b.y : x - b.x;
    const int thumb = std::min(b.vert ? b.h : b.w, kThumb);
    if (p >= at && p < at + thumb) {
      with_ctl(frame, [&](Ctl& fr) {
        // Remembers where the thumb was gripped: thumb at 40 and press at 45 store 5, which
        // dragged takes off again so that the thumb does not jump.
        fr.grab = p - at;
        fr.dragbar = b.which;
      });
    } else {
      // The bar is noted for a page step too, because release needs it to send the end of
      // scrolling.
      with_ctl(frame, [&](Ctl& fr) { fr.dragbar = b.which; });
      scroll(h, c, b, p < at ? kSbPageUp : kSbPageDown, 0);
    }
    return;
  }
  const bool focusable = c.kind == kWcButton || c.kind == kWcEdit || c.kind == kWcListBox || c.kind == kWcComboBox;
  if (focusable && qqxwgf() != h) qqxwfc(h);
  switch (c.kind) {
    case kWcButton:
      qqxwpu(h, 1);
      qqxwsn(h, kWmLButtonDown, 0, 0);
      return;
    case kWcEdit: {
      const int k = caret_at(c, ox, x);
      // Starts with an empty selection; motion then moves just its end while the button is held.
      qqxwsc(h, k, k);
      qqxwsn(h, kWmLButtonDown, 0, 0);
      return;
    }
    case kWcListBox: {
      const int item = c.top + (y - oy - 2) / kLineHeight;
      // The test on the top margin is needed because integer division rounds toward zero: a
      // slightly negative offset would otherwise pick the first visible row.
      if (y - oy < 2 || item >= static_cast<int>(c.items.size())) return;
      const int64_t t = now_ms();
      const bool twice = f.clicked == h && f.clickitem == item && t - f.clicktime < 500;
      with_ctl(frame, [&](Ctl& fr) {
        // Forgetting the list after a double click makes a third quick press start a new pair.
        fr.clicked = twice ? 0 : h;
        fr.clickitem = item;
        fr.clicktime = t;
      });
      if (c.sel != item) {
        qqxwlg("event select " + std::to_string(c.id + 1) + " " + std::to_string(item + 1));
        qqxwse(h, item);
        notify(h, kLbnSelChange);
      }
      if (twice) {
        qqxwlg("event dclick " + std::to_string(c.id + 1) + " " + std::to_string(item + 1));
        notify(h, kLbnDblClk);
      }
      return;
    }
    case kWcComboBox:
      with_ctl(frame, [&](Ctl& fr) {
        fr.drop = c.items.empty() ? 0 : h;
        fr.drophot = c.sel;
      });
      with_ctl(h, [](Ctl& x2) {
        const int n = static_cast<int>(x2.items.size());
        // Opens with the selection in the fourth of eight rows where possible: of 20 items,
        // selection 10 gives top 7, while selection 18 is held at 12.
        x2.top = std::clamp(x2.sel - 3, 0, std::max(n - 8, 0));
      });
      return;
    case kWcDraw:
      // A draw area's press goes to the frame, with frame coordinates packed as x in the low and y
      // in the high 16 bits.
      qqxwsn(frame, kWmParentNotify, kWmLButtonDown, (x & 0xFFFF) | static_cast<int64_t>(y & 0xFFFF) << 16);
      return;
    default: return;
  }
}

void release(int64_t frame, int x, int y) {
  const Ctl f = copy_of(frame);
  // The capture ends before any message is sent; the rest works from the snapshot f.
  with_ctl(frame, [](Ctl& fr) {
    fr.capture = 0;
    fr.grab = -1;
  });
  const int64_t h = f.capture;
  // A handler may have destroyed the control since the press.
  if (!h || !qqxwex(h)) return;
  int ox = 0, oy = 0;
  const int64_t under = hit(frame, x, y, &ox, &oy);
  const Ctl c = copy_of(h);
  if (c.kind == kWcScrollBar || c.kind == kWcTable || (c.kind == kWcListBox && list_bar(c))) {
    for (const BarPlace& b : bars_of(c, 0, 0)) {
      if (b.which != f.dragbar) continue;
      int pos, lo, hi;
      bar_state(c, b, &pos, &lo, &hi);
      // The position is read afresh, so it is the one the receiver accepted during the drag, not
      // the one under the pointer.
      if (f.grab >= 0) scroll(h, c, b, kSbThumbPosition, pos);
      // A press on a list item may find dragbar still at 3 from earlier; with no thumb held, the
      // list is then left alone.
      if (f.grab >= 0 || b.which != 3) scroll(h, c, b, kSbEndScroll, pos);
      return;
    }
    if (c.kind != kWcTable) return;
  }
  switch (c.kind) {
    case kWcButton:
      qqxwpu(h, 0);
      // Moving off the button before letting go cancels the click, though the button is raised in
      // both cases.
      if (under == h) {
        qqxwlg("event click " + std::to_string(c.id + 1));
        qqxwsn(h, kWmLButtonUp, 0, 0);
      }
      return;
    case kWcStatic:
      if (under == h) qqxwsn(h, kWmLButtonUp, 0, 0);
      return;
    case kWcEdit: qqxwsn(h, kWmLButtonUp, 0, 0); return;
    default: return;
  }
}

void motion(int64_t frame, int x, int y) {
  const Ctl f = copy_of(frame);
  DropBox box{};
  if (drop_box(frame, &box)) {
    // Titles without a submenu leave the current menu open.
    if (y < 0 && f.menuopen >= 0) {
      // Along the bar from one open menu to the next.
      const std::vector<BarItem> items = bar_items(frame);
      for (size_t k = 0; k < items.size(); ++k)
        if (items[k].sub && x >= items[k].x && x < items[k].x + items[k].w)
          with_ctl(frame, [k](Ctl& c) {
            c.menuopen = static_cast<int>(k);
            c.drophot = -1;
          });
      return;
    }
    const int row = inside(x, y, box.x, box.y, box.w, box.h) ? row_of(box, y) : -1;
    with_ctl(frame, [row](Ctl& c) { c.drophot = row; });
    return;
  }
  const int64_t h = f.capture;
  if (!h || !qqxwex(h)) return;
  const Ctl c = copy_of(h);
  if (c.kind == kWcEdit) {
    int ox = 0;
    int r[4], fr[4];
    // The origin comes from the screen rectangles, because the pointer may have left the field
    // during the drag and hit would then find something else.
    if (qqxwsr(h, r) && qqxwsr(frame, fr)) ox = r[0] - fr[0];
    const int k = caret_at(c, ox, x);
    with_ctl(h, [k](Ctl& e) { e.selend = k; });
    return;
  }
  if (f.grab < 0) return;
  int r[4], fr[4];
  if (!qqxwsr(h, r) || !qqxwsr(frame, fr)) return;
  const int ox = r[0] - fr[0], oy = r[1] - fr[1];
  for (const BarPlace& b : bars_of(c, ox, oy)) {
    if (b.which != f.dragbar) continue;
    int pos, lo, hi;
    bar_state(c, b, &pos, &lo, &hi);
    const int to = dragged(b, lo, hi, f.grab, x, y);
    // Pointer moves too small to change the position send nothing.
    if (to != pos) scroll(h, c, b, kSbThumbTrack, to);
    return;
  }
}

void wheel(int64_t frame, int dir, int x, int y) {
  const Ctl f = copy_of(frame);
  // An open drop-down list takes the wheel wherever the pointer is, one row per unit of dir; a
  // list under the pointer moves three.
  if (f.drop) {
    with_ctl(f.drop, [dir](Ctl& c) {
      const int n = static_cast<int>(c.items.size());
      c.top = std::clamp(c.top - dir, 0, std::max(n - 8, 0));
    });
    return;
  }
  int ox = 0, oy = 0;
  const int64_t h = hit(frame, x, y, &ox, &oy);
  if (h) {
    const Ctl c = copy_of(h);
    if (list_bar(c)) {
      with_ctl(h, [dir](Ctl& l) {
        const int hi = std::max(static_cast<int>(l.items.size()) - list_rows(l), 0);
        l.top = std::clamp(l.top - 3 * dir, 0, hi);
      });
      return;
    }
  }
  // The dialog hears of the wheel at the pointer's screen position.
  int r[4] = {0, 0, 0, 0};
  qqxwsr(frame, r);
  // Just the sign of dir counts here: one notch of 120 up or down, in the high half as in Windows
  // wheel messages.
  qqxwsn(frame, kWmMouseWheel, static_cast<int64_t>(dir < 0 ? -120 : 120) << 16,
         ((r[0] + x) & 0xFFFF) | static_cast<int64_t>((r[1] + y) & 0xFFFF) << 16);
}

}  // namespace

bool pointer_input(int64_t frame, const WinEvent& ev) {
  const int band = copy_of(frame).band;
  switch (ev.kind) {
    case kEvLeftDown: press(frame, ev.a, ev.b - band); return true;
    case kEvLeftUp: release(frame, ev.a, ev.b - band); return true;
    case kEvMouseMove: motion(frame, ev.a, ev.b - band); return true;
    // The wheel event carries its position in one number, x low and y high: 0x00320064 is x 100, y
    // 50. The signed cast keeps an x left of the frame negative.
    case kEvWheel: wheel(frame, ev.a, static_cast<int16_t>(ev.b & 0xFFFF), (ev.b >> 16) - band); return true;
    default: return false;
  }
}

// Returns false when nothing is open, leaving the key to the caller. Otherwise each key is
// consumed, even one without effect, so typing does not reach the control behind.
bool key_input(int64_t frame, const WinEvent& ev) {
  const Ctl f = copy_of(frame);
  DropBox box{};
  if (!drop_box(frame, &box)) return false;
  if (ev.kind == kEvChar) return true;
  const int last = box.first + box.rows - 1;
  int hot = f.drophot;
  switch (ev.a) {
    case kKeyEscape: close_drops(frame); return true;
    case kKeyReturn:
      if (hot >= 0) choose(frame, f, hot);
      else close_drops(frame);
      return true;
    // With no row marked, Up starts at the last visible row and Down at the first.
    case kKeyUp: hot = hot < 0 ? last : std::max(hot - 1, 0); break;
    case kKeyDown: hot = hot < 0 ? box.first : hot + 1; break;
    case kKeyLeft:
    case kKeyRight: {
      if (f.menuopen < 0) return true;
      const std::vector<BarItem> items = bar_items(frame);
      const int n = static_cast<int>(items.size());
      int k = f.menuopen;
      for (int step = 0; step < n; ++step) {
        // Adding n - 1 steps back without going negative: from title 0 of 4, Left gives 3. Titles
        // without a submenu are passed over, and after n steps the search is back where it began.
        k = (k + (ev.a == kKeyLeft ? n - 1 : 1)) % n;
        if (items[k].sub) break;
      }
      with_ctl(frame, [k](Ctl& c) {
        c.menuopen = k;
        c.drophot = -1;
      });
      return true;
    }
    default: return true;
  }
  if (f.drop) {
    const Ctl c = copy_of(f.drop);
    // A list is limited by all its items, since it can scroll; a menu, below, by its last visible
    // row.
    hot = std::clamp(hot, 0, std::max(static_cast<int>(c.items.size()) - 1, 0));
    with_ctl(f.drop, [hot](Ctl& x) {
      if (hot < x.top) x.top = hot;
      // Scrolls just far enough to show the marked row among eight: row 12 with top 3 moves top to
      // 5.
      if (hot >= x.top + 8) x.top = hot - 7;
    });
  } else {
    hot = std::clamp(hot, 0, last);
  }
  with_ctl(frame, [hot](Ctl& c) { c.drophot = hot; });
  return true;
}

}  // namespace talvek::wsys
