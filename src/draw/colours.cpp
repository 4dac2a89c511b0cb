// Colour tables of nine kinds, named colours, foreground and background,
// the colour range of colour scales, and colour-table files.
#include "draw/colours.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/constants.h"
#include "core/core.h"
#include "core/files.h"
#include "core/infile.h"
#include "draw/device_ops.h"
#include "talvek.h"

namespace talvek {

namespace {

// Fills the colour table of the plot context and derives from its kind what the colour names, the
// foreground, the background and the colour range mean. Choosing a kind runs through qqvltk, which
// loads the table, adapts it to the output device, sends it and makes the foreground current. Two
// number formats meet here: a table entry holds red in its high component byte, while a colour
// value with 1 in its top byte is an explicit colour with red in the lowest byte. Other colour
// values are table indices. The table can also be written to a text file and read back line by
// line.
const int32_t kRainbow[256] = {
    0x000000, 0x220044, 0x26004D, 0x2B0055, 0x2F005E, 0x330066, 0x33006F, 0x330077,
    0x330080, 0x330088, 0x330091, 0x330099, 0x3300A2, 0x3300AA, 0x3000B1, 0x2C00B8,
    0x2900BE, 0x2500C5, 0x2200CC, 0x2200D5, 0x2200DD, 0x2200E6, 0x2200EE, 0x1E00F2,
    0x1900F7, 0x1500FB, 0x1100FF, 0x0D00FF, 0x0800FF, 0x0400FF, 0x0000FF, 0x0004FF,
    0x0008FF, 0x000CFF, 0x0010FF, 0x0014FF, 0x0018FF, 0x001CFF, 0x0020FF, 0x0024FF,
    0x0028FF, 0x002CFF, 0x0030FF, 0x0033FF, 0x0036FF, 0x003AFF, 0x003DFF, 0x0040FF,
    0x0044FF, 0x0048FF, 0x004CFF, 0x0050FF, 0x0054FF, 0x0058FF, 0x005CFF, 0x0060FF,
    0x0064FF, 0x0068FF, 0x006CFF, 0x0070FF, 0x0074FF, 0x0078FF, 0x007CFF, 0x0080FF,
    0x0084FF, 0x0088FF, 0x008CFF, 0x0090FF, 0x0093FF, 0x0096FF, 0x009AFF, 0x009DFF,
    0x00A0FF, 0x00A4FF, 0x00A8FF, 0x00ACFF, 0x00B0FF, 0x00B4FF, 0x00B8FF, 0x00BCFF,
    0x00C0FF, 0x00C4FF, 0x00C8FF, 0x00CCFF, 0x00D0FF, 0x00D4FF, 0x00D8FF, 0x00DCFF,
    0x00E0FF, 0x00E4FF, 0x00E8FF, 0x00ECFF, 0x00F0FF, 0x00F4FF, 0x00F8FF, 0x00FBFF,
    0x00FFFF, 0x00FFFC, 0x00FFF8, 0x00FFF5, 0x00FFF1, 0x00FFEE, 0x00FFEA, 0x00FFE5,
    0x00FFE1, 0x00FFDD, 0x00FFD9, 0x00FFD4, 0x00FFD0, 0x00FFCC, 0x00FFC8, 0x00FFC3,
    0x00FFBF, 0x00FFBB, 0x00FFB7, 0x00FFB2, 0x00FFAE, 0x00FFAA, 0x00FFA1, 0x00FF99,
    0x00FF90, 0x00FF88, 0x00FF7F, 0x00FF77, 0x00FF6E, 0x00FF66, 0x00FF5F, 0x00FF58,
    0x00FF52, 0x00FF4B, 0x00FF44, 0x00FF3B, 0x00FF33, 0x00FF2A, 0x00FF22, 0x00FF19,
    0x00FF11, 0x00FF08, 0x00FF00, 0x09FF00, 0x11FF00, 0x1AFF00, 0x22FF00, 0x2BFF00,
    0x33FF00, 0x3CFF00, 0x44FF00, 0x48FF00, 0x4DFF00, 0x51FF00, 0x55FF00, 0x59FF00,
    0x5EFF00, 0x62FF00, 0x66FF00, 0x69FF00, 0x6DFF00, 0x70FF00, 0x74FF00, 0x77FF00,
    0x7BFF00, 0x80FF00, 0x84FF00, 0x88FF00, 0x8CFF00, 0x91FF00, 0x95FF00, 0x99FF00,
    0x9DFF00, 0xA2FF00, 0xA6FF00, 0xAAFF00, 0xAEFF00, 0xB3FF00, 0xB7FF00, 0xBBFF00,
    0xBFFF00, 0xC4FF00, 0xC8FF00, 0xCCFF00, 0xD0FF00, 0xD5FF00, 0xD9FF00, 0xDDFF00,
    0xE0FF00, 0xE4FF00, 0xE7FF00, 0xEBFF00, 0xEEFF00, 0xF2FF00, 0xF7FF00, 0xFBFF00,
    0xFFFF00, 0xFFFB00, 0xFFF600, 0xFFF200, 0xFFEE00, 0xFFEA00, 0xFFE500, 0xFFE100,
    0xFFDD00, 0xFFD900, 0xFFD400, 0xFFD000, 0xFFCC00, 0xFFC800, 0xFFC300, 0xFFBF00,
    0xFFBB00, 0xFFB800, 0xFFB400, 0xFFB100, 0xFFAD00, 0xFFAA00, 0xFFA600, 0xFFA100,
    0xFF9D00, 0xFF9900, 0xFF9500, 0xFF9000, 0xFF8C00, 0xFF8800, 0xFF8400, 0xFF7F00,
    0xFF7B00, 0xFF7700, 0xFF7300, 0xFF6E00, 0xFF6A00, 0xFF6600, 0xFF6200, 0xFF5D00,
    0xFF5900, 0xFF5500, 0xFF5100, 0xFF4C00, 0xFF4800, 0xFF4400, 0xFF4100, 0xFF3D00,
    0xFF3A00, 0xFF3600, 0xFF3300, 0xFF2F00, 0xFF2A00, 0xFF2600, 0xFF2200, 0xFF1E00,
    0xFF1900, 0xFF1500, 0xFF1100, 0xFF0D00, 0xFF0800, 0xFF0400, 0xFF0000, 0xFFFFFF,
};
const int32_t kSpectrum[256] = {
    0x000000, 0xFF00FF, 0xFA00FF, 0xF500FF, 0xF000FF, 0xEB00FF, 0xE600FF, 0xE100FF,
    0xDC00FF, 0xD700FF, 0xD200FF, 0xCD00FF, 0xC800FF, 0xC300FF, 0xBD00FF, 0xB800FF,
    0xB300FF, 0xAE00FF, 0xA900FF, 0xA400FF, 0x9F00FF, 0x9A00FF, 0x9500FF, 0x9000FF,
    0x8B00FF, 0x8600FF, 0x8100FF, 0x7C00FF, 0x7700FF, 0x7200FF, 0x6D00FF, 0x6800FF,
    0x6300FF, 0x5E00FF, 0x5900FF, 0x5400FF, 0x4F00FF, 0x4A00FF, 0x4500FF, 0x3F00FF,
    0x3A00FF, 0x3500FF, 0x3000FF, 0x2B00FF, 0x2600FF, 0x2100FF, 0x1C00FF, 0x1700FF,
    0x1200FF, 0x0D00FF, 0x0800FF, 0x0300FF, 0x0000FF, 0x0007FF, 0x000CFF, 0x0011FF,
    0x0016FF, 0x001BFF, 0x0020FF, 0x0025FF, 0x002AFF, 0x002FFF, 0x0034FF, 0x0039FF,
    0x003EFF, 0x0044FF, 0x0049FF, 0x004EFF, 0x0053FF, 0x0058FF, 0x005DFF, 0x0062FF,
    0x0067FF, 0x006CFF, 0x0071FF, 0x0076FF, 0x007BFF, 0x0080FF, 0x0085FF, 0x008AFF,
    0x008FFF, 0x0094FF, 0x0099FF, 0x009EFF, 0x00A3FF, 0x00A8FF, 0x00ADFF, 0x00B2FF,
    0x00B7FF, 0x00BCFF, 0x00C2FF, 0x00C7FF, 0x00CCFF, 0x00D1FF, 0x00D6FF, 0x00DBFF,
    0x00E0FF, 0x00E5FF, 0x00EAFF, 0x00EFFF, 0x00F4FF, 0x00F9FF, 0x00FFFF, 0x00FFFB,
    0x00FFF6, 0x00FFF1, 0x00FFEC, 0x00FFE7, 0x00FFE2, 0x00FFDD, 0x00FFD8, 0x00FFD3,
    0x00FFCE, 0x00FFC9, 0x00FFC4, 0x00FFBE, 0x00FFB9, 0x00FFB4, 0x00FFAF, 0x00FFAA,
    0x00FFA5, 0x00FFA0, 0x00FF9B, 0x00FF96, 0x00FF91, 0x00FF8C, 0x00FF87, 0x00FF82,
    0x00FF7D, 0x00FF78, 0x00FF73, 0x00FF6E, 0x00FF69, 0x00FF64, 0x00FF5F, 0x00FF5A,
    0x00FF55, 0x00FF50, 0x00FF4B, 0x00FF46, 0x00FF41, 0x00FF3B, 0x00FF36, 0x00FF31,
    0x00FF2C, 0x00FF27, 0x00FF22, 0x00FF1D, 0x00FF18, 0x00FF13, 0x00FF0E, 0x00FF09,
    0x00FF04, 0x00FF00, 0x06FF00, 0x0BFF00, 0x10FF00, 0x15FF00, 0x1AFF00, 0x1FFF00,
    0x24FF00, 0x29FF00, 0x2EFF00, 0x33FF00, 0x38FF00, 0x3DFF00, 0x43FF00, 0x48FF00,
    0x4DFF00, 0x52FF00, 0x57FF00, 0x5CFF00, 0x61FF00, 0x66FF00, 0x6BFF00, 0x70FF00,
    0x75FF00, 0x7AFF00, 0x7FFF00, 0x84FF00, 0x89FF00, 0x8EFF00, 0x93FF00, 0x98FF00,
    0x9DFF00, 0xA2FF00, 0xA7FF00, 0xACFF00, 0xB1FF00, 0xB6FF00, 0xBBFF00, 0xC1FF00,
    0xC6FF00, 0xCBFF00, 0xD0FF00, 0xD5FF00, 0xDAFF00, 0xDFFF00, 0xE4FF00, 0xE9FF00,
    0xEEFF00, 0xF3FF00, 0xF8FF00, 0xFDFF00, 0xFFFF00, 0xFFF700, 0xFFF200, 0xFFED00,
    0xFFE800, 0xFFE300, 0xFFDE00, 0xFFD900, 0xFFD400, 0xFFCF00, 0xFFCA00, 0xFFC500,
    0xFFC000, 0xFFBA00, 0xFFB500, 0xFFB000, 0xFFAB00, 0xFFA600, 0xFFA100, 0xFF9C00,
    0xFF9700, 0xFF9200, 0xFF8D00, 0xFF8800, 0xFF8300, 0xFF7E00, 0xFF7900, 0xFF7400,
    0xFF6F00, 0xFF6A00, 0xFF6500, 0xFF6000, 0xFF5B00, 0xFF5600, 0xFF5100, 0xFF4C00,
    0xFF4700, 0xFF4200, 0xFF3C00, 0xFF3700, 0xFF3200, 0xFF2D00, 0xFF2800, 0xFF2300,
    0xFF1E00, 0xFF1900, 0xFF1400, 0xFF0F00, 0xFF0A00, 0xFF0500, 0xFF0000, 0xFFFFFF,
};

// White is entry 1 here, so code that exchanges black and white uses index 1 for this kind instead
// of the last entry.
const int32_t kSmall[9] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF8000, 0x00FFFF, 0xFF00FF};
const int32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Named colours WHIT, RED, GREE, YELL, BLUE, ORAN, CYAN, MAGE, BLAC.
const int32_t kNamedColour[9] = {0x01FFFFFF, 0x010000FF, 0x0100FF00, 0x0100FFFF, 0x01FF0000,
                                 0x010080FF, 0x01FFFF00, 0x01FF00FF, 0x01000000};
// Same order as kNamedColour, so one index serves both lists: with a grey table RED, for example,
// is a light grey.
const int32_t kNamedGrey[9] = {0x01FFFFFF, 0x01E6E6E6, 0x01B9B9B9, 0x01969696, 0x015F5F5F,
                               0x01D7D7D7, 0x01AFAFAF, 0x016E6E6E, 0x01000000};
enum { kWhit = 0, kBlac = 8 };
// The top byte 1 is what makes this black; a plain 0 would mean table entry 0, whatever colour
// that holds.
constexpr int32_t kExplicitBlack = 0x01000000;


int entries_in_use(int kind) { return kind == kVltSmal ? 9 : (kind == kVltVga ? 16 : 256); }

// Writes just the entries the kind has: after SMAL or VGA the rest of the 256 still hold the table
// before, which is why searches stop at entries_in_use.
void load_table(PlotContext* ctx, int kind) {
  int32_t* t = ctx->draw.nvlt;
  switch (kind) {
    case kVltSmal:
      std::memcpy(t, kSmall, sizeof kSmall);
      break;
    case kVltRain:
    case kVltRrai:
      std::memcpy(t, kRainbow, sizeof kRainbow);
      break;
    case kVltSpec:
    case kVltRspe:
      std::memcpy(t, kSpectrum, sizeof kSpectrum);
      break;
    case kVltGrey:
    case kVltRgre:
      for (int i = 0; i < 256; ++i) t[i] = i * 0x010101;
      break;
    case kVltVga:
      std::memcpy(t, kVga, sizeof kVga);
      break;
    case kVltTemp:
      // Red climbs first, then green from entry 120 and blue from entry 190, so the ramp runs from
      // black to white. Entry 200 becomes 255, 151, 39.
      for (int i = 0; i < 256; ++i) {
        const int r = i < 150 ? static_cast<int>(std::trunc(1.7 * i + 0.5)) : 255;
        const int g = i < 120 ? 0 : static_cast<int>(std::trunc(1.8888888888888888 * (i - 120) + 0.5));
        const int b = i < 190 ? 0 : static_cast<int>(std::trunc(3.923076923076923 * (i - 190) + 0.5));
        t[i] = (r << 16) | (g << 8) | b;
      }
      break;
  }
  // The reversed kinds were loaded like their plain ones and are mirrored here. 128 exchanges
  // cover all 256 entries; running on to 255 would undo them.
  if (kind == kVltRrai || kind == kVltRspe || kind == kVltRgre)
    for (int i = 0; i < 128; ++i) std::swap(t[i], t[255 - i]);
}

}  // namespace

