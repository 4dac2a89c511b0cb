// Table widgets: the run-time records of a table (the data of a WidgetEntry
// of type kWgTable) and the routines that make, place, paint and free them.
// A table is a window of the kind kWcTable whose cells are edit controls,
// one per cell, children of the table window with the table's entry index
// as their identifier.
#pragma once
#include <cstdint>

#include "widgets/widget_state.h"

namespace talvek {

constexpr int kTableText = 80;  // characters of a cell's text

struct TableCell {
  int32_t x, y, width, height;  // the cell's edit control inside the table window
  int32_t row, column;          // 1-based data coordinates; 0 for header cells
  char16_t* text;               // kTableText + 1 units
  uint8_t editable;
  uint8_t alignment;            // 0 left, 1 centre, 2 right
  uint8_t clrflags;             // bit 0 own background, bit 1 own text colour
  uint8_t mask;                 // verify mask (0 NONE .. 13 OCT)
  int64_t window;
  int64_t brush;                // the background colour + 1; 0 none
  int32_t fgcol, bgcol;         // 0x00BBGGRR
  WgProc oldproc;
};

struct TableData {
  int32_t rows, columns;        // without header row and column
  int32_t x, y;
  int32_t clientw, clienth;     // the client area, each plus 1
  int32_t totalw, totalh;
  uint8_t border;               // 0 NONE, 1 BOTH, 2 ROWS, 3 COLU
  uint8_t header;               // 0 NONE, 1 COLU (a header row), 2 ROWS (a header column), 3 BOTH
  uint8_t framed;
  uint8_t scroll;               // 0 none, 2 vertical, 3 both
  int32_t colw, rowh;           // default column width, row height
  int32_t nwidths;
  int32_t hpos, vpos;           // scroll positions 0..100
  int32_t* widths;              // nwidths given column widths
  int32_t ncells;
  TableCell** cells;            // row by row, header row and header column first
};

// The largest number of cells a table may have.
constexpr int64_t kTableMaxCells = int64_t{1} << 16;

// Frees a table record with its cells (null is fine).
void qqwtfr(TableData* t);
// Index of cell (row, column) in the cells array (0 meaning the header row
// or column), or -1 when the table has no such cell.
int qqwtix(const TableData* t, int row, int column);
// Places the cells of table entry i by the scroll positions.
void qqwgtm(WidgetState* ws, int i);
// Paints the grid of table entry i, or of every table (-1).
void qqwgtg(WidgetState* ws, int i);
// The table window's procedure (in front of the dialog procedure) and the
// cells' procedure.
int64_t qqwgtw(int64_t hwnd, int msg, int64_t wp, int64_t lp);
int64_t qqwgtp(int64_t hwnd, int msg, int64_t wp, int64_t lp);

}  // namespace talvek
