// Windows fonts of the pixel device: making and selecting a font in the
// window table's drawing context, one character, and the width of one
// character; and the map from the library's character codes to the codes
// that device fonts draw. While a WMF or EMF file is written the drawing
// context is the metafile's, so the font and the characters are recorded
// in the file; widths are measured on the screen context of the drawing
// layer (standard metrics of the font's family).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/context.h"
#include "core/core.h"
#include "pixels/pixel_device.h"
#include "screen/windows.h"

namespace talvek {

namespace {

// ISO-8859-1 codes of the internal codes 127..190.
constexpr uint8_t kLatin1[64] = {
    196, 214, 220, 228, 246, 252, 223, 197, 216, 198, 229, 248, 230, 209, 241, 199, 231, 203, 207, 235, 239, 193,
    201, 205, 211, 218, 225, 233, 237, 243, 250, 192, 200, 204, 210, 217, 224, 232, 236, 242, 249, 194, 202, 206,
    212, 219, 226, 234, 238, 244, 251, 195, 227, 213, 245, 221, 253, 255, 161, 191, 208, 240, 222, 254};
// Unicode code points of the internal codes 191..264.
constexpr uint16_t kUnicode[74] = {
    260, 321, 317, 346, 352, 350, 356, 377, 381, 379, 261, 322, 318, 347, 353, 351, 357, 378, 382,
    380, 340, 258, 313, 262, 268, 280, 282, 270, 323, 327, 336, 344, 366, 368, 354, 341, 259, 314,
    263, 269, 281, 283, 271, 324, 328, 337, 345, 367, 369, 355, 286, 304, 287, 305, 288, 289, 292,
    293, 294, 295, 308, 309, 364, 365, 264, 265, 266, 267, 284, 285, 348, 349, 164, 169};

constexpr double kPi = 3.1415927410125732;

WindowTable* table(const PlotContext* ctx) { return ctx->ptr.pwin ? ctx->ptr.pwin->wintab : nullptr; }

// The current font of the drawing context, null when none is selected.
const GdiFont* current_font(const WindowTable* tab) {
  if (!tab || !tab->dc || !tab->fontsel) return nullptr;
  const GdiObject* o = qqgobj(tab->dc, tab->font);
  return o ? &o->font : nullptr;
}

}  // namespace

int qqcmap(int code, int keep, int target) {
  if (code < 127 || keep != 0) return code;
  if (code <= 190) return kLatin1[code - 127];
  if (target == 1) return code == 264 ? 169 : 32;
  if (code <= 264) return kUnicode[code - 191];
  return 32;
}

int qqwfnt(PlotContext* ctx, const char* name, int flag, int height, int angle, uint16_t* widths, int encoding) {
  if (flag != 0) return 0;
  WindowTable* tab = table(ctx);
  if (!tab || !tab->dc) return 1;
  GdiDc* dc = tab->dc;
  tab->angle = angle;
  tab->fheight = height;
  GdiFont f{};
  f.height = height;
  f.escapement = angle * 10;
  f.weight = std::strstr(name, "Bold") ? kWeightBold : 0;
  f.italic = std::strstr(name, "Italic") ? 1 : 0;
  f.quality = kQualityAntialiased;
  const char* face = name;
  if (std::strstr(name, "Arial") && !std::strstr(name, "Unicode"))
    face = "Arial";
  else if (std::strstr(name, "Courier"))
    face = "Courier";
  else if (std::strstr(name, "Times"))
    face = "Times";
  qqscpy(f.face, face, 31);
  const int font = qqgfnt(dc, f);
  if (!font) return 1;
  tab->font = font;
  if (tab->fontsel) {
    qqgdel(dc, qqgsel(dc, font));
  } else {
    tab->oldfont = qqgsel(dc, font);
  }
  qqgbkm(dc, kBkTransparent);
  tab->fontsel = 1;
  const GdiMetrics m = qqgfmt(f);
  tab->leading = m.leading + m.extleading;
  tab->fontenc = encoding;
  for (int code = 32; code <= 264; ++code) {
    const double w = qqgchw(f, qqcmap(code, encoding, 1) & 0xFF) * 10.0;
    widths[code - 32] = saturate_int<uint16_t>(w);
  }
  return 0;
}

void qqwchr(PlotContext* ctx, int code, int x, int y, int encoding, int width) {
  WindowTable* tab = table(ctx);
  if (!current_font(tab)) return;
  const double a = tab->angle * kPi / 180.0;
  const double s = std::sin(a), c = std::cos(a);
  const int px = x - static_cast<int>(s * tab->leading);
  const int py = y - static_cast<int>(c * tab->leading);
  const uint16_t ch = static_cast<uint16_t>(qqcmap(code, encoding, 1));
  const int32_t dx = width;
  qqgtxt(tab->dc, px, py, &ch, 1, &dx);
}

int qqwchw(PlotContext* ctx, int code, int encoding) {
  const GdiFont* f = current_font(table(ctx));
  if (!f) return 0;
  return saturate_int(qqgchw(*f, qqcmap(code, encoding, 1)) * 10.0, -1000000000, 1000000000);
}

}  // namespace talvek