// The order matters: names and table are set for the device first, then the indices that refer to
// them, then the optional exchange of black and white, and last the colour cycle, which copies the
// finished names. A range set by colran and entries set by clrcyc are overwritten.
void qqvltk(PlotContext* ctx, int k) {
  DrawArea& d = ctx->draw;
  const uint32_t rules = qqdcls(ctx->core.ndev).flags;
  const bool p = rules & kDcPaperTable;
  const bool grey = k == kVltGrey || k == kVltRgre;
  const bool reversed_kind = k == kVltRrai || k == kVltRspe || k == kVltRgre;
  d.nvltid = k;

  // The size is that of the target, so nnamcl must not grow beyond the nine values of the source
  // lists.
  std::memcpy(d.nnamcl, grey ? kNamedGrey : kNamedColour, sizeof d.nnamcl);
  // With these kinds BLAC and WHIT both give white, unless a device rule below changes them.
  if (k == kVltSmal || grey) d.nnamcl[kBlac] = d.nnamcl[kWhit];
  // On paper the SMAL table gets white at entry 0 and black at entry 1 further down, so both names
  // draw black.
  if (k == kVltSmal && p) d.nnamcl[kWhit] = d.nnamcl[kBlac] = kExplicitBlack;
  const bool plain_kind = k == kVltRain || k == kVltSpec || k == kVltGrey || k == kVltTemp;
  // For RAIN, SPEC and TEMP both names are black now; for GREY, where BLAC was just made white,
  // the two have changed places.
  if (plain_kind && (rules & kDcWhitBlack))
    d.nnamcl[kWhit] = kExplicitBlack;
  // The mirrored tables have white at entry 0. Paper outputs get black for both names; elsewhere
  // the names are exchanged on outputs of at most 8 bits per pixel, while deeper ones keep them
  // and exchange foreground and background below.
  if (reversed_kind) {
    if (p)
      d.nnamcl[kWhit] = d.nnamcl[kBlac] = kExplicitBlack;
    else if (ctx->core.nbpp < 9)
      std::swap(d.nnamcl[kWhit], d.nnamcl[kBlac]);
  }
  if (k == kVltVga && p) {
    d.nnamcl[kWhit] = kExplicitBlack;
    d.nnamcl[kBlac] = 0x01FFFFFF;
  }

  // A table given by myvlt at level 0 survives this one call. The flag is cleared, so the next
  // call loads a table again; names and indices follow the kind k in both cases.
  if (d.nvltdf == 1) {
    d.nvltdf = 0;
  } else {
    load_table(ctx, k);
    if (k == kVltSmal && p) std::swap(d.nvlt[0], d.nvlt[1]);
    if (k == kVltVga && p) {
      d.nvlt[0] = 0xFFFFFF;
      d.nvlt[15] = 0x000000;
    }
  }

  // These suit a 256-entry table with black at 0 and white at 255; the branches below correct them
  // for other kinds and devices.
  d.nclrfg = 255;
  d.nclrbk = 0;
  d.nclrlo = 0;
  d.nclrhi = 255;
  // The table itself stays as it is: its white end becomes the background and its black end the
  // foreground.
  if ((rules & kDcWhiteBack) && plain_kind) {
    d.nclrbk = 255;
    d.nclrfg = 0;
  } else if (k == kVltSmal) {
    d.nclrhi = 9;
    d.nclrfg = 1;
  } else if (k == kVltVga) {
    d.nclrhi = 15;
    d.nclrfg = 15;
  } else if (reversed_kind && ctx->core.nbpp >= 9 && !(rules & kDcKeepBack)) {
    // After mirroring, entry 255 is black and entry 0 white, so these indices still give white on
    // black.
    d.nclrbk = 255;
    d.nclrfg = 0;
  }
  // The range leaves out the two ends, which hold black and white in the 256-entry kinds: 1..254
  // there, 1..8 for SMAL and 1..14 for VGA. It is taken before nclrlo and nclrhi may be exchanged
  // below.
  d.nclrn1 = 1;
  d.nclrn2 = d.nclrhi - 1;

  // Reversing the background exchanges the colours in the table, not the indices nclrfg and
  // nclrbk, so whatever refers to these indices changes with it.
  if (ctx->core.nclrbg == 2 && (rules & kDcReverse)) {
    const int n = k == kVltSmal ? 1 : (k == kVltVga ? 15 : 255);
    std::swap(d.nvlt[0], d.nvlt[n]);
    std::swap(d.nclrlo, d.nclrhi);
    // Here WHIT and BLAC can be equal, and exchanging them would do nothing; both are set to black
    // instead.
    if (k == kVltSmal || grey)
      d.nnamcl[kWhit] = d.nnamcl[kBlac] = kExplicitBlack;
    else
      std::swap(d.nnamcl[kWhit], d.nnamcl[kBlac]);
  }

  // The first eight names repeat through the cycle, so entry 8 is WHIT again; BLAC, the ninth, is
  // left out.
  for (int i = 0; i < 30; ++i) d.nclrcy[i] = d.nnamcl[i % 8];
  // The table goes out before the colour is set, because nclrfg is an index into it.
  qqsvlt(ctx);
  qqsclr(ctx, d.nclrfg);
}

