// The display the screen windows appear on: the X display when one is
// used, else a headless one of a configurable size (platform/window_system.h).
// Icon files are checked, and shown as the windows' icons on the X display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
// The picture of an icon file: the largest of its images that is a device
// independent bitmap (1, 4, 8, 24 or 32 bits) or a PNG image of 8-bit R, G,
// B or R, G, B, A samples, as R, G, B, A rows from the top. False when the
// file holds none.
bool qqicrd(const char* name, std::vector<uint8_t>* rgba, int* w, int* h);
// The same on the bytes of an icon file.
bool qqicdc(const uint8_t* data, size_t n, std::vector<uint8_t>* rgba, int* w, int* h);

}  // namespace talvek
