// Headless dialog controls of our own, in place of a desktop's standard
// controls: top-level dialog windows (windows of the window system, so they
// share its per-thread queue and event script), child controls kept here
// (labels, buttons, check and radio buttons, text fields, lists, drop-down
// lists, scroll bars, draw widgets), menus, and the painting of a dialog
// into an in-memory R, G, B picture that can be saved as PNG.
//
// A control has a window procedure like a top-level window: messages
// (kWm...) with two parameters, the default procedure of its kind, and the
// possibility to put a procedure of one's own in front (qqxwpr returns the
// one it replaced). Controls tell their parent's procedure what happened
// with kWmCommand (control identifier in the low 16 bits of wp, a
// notification code in the high 16 bits, the control's handle in lp), as
// scroll bars do with kWmHScroll and kWmVScroll.
//
// Users are tests: qqxwua feeds a user action on a control of the dialog in
// front (by its control identifier), and the event script (TALVEK_EVENTS)
// has the same actions as words (docs/ARCHITECTURE.md, "Dialog widgets").
// An action reaches the control as a real user's would: a click gives the
// focus first, typing sends each character to the control, whose default
// procedure changes the text and tells the parent "update" and then
// "change" for every character. Message boxes and file dialogs are answered
// from a queue of answers (qqxwan, script word `answer`) and logged in the
// transcript (qqxwtr; the file named by TALVEK_TRANSCRIPT).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace talvek {

// ---- Messages -----------------------------------------------------------------

enum WgMessage : int {
  kWmCreate = 1,
  kWmDestroy,
  kWmClose,
  kWmCommand,       // wp: id | code << 16, lp: the control (0 for menus)
  kWmHScroll,       // wp: code | position << 16, lp: the scroll bar (0: the window's own)
  kWmVScroll,
  kWmSize,          // wp: size type (0 restored, 1 minimized, 2 maximized), lp: w | h << 16
  kWmExitSizeMove,
  kWmMouseWheel,    // wp: delta << 16 (120 a notch), lp: x | y << 16 in screen pixels (16-bit each)
  kWmPaint,
  kWmSetFocus,
  kWmKeyDown,       // wp: key code (kWk...), lp: 1 with the Shift key held
  kWmChar,          // wp: a UTF-16 unit
  kWmLButtonUp,
  kWmParentNotify,  // wp: kWmLButtonDown, lp: x | y << 16 in the window's client pixels
  kWmLButtonDown,
  kWmSetText,       // lp: const char16_t* (the default procedures set the text)
  kWmTableCell,     // tables: the edit control of cell (row wp, column lp), 0 none
};

// Notification codes in the high word of kWmCommand.
enum : int {
  kBnClicked = 0,
  kLbnSelChange = 1,
  kLbnDblClk = 2,
  kCbnSelChange = 1,
  kStnClicked = 0,
  kEnChange = 0x300,
  kEnUpdate = 0x400,
};

// Command ids of the dialog's menu bar in the low word of kWmCommand;
// the ids below them are the widget entries' own.
enum WgMenuCommand : int {
  kMenuQuit = 900,     // Exit > Quit: closes the dialog and ends the program
  kMenuOk = 901,       // Exit > OK: reads the values and closes the dialog
  kMenuIgnored = 902,  // kept free; commands with it do nothing
  kMenuHelp = 999,     // Help: the help text of the dialog's level
};

// Scroll request codes of kWmHScroll and kWmVScroll.
enum : int {
  kSbLineUp = 0, kSbLineDown, kSbPageUp, kSbPageDown, kSbThumbPosition, kSbThumbTrack, kSbTop, kSbBottom,
  kSbEndScroll,
};

// Key codes of kWmKeyDown.
enum : int { kWkTab = 9, kWkReturn = 13, kWkEscape = 27 };

