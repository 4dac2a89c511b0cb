// Table widgets on the headless controls: the cell addressing of every
// header mode, the cells that the setters select (rows, columns, the
// whole table, headers), filling from arrays and reading back (integers,
// floats with their decimals, texts in the chosen encoding), the refusals
// of bad indices and counts, editing through user actions and through the
// event script, scrolling, and a painted table read back by Pillow.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/memory.h"
#include "platform/window_system.h"
#include "support/pillow.h"
#include "support/test_support.h"
#include "talvek.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"
#include "widgets/widget_table.h"

namespace talvek {
namespace {

std::vector<std::string> calls;

void on_cell(int id, int row, int column) {
  char text[257] = "";
  gwgtbs(id, row, column, text);
  calls.push_back("cell " + std::to_string(id) + " " + std::to_string(row) + " " + std::to_string(column) + " " + text);
}

class TableTest : public test::LibraryTest {
 protected:
  void SetUp() override {
    qqxrst();
    qqxwrs();
    calls.clear();
    LibraryTest::SetUp();
  }
  void TearDown() override {
    unsetenv("TALVEK_EVENTS");
    LibraryTest::TearDown();
    qqxwrs();
    qqxrst();
  }
  WidgetState* ws() { return qqgctx()->ptr.pwgst; }
  TableData* table(int id) { return static_cast<TableData*>(ws()->entries[id - 1].data.p); }
  TableCell* cell(int id, int row, int column) {
    const int k = qqwtix(table(id), row, column);
    return k < 0 ? nullptr : table(id)->cells[k];
  }
  // The text of a cell's control.
  std::string shown(int id, int row, int column) {
    std::string out;
    for (char16_t u : qqxwgx(cell(id, row, column)->window)) out += static_cast<char>(u);
    return out;
  }
  std::string get(int id, int row, int column) {
    char text[257] = "unchanged";
    gwgtbs(id, row, column, text);
    return text;
  }
  // Whether the transcript holds the line (after the mark).
  bool logged(const std::string& line, size_t from = 0) { return qqxwtr().find(line, from) != std::string::npos; }
  size_t mark() { return qqxwtr().size(); }
  // A dialog with a table of the header mode; returns the table's id.
  int make(int rows, int columns, int header = 0) {
    const int main = wgini("VERT");
    ws()->tabhead = static_cast<uint8_t>(header);
    return wgtbl(main, rows, columns);
  }
  void script(const std::string& lines) {
    const std::string path = (dir_ / "events.txt").string();
    FILE* fp = std::fopen(path.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs(lines.c_str(), fp);
    std::fclose(fp);
    setenv("TALVEK_EVENTS", path.c_str(), 1);
  }
};

// ---- Addressing --------------------------------------------------------------------

TEST_F(TableTest, CellAddressOfEveryHeaderMode) {
  const struct {
    int header, count;
    std::vector<std::vector<int>> cases;  // row, column, index
  } modes[] = {
      {0, 6, {{1, 1, 0}, {1, 3, 2}, {2, 1, 3}, {2, 3, 5}, {0, 1, -1}, {1, 0, -1}, {3, 1, -1}, {1, 4, -1}}},
      {1, 9, {{0, 1, 0}, {0, 3, 2}, {1, 1, 3}, {2, 3, 8}, {1, 0, -1}}},
      {2, 8, {{1, 0, 0}, {1, 1, 1}, {2, 0, 4}, {2, 3, 7}, {0, 1, -1}}},
      {3, 12, {{0, 0, 0}, {1, 1, 5}, {0, 3, 3}, {2, 0, 8}, {2, 3, 11}, {-1, 0, -1}}},
  };
  for (const auto& m : modes) {
    qqxwrs();
    const int t = make(2, 3, m.header);
    ASSERT_GT(t, 0) << m.header;
    EXPECT_EQ(table(t)->ncells, m.count) << m.header;
    for (const auto& c : m.cases) EXPECT_EQ(qqwtix(table(t), c[0], c[1]), c[2]) << m.header << " " << c[0] << "," << c[1];
    // Every cell knows its own address, and header cells are read-only
    // with no mask.
    for (int k = 0; k < table(t)->ncells; ++k) {
      const TableCell* c = table(t)->cells[k];
      EXPECT_EQ(qqwtix(table(t), c->row, c->column), k) << m.header;
      if (c->row == 0 || c->column == 0) {
        EXPECT_TRUE(qqxwsl(c->window) & kEsReadOnly);
      }
    }
    wgfin();
  }
}

TEST_F(TableTest, LayoutOfCellsAndScrollBars) {
  // Line height 16: rows of 21 pixels; the default width 140 gives a table
  // window 138 wide, three columns of 46 pixels.
  const int main = wgini("VERT");
  const int t = wgtbl(main, 2, 3);
  ASSERT_EQ(t, 2);
  const TableData* d = table(t);
  EXPECT_EQ(d->rowh, 21);
  EXPECT_EQ(d->colw, 46);
  EXPECT_EQ(d->totalw, 138);
  EXPECT_EQ(d->totalh, 42);
  EXPECT_EQ(d->scroll, 0);
  int x, y, w, h;
  ASSERT_TRUE(qqxwrc(ws()->windows[t - 1], &x, &y, &w, &h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{14, 8, 138, 42}));
  EXPECT_EQ(qqxwsl(ws()->windows[t - 1]) & (kWsBorder | kWsHScroll | kWsVScroll), static_cast<uint32_t>(kWsBorder));
  // Borders BOTH: every cell one pixel smaller than its row and column.
  ASSERT_TRUE(qqxwrc(cell(t, 2, 3)->window, &x, &y, &w, &h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{92, 21, 45, 20}));
  // More rows than tabrows scroll: tabrows rows shown, a vertical bar;
  // with columns then too wide for the room left, both bars.
  ws()->tabrows = 3;
  const double narrow[2] = {8, 8};  // 56 pixels each: 112 <= 138 - 17
  swgray(narrow, 2, "TABL");
  const int tall = wgtbl(main, 10, 2);
  EXPECT_EQ(table(tall)->scroll, 2);
  EXPECT_EQ(ws()->entries[tall - 1].height, 3 * 21);
  EXPECT_EQ(qqxwsl(ws()->windows[tall - 1]) & (kWsHScroll | kWsVScroll), static_cast<uint32_t>(kWsVScroll));
  const double widths[2] = {10, 10};  // 70 pixels each: 140 > 138 - 17
  swgray(widths, 2, "TABL");
  const int wide = wgtbl(main, 10, 2);
  EXPECT_EQ(table(wide)->scroll, 3);
  EXPECT_EQ(table(wide)->totalw, 140);
  // NOSC: all rows, no bars.
  ws()->tabscr = 2;
  const int all = wgtbl(main, 10, 2);
  EXPECT_EQ(table(all)->scroll, 0);
  EXPECT_EQ(ws()->entries[all - 1].height, 11 * 21 - 21);
  wgfin();
}

TEST_F(TableTest, ColumnWidthsInCharactersAndPercent) {
  const int main = wgini("VERT");
  const double widths[3] = {4, -50, 0};
  swgray(widths, 3, "TABL");
  const int t = wgtbl(main, 1, 4);
  // 4 characters of 7 pixels, half of 138, the default 138 / 4 twice.
  EXPECT_EQ(std::vector<int>(table(t)->widths, table(t)->widths + table(t)->nwidths), (std::vector<int>{28, 69, 34}));
  EXPECT_EQ(table(t)->totalw, 28 + 69 + 34 + 34);
  // Absurd widths are clamped instead of overflowing the sums.
  const double huge[2] = {1e300, -1e300};
  swgray(huge, 2, "TABL");
  const int h = wgtbl(main, 1, 2);
  EXPECT_EQ(table(h)->totalw, 2 << 20);
  EXPECT_EQ(table(h)->scroll, 0);  // the list names every column: no bars of its own
  swgray(widths, 0, "TABL");
  EXPECT_TRUE(logged("box [swgray] >>>> Bad value!"));
  swgray(widths, 1, "LIST");
  EXPECT_TRUE(logged("box [swgray] >>>> Not allowed parameter LIST!"));
  EXPECT_EQ(ws()->nrayvals, 2);
  wgfin();
  swgray(widths, 1, "TABL");
  EXPECT_TRUE(logged("box [swgray] >>>> No call between wgini and wgfin!"));
}

TEST_F(TableTest, CreatorRefusals) {
  const int main = wgini("VERT");
  const struct {
    int rows, columns;
    const char* box;
  } cases[] = {{0, 3, "Bad parameter"}, {3, -1, "Bad parameter"}, {INT_MIN, 1, "Bad parameter"},
               {INT_MAX, INT_MAX, "Not enough memory"}, {1 << 20, 2, "Not enough memory"}, {256, 257, "Not enough memory"}};
  for (const auto& c : cases) {
    const size_t m = mark();
    EXPECT_EQ(wgtbl(main, c.rows, c.columns), -1) << c.rows << " " << c.columns;
    EXPECT_TRUE(logged(std::string("box [wgtbl] >>>> ") + c.box + "!", m)) << c.rows;
    EXPECT_EQ(ws()->count, 1);
  }
  EXPECT_EQ(wgtbl(INT_MIN, 1, 1), -1);
  EXPECT_TRUE(logged("box [wgtbl] >>>> Not allowed parent ID!"));
  // An allocation failure half-way through the cells gives the entry back
  // and leaves no table window behind.
  const size_t before = qqxwch(ws()->hwnd).size();
  for (int n = 1; n <= 8; ++n) {
    qqafst(n);
    const int t = wgtbl(main, 2, 2);
    qqafst(0);
    if (t > 0) break;
    EXPECT_EQ(ws()->count, 1) << n;
    EXPECT_EQ(qqxwch(ws()->hwnd).size(), before) << n;
  }
  wgfin();
}

// ---- Setters and getters -------------------------------------------------------------

TEST_F(TableTest, WholeRowsAndColumnsWithHeaders) {
  const int t = make(2, 3, 3);
  swgtbs(t, "x", -1, -1, "VALU");
  // VALU also fills the header row and column.
  for (int k = 0; k < 12; ++k) EXPECT_STREQ(std::string(table(t)->cells[k]->text, table(t)->cells[k]->text + 1).c_str(), "x");
  swgtbs(t, "h", 0, -1, "VALU");  // the header row
  EXPECT_EQ(shown(t, 0, 0), "h");
  EXPECT_EQ(shown(t, 0, 3), "h");
  EXPECT_EQ(shown(t, 1, 0), "x");
  swgtbs(t, "c", -1, 2, "VALU");  // the second column, header row included
  EXPECT_EQ(shown(t, 0, 2), "c");
  EXPECT_EQ(shown(t, 2, 2), "c");
  EXPECT_EQ(shown(t, 2, 1), "x");
  // EDIT never touches header cells.
  swgtbs(t, "ON", -1, -1, "EDIT");
  for (int k = 0; k < 12; ++k) {
    const TableCell* c = table(t)->cells[k];
    const bool header = c->row == 0 || c->column == 0;
    EXPECT_EQ(c->editable, header ? 0 : 1) << k;
    EXPECT_EQ((qqxwsl(c->window) & kEsReadOnly) != 0, header) << k;
  }
  swgtbs(t, "RIGH", 1, -1, "ALIG");
  EXPECT_TRUE(qqxwsl(cell(t, 1, 0)->window) & kEsRight);
  EXPECT_TRUE(qqxwsl(cell(t, 1, 3)->window) & kEsRight);
  EXPECT_FALSE(qqxwsl(cell(t, 2, 3)->window) & kEsRight);
  EXPECT_TRUE(qqxwsl(cell(t, 2, 3)->window) & kEsCenter);  // the default alignment
  wgfin();
  // Without headers, row 0 selects nothing.
  const int plain = make(2, 2);
  swgtbs(plain, "y", 0, -1, "VALU");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(table(plain)->cells[k]->text[0], 0);
  wgfin();
}

TEST_F(TableTest, SetterRefusals) {
  const int t = make(2, 3);
  const struct {
    int row, column;
  } out[] = {{3, 1}, {1, 4}, {-2, 1}, {1, -2}, {INT_MIN, INT_MIN}, {INT_MAX, 1}};
  for (const auto& c : out) {
    const size_t m = mark();
    swgtbi(t, 5, c.row, c.column, "VALU");
    EXPECT_TRUE(logged("box [swgtbi] >>>> Parameter out of range!", m)) << c.row << "," << c.column;
    swgtbf(t, 5.0, 1, c.row, c.column, "VALU");
    EXPECT_TRUE(logged("box [swgtbf] >>>> Parameter out of range!", m));
    swgtbs(t, "5", c.row, c.column, "VALU");
    EXPECT_TRUE(logged("box [swgtbs] >>>> Parameter out of range!", m));
  }
  swgtbs(t, "ON", 1, 1, "COLR");
  EXPECT_TRUE(logged("box [SWGTBS] >>>> Not allowed parameter COLR!"));
  swgtbs(t, "MAYBE", 1, 1, "EDIT");
  EXPECT_TRUE(logged("box [SWGTBS] >>>> Not allowed parameter MAYBE!"));
  swgtbf(t, 1.0, -3, 1, 1, "VALU");
  EXPECT_TRUE(logged("box [swgtbf] >>>> Bad number of digits!"));
  swgtbi(1, 5, 1, 1, "VALU");
  EXPECT_TRUE(logged("box [swgtbi] >>>> Not allowed ID!"));
  swgtbi(INT_MIN, 5, 1, 1, "VALU");
  swgtbi(99, 5, 1, 1, "VALU");
  // An inactive table is left alone.
  ws()->entries[t - 1].state = 1;
  swgtbi(t, 7, 1, 1, "VALU");
  EXPECT_EQ(shown(t, 1, 1), "");
  ws()->entries[t - 1].state = 0;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(table(t)->cells[k]->text[0], 0);
  wgfin();
  swgtbi(t, 5, 1, 1, "VALU");
  EXPECT_TRUE(logged("box [swgtbi] >>>> No call between wgini and wgfin!"));
}

TEST_F(TableTest, ListsFillRowsColumnsAndTables) {
  const int t = make(2, 3);
  const double v[6] = {1, 2, 3, 4, 5, 6};
  // RTAB with five values: the message, then the first five row by row.
  swgtbl(t, v, 5, 0, 0, "RTAB");
  EXPECT_TRUE(logged("box [swgtbl] >>>> Number of elements does not match!"));
  const char* rtab[6] = {"1.", "2.", "3.", "4.", "5.", ""};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(shown(t, k / 3 + 1, k % 3 + 1), rtab[k]) << k;
  swgtbl(t, v, 6, -1, 0, "CTAB");
  const char* ctab[6] = {"1", "3", "5", "2", "4", "6"};  // row by row
  for (int k = 0; k < 6; ++k) EXPECT_EQ(shown(t, k / 3 + 1, k % 3 + 1), ctab[k]) << k;
  swgtbl(t, v + 3, 3, 1, 2, "ROW");
  EXPECT_EQ(shown(t, 2, 1), "4.0");
  EXPECT_EQ(shown(t, 2, 3), "6.0");
  swgtbl(t, v, 2, 2, 3, "COLU");
  EXPECT_EQ(shown(t, 1, 3), "1.00");
  EXPECT_EQ(shown(t, 2, 3), "2.00");
  // Read back in the same orders.
  double out[6] = {-9, -9, -9, -9, -9, -9};
  gwgtbl(t, out, 6, 0, "RTAB");
  EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{1, 3, 1, 4, 5, 2}));
  gwgtbl(t, out, 6, 0, "CTAB");
  EXPECT_EQ(std::vector<double>(out, out + 6), (std::vector<double>{1, 4, 3, 5, 1, 2}));
  gwgtbl(t, out, 2, 3, "COLU");
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[1], 2.0);
  // A count above the table's goes on with what the table holds.
  double more[8];
  for (double& m : more) m = -9;
  gwgtbl(t, more, 8, 1, "ROW");
  EXPECT_EQ(std::vector<double>(more, more + 4), (std::vector<double>{1, 3, 1, -9}));
  wgfin();
}

