// The options of the dialog widgets that later creators and the window
// procedures read (sizes, spacing, colours, menus, orientation and
// scrolling per kind, justification, named and integer options, the list
// separator, margins) and the settings of the next main window and of the
// widget font. None needs an open dialog; nothing is stored after a box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/memory.h"
#include "core/infile.h"
#include "talvek.h"
#include "widgets/widget_state.h"
#include "widgets/widget_system.h"

namespace talvek {

namespace {

// A colour component 0..1 (with a small tolerance) as 0..255; -1 outside.
int component(double v) {
  // Compared as 32-bit floats, where 1.00001 is the upper end itself.
  if (!(v >= -1.0 && v <= 2.0)) return -1;
  const float f = static_cast<float>(v), tol = 0.00001f;
  if (!(f >= -tol && f <= 1.0f + tol)) return -1;
  // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The tolerated overshoots
  // still land on the ends, since 1.00001 gives 255.50 and so 255, and -0.00001 gives 0.497 and so
  // 0.
  return static_cast<int>(v * 255.0 + 0.5) & 0xFF;
}

// A keyword value of a named option: 0-based position, -1 after the box.
int value_of(const char* keys, const char* value, const char* caption) {
  // The keyword count is one more than the number of plus signs, so "LEFT+CENT+RIGH" gives 3.
  // Callers store the position found here as the option's value, which makes the order of words in
  // a key list part of the encoding.
  int n = 1;
  for (const char* p = keys; *p; ++p) n += *p == '+';
  return qqwgky(keys, n, value, caption) - 1;
}

// Upper-cased first n characters of a user string, blank-padded.
void upper(const char* s, char* out, int n) {
  // The buffer must hold n + 1 bytes. Blanks go in first and the copy stops at the string's end,
  // so "ok" with n = 4 becomes "OK" and two blanks, and a null string stays all blank.
  for (int k = 0; k < n; ++k) out[k] = ' ';
  out[n] = 0;
  for (int k = 0; k < n && s && s[k]; ++k) out[k] = s[k] >= 'a' && s[k] <= 'z' ? static_cast<char>(s[k] - 32) : s[k];
}

void not_allowed(const char* what, const char* caption) {
  char message[81] = "Not allowed parameter ";
  qqscat(message, what ? what : "", 80);
  qqwgmb(message, caption);
}

// A factor below -0.001 is a percentage of the screen width, anything else a multiple of the unit.
// On a screen 1920 wide, -10 gives 192; with a unit of 7, 1.5 gives 10.5, cut to 10.
int16_t gap(double factor, int unit) {
  const int screen = qqwgmt().width;
  const double v = factor < -0.001 ? -(screen * factor) / 100.0 : unit * factor;
  // Results beyond 16 bits are held at the nearest end, because converting them directly would not
  // give a usable gap.
  if (!(v > -32768.0 && v < 32768.0)) return static_cast<int16_t>(v > 0 ? 32767 : -32768);
  return static_cast<int16_t>(static_cast<int>(v));
}

}  // namespace

}  // namespace talvek

using namespace talvek;

extern "C" void swgwth(int n) {
  WidgetState* ws = qqwgst("swgwth");
  if (!ws) return;
  // Positive widths and -1 to -100 pass and are stored with their sign, so readers of wwidth have
  // to handle both forms.
  if (n == 0 || n < -100) {
    qqwgmb("Bad value", ws->caption);
    return;
  }
  ws->wwidth = n;
}

extern "C" void swgspc(double x, double y) {
  WidgetState* ws = qqwgst("swgspc");
  if (!ws) return;
  // The negated comparison also refuses NaN, and the finite tests refuse infinity. The extra 0.001
  // lets a -100 that carries a small rounding error pass.
  if (!(x >= -100.001 && y >= -100.001) || !std::isfinite(x) || !std::isfinite(y)) {
    qqwgmb("Bad value", ws->caption);
    return;
  }
  ws->xspace = static_cast<float>(x);
  ws->yspace = static_cast<float>(y);
  // The pixel gaps are worked out now from the current character width and line height. A later
  // swgfnt changes those metrics but does not recompute the gaps, so the font has to be chosen
  // first if it is to count.
  ws->hgap = gap(x, ws->charw);
  ws->vgap = gap(y, ws->lineh);
}