// Control kinds.
enum WgKind : int {
  kWcFrame = 1,   // a top-level dialog window
  kWcClient,      // a plain child window (the client of a scrolled dialog)
  kWcStatic,      // a label, an image or an icon
  kWcButton,      // push, check, radio, owner-drawn
  kWcEdit,
  kWcListBox,
  kWcComboBox,
  kWcScrollBar,
  kWcDraw,        // a draw widget: a screen window placed in the dialog
  kWcTable,       // a table: a child window whose cells are edit controls (clipped to it)
};

// Style bits (kind-specific ones share values).
enum : uint32_t {
  kWsBorder = 1u << 0,
  kWsHScroll = 1u << 1,
  kWsVScroll = 1u << 2,
  kWsNoResize = 1u << 3,      // frames: no sizing border
  kSsCenter = 1u << 8,        // statics
  kSsRight = 1u << 9,
  kSsNotify = 1u << 10,
  kSsIcon = 1u << 11,
  kSsBitmap = 1u << 12,
  kSsCenterImage = 1u << 13,
  kBsCheckBox = 1u << 8,      // buttons: an automatic check box
  kBsRadio = 1u << 9,         // a radio button (checked by its owner)
  kBsOwnerDraw = 1u << 10,
  kBsLeft = 1u << 11,
  kBsCenter = 1u << 12,
  kBsRight = 1u << 13,
  kBsIcon = 1u << 14,
  kBsBitmap = 1u << 15,
  kEsReadOnly = 1u << 8,      // edits
  kEsPassword = 1u << 9,
  kEsCenter = 1u << 10,
  kEsRight = 1u << 11,
  kLbsNoSel = 1u << 8,        // list boxes
  kSbsVert = 1u << 8,         // scroll bars
};

// A window procedure of the dialog layer.
using WgProc = int64_t (*)(int64_t hwnd, int msg, int64_t wp, int64_t lp);

// What a control is made with.
struct WgSpec {
  int kind;            // WgKind
  uint32_t style;
  const char16_t* text;
  int x, y, w, h;      // in the parent's client pixels (frames: place of the frame, client size)
  int64_t parent;      // 0 for a frame
  int id;              // control identifier
  WgProc proc;         // frames and client windows: their procedure; controls: null (their kind's)
  int64_t menu;        // frames: the menu bar, 0 none
  WinProc screen;      // draw widgets: the procedure of their screen window
};

// ---- Windows and controls ----------------------------------------------------------

// Makes a window or control (sending it kWmCreate); 0 when it cannot.
int64_t qqxwcr(const WgSpec& spec);
// Destroys a window with its children (each gets kWmDestroy, children
// first... the window first, as a desktop does).
void qqxwds(int64_t h);
bool qqxwex(int64_t h);
// Sends a message to the window's procedure at once.
int64_t qqxwsn(int64_t h, int msg, int64_t wp, int64_t lp);
// Posts a message to the window: it is dispatched by the loop of the
// window's thread (qqxwgt) before the next event of the queue.
void qqxwps(int64_t h, int msg, int64_t wp, int64_t lp);
// The default procedure of the window's kind.
int64_t qqxwdf(int64_t h, int msg, int64_t wp, int64_t lp);
// Puts a procedure in front of the window's; returns the one it replaced.
WgProc qqxwpr(int64_t h, WgProc proc);
// Calls a procedure (one that qqxwpr returned) for the window.
int64_t qqxwcl(WgProc proc, int64_t h, int msg, int64_t wp, int64_t lp);