// Compares by the sum of the three component differences, as indrgb does. The lowest index wins a
// tie, and an exact match ends the search.
int qqnclr(PlotContext* ctx, int r, int g, int b) {
  const DrawArea& d = ctx->draw;
  const int last = entries_in_use(d.nvltid) - 1;
  int best = 0, best_dist = 1 << 30;
  for (int i = 0; i <= last; ++i) {
    const int e = d.nvlt[i];
    const int dist = std::abs(((e >> 16) & 0xFF) - r) + std::abs(((e >> 8) & 0xFF) - g) + std::abs((e & 0xFF) - b);
    if (dist < best_dist) {
      best = i;
      best_dist = dist;
      if (dist == 0) break;
    }
  }
  return best;
}

void qqcdec(PlotContext* ctx, int colour, int* r, int* g, int* b, int* index) {
  const uint32_t v = static_cast<uint32_t>(colour);
  const bool deep = ctx->core.nbpp > 8;
  // Red is in the lowest byte here, the reverse of a table entry: 0x010080FF is 255, 128, 0.
  // Without the 1 in the top byte the low byte alone counts, so a value of 300 means entry 44.
  if ((v >> 24) == 1) {
    *r = static_cast<int>(v & 0xFF);
    *g = static_cast<int>((v >> 8) & 0xFF);
    *b = static_cast<int>((v >> 16) & 0xFF);
    *index = deep ? 0 : qqnclr(ctx, *r, *g, *b);
    return;
  }
  *index = static_cast<int>(v & 0xFF);
  if (deep) {
    const int e = ctx->draw.nvlt[*index];
    *r = (e >> 16) & 0xFF;
    *g = (e >> 8) & 0xFF;
    *b = e & 0xFF;
  } else {
    *r = *g = *b = 0;
  }
}