TEST_F(TableTest, ListIndexRules) {
  const int t = make(2, 5);
  const double v[5] = {1, 2, 3, 4, 5};
  const struct {
    const char* key;
    int index;
    bool ok;
  } cases[] = {{"ROW", 1, true}, {"ROW", 2, true}, {"ROW", 3, false}, {"ROW", 0, false},
               {"COLU", 1, true}, {"COLU", 5, true}, {"COLU", 6, false}, {"COLU", INT_MIN, false}};
  for (const auto& c : cases) {
    const size_t m = mark();
    const int n = std::string(c.key) == "ROW" ? 5 : 2;
    swgtbl(t, v, n, 0, c.index, c.key);
    EXPECT_EQ(logged("box [swgtbl] >>>> Index does not match!", m), !c.ok) << c.key << " " << c.index;
    double out[5] = {0, 0, 0, 0, 0};
    gwgtbl(t, out, n, c.index, c.key);
    EXPECT_EQ(logged("box [gwgtbl] >>>> Index does not match!", m), !c.ok) << c.key << " " << c.index;
    EXPECT_FALSE(logged("Number of elements", m)) << c.key;
    if (c.ok) {
      EXPECT_EQ(out[1], 2.0) << c.key << " " << c.index;
    }
  }
  swgtbl(t, v, 5, -3, 1, "ROW");
  EXPECT_TRUE(logged("box [swgtbl] >>>> Bad number of digits!"));
  swgtbl(t, v, 5, 0, 1, "DIAG");
  EXPECT_TRUE(logged("box [swgtbl] >>>> Not allowed parameter DIAG!"));
  // Counts of zero or below write nothing.
  swgtbs(t, "keep", -1, -1, "VALU");
  swgtbl(t, v, 0, 0, 1, "ROW");
  swgtbl(t, nullptr, 5, 0, 1, "ROW");
  swgtbl(t, v, INT_MIN, 0, 0, "RTAB");
  EXPECT_EQ(shown(t, 1, 1), "keep");
  wgfin();
}

