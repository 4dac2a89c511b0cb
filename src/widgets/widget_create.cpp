// The creators of widgets: containers, labels, images and icons,
// separators, buttons, menus, command buttons, scales, progress bars, text
// fields, scrolled texts, file widgets and draw widgets, and reawgt. Each
// adds its entries to the table, places them by the layout rule and makes
// their controls inside the current main window.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "core/infile.h"
#include "platform/display.h"
#include "screen/windows.h"
#include "talvek.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"

namespace talvek {

namespace {

// A converted text that frees itself.
struct Text16 {
  // Owned by this object from construction to destruction. It must stay declared before ok,
  // because members are initialised in declaration order and ok is worked out from p.
  char16_t* p = nullptr;
  bool ok = false;
  // ws is dereferenced here, so the creators test it for null before they build a Text16. A failed
  // conversion leaves p null and ok false, and the creator then returns -1.
  Text16(WidgetState* ws, const char* s) : p(qqwgsw(ws, s, ws->coding)), ok(p != nullptr) {}
  ~Text16() { qqfree(p); }
  // A copy would hold the same p, and the two destructors would free it twice.
  Text16(const Text16&) = delete;
  Text16& operator=(const Text16&) = delete;
};

// Steps 1 and 2 of every creator: the state (its caption the routine's
// name), the parent check and room for n entries. Returns the parent's
// index, or -1.
int start(WidgetState* ws, int parent_id, int n) {
  // Null is accepted so that wgbas, wgstxt, wgpbar and wgdraw can pass on the result of qqwgst
  // untested; they touch ws only after a result of 0 or more.
  if (!ws) return -1;
  // The smallest int has no index below it: taken as -1, which the parent
  // check refuses like every other identifier that names no widget.
  const int p = parent_id > INT_MIN ? parent_id - 1 : -1;
  // The order matters: a refused parent ends the test before room is asked for. After success the
  // caller may fill n entries from index count on.
  if (qqwgpa(ws, p) || qqwgad(ws, n)) return -1;
  return p;
}

// Adds an entry of the type at index count and counts it.
int add(WidgetState* ws, int parent, int type) {
  qqwgin(ws, parent, type);
  // The old count is the new entry's index and the raised count is its identifier, one higher.
  // That is why the creators can return ws->count: with 4 entries present, the new one has index 4
  // and identifier 5.
  return ws->count++;
}

// Layout 2 is what wgbas stores for FORM; 1 stands for VERT and 0 for HORI.
bool form(const WidgetState* ws, int parent) { return ws->entries[parent].layout == 2; }

// Makes the control of entry i; subclass, focus as the creator's row says.
int64_t control(WidgetState* ws, int i, int kind, uint32_t style, const char16_t* text, int x, int y, int w, int h,
                bool subclass, bool focus) {
  // The control hangs directly in the main window ws->hwnd, even if the entry's parent is a base,
  // so x and y are window positions. The index i goes along as the control's identifier.
  const int64_t c = qqxwcr({kind, style, text, x, y, w, h, ws->hwnd, i, nullptr, 0, nullptr});
  ws->windows[i] = c;
  // Handle and size are recorded even when no control could be made (c is 0); only the subclassing
  // and the focus step depend on c.
  ws->entries[i].width = w;
  ws->entries[i].height = h;
  if (c && subclass) ws->oldprocs[i] = qqxwpr(c, qqwgsp);
  if (c && focus) qqwgfo(ws);
  return c;
}

uint32_t label_style(const WidgetState* ws) { return ws->lbljus == 1 ? static_cast<uint32_t>(kSsCenter) : ws->lbljus == 2 ? kSsRight : 0u; }
uint32_t image_style(const WidgetState* ws) {
  // Justification 0 gives the notify style alone, 1 adds centring to it, and other values give
  // centring without notify.
  return ws->lbljus == 0 ? kSsNotify : ws->lbljus == 1 ? (kSsNotify | kSsCenterImage) : kSsCenterImage;
}
uint32_t button_style(const WidgetState* ws) {
  return ws->butjus == 0 ? kBsLeft : ws->butjus == 1 ? kBsCenter : kBsRight;
}

// Null and the empty string count as blank, but a tab does not. wgscl uses this to drop the label
// row, and picture_widget to decide whether there is a tooltip.
bool blank(const char* s) {
  for (; s && *s; ++s)
    if (*s != ' ') return false;
  return true;
}

// Image data: width x height R, G, B triples; the size must be sensible.
bool image_ok(WidgetState* ws, const unsigned char* data, int w, int h) {
  // The product is formed in 64 bits, since 65536 x 65536 would overflow an int. The limit is
  // 67108864 pixels, so 8192 x 8192 just passes.
  if (data && w > 0 && h > 0 && static_cast<int64_t>(w) * h <= (int64_t{1} << 26)) return true;
  qqwgmb("Cannot create bitmap", ws->caption);
  return false;
}

// An icon: file icons at the asked size (the file's own size for 0),
// resources 32512..32518 at 32 x 32; false after the box.
bool load_icon(WidgetState* ws, const char* file, int* w, int* h) {
  // An iconid other than -1 takes precedence over the file: the name is not looked at, and the
  // size asked for is replaced.
  if (ws->iconid != -1) {
    *w = *h = 0;
    if (ws->iconid >= 32512 && ws->iconid <= 32518) {
      *w = *h = 32;
      return true;
    }
    qqwgmb("Icon could not be loaded", ws->caption);
    return false;
  }
  if (!file || qqicon(file) != 0) {
    qqwgmb("Icon could not be loaded", ws->caption);
    return false;
  }
  // One missing dimension replaces both: 48 x 0 asked of a file whose first image is 16 x 16 gives
  // 16 x 16. In an icon file the directory follows a 6-byte header, so bytes 6 and 7 are the width
  // and height of the first image. If 8 bytes cannot be read, 32 x 32 is used.
  if (*w <= 0 || *h <= 0) {
    // The size of the file's first image (0 stands for 256).
    unsigned char head[8] = {};
    FILE* fp = qqfopr(file, "rb");
    const bool got = fp && std::fread(head, 1, 8, fp) == 8;
    if (fp) std::fclose(fp);
    *w = got ? (head[6] ? head[6] : 256) : 32;
    *h = got ? (head[7] ? head[7] : 256) : 32;
  }
  return true;
}

// The shared part of the icon and image creators.
int picture_widget(const char* routine, int ip, const char* label, const unsigned char* data, int nw, int nh,
                   const char* file, bool button) {
  WidgetState* ws = qqwgst(routine);
  if (!ws) return -1;
  // Converted before anything is added to the table, so a failure leaves the table as it was. The
  // text stays alive until the function returns, which covers the creation of the control.
  Text16 text(ws, label);
  if (!text.ok) return -1;
  const int p = start(ws, ip, 1);
  if (p < 0) return -1;
  int w = nw, h = nh;
  // A non-null file marks the icon variant; wgicon and wgpicon turn a null name into "" to keep it
  // so. Icon and image data are both checked before add, so a refusal here adds no entry.
  if (file) {
    if (!load_icon(ws, file, &w, &h)) return -1;
  } else if (!image_ok(ws, data, nw, nh)) {
    return -1;
  }
  const int i = add(ws, p, button ? kWgPush : kWgLabel);
  int x, y, ww, hh = file ? (h > 0 ? h : 32) : nh;
  qqwgly(ws, p, &x, &y, &ww, &hh);
  uint32_t style = button ? (button_style(ws) | (file ? kBsIcon : kBsBitmap))
                          : (image_style(ws) | (file ? kSsIcon : kSsBitmap));
  const int64_t c = control(ws, i, button ? kWcButton : kWcStatic, style, text.p, x, y, ww, hh, button, button);
  // w and h are the size of the picture, while ww and hh are the size the layout gave the control;
  // the two may differ.
  if (file) qqxwic(c, w > 0 ? w : 32, h > 0 ? h : 32);
  else qqxwim(c, data, nw, nh);
  ws->entries[i].data.i = 0;
  ws->entries[i].aux.i = file ? 0 : 1;  // 1: the control shows a bitmap of its own
  // blank is true for null, so std::string never receives a null label here. The number written is
  // the widget's identifier, i + 1.
  if (!blank(label)) qqxwlg("tooltip " + std::to_string(i + 1) + " " + std::string(label));
  return ws->count;
}

// Menus: a pull-down (popup) or entry; the parent must be of the types given.
int menu_widget(const char* routine, int ip, const char* label, const unsigned char* data, int nw, int nh,
                bool entry) {
  // A null label selects the picture variant of the menu item. wgpop and wgapp therefore replace a
  // null label by "", and only wgpopb and wgappb pass null.
  WidgetState* ws = qqwgst(routine);
  if (!ws) return -1;
  Text16 text(ws, label ? label : "");
  if (!text.ok) return -1;
  if (qqwgck(ws)) return -1;
  const int p = ip - 1;
  // The range test stands first so that entries[p] is read only for an existing entry. An item
  // needs a popup above it, whereas a popup may hang under a main window or under another popup.
  const bool parent_ok = p >= 0 && p < ws->count &&
                         (entry ? ws->entries[p].type == kWgPopup
                                : (ws->entries[p].type == kWgMain || ws->entries[p].type == kWgPopup));
  if (!parent_ok) {
    qqwgmb("Not allowed parent ID", ws->caption);
    return -1;
  }
  if (!label && !image_ok(ws, data, nw, nh)) return -1;
  if (qqwgad(ws, 1)) return -1;
  const int i = add(ws, p, entry ? kWgMenuEntry : kWgPopup);
  const int bitmap = label ? 0 : 1;
  WidgetEntry& e = ws->entries[i];
  e.aux.i = bitmap;
  const char16_t* shown = label ? text.p : u"[picture]";
  // An item has no menu of its own, so its windows slot repeats the handle of the popup that holds
  // it. The entry's index i is the item's identifier in that menu.
  if (entry) {
    qqxmap(ws->windows[p], shown, i, 0, bitmap);
    ws->windows[i] = ws->windows[p];
  } else if (ws->entries[p].type == kWgMain) {
    // In a main window's entry a nonzero parent field is used as a window handle, not as an index
    // into the table; if it is 0, the entry's own window supplies the menu bar.
    const int64_t bar = qqxmgb(static_cast<int64_t>(ws->entries[p].parent) ? static_cast<int64_t>(ws->entries[p].parent)
                                                                              : ws->windows[p]);
    // With a help menu present, the new item is inserted before the one identified by kMenuHelp.
    // wgfil places its File menu by the same rule.
    const int before = ws->menuhelp ? kMenuHelp : -1;
    // In this style the popup is a plain item of the bar with identifier i and no menu below it.
    // Its windows slot holds the bar itself, so items later added to this popup land in the bar.
    // In the other style the item has identifier 0 and carries a new menu that receives them.
    if (ws->popsty == 1) {
      qqxmin(bar, before, shown, i, 0, bitmap);
      ws->windows[i] = bar;
    } else {
      const int64_t m = qqxmnu();
      qqxmin(bar, before, shown, 0, m, bitmap);
      ws->windows[i] = m;
    }
  } else {
    const int64_t m = qqxmnu();
    qqxmap(ws->windows[p], shown, 0, m, bitmap);
    ws->windows[i] = m;
  }
  return ws->count;
}

// A text field's buffer with the initial text tested against the mask.
char16_t* field_buffer(WidgetState* ws, const char16_t* text) {
  // One character more than kWgTextMax, for the terminator. The caller takes over the buffer and
  // stores it in the entry's data.text.
  auto* buf = static_cast<char16_t*>(qqcall(kWgTextMax + 1, sizeof(char16_t)));
  if (!buf) {
    qqwgmb("Not enough memory", ws->caption);
    return nullptr;
  }
  // A text that fails the mask does not stop the creation: the box is shown, the text is left out,
  // and the buffer is still returned.
  if (qqwgvm(ws->verify, text)) qqwgmb("String does not match verify mask", ws->caption);
  else qqucpy(buf, text, kWgTextMax);
  return buf;
}

// tabbusy is 1 exactly while qqxwst runs, so a handler called from inside it can tell that the
// program is setting the text. The creators make the control empty and fill it through here
// afterwards.
void show_field_text(WidgetState* ws, int64_t c, const char16_t* text) {
  ws->tabbusy = 1;
  qqxwst(c, text);
  ws->tabbusy = 0;
}

uint32_t edit_style(const WidgetState* ws) {
  return kWsBorder | (ws->txtmode == 1 ? static_cast<uint32_t>(kEsReadOnly) : ws->txtmode == 2 ? kEsPassword : 0u);
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" int wgbas(int ip, const char* layout) {
  WidgetState* ws = qqwgst("wgbas");
  // This has to come before qqwgky, which reads ws->caption: start is what catches a null state.
  const int p = start(ws, ip, 1);
  if (p < 0) return -1;
  const int k = qqwgky("VERT+HORI+FORM", 3, layout, ws->caption);
  if (!k) return -1;
  // Six numbers describe the base: 0 and 1 its origin, 2 and 3 its width and height, 4 and 5 the
  // position where the next child goes. They are allocated before the entry is touched, so a
  // failure leaves count unchanged.
  auto* lay = static_cast<int32_t*>(qqcall(6, sizeof(int32_t)));
  if (!lay) {
    qqwgmb("Not enough memory", ws->caption);
    return -1;
  }
  // The entry is filled by hand instead of through add, and count is raised only at the end. Until
  // then i is one past the last counted entry.
  const int i = ws->count;
  WidgetEntry& e = ws->entries[i];
  std::memset(static_cast<void*>(&e), 0, sizeof e);
  e.type = kWgBase;
  e.parent = p;
  e.level = static_cast<uint8_t>(ws->level);
  e.coding = ws->coding;
  // qqwgky gives the position of the key in the list, so VERT (1) becomes 1, HORI (2) becomes 0
  // and FORM (3) becomes 2.
  e.layout = static_cast<uint8_t>(k == 1 ? 1 : k == 2 ? 0 : 2);
  e.data.layout = lay;
  ws->windows[i] = 0;
  ws->oldprocs[i] = nullptr;
  ws->brushes[i] = 0;
  int32_t* pl = ws->entries[p].data.layout;
  // In a form the base lies where posx and posy say, counted from the parent's origin if that is a
  // base too. With a parent base at 100, 50 and posx 20, posy 10, the origin is 120, 60. A main
  // window adds no offset.
  if (form(ws, p)) {
    lay[0] = ws->posx + (ws->entries[p].type == kWgBase ? pl[0] : 0);
    lay[1] = ws->posy + (ws->entries[p].type == kWgBase ? pl[1] : 0);
    lay[2] = ws->sizew;
    lay[3] = ws->sizeh;
    lay[4] = lay[0];
    lay[5] = lay[1];
    e.cbkind = 1;
  } else {
    // Finds the nearest earlier sibling and stops there. If it is a base, its size has grown since
    // it was created, so the parent's position is moved past it only now: in a VERT parent at 40,
    // a base 90 high and a vgap of 10 give 140. Without this step the new base would start on top
    // of the previous one.
    for (int j = i - 1; j >= 1; --j) {
      const WidgetEntry& prev = ws->entries[j];
      if (prev.parent != p || prev.type == kWgMain) continue;
      if (prev.type == kWgBase) {
        if (ws->entries[p].layout == 1) pl[5] += prev.data.layout[3] + ws->vgap;
        else pl[4] += prev.data.layout[2] + ws->hgap;
      }
      break;
    }
    // The height starts at 0, and the position for the first child equals the origin.
    lay[0] = lay[4] = pl[4];
    lay[1] = lay[5] = pl[5];
    lay[2] = qqwgw0(ws);
    lay[3] = 0;
    e.cbkind = 0;
  }
  ws->count += 1;
  return ws->count;
}

extern "C" int wglab(int ip, const char* text) {
  WidgetState* ws = qqwgst("wglab");
  if (!ws) return -1;
  Text16 t(ws, text);
  if (!t.ok) return -1;
  const int p = start(ws, ip, 1);
  if (p < 0) return -1;
  const int i = add(ws, p, kWgLabel);
  // Here and in the other creators the height is set before qqwgly, which is handed the wanted
  // height along with the position and width to fill.
  int x, y, w, h = ws->lineh;
  qqwgly(ws, p, &x, &y, &w, &h);
  control(ws, i, kWcStatic, label_style(ws), t.p, x, y, w, h, false, false);
  ws->entries[i].aux.i = 0;
  return ws->count;
}

extern "C" int wgicon(int ip, const char* label, int nw, int nh, const char* file) {
  return picture_widget("wgicon", ip, label, nullptr, nw, nh, file ? file : "", false);
}

extern "C" int wgimg(int ip, const char* label, const unsigned char* data, int nw, int nh) {
  return picture_widget("wgimg", ip, label, data, nw, nh, nullptr, false);
}

extern "C" int wgpicon(int ip, const char* label, int nw, int nh, const char* file) {
  return picture_widget("wgpicon", ip, label, nullptr, nw, nh, file ? file : "", true);
}

extern "C" int wgpimg(int ip, const char* label, const unsigned char* data, int nw, int nh) {
  return picture_widget("wgpimg", ip, label, data, nw, nh, nullptr, true);
}

extern "C" int wgsep(int ip) {
  WidgetState* ws = qqwgst("wgsep");
  // Below a popup this adds a separator item to the menu; under other parents it reserves a
  // rectangle and records it without making a control.
  if (!ws || qqwgck(ws)) return -1;
  const int p = ip - 1;
  if (p < 0 || p >= ws->count) {
    qqwgmb("Not allowed parent ID", ws->caption);
    return -1;
  }
  if (ws->entries[p].type == kWgPopup) {
    if (qqwgad(ws, 1)) return -1;
    add(ws, p, kWgMenuSeparator);
    qqxmap(ws->windows[p], nullptr, -1, 0, 0);
    return ws->count;
  }
  // The result of start is only tested, since p was already worked out above and is the same
  // index.
  if (start(ws, ip, 1) < 0) return -1;
  auto* six = static_cast<int32_t*>(qqcall(6, sizeof(int32_t)));
  if (!six) {
    qqwgmb("Not enough memory", ws->caption);
    return -1;
  }
  const int i = add(ws, p, kWgSeparator);
  // A nonzero sepori asks for five and a half lines, otherwise half a line: with a line height of
  // 20 that is 110 or 10.
  int x, y, w, h = ws->sepori ? 11 * ws->lineh / 2 : ws->lineh / 2;
  qqwgly(ws, p, &x, &y, &w, &h);
  // Orientation and style are kept with the rectangle, so later changes of the settings in ws do
  // not alter this separator.
  six[0] = x;
  six[1] = y;
  six[2] = w;
  six[3] = h;
  six[4] = ws->sepori;
  six[5] = ws->sepsty;
  ws->entries[i].data.layout = six;
  ws->entries[i].width = w;
  ws->entries[i].height = h;
  return ws->count;
}

extern "C" int wgbut(int ip, const char* label, int ival) {
  WidgetState* ws = qqwgst("wgbut");
  if (!ws) return -1;
  Text16 t(ws, label);
  if (!t.ok) return -1;
  const int p = start(ws, ip, 1);
  if (p < 0) return -1;
  const int i = add(ws, p, kWgCheck);
  int x, y, w, h = ws->lineh;
  qqwgly(ws, p, &x, &y, &w, &h);
  const int64_t c = control(ws, i, kWcButton, kBsCheckBox | button_style(ws), t.p, x, y, w, h, true, false);
  // Only the value 1 means checked. The state is kept in the entry as well as in the control,
  // because gwgbut answers from the entry.
  ws->entries[i].data.i = ival == 1 ? 1 : 0;
  qqxwck(c, ival == 1);
  return ws->count;
}

namespace {

int push_button(const char* routine, int ip, const char* label, int type) {
  WidgetState* ws = qqwgst(routine);
  if (!ws) return -1;
  Text16 t(ws, label);
  if (!t.ok) return -1;
  const int p = start(ws, ip, 1);
  if (p < 0) return -1;
  const int i = add(ws, p, type);
  int x, y, w, h = 3 * ws->lineh / 2;
  qqwgly(ws, p, &x, &y, &w, &h);
  // Only wgpbut follows the justification setting; the OK and Quit buttons are centred. The choice
  // goes both into the style and into cbkind.
  const uint8_t just = type == kWgPush ? ws->butjus : 1;
  const uint32_t style = kBsOwnerDraw | (just == 0 ? kBsLeft : just == 1 ? kBsCenter : kBsRight);
  control(ws, i, kWcButton, style, t.p, x, y, w, h, true, true);
  ws->entries[i].cbkind = just;
  ws->entries[i].data.i = 0;
  ws->entries[i].aux.i = 0;
  return ws->count;
}

}  // namespace

extern "C" int wgok(int ip) { return push_button("wgok", ip, "OK", kWgOk); }
extern "C" int wgquit(int ip) { return push_button("wgquit", ip, "Quit", kWgQuit); }
extern "C" int wgpbut(int ip, const char* label) { return push_button("wgpbut", ip, label, kWgPush); }

extern "C" int wgpop(int ip, const char* label) { return menu_widget("wgpop", ip, label ? label : "", nullptr, 0, 0, false); }
extern "C" int wgpopb(int ip, const unsigned char* data, int nw, int nh) {
  return menu_widget("wgpopb", ip, nullptr, data, nw, nh, false);
}
extern "C" int wgapp(int ip, const char* label) { return menu_widget("wgapp", ip, label ? label : "", nullptr, 0, 0, true); }
extern "C" int wgappb(int ip, const unsigned char* data, int nw, int nh) {
  return menu_widget("wgappb", ip, nullptr, data, nw, nh, true);
}

extern "C" int wgcmd(int ip, const char* label, const char* command) {
  WidgetState* ws = qqwgst("wgcmd");
  if (!ws) return -1;
  Text16 t(ws, label);
  if (!t.ok) return -1;
  // A plain pointer, not a Text16, because the entry takes it over in data.text. Until then a
  // refusal has to free it here.
  char16_t* cmd = qqwgsw(ws, command, ws->coding);
  if (!cmd) return -1;
  const int p = start(ws, ip, 1);
  if (p < 0) {
    qqfree(cmd);
    return -1;
  }
  const int i = add(ws, p, kWgCommand);
  int x, y, w, h = 3 * ws->lineh / 2;
  qqwgly(ws, p, &x, &y, &w, &h);
  control(ws, i, kWcButton, 0, t.p, x, y, w, h, false, false);
  ws->entries[i].data.text = cmd;
  ws->entries[i].udata = 0;
  return ws->count;
}

extern "C" int wgscl(int ip, const char* label, double xmin, double xmax, double xval, int ndez) {
  WidgetState* ws = qqwgst("wgscl");
  if (!ws) return -1;
  Text16 t(ws, label);
  if (!t.ok) return -1;
  const int p = start(ws, ip, 3);
  if (p < 0) return -1;
  // Written as a positive test so that a NaN among the three values is refused too. The limits may
  // be equal.
  if (!(xmin <= xval && xval <= xmax)) {
    qqwgmb("Value out of range", ws->caption);
    return -1;
  }
  const bool vert = ws->sclori == 1;
  const int lh = ws->lineh, w0 = qqwgw0(ws);
  const bool has_label = !blank(label);
  // With a line height of 20 and a horizontal bar, this is 70 with a label and 45 without. Taking
  // off 25 for the value row, and 25 more for a label, leaves a bar 20 high in both cases if the
  // layout keeps the height.
  int h = vert ? lh / 4 + 2 * w0 / 3 + lh : has_label ? lh / 2 + 3 * lh : lh / 4 + 2 * lh;
  const int il = add(ws, p, kWgLabel);
  const int is = add(ws, p, vert ? kWgVScale : kWgHScale);
  const int iv = add(ws, p, kWgLabel);
  // During qqwgly count must stand just past the label entry, so that the three entries take one
  // place in the layout. It is restored right after the call.
  ws->count -= 2;  // the layout belongs to the group's first entry
  int x, y, w;
  qqwgly(ws, p, &x, &y, &w, &h);
  ws->count += 2;
  ws->entries[is].width = w;
  ws->entries[is].height = h;
  if (has_label) {
    control(ws, il, kWcStatic, 0, t.p, x, y, w, lh, false, false);
    y += lh + lh / 4;
  }
  const int bw = vert ? lh : w;
  int bh = h - (lh + lh / 4);
  if (!vert && has_label) bh -= lh + lh / 4;
  const int64_t bar = qqxwcr({kWcScrollBar, vert ? kSbsVert : 0u, u"", x, y, bw, bh, ws->hwnd, is, nullptr, 0, nullptr});
  ws->windows[is] = bar;
  int n = 100;
  // A negative step keeps 100 positions. Otherwise the number of steps is rounded: a range of 10
  // with step 0.5 gives 20. A step larger than twice the range would round to 0 and is raised to
  // 1; above 10000 the box appears and 100 is used.
  if (ws->sclstep >= 0) {
    n = static_cast<int>((xmax - xmin) / ws->sclstep + 0.5);
    if (n == 0) n = 1;
    if (n > 10000) {
      qqwgmb("Too small step size", ws->caption);
      n = 100;
    }
  }
  qqxwsg(bar, 0, 0, n);
  const double span = xmax - xmin;
  // Equal limits would divide by zero, so the position is then 0. A vertical bar counts from the
  // top, where xmax lies: for 2.5 in 0 to 10 with n = 100, the horizontal position is 25 and the
  // vertical one 75.
  const int pos = span == 0 ? 0
                  : vert ? static_cast<int>((xval - xmax) * n / (xmin - xmax) + 0.5)
                         : static_cast<int>((xval - xmin) * n / span + 0.5);
  qqxwsp(bar, 0, pos);
  WidgetEntry& s = ws->entries[is];
  // gwgscl reads the value from here. The scale's own entry holds the value and the number of
  // digits; the limits are in the entry of the value text that follows it.
  s.data.f = static_cast<float>(xval);
  s.aux.i = ndez;
  WidgetEntry& v = ws->entries[iv];
  v.data.f = static_cast<float>(xmin);
  v.aux.f = static_cast<float>(xmax);
  v.state = ws->sldval == 1 ? 2 : 0;
  std::u16string shown;
  if (ws->sldval != 1) {
    char buf[41] = "";
    qqfcha(xval, ndez, buf, 40, 0);
    // The string copies the converted text, so t2 can be freed at once; a failed conversion just
    // shows nothing.
    char16_t* t2 = qqwgsw(ws, buf, ws->coding);
    shown = t2 ? t2 : u"";
    qqfree(t2);
  }
  if (vert)
    control(ws, iv, kWcStatic, 0, shown.c_str(), x + lh + lh / 2, y + (bh / 2 - lh / 2), w - (lh + lh / 2), lh, false,
            false);
  else
    control(ws, iv, kWcStatic, kSsCenter, shown.c_str(), x, y + bh + lh / 4, w, lh, false, false);
  ws->entries[is].width = w;
  ws->entries[is].height = h;
  // The middle entry of the three is the scale, so its identifier is returned: for entries
  // numbered 5, 6 and 7 the caller gets 6.
  return ws->count - 1;
}

extern "C" int wgpbar(int ip, double xmin, double xmax, double xstp) {
  WidgetState* ws = qqwgst("wgpbar");
  // ws is tested here because this line reads it before start can refuse a null state.
  const bool vert = ws && ws->pbarori == 1;
  const int p = start(ws, ip, vert ? 2 : 1);
  if (p < 0) return -1;
  // The limits must not be negative and must differ, and the step has to be smaller than the
  // range; NaN values fail as well.
  if (!(0 <= xmin && xmin < xmax && xstp >= 0 && xstp < xmax - xmin)) {
    qqwgmb("Bad scaling values", ws->caption);
    return -1;
  }
  // Both blocks are requested before an entry is added and tested together, so whichever one
  // succeeded is released if the other failed.
  auto* floats = static_cast<float*>(qqcall(8, sizeof(float)));
  auto* ints = static_cast<int32_t*>(qqcall(4, sizeof(int32_t)));
  if (!floats || !ints) {
    qqfree(floats);
    qqfree(ints);
    qqwgmb("Not enough memory", ws->caption);
    return -1;
  }
  const int lh = ws->lineh, w0 = qqwgw0(ws);
  int il = -1;
  if (vert) {
    // The first colour setting is switched off while the label entry is initialised, and restored
    // before the bar's own entry and the colours below use it.
    const uint8_t back = ws->clrset[0];
    ws->clrset[0] = 0;
    il = add(ws, p, kWgLabel);
    ws->clrset[0] = back;
  }
  const int i = add(ws, p, kWgProgress);
  int x, y, w, h = vert ? lh + lh / 4 + 2 * w0 / 3 : static_cast<int>(1.25 * lh);
  // As in wgscl, count is lowered for the layout call so that label and bar take a single place.
  if (vert) ws->count -= 1;
  qqwgly(ws, p, &x, &y, &w, &h);
  if (vert) {
    ws->count += 1;
    // Outside a form a vertical bar is narrowed to one and a quarter lines, whatever width the
    // layout gave; in a form the given width stays. The percentage text stands to the right, one
    // line height away from the bar.
    if (!form(ws, p)) w = static_cast<int>(1.25 * lh);
    char16_t* t = qqwgsw(ws, "0 %", ws->coding);
    control(ws, il, kWcStatic, 0, t ? t : u"", x + lh + w, y + h / 2 - lh / 2, 10 * ws->charw, lh, false, false);
    qqfree(t);
  }
  // The order is lower limit, upper limit, step, current value, then the rectangle x, y, w, h. The
  // current value starts at the lower limit, which matches the "0 %" of the label.
  floats[0] = static_cast<float>(xmin);
  floats[1] = static_cast<float>(xmax);
  floats[2] = static_cast<float>(xstp);
  floats[3] = static_cast<float>(xmin);
  floats[4] = static_cast<float>(x);
  floats[5] = static_cast<float>(y);
  floats[6] = static_cast<float>(w);
  floats[7] = static_cast<float>(h);
  // One bit for each setting, which needs them to be 0 or 1: smooth, vertical and framed without
  // label and background gives 1 + 2 + 16 = 19.
  ints[0] = ws->pbsmooth | ws->pbarori << 1 | ws->pblabel << 2 | ws->pbback << 3 | ws->pbframe << 4;
  ints[1] = ws->clrset[0] ? ws->colours[0] : 0xFFFFFF;
  ints[2] = ws->clrset[1] ? ws->colours[1] : 0;
  ints[3] = ws->clrset[4] ? ws->colours[4] : 0x00FF00;
  WidgetEntry& e = ws->entries[i];
  e.data.floats = floats;
  e.aux.p = ints;
  e.width = w;
  e.height = h;
  return ws->count;
}

extern "C" int wgstxt(int ip, int nsize, int nmax) {
  WidgetState* ws = qqwgst("wgstxt");
  const int p = start(ws, ip, 1);
  if (p < 0) return -1;
  if (nsize <= 0 || nmax <= 0) {
    qqwgmb("Non positive paramter", ws->caption);
    return -1;
  }
  const int i = add(ws, p, kWgScrollText);
  // Two lines more than asked for: nsize 10 at a line height of 20 requests 240.
  int x, y, w, h = ws->lineh * (nsize + 2);
  qqwgly(ws, p, &x, &y, &w, &h);
  control(ws, i, kWcListBox, kWsBorder | kWsVScroll | kWsHScroll | kLbsNoSel, u"", x, y, w, h, false, false);
  ws->entries[i].data.i = 0;
  ws->entries[i].aux.i = nmax;
  return ws->count;
}

extern "C" int wgtxt(int ip, const char* text) {
  WidgetState* ws = qqwgst("wgtxt");
  if (!ws) return -1;
  Text16 t(ws, text);
  if (!t.ok) return -1;
  const int p = start(ws, ip, 1);
  if (p < 0) return -1;
  // Allocated only after start has succeeded, so a refused parent leaves nothing to free. From the
  // assignment to data.text on, the entry owns it.
  char16_t* buf = field_buffer(ws, t.p);
  if (!buf) return -1;
  const int i = add(ws, p, kWgText);
  ws->entries[i].data.text = buf;
  ws->entries[i].aux.i = ws->verify;
  int x, y, w, h = 3 * ws->lineh / 2;
  qqwgly(ws, p, &x, &y, &w, &h);
  const int64_t c = control(ws, i, kWcEdit, edit_style(ws), u"", x, y, w, h, true, true);
  // Shows the buffer, not the caller's text, so the field agrees with the stored value when the
  // text was cut to kWgTextMax or refused by the mask.
  show_field_text(ws, c, buf);
  return ws->count;
}

extern "C" int wgltxt(int ip, const char* label, const char* text, int nwth) {
  WidgetState* ws = qqwgst("wgltxt");
  if (!ws) return -1;
  Text16 l(ws, label);
  if (!l.ok) return -1;
  Text16 t(ws, text);
  if (!t.ok) return -1;
  const int p = start(ws, ip, 2);
  if (p < 0) return -1;
  char16_t* buf = field_buffer(ws, t.p);
  if (!buf) return -1;
  const int il = add(ws, p, kWgLabel);
  int x, y, w, h = 3 * ws->lineh / 2;
  // Called once, while the label is the newest entry; the field is added afterwards and shares
  // this rectangle, so the pair takes one place in the layout.
  qqwgly(ws, p, &x, &y, &w, &h);
  control(ws, il, kWcStatic, 0, l.p, x, y, w, h, false, false);
  const int i = add(ws, p, kWgLabelText);
  ws->entries[i].data.text = buf;
  ws->entries[i].aux.i = ws->verify;
  // nwth is the field's share of the width in percent, set against the right edge: with w = 300
  // and nwth = 40 the field is 120 wide and starts at x + 180.
  const int fw = static_cast<int>(nwth / 100.0 * w);
  const int64_t c = control(ws, i, kWcEdit, edit_style(ws), u"", x + w - fw, y, fw, h, true, true);
  // control stored the field's own width fw; the entry is to hold the width of the whole pair.
  ws->entries[i].width = w;
  show_field_text(ws, c, buf);
  return ws->count;
}

extern "C" int wgfil(int ip, const char* label, const char* file, const char* mask) {
  WidgetState* ws = qqwgst("wgfil");
  if (!ws) return -1;
  Text16 l(ws, label);
  Text16 f(ws, file);
  Text16 m(ws, mask);
  if (!l.ok || !f.ok || !m.ok) return -1;
  const int p = start(ws, ip, 2);
  if (p < 0) return -1;
  auto* name = static_cast<char16_t*>(qqcall(kWgTextMax + 1, sizeof(char16_t)));
  auto* masks = static_cast<char16_t*>(qqcall(133, sizeof(char16_t)));
  if (!name || !masks) {
    qqfree(name);
    qqfree(masks);
    qqwgmb("Not enough memory", ws->caption);
    return -1;
  }
  qqucpy(name, f.p, kWgTextMax);
  qqucpy(masks, m.p, 132);
  // Each level of main window has its own File menu, made by the first file widget there and
  // shared by the later ones. Levels count from 1, the arrays from 0.
  const int L = ws->level - 1;
  if (!ws->filemade[L]) {
    ws->filemenus[L] = qqxmnu();
    qqxmin(ws->menubar, ws->menuhelp ? kMenuHelp : -1, u"File", 0, ws->filemenus[L], 0);
    ws->filemade[L] = 1;
  }
  const int im = add(ws, p, kWgFileMenu);
  qqxmap(ws->filemenus[L], l.p, im, 0, 0);
  ws->windows[im] = ws->filemenus[L];
  ws->entries[im].aux.i = ws->filfield;
  // The second entry owns the name and the mask buffers, and its identifier is the one returned,
  // not that of the menu item.
  const int i = add(ws, p, kWgFileField);
  ws->entries[i].data.text = name;
  ws->entries[i].aux.p = masks;
  // Without the field the entry still exists and keeps its name, but it gets no control and takes
  // no place in the layout.
  if (ws->filfield) {
    int x, y, w, h = 3 * ws->lineh / 2;
    qqwgly(ws, p, &x, &y, &w, &h);
    const int64_t c = control(ws, i, kWcEdit, kWsBorder, u"", x, y, w, h, true, true);
    show_field_text(ws, c, name);
  }
  return ws->count;
}

extern "C" int wgdraw(int ip) {
  if (!qqlevl(0, 3, "wgdraw")) return -1;
  WidgetState* ws = qqwgst("wgdraw");
  const int p = start(ws, ip, 1);
  if (p < 0) return -1;
  ws->hasdraw = 1;
  const int i = add(ws, p, kWgDraw);
  // Under a VERT base the base's own width counts, otherwise the general widget width. The height
  // follows from it: 400 with a factor of 0.75 requests 300.
  const int w0 = ws->entries[p].layout == 1 ? ws->entries[p].data.layout[2] : qqwgw0(ws);
  int x, y, w, h = static_cast<int>(w0 * ws->drwfac);
  qqwgly(ws, p, &x, &y, &w, &h);
  const uint32_t style = (ws->framed ? kWsBorder : 0u) | (ws->drwscr ? (kWsHScroll | kWsVScroll) : 0u);
  // Made directly instead of through control, because a draw widget brings its own window
  // procedure, qqwprc, in the last field.
  const int64_t c = qqxwcr({kWcDraw, style, u"", x, y, w, h, ws->hwnd, i, nullptr, 0, qqwprc});
  ws->windows[i] = c;
  ws->entries[i].width = w;
  ws->entries[i].height = h;
  // gwgscl looks at this before it asks the window for a scroll position.
  ws->entries[i].data.i = ws->drwscr;
  if (c && ws->drwscr) {
    qqxwsg(c, 1, 0, 100);
    qqxwsg(c, 2, 0, 100);
  }
  return ws->count;
}

extern "C" void reawgt(void) {
  WidgetState* ws = qqwgst("reawgt");
  if (!ws || qqwgck(ws)) return;
  qqwgsh(ws);
}

// ---- Callback registration and values ------------------------------------------------

namespace {

// Returns the entry for an identifier, or null after a refusal. The state goes out through out in
// either case and may itself be null, so callers test the entry first.
WidgetEntry* callback_target(const char* routine, int id, WidgetState** out) {
  WidgetState* ws = qqwgst(routine);
  *out = ws;
  if (!ws || qqwgc0(ws) || qqwgid(ws, id - 1)) return nullptr;
  return &ws->entries[id - 1];
}

// Refuses main windows, bases and labels, then applies set to the entry. For a radio widget the
// loop starts at index id, the entry right after the named one, and runs while aux.i holds the
// named index: for identifier 4, index 3 is set, then 4, 5 and so on while their aux.i is 3.
// Naming a later item of the box sets that item alone.
template <typename Set>
void set_plain(const char* routine, int id, Set set) {
  WidgetState* ws;
  WidgetEntry* e = callback_target(routine, id, &ws);
  if (!e) return;
  if (e->type == kWgMain || e->type == kWgBase) {
    qqwgmb("Callbacks cannot be defined for parent widgets", ws->caption);
    return;
  }
  if (e->type == kWgLabel) {
    qqwgmb("Callbacks cannot be defined for label widgets", ws->caption);
    return;
  }
  set(*e);
  // A radio box: every item of the same box.
  if (e->type == kWgRadio)
    for (int k = id; k < ws->count && ws->entries[k].type == kWgRadio && ws->entries[k].aux.i + 1 == id; ++k)
      set(ws->entries[k]);
}

}  // namespace

extern "C" void swgcbk(int id, TlvWidgetFunc callback) {
  set_plain("swgcbk", id, [callback](WidgetEntry& e) { e.cbk = callback; });
}

extern "C" void swgcb(int id, TlvWidgetDataFunc callback, void* udata) {
  // Callback and user data are stored together. The callback of swgcbk is in another field and
  // stays as it is.
  set_plain("swgcb", id, [=](WidgetEntry& e) {
    e.cb = callback;
    e.udata = reinterpret_cast<int64_t>(udata);
  });
}

extern "C" void swgcb2(int id, TlvWidgetFunc2 callback) {
  WidgetState* ws;
  WidgetEntry* e = callback_target("swgcb2", id, &ws);
  if (!e) return;
  // Main windows are allowed here, which set_plain would refuse; hence the separate check.
  if (e->type != kWgTable && e->type != kWgMain) {
    qqwgmb("Widget is not a Table or Parent widget", ws->caption);
    return;
  }
  e->cb2 = callback;
}

extern "C" void swgcb3(int id, TlvWidgetFunc3 callback) {
  WidgetState* ws;
  WidgetEntry* e = callback_target("swgcb3", id, &ws);
  if (!e) return;
  if (e->type != kWgDraw) {
    qqwgmb("Widget is not a DRAW widget", ws->caption);
    return;
  }
  e->cb3 = callback;
}

extern "C" int gwgbut(int id) {
  WidgetState* ws = qqwgst("gwgbut");
  if (!ws || qqwgc0(ws)) return -1;
  const int i = id - 1;
  // Push buttons include the icon and image buttons, which also start with data.i at 0. Other
  // types are refused, since several of them keep pointers or floating values in data.
  if (i >= 0 && i < ws->count && (ws->entries[i].type == kWgCheck || ws->entries[i].type == kWgPush))
    return static_cast<int>(ws->entries[i].data.i);
  qqwgmb("Not allowed ID", ws->caption);
  return -1;
}

extern "C" double gwgscl(int id) {
  WidgetState* ws = qqwgst("gwgscl");
  if (!ws || qqwgc0(ws)) return -1.0;
  // The sign matters only for draw widgets: a positive identifier asks for scroll bar 1, a
  // negative one for bar 2. A draw widget without scroll bars answers 0. A scale returns its
  // stored value, so -1 can be a valid answer as well as the sign of an error.
  const int i = std::abs(id) - 1;
  if (i >= 0 && i < ws->count) {
    const WidgetEntry& e = ws->entries[i];
    if (e.type == kWgHScale || e.type == kWgVScale) return e.data.f;
    if (e.type == kWgDraw) {
      if (!e.data.i) return 0.0;
      return qqxwgp(ws->windows[i], id < 0 ? 2 : 1, nullptr, nullptr);
    }
  }
  qqwgmb("Not allowed ID", ws->caption);
  return -1.0;
}

extern "C" int gwgxid(int id) {
  WidgetState* ws = qqwgst("gwgxid");
  if (!ws || qqwgc0(ws)) return -1;
  if (qqwgid(ws, id - 1)) return -1;
  // The slot does not hold a control for every type: for menu items it is the handle of the menu,
  // and for a base it is 0.
  return qqwid(ws->windows[id - 1]);
}