// Unlike qqcdec this looks an index up in the table at every colour depth, so the components are
// valid on 8-bit outputs as well.
void qqcrgb(PlotContext* ctx, int colour, double* r, double* g, double* b) {
  const uint32_t v = static_cast<uint32_t>(colour);
  int ir, ig, ib;
  if ((v >> 24) == 1) {
    ir = static_cast<int>(v & 0xFF);
    ig = static_cast<int>((v >> 8) & 0xFF);
    ib = static_cast<int>((v >> 16) & 0xFF);
  } else {
    const int e = ctx->draw.nvlt[v & 0xFF];
    ir = (e >> 16) & 0xFF;
    ig = (e >> 8) & 0xFF;
    ib = e & 0xFF;
  }
  *r = ir / 255.0;
  *g = ig / 255.0;
  *b = ib / 255.0;
}

void qqipcl(int r, int g, int b, char* text, int size) {
  text[0] = '\0';
  const int comp[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    char part[16];
    // The ends are written as bare digits and also catch components outside 0..255; 255, 128, 0
    // becomes "1 0.502 0".
    if (comp[i] <= 0)
      qqscpy(part, "0", 15);
    else if (comp[i] >= 255)
      qqscpy(part, "1", 15);
    else
      qqfcha(comp[i] / 255.0, 3, part, sizeof part, 0);
    if (i) qqscat(text, " ", size - 1);
    qqscat(text, part, size - 1);
  }
}