TEST_F(TableTest, NumbersWithTheirDecimals) {
  const int t = make(2, 2);
  const struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {{3.14159, 2, "3.14"}, {2.5, 0, "3."}, {-7.25, -1, "-7"}, {0.125, -2, "0.125"}, {1234.5, -2, "1234.5"},
               {42.0, -2, "42"}, {1e300, 2, nullptr}};
  for (const auto& c : cases) {
    swgtbf(t, c.value, c.digits, 1, 1, "VALU");
    if (c.text) {
      EXPECT_EQ(shown(t, 1, 1), c.text) << c.value;
    }
  }
  // Digits -2: the decimals of the given value, for every selected cell.
  swgtbf(t, 0.5, -2, -1, -1, "VALU");
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(shown(t, r, c), "0.5");
  // A list takes its decimals from its first value and keeps them.
  const double v[2] = {0.25, 3.0};
  swgtbl(t, v, 2, -2, 2, "ROW");
  EXPECT_EQ(shown(t, 2, 1), "0.25");
  EXPECT_EQ(shown(t, 2, 2), "3.00");
  swgtbf(t, NAN, 2, 1, 2, "VALU");
  EXPECT_EQ(shown(t, 1, 2), "NaN");
  swgtbi(t, INT_MIN, 1, 1, "VALU");
  EXPECT_EQ(shown(t, 1, 1), "-2147483648");
  EXPECT_EQ(gwgtbi(t, 1, 1), INT_MIN);
  wgfin();
}

