// Tables in a running dialog: the table window's procedure (cell texts and
// their verify masks, callbacks with the cell's row and column, the
// table's own scroll bars, the grid), the cells' procedure (a click or
// Enter on a read-only cell, Tab and Shift-Tab through the cells), the
// placing of the cells by the scroll positions and the painting of grids.
#include <algorithm>

#include "core/memory.h"
#include "widgets/widget_system.h"
#include "widgets/widget_table.h"

namespace talvek {

namespace {

// Notification of the cell procedure: a click or Enter on a read-only cell.
constexpr int kCellPicked = 514;

// Gives null for a missing state, an index out of range or an entry that is no table, so the
// window procedures can pass on what qqxwid returns without testing it first.
TableData* table_at(WidgetState* ws, int i) {
  if (!ws || i < 0 || i >= ws->count || ws->entries[i].type != kWgTable) return nullptr;
  return static_cast<TableData*>(ws->entries[i].data.p);
}

// Accepts a null table and then finds nothing, which lets qqwgtp test the table and the cell with
// one check.
TableCell* cell_of(TableData* t, int64_t window) {
  for (int k = 0; t && k < t->ncells; ++k)
    if (t->cells[k] && t->cells[k]->window == window) return t->cells[k];
  return nullptr;
}

int cell_index(const TableData* t, const TableCell* c) {
  for (int k = 0; k < t->ncells; ++k)
    if (t->cells[k] == c) return k;
  return -1;
}

// The index counts the header column too; columns past the end of the widths array fall back to
// the common width.
int column_width(const TableData* t, int c) { return c < t->nwidths ? t->widths[c] : t->colw; }

// The rows and columns of the cells array, header ones included.
int all_rows(const TableData* t) { return t->rows + (t->header & 1 ? 1 : 0); }
int all_columns(const TableData* t) { return t->columns + (t->header & 2 ? 1 : 0); }

// The scroll offsets of the table's contents.
int x_offset(const TableData* t) {
  // hpos is a percentage of the hidden part: with totalw 500, clientw 301 and hpos 25 the offset
  // is 200 * 25 / 100 = 50. The product is formed in 64 bits.
  return static_cast<int>(static_cast<int64_t>(t->totalw - t->clientw + 1) * t->hpos / 100);
}
int y_offset(const TableData* t) {
  return static_cast<int>(static_cast<int64_t>(t->totalh - t->clienth + 1) * t->vpos / 100);
}

// Border 1 rules both rows and columns, 2 only rows, 3 only columns.
bool borders_rows(const TableData* t) { return t->border == 1 || t->border == 2; }
bool borders_columns(const TableData* t) { return t->border == 1 || t->border == 3; }

// Text notifications of a cell: the mask test on update, callbacks on
// change and on a pick of a read-only cell.
void cell_notification(WidgetState* ws, int i, TableCell* c, int code) {
  // tabbusy is set while a program writes a text, so the notifications of that write end here.
  if (ws->tabbusy) return;
  if (code == kEnUpdate) {
    char16_t now[kTableText + 1];
    qqucpy(now, qqxwgx(c->window).c_str(), kTableText);
    // A nonzero result means that the text fails the mask. c->text still holds the last accepted
    // text and is put back.
    if (qqwgvm(c->mask, now)) {
      qqxwbp();
      int a = 0, b = 0;
      qqxwgl(c->window, &a, &b);
      ws->tabbusy = 1;
      // Stays set after the return, so that the next kEnChange which passes the tabbusy test
      // clears it and gives no callback.
      ws->restoring = 1;
      qqxwst(c->window, c->text);
      ws->tabbusy = 0;
      // The selection was read before the text was replaced. It goes back by one for the refused
      // character: typed at 3, the caret stood at 4 and returns to 3.
      qqxwsc(c->window, std::max(a - 1, 0), std::max(b - 1, 0));
      return;
    }
    qqucpy(c->text, now, kTableText);
    return;
  }
  if (code == kEnChange) {
    if (ws->restoring) {
      ws->restoring = 0;
      return;
    }
  } else if (code != kCellPicked || c->editable) {
    return;
  }
  if (c->row == 0 || c->column == 0) return;  // header cells give no callback
  qqwgcb(ws, i, c->row, c->column);
}

void scroll_table(WidgetState* ws, int i, TableData* t, int64_t hwnd, bool vertical, int code, int thumb) {
  if (code > kSbEndScroll) return;
  const int which = vertical ? 2 : 1;
  if (!(qqxwsl(hwnd) & (vertical ? kWsVScroll : kWsHScroll))) return;
  int M = 0;
  int p = qqxwgp(hwnd, which, nullptr, &M);
  bool known;
  p = qqxwsc(code, p, thumb, M, &known);
  if (!known) return;
  // The bar gets the position as computed, while the stored copy is capped at 100 because the
  // offsets use it as a percentage. The cells move only with the qqwgtm call that follows.
  qqxwsp(hwnd, which, p);
  (vertical ? t->vpos : t->hpos) = std::min(p, 100);
  qqwgtm(ws, i);
}

// The next focusable widget after (before) entry i for the cells' Tab keys.
void focus_widget(WidgetState* ws, int i, bool back) {
  int j = i;
  // The walk wraps around at both ends and reaches entry i itself last. A table is no candidate,
  // so the focus stays put when nothing else qualifies.
  for (int n = 0; n < ws->count; ++n) {
    j = back ? (j - 1 + ws->count) % ws->count : (j + 1) % ws->count;
    switch (ws->entries[j].type) {
      case kWgPush: case kWgList: case kWgText: case kWgLabelText: case kWgDialogText: case kWgOk:
      case kWgDialogOk: case kWgQuit: case kWgCancel:
        break;
      case kWgFileField:
        // A file field counts only under the condition that field_text also sets before it reads
        // the control. The break leaves just the switch, whereas continue tries the next entry.
        if (j > 0 && ws->entries[j - 1].aux.i == 1) break;
        continue;
      default: continue;
    }
    if (!ws->windows[j]) continue;
    ws->focus = j;
    qqxwfc(ws->windows[j]);
    return;
  }
}

}  // namespace

void qqwgtm(WidgetState* ws, int i) {
  TableData* t = table_at(ws, i);
  if (!t || !t->cells) return;
  const int R = all_rows(t), C = all_columns(t);
  const int dx = x_offset(t), dy = y_offset(t);
  int64_t top = 0;
  for (int r = 0; r < R; ++r) {
    int64_t left = 0;
    // The bottom pixel is kept free for a grid line, so a row height of 20 gives a cell of 19; the
    // step to the next row remains the full 20.
    const int h = t->rowh - ((borders_rows(t) || (r == R - 1 && t->framed)) ? 1 : 0);
    for (int c = 0; c < C; ++c) {
      const int cw = column_width(t, c);
      TableCell* cell = t->cells[static_cast<int64_t>(r) * C + c];
      if (cell) {
        // Positions are summed in 64 bits and clamped so that the cast to 32 bits cannot overflow
        // in a very large table.
        cell->x = static_cast<int32_t>(std::clamp<int64_t>(left - dx, -(1 << 30), 1 << 30));
        cell->y = static_cast<int32_t>(std::clamp<int64_t>(top - dy, -(1 << 30), 1 << 30));
        cell->width = std::max(cw - ((borders_columns(t) || (c == C - 1 && t->framed)) ? 1 : 0), 0);
        cell->height = std::max(h, 0);
        if (cell->window) qqxwmv(cell->window, cell->x, cell->y, cell->width, cell->height);
      }
      // Advances for an empty slot as well, so a missing cell leaves a gap and the later columns
      // keep their places.
      left += cw;
    }
    top += t->rowh;
  }
}

void qqwgtg(WidgetState* ws, int index) {
  // A negative index paints the grids of all tables, any other just that entry; table_at rejects
  // an index beyond the count.
  for (int i = index < 0 ? 0 : index; ws && i < (index < 0 ? ws->count : index + 1); ++i) {
    TableData* t = table_at(ws, i);
    if (!t || ws->entries[i].state == 2 || !ws->windows[i] || !qqxwex(ws->windows[i])) continue;
    if (t->border == 0) continue;
    const int64_t win = ws->windows[i];
    const int R = all_rows(t), C = all_columns(t);
    const int dx = x_offset(t), dy = y_offset(t);
    // Pairs with the + 1 in the offsets: if the widths add up to totalw 500, clientw 301 at hpos
    // 100 gives offset 200, and the last column's line falls on 499 - 200 = 299, the last pixel
    // drawn.
    const int cw = t->clientw - 1, ch = t->clienth - 1;
    // Lines inside the client area only.
    auto hline = [&](int64_t x1, int64_t x2, int64_t y) {
      if (y < 0 || y >= ch) return;
      x1 = std::max<int64_t>(x1, 0);
      x2 = std::min<int64_t>(x2, cw - 1);
      if (x1 <= x2) qqxwln(win, static_cast<int>(x1), static_cast<int>(y), static_cast<int>(x2), static_cast<int>(y), 0, 0);
    };
    auto vline = [&](int64_t x, int64_t y1, int64_t y2) {
      if (x < 0 || x >= cw) return;
      y1 = std::max<int64_t>(y1, 0);
      y2 = std::min<int64_t>(y2, ch - 1);
      if (y1 <= y2) qqxwln(win, static_cast<int>(x), static_cast<int>(y1), static_cast<int>(x), static_cast<int>(y2), 0, 0);
    };
    int64_t top = -dy;
    for (int r = 0; r < R && top < ch; ++r, top += t->rowh) {
      int64_t left = -dx;
      for (int c = 0; c < C && left < cw; ++c) {
        const int w = column_width(t, c);
        if (borders_rows(t) && (r < R - 1 || t->framed)) hline(left, left + w - 1, top + t->rowh - 1);
        // The line takes the last pixel of the column, which qqwgtm left out of the cell's width.
        // The outer right edge is drawn only for a framed table.
        if (borders_columns(t) && (c < C - 1 || t->framed)) vline(left + w - 1, top, top + t->rowh - 1);
        left += w;
      }
    }
  }
}

int64_t qqwgtw(int64_t hwnd, int msg, int64_t wp, int64_t lp) {
  WidgetState* ws = qqwgst("wgini");
  const int i = qqxwid(hwnd);
  TableData* t = table_at(ws, i);
  // Testing t first also proves ws and i valid for the windows lookup. A window not recorded under
  // its entry gets default handling.
  if (!t || ws->windows[i] != hwnd) return msg == kWmDestroy ? 0 : qqxwdf(hwnd, msg, wp, lp);
  switch (msg) {
    case kWmCreate:
    case kWmDestroy:
      return 0;
    case kWmTableCell: {
      const int k = qqwtix(t, static_cast<int>(wp), static_cast<int>(lp));
      return k >= 0 && k < t->ncells && t->cells[k] ? t->cells[k]->window : 0;
    }
    case kWmCommand: {
      TableCell* c = cell_of(t, lp);
      if (c) cell_notification(ws, i, c, static_cast<int>(wp >> 16 & 0xFFFF));
      return 0;
    }
    case kWmHScroll:
    case kWmVScroll:
      // Only the table's own bars send a zero lp; messages from scroll bar controls are ignored.
      if (lp == 0)
        scroll_table(ws, i, t, hwnd, msg == kWmVScroll, static_cast<int>(wp & 0xFFFF), static_cast<int>(wp >> 16 & 0xFFFF));
      return 0;
    case kWmPaint:
      qqwgtg(ws, i);
      return 0;
    default: return qqxwdf(hwnd, msg, wp, lp);
  }
}

int64_t qqwgtp(int64_t hwnd, int msg, int64_t wp, int64_t lp) {
  WidgetState* ws = qqwgst("wgini");
  const int i = qqxwid(hwnd);
  TableData* t = table_at(ws, i);
  TableCell* c = cell_of(t, hwnd);
  if (!c) return msg == kWmDestroy ? 0 : qqxwdf(hwnd, msg, wp, lp);
  const WgProc old = c->oldproc;
  const bool picked = msg == kWmLButtonUp || (msg == kWmKeyDown && wp == kWkReturn);
  // Packed like a control's notification, entry in the low 16 bits and code in the high ones, so
  // qqwgtw unpacks 514 and hands it to cell_notification.
  if (picked && !c->editable)
    qqxwps(ws->windows[i], kWmCommand, (i & 0xFFFF) | static_cast<int64_t>(kCellPicked) << 16, hwnd);
  if (msg == kWmKeyDown && wp == kWkTab) {
    const bool back = lp & 1;
    const int k = cell_index(t, c);
    const int next = back ? k - 1 : k + 1;
    // Cells follow each other row by row: with three columns, Tab goes from index 2 to 3, the
    // start of the next row. Past either end, or at a slot without a window, the focus leaves the
    // table.
    if (next >= 0 && next < t->ncells && t->cells[next] && t->cells[next]->window)
      qqxwfc(t->cells[next]->window);
    else
      focus_widget(ws, i, back);
  }
  return qqxwcl(old, hwnd, msg, wp, lp);
}

}  // namespace talvek