// Gives no warning itself: a caller has to test for -1. A NaN component fails the comparisons and
// is refused too.
int qqirgb(double r, double g, double b) {
  auto ok = [](double c) { return c >= kColourLow && c <= kColourHigh; };
  if (!ok(r) || !ok(g) || !ok(b)) return -1;
  auto comp = [](double c) { return saturate_int(255.0 * c + 0.5, 0, 255); };
  // Each component is at most 255, so the sums cannot carry into the next byte. 1, 0.5, 0 gives
  // 0x010080FF, the same value as the name ORAN.
  return 0x01000000 + comp(b) * 65536 + comp(g) * 256 + comp(r);
}

void qqcnam(PlotContext* ctx, const char* name) {
  // The first nine keywords must stay in the order of nnamcl, which is indexed with k - 1 below.
  const int k = qqkeyw(ctx, "WHIT+RED +GREE+YELL+BLUE+ORAN+CYAN+MAGE+BLAC+FORE+BACK+GRAY+HALF", 13, name);
  if (k == 0) return;
  DrawArea& d = ctx->draw;
  int colour;
  if (k <= 9) {
    colour = d.nnamcl[k - 1];
  } else if (k == 10) {
    colour = d.nclrfg;
  } else if (k == 11) {
    colour = d.nclrbk;
  } else if (k == 12) {
    colour = qqirgb(0.5, 0.5, 0.5);
  } else {
    // HALF is the mean of the current colour and the background, made as an explicit colour: red
    // on black gives 0.5, 0, 0.
    double r1, g1, b1, r2, g2, b2;
    qqcrgb(ctx, d.nclr, &r1, &g1, &b1);
    qqcrgb(ctx, d.nclrbk, &r2, &g2, &b2);
    colour = qqirgb((r1 + r2) / 2, (g1 + g2) / 2, (b1 + b2) / 2);
  }
  qqsclr(ctx, colour);
}

}  // namespace talvek