TEST_F(TableTest, GettersReadNumbersLikeTheCLibrary) {
  const int t = make(2, 2, 1);
  const struct {
    const char* text;
    int i;
    double f;
  } cases[] = {{"42", 42, 42.0}, {"  -7xyz", -7, -7.0}, {"1.5d2", 1, 150.0}, {"2.5D-1", 2, 0.25},
               {"abc", 0, 0.0}, {"", 0, 0.0}, {"99999999999", INT_MAX, 99999999999.0}, {"-99999999999", INT_MIN, -99999999999.0}};
  for (const auto& c : cases) {
    swgtbs(t, c.text, 2, 2, "VALU");
    EXPECT_EQ(gwgtbi(t, 2, 2), c.i) << c.text;
    EXPECT_DOUBLE_EQ(gwgtbf(t, 2, 2), c.f) << c.text;
    EXPECT_EQ(get(t, 2, 2), c.text);
  }
  // Header and outside cells are refused; the output stays as it was.
  const struct {
    int row, column;
  } bad[] = {{0, 1}, {1, 0}, {3, 1}, {1, 3}, {-1, -1}, {INT_MIN, INT_MAX}};
  for (const auto& b : bad) {
    const size_t m = mark();
    EXPECT_EQ(gwgtbi(t, b.row, b.column), 0);
    EXPECT_TRUE(logged("box [gwgtbi] >>>> Parameter is out of range!", m)) << b.row << "," << b.column;
    EXPECT_EQ(gwgtbf(t, b.row, b.column), 0.0);
    EXPECT_EQ(get(t, b.row, b.column), "unchanged");
  }
  const int main = 1;
  EXPECT_EQ(gwgtbi(main, 1, 1), 0);
  EXPECT_TRUE(logged("box [gwgtbi] >>>> Widget is not a Table Widget!"));
  EXPECT_EQ(get(99, 1, 1), "unchanged");
  EXPECT_TRUE(logged("box [gwgtbs] >>>> Not allowed ID!"));
  double keep[2] = {5, 5};
  gwgtbl(main, keep, 2, 1, "ROW");
  EXPECT_TRUE(logged("box [gwgtbl] >>>> Widget is not a Table Widget!"));
  // Cells that hold no number leave their values.
  swgtbs(t, "n/a", 1, 1, "VALU");
  swgtbs(t, "8", 1, 2, "VALU");
  gwgtbl(t, keep, 2, 1, "ROW");
  EXPECT_EQ(keep[0], 5.0);
  EXPECT_EQ(keep[1], 8.0);
  // A text longer than a cell is cut to 80 characters.
  swgtbs(t, std::string(100, 'z').c_str(), 1, 1, "VALU");
  EXPECT_EQ(get(t, 1, 1), std::string(80, 'z'));
  wgfin();
  // After the dialog the buffers answer.
  EXPECT_EQ(gwgtbi(t, 1, 2), 8);
  EXPECT_EQ(get(t, 1, 1), std::string(80, 'z'));
}

