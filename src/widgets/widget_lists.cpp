// The choice widgets made from one item list (a list box, a drop-down list,
// a box of radio buttons) and the attributes of existing widgets (swgatt:
// state, items, the boxes and icon of a main window, clearing a scrolled
// text).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "core/infile.h"
#include "talvek.h"
#include "widgets/widget_items.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"

namespace talvek {

namespace {

// The items of a list string (converted with the current encoding), split
// at the separator; false after the conversion's box.
bool items_of(WidgetState* ws, const char* list, std::vector<std::u16string>* items) {
  // The converted text belongs to this function and is freed once it has been split.
  char16_t* l = qqwgsw(ws, list, ws->coding);
  if (!l) return false;
  items->clear();
  std::u16string cur;
  for (const char16_t* p = l; *p; ++p) {
    if (*p == static_cast<char16_t>(ws->sepchr)) {
      items->push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  // The last item has no separator after it, so it is added here. "a|b" with separator "|" gives
  // two items, and an empty string gives one empty item. The result therefore has at least one
  // entry, which the division by n in wgbox relies on.
  items->push_back(cur);
  qqfree(l);
  return true;
}

// The creators' start: state, items, parent check and room for n entries;
// the parent's index or -1.
int begin(WidgetState* ws, int parent_id, const char* list, std::vector<std::u16string>* items, int* sel,
          bool one_per_item) {
  if (!ws || !items_of(ws, list, items)) return -1;
  // Ids count from 1 and indices from 0; INT_MIN is kept apart because subtracting 1 from it would
  // overflow.
  const int p = parent_id > INT_MIN ? parent_id - 1 : -1;
  const int n = static_cast<int>(items->size());
  // Radio buttons take one table entry per item, while a list takes a single entry for all its
  // items.
  if (qqwgpa(ws, p) || qqwgad(ws, one_per_item ? n : 1)) return -1;
  // A selection of 0 is valid and means none. With 3 items, 0 to 3 pass, and 4 or -1 gives the
  // message and becomes 1.
  if (*sel < 0 || *sel > n) {
    qqwgmb("Selected list element out of range", ws->caption);
    *sel = 1;
  }
  return p;
}

// Returns the index of the new entry. The count after the call equals that entry's id, which is
// why wglis and wgdlis can return ws->count.
int add(WidgetState* ws, int parent, int type) {
  qqwgin(ws, parent, type);
  return ws->count++;
}

// Appends to what the control already holds, so a refill needs qqxwlr first. The selection comes
// in 1-based and is passed on 0-based; 0 selects nothing.
void fill(int64_t h, const std::vector<std::u16string>& items, int sel) {
  for (const auto& it : items) qqxwad(h, it.c_str());
  if (sel > 0) qqxwse(h, sel - 1);
}

}  // namespace

// Stores how (1 active, 2 inactive, 3 invisible) as state 0 to 2, then applies it to the window.
// Inactive controls stay visible but disabled. For menu entries, popups and file menus only the
// state is stored.
void qqwgss(WidgetState* ws, int index, int how) {
  if (index < 0 || index >= ws->count) return;
  ws->entries[index].state = static_cast<uint8_t>(how - 1);
  const int64_t h = ws->windows[index];
  if (!h || ws->entries[index].type == kWgMenuEntry || ws->entries[index].type == kWgPopup ||
      ws->entries[index].type == kWgFileMenu)
    return;
  qqxwen(h, how == 1);
  qqxwsh(h, how == 3 ? 0 : 1);
}

}  // namespace talvek

using namespace talvek;

extern "C" int wglis(int ip, const char* list, int isel) {
  WidgetState* ws = qqwgst("wglis");
  std::vector<std::u16string> items;
  const int p = begin(ws, ip, list, &items, &isel, false);
  if (p < 0) return -1;
  const int n = static_cast<int>(items.size());
  // AUTO scrolls past the visible lines; SCRO and VSCR always; NOSC never.
  const bool scrolls = ws->lisscr == 0 ? n > ws->lislines : ws->lisscr != 2;
  const int i = add(ws, p, kWgList);
  ws->entries[i].data.i = isel;
  // A list without scrolling is made tall enough for all its items.
  const int64_t lines = scrolls ? ws->lislines : n;
  // One line more than shown is reserved: 5 lines of height 20 give 120. The product is taken in
  // 64 bits and capped at 30000, so a very long list cannot overflow the int.
  int x, y, w, h = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(ws->lineh) * (lines + 1), 30000));
  qqwgly(ws, p, &x, &y, &w, &h);
  uint32_t style = kWsBorder;
  // The vertical bar comes with any scrolling; the horizontal one is added for modes 0 and 1 only.
  if (scrolls) style |= kWsVScroll | ((ws->lisscr == 0 || ws->lisscr == 1) ? kWsHScroll : 0u);
  const int64_t c = qqxwcr({kWcListBox, style, u"", x, y, w, h, ws->hwnd, i, nullptr, 0, nullptr});
  ws->windows[i] = c;
  ws->entries[i].width = w;
  ws->entries[i].height = h;
  if (c) {
    // The control's former procedure is kept because qqwgsp handles the dialog keys and passes the
    // remaining messages on to it.
    ws->oldprocs[i] = qqxwpr(c, qqwgsp);
    fill(c, items, isel);
  }
  return ws->count;
}