extern "C" void swgstp(double step) {
  WidgetState* ws = qqwgst("swgstp");
  if (!ws) return;
  // Written as a negated test so that NaN, which fails every comparison, is refused along with
  // zero and negative steps.
  if (!(step > 0) || !std::isfinite(step)) {
    qqwgmb("Non positive paramter", ws->caption);
    return;
  }
  ws->sclstep = static_cast<float>(step);
}

extern "C" void swgdrw(double factor) {
  WidgetState* ws = qqwgst("swgdrw");
  if (!ws) return;
  if (!(factor > 0) || !(factor < 1000.0)) {
    qqwgmb("Non positive paramter", ws->caption);
    return;
  }
  ws->drwfac = static_cast<float>(factor);
}

extern "C" void swgclr(double r, double g, double b, const char* key) {
  WidgetState* ws = qqwgst("swgclr");
  if (!ws) return;
  const int k = value_of("BACK+FORE+SCRO+LTEX+PBAR+RESE", key, ws->caption);
  if (k < 0) return;
  // RESE is handled before the components are looked at, so r, g and b may hold anything. It
  // clears the set flags and leaves the old colour values in place.
  if (k == 5) {
    for (uint8_t& f : ws->clrset) f = 0;
    return;
  }
  const int R = component(r), G = component(g), B = component(b);
  if (R < 0 || G < 0 || B < 0) {
    qqwgmb("Not allowed parameter", ws->caption);
    return;
  }
  // Red sits in the low byte here: (1, 0.5, 0) becomes 255 | 128 << 8 = 0x0080FF. The painting
  // code's own constants and Picture::set keep red in the high byte, so the two forms cannot be
  // mixed unconverted.
  ws->colours[k] = R | G << 8 | B << 16;
  ws->clrset[k] = 1;
}

extern "C" void swgpop(const char* key) {
  WidgetState* ws = qqwgst("swgpop");
  if (!ws) return;
  const int k = value_of("NOOK+NOQU+NOHE+OK  +QUIT+HELP", key, ws->caption);
  if (k < 0) return;
  // The list holds three "off" words followed by the matching three "on" words, so k % 3 picks the
  // menu entry and k >= 3 the state. QUIT is 4: 4 % 3 = 1 selects menuquit and sets it to 1.
  uint8_t* flag = k % 3 == 0 ? &ws->menuok : k % 3 == 1 ? &ws->menuquit : &ws->menuhelp;
  *flag = k >= 3 ? 1 : 0;
}

extern "C" void swgtyp(const char* value, const char* kind) {
  WidgetState* ws = qqwgst("swgtyp");
  if (!ws) return;
  struct Kind {
    const char* name;
    const char* keys;
    uint8_t* field;
  };
  // Each row pairs a kind with its allowed words and the field that takes the word's position. MAI
  // has no single field, because its four words drive two separate flags.
  const Kind kinds[] = {
      {"LIS", "AUTO+SCRO+NOSC+VSCR", &ws->lisscr}, {"BOX", "VERT+HORI+GRID", &ws->boxori},
      {"SCA", "HORI+VERT", &ws->sclori},           {"DRA", "NOSC+SCRO", &ws->drwscr},
      {"PBA", "HORI+VERT", &ws->pbarori},          {"TAB", "AUTO+SCRO+NOSC", &ws->tabscr},
      {"MAI", "NOSC+SCRO+RESI+NORE", nullptr},     {"FIL", "OPEN+SAVE", &ws->filsave},
      {"SEP", "HORI+VERT", &ws->sepori},           {"POP", "MENU+STRI", &ws->popsty},
      {"TEX", "EDIT+NOED+PASS", &ws->txtmode},
  };
  // The kind is matched on its first three characters; a shorter one
  // matches nothing.
  const bool three = kind && std::strlen(kind) >= 3;
  char k3[4];
  upper(kind, k3, 3);
  for (const Kind& k : kinds) {
    if (!three || std::strncmp(k.name, k3, 3) != 0) continue;
    const int v = value_of(k.keys, value, ws->caption);
    if (v < 0) return;
    // For MAI, positions 0 and 1 go to scrolled, while RESI (2) and NORE (3) become 0 and 1 in
    // noresize.
    if (k.field) *k.field = static_cast<uint8_t>(v);
    else if (v < 2) ws->scrolled = static_cast<uint8_t>(v);
    else ws->noresize = static_cast<uint8_t>(v - 2);
    return;
  }
  not_allowed(kind, ws->caption);
}