TEST_F(TableTest, TextsInTheChosenEncoding) {
  const struct {
    int coding;
    const char* text;
    std::u16string unicode;
  } cases[] = {{0, "caf\xE9", u"caf\u00E9"},
               {1, "\xCE\xA9\xCE\xBC \xE2\x82\xAC", u"\u03A9\u03BC \u20AC"},
               {2, "\xC4\xE0", u"\u0414\u0430"},
               {3, "\xE1\xE2", u"\u03B1\u03B2"}};
  for (const auto& c : cases) {
    qqxwrs();
    wgini("VERT");
    ws()->coding = static_cast<uint8_t>(c.coding);
    const int t = wgtbl(1, 1, 1);
    swgtbs(t, c.text, 1, 1, "VALU");
    EXPECT_EQ(qqxwgx(cell(t, 1, 1)->window), c.unicode) << c.coding;
    EXPECT_EQ(get(t, 1, 1), c.text) << c.coding;
    wgfin();
    EXPECT_EQ(get(t, 1, 1), c.text) << c.coding;
  }
  // A text that does not convert changes nothing.
  wgini("VERT");
  ws()->coding = 1;
  const int t = wgtbl(1, 1, 1);
  swgtbs(t, "ok", 1, 1, "VALU");
  swgtbs(t, "bad\xFF", 1, 1, "VALU");
  EXPECT_TRUE(logged(">>>> Syntax error in UTF string!"));
  EXPECT_EQ(get(t, 1, 1), "ok");
  wgfin();
}