int qqxwkd(int64_t h);               // kind, 0 for an unknown window
int qqxwid(int64_t h);               // control identifier
int64_t qqxwpa(int64_t h);           // parent, 0 for a frame
int64_t qqxwtp(int64_t h);           // the frame the window lies in
int64_t qqxwsy(int64_t h);           // the window system's window of a frame or draw widget
uint32_t qqxwsl(int64_t h);          // style
void qqxwss(int64_t h, uint32_t style);  // sets the style (edits: read-only, alignment)
void qqxwst(int64_t h, const char16_t* text);  // sets the text (edits tell update and change)
std::u16string qqxwgx(int64_t h);
void qqxwmv(int64_t h, int x, int y, int w, int h2);
// Place (in the parent's client pixels; frames: on the screen) and size.
bool qqxwrc(int64_t h, int* x, int* y, int* w, int* h2);
// The window's rectangle on the screen: x, y, width, height.
bool qqxwsr(int64_t h, int r[4]);
void qqxwsh(int64_t h, int show);
bool qqxwvs(int64_t h);
void qqxwen(int64_t h, int enabled);
// Buttons: the check state (0, 1), the pressed look (0, 1).
void qqxwck(int64_t h, int state);
int qqxwgc(int64_t h);
void qqxwpu(int64_t h, int pressed);
// Lists and drop-down lists: items and the selection (0-based, -1 none).
void qqxwad(int64_t h, const char16_t* item);
void qqxwse(int64_t h, int index);
int qqxwgs(int64_t h);
// Scroll bars (or the window's own with bar 1 horizontal, 2 vertical):
// range and position.
void qqxwsg(int64_t h, int bar, int min, int max);
void qqxwsp(int64_t h, int bar, int pos);
int qqxwgp(int64_t h, int bar, int* min, int* max);
// Position of a scroll bar after a scroll code (a line is 1, a page 10, the
// thumb's position, top, bottom), held to 0..max; *known false for a code
// that moves nothing.
int qqxwsc(int code, int pos, int thumb, int max, bool* known);
// Edits: the selection (caret) start and end.
void qqxwsc(int64_t h, int start, int end);
void qqxwgl(int64_t h, int* start, int* end);
// Statics and buttons: an image of w x h R, G, B triples (rows from the
// top), or an icon (a framed square in place of the icon's pixels).
void qqxwim(int64_t h, const uint8_t* rgb, int w, int h2);
void qqxwic(int64_t h, int w, int h2);
// Edits: own colours (0x00RRGGBB; -1 the default field and text colours).
void qqxwcc(int64_t h, int32_t background, int32_t text);
// Focus.
void qqxwfc(int64_t h);
int64_t qqxwgf();
// Children of a window, in the order made.
std::vector<int64_t> qqxwch(int64_t h);
// The window under a screen point, the deepest child first; 0 none.
int64_t qqxwat(int x, int y);

// ---- Menus ---------------------------------------------------------------------------

int64_t qqxmnu();                                   // a new empty menu
// Appends an item: a command (sub 0, id), a pop-up (sub the menu), a
// separator (text null, id -1); bitmap 1 marks an item shown as a picture.
void qqxmap(int64_t menu, const char16_t* text, int id, int64_t sub, int bitmap);
// Inserts an item before the command item `before`; appends without it.
void qqxmin(int64_t menu, int before, const char16_t* text, int id, int64_t sub, int bitmap);
int qqxmnn(int64_t menu);                            // items
// Item k: text, id, sub-menu.
bool qqxmit(int64_t menu, int k, std::u16string* text, int* id, int64_t* sub);
void qqxmbr(int64_t frame, int64_t menu);             // gives the frame its menu bar
int64_t qqxmgb(int64_t frame);

// ---- The loop --------------------------------------------------------------------------

// Takes the next message of the calling thread and dispatches it: posted
// messages first, then the window system's events (the script when the
// queue is empty). Returns 0 for the quit message. When nothing is left it
// logs "No widget events left: the dialog ends as if closed with OK", and
// returns -1 (the dialog ends without ending the process).
int qqxwgt();
// Dispatches what waits (posted messages and queued events, never the
// script) without waiting.
void qqxwpe();
void qqxwqu();   // posts the quit message

// ---- User actions (tests and the event script) ---------------------------------------------