extern "C" void swgjus(const char* value, const char* kind) {
  WidgetState* ws = qqwgst("swgjus");
  if (!ws) return;
  // Both words are checked before anything is stored, so an unknown kind leaves all three
  // justifications as they were.
  const int v = value_of("LEFT+CENT+RIGH", value, ws->caption);
  if (v < 0) return;
  const int k = value_of("LABE+BUTT+TABL", kind, ws->caption);
  if (k < 0) return;
  uint8_t* field = k == 0 ? &ws->lbljus : k == 1 ? &ws->butjus : &ws->tabjus;
  *field = static_cast<uint8_t>(v);
}

extern "C" void swgopt(const char* value, const char* key) {
  WidgetState* ws = qqwgst("swgopt");
  if (!ws) return;
  char k4[5];
  // Keys count by their first four characters in any case. A shorter key is blank-padded, so "sep"
  // becomes "SEP " and does not match SEPA.
  upper(key, k4, 4);
  struct Option {
    const char* key;
    const char* values;
    uint8_t* field;
  };
  // The stored number is the word's position in its own row, and rows differ: COLU is 1 for HEAD
  // but 3 for BORD. DWGF and DIAL are two names for one field.
  const Option options[] = {
      {"POSI", "STAN+CENT", &ws->centre},
      {"FILE", "NOFI+FIEL", &ws->filfield},
      {"MASK", "STAN+USER", &ws->maskmode},
      {"DWGF", "STAN+TOP ", &ws->dlgtop},
      {"DIAL", "STAN+TOP ", &ws->dlgtop},
      {"CALL", "RETU+CHAN+BOTH", &ws->txtcall},
      {"SCRO", "BUTT+TRAC+END ", &ws->sclcall},
      {"CLOS", "QUIT+OK  ", &ws->closeop},
      {"EDIT", "OFF +ON  ", &ws->tabedit},
      {"FRAM", "OFF +ON  ", &ws->framed},
      {"HEAD", "NONE+COLU+ROWS+BOTH", &ws->tabhead},
      {"BORD", "NONE+BOTH+ROWS+COLU", &ws->tabbord},
      {"VERI", "NONE+INTE+FLOA+DLOA+EFLO+DIGI+ALPH+NALP+EMAI+TIME+DATE+PHON+HEXA+OCT ", &ws->verify},
      {"SEPA", "STAN+SING+DOUB+DASH+DDAS", &ws->sepsty},
      {"SLID", "VALU+NOVA", &ws->sldval},
      {"CODI", "ANSI+UTF8+RUSS+GREE", &ws->coding},
  };
  for (const Option& o : options) {
    if (std::strncmp(o.key, k4, 4) != 0) continue;
    const int v = value_of(o.values, value, ws->caption);
    if (v >= 0) *o.field = static_cast<uint8_t>(v);
    return;
  }
  if (std::strncmp(k4, "PBAR", 4) == 0) {
    const int v = value_of("NOSM+SMOO+NOBA+BACK+NOFR+FRAM+NOLA+LABE", value, ws->caption);
    if (v < 0) return;
    // The words come in off/on pairs, so v / 2 picks the flag and v % 2 its state. FRAM is 5: 5 /
    // 2 = 2 selects pbframe and 5 % 2 = 1 turns it on.
    uint8_t* flags[4] = {&ws->pbsmooth, &ws->pbback, &ws->pbframe, &ws->pblabel};
    *flags[v / 2] = static_cast<uint8_t>(v % 2);
    return;
  }
  if (std::strncmp(k4, "MAIN", 4) == 0) {
    if (value_of("FULL", value, ws->caption) < 0) return;
    int w = 0, h = 0;
    getscr(&w, &h);
    ws->posx = ws->posy = 0;
    ws->sizew = w;
    ws->sizeh = h;
    ws->posset = ws->sizeset = 1;
    // An explicit position replaces centring, as in swgpos and swgwin.
    ws->centre = 0;
    return;
  }
  if (std::strncmp(k4, "BACK", 4) == 0) {
    // The headless controls paint no bitmaps: the file is checked as a
    // readable BMP file and its name kept for the main windows.
    qqfree(ws->bgbitmap);
    // The previous bitmap is given up before the new file is tested, so a failed call leaves no
    // background at all.
    ws->bgbitmap = nullptr;
    ws->hasbmp = 0;
    char16_t* name16 = qqwgsw(ws, value, ws->coding);
    char* name = name16 ? qqwgsa(ws, name16, 1) : nullptr;
    qqfree(name16);
    unsigned char head[2] = {};
    FILE* fp = qqfopr(name, "rb");
    const bool bmp = fp && std::fread(head, 1, 2, fp) == 2 && head[0] == 'B' && head[1] == 'M';
    if (fp) std::fclose(fp);
    if (!bmp) {
      qqfree(name);
      qqwgmb("Cannot load bitmap file", ws->caption);
      return;
    }
    // The state takes over the name, which stays allocated until the next BACK call frees it.
    ws->bgbitmap = name;
    ws->hasbmp = 1;
    return;
  }
  not_allowed(key, ws->caption);
}