using namespace talvek;

extern "C" void setvlt(const char* kind) {
  PlotContext* ctx = qqlevl(1, 3, "setvlt");
  if (!ctx) return;
  // The keywords follow the order of the kVlt kinds, so k - 1 is the kind; a new kind needs its
  // place in both.
  const int k = qqkeyw(ctx, "SMAL+RAIN+SPEC+GREY+RRAI+RSPE+RGRE+VGA +TEMP", 9, kind);
  if (k) qqvltk(ctx, k - 1);
}

extern "C" void color(const char* name) {
  PlotContext* ctx = qqlevl(1, 3, "color");
  if (ctx) qqcnam(ctx, name);
}

// The two ends are checked one by one and not against each other, so first may be larger than
// last. The next qqvltk sets its own range.
extern "C" void colran(int first, int last) {
  PlotContext* ctx = qqpctx("colran");
  if (qqrang(ctx, first, 0, 255) || qqrang(ctx, last, 0, 255)) return;
  ctx->draw.nclrn1 = first;
  ctx->draw.nclrn2 = last;
}

extern "C" void clrcyc(int i, int colour) {
  PlotContext* ctx = qqpctx("clrcyc");
  if (qqrang(ctx, i, 1, 30) || qqrang(ctx, colour, 0, -1)) return;
  ctx->draw.nclrcy[i - 1] = colour;
}