enum WgAction : int {
  kUaClick = 1,    // a: control id: a click on the control (focus, press, release)
  kUaType,         // a: control id, b: one character (a UTF-16 unit)
  kUaKey,          // a: control id, b: key code | 0x10000 with Shift
  kUaSelect,       // a: control id, b: item, 1-based
  kUaDouble,       // a: control id, b: item, 1-based
  kUaScroll,       // a: control id (-1: the frame's own bar), b: code | position << 8
  kUaVScroll,      // as kUaScroll for the frame's vertical bar (a ignored)
  kUaWheel,        // a: control id (-1 nowhere over a control), b: direction 1 or -1
  kUaMenu,         // a: command identifier
  kUaMaximize,     // a: width, b: height
  kUaCell,         // a: table id, b: row | column << 16: a click on that cell (focus, press, release)
  kUaTableScroll,  // a: table id, b: code | position << 8 | 1 << 24 for the vertical bar
};
// The window-system event kind of action k.
constexpr int kEvWidgetBase = 100;
// Feeds a user action for the dialog in front (through the queue of the
// calling thread). Text: one kUaType per character of UTF-8 text.
void qqxwua(int action, int a, int b);
void qqxwtx(int id, const char* utf8);

// ---- Boxes, answers and the transcript ----------------------------------------------

// Queues an answer for the next box or file dialog (test interface; script
// word `answer TEXT`).
void qqxwan(const char* text);
// Takes the next answer: false when none is queued.
bool qqxwaq(std::string* answer);
// A message box with an OK button: written to the message stream and the
// transcript; any queued answer is not taken (it has nothing to ask).
void qqxwmb(const char* caption, const char* text);
// A file dialog: the next answer is the chosen file name; no answer
// cancels. Logged. Returns true with the name.
bool qqxwfd(const char* title, const char* mask, std::string* name);
// The boxes above on a real display (widget_boxes.cpp): kind 0 a message
// with OK, 1 a question with Yes and No (default_yes: Yes has the focus),
// 2 the file dialog (*value: the file name in and out; mask: patterns
// joined by '+', '|' or ';'). 1 for OK or Yes, 0 for No, Cancel or the
// close box.
int qqxwbx(int kind, const char* caption, const char* text, int default_yes, const char* mask, std::string* value);
// A beep (logged).
void qqxwbp();
// Appends a line to the transcript (and its file).
void qqxwlg(const std::string& line);
std::string qqxwtr();
// Ending the process from a dialog: runs the hook (the script binding
// flushes the script's output there), flushes the C streams, ends.
void qqxwxh(void (*hook)());
[[noreturn]] void qqxwxt(int code);
// Forgets every control, menu, answer and the transcript (tests).
void qqxwrs();

// ---- Painting ---------------------------------------------------------------------------

// Paints the frame's client area with its controls into its picture (sends
// kWmPaint so that its procedure adds what it draws itself) and shows it
// in the window system's window.
void qqxwpt(int64_t frame);
// Drawing into the frame's picture from a procedure's kWmPaint: lines
// (dashed 1: 4 on, 4 off) and filled rectangles, colour 0x00RRGGBB; text
// at (x, y) top left.
void qqxwln(int64_t frame, int x1, int y1, int x2, int y2, int32_t colour, int dashed);
void qqxwrf(int64_t frame, int x, int y, int w, int h, int32_t colour);
void qqxwtt(int64_t frame, int x, int y, const char16_t* text, int32_t colour);
// The painted picture of a frame: 0x00RRGGBB at a pixel, -1 outside.
int32_t qqxwpx(int64_t frame, int x, int y);
// Saves the painted picture as a PNG file; 0, -1 when it cannot be written.
int qqxwsv(int64_t frame, const char* path);
// The folder of the bitmap font that labels are painted with (the data
// folder); set once by the widget layer.
void qqxwfn(const char* datafolder);
int qqxwlh();   // line height of the painting font
int qqxwcw();   // average character width
int qqxwsb();   // width of a window's own scroll bar (tables)

}  // namespace talvek
