// The dialog-widget state of a context (PlotContext::ptr.pwgst): the table
// of widget entries, one per widget, whose 1-based position is the widget's
// identifier, the windows of the controls (src/widgets/widget_system.h),
// the nesting of dialogs, the options that creators read, and the routines
// that every widget routine shares: the state lookup with its caption, the
// table growth, the entry initialiser, the layout rule, the text
// conversions, the keyword parser, the argument checks and the error box.
#pragma once
#include <cstdint>

#include "widgets/widget_system.h"

namespace talvek {

struct PlotContext;

// Widget types (WidgetEntry::type).
enum WidgetType : uint8_t {
  kWgMain = 1, kWgBase = 2, kWgLabel = 3, kWgCheck = 4, kWgPush = 5, kWgCommand = 6, kWgList = 7,
  kWgDropList = 8, kWgRadio = 9, kWgText = 10, kWgScrollText = 11, kWgLabelText = 12, kWgDialogText = 13,
  kWgFileMenu = 14, kWgFileField = 15, kWgHScale = 18, kWgVScale = 19, kWgOk = 20, kWgDialogOk = 21,
  kWgQuit = 22, kWgPopup = 23, kWgMenuEntry = 24, kWgDraw = 25, kWgProgress = 26, kWgTable = 27,
  kWgCancel = 31, kWgSeparator = 32, kWgMenuSeparator = 33,
};

constexpr int kWgTextMax = 256;   // characters of a text field's buffer
constexpr int kWgLevels = 8;      // nesting depth of dialogs
constexpr int kWgBlock = 100;     // entries the table grows by

// Widget callbacks: (id), (id, user data), (id, a, b), (id, direction).
using WgCallback = void (*)(int id);
using WgDataCallback = void (*)(int id, void* udata);
using WgCallback2 = void (*)(int id, int a, int b);
using WgCallback3 = void (*)(int id, int direction);

union WgValue {
  int64_t i;
  float f;
  void* p;
  int32_t* layout;   // parents: x, y, width, height, next x, next y
  char16_t* text;    // text fields: 257 units
  float* floats;     // progress bars: eight floats
};

struct WidgetEntry {
  uint8_t type;
  uint8_t layout;    // parents: 0 HORI, 1 VERT, 2 FORM
  uint8_t cbkind;    // parents: size fixed; owner-drawn buttons: text alignment
  uint8_t level;
  int64_t parent;    // parent's index; main widgets: the outer frame when scrolled
  int32_t width, height;
  WgValue data;
  WgValue aux;
  WgCallback cbk;
  WgDataCallback cb;
  WgCallback2 cb2;
  WgCallback3 cb3;
  int64_t udata;
  uint8_t state;     // 0 active, 1 inactive, 2 invisible
  uint8_t clrflags;  // bit 0 own background, bit 1 own text colour
  uint8_t coding;
};

struct WidgetState {
  WidgetEntry* entries;
  int64_t hwnd;       // client window of the current main widget
  int64_t outerwin;   // its outer frame when it scrolls
  int64_t* windows;   // one per entry (menus: the menu)
  int64_t menubar;
  int64_t filemenus[kWgLevels];
  WgProc* oldprocs;   // one per entry
  int64_t* brushes;   // one per entry: an own background (the colour, +1; 0 none)
  int32_t colours[5]; // BACK, FORE, SCRO, LTEX, PBAR (0x00BBGGRR)
  int32_t* bgcols;
  int32_t* fgcols;
  char16_t* help;
  char16_t* helps[kWgLevels];
  char16_t* titles[kWgLevels];
  int32_t count;
  int32_t mains[kWgLevels];
  int32_t marks[kWgLevels];
  int32_t focus;
  int32_t capacity;
  int32_t mainw[kWgLevels], mainh[kWgLevels];
  int32_t margins[4];  // LEFT, TOP, RIGHT, BOTTOM
  int32_t sepchr;
  int32_t level;
  int32_t wwidth;
  int32_t posx, posy, sizew, sizeh;
  int32_t lineh, charw;
  int32_t extw, exth;
  int32_t okhit;
  int32_t tabrows, lislines, iconid;
  int32_t fontkind;
  int32_t dlislines;
  float xspace, yspace, sclstep, drwfac;
  int16_t vgap, hgap, vmarg, hmarg;
  char16_t maintitle[133];
  char caption[9];
  // Option flags (set by the option routines) and run-time flags.
  uint8_t active, ended, menuok, menuquit, menuhelp, titled, hasdraw, posset, sizeset, centre, centred, shown,
      lisscr, boxori, sclori, drwscr, lbljus, butjus, filemade[kWgLevels], exitclose, txtcall, sclcall, closeop,
      ofnset, pbarori, pbsmooth, pbback, pblabel, pbframe, framed, verify, tabbusy, restoring, sepori, sepsty,
      popsty, txtmode, noresize, clrset[5], sldval, coding, scrolled, destroy, notify, filfield;
  int32_t loops;  // message loops of wgfin running on the stack
  // Modal dialogs and dialog services: how the last list, text or file
  // dialog ended (0 OK, 1 cancelled), file masks, topmost dialogs, the kind
  // of file dialog; margins set with swgmrg; the background bitmap of main
  // windows; the widget fonts of swgfnt.
  int32_t dlgstat;
  uint8_t maskmode, dlgtop, filsave, margset, hasbmp;
  char* bgbitmap;
  int32_t nfonts;
  char16_t* fontnames[100];
  int16_t fontsizes[100];
  // Tables (widget_table.cpp): the options wgtbl reads, the column widths of swgray.
  uint8_t tabedit, tabscr, tabhead, tabjus, tabbord;
  float* rayvals;
  int32_t nrayvals;
  // The encoding of the last text converted to 8 bits (the script binding
  // decodes returned texts with it).
  uint8_t outcoding;
};

// txtcall values: when text fields fire their callbacks.
enum : uint8_t { kTxtReturn = 0, kTxtChange = 1, kTxtBoth = 2 };
// sclcall values.
enum : uint8_t { kSclButton = 0, kSclTrack = 1, kSclEnd = 2 };

// The state of the calling thread's context after the level check (levels
// 0..3, which makes a context when there is none), made on first use; the
// routine's name becomes the caption of its boxes. Null: return at once.
WidgetState* qqwgst(const char* routine);
// Frees the widget state of the context unless a message loop of wgfin is
// running (a dialog that was begun and never shown is freed with it).
void qqwgfr(PlotContext* ctx);
// Room for n more entries; 0, or 1 after the box "Too many widgets".
int qqwgad(WidgetState* ws, int n);
// Initialises the entry at index count (the caller then counts it).
void qqwgin(WidgetState* ws, int parent, int type);
// Frees the buffers of the entries from index first to count - 1.
void qqwgfd(WidgetState* ws, int first);
// The layout rule: place of a new child of parent; h is the default height
// in, the height out.
void qqwgly(WidgetState* ws, int parent, int* x, int* y, int* w, int* h);
// The default widget width.
int qqwgw0(const WidgetState* ws);
// An 8-bit text of the given encoding as a new UTF-16 text (free with
// qqfree), null after its box.
char16_t* qqwgsw(WidgetState* ws, const char* text, int coding);
// A UTF-16 text as a new 8-bit text of the encoding (free with qqfree).
char* qqwgsa(WidgetState* ws, const char16_t* text, int coding);
// Keyword parser: 1-based position of the user's key in "AAAA+BBBB+...".
int qqwgky(const char* keys, int nkeys, const char* user, const char* caption);
// Checks: 0 when the call may go on.
int qqwgpa(WidgetState* ws, int parent);
int qqwgck(WidgetState* ws);
int qqwgc0(WidgetState* ws);
int qqwgid(WidgetState* ws, int index);
int qqwgit(WidgetState* ws, int index, int type);
// The widget error box: ">>>> " + message + "!" captioned caption.
void qqwgmb(const char* message, const char* caption);
// Once per process the screen metrics, once per state its own metrics.
void qqwgrc(WidgetState* ws);
// Bounded UTF-16 copy and append: at most n units, always terminated.
void qqucpy(char16_t* dest, const char16_t* src, int n);
void qqucat(char16_t* dest, const char16_t* src, int n);
int qqulen(const char16_t* s);
// The draw widget's scroll flag for a window handle (setxid "WIDG").
int qqwgdr(PlotContext* ctx, int64_t window);
int qqwid(int64_t window);

// The loop (widget_loop.cpp).
int64_t qqwgpr(int64_t hwnd, int msg, int64_t wp, int64_t lp);
int64_t qqwgsp(int64_t hwnd, int msg, int64_t wp, int64_t lp);
void qqwgcb(WidgetState* ws, int index, int row, int column);
void qqwgrd(WidgetState* ws);
void qqwgsc(WidgetState* ws, int index);
void qqwgsl(WidgetState* ws, int index);
void qqwgfo(WidgetState* ws);
// Sizes and shows the current main window before its loop (wgfin, reawgt).
void qqwgsh(WidgetState* ws);
// A verify mask test of a text (0 passes); masks are set by the option routines.
int qqwgvm(int mask, const char16_t* text);
// The encoding of the calling thread's widget texts: the current one
// (output 0) or that of the last text given back (output 1); 0 (ANSI)
// without a widget state.
int qqwgcd(int output);
// A widget's state: 1 active, 2 inactive, 3 invisible.
void qqwgss(WidgetState* ws, int index, int how);
// Screen metrics of the dialogs.
struct WidgetMetrics {
  int width, height, caption, framew, frameh;
};
WidgetMetrics qqwgmt();

}  // namespace talvek