extern "C" int wgdlis(int ip, const char* list, int isel) {
  WidgetState* ws = qqwgst("wgdlis");
  std::vector<std::u16string> items;
  const int p = begin(ws, ip, list, &items, &isel, false);
  if (p < 0) return -1;
  const int n = static_cast<int>(items.size());
  const int i = add(ws, p, kWgDropList);
  ws->entries[i].data.i = isel;
  // One and a half text lines: a line height of 20 gives 30.
  int x, y, w, h = 3 * ws->lineh / 2;
  qqwgly(ws, p, &x, &y, &w, &h);
  // The width is kept here because swgatt restores it when it replaces the items.
  ws->entries[i].aux.i = w;
  // The headless drop-down list paints its closed look in its whole
  // height, so the control has the entry's height (not that of the opened
  // list, n + 3 lines), and never covers the widgets below it.
  (void)n;
  const int64_t c = qqxwcr({kWcComboBox, kWsBorder, u"", x, y, w, h, ws->hwnd, i, nullptr, 0, nullptr});
  ws->windows[i] = c;
  ws->entries[i].width = w;
  ws->entries[i].height = h;
  if (c) fill(c, items, isel);
  return ws->count;
}

// Makes one entry and one button per item. The buttons are tied together by the index of the first
// one, held in aux, and each holds the selected number, so the group can be read from any of its
// entries.
extern "C" int wgbox(int ip, const char* list, int isel) {
  WidgetState* ws = qqwgst("wgbox");
  std::vector<std::u16string> items;
  const int p = begin(ws, ip, list, &items, &isel, true);
  if (p < 0) return -1;
  const int n = static_cast<int>(items.size());
  const int first = ws->count;
  const int g = ws->vgap + ws->margins[3] + ws->margins[1];
  const bool form = ws->entries[p].layout == 2;
  int b = 1;
  int64_t H;
  if (ws->boxori == 0) {
    // With 3 items, a gap of 10 and a line height of 20 the column is 2 * 10 + 3 * 20 = 80 high.
    H = static_cast<int64_t>(n - 1) * g + static_cast<int64_t>(n) * ws->lineh;
  } else if (ws->boxori == 1) {
    H = ws->lineh;
  } else {
    const int W0 = form ? ws->sizew : ws->entries[p].layout == 1 ? ws->entries[p].data.layout[2] : qqwgw0(ws);
    // The longest item in 8-bit characters.
    int L = 1;
    for (const auto& it : items) L = std::max(L, static_cast<int>(it.size()));
    // Number of columns: a width of 400, a longest item of 8 and a character width of 8 give 400 /
    // (8 * 13) = 3. At least one column is used even when the item is too wide.
    b = std::max(1, W0 / (L * (ws->charw + 5)));
    // Rounds up: 7 items in 3 columns need 3 rows.
    const int r = (n + b - 1) / b;
    H = static_cast<int64_t>(r) * ws->lineh + static_cast<int64_t>(r - 1) * g;
  }
  H = std::clamp<int64_t>(H, 0, 30000);
  const int saved = ws->sizeh;
  // In a form the height set by the user is raised to what the buttons need, just for the layout
  // call; the saved value is put back afterwards so that later widgets are not affected.
  if (form) ws->sizeh = std::max<int>(ws->sizeh, static_cast<int>(H));
  add(ws, p, kWgRadio);
  int x0, y0, W, h = static_cast<int>(H);
  qqwgly(ws, p, &x0, &y0, &W, &h);
  const int raised = ws->sizeh;
  ws->sizeh = saved;
  const int iw = ws->boxori == 0 ? W : ws->boxori == 1 ? W / n : W / b;
  int x = x0, y = y0;
  for (int k = 0; k < n; ++k) {
    // The first entry was already added for the layout of the whole box, so only the later buttons
    // add their own.
    const int i = k == 0 ? first : add(ws, p, kWgRadio);
    if (k > 0) {
      if (ws->boxori == 0) {
        y += g + ws->lineh;
      } else if (ws->boxori == 1 || k % b != 0) {
        // A row moves right by one button width. In the column layout every b-th button starts a
        // new row: with b = 3, button 3 goes back to x0 one line lower.
        x += iw;
      } else {
        x = x0;
        y += g + ws->lineh;
      }
    }
    WidgetEntry& e = ws->entries[i];
    e.data.i = isel;
    e.aux.i = first;
    const int64_t c =
        qqxwcr({kWcButton, kBsRadio, items[k].c_str(), x, y, iw, ws->lineh, ws->hwnd, i, nullptr, 0, nullptr});
    ws->windows[i] = c;
    e.width = iw;
    e.height = ws->lineh;
    // The selection is 1-based, so 0 leaves all buttons unchecked.
    if (c && k == isel - 1) qqxwck(c, 1);
  }
  // The first entry finally carries the size of the whole box instead of that of its own button.
  ws->entries[first].width = W;
  ws->entries[first].height = form ? raised : static_cast<int>(H);
  // The id of the first button stands for the group, unlike the other creators, which return the
  // new count.
  return first + 1;
}

