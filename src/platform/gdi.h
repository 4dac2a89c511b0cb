// A drawing context of our own in place of the Windows graphics interface
// that the metafile outputs and the screen text expect: pens, brushes and
// fonts as objects of the context, selected and deleted by handle; moves and
// lines, polylines, polygons, rectangles and filled rectangles; text with
// its colour and background mode; the mapping of logical units; the clip
// rectangle with saved and restored states.
//
// The context keeps the objects, the selections and the current position;
// what a call does with the output is up to the back-end behind it, one
// table of operations (GdiBackend): the WMF and EMF record writers
// (wmf_records.cpp, emf_records.cpp) write each call as a record of a
// metafile. A back-end that draws into a pixel surface fills the same table,
// and callers do not change.
#pragma once
#include <cstdint>
#include <cstdio>

namespace talvek {

struct GdiDc;

// Colours are COLORREF values: red + 256 green + 65536 blue.
constexpr uint32_t qqgrgb(int r, int g, int b) {
  return static_cast<uint32_t>(r & 255) | (static_cast<uint32_t>(g & 255) << 8) |
         (static_cast<uint32_t>(b & 255) << 16);
}

// Object kinds.
enum : uint8_t { kGdiPen = 1, kGdiBrush = 2, kGdiFont = 3 };
// Pen styles (solid, and the pen that draws nothing).
enum : uint32_t { kPenSolid = 0, kPenNull = 5 };
// Background modes of text.
enum : int { kBkTransparent = 1, kBkOpaque = 2 };
// Mapping modes: one logical unit is one device unit (text), or units
// stretched by the window extent (anisotropic).
enum : int { kMapText = 1, kMapAnisotropic = 8 };
// Font weights.
enum : int32_t { kWeightNormal = 400, kWeightBold = 700 };
// Font quality: anti-aliased.
enum : uint8_t { kQualityAntialiased = 4 };
// Stock objects that every context has from the start: their numbers are
// the numbers of the interface (white brush 0, black pen 7, null pen 8,
// system font 13).
enum : int { kStockWhiteBrush = 0, kStockBlackPen = 7, kStockNullPen = 8, kStockSystemFont = 13 };

struct GdiPoint {
  int32_t x, y;
};

// A rectangle: left, top, right, bottom.
struct GdiRect {
  int32_t l, t, r, b;
};

// A logical font (LOGFONT): the face is a name of at most 31 characters.
struct GdiFont {
  int32_t height;      // cell height in logical units (> 0) or character height (< 0)
  int32_t width;       // average width, 0 = from the height
  int32_t escapement;  // angle of the baseline in tenths of a degree
  int32_t orientation; // angle of each character in tenths of a degree
  int32_t weight;      // 0 default, 400 normal, 700 bold
  uint8_t italic, underline, strikeout, charset;
  uint8_t outprec, clipprec, quality, pitch;
  char face[32];
};

// One object of a context.
struct GdiObject {
  uint8_t kind;     // kGdiPen, kGdiBrush, kGdiFont; 0 a free entry
  uint8_t made;     // the back-end has made it (slot valid)
  int8_t stock;     // stock number, -1 for objects the caller created
  uint32_t style;   // pen style
  int32_t width;    // pen width in logical units
  uint32_t colour;  // pen and brush colour
  uint32_t slot;    // the back-end's index of the object once made
  GdiFont font;
};

// The operations of a back-end. Object indices (slots) are handed out by
// the context: the lowest free one from `first_slot` when an object is
// first selected, so that the back-end records make it just before its
// first use, as the interface does on metafiles.
struct GdiBackend {
  const char* name;
  uint32_t first_slot;  // lowest object index of the output
  uint8_t stock_slots;  // stock objects have indices of their own (0x80000000 + number)
  void (*create)(GdiDc* dc, const GdiObject& obj, uint32_t slot);
  void (*select)(GdiDc* dc, uint32_t slot);
  void (*remove)(GdiDc* dc, uint32_t slot);
  void (*moveto)(GdiDc* dc, int32_t x, int32_t y);
  void (*lineto)(GdiDc* dc, int32_t x, int32_t y);
  // A polyline (closed 0) or a filled polygon (closed 1) of n points.
  void (*poly)(GdiDc* dc, const GdiPoint* p, int n, int closed);
  // A rectangle outlined with the pen and filled with the brush.
  void (*rectangle)(GdiDc* dc, const GdiRect& r);
  // n characters (UTF-16 code units) with the cell's upper left corner at
  // (x, y); dx the advance of each in logical units.
  void (*text)(GdiDc* dc, int32_t x, int32_t y, const uint16_t* s, int n, const int32_t* dx);
  void (*textcolour)(GdiDc* dc, uint32_t colour);
  void (*bkmode)(GdiDc* dc, int mode);
  void (*mapmode)(GdiDc* dc, int mode);
  void (*windoworg)(GdiDc* dc, int32_t x, int32_t y);
  void (*windowext)(GdiDc* dc, int32_t x, int32_t y);
  // Narrows the clip region to the rectangle (right and bottom outside).
  void (*clip)(GdiDc* dc, const GdiRect& r);
  void (*save)(GdiDc* dc);
  void (*restore)(GdiDc* dc, int32_t which);  // which < 0: relative to the last saved state (-1)
  // Ends the output: 0 when all of it was written, -1 otherwise. head
  // (nhead bytes) fills the room the output kept before its data.
  int (*finish)(GdiDc* dc, const uint8_t* head, int nhead);
  // Frees the back-end's state (after finish, or instead of it).
  void (*release)(GdiDc* dc);
};

struct GdiDc {
  const GdiBackend* be;
  void* out;            // the back-end's own state
  GdiObject* obj;       // object table; handle h is obj[h - 1]
  int32_t nobj, capobj;
  uint8_t* slots;       // slots in use (one byte each)
  int32_t nslots;
  int32_t pen, brush, font;  // handles of the selected objects
  int32_t stock[14];         // handles of the stock objects (0 where none)
  GdiPoint pos;              // current position
  uint32_t textcol;
  int32_t bkmode;
  int32_t saved;             // depth of saved states
};

// ---- The context ---------------------------------------------------------------

// A context over a back-end and its state, with the stock objects selected
// (black pen, white brush, system font). Null without memory.
GdiDc* qqgdcn(const GdiBackend* be, void* out);
// Ends the output (finish with the head, see GdiBackend) and frees the
// context and its objects: 0, or -1 when the output was not all written.
int qqgdcc(GdiDc* dc, const uint8_t* head, int nhead);
// Frees the context without ending the output.
void qqgdcf(GdiDc* dc);

// ---- Objects (handles > 0; 0 when there is no memory) ------------------------

int qqgpen(GdiDc* dc, uint32_t style, int32_t width, uint32_t colour);  // CreatePen
int qqgbrs(GdiDc* dc, uint32_t colour);                                 // CreateSolidBrush
int qqgfnt(GdiDc* dc, const GdiFont& font);                             // CreateFontIndirect
// The handle of a stock object (GetStockObject).
int qqgstk(GdiDc* dc, int number);
// Selects an object and returns the handle it replaced (SelectObject); 0
// for a handle that is not an object of the context.
int qqgsel(GdiDc* dc, int handle);
// Deletes an object (DeleteObject). Selected and stock objects stay: 0;
// otherwise 1.
int qqgdel(GdiDc* dc, int handle);
// The object of a handle, null for none.
const GdiObject* qqgobj(const GdiDc* dc, int handle);

// ---- Drawing ---------------------------------------------------------------------

void qqgmov(GdiDc* dc, int32_t x, int32_t y);                     // MoveToEx
void qqglin(GdiDc* dc, int32_t x, int32_t y);                     // LineTo
void qqgpln(GdiDc* dc, const GdiPoint* p, int n);                 // Polyline
void qqgpgn(GdiDc* dc, const GdiPoint* p, int n);                 // Polygon
void qqgrct(GdiDc* dc, const GdiRect& r);                         // Rectangle
// Fills the rectangle (right and bottom edges outside) with a brush and
// draws no outline (FillRect).
void qqgfrc(GdiDc* dc, const GdiRect& r, int brush);
void qqgtxc(GdiDc* dc, uint32_t colour);                          // SetTextColor
void qqgbkm(GdiDc* dc, int mode);                                 // SetBkMode
void qqgtxt(GdiDc* dc, int32_t x, int32_t y, const uint16_t* s, int n, const int32_t* dx);  // TextOut
void qqgmap(GdiDc* dc, int mode);                                 // SetMapMode
void qqgwor(GdiDc* dc, int32_t x, int32_t y);                     // SetWindowOrgEx
void qqgwex(GdiDc* dc, int32_t x, int32_t y);                     // SetWindowExtEx
void qqgclp(GdiDc* dc, const GdiRect& r);                         // IntersectClipRect
// SaveDC: the depth of saved states after the save.
int qqgsav(GdiDc* dc);
// RestoreDC: which > 0 the state of that depth, < 0 relative to the top.
void qqgrst(GdiDc* dc, int which);

// ---- Measuring ------------------------------------------------------------------

// Ascent, descent and internal leading of a font in logical units, and the
// advance width of a character (UTF-16 code unit): what a screen context
// answers for the font. Faces are measured with the standard metrics of
// the metric-compatible families (Arial as Helvetica, Times New Roman as
// Times, Courier New as Courier; other faces as Times).
struct GdiMetrics {
  int32_t ascent, descent, leading, extleading;
};
GdiMetrics qqgfmt(const GdiFont& font);
double qqgchw(const GdiFont& font, int code);

// ---- The record writers ---------------------------------------------------------

// A context that writes a WMF (CreateMetaFile) to a file opened for
// writing, after `reserve` bytes of room for a head of the caller's. Null
// when the file cannot be opened or there is no memory (*status -1 or -2).
GdiDc* qqgwmf(const char* file, int reserve, int* status);
// A context that writes an EMF (CreateEnhMetaFile) with a description, for
// a picture of width x height logical units. As qqgwmf.
GdiDc* qqgemf(const char* file, const char* description, int width, int height, int* status);

}  // namespace talvek
