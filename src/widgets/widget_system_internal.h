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
  std::string fontfolder;
};

Layer& layer();
Ctl* find(Layer& l, int64_t h);
Ctl* frame_of_sys(Layer& l, int64_t sysid);

}  // namespace talvek::wsys