extern "C" void swgatt(int id, const char* value, const char* key) {
  WidgetState* ws = qqwgst("swgatt");
  if (!ws || qqwgck(ws)) return;
  const int i = id > INT_MIN ? id - 1 : -1;
  if (qqwgid(ws, i)) return;
  // The keyword's position, counted from 1, selects the case below; 0 means it was not recognised.
  const int k = qqwgky("STAT+LIST+CLOS+MENU+MINI+MAXI+ICON+WGST", 8, key, ws->caption);
  if (!k) return;
  WidgetEntry& e = ws->entries[i];
  const int64_t h = ws->windows[i];
  switch (k) {
    case 1: {
      const int how = qqwgky("ACTI+INAC+INVI", 3, value, ws->caption);
      if (!how) return;
      if (e.type == kWgRadio) {
        // A group is addressed by the id of its first button, since aux holds that index. The id
        // of a later button matches no entry and changes nothing.
        for (int j = i; j < ws->count; ++j)
          if (ws->entries[j].type == kWgRadio && ws->entries[j].aux.i == i) qqwgss(ws, j, how);
        return;
      }
      qqwgss(ws, i, how);
      if (e.type == kWgLabelText && i > 0 && ws->entries[i - 1].type == kWgLabel) qqwgss(ws, i - 1, how);
      if (e.type == kWgHScale || e.type == kWgVScale) {
        if (i > 0 && ws->entries[i - 1].type == kWgLabel) qqwgss(ws, i - 1, how);
        // The value label keeps "invisible" when the scale shows no value.
        if (i + 1 < ws->count && ws->entries[i + 1].type == kWgLabel && ws->entries[i + 1].state != 2)
          qqwgss(ws, i + 1, how);
      }
      return;
    }
    case 2: {
      if (e.type != kWgList && e.type != kWgDropList) return;
      std::vector<std::u16string> items;
      if (!items_of(ws, value, &items)) return;
      const int n = static_cast<int>(items.size());
      // A selection beyond the new, shorter list falls back to the first item; one that still fits
      // is kept by number, not by text.
      if (e.data.i > n) e.data.i = 1;
      if (!h) return;
      qqxwlr(h);
      // A drop-down list keeps its width (aux) and closed height.
      if (e.type == kWgDropList) {
        int x, y, w, hh;
        if (qqxwrc(h, &x, &y, &w, &hh)) qqxwmv(h, x, y, static_cast<int>(e.aux.i), hh);
      }
      fill(h, items, static_cast<int>(e.data.i));
      return;
    }
    case 3:
    case 4:
    case 5:
    case 6: {
      const bool close = k == 3;
      // Keywords are four characters wide, hence the padding of "ON" and "OFF".
      const int v = close ? qqwgky("ACTI+INAC+INVI", 3, value, ws->caption) : qqwgky("ON  +OFF ", 2, value, ws->caption);
      if (!v || e.type != kWgMain) return;
      static const char* const kWhat[] = {"close", "system menu", "minimize box", "maximize box"};
      const char* state = close ? (v == 1 ? "enabled" : v == 2 ? "greyed" : "disabled") : (v == 1 ? "on" : "off");
      // These attributes have no visible effect here; they are recorded in the transcript, and for
      // main windows only.
      qqxwlg(std::string("window ") + std::to_string(id) + " " + kWhat[k - 3] + " " + state);
      return;
    }
    case 7: {
      // The icon file must hold an icon (a file of icons begins 0, 0, 1, 0).
      unsigned char head[4] = {};
      FILE* fp = qqfopr(value, "rb");
      // The order of the tests matters: the file is read only if it opened, and the bytes are
      // compared only after all four arrived.
      const bool icon = fp && std::fread(head, 1, 4, fp) == 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 &&
                        head[3] == 0;
      if (fp) std::fclose(fp);
      if (icon) qqxwlg(std::string("window ") + std::to_string(id) + " icon " + value);
      else qqwgmb("Icon could not be loaded", ws->caption);
      return;
    }
    default: {
      if (!qqwgky("RESE", 1, value, ws->caption)) return;
      if (h && (e.type == kWgList || e.type == kWgScrollText)) qqxwlr(h);
      // The stored selection is cleared along with the items, even when the entry has no window.
      if (e.type == kWgList || e.type == kWgScrollText) e.data.i = 0;
      return;
    }
  }
}