extern "C" void swgiop(int value, const char* key) {
  WidgetState* ws = qqwgst("swgiop");
  if (!ws) return;
  const int k = value_of("LIST+TABL+DLIS+VMAR+HMAR+ICON", key, ws->caption);
  if (k < 0) return;
  // The lower limit holds for LIST and TABL; DLIS and ICON store whatever number is given.
  if ((k == 0 || k == 1) && value <= 0) {
    qqwgmb("Non positive parameter ", ws->caption);
    return;
  }
  switch (k) {
    case 0: ws->lislines = value; break;
    case 1: ws->tabrows = value; break;
    case 2: ws->dlislines = value; break;
    case 5: ws->iconid = value; break;
    default: break;  // VMAR, HMAR: accepted, no effect
  }
}

extern "C" void swgmix(const char* chars, const char* key) {
  WidgetState* ws = qqwgst("swgmix");
  if (!ws) return;
  if (value_of("SEP ", key, ws->caption) < 0) return;
  if (!chars || !chars[0]) {
    qqwgmb("Not allowed parameter", ws->caption);
    return;
  }
  // Going through unsigned char keeps bytes 128 to 255 positive, which the comparison in swghlp
  // needs to match a character code.
  ws->sepchr = static_cast<unsigned char>(chars[0]);
}

extern "C" void swgmrg(int value, const char* key) {
  WidgetState* ws = qqwgst("swgmrg");
  if (!ws) return;
  const int k = value_of("LEFT+TOP +RIGH+BOTT", key, ws->caption);
  if (k < 0) return;
  ws->margins[k] = value;
  ws->margset = 1;
}

// ---- The next main window -------------------------------------------------------

extern "C" void swgtit(const char* title) {
  WidgetState* ws = qqwgst("swgtit");
  if (!ws) return;
  // Conversion uses the coding in force at this moment, so swgopt with CODI has to come before the
  // title. If it yields nothing, the former title stays.
  char16_t* t = qqwgsw(ws, title, ws->coding);
  if (!t) return;
  qqucpy(ws->maintitle, t, 132);
  qqfree(t);
  ws->titled = 1;
}

