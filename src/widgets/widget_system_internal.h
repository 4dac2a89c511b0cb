// The records of the headless dialog controls, shared by the control layer
// (widget_system.cpp) and its painter (widget_paint.cpp).
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "widgets/widget_system.h"

namespace talvek::wsys {

struct Bar {
  int min = 0, max = 100, pos = 0;
};

// A frame or a control.
struct Ctl {
  int64_t handle = 0;
  int kind = 0;
  uint32_t style = 0;
  std::u16string text;
  int x = 0, y = 0, w = 0, h = 0;
  int64_t parent = 0;
  int id = 0;
  WgProc proc = nullptr;
  int64_t menu = 0;
  int64_t sysid = 0;  // frames and draw widgets: the window system's window
  std::thread::id owner;
  int shown = 1, enabled = 1, check = 0, pressed = 0;
  std::vector<std::u16string> items;
  int sel = -1;
  Bar bars[3];  // scroll bars: 0 the control's own, 1 and 2 a window's horizontal and vertical
  int selstart = 0, selend = 0;
  std::vector<uint8_t> image;  // R, G, B
  int iw = 0, ih = 0;
  bool icon = false;
  int32_t bg = -1, fg = -1;  // edits: own colours, -1 none
  std::vector<uint8_t> picture;  // frames: the painted client area, R, G, B
  int pw = 0, ph = 0;
  int top = 0;  // lists: the first item shown
  // Frames on a real display: the rows of the menu bar above the client
  // area, and what the pointer is doing.
  int band = 0;
  int menuopen = -1, menuhot = -1;  // the open menu of the bar and its item under the pointer
  int64_t drop = 0;                 // the drop-down list that is open
  int drophot = -1;
  int64_t capture = 0;              // the control the left button went down on
  int grab = -1;                    // scroll bars: the thumb's offset under the pointer, -1 a page step
  int dragbar = 0;                  // 0 the control's own bar, 1 and 2 a window's horizontal and vertical
  int64_t clicked = 0;              // lists: the last click (for double clicks), its item and time
  int clickitem = -1;
  int64_t clicktime = 0;
};

struct MenuItem {
  std::u16string text;
  int id;
  int64_t sub;
  int bitmap;
  bool separator;
};

struct Layer {
  std::mutex lock;
  std::map<int64_t, std::unique_ptr<Ctl>> ctls;  // ordered by handle: the order made
  std::map<int64_t, std::vector<MenuItem>> menus;
  std::deque<std::string> answers;
  std::string transcript;
  bool logfile_tried = false;
  FILE* logfile = nullptr;
  int64_t next = 0x40000000;  // apart from the window system's handles, within 31 bits
  int64_t focus = 0;
  bool caret = false;  // fields show their caret (a real display)
  std::string fontfolder;
};

Layer& layer();
Ctl* find(Layer& l, int64_t h);
Ctl* frame_of_sys(Layer& l, int64_t sysid);

// Metrics of the painting (widget_paint.cpp).
constexpr int kMenuBar = 20;     // height of a menu bar
constexpr int kMenuItem = 20;    // height of a menu entry
constexpr int kScrollWidth = 17; // a scroll bar's width
constexpr int kThumb = 16;       // its thumb's length
// Width of a text in the painting font.
int text_width(const std::u16string& s);
// UTF-16 units as UTF-8 (a pair of surrogates is one character).
std::string utf8_of(const std::u16string& s);
// UTF-8 text into UTF-16 units (a bad byte stands for itself).
std::u16string utf16_of(const char* s);
inline std::u16string utf16_of(const std::string& s) { return utf16_of(s.c_str()); }
// A menu's text without its '&' marks.
std::u16string menu_text(const std::u16string& s);
// The shown, enabled control under the client point (x, y) of a frame,
// the one made last first (children lie over their parents); its origin
// in the frame's client pixels. 0 when none.
int64_t hit(int64_t frame, int x, int y, int* ox, int* oy);
// Items of a list box that fit its height, and whether it shows its bar.
int list_rows(const Ctl& c);
bool list_bar(const Ctl& c);
// The menu bar's entries of a frame: their x and width in the bar.
struct BarItem {
  int x, w;
  std::u16string text;
  int id;
  int64_t sub;
};
std::vector<BarItem> bar_items(int64_t frame);
// The open drop-down of a frame (menu or list) as a box in client pixels
// (below the menu bar) with its entries: rows of kMenuItem (menus) or of
// the line height (lists).
struct DropBox {
  int x, y, w, h;
  int rows, first, rowh;
};
bool drop_box(int64_t frame, DropBox* box);
// Rows on a real display (or forced by tests) get a menu bar.
bool banded();
void force_band(bool on);
// Pointer and keyboard input of the display on a frame (widget_input.cpp);
// true when taken.
bool pointer_input(int64_t frame, const WinEvent& ev);
bool key_input(int64_t frame, const WinEvent& ev);

}  // namespace talvek::wsys
