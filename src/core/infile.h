// Opening the outside files that the library reads: images, FITS files,
// colour tables, fonts, map files, metafiles, the settings (infile.cpp).
// Every reader opens through here, so one rule holds for all of them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/context.h"

namespace talvek {

// Answers of qqfopr.
enum : int {
  kInOpened = 0,      // the stream is open
  kInMissing = 1,     // no name, or the file cannot be opened
  kInNotRegular = 2,  // a folder, FIFO, device or socket: refused unopened
};

// Opens a named file for reading (mode "r" or "rb", the same here). The
// open never blocks (a FIFO without a writer), anything but a regular file
// or a symbolic link to one is refused, and the stream ends at the size
// the file had when it was opened: a file that grows while it is read
// gives no more, and seeks to the end find that size. Null when refused or
// not opened, with the reason in *status (may be null). size, when not
// null, receives the size (0 when nothing was opened).
FILE* qqfopr(const char* name, const char* mode, int* status = nullptr, int64_t* size = nullptr);

// qqfopr for a reader with a context: a refused file gives warning 36
// naming it ("File error" and the name); a file that cannot be opened
// gives nothing here, the reader reports that in its own words.
FILE* qqfopn(PlotContext* ctx, const char* name, const char* mode, int64_t* size = nullptr);

}  // namespace talvek
