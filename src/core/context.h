// PlotContext: the one record that holds every setting and every piece of
// plot state of a calling thread (or of the process, without thread mode).
//
// The record is a plain struct composed of one area per owning subsystem;
// each area is defined in its subsystem's own header. It is allocated
// zero-filled on the first call of a library routine and never copied.
#pragma once
#include <cstdint>

#include "axes/axes_area.h"
#include "axes/legend_area.h"
#include "core/core_area.h"
#include "draw/draw_area.h"
#include "graph3d/graph3d_area.h"
#include "plots/plots_area.h"
#include "screen/screen_area.h"
#include "text/text_area.h"

namespace talvek {

struct PdfWriter;
struct MetafileState;
struct DepthSortBuffer;
struct PixelDevice;
struct WidgetState;
struct StreamGrid;
struct DecodedImage;
struct TrueTypeFont;
struct FitsFile;
struct PlyBuffer;

// Sub-records that features create on first use; null until created. Each
// has exactly one creator and one routine that frees it.
struct SubRecords {
  PdfWriter* ppdf;
  MetafileState* pwmf;
  DepthSortBuffer* pdsort;
  PixelDevice* pwin;
  WidgetState* pwgst;
  StreamGrid* pstmgr;
  DecodedImage* pimage;
  TrueTypeFont* pttf;
  FitsFile* pfits;
  PlyBuffer* pply;
};

struct PlotContext {
  CoreArea core;
  DrawArea draw;
  AxisArea axes;
  PlotsArea plots;
  ScreenArea screen;
  Graph3dArea g3d;
  TextArea text;
  LegendArea legend;
  SubRecords ptr;
};

// Thread registry operations (qqthrd).
enum : int {
  kThrGet = 0,    // get or create the caller's context
  kThrFree = 1,   // free the caller's context
  kThrStart = 2,  // start thread mode with n slots (n in status)
  kThrEnd = 3,    // end thread mode
  kThrSlot = 4,   // context of slot i (i in status)
};

// The thread registry: one routine with five operations. The status is an
// input for operations 2 and 4 and a result for all.
PlotContext* qqthrd(int op, int* status);
// Looks up the caller's context without creating it.
PlotContext* qqgctx();
// flag 0 enters, any other value leaves the library-wide lock; nothing
// happens while thread mode is not in force.
void qqlock(int flag);
// True while the calling thread holds the library-wide lock.
bool qqlkhd();
// Stores the first-use constants into a new context.
void qqctxi(PlotContext* ctx);
// Frees the sub-records that delglb and thrfin free with a context. Each
// belongs to a higher subsystem, so the foundation frees them through the
// routine that the plot lifecycle installs with qqsubh as the library is
// loaded (nothing is freed before).
void qqsubf(PlotContext* ctx);
using SubRecordRelease = void (*)(PlotContext* ctx);
void qqsubh(SubRecordRelease release);

// Identifier of the calling thread: non-zero, unique for the process.
uint32_t qqtid();
// 1 while thread mode is in force.
int qqthmd();
// Gives back the calling thread's slot of thread mode with its context, as
// the end of the thread does (nothing when it holds none).
void qqthrx();
// The record that a parameter routine writes into when thread mode has no
// free slot for the calling thread: its own, read by no plot, with
// messages off, so the call is left undone.
PlotContext* qqnosl();

// RAII form of qqlock for internal use.
struct LibraryLock {
  LibraryLock() { qqlock(0); }
  ~LibraryLock() { qqlock(1); }
  LibraryLock(const LibraryLock&) = delete;
  LibraryLock& operator=(const LibraryLock&) = delete;
};

}  // namespace talvek
