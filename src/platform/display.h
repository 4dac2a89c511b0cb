// The display the screen windows appear on. There is no windowing system
// behind the library on this platform: the display is a headless one of a
// configurable size (platform/window_system.h), and icons are
// checked, not shown.
#pragma once

#include <cstddef>

namespace talvek {

struct DisplayInfo {
  int width, height;  // size in pixels
  int depth;          // bits per pixel (planes times bits per plane)
  int framew, frameh; // width and height of a window frame's border
  int caption;        // height of a window caption
};

// The facts of the display.
void qqdspi(DisplayInfo* info);

// Loads an icon file: 0 when the file holds an icon directory (reserved
// word 0, type 1, at least one image), 1 when it cannot be read or is none.
int qqicon(const char* name);
// The test of qqicon on the first n bytes of a file: 0 for the head of an
// icon directory, else 1.
int qqicoh(const unsigned char* head, size_t n);

}  // namespace talvek