extern "C" void swghlp(const char* text) {
  WidgetState* ws = qqwgst("swghlp");
  if (!ws) return;
  qqfree(ws->help);
  ws->help = qqwgsw(ws, text, ws->coding);
  if (!ws->help) return;
  // Separators become line breaks right here, with the separator set so far; a later swgmix does
  // not alter stored help text. With '|' set, "One|Two" becomes two lines.
  for (char16_t* p = ws->help; *p; ++p)
    if (*p == static_cast<char16_t>(ws->sepchr)) *p = u'\n';
}

extern "C" void swgpos(int x, int y) {
  WidgetState* ws = qqwgst("swgpos");
  if (!ws) return;
  ws->posx = x;
  ws->posy = y;
  ws->posset = 1;
  ws->centre = 0;
}

// Unlike swgpos and swgwin this leaves centre alone, so a window of given size can still be
// centred.
extern "C" void swgsiz(int w, int h) {
  WidgetState* ws = qqwgst("swgsiz");
  if (!ws) return;
  ws->sizew = w;
  ws->sizeh = h;
  ws->sizeset = 1;
}

extern "C" void swgwin(int x, int y, int w, int h) {
  WidgetState* ws = qqwgst("swgwin");
  if (!ws) return;
  ws->posx = x;
  ws->posy = y;
  ws->sizew = w;
  ws->sizeh = h;
  ws->posset = ws->sizeset = 1;
  ws->centre = 0;
}

extern "C" void swgoff(int value, int i) {
  WidgetState* ws = qqwgst("swgoff");
  if (!ws) return;
  // Only 0..3 name margins; another number changes nothing.
  if (i >= 0 && i < 4) ws->margins[i] = value;
}

extern "C" void swgfnt(const char* font, int height) {
  WidgetState* ws = qqwgst("swgfnt");
  if (!ws) return;
  char16_t* name = qqwgsw(ws, font, ws->coding);
  if (!name) return;
  char key[9];
  char* ascii = qqwgsa(ws, name, 0);
  upper(ascii ? ascii : "", key, 8);
  // The length test keeps longer names such as "STANDARD2" out, since upper has kept just the
  // first eight characters.
  const bool standard = ascii && std::strlen(ascii) == 8 && std::strcmp(key, "STANDARD") == 0;
  qqfree(ascii);
  if (standard) {
    qqfree(name);
    // The standard metrics are put back when a widget font had replaced them; otherwise charw and
    // lineh already hold what they should and fontkind is kept.
    if (ws->fontkind == 1) {
      ws->charw = qqxwcw();
      ws->lineh = qqxwlh();
      ws->fontkind = 2;
    }
    return;
  }
  if (height <= 0 || height > 1000) {
    qqfree(name);
    qqwgmb("Font cannot be loaded", "swgfnt");
    return;
  }
  // The headless controls paint with one bitmap font: a widget font sets
  // the metrics of later widgets (line height = font height, an average
  // character of 7/16 of it).
  int found = -1;
  for (int k = 0; k < ws->nfonts; ++k)
    if (ws->fontsizes[k] == height && ws->fontnames[k] && qqulen(ws->fontnames[k]) == qqulen(name) &&
        std::memcmp(ws->fontnames[k], name, sizeof(char16_t) * qqulen(name)) == 0)
      found = k;
  if (found < 0) {
    // With all 100 entries in use the last one is freed and its slot taken by the new font, so the
    // first 99 keep their indexes.
    if (ws->nfonts == 100) {
      qqfree(ws->fontnames[99]);
      ws->fontnames[99] = nullptr;
      ws->nfonts = 99;
    }
    ws->fontnames[ws->nfonts] = name;
    ws->fontsizes[ws->nfonts] = static_cast<int16_t>(height);
    ws->nfonts += 1;
    // The table owns the name now. Clearing the pointer makes the qqfree below release it just in
    // the other case, when the font was already listed.
    name = nullptr;
  }
  qqfree(name);
  ws->lineh = height;
  // A height of 16 gives 7 * 16 / 16 = 7, the same as the standard font. A height of 2 would give
  // 0, so 1 is the least.
  ws->charw = std::max(1, (7 * height) / 16);
  ws->fontkind = 1;
}