extern "C" void clrmod(const char* mode) {
  PlotContext* ctx = qqlevl(0, 0, "clrmod");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "NONE+FULL+CONT", 3, mode);
  if (k) ctx->draw.nclrmd = static_cast<uint32_t>(k - 1);
}

extern "C" void vltfil(const char* name, const char* mode) {
  PlotContext* ctx = qqlevl(1, 3, "VLTFIL");
  if (!ctx) return;
  const int k = qqkeyw(ctx, "SAVE+LOAD", 2, mode);
  if (k == 0) return;
  DrawArea& d = ctx->draw;
  if (k == 1) {
    // A name that does not fit is refused, never cut into the name of
    // another file.
    if (!name || std::strlen(name) > 256) {
      qqwarn(ctx, 36);
      return;
    }
    qqscpy(d.cvltfl, name, 256);
    std::FILE* fp = nullptr;
    {
      // The check of the name and the opening happen under one lock, so no other thread that takes
      // the lock comes between them. The writing is done after its release.
      LibraryLock guard;
      const int refused = qqfvrs(ctx, d.cvltfl);
      if (refused) {
        qqwarn(ctx, refused);
        return;
      }
      fp = std::fopen(d.cvltfl, "w");
    }
    if (!fp) {
      qqwarn(ctx, 36);
      return;
    }
    // All 256 entries are written whatever the kind. Six decimals are enough to get the same byte
    // back: 128 is written as 0.501961, and 255 times that plus 0.5 lies just above 128.5.
    for (int i = 0; i < 256; ++i) {
      const int e = d.nvlt[i];
      std::fprintf(fp, "%10.6f%10.6f%10.6f\n", ((e >> 16) & 0xFF) / 255.0, ((e >> 8) & 0xFF) / 255.0,
                   (e & 0xFF) / 255.0);
    }
    // A table file that could not be written whole is removed.
    if (!qqfcld(&fp, nullptr, d.cvltfl, false)) {
      qqwarn(ctx, 36);
      return;
    }
    d.nvltsv = 1;
    return;
  }
  int status = kInMissing;
  std::FILE* fp = qqfopr(name, "r", &status);
  if (!fp) {
    if (status == kInNotRegular)
      qqwstr(ctx, 36, name);
    else
      qqwarn(ctx, 36);
    return;
  }
  // A file of another layout, or one cut short, changes the entries it
  // gives and is reported: fewer than 256 lines, a line without three
  // numbers or with other text after them, text after the 256th line.
  char line[83];
  // Damage is noted and reading goes on, so the message comes once at the end and the usable lines
  // still count.
  bool damaged = false;
  const auto blank = [](int ch) { return ch == ' ' || ch == ',' || ch == '\t' || ch == '\r' || ch == '\n'; };
  int i = 0;
  for (; i < 256; ++i) {
    if (!std::fgets(line, sizeof line, fp)) {
      damaged = true;
      break;
    }
    // A line longer than the buffer continues into the next read: skip it.
    if (!std::strchr(line, '\n')) {
      // A last line without a newline comes here too; the end of the file follows at once and is
      // no damage.
      int ch;
      while ((ch = std::fgetc(fp)) != EOF && ch != '\n')
        if (!blank(ch)) damaged = true;
    }
    double v[3];
    int got = 0;
    char* p = line;
    // Reads up to three numbers separated by blanks, tabs or commas; strtod leaves end at p when
    // no number follows, and that ends the line.
    while (got < 3) {
      while (*p == ' ' || *p == ',' || *p == '\t') ++p;
      if (!*p || *p == '\n') break;
      char* end = nullptr;
      v[got] = std::strtod(p, &end);
      if (end == p) break;
      ++got;
      p = end;
    }
    while (*p && blank(static_cast<unsigned char>(*p))) ++p;
    if (got < 3 || *p) damaged = true;
    // An incomplete line still uses up its index, so later lines keep their entries. A component
    // out of range is refused by qqsind with its own warning and does not count as damage.
    if (got == 3) qqsind(ctx, i, v[0], v[1], v[2]);
  }
  // Text after the table is looked for when all 256 lines were there; trailing blank lines are
  // accepted.
  if (i == 256) {
    for (int ch; !damaged && (ch = std::fgetc(fp)) != EOF;)
      if (!blank(ch)) damaged = true;
  }
  if (damaged) qqwmsg(ctx, kVltDamagedMessage, kVltDamagedText);
  std::fclose(fp);
}
