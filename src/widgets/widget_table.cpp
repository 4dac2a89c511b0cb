// Table widgets: the creator wgtbl with the column widths of swgray, the
// cell setters (swgtbs, swgtbf, swgtbi, swgtbl) and the cell getters
// (gwgtbs, gwgtbi, gwgtbf, gwgtbl). A table is a grid of edit controls in
// a table window; the window and cell procedures are in
// widget_table_loop.cpp.
#include "widgets/widget_table.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "axes/axes.h"
#include "core/core.h"
#include "core/memory.h"
#include "talvek.h"
#include "widgets/widget_system.h"

namespace talvek {

// Works on a table given up half way: the cells array may be missing and slots that were not
// filled are skipped. Each text goes before the cell that points to it. The windows of the cells
// are left alone, so give_back destroys the table window itself before it calls this.
void qqwtfr(TableData* t) {
  if (!t) return;
  if (t->cells) {
    for (int k = 0; k < t->ncells; ++k) {
      if (!t->cells[k]) continue;
      qqfree(t->cells[k]->text);
      qqfree(t->cells[k]);
    }
    qqfree(t->cells);
  }
  qqfree(t->widths);
  qqfree(t);
}

// The array has no slots for a missing header row or column, so both the offset and the row length
// depend on the header kind. With 3 columns, cell (2, 1) is at 1 * 3 + 0 = 3 without headers and
// at 2 * 4 + 1 = 9 with both.
int qqwtix(const TableData* t, int row, int column) {
  const bool hrow = t->header & 1, hcol = t->header & 2;
  // Row or column 0 is valid just when the table has that header; without this test a 0 would give
  // a negative index or land in the neighbouring row.
  if (row < (hrow ? 0 : 1) || row > t->rows || column < (hcol ? 0 : 1) || column > t->columns) return -1;
  const int C = t->columns;
  switch (t->header) {
    case 0: return (row - 1) * C + column - 1;
    case 1: return row * C + column - 1;
    case 2: return (row - 1) * (C + 1) + column;
    default: return row * (C + 1) + column;
  }
}

namespace {

// Column width in pixels of a swgray value; huge values are clamped so that
// the sums of widths stay far from overflow.
constexpr double kMaxWidth = 1 << 20;

// A positive value counts character widths, a negative one is a percentage of the table width, and
// one near 0 takes the fallback. With a table width of 400, -25 gives 0.5 + 100 = 100.5 before the
// clamp. NaN fails both comparisons and so takes the fallback too.
int list_width(const WidgetState* ws, float v, int table_width, int fallback) {
  double px;
  if (v > 0.001f) px = ws->charw * static_cast<double>(v) + 0.5;
  else if (v < -0.001f) px = 0.5 - table_width * static_cast<double>(v) / 100.0;
  else return fallback;
  return saturate_int(px, 0, static_cast<int>(kMaxWidth));
}

// The one place that turns a cell's alignment and editable fields into style bits. wgtbl uses it
// to make the control and swgtbs to restyle it; left alignment has no bit of its own.
uint32_t cell_style(const TableCell* c) {
  return (c->alignment == 1 ? static_cast<uint32_t>(kEsCenter) : c->alignment == 2 ? kEsRight : 0u) |
         (c->editable ? 0u : kEsReadOnly);
}

// 0x00BBGGRR as the painter's 0x00RRGGBB.
int32_t rgb(int32_t bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); }

// Hands both colours to the control on each call, with -1 for a colour whose flag bit is clear, so
// clearing clrflags and calling this removes the cell's own colours.
void apply_colours(const TableCell* c) {
  if (c->window) qqxwcc(c->window, c->clrflags & 1 ? rgb(c->bgcol) : -1, c->clrflags & 2 ? rgb(c->fgcol) : -1);
}

// Gives back the entry of a table that could not be made.
int give_back(WidgetState* ws, TableData* t, int64_t window) {
  // The window goes first, while the records of its cells still exist.
  if (window) qqxwds(window);
  qqwtfr(t);
  // Undoes the count++ of wgtbl. The new count is then the index of the failed entry, which holds
  // as long as no other entry was added after it.
  ws->count -= 1;
  ws->windows[ws->count] = 0;
  ws->entries[ws->count].data.p = nullptr;
  qqwgmb("Not enough memory", ws->caption);
  return -1;
}

// The table of a setter: dialog open, identifier of a table. Null after the box.
TableData* setter_table(WidgetState* ws, int id, int* index) {
  if (!ws || qqwgck(ws)) return nullptr;
  // Identifiers are 1-based and entries 0-based. INT_MIN is caught first because subtracting 1
  // from it would overflow. The index is written on success alone, so callers must test the
  // returned pointer before they use it.
  const int i = id > INT_MIN ? id - 1 : -1;
  if (qqwgit(ws, i, kWgTable)) return nullptr;
  *index = i;
  return static_cast<TableData*>(ws->entries[i].data.p);
}

// The table of a getter: wgini called, identifier of a table.
TableData* getter_table(WidgetState* ws, int id, int* index) {
  if (!ws || qqwgc0(ws)) return nullptr;
  const int i = id > INT_MIN ? id - 1 : -1;
  if (i < 0 || i >= ws->count) {
    qqwgmb("Not allowed ID", ws->caption);
    return nullptr;
  }
  // An entry of the right type may still have no record, as after give_back, so the pointer is
  // tested as well.
  if (ws->entries[i].type != kWgTable || !ws->entries[i].data.p) {
    qqwgmb("Widget is not a Table Widget", ws->caption);
    return nullptr;
  }
  *index = i;
  return static_cast<TableData*>(ws->entries[i].data.p);
}

// Visits the cells that (row, column) selects: -1 every row (column), 0 the
// header row (column) when the table has one. False after the range box.
template <typename F>
bool for_cells(WidgetState* ws, TableData* t, int row, int column, bool headers, F f) {
  // Callers that must report a bad range before other work make this same test themselves; here it
  // guards the loops for the rest.
  if (row < -1 || row > t->rows || column < -1 || column > t->columns) {
    qqwgmb("Parameter out of range", ws->caption);
    return false;
  }
  const int r0 = row < 0 ? 0 : row, r1 = row < 0 ? t->rows : row;
  const int c0 = column < 0 ? 0 : column, c1 = column < 0 ? t->columns : column;
  for (int r = r0; r <= r1; ++r) {
    // Row 0 is passed over without a box when the table has no header row or the caller leaves
    // headers out, even if it was asked for by number. The result is still true, with no cell
    // visited.
    if (r == 0 && (!(t->header & 1) || !headers)) continue;
    for (int c = c0; c <= c1; ++c) {
      if (c == 0 && (!(t->header & 2) || !headers)) continue;
      const int k = qqwtix(t, r, c);
      if (k >= 0 && k < t->ncells && t->cells[k]) f(t->cells[k]);
    }
  }
  return true;
}

// Puts a converted text into a cell unless it fails the cell's mask.
bool put_text(WidgetState* ws, TableCell* c, const char16_t* text) {
  // The mask is tested before anything is stored, so a rejected text leaves both the buffer and
  // the control as they were.
  if (qqwgvm(c->mask, text)) return false;
  qqucpy(c->text, text, kTableText);
  if (c->window) {
    // The flag is 1 just while the control takes the text, so code that runs inside that call can
    // tell this change from one made by the user. The control gets the cell's buffer, which keeps
    // the two equal.
    ws->tabbusy = 1;
    qqxwst(c->window, c->text);
    ws->tabbusy = 0;
  }
  return true;
}

// Sets the 8-bit text into every selected cell; one box for rejected texts.
void set_texts(WidgetState* ws, int i, TableData* t, const char* text, int row, int column, const char* rejected) {
  // The text is converted once and the same copy serves all selected cells; put_text copies it, so
  // it can be freed after the loop.
  char16_t* u = qqwgsw(ws, text, ws->entries[i].coding);
  if (!u) return;
  bool bad = false;
  // The |= always evaluates its right side, so a rejected cell does not keep the later ones from
  // being set.
  for_cells(ws, t, row, column, true, [&](TableCell* c) { bad |= !put_text(ws, c, u); });
  qqfree(u);
  if (bad) qqwgmb(rejected, ws->caption);
}

// The cells of swgtbl and gwgtbl in the order of the values; -1 after a
// box that stops the routine. n is the number of values given.
int select_list(WidgetState* ws, const TableData* t, int n, int index, int key, TableCell** out) {
  const int R = t->rows, C = t->columns;
  if ((key == 1 && (index < 1 || index > R)) || (key == 2 && (index < 1 || index > C))) {
    qqwgmb("Index does not match", ws->caption);
    return -1;
  }
  // The product is formed in 64 bits so that it can't overflow before it is compared with n.
  const int64_t expected = key == 1 ? C : key == 2 ? R : static_cast<int64_t>(R) * C;
  // A wrong number draws a box but does not stop the routine: the smaller of the two counts is
  // used. For a 2 by 3 table with 8 values, the first 6 are taken.
  if (n != expected) qqwgmb("Number of elements does not match", ws->caption);
  const int count = n <= 0 ? 0 : static_cast<int>(std::min<int64_t>(n, expected));
  // Key 3 runs along the rows and key 4 down the columns. In a table of 2 rows and 3 columns, k =
  // 4 is cell (2, 2) for key 3 and cell (1, 3) for key 4. The caller's array needs room for the
  // expected count.
  for (int k = 0; k < count; ++k) {
    int r, c;
    switch (key) {
      case 1: r = index, c = k + 1; break;
      case 2: r = k + 1, c = index; break;
      case 3: r = k / C + 1, c = k % C + 1; break;
      default: r = k % R + 1, c = k / R + 1; break;
    }
    const int x = qqwtix(t, r, c);
    out[k] = x >= 0 && x < t->ncells ? t->cells[x] : nullptr;
  }
  return count;
}

// The text of a data cell as 8 bits: from its control while the dialog of
// the table runs, else from its buffer. Null after a box.
char* cell_text(WidgetState* ws, int i, TableData* t, int row, int column, int max) {
  const int k = qqwtix(t, row, column);
  // Header cells have coordinate 0 and are refused here, although qqwtix would accept them.
  if (row < 1 || column < 1 || k < 0 || k >= t->ncells || !t->cells[k]) {
    qqwgmb("Parameter is out of range", ws->caption);
    return nullptr;
  }
  TableCell* c = t->cells[k];
  const WidgetEntry& e = ws->entries[i];
  char16_t buf[kWgTextMax + 1];
  // The control is read only if the dialog is active and not ended, the entry belongs to the
  // current level and the window still exists. Otherwise its handle may be stale and the buffer in
  // the record is used.
  if (ws->active && !ws->ended && e.level == ws->level && c->window && qqxwex(c->window))
    qqucpy(buf, qqxwgx(c->window).c_str(), std::min(max, kWgTextMax));
  else
    qqucpy(buf, c->text, std::min(max, kTableText));
  // The result is a new string that the caller must free with qqfree.
  return qqwgsa(ws, buf, e.coding);
}

// Reads a number as atof does, after 'd' and 'D' became 'e'; false when
// the text holds none.
bool read_double(char* s, double* v) {
  // Changes the caller's string in place, which is fine for the private copy that cell_text
  // returns. "1.5D3" becomes "1.5e3" and reads as 1500.
  for (char* p = s; *p; ++p)
    if (*p == 'd' || *p == 'D') *p = 'e';
  char* end = nullptr;
  const double x = std::strtod(s, &end);
  // strtod leaves end at the start when it finds no number; *v then keeps its old value. Trailing
  // text is ignored, so "12 cm" reads as 12.
  if (end == s) return false;
  *v = x;
  return true;
}

// An integer as atoi reads it, without overflow: beyond the int range the
// value is the nearest end of it.
int read_int(const char* s) {
  // strtoll itself stops at the ends of long long and the clamp narrows that to int, so
  // "3000000000" gives INT_MAX. Text without a number gives 0.
  const long long v = std::strtoll(s, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The order of the keywords fixes the numbers select_list works with: 1 one row, 2 one column, 3
// the whole table by rows, 4 by columns. Callers treat 0 as a failed match.
int list_key(const char* opt, const char* caption) { return qqwgky("ROW +COLU+RTAB+CTAB", 4, opt, caption); }

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void swgray(const double* values, int n, const char* opt) {
  WidgetState* ws = qqwgst("swgray");
  if (!ws || qqwgck(ws)) return;
  if (n <= 0 || !values) {
    qqwgmb("Bad value", ws->caption);
    return;
  }
  if (!qqwgky("TABL", 1, opt, ws->caption)) return;
  // The old list is dropped only after the arguments have passed, so a bad call keeps it. If the
  // allocation below fails, the list stays empty and later tables get default widths.
  qqfree(ws->rayvals);
  ws->rayvals = nullptr;
  ws->nrayvals = 0;
  auto* list = static_cast<float*>(qqcall(static_cast<size_t>(n), sizeof(float)));
  if (!list) {
    qqwgmb("Not enough memory", ws->caption);
    return;
  }
  // The clamp comes before the cast because a double beyond the float range has no defined
  // conversion. NaN is kept apart from the clamp and later means the default width.
  for (int k = 0; k < n; ++k)
    list[k] = std::isnan(values[k]) ? NAN : static_cast<float>(std::clamp(values[k], -double{FLT_MAX}, double{FLT_MAX}));
  ws->rayvals = list;
  ws->nrayvals = n;
}

extern "C" int wgtbl(int ip, int nrows, int ncols) {
  WidgetState* ws = qqwgst("wgtbl");
  if (!ws) return -1;
  const int p = ip > INT_MIN ? ip - 1 : -1;
  if (qqwgpa(ws, p) || qqwgad(ws, 1)) return -1;
  if (nrows < 1 || ncols < 1) {
    qqwgmb("Bad parameter", ws->caption);
    return -1;
  }
  // Bit 0 of tabhead adds a header row and bit 1 a header column. R and C count these too, in 64
  // bits, so adding 1 to a large argument can't overflow.
  const bool hrow = ws->tabhead & 1, hcol = ws->tabhead & 2;
  const int64_t R = int64_t{nrows} + hrow, C = int64_t{ncols} + hcol;
  qqwgin(ws, p, kWgTable);
  const int i = ws->count++;
  auto* t = static_cast<TableData*>(qqcall(1, sizeof(TableData)));
  // From here on each failure leaves through give_back, since the entry is already counted. The
  // size limit also makes the later cast of R * C to 32 bits lossless.
  if (!t || R * C > kTableMaxCells) return give_back(ws, t, 0);
  ws->entries[i].data.p = t;
  t->rows = nrows;
  t->columns = ncols;
  t->border = ws->tabbord;
  t->header = ws->tabhead;
  t->framed = ws->framed;
  t->scroll = ws->tabscr == 1 ? 3 : 0;
  t->ncells = static_cast<int32_t>(R * C);
  t->cells = static_cast<TableCell**>(qqcall(static_cast<size_t>(t->ncells), sizeof(TableCell*)));
  if (!t->cells) return give_back(ws, t, 0);
  // Row height and the rows shown; more rows than tabrows scroll.
  const int m = 4 * ws->lineh / 3;
  int64_t V = R;
  // With 30 rows and tabrows at 10, 10 rows are shown and a vertical bar is added unless both bars
  // were already asked for. A tabscr of 2 skips this, and the height is then worked out from all
  // rows.
  if (R > ws->tabrows && ws->tabscr != 2) {
    V = std::max(ws->tabrows, 1);
    if (t->scroll != 3) t->scroll = 2;
  }
  int x, y, L, H = static_cast<int>(std::min<int64_t>(V * m, 1 << 24));
  qqwgly(ws, p, &x, &y, &L, &H);
  // Column widths: the given ones first, the default for the others.
  const int W = std::max(L - 2, 0);
  // The default width shares the table evenly, header column included: 300 pixels over 4 columns
  // give 75 each.
  const int u = static_cast<int>(W / C);
  // Values beyond the number of columns get no width.
  const int given = static_cast<int>(std::min<int64_t>(ws->nrayvals, C));
  if (given > 0) {
    t->widths = static_cast<int32_t*>(qqcall(static_cast<size_t>(given), sizeof(int32_t)));
    if (!t->widths) return give_back(ws, t, 0);
    t->nwidths = given;
  }
  int64_t P = 0, T = 0;
  // P sums the percentages of the whole list, including values beyond the last column. Each is
  // limited first, so a huge value can't overflow the sum.
  for (int k = 0; k < ws->nrayvals; ++k)
    if (ws->rayvals[k] < -0.001f) P += saturate_int<int64_t>(-static_cast<double>(ws->rayvals[k]) + 0.5, 0, 1000000000);
  for (int k = 0; k < given; ++k) T += t->widths[k] = list_width(ws, ws->rayvals[k], W, u);
  T += (C - given) * u;
  // The scroll bars.
  int kind = t->scroll;
  // Too wide a table gets both bars if some columns use the default width and the percentages
  // don't add up to 100. For 4 columns in 300 pixels with one given width of 160, T is 160 + 3 *
  // 75 = 385, so it scrolls. A vertical bar takes room itself, hence the second test against the
  // narrower width.
  if (P != 100 && ws->nrayvals < C && T > W) kind = 3;
  else if (kind == 2 && T > W - qqxwsb()) kind = 3;
  t->scroll = static_cast<uint8_t>(kind);
  uint32_t style = (kind == 3 ? kWsHScroll | kWsVScroll : kind == 2 ? static_cast<uint32_t>(kWsVScroll) : 0u) |
                   (t->framed ? static_cast<uint32_t>(kWsBorder) : 0u);
  const int64_t win = qqxwcr({kWcTable, style, u"", x, y, W, H, ws->hwnd, i, qqwgtw, 0, nullptr});
  if (!win) return give_back(ws, t, 0);
  ws->windows[i] = win;
  ws->entries[i].width = W;
  ws->entries[i].height = H;
  // Bar 1 is the horizontal and bar 2 the vertical one; both run from 0 to 100, as hpos and vpos
  // do.
  if (style & kWsHScroll) qqxwsg(win, 1, 0, 100);
  if (style & kWsVScroll) qqxwsg(win, 2, 0, 100);
  const int inset = t->framed ? 2 : 0;
  t->x = x;
  t->y = y;
  // A framed table 300 wide with a vertical bar of 17 has 300 - 2 - 17 + 1 = 282 here. The max
  // keeps a very small table from going negative.
  t->clientw = std::max(W - inset - (style & kWsVScroll ? qqxwsb() : 0), 0) + 1;
  t->clienth = std::max(H - inset - (style & kWsHScroll ? qqxwsb() : 0), 0) + 1;
  t->totalw = static_cast<int32_t>(std::min<int64_t>(T, INT_MAX));
  t->totalh = static_cast<int32_t>(std::min<int64_t>(R * m, INT_MAX));
  t->colw = u;
  t->rowh = m;
  // The cells, row by row.
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      auto* cell = static_cast<TableCell*>(qqcall(1, sizeof(TableCell)));
      char16_t* text = static_cast<char16_t*>(qqcall(kTableText + 1, sizeof(char16_t)));
      if (!cell || !text) {
        // Neither block is in the cells array yet, so give_back would not reach them and they must
        // be freed here.
        qqfree(cell);
        qqfree(text);
        return give_back(ws, t, win);
      }
      // The same order as qqwtix, since C already includes the header column. Once stored, the
      // cell belongs to the table and qqwtfr frees it.
      t->cells[static_cast<int64_t>(r) * C + c] = cell;
      cell->text = text;
      // Data rows and columns count from 1 in each table, and 0 is left for headers.
      cell->row = hrow ? r : r + 1;
      cell->column = hcol ? c : c + 1;
      const bool header = (hrow && r == 0) || (hcol && c == 0);
      // Header cells start read-only and without a mask, whatever the current settings are.
      cell->editable = header ? 0 : ws->tabedit;
      cell->mask = header ? 0 : ws->verify;
      cell->alignment = ws->tabjus;
      // Made without a size; qqwgtm places the cells after the loop, when all of them exist.
      const int64_t h = qqxwcr({kWcEdit, cell_style(cell), u"", 0, 0, 0, 0, win, i, nullptr, 0, nullptr});
      if (!h) return give_back(ws, t, win);
      cell->window = h;
      // The former procedure is kept in the record because qqwgtp takes its place.
      cell->oldproc = qqxwpr(h, qqwgtp);
    }
  }
  qqwgtm(ws, i);
  // The count after the new entry is its 1-based identifier, the one the setters and getters
  // expect.
  return ws->count;
}

extern "C" void swgtbs(int id, const char* text, int row, int column, const char* opt) {
  WidgetState* ws = qqwgst("swgtbs");
  int i;
  TableData* t = setter_table(ws, id, &i);
  if (!t) return;
  const int key = qqwgky("VALU+EDIT+ALIG+VERI", 4, opt, "SWGTBS");
  if (!key) return;
  if (key == 1) {
    if (row < -1 || row > t->rows || column < -1 || column > t->columns) {
      qqwgmb("Parameter out of range", ws->caption);
      return;
    }
    // The range is tested first, so a bad cell still draws its box for an entry in state 1, whose
    // cells are then left unchanged.
    if (ws->entries[i].state == 1) return;
    set_texts(ws, i, t, text, row, column, "String does not match verify mask");
    return;
  }
  int value = 0;
  // Keyword matches count from 1 and 0 means no match, so value - 1 is what gets stored: OFF is 0,
  // CENT is 1 and OCT is 13.
  if (key == 2) value = qqwgky("OFF +ON  ", 2, text, "SWGTBS");
  else if (key == 3) value = qqwgky("LEFT+CENT+RIGH", 3, text, "SWGTBS");
  else value = qqwgky("NONE+INTE+FLOA+DLOA+EFLO+DIGI+ALPH+NALP+EMAI+TIME+DATE+PHON+HEXA+OCT ", 14, text, "SWGTBS");
  if (!value) return;
  if (row < -1 || row > t->rows || column < -1 || column > t->columns) {
    qqwgmb("Parameter out of range", ws->caption);
    return;
  }
  if (ws->entries[i].state == 1) return;
  bool bad = false;
  // EDIT leaves header cells out, so they stay read-only even with row and column -1; alignment
  // and mask reach them.
  for_cells(ws, t, row, column, key != 2, [&](TableCell* c) {
    if (key == 2) {
      c->editable = static_cast<uint8_t>(value - 1);
    } else if (key == 3) {
      c->alignment = static_cast<uint8_t>(value - 1);
    } else {
      // A new mask is taken only if the cell's present text passes it. A cell that fails keeps its
      // old mask while the others go on.
      if (qqwgvm(value - 1, c->text)) {
        bad = true;
        return;
      }
      c->mask = static_cast<uint8_t>(value - 1);
      // The mask is not part of the window style, so the restyling below is not needed.
      return;
    }
    // The three bits that cell_style decides are cleared first, otherwise an old alignment would
    // stay mixed with the new one; the other style bits are kept.
    if (c->window) qqxwss(c->window, (qqxwsl(c->window) & ~(kEsCenter | kEsRight | kEsReadOnly)) | cell_style(c));
  });
  if (bad) qqwgmb("Verify mask does not match current cell value", ws->caption);
}

extern "C" void swgtbi(int id, int value, int row, int column, const char* opt) {
  WidgetState* ws = qqwgst("swgtbi");
  int i;
  TableData* t = setter_table(ws, id, &i);
  if (!t) return;
  const int key = qqwgky("VALU+BACK+FORE+SYST", 4, opt, ws->caption);
  if (!key) return;
  if (row < -1 || row > t->rows || column < -1 || column > t->columns) {
    qqwgmb("Parameter out of range", ws->caption);
    return;
  }
  if (ws->entries[i].state == 1) return;
  if (key == 1) {
    // The number takes the same path as a text, so each cell's mask applies to it.
    char buf[kTableText + 1] = "";
    qqicha(value, buf, kTableText + 1, 0, 0);
    set_texts(ws, i, t, buf, row, column, "Value does not match verify mask");
    return;
  }
  for_cells(ws, t, row, column, true, [&](TableCell* c) {
    const int32_t colour = value & 0xFFFFFF;
    if (key == 2) {
      c->clrflags |= 1;
      c->bgcol = colour;
      // Stored plus 1 so that black, colour 0, differs from 0 for no brush.
      c->brush = int64_t{colour} + 1;
    } else if (key == 3) {
      c->clrflags |= 2;
      c->fgcol = colour;
    } else {
      // SYST drops both own colours at once; apply_colours then passes -1 for each.
      c->brush = 0;
      c->clrflags = 0;
    }
    apply_colours(c);
  });
}

extern "C" void swgtbf(int id, double value, int ndig, int row, int column, const char* opt) {
  WidgetState* ws = qqwgst("swgtbf");
  int i;
  TableData* t = setter_table(ws, id, &i);
  if (!t) return;
  if (!qqwgky("VALU", 1, opt, ws->caption)) return;
  if (ndig < -2) {
    qqwgmb("Bad number of digits", ws->caption);
    return;
  }
  if (row < -1 || row > t->rows || column < -1 || column > t->columns) {
    qqwgmb("Parameter out of range", ws->caption);
    return;
  }
  if (ws->entries[i].state == 1) return;
  char buf[kTableText + 1] = "";
  // An ndig of -2 lets qqndig choose the digits from the value itself.
  qqfcha(value, ndig == -2 ? qqndig(value) : ndig, buf, kTableText + 1, 0);
  set_texts(ws, i, t, buf, row, column, "Value does not match verify mask");
}

extern "C" void swgtbl(int id, const double* values, int n, int ndig, int index, const char* opt) {
  WidgetState* ws = qqwgst("swgtbl");
  int i;
  TableData* t = setter_table(ws, id, &i);
  if (!t) return;
  const int key = list_key(opt, ws->caption);
  if (!key) return;
  if (ndig < -2) {
    qqwgmb("Bad number of digits", ws->caption);
    return;
  }
  // With no values select_list reports the wrong number and returns 0, so values is not read.
  if (!values) n = 0;
  const int64_t most = std::max(t->rows, t->columns) > 0 ? static_cast<int64_t>(t->rows) * t->columns : 0;
  // Sized for the whole table, which also covers the single row or column of the other keys.
  auto** cells = static_cast<TableCell**>(qqcall(static_cast<size_t>(std::max<int64_t>(most, 1)), sizeof(TableCell*)));
  if (!cells) {
    qqwgmb("Not enough memory", ws->caption);
    return;
  }
  const int count = select_list(ws, t, n, index, key, cells);
  // The count must be tested before values[0] is read below.
  if (count > 0 && ws->entries[i].state != 1) {
    // With -2 the first value sets the digits for all cells, so the list gets one common format.
    const int digits = ndig == -2 ? qqndig(values[0]) : ndig;
    bool bad = false;
    for (int k = 0; k < count; ++k) {
      if (!cells[k]) continue;
      char buf[kTableText + 1] = "";
      qqfcha(values[k], digits, buf, kTableText + 1, 0);
      char16_t* u = qqwgsw(ws, buf, ws->entries[i].coding);
      // Leaves the loop but not the routine: earlier rejections are still reported and the array
      // is freed.
      if (!u) break;
      bad |= !put_text(ws, cells[k], u);
      qqfree(u);
    }
    if (bad) qqwgmb("Value does not match verify mask", ws->caption);
  }
  qqfree(cells);
}

extern "C" void gwgtbs(int id, int row, int column, char* ctext) {
  WidgetState* ws = qqwgst("gwgtbs");
  int i;
  TableData* t = getter_table(ws, id, &i);
  // On this and the later failures ctext is left untouched.
  if (!t || !ctext) return;
  char* s = cell_text(ws, i, t, row, column, kTableText);
  if (!s) return;
  qqscpy(ctext, s, kWgTextMax);
  qqfree(s);
}

extern "C" int gwgtbi(int id, int row, int column) {
  WidgetState* ws = qqwgst("gwgtbi");
  int i;
  TableData* t = getter_table(ws, id, &i);
  if (!t) return 0;
  char* s = cell_text(ws, i, t, row, column, kWgTextMax);
  if (!s) return 0;
  // A failed call and a cell without a number both give 0, so the result alone does not tell them
  // apart.
  const int v = read_int(s);
  qqfree(s);
  return v;
}

extern "C" double gwgtbf(int id, int row, int column) {
  WidgetState* ws = qqwgst("gwgtbf");
  int i;
  TableData* t = getter_table(ws, id, &i);
  if (!t) return 0.0;
  char* s = cell_text(ws, i, t, row, column, kWgTextMax);
  if (!s) return 0.0;
  double v = 0.0;
  if (!read_double(s, &v)) v = 0.0;
  qqfree(s);
  return v;
}

extern "C" void gwgtbl(int id, double* values, int n, int index, const char* opt) {
  WidgetState* ws = qqwgst("gwgtbl");
  int i;
  TableData* t = getter_table(ws, id, &i);
  if (!t) return;
  const int key = list_key(opt, ws->caption);
  if (!key) return;
  if (!values) n = 0;
  const int64_t most = static_cast<int64_t>(t->rows) * t->columns;
  auto** cells = static_cast<TableCell**>(qqcall(static_cast<size_t>(std::max<int64_t>(most, 1)), sizeof(TableCell*)));
  if (!cells) {
    qqwgmb("Not enough memory", ws->caption);
    return;
  }
  // Uses the same order as swgtbl, so with equal arguments a list is read back in the order it was
  // written.
  const int count = select_list(ws, t, n, index, key, cells);
  for (int k = 0; k < count; ++k) {
    if (!cells[k]) continue;
    // The coordinates come from the cell's own record, where wgtbl stored them already adjusted
    // for the headers.
    char* s = cell_text(ws, i, t, cells[k]->row, cells[k]->column, kWgTextMax);
    double v;
    // A cell without a number leaves its element as the caller had it, so values should be filled
    // beforehand if that matters.
    if (s && read_double(s, &v)) values[k] = v;
    qqfree(s);
  }
  qqfree(cells);
}