TEST_F(TableTest, VerifyMasksOfCells) {
  const int t = make(1, 3);
  swgtbs(t, "INTE", 1, -1, "VERI");
  EXPECT_EQ(cell(t, 1, 2)->mask, 1);
  swgtbs(t, "1.5", 1, 1, "VALU");
  EXPECT_TRUE(logged("box [swgtbs] >>>> String does not match verify mask!"));
  EXPECT_EQ(shown(t, 1, 1), "");
  swgtbf(t, 1.5, 1, 1, -1, "VALU");
  EXPECT_TRUE(logged("box [swgtbf] >>>> Value does not match verify mask!"));
  swgtbi(t, -12, 1, 2, "VALU");
  EXPECT_EQ(shown(t, 1, 2), "-12");
  // A new mask that the current text fails is refused for that cell only.
  swgtbs(t, "abc", 1, 3, "VALU");
  EXPECT_EQ(shown(t, 1, 3), "");  // still INTE
  swgtbs(t, "NONE", 1, 3, "VERI");
  swgtbs(t, "abc", 1, 3, "VALU");
  swgtbs(t, "DIGI", 1, -1, "VERI");
  EXPECT_TRUE(logged("box [swgtbs] >>>> Verify mask does not match current cell value!"));
  EXPECT_EQ(cell(t, 1, 1)->mask, 5);
  EXPECT_EQ(cell(t, 1, 2)->mask, 1);  // "-12" is no DIGI text
  EXPECT_EQ(cell(t, 1, 3)->mask, 0);
  wgfin();
}

TEST_F(TableTest, ColoursOfCells) {
  const int t = make(1, 2);
  swgtbi(t, 0x0000FF, 1, 1, "BACK");  // red as 0x00BBGGRR
  swgtbi(t, 0x7FFF0000, 1, 1, "FORE");  // the high byte is dropped: blue
  EXPECT_EQ(cell(t, 1, 1)->clrflags, 3);
  EXPECT_EQ(cell(t, 1, 1)->bgcol, 0x0000FF);
  EXPECT_EQ(cell(t, 1, 1)->fgcol, 0xFF0000);
  EXPECT_NE(cell(t, 1, 1)->brush, 0);
  swgtbi(t, 0, 1, 1, "SYST");
  EXPECT_EQ(cell(t, 1, 1)->clrflags, 0);
  EXPECT_EQ(cell(t, 1, 1)->brush, 0);
  swgtbi(t, 0, 1, 1, "GREY");
  EXPECT_TRUE(logged("box [swgtbi] >>>> Not allowed parameter GREY!"));
  wgfin();
}

// ---- Editing ----------------------------------------------------------------------------

TEST_F(TableTest, TypingIntoCellsFiresCallbacksWithRowAndColumn) {
  const int t = make(2, 2, 1);
  swgtbs(t, "ON", -1, -1, "EDIT");
  swgtbs(t, "INTE", 2, 2, "VERI");
  swgtbs(t, "Head", 0, 1, "VALU");
  swgcb2(t, on_cell);
  qqxwua(kUaCell, t, 2 | 2 << 16);
  qqxwtx(t, "4x2");
  qqxwua(kUaCell, t, 0 | 1 << 16);  // a header cell: nothing
  qqxwua(kUaCell, t, 1 | 1 << 16);
  qqxwtx(t, "a");
  wgfin();
  EXPECT_EQ(calls, (std::vector<std::string>{"cell 2 2 2 4", "cell 2 2 2 42", "cell 2 1 1 a"}));
  EXPECT_TRUE(logged("event cell 2 2 2\nevent type 2 '4'\n"));
  EXPECT_TRUE(logged("event type 2 'x'\nbeep\n"));
  EXPECT_EQ(gwgtbi(t, 2, 2), 42);
  EXPECT_EQ(get(t, 1, 1), "a");
}

