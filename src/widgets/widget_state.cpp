// The widget state and table, the start of a dialog (wgini), the layout
// rule, the text conversions, the keyword parser and the checks that every
// widget routine shares.
#include "widgets/widget_state.h"
#include "widgets/widget_table.h"

#include <algorithm>
#include <cstring>

#include "core/context.h"
#include "core/core.h"
#include "core/memory.h"
#include "platform/data_folder.h"
#include "platform/window_system.h"
#include "talvek.h"
#include "widgets/widget_system.h"

namespace talvek {

namespace {

// Windows-1251 from 0x80 (0x98, undefined there, stands for U+0098).
const char16_t kRuss[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// ISO 8859-7 (2003) from 0xA0; the undefined 0xAE, 0xD2 and 0xFF are blanks.
const char16_t kGreek[96] = {
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x037A, 0x00AB, 0x00AC,
    0x00AD, 0x0020, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7, 0x0388, 0x0389,
    0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, 0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396,
    0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F, 0x03A0, 0x03A1, 0x0020, 0x03A3,
    0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF, 0x03B0,
    0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD,
    0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x03CA,
    0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0020};

// Process-wide metrics, read once.
struct Metrics {
  // Set by qqwgmt after its first reading; until then m holds zeros.
  bool read = false;
  WidgetMetrics m{};
};
Metrics& metrics() {
  static Metrics m;
  return m;
}

// The pointers are cleared after the release, so a second call does not hand the same blocks to
// qqfree again. Texts and tables owned by the entries are not touched here; when they are to go
// too, qqwgfd has to run first, while entries can still be read.
void free_arrays(WidgetState* ws) {
  qqfree(ws->entries);
  qqfree(ws->windows);
  qqfree(ws->oldprocs);
  qqfree(ws->brushes);
  qqfree(ws->bgcols);
  qqfree(ws->fgcols);
  ws->entries = nullptr;
  ws->windows = nullptr;
  ws->oldprocs = nullptr;
  ws->brushes = nullptr;
  ws->bgcols = ws->fgcols = nullptr;
}

// The six arrays for n entries; false (nothing kept) when one fails.
bool alloc_arrays(WidgetState* ws, int n) {
  ws->entries = static_cast<WidgetEntry*>(qqcall(n, sizeof(WidgetEntry)));
  ws->windows = static_cast<int64_t*>(qqcall(n, sizeof(int64_t)));
  ws->oldprocs = static_cast<WgProc*>(qqcall(n, sizeof(WgProc)));
  ws->brushes = static_cast<int64_t*>(qqcall(n, sizeof(int64_t)));
  ws->bgcols = static_cast<int32_t*>(qqcall(n, sizeof(int32_t)));
  ws->fgcols = static_cast<int32_t*>(qqcall(n, sizeof(int32_t)));
  // One missing array makes the whole set useless, because the six are parallel and share one
  // index. The ones that did succeed are given back.
  if (ws->entries && ws->windows && ws->oldprocs && ws->brushes && ws->bgcols && ws->fgcols) return true;
  free_arrays(ws);
  return false;
}

// Expects a record already filled with zeros, as the fields not named here keep that value. The
// capacity must agree with the size qqwgst passes to alloc_arrays. Positive widths and gaps count
// in character or line units, so xspace 4 is four character widths and yspace 0.5 half a line.
void set_defaults(WidgetState* ws) {
  ws->capacity = kWgBlock;
  ws->sepchr = '|';
  ws->wwidth = 20;
  ws->tabrows = 8;
  ws->lislines = 8;
  ws->iconid = -1;
  ws->xspace = 4.0f;
  ws->yspace = 0.5f;
  ws->sclstep = -1.0f;
  ws->drwfac = 1.0f;
  ws->menuok = ws->menuquit = ws->menuhelp = ws->butjus = ws->exitclose = ws->pbback = ws->pbframe = 1;
  ws->framed = ws->filfield = 1;
  ws->tabjus = ws->tabbord = 1;
}

// The caller owns the copy and gets null when memory runs out. Just the n characters are copied,
// so the closing zero depends on qqcall handing out cleared memory.
char16_t* copy_text(const char16_t* s) {
  const int n = qqulen(s);
  auto* out = static_cast<char16_t*>(qqcall(n + 1, sizeof(char16_t)));
  if (out) std::memcpy(out, s, sizeof(char16_t) * n);
  return out;
}

// Frees what an entry owns in data and aux.
void free_entry(WidgetEntry& e) {
  // The type decides how data and aux are to be read. A kWgDraw entry, for instance, holds a plain
  // number in data, which must not reach qqfree, so it falls to the default. A new type that owns
  // memory needs a case here. For main and base entries the block is the layout record.
  switch (e.type) {
    case kWgMain:
    case kWgBase:
    case kWgText:
    case kWgLabelText:
    case kWgDialogText:
    case kWgCommand:
    case kWgSeparator:
      qqfree(e.data.p);
      e.data.p = nullptr;
      break;
    case kWgTable:
      qqwtfr(static_cast<TableData*>(e.data.p));
      e.data.p = nullptr;
      break;
    case kWgFileField:
    case kWgProgress:
      qqfree(e.data.p);
      qqfree(e.aux.p);
      e.data.p = e.aux.p = nullptr;
      break;
    default: break;
  }
}

}  // namespace

// ---- Bounded UTF-16 texts --------------------------------------------------------------

int qqulen(const char16_t* s) {
  // A null text counts as empty.
  int n = 0;
  while (s && s[n]) ++n;
  return n;
}

// Here n is the number of characters without the closing zero, so dest needs room for n + 1. A
// null src gives an empty text.
void qqucpy(char16_t* dest, const char16_t* src, int n) {
  int k = 0;
  for (; src && k < n && src[k]; ++k) dest[k] = src[k];
  dest[k] = 0;
}

// The limit n applies to the whole result, not to the part added: with 5 characters in dest and n
// = 8, at most 3 more are taken. Again dest needs n + 1 places.
void qqucat(char16_t* dest, const char16_t* src, int n) {
  int k = qqulen(dest);
  for (int j = 0; src && k < n && src[j]; ++j, ++k) dest[k] = src[j];
  // When dest was already longer than n, k starts beyond the limit and the text is cut back to n.
  dest[std::min(k, n)] = 0;
}

// ---- Boxes and checks ---------------------------------------------------------------------

void qqwgmb(const char* message, const char* caption) {
  // The 133 bytes hold the lead, the message cut at 131, the exclamation mark as character 132 and
  // the closing zero, so a long message still ends with its mark.
  char text[133] = ">>>> ";
  qqscat(text, message, 131);
  qqscat(text, "!", 132);
  qqxwmb(caption, text);
}

// As in the other checks below, 0 means go on; a nonzero result means the box has already been
// shown and the caller just has to leave.
int qqwgck(WidgetState* ws) {
  if (ws->active == 1 && ws->ended == 0) return 0;
  qqwgmb("No call between wgini and wgfin", ws->caption);
  return 1;
}

// Takes an index into entries, which is one less than the ID that wgini returns. Main and base
// entries are accepted because qqwgly reads a layout record from the parent's data, and other
// types keep something else there.
int qqwgpa(WidgetState* ws, int parent) {
  if (qqwgck(ws)) return 1;
  if (parent >= 0 && parent < ws->count &&
      (ws->entries[parent].type == kWgMain || ws->entries[parent].type == kWgBase))
    return 0;
  qqwgmb("Not allowed parent ID", ws->caption);
  return 1;
}

// Weaker than qqwgck: a dialog that has already ended still passes, since ended is not looked at.
int qqwgc0(WidgetState* ws) {
  if (ws->active == 1) return 0;
  qqwgmb("No call to wgini before", ws->caption);
  return -1;
}

// Tests the range alone; qqwgit also compares the type and is the one to use before data is read
// in a particular form.
int qqwgid(WidgetState* ws, int index) {
  if (index >= 0 && index < ws->count) return 0;
  qqwgmb("Not allowed widget ID", ws->caption);
  return 1;
}

int qqwgit(WidgetState* ws, int index, int type) {
  if (index >= 0 && index < ws->count && ws->entries[index].type == type) return 0;
  qqwgmb("Not allowed ID", ws->caption);
  return 1;
}

// The list holds words of four characters with one separator between them, so word j starts at 5 *
// j. The user's word is cut or padded with blanks to four and put in capitals: "horizontal"
// becomes "HORI", found at offset 5 of "VERT+HORI+FORM", and gives 2. The result counts from 1,
// which leaves 0 for an unknown word, reported in a box.
int qqwgky(const char* keys, int nkeys, const char* user, const char* caption) {
  char key[5] = "    ";
  for (int k = 0; k < 4 && user && user[k]; ++k) {
    const char c = user[k];
    key[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  const int len = static_cast<int>(std::strlen(keys));
  // The second condition stops at the end of the list even if nkeys is too large; three words need
  // 5 * 2 + 4 = 14 characters.
  for (int j = 0; j < nkeys && 5 * j + 4 <= len; ++j)
    if (std::strncmp(keys + 5 * j, key, 4) == 0) return j + 1;
  char message[81] = "Not allowed parameter ";
  qqscat(message, user ? user : "", 80);
  qqwgmb(message, caption);
  return 0;
}

// ---- The state record -------------------------------------------------------------------

WidgetState* qqwgst(const char* routine) {
  // The record is made at the first call for a context and found again through pwgst later. A null
  // result means the routine must stop.
  PlotContext* ctx = qqlevl(0, 3, routine);
  if (!ctx) return nullptr;
  WidgetState* ws = ctx->ptr.pwgst;
  if (!ws) {
    ws = qqnew<WidgetState>();
    if (!ws) {
      qqwgmb("Not enough memory", routine);
      return nullptr;
    }
    // Must come before alloc_arrays, which stores its pointers in the record, and before
    // set_defaults, which leaves many fields at zero.
    std::memset(static_cast<void*>(ws), 0, sizeof *ws);
    if (!alloc_arrays(ws, kWgBlock)) {
      delete ws;
      qqwgmb("Not enough memory", "wgini");
      return nullptr;
    }
    set_defaults(ws);
    // Stored once the arrays exist, so a failed start leaves pwgst null and a later call can try
    // again.
    ctx->ptr.pwgst = ws;
    char folder[257] = "";
    qqdata(ctx, folder, 256);
    qqxwfn(folder);
  }
  // Renewed at each call, so the boxes of the shared checks carry the name of the routine that was
  // called last.
  qqscpy(ws->caption, routine, 8);
  return ws;
}

void qqwgfr(PlotContext* ctx) {
  WidgetState* ws = ctx->ptr.pwgst;
  // While a loop is counted in loops the record is still in use and is left alone.
  if (!ws || ws->loops > 0) return;
  // The entries' own blocks go first, because free_arrays below removes the array through which
  // they are reached.
  qqwgfd(ws, 0);
  qqfree(ws->help);
  qqfree(ws->rayvals);
  for (int k = 0; k < kWgLevels; ++k) {
    qqfree(ws->helps[k]);
    qqfree(ws->titles[k]);
  }
  for (int k = 0; k < ws->nfonts && k < 100; ++k) qqfree(ws->fontnames[k]);
  qqfree(ws->bgbitmap);
  free_arrays(ws);
  delete ws;
  ctx->ptr.pwgst = nullptr;
}

// Makes room for n more entries without changing count. Growth moves all six arrays, so a
// reference or pointer into them taken before this call must be fetched again afterwards.
int qqwgad(WidgetState* ws, int n) {
  if (ws->count + n - 1 < ws->capacity) return 0;
  int cap = ws->capacity;
  while (ws->count + n - 1 >= cap) cap += kWgBlock;
  WidgetState grown{};
  // The new arrays are complete before the old ones are given up; on failure the state stays as it
  // was.
  if (cap > (1 << 24) || !alloc_arrays(&grown, cap)) {
    qqwgmb("Too many widgets", ws->caption);
    return 1;
  }
  const size_t c = static_cast<size_t>(ws->capacity);
  // A plain byte copy hands the entries' data and aux pointers to the new array. The old array is
  // then released by free_arrays without free_entry, which would destroy blocks now in use.
  std::memcpy(static_cast<void*>(grown.entries), ws->entries, c * sizeof(WidgetEntry));
  std::memcpy(grown.windows, ws->windows, c * sizeof(int64_t));
  std::memcpy(static_cast<void*>(grown.oldprocs), ws->oldprocs, c * sizeof(WgProc));
  std::memcpy(grown.brushes, ws->brushes, c * sizeof(int64_t));
  std::memcpy(grown.bgcols, ws->bgcols, c * sizeof(int32_t));
  std::memcpy(grown.fgcols, ws->fgcols, c * sizeof(int32_t));
  free_arrays(ws);
  ws->entries = grown.entries;
  ws->windows = grown.windows;
  ws->oldprocs = grown.oldprocs;
  ws->brushes = grown.brushes;
  ws->bgcols = grown.bgcols;
  ws->fgcols = grown.fgcols;
  ws->capacity = cap;
  return 0;
}

// Fills the slot at count but does not raise count; that is left to the caller. Room must have
// been made with qqwgad before.
void qqwgin(WidgetState* ws, int parent, int type) {
  const int i = ws->count;
  WidgetEntry& e = ws->entries[i];
  // The slot may hold remains of an earlier dialog, whose owned blocks must already have been
  // released.
  std::memset(static_cast<void*>(&e), 0, sizeof e);
  e.type = static_cast<uint8_t>(type);
  e.level = static_cast<uint8_t>(ws->level);
  e.parent = parent;
  e.coding = ws->coding;
  ws->windows[i] = 0;
  ws->oldprocs[i] = nullptr;
  ws->brushes[i] = 0;
  auto own_background = [&](int32_t colour) {
    ws->bgcols[i] = colour;
    // The brush field holds colour + 1, so that 0 can mean no brush: colour 0 is stored as 1.
    ws->brushes[i] = static_cast<int64_t>(colour) + 1;
    e.clrflags |= 1;
  };
  if (ws->clrset[0]) own_background(ws->colours[0]);
  if (ws->clrset[1]) {
    ws->fgcols[i] = ws->colours[1];
    e.clrflags |= 2;
  }
  // The special colours for scales and labels come after the general background and therefore
  // replace it.
  if ((type == kWgHScale || type == kWgVScale) && ws->clrset[2]) own_background(ws->colours[2]);
  if (type == kWgLabelText && ws->clrset[3]) own_background(ws->colours[3]);
}

// Leaves count as it is; wgini lowers it right after the call. Starting at a later index keeps the
// entries of the outer dialogs.
void qqwgfd(WidgetState* ws, int first) {
  for (int i = std::max(first, 0); i < ws->count; ++i) free_entry(ws->entries[i]);
}

// ---- Metrics and layout -----------------------------------------------------------------

WidgetMetrics qqwgmt() {
  Metrics& m = metrics();
  if (!m.read) {
    const ScreenMetrics s = qqxmtg();
    m.m = {s.width, s.height, s.caption, s.framew, s.frameh};
    m.read = true;
  }
  return m.m;
}

// A positive wwidth is in characters, a negative one in percent of the screen width: -25 on a
// screen of 1920 gives 480.
int qqwgw0(const WidgetState* ws) {
  if (ws->wwidth > 0) return ws->wwidth * ws->charw;
  return static_cast<int>(-static_cast<double>(ws->wwidth) * qqwgmt().width / 100.0);
}

void qqwgrc(WidgetState* ws) {
  const WidgetMetrics m = qqwgmt();
  // The values are worked out once and then kept until ofnset is cleared, so new spacing or sizes
  // have no effect on them before that.
  if (ws->ofnset) return;
  if (!ws->titled) ws->maintitle[0] = 0;
  // Character width and line height come first, because the default size and the gaps below are
  // multiples of them. With another fontkind the values already in the record are used.
  if (ws->fontkind == 0) {
    ws->charw = qqxwcw();
    ws->lineh = qqxwlh();
  }
  if (!ws->sizeset) {
    ws->sizew = 20 * ws->charw;
    ws->sizeh = ws->lineh;
  }
  if (!ws->posset) ws->posx = ws->posy = 0;
  // With xspace 4 and a character width of 8 the gap is 32 and the side margin half of it, 16. A
  // negative value is a percentage of the screen width: -2 on 1920 gives 38, the fraction being
  // dropped.
  ws->hgap = static_cast<int16_t>(ws->xspace < -0.001f ? static_cast<int>(-(m.width * ws->xspace) / 100.0f)
                                                         : static_cast<int>(ws->charw * ws->xspace));
  ws->vgap = static_cast<int16_t>(ws->yspace < -0.001f ? static_cast<int>(-(m.width * ws->yspace) / 100.0f)
                                                         : static_cast<int>(ws->lineh * ws->yspace));
  ws->vmarg = ws->vgap;
  ws->hmarg = static_cast<int16_t>(ws->hgap / 2);
  ws->ofnset = 1;
}

// Places the newest entry inside its parent. In the layout record, 0 and 1 are the origin, 2 and 3
// the size, 4 and 5 the next free position. Height is an input for row and column layouts; a form
// replaces it with the preset size.
void qqwgly(WidgetState* ws, int parent, int* x, int* y, int* w, int* h) {
  WidgetEntry& p = ws->entries[parent];
  int32_t* pl = p.data.layout;
  const int* mg = ws->margins;
  const int self = ws->count - 1;  // the new entry is counted already
  // In a form the position was given by the user; inside a base it is relative to the base's
  // origin.
  if (p.layout == 2) {
    *x = ws->posx;
    *y = ws->posy;
    if (p.type == kWgBase) {
      *x += pl[0];
      *y += pl[1];
    }
    *w = ws->sizew;
    *h = ws->sizeh;
  } else {
    // A base grows while its own children are placed, so its final size is unknown when the
    // parent's position moves past it. It is added here, when the next sibling arrives. The search
    // ends at the nearest sibling, since earlier ones were handled in their turn.
    for (int k = self - 1; k >= 1; --k) {
      // Main entries are passed over because their parent field may hold a window handle, set in
      // wgini, which could equal an index by chance.
      if (ws->entries[k].parent != parent || ws->entries[k].type == kWgMain) continue;
      const WidgetEntry& prev = ws->entries[k];
      if (prev.type == kWgBase) {
        if (p.layout == 1) pl[5] += prev.data.layout[3];
        else pl[4] += prev.data.layout[2];
      }
      break;
    }
    *x = pl[4];
    *y = pl[5];
    if (p.layout == 1) {
      // Margins are left, top, right, bottom. In a column the position moves down by the height,
      // the gap and both vertical margins.
      pl[5] += ws->vgap + mg[3] + mg[1] + *h;
      *w = pl[2];
    } else {
      *w = qqwgw0(ws);
      pl[4] += ws->hgap + mg[2] + mg[0] + *w;
      if (p.type == kWgBase) {
        WidgetEntry& g = ws->entries[p.parent];
        // A row inside a column pushes the column's next position below its tallest member. With
        // gap 8, no margins, y 100 and height 20 that is 128, and a lower member cannot pull it
        // back.
        if (g.layout == 1) g.data.layout[5] = std::max(g.data.layout[5], ws->vgap + mg[3] + mg[1] + *y + *h);
      }
    }
  }
  *x += mg[0];
  *y += mg[1];
  // The far edges of all that has been placed since wgini last cleared them; a nested dialog takes
  // its default position from them.
  ws->extw = std::max(ws->extw, mg[2] + *x + *w);
  ws->exth = std::max(ws->exth, mg[3] + *y + *h);
  // A parent whose size was fixed by the user has cbkind 1 and does not grow with its contents.
  if (p.cbkind == 0) {
    if (p.layout == 1) {
      pl[3] += ws->vgap + *h;
    } else if (p.layout == 0) {
      pl[2] += ws->hgap + *w;
    } else {
      // Form members may overlap or come in any order, so the size follows the farthest edge
      // instead of a sum.
      pl[3] = std::max(pl[3], ws->vgap + ws->sizeh + ws->posy);
      pl[2] = std::max(pl[2], ws->hgap + ws->sizew + ws->posx);
    }
  }
}

// ---- Text conversion ---------------------------------------------------------------------

char16_t* qqwgsw(WidgetState* ws, const char* text, int coding) {
  const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
  const size_t n = std::strlen(reinterpret_cast<const char*>(s));
  // One unit per byte is enough even for UTF-8, as a sequence of four bytes yields two units. The
  // block belongs to the caller.
  auto* out = static_cast<char16_t*>(qqcall(n + 1, sizeof(char16_t)));
  if (!out) {
    qqwgmb("Not enough memory", ws->caption);
    return nullptr;
  }
  size_t k = 0;
  for (size_t i = 0; i < n;) {
    const unsigned b = s[i];
    if (coding == 1 && b >= 0x80) {
      // The lead byte tells how many bytes follow. A continuation byte in first place, or 0xF8 and
      // above, gives -1 and is refused.
      const int more = b >= 0xC0 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF7 ? 3 : -1;
      uint32_t c = more == 1 ? b & 0x1F : more == 2 ? b & 0x0F : b & 0x07;
      bool ok = more > 0 && i + more < n + 1;
      for (int j = 1; ok && j <= more; ++j) {
        // Each following byte adds six bits: D0 96 starts with 0x10, becomes 0x400 and with 0x16
        // gives 0x0416.
        if (i + j >= n || (s[i + j] & 0xC0) != 0x80) ok = false;
        else c = c << 6 | (s[i + j] & 0x3F);
      }
      if (!ok) {
        qqfree(out);
        qqwgmb("Syntax error in UTF string", ws->caption);
        return nullptr;
      }
      i += more + 1;
      // A character beyond the first 65536 is kept whole, as a surrogate pair.
      if (c >= 0x10000 && c < 0x110000) {
        // For U+1F600 the remainder is 0xF600; its upper part 0x3D gives D83D and its lower ten
        // bits 0x200 give DE00.
        out[k++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out[k++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        out[k++] = static_cast<char16_t>(c & 0xFFFF);
      }
      continue;
    }
    // Bytes below the start of a table, 0x80 or 0xA0, are passed on unchanged, as they are for the
    // other codings.
    if (coding == 2 && b >= 0x80) out[k++] = kRuss[b - 0x80];
    else if (coding == 3 && b >= 0xA0) out[k++] = kGreek[b - 0xA0];
    else out[k++] = static_cast<char16_t>(b);
    ++i;
  }
  out[k] = 0;
  return out;
}

// The way back from qqwgsw. The coding is remembered in outcoding, where qqwgcd finds it, and the
// caller owns the result.
char* qqwgsa(WidgetState* ws, const char16_t* text, int coding) {
  const int n = qqulen(text);
  ws->outcoding = static_cast<uint8_t>(coding);
  // A unit needs at most three bytes in UTF-8; a surrogate pair needs four for two units and so
  // fits as well.
  auto* out = static_cast<char*>(qqcall(coding == 0 ? n + 1 : 3 * static_cast<size_t>(n) + 2, 1));
  if (!out) {
    qqwgmb("Not enough memory", ws->caption);
    return nullptr;
  }
  size_t k = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t u = text[i];
    if (coding == 1) {
      // A surrogate pair is one character of four bytes.
      if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        // D83D DE00 becomes 0x1F600 again and is written as F0 9F 98 80.
        u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
        out[k++] = static_cast<char>(0xF0 | u >> 18);
        out[k++] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out[k++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out[k++] = static_cast<char>(0x80 | (u & 0x3F));
      } else if (u < 0x80) {
        out[k++] = static_cast<char>(u);
      } else if (u < 0x800) {
        out[k++] = static_cast<char>(0xC0 | u >> 6);
        out[k++] = static_cast<char>(0x80 | (u & 0x3F));
      } else {
        out[k++] = static_cast<char>(0xE0 | u >> 12);
        out[k++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out[k++] = static_cast<char>(0x80 | (u & 0x3F));
      }
      continue;
    }
    // A character that is not in the Russian or Greek table remains a blank, while the plain
    // coding puts a question mark.
    char c = ' ';
    if (coding == 2 || coding == 3) {
      const char16_t* table = coding == 2 ? kRuss : kGreek;
      const int first = coding == 2 ? 0x80 : 0xA0, size = coding == 2 ? 128 : 96;
      if (u < static_cast<uint32_t>(first)) {
        c = static_cast<char>(u);
      } else {
        // The place in the table gives the byte: 0x0416 stands at 70 in kRuss, so the result is
        // 0x80 + 70 = 0xC6.
        for (int j = 0; j < size; ++j)
          if (table[j] == u && !(u == 0x20)) {
            c = static_cast<char>(first + j);
            break;
          }
      }
    } else {
      c = u < 0x100 ? static_cast<char>(u) : '?';
    }
    out[k++] = c;
  }
  out[k] = 0;
  return out;
}

// ---- Services ------------------------------------------------------------------------------

int qqwgdr(PlotContext* ctx, int64_t window) {
  WidgetState* ws = ctx ? ctx->ptr.pwgst : nullptr;
  if (!ws) return 0;
  // Handles are compared in their low 32 bits, so a number shortened as in qqwid still finds its
  // window. The result is 0 when no draw widget matches.
  for (int i = 0; i < ws->count; ++i)
    if (ws->entries[i].type == kWgDraw && static_cast<int32_t>(ws->windows[i]) == static_cast<int32_t>(window))
      return static_cast<int>(ws->entries[i].data.i);
  return 0;
}

int qqwid(int64_t window) { return static_cast<int>(window); }

int qqwgcd(int output) {
  PlotContext* ctx = qqgctx();
  // Looks the record up without creating it, unlike qqwgst, and answers 0 when there is none.
  const WidgetState* ws = ctx ? ctx->ptr.pwgst : nullptr;
  if (!ws) return 0;
  return output ? ws->outcoding : ws->coding;
}

}  // namespace talvek

using namespace talvek;

extern "C" int gwggui(void) { return 3; }

// Opens a main widget as a new entry, with its layout record, menu bar and window. Returns its ID,
// the index plus 1, or -1 after a failure.
extern "C" int wgini(const char* layout) {
  WidgetState* ws = qqwgst("wgini");
  if (!ws || qqwgad(ws, 1)) return -1;
  // Nesting.
  if (ws->active == 0) {
    ws->level = 1;
  } else if (ws->ended == 1) {
    // The entries of the finished dialog are kept until this new start, then their blocks are
    // released and the table is filled from the beginning.
    qqwgfd(ws, 0);
    ws->count = 0;
    ws->ended = 0;
    ws->level = 1;
  } else {
    // The level, less 1, indexes mains, titles and helps, so it may not go past kWgLevels.
    if (ws->level >= kWgLevels) {
      qqwgmb("Too many nested widgets", "wgini");
      return -1;
    }
    // Two starts in a row at one depth: the second opens a nested dialog
    // after the first one's widgets (marks of a level whose loop has not
    // run are taken as the current count).
    int from = ws->marks[ws->level - 1];
    if (from < ws->mains[ws->level - 1]) from = ws->count;
    qqwgfd(ws, from);
    ws->count = from;
    ws->level += 1;
    if (qqwgad(ws, 1)) {
      ws->level -= 1;
      return -1;
    }
  }
  const int L = ws->level - 1;
  const int i = ws->count;
  // Taken after the last qqwgad in this routine, because growth would leave the reference pointing
  // at the old array.
  WidgetEntry& e = ws->entries[i];
  std::memset(static_cast<void*>(&e), 0, sizeof e);
  e.type = kWgMain;
  e.level = static_cast<uint8_t>(ws->level);
  e.aux.i = ws->closeop;
  e.coding = ws->coding;
  ws->windows[i] = 0;
  ws->oldprocs[i] = nullptr;
  ws->brushes[i] = 0;
  ws->mainw[L] = ws->mainh[L] = 0;
  // Stored as an ID counted from 1, hence the second - 1 where the outer entry is looked up below.
  ws->mains[L] = i + 1;
  if (ws->clrset[0]) {
    ws->bgcols[i] = ws->colours[0];
    ws->brushes[i] = static_cast<int64_t>(ws->colours[0]) + 1;
    e.clrflags = 1;
  }
  const int k = qqwgky("VERT+HORI+FORM", 3, layout, "wgini");
  if (!k) {
    // The slot is not counted yet, so just the level has to be taken back: to 0 for a first
    // dialog, by one for a nested one.
    if (ws->count == 0 && ws->level == 1 && ws->active == 0) ws->level = 0;
    else if (ws->level > 1 && ws->active) ws->level -= 1;
    return -1;
  }
  // Turns the keyword's place into the codes qqwgly tests: 1 for a column, 0 for a row, 2 for a
  // form.
  e.layout = static_cast<uint8_t>(k == 1 ? 1 : k == 2 ? 0 : 2);
  ws->filemade[L] = 0;
  // Has to run before the layout record is filled, which needs the line height and margins.
  qqwgrc(ws);
  ws->count += 1;
  ws->active = 1;
  ws->hasdraw = 0;
  if (ws->help) {
    // A level can be used again by a later dialog, so the copy from the previous one is released
    // first.
    qqfree(ws->helps[L]);
    ws->helps[L] = copy_text(ws->help);
  }
  qqfree(ws->titles[L]);
  ws->titles[L] = copy_text(ws->maintitle);
  auto* lay = static_cast<int32_t*>(qqcall(6, sizeof(int32_t)));
  if (!lay) {
    ws->count -= 1;
    qqwgmb("Not enough memory", "wgini");
    return -1;
  }
  e.data.layout = lay;
  const WidgetMetrics m = qqwgmt();
  if (ws->posset) {
    lay[0] = ws->posx;
    lay[1] = ws->posy;
  } else if (ws->level > 1) {
    const int32_t* outer = ws->entries[ws->mains[L - 1] - 1].data.layout;
    // Without a given position a nested dialog is shifted against its outer one: from 100, 100
    // with extents of 400 and 300 it goes to 400, 300.
    lay[0] = outer[0] + (3 * ws->extw) / 4;
    lay[1] = outer[1] + (2 * ws->exth) / 3;
  }
  // With scroll bars the preset size belongs to the outer frame, so the area inside stays free to
  // grow.
  if (ws->sizeset && !ws->scrolled) {
    lay[2] = ws->sizew;
    lay[3] = ws->sizeh;
    e.cbkind = 1;
  } else {
    // Without a fixed size the record starts with one widget width and one line, and qqwgly
    // enlarges it.
    lay[2] = qqwgw0(ws);
    lay[3] = ws->lineh;
  }
  if (e.layout != 2) {
    lay[4] = ws->hmarg;
    lay[5] = ws->vmarg;
  }
  // Cleared after the nested position has been worked out from the outer dialog's extents.
  ws->extw = ws->exth = 0;
  // The menu bar: Exit with OK and Quit, and Help.
  ws->menubar = qqxmnu();
  const int64_t exitmenu = qqxmnu();
  if (ws->menuok) qqxmap(exitmenu, u"&OK", kMenuOk, 0, 0);
  if (ws->menuquit) qqxmap(exitmenu, u"&Quit", kMenuQuit, 0, 0);
  // The Exit menu is attached when at least one of its two items is wanted.
  if (ws->menuok || ws->menuquit) qqxmap(ws->menubar, u"&Exit", 0, exitmenu, 0);
  if (ws->menuhelp) qqxmap(ws->menubar, u"&Help", kMenuHelp, 0, 0);
  ws->shown = 0;
  int wx = lay[0], wy = lay[1], ww = lay[2], wh = lay[3];
  if (ws->scrolled) {
    ww = ws->sizeset ? ws->sizew : (2 * m.width) / 3;
    wh = ws->sizeset ? ws->sizeh : (2 * m.height) / 3;
  }
  ws->centred = 0;
  // Centring overrides a given position and is written back to the record: a width of 600 on 1920
  // gives x = 660.
  if (ws->centre) {
    ws->centred = 1;
    wx = (m.width - ww) / 2;
    wy = (m.height - wh) / 2;
    lay[0] = wx;
    lay[1] = wy;
  }
  const uint32_t style = ws->noresize ? static_cast<uint32_t>(kWsNoResize) : 0u;
  if (!ws->scrolled) {
    ws->hwnd = qqxwcr({kWcFrame, style, ws->maintitle, wx, wy, ww, wh, 0, i, qqwgpr, ws->menubar, nullptr});
    ws->outerwin = 0;
  } else {
    ws->outerwin = qqxwcr({kWcFrame, style | kWsHScroll | kWsVScroll, ws->maintitle, wx, wy, ww, wh, 0, i, qqwgpr,
                           ws->menubar, nullptr});
    // Here parent holds the handle of the outer frame, not an index into entries.
    e.parent = ws->outerwin;
    qqxwsh(ws->outerwin, 1);
    ws->hwnd = ws->outerwin ? qqxwcr({kWcClient, 0, u"", 0, 0, lay[2], lay[3], ws->outerwin, i, qqwgpr, 0, nullptr})
                            : 0;
  }
  if (!ws->hwnd) {
    qqfree(lay);
    // The pointer is cleared along with the block, so the slot does not keep an address that has
    // been released.
    e.data.layout = nullptr;
    ws->count -= 1;
    qqwgmb("Not enough memory", "wgini");
    return -1;
  }
  if (!ws->scrolled) qqxwsh(ws->hwnd, 0);
  ws->windows[i] = ws->hwnd;
  // Done after the window was made with the full width. Widgets in a column take this value as
  // their width, so margins and frame are removed on both sides: 400 with margin 16 and frame 4
  // leaves 360.
  if (ws->sizeset) lay[2] = ws->sizew - 2 * (ws->hmarg + m.framew);
  return ws->count;
}
