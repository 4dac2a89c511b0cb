// Replay of the library's own vector metafiles into the current page: the
// VAZAZO text metafile and the binary CGM file are read back and their
// lines drawn again through the device vector routine, scaled uniformly
// into a box (plot units) and keeping their proportions.
#pragma once
#include <cstdio>

#include "core/context.h"

namespace talvek {

// Statuses of the replays.
enum : int {
  kReplayOk = 0,
  kReplayOpen = -1,        // the file cannot be opened
  kReplayIncomplete = -2,  // the file ended before its end code (what was drawn stays)
  kReplayEmpty = -3,       // a picture of no size: nothing drawn
};

// VAZAZO text metafile into the box (x, y, width, height).
int qqgksr(PlotContext* ctx, const char* name, double x, double y, double w, double h);
// The same on an open stream (left open).
int qqgksf(PlotContext* ctx, std::FILE* fp, double x, double y, double w, double h);
// Binary CGM file into the box: a file that ends before END METAFILE gives
// message 194 and kReplayIncomplete; the process always goes on.
int qqcgmp(PlotContext* ctx, const char* name, double x, double y, double w, double h);
int qqcgmf(PlotContext* ctx, std::FILE* fp, double x, double y, double w, double h);
// Opens the named file in the mode ("r" or "rb"), runs a stream replay on
// it and closes it; kReplayOpen when it cannot be opened.
using StreamReplay = int (*)(PlotContext* ctx, std::FILE* fp, double x, double y, double w, double h);
int qqrpfl(PlotContext* ctx, const char* name, const char* mode, StreamReplay replay, double x, double y, double w,
           double h);

}  // namespace talvek