TEST_F(TableTest, PickingReadOnlyCells) {
  const int t = make(2, 2, 3);
  swgtbs(t, "v", -1, -1, "VALU");
  swgtbs(t, "ON", 2, 2, "EDIT");
  swgcb2(t, on_cell);
  qqxwua(kUaCell, t, 1 | 2 << 16);             // read-only data cell: a click fires
  qqxwua(kUaKey, t, kWkReturn);                 // Enter on it fires again
  qqxwua(kUaCell, t, 0 | 2 << 16);             // a header cell: nothing
  qqxwua(kUaCell, t, 2 | 2 << 16);             // an editable cell: a click is no pick
  qqxwua(kUaCell, t, 5 | 1 << 16);             // no such cell
  wgfin();
  EXPECT_EQ(calls, (std::vector<std::string>{"cell 2 1 2 v", "cell 2 1 2 v"}));
  EXPECT_TRUE(logged("  no cell 5 1"));
}

TEST_F(TableTest, TabWalksTheCellsThenLeavesTheTable) {
  const int main = wgini("VERT");
  const int before = wgtxt(main, "");
  const int t = wgtbl(main, 1, 2);
  const int after = wgtxt(main, "");
  auto focused = [&] { return qqxwgf(); };
  qqxwua(kUaCell, t, 1 | 1 << 16);
  qqxwpe();
  EXPECT_EQ(focused(), cell(t, 1, 1)->window);
  qqxwua(kUaKey, t, kWkTab);
  qqxwpe();
  EXPECT_EQ(focused(), cell(t, 1, 2)->window);
  qqxwua(kUaKey, t, kWkTab);  // after the last cell: the next widget
  qqxwpe();
  EXPECT_EQ(focused(), ws()->windows[after - 1]);
  EXPECT_EQ(ws()->focus, after - 1);
  qqxwua(kUaCell, t, 1 | 1 << 16);
  qqxwua(kUaKey, t, kWkTab | 0x10000);  // Shift-Tab from the first cell: the widget before
  qqxwpe();
  EXPECT_EQ(focused(), ws()->windows[before - 1]);
  sendok();
  wgfin();
}

TEST_F(TableTest, EventScriptWords) {
  script("# cells of table 2\ncell 2 1 2 3.5\ncell 2 2 1\ntype 2 -1\ntscroll 2 v 7\ncell 2 9 9\ncell 2 x\nmenu ok\n");
  const int t = make(12, 2);
  swgtbs(t, "ON", -1, -1, "EDIT");
  swgcb2(t, on_cell);
  wgfin();
  EXPECT_EQ(calls, (std::vector<std::string>{"cell 2 1 2 3", "cell 2 1 2 3.", "cell 2 1 2 3.5", "cell 2 2 1 -",
                                             "cell 2 2 1 -1"}));
  EXPECT_DOUBLE_EQ(gwgtbf(t, 1, 2), 3.5);
  EXPECT_EQ(gwgtbi(t, 2, 1), -1);
  EXPECT_TRUE(logged("event tscroll 2 v 7 0"));
  EXPECT_EQ(table(t)->vpos, 100);
  EXPECT_TRUE(logged("  no cell 9 9"));
}

TEST_F(TableTest, ScrollingMovesTheCells) {
  const int main = wgini("VERT");
  ws()->tabrows = 4;
  const double widths[3] = {20, 20, 20};  // 140 pixels each
  swgray(widths, 3, "TABL");
  const int t = wgtbl(main, 10, 3);
  const TableData* d = table(t);
  ASSERT_EQ(d->scroll, 3);
  // Client 138 - 2 - 17 by 84 - 2 - 17, each plus 1.
  EXPECT_EQ(d->clientw, 120);
  EXPECT_EQ(d->clienth, 66);
  int x, y, w, h;
  qqxwua(kUaTableScroll, t, kSbBottom | 1 << 24);
  qqxwua(kUaTableScroll, t, kSbThumbPosition | 50 << 8);
  qqxwpe();
  EXPECT_EQ(d->vpos, 100);
  EXPECT_EQ(d->hpos, 50);
  ASSERT_TRUE(qqxwrc(cell(t, 1, 1)->window, &x, &y, &w, &h));
  EXPECT_EQ(x, -(420 - 120 + 1) * 50 / 100);
  EXPECT_EQ(y, -(210 - 66 + 1));
  ASSERT_TRUE(qqxwrc(cell(t, 10, 3)->window, &x, &y, &w, &h));
  EXPECT_EQ(y, 9 * 21 - (210 - 66 + 1));
  EXPECT_EQ(qqxwgp(ws()->windows[t - 1], 2, nullptr, nullptr), 100);
  qqxwua(kUaTableScroll, t, kSbLineUp | 1 << 24);
  qqxwua(kUaTableScroll, t, kSbPageUp);
  qqxwpe();
  EXPECT_EQ(d->vpos, 99);
  EXPECT_EQ(d->hpos, 40);
  sendok();
  wgfin();
}

// ---- Painting ------------------------------------------------------------------------------

TEST_F(TableTest, PaintedTableReadByPillow) {
  if (!test::need_pillow()) return;
  const int main = wgini("VERT");
  ws()->tabhead = 1;
  const int t = wgtbl(main, 2, 3);
  swgtbs(t, "ON", -1, -1, "EDIT");
  swgtbs(t, "Col", 0, -1, "VALU");
  swgtbi(t, 0xFF0000, 1, 1, "BACK");  // blue as 0x00BBGGRR
  swgtbi(t, 123, 2, 3, "VALU");
  reawgt();
  const std::string path = (dir_ / "table.png").string();
  ASSERT_EQ(qqxwsv(ws()->hwnd, path.c_str()), 0);
  const test::PillowPicture pic = test::read_pillow(path);
  ASSERT_TRUE(pic.read) << pic.output;
  EXPECT_EQ(pic.mode, "RGB");
  auto colour = [&](int x, int y) {
    const uint8_t* p = pic.at(x, y);
    return p[0] << 16 | p[1] << 8 | p[2];
  };
  // The table window at (14, 8), framed: its client area starts at (15, 9).
  const int ox = 15, oy = 9;
  const TableData* d = table(t);
  // The blue cell, a white editable cell, the face of the read-only header.
  EXPECT_EQ(colour(ox + 1 * d->colw / 2, oy + 21 + 10), 0x0000FF);
  EXPECT_EQ(colour(ox + d->colw + 3, oy + 21 + 3), 0xFFFFFF);
  EXPECT_EQ(colour(ox + 2, oy + 2), 0xF0F0F0);
  // Black grid lines below each row and right of each column (the last
  // ones lie under the frame: the client area is the window less its
  // frame, as the columns share the window's width).
  for (int r = 1; r <= 2; ++r) EXPECT_EQ(colour(ox + 5, oy + r * 21 - 1), 0x000000) << r;
  for (int c = 1; c <= 2; ++c) EXPECT_EQ(colour(ox + c * d->colw - 1, oy + 30), 0x000000) << c;
  EXPECT_EQ(colour(ox - 1, oy + 30), 0x7A7A7A);  // the frame
  // Ink of the texts: the header row and the number of cell (2, 3).
  auto ink = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += colour(x, y) == 0;
    return n;
  };
  EXPECT_GT(ink(ox + 2, oy + 2, d->colw - 4, 17), 10);
  EXPECT_GT(ink(ox + 2 * d->colw + 2, oy + 2 * 21 + 2, d->colw - 4, 17), 10);
  EXPECT_EQ(ink(ox + d->colw + 2, oy + 21 + 2, d->colw - 4, 17), 0);  // an empty cell
  if (const char* keep = std::getenv("TALVEK_KEEP_TABLE_PNG")) qqxwsv(ws()->hwnd, keep);
  sendok();
  wgfin();
}

TEST_F(TableTest, ScrolledCellsStayInsideTheTable) {
  if (!test::need_pillow()) return;
  const int main = wgini("VERT");
  ws()->tabrows = 2;
  const int t = wgtbl(main, 6, 2);
  swgtbi(t, 0x0000FF, -1, -1, "BACK");
  const int below = wglab(main, "");
  reawgt();
  qqxwua(kUaTableScroll, t, kSbThumbPosition | 50 << 8 | 1 << 24);
  qqxwpe();
  const std::string path = (dir_ / "scrolled.png").string();
  ASSERT_EQ(qqxwsv(ws()->hwnd, path.c_str()), 0);
  const test::PillowPicture pic = test::read_pillow(path);
  ASSERT_TRUE(pic.read) << pic.output;
  int x, y, w, h;
  ASSERT_TRUE(qqxwrc(ws()->windows[t - 1], &x, &y, &w, &h));
  // No red above or below the table window, red inside.
  int outside = 0, inside = 0;
  for (int yy = 0; yy < pic.height; ++yy)
    for (int xx = 0; xx < pic.width; ++xx) {
      const uint8_t* p = pic.at(xx, yy);
      const bool red = p[0] == 255 && p[1] == 0 && p[2] == 0;
      const bool in = xx >= x && xx < x + w && yy >= y && yy < y + h;
      (in ? inside : outside) += red;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 100);
  (void)below;
  sendok();
  wgfin();
}

}  // namespace
}  // namespace talvek
