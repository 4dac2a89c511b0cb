// Painting of dialog frames: every control drawn into the frame's R, G, B
// picture in the look of plain desktop controls (button face, 3-D edges,
// white fields), texts in the bitmap font of the data folder, draw widgets
// copied from their screen windows; then the frame's procedure adds what
// it draws itself (kWmPaint), and the picture is shown in the window
// system's window. The picture can be saved as a PNG file.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/memory.h"
#include "core/infile.h"
#include "platform/window_system.h"
#include "text/font_files.h"
#include "widgets/widget_system.h"
#include "widgets/widget_system_internal.h"

namespace talvek {

using namespace wsys;

namespace {

// Colours in this painter are 0xRRGGBB, the form that Picture::set takes apart into bytes.
constexpr int32_t kFace = 0xF0F0F0, kShadow = 0xA0A0A0, kLight = 0xFFFFFF, kText = 0x000000,
                  kGrey = 0x6D6D6D, kField = 0xFFFFFF, kBorder = 0x7A7A7A, kSelect = 0x0078D7;

// The system font of the dialogs: fixed metrics, so that layouts do not
// depend on a font file.
constexpr int kLineHeight = 16, kCharWidth = 7;
// A window's own scroll bar (tables).
constexpr int kScrollBar = 17;

// The client area of a table inside its border and scroll bars: origin
// offset and size.
int table_inset(const Ctl& c) { return c.kind == kWcTable && (c.style & kWsBorder) ? 1 : 0; }
// A bordered table 200 wide with a vertical bar leaves 200 - 2 - 17 = 181. Very small tables end
// at 0 rather than at a negative size.
int client_w(const Ctl& c) { return std::max(c.w - 2 * table_inset(c) - (c.style & kWsVScroll ? kScrollBar : 0), 0); }
int client_h(const Ctl& c) { return std::max(c.h - 2 * table_inset(c) - (c.style & kWsHScroll ? kScrollBar : 0), 0); }

// The result of one load is kept for the whole run, a failed one included: tried set with a null
// font means text is drawn as boxes.
struct Font {
  bool tried = false;
  BitmapFont* font = nullptr;
  std::map<int32_t, int> glyph;  // code point -> glyph
  int ascent = 12;
};

Font& font_state() {
  static Font* f = new Font;
  return *f;
}

// The painting font (helve12 of the data folder); null when it cannot be read.
const Font* load_font() {
  // Once a load was tried this returns without locking. Before that it takes the layer lock, so a
  // caller already holding that lock must not be the first to ask for the font.
  Font& f = font_state();
  if (f.tried) return f.font ? &f : nullptr;
  std::string folder;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    folder = l.fontfolder;
  }
  // Without a data folder the attempt is not marked as tried, so the font can still be loaded
  // after qqxwfn has named one.
  if (folder.empty()) return nullptr;
  f.tried = true;
  FILE* fp = qqfopr((folder + "/fonts/helve12.bdf").c_str(), "rb");
  if (!fp) return nullptr;
  // The file is gathered in pieces of up to 64 KiB, and reading ends once 16 MiB are held, which
  // bounds the memory an oversized file can take.
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0 && data.size() < (16u << 20)) data.append(buf, n);
  std::fclose(fp);
  const int status = qqbdfm(data.data(), data.size(), &f.font);
  // A font reported as damaged is still used with the glyphs that were read; any other error
  // leaves the boxes.
  if (status != 0 && status != kBdfDamaged) return nullptr;
  // Running from the last glyph to the first lets the first one win when several share a code.
  for (int i = f.font->nchars - 1; i >= 0; --i) f.glyph[f.font->glyphs[i].encoding] = i;
  // Height plus vertical offset of the font's bounding box is the distance from the top of a line
  // to the baseline: 15 high with offset -3 gives 12.
  f.ascent = f.font->fbbx[1] + f.font->fbbx[3];
  return &f;
}

// A view of a pixel buffer that it does not own, three bytes per pixel, row by row. The clip
// rectangle starts out empty, so nothing is drawn until cx1 and cy1 are set.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t>* px = nullptr;
  // Clip rectangle.
  int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;

  // All drawing ends here, so this one test keeps every shape inside both the clip and the buffer.
  // In a picture 100 wide, pixel (2, 1) starts at byte (100 + 2) * 3 = 306.
  void set(int x, int y, int32_t c) {
    if (x < cx0 || y < cy0 || x >= cx1 || y >= cy1 || x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &(*px)[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
  }
  void fill(int x, int y, int ww, int hh, int32_t c) {
    // The loops are cut to the picture first, so a huge rectangle costs no more than the picture's
    // area. Zero or negative sizes draw nothing.
    for (int j = std::max(y, 0); j < std::min(y + hh, h); ++j)
      for (int i = std::max(x, 0); i < std::min(x + ww, w); ++i) set(i, j, c);
  }
  void frame(int x, int y, int ww, int hh, int32_t c) {
    fill(x, y, ww, 1, c);
    fill(x, y + hh - 1, ww, 1, c);
    fill(x, y, 1, hh, c);
    fill(x + ww - 1, y, 1, hh, c);
  }
  // Integer line stepping that works in all directions and draws both end points. From (0,0) to
  // (3,1) the error starts at 3 - 1 = 2 and the pixels are (0,0), (1,0), (2,1) and (3,1). Dashes
  // are four pixels on and four off, counted from the first point.
  void line(int x1, int y1, int x2, int y2, int32_t c, int dashed) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, k = 0;
    for (;;) {
      if (!dashed || (k / 4) % 2 == 0) set(x1, y1, c);
      ++k;
      if (x1 == x2 && y1 == y2) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x1 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y1 += sy;
      }
    }
  }
};

// Joins a surrogate pair and leaves the index on its second half, so the caller's own increment
// moves past it. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired half comes back
// unchanged.
uint32_t code_at(const std::u16string& s, size_t* i) {
  uint32_t c = s[*i];
  if (c >= 0xD800 && c < 0xDC00 && *i + 1 < s.size() && s[*i + 1] >= 0xDC00 && s[*i + 1] < 0xE000) {
    c = 0x10000 + ((c - 0xD800) << 10) + (s[*i + 1] - 0xDC00);
    ++*i;
  }
  return c;
}

int width_of(const std::u16string& s) {
  const Font* f = load_font();
  int w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint32_t c = code_at(s, &i);
    if (!f) {
      w += kCharWidth;
      continue;
    }
    auto it = f->glyph.find(static_cast<int32_t>(c));
    // Must advance exactly as draw_text does, including the fixed width for codes the font lacks;
    // otherwise carets, selections and centred texts would drift from the drawn characters.
    w += it == f->glyph.end() ? kCharWidth : f->font->glyphs[it->second].dwidth[0];
  }
  return w;
}

// The x of a field's text.
int edit_origin(const Ctl& c, const std::u16string& shown, int x) {
  const int tw = text_width(shown);
  // Right-aligned text keeps 3 pixels free: a field 100 wide with text of 40 starts at x + 57.
  // Centring wins if both styles are set.
  return c.style & kEsCenter ? x + (c.w - tw) / 2 : c.style & kEsRight ? x + c.w - tw - 3 : x + 3;
}

int hexval(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; }

// Text with its top left at (x, y); a code the font lacks is a box.
void draw_text(Picture& p, int x, int y, const std::u16string& s, int32_t colour) {
  const Font* f = load_font();
  for (size_t i = 0; i < s.size(); ++i) {
    const uint32_t c = code_at(s, &i);
    auto it = f ? f->glyph.find(static_cast<int32_t>(c)) : decltype(f->glyph.end()){};
    if (!f || it == f->glyph.end()) {
      p.frame(x + 1, y + 3, kCharWidth - 2, kLineHeight - 6, colour);
      x += kCharWidth;
      continue;
    }
    const BitmapGlyph& g = f->font->glyphs[it->second];
    // The glyph's box is hung from the baseline at y + ascent. With an ascent of 12, a glyph 9
    // high and offset 0 starts at y + 3.
    const int top = y + f->ascent - (g.bbx[1] + g.bbx[3]);
    if (g.bits) {
      int row = 0, col = 0;
      // Glyph rows are text: hex digits, four pixels each from the high bit down, with a line
      // break after each row. Other characters are skipped without moving the column.
      for (const char* b = g.bits; *b; ++b) {
        if (*b == '\n') {
          ++row;
          col = 0;
          continue;
        }
        const int v = hexval(*b);
        if (v < 0) continue;
        // Rows are padded to whole digits, so columns beyond the glyph's width are ignored: a
        // glyph 5 wide stored as two digits has 3 padding bits.
        for (int bit = 0; bit < 4; ++bit, ++col)
          if (v & (8 >> bit) && col < g.bbx[0]) p.set(x + g.bbx[2] + col, top + row, colour);
      }
    }
    x += g.dwidth[0];
  }
}

void edge(Picture& p, int x, int y, int w, int h, bool sunken) {
  // Swapping light and shadow turns a raised edge into a sunken one. The right and bottom strips
  // are drawn last and so own the corners they share.
  const int32_t a = sunken ? kShadow : kLight, b = sunken ? kLight : kShadow;
  p.fill(x, y, w, 2, a);
  p.fill(x, y, 2, h, a);
  p.fill(x + w - 2, y, 2, h, b);
  p.fill(x, y + h - 2, w, 2, b);
}

void draw_image(Picture& p, const Ctl& c, int x, int y) {
  // An icon is shown as a framed square with a diagonal instead of pixels, 32 by 32 when it has no
  // size of its own.
  if (c.icon) {
    p.frame(x, y, c.iw > 0 ? c.iw : 32, c.ih > 0 ? c.ih : 32, kText);
    p.line(x, y, x + (c.iw > 0 ? c.iw : 32) - 1, y + (c.ih > 0 ? c.ih : 32) - 1, kText, 0);
    return;
  }
  for (int j = 0; j < c.ih; ++j)
    for (int i = 0; i < c.iw; ++i) {
      const uint8_t* s = &c.image[(static_cast<size_t>(j) * c.iw + i) * 3];
      p.set(x + i, y + j, s[0] << 16 | s[1] << 8 | s[2]);
    }
}

int aligned(const Ctl& c, int x, int w, int tw, uint32_t centre, uint32_t right) {
  if (c.style & centre) return x + (w - tw) / 2;
  if (c.style & right) return x + w - tw - 2;
  return x;
}

void paint_control(Picture& p, const Ctl& c, int x, int y, const int clip[4]) {
  const int32_t ink = c.enabled ? kText : kGrey;
  const int ty = y + (c.h - kLineHeight) / 2;
  // Drawing is limited to the control's own box cut by the clip passed in, which for table cells
  // is the table's client area. The limits stay in p afterwards, so the caller has to reset them.
  p.cx0 = std::max({x, 0, clip[0]});
  p.cy0 = std::max({y, 0, clip[1]});
  p.cx1 = std::min(x + c.w, clip[2]);
  p.cy1 = std::min(y + c.h, clip[3]);
  switch (c.kind) {
    case kWcStatic:
      if (c.style & (kSsIcon | kSsBitmap)) {
        draw_image(p, c, c.style & kSsCenterImage ? x + (c.w - c.iw) / 2 : x, y);
      } else {
        draw_text(p, aligned(c, x, c.w, text_width(c.text), kSsCenter, kSsRight), y, c.text, ink);
      }
      break;
    case kWcButton:
      if (c.style & (kBsCheckBox | kBsRadio)) {
        const int bx = x + 1, by = y + (c.h - 13) / 2;
        p.fill(bx, by, 13, 13, kField);
        p.frame(bx, by, 13, 13, kBorder);
        // The tick is a short and a long stroke, with the short one repeated a pixel lower to
        // thicken it.
        if (c.check && (c.style & kBsCheckBox)) {
          p.line(bx + 3, by + 6, bx + 5, by + 9, ink, 0);
          p.line(bx + 5, by + 9, bx + 10, by + 3, ink, 0);
          p.line(bx + 3, by + 7, bx + 5, by + 10, ink, 0);
        } else if (c.check) {
          p.fill(bx + 4, by + 4, 5, 5, ink);
        }
        draw_text(p, x + 18, ty, c.text, ink);
      } else {
        p.fill(x, y, c.w, c.h, kFace);
        edge(p, x, y, c.w, c.h, c.pressed);
        if (c.style & (kBsIcon | kBsBitmap)) {
          draw_image(p, c, x + (c.w - c.iw) / 2, y + (c.h - c.ih) / 2);
        } else {
          const int tw = text_width(c.text);
          // Alignment styles count for owner-drawn buttons, inside margins of 4 pixels; other
          // buttons centre their text.
          const int tx = (c.style & kBsOwnerDraw) ? aligned(c, x + 4, c.w - 8, tw, kBsCenter, kBsRight)
                                                   : x + (c.w - tw) / 2;
          draw_text(p, tx, ty, c.text, ink);
        }
      }
      break;
    case kWcEdit: {
      // A colour of the field's own comes first, then the button face for read-only fields, then
      // white.
      p.fill(x, y, c.w, c.h, c.bg >= 0 ? c.bg : c.style & kEsReadOnly ? kFace : kField);
      if (c.style & kWsBorder) p.frame(x, y, c.w, c.h, kBorder);
      std::u16string shown = c.text;
      // One asterisk per UTF-16 unit keeps the length equal to the real text, so the selection
      // indexes below still fit.
      if (c.style & kEsPassword) shown.assign(c.text.size(), u'*');
      const int tx = edit_origin(c, shown, x);
      // The focused field on a real display: its selection and caret.
      const int n = static_cast<int>(shown.size());
      // The selection may run backwards or point past a text that has since become shorter, so
      // both ends are ordered and held within it.
      const int a = std::clamp(std::min(c.selstart, c.selend), 0, n), b = std::clamp(std::max(c.selstart, c.selend), 0, n);
      if (c.pressed && a < b) {
        const int sx = tx + text_width(shown.substr(0, a));
        p.fill(sx, ty, text_width(shown.substr(a, b - a)), kLineHeight, kSelect);
      }
      draw_text(p, tx, ty, shown, c.fg >= 0 ? c.fg : ink);
      // The selected part is drawn a second time in white over the highlight, at the place where
      // its prefix ends.
      if (c.pressed && a < b)
        draw_text(p, tx + text_width(shown.substr(0, a)), ty, shown.substr(a, b - a), kLight);
      if (c.pressed) {
        // The caret follows selend, the end that may lie before selstart.
        const int cx = tx + text_width(shown.substr(0, std::clamp(c.selend, 0, n)));
        p.fill(cx, ty + 1, 1, kLineHeight - 2, kText);
      }
      break;
    }
    case kWcListBox:
    case kWcComboBox: {
      p.fill(x, y, c.w, c.h, kField);
      p.frame(x, y, c.w, c.h, kBorder);
      if (c.kind == kWcComboBox) {
        if (c.sel >= 0) draw_text(p, x + 3, ty, c.items[c.sel], ink);
        p.fill(x + c.w - 17, y + 1, 16, c.h - 2, kFace);
        // The arrow is four centred rows of 8, 6, 4 and 2 pixels.
        for (int k = 0; k < 4; ++k) p.fill(x + c.w - 13 + k, y + c.h / 2 - 2 + k, 8 - 2 * k, 1, ink);
        break;
      }
      const bool bar = wsys::list_bar(c);
      // The first row is limited so that the last page stays full: 20 items in 5 rows can start at
      // 15 at most. A list without a bar starts at 0.
      const int top = bar ? std::clamp(c.top, 0, std::max(static_cast<int>(c.items.size()) - wsys::list_rows(c), 0)) : 0;
      if (bar) {
        // The list's own bar: the thumb at the first item shown.
        const int bx = x + c.w - kScrollBar, len = c.h - 2;
        p.fill(bx, y + 1, kScrollBar - 1, len, 0xE6E6E6);
        const int span = std::max(static_cast<int>(c.items.size()) - wsys::list_rows(c), 1);
        // The thumb travels the bar's length less its own size, so it touches the end exactly when
        // top equals span.
        const int at = (len - wsys::kThumb) * top / span;
        p.fill(bx + 1, y + 1 + at, kScrollBar - 3, wsys::kThumb, 0xC0C0C0);
        // Narrowing the clip stops long item texts and the highlight from running over the bar.
        p.cx1 = std::min(p.cx1, bx);
      }
      for (size_t k = static_cast<size_t>(top); k < c.items.size(); ++k) {
        const int iy = y + 2 + static_cast<int>(k - top) * kLineHeight;
        // A row that fits just in part is still drawn and cut by the clip.
        if (iy > y + c.h) break;
        if (static_cast<int>(k) == c.sel && !(c.style & kLbsNoSel)) {
          p.fill(x + 1, iy, c.w - 2, kLineHeight, kSelect);
          draw_text(p, x + 3, iy, c.items[k], kLight);
        } else {
          draw_text(p, x + 3, iy, c.items[k], ink);
        }
      }
      break;
    }
    case kWcScrollBar: {
      const bool vert = c.style & kSbsVert;
      p.fill(x, y, c.w, c.h, 0xE6E6E6);
      const Bar& b = c.bars[0];
      const int len = vert ? c.h : c.w, thumb = std::min(len, 16);
      // At least 1, so a bar whose ends are equal does not divide by zero.
      const int span = std::max(b.max - b.min, 1);
      // A bar 116 long has 100 pixels of travel beside its thumb of 16; position 5 of 0 to 10 puts
      // the thumb at 50.
      const int at = (len - thumb) * (b.pos - b.min) / span;
      if (vert) {
        p.fill(x + 1, y + at, c.w - 2, thumb, 0xC0C0C0);
      } else {
        p.fill(x + at, y + 1, thumb, c.h - 2, 0xC0C0C0);
      }
      break;
    }
    case kWcDraw:
      // The content of a draw widget is copied in later by qqxwpt, which then draws this border
      // again on top.
      if (c.style & kWsBorder) p.frame(x, y, c.w, c.h, kText);
      break;
    case kWcTable: {
      // The face behind the cells, the border, and the table's own bars.
      p.fill(x, y, c.w, c.h, kFace);
      const int b = table_inset(c), cw = client_w(c), ch = client_h(c);
      if (b) p.frame(x, y, c.w, c.h, kBorder);
      auto bar = [&](int bx, int by, int bw, int bh, const Bar& s, bool vert) {
        p.fill(bx, by, bw, bh, 0xE6E6E6);
        const int len = vert ? bh : bw, thumb = std::min(len, 16);
        const int at = (len - thumb) * (s.pos - s.min) / std::max(s.max - s.min, 1);
        if (vert) p.fill(bx + 1, by + at, bw - 2, thumb, 0xC0C0C0);
        else p.fill(bx + at, by + 1, thumb, bh - 2, 0xC0C0C0);
      };
      // A table takes bars[2] for its vertical bar and bars[1] for the horizontal one, while a
      // scroll bar control uses bars[0].
      if (c.style & kWsVScroll) bar(x + b + cw, y + b, kScrollBar, ch, c.bars[2], true);
      if (c.style & kWsHScroll) bar(x + b, y + b + ch, cw, kScrollBar, c.bars[1], false);
      break;
    }
    default: break;
  }
}

// Holds a copy of the control, so that painting can go on after the layer lock is released.
struct Placed {
  Ctl ctl;
  int x, y;  // in the frame's client pixels
  int clip[4];  // x0, y0, x1, y1: a table's cells stay inside its client area
};

// The frame's descendants in the order made, with their places.
std::vector<Placed> placed(Layer& l, int64_t frame) {
  // One pass is enough as long as a parent comes before its children in ctls: a control whose
  // parent has no origin yet is passed over, which also leaves out other frames' controls. The
  // caller holds the layer lock.
  std::vector<Placed> out;
  std::map<int64_t, std::pair<int, int>> origin{{frame, {0, 0}}};
  std::map<int64_t, std::vector<int>> clips;  // tables: their client areas
  for (auto& [h, c] : l.ctls) {
    auto it = origin.find(c->parent);
    if (it == origin.end() || c->kind == kWcFrame) continue;
    const int x = it->second.first + c->x, y = it->second.second + c->y;
    const int inset = table_inset(*c);
    // Recorded before the shown test, so children of a hidden parent still get their places.
    // Inside a bordered table the origin moves in by one pixel.
    origin[h] = {x + inset, y + inset};
    // The wide limits mean no clipping. A control whose direct parent is a table gets that table's
    // client area instead.
    std::vector<int> clip = {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    if (auto pc = clips.find(c->parent); pc != clips.end()) clip = pc->second;
    if (c->kind == kWcTable)
      clips[h] = {std::max(clip[0], x + inset), std::max(clip[1], y + inset),
                  std::min(clip[2], x + inset + client_w(*c)), std::min(clip[3], y + inset + client_h(*c))};
    if (!c->shown) continue;
    // Copied field by field, so a new field that paint_control or hit reads has to be added here
    // as well.
    Ctl copy;
    copy.handle = c->handle;
    copy.kind = c->kind;
    copy.style = c->style;
    copy.text = c->text;
    copy.w = c->w;
    copy.h = c->h;
    copy.sysid = c->sysid;
    copy.enabled = c->enabled;
    copy.check = c->check;
    copy.pressed = c->pressed;
    copy.items = c->items;
    copy.sel = c->sel;
    for (int k = 0; k < 3; ++k) copy.bars[k] = c->bars[k];
    copy.image = c->image;
    copy.iw = c->iw;
    copy.ih = c->ih;
    copy.icon = c->icon;
    copy.bg = c->bg;
    copy.fg = c->fg;
    copy.top = c->top;
    copy.selstart = c->selstart;
    copy.selend = c->selend;
    // A focused field shows its caret on a real display (kept in `pressed`,
    // which fields do not use otherwise).
    copy.pressed = c->kind == kWcEdit ? (l.focus == h && l.caret) : c->pressed;
    out.push_back({std::move(copy), x, y, {clip[0], clip[1], clip[2], clip[3]}});
  }
  return out;
}

// The window's origin in its frame's picture; false when unknown.
bool origin_in_frame(Layer& l, int64_t h, int64_t* frame, int* x, int* y) {
  *x = *y = 0;
  Ctl* c = find(l, h);
  // Climbs from the window to its frame, adding up offsets and table insets just as placed does on
  // the way down. For the frame itself the result is (0, 0).
  while (c && c->kind != kWcFrame) {
    *x += c->x + table_inset(*c);
    *y += c->y + table_inset(*c);
    c = find(l, c->parent);
  }
  if (!c) return false;
  *frame = c->handle;
  return true;
}

// Runs f on the stored picture with the layer lock held, so f must not take that lock. Before the
// first paint there is no picture and f is not called. The clip is the whole picture, so a window
// can draw beyond its own box.
template <typename F>
void on_picture(int64_t h, F f) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  int64_t frame = 0;
  int ox, oy;
  if (!origin_in_frame(l, h, &frame, &ox, &oy)) return;
  Ctl* fr = find(l, frame);
  if (fr->picture.empty()) return;
  Picture p;
  p.w = fr->pw;
  p.h = fr->ph;
  p.px = &fr->picture;
  p.cx1 = p.w;
  p.cy1 = p.h;
  f(p, ox, oy);
}

void put_be32(std::string& s, uint32_t v) {
  for (int k = 3; k >= 0; --k) s += static_cast<char>(v >> (8 * k));
}

// The length counts the data alone, while the checksum covers the type and the data, as PNG
// requires.
void chunk(std::string& out, const char* type, const std::string& data) {
  put_be32(out, static_cast<uint32_t>(data.size()));
  std::string body = type + data;
  out += body;
  put_be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

// Works in stages: copy the controls under the lock, draw them without it, store the picture, let
// the window procedures add their parts, and finally compose and show the result. The frame is
// looked up anew after each gap, because it may have gone meanwhile.
void qqxwpt(int64_t frame) {
  std::vector<Placed> all;
  int w = 0, h = 0;
  const bool real = banded();
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    // Has to be set before placed runs, which reads it to decide whether the focused field shows a
    // caret.
    l.caret = real;
    Ctl* f = find(l, frame);
    if (!f || f->kind != kWcFrame) return;
    w = std::max(f->w, 1);
    h = std::max(f->h, 1);
    all = placed(l, frame);
  }
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
  Picture p;
  p.w = w;
  p.h = h;
  p.px = &px;
  p.cx1 = w;
  p.cy1 = h;
  p.fill(0, 0, w, h, kFace);
  for (const Placed& c : all) {
    paint_control(p, c.ctl, c.x, c.y, c.clip);
    // Undoes the clip left by paint_control, or the copied pixels of a draw widget would be cut by
    // it.
    p.cx0 = p.cy0 = 0;
    p.cx1 = w;
    p.cy1 = h;
    if (c.ctl.kind == kWcDraw && c.ctl.sysid) {
      for (int j = 0; j < c.ctl.h; ++j)
        for (int i = 0; i < c.ctl.w; ++i) {
          const int32_t v = qqxrgb(c.ctl.sysid, i, j);
          // A negative value means there is no pixel to copy, and what was painted there before
          // stays.
          if (v >= 0) p.set(c.x + i, c.y + j, v);
        }
      if (c.ctl.style & kWsBorder) p.frame(c.x, c.y, c.ctl.w, c.ctl.h, kText);
    }
  }
  int64_t sys = 0;
  std::vector<int64_t> clients;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    Ctl* f = find(l, frame);
    if (!f) return;
    f->picture.swap(px);
    f->pw = w;
    f->ph = h;
    sys = f->sysid;
    for (auto& [k, c] : l.ctls)
      if (c->kind == kWcClient && c->parent == frame) clients.push_back(k);
    // Tables draw their grids over their cells.
    for (const Placed& c : all)
      if (c.ctl.kind == kWcTable) clients.push_back(c.ctl.handle);
  }
  // Sent with the lock released, because handlers draw through qqxwln, qqxwrf and qqxwtt, which
  // take it. The frame's turn comes before its client windows, and tables come last.
  qqxwsn(frame, kWmPaint, 0, 0);
  for (int64_t c : clients) qqxwsn(c, kWmPaint, 0, 0);
  // Without a system window, or with another pixel size than four bytes, the work ends here with
  // the stored picture.
  if (!sys || qqxbpp() != 4) return;
  // What the window shows: the menu bar, the picture, and an open
  // drop-down over it.
  const std::vector<BarItem> items = bar_items(frame);
  DropBox box{};
  const bool dropped = drop_box(frame, &box);
  std::vector<uint8_t> shown;
  int band = 0, open = -1, hot = -1;
  std::vector<std::u16string> rows;
  std::vector<bool> separators;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    Ctl* f = find(l, frame);
    if (!f) return;
    band = f->band;
    open = f->menuopen;
    hot = f->drophot;
    // The shown image is taller than the picture by the menu band, and the picture is copied in
    // below it. The stored picture itself stays free of menu and drop-down.
    shown.assign(static_cast<size_t>(w) * (h + band) * 3, 0);
    std::memcpy(&shown[static_cast<size_t>(w) * band * 3], f->picture.data(), std::min(f->picture.size(), shown.size() - static_cast<size_t>(w) * band * 3));
    // Rows come either from the open combo box's items or from the open menu. Each text gets its
    // separator mark at the same index, which the drawing loop relies on.
    if (dropped && f->drop) {
      if (Ctl* c = find(l, f->drop))
        for (int k = box.first; k < box.first + box.rows && k < static_cast<int>(c->items.size()); ++k) {
          rows.push_back(c->items[k]);
          separators.push_back(false);
        }
    }
  }
  if (dropped && open >= 0 && open < static_cast<int>(items.size())) {
    for (int k = 0; k < qqxmnn(items[open].sub); ++k) {
      std::u16string t;
      int id = 0;
      qqxmit(items[open].sub, k, &t, &id, nullptr);
      rows.push_back(menu_text(t));
      separators.push_back(id == -1 && t == u"-");
    }
  }
  Picture q;
  q.w = w;
  q.h = h + band;
  q.px = &shown;
  q.cx1 = q.w;
  q.cy1 = q.h;
  if (band) {
    q.fill(0, 0, w, band, kFace);
    q.fill(0, band - 1, w, 1, kShadow);
    for (size_t k = 0; k < items.size(); ++k) {
      const BarItem& it = items[k];
      const bool on = static_cast<int>(k) == open;
      if (on) q.fill(it.x, 1, it.w, band - 2, kSelect);
      draw_text(q, it.x + 8, (band - kLineHeight) / 2, it.text, on ? kLight : kText);
    }
  }
  if (dropped) {
    // drop_box counts from the client area, so the menu band is added here.
    const int y0 = box.y + band;
    q.fill(box.x, y0, box.w, box.h, kField);
    q.frame(box.x, y0, box.w, box.h, kBorder);
    for (size_t k = 0; k < rows.size(); ++k) {
      const int ry = y0 + 1 + static_cast<int>(k) * box.rowh;
      if (separators[k]) {
        q.fill(box.x + 4, ry + box.rowh / 2, box.w - 8, 1, kShadow);
        continue;
      }
      // The hot index counts items, not visible rows, hence the offset of the first item shown.
      const bool on = static_cast<int>(k) + box.first == hot;
      if (on) q.fill(box.x + 1, ry, box.w - 2, box.rowh, kSelect);
      draw_text(q, box.x + 6, ry + (box.rowh - kLineHeight) / 2, rows[k], on ? kLight : kText);
    }
  }
  std::vector<uint8_t> front(static_cast<size_t>(w) * (h + band) * 4);
  // Widens three bytes to four per pixel in unchanged order; the fourth stays 0.
  for (size_t k = 0; k < static_cast<size_t>(w) * (h + band); ++k) std::memcpy(&front[4 * k], &shown[3 * k], 3);
  qqxput(sys, front.data(), 4 * w, w, h + band, 0, 0);
}

namespace wsys {

int text_width(const std::u16string& s) { return talvek::width_of(s); }

std::u16string menu_text(const std::u16string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A single & marks the next character and is dropped, a double one stands for itself: "&File"
    // gives "File" and "A && B" gives "A & B".
    if (s[i] == u'&' && i + 1 < s.size() && s[i + 1] != u'&') continue;
    if (s[i] == u'&') ++i;
    out += s[i];
  }
  return out;
}

// Two pixels are kept free above and below: a list 100 high shows 96 / 16 = 6 rows. At least one
// row is counted even in a tiny list.
int list_rows(const Ctl& c) { return std::max((c.h - 4) / kLineHeight, 1); }

bool list_bar(const Ctl& c) {
  return c.kind == kWcListBox && (c.style & kWsVScroll) && static_cast<int>(c.items.size()) > list_rows(c);
}

// Searches from the last control made to the first, so the one painted on top wins. Hidden
// controls are absent from the list, client windows are passed over, and table cells react just
// where they are visible. Without a hit the result is 0 and ox and oy keep their values.
int64_t hit(int64_t frame, int x, int y, int* ox, int* oy) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  const std::vector<Placed> all = placed(l, frame);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const Placed& c = *it;
    if (x < c.x || y < c.y || x >= c.x + c.ctl.w || y >= c.y + c.ctl.h) continue;
    if (x < c.clip[0] || y < c.clip[1] || x >= c.clip[2] || y >= c.clip[3]) continue;
    if (c.ctl.kind == kWcClient) continue;
    *ox = c.x;
    *oy = c.y;
    return c.ctl.handle;
  }
  return 0;
}

std::vector<BarItem> bar_items(int64_t frame) {
  std::vector<BarItem> out;
  const int64_t menu = qqxmgb(frame);
  int x = 2;
  for (int k = 0; menu && k < qqxmnn(menu); ++k) {
    std::u16string t;
    int id = 0;
    int64_t sub = 0;
    // Entries with neither an id nor a submenu get no place on the bar, so an index into the
    // result can differ from the position in the menu.
    if (!qqxmit(menu, k, &t, &id, &sub) || (id == -1 && !sub)) continue;
    const std::u16string shown = menu_text(t);
    // Eight pixels on either side of the text: with a text 30 wide the first entry spans 46 and
    // the next starts at x = 48.
    const int w = text_width(shown) + 16;
    out.push_back({x, w, shown, id, sub});
    x += w;
  }
  return out;
}

// Describes the open drop-down in client coordinates. A combo box's list takes precedence over an
// open menu, and false means there is nothing to show.
bool drop_box(int64_t frame, DropBox* box) {
  int open = -1;
  int64_t drop = 0;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    Ctl* f = find(l, frame);
    if (!f) return false;
    open = f->menuopen;
    drop = f->drop;
    if (drop) {
      Ctl* c = find(l, drop);
      if (!c) return false;
      int r[4] = {0, 0, 0, 0};
      // The list opens below the field.
      int ox = 0, oy = 0;
      // Sums the offsets up to the frame; unlike origin_in_frame it also counts the field's own
      // inset, which is 0 for anything but a table.
      for (Ctl* q = c; q && q->kind != kWcFrame; q = find(l, q->parent)) {
        ox += q->x + table_inset(*q);
        oy += q->y + table_inset(*q);
      }
      (void)r;
      const int n = static_cast<int>(c->items.size());
      box->rows = std::min(n, 8);
      // Keeps the last page full: with 12 items and 8 rows the list can start at item 4 at most.
      box->first = std::clamp(c->top, 0, std::max(n - box->rows, 0));
      box->rowh = kLineHeight;
      box->x = ox;
      box->y = oy + c->h;
      box->w = c->w;
      box->h = box->rows * box->rowh + 2;
      return n > 0;
    }
  }
  if (open < 0) return false;
  // Reached after the lock is released, since measuring text may load the font, and that takes the
  // same lock.
  const std::vector<BarItem> items = bar_items(frame);
  if (open >= static_cast<int>(items.size()) || !items[open].sub) return false;
  const int64_t sub = items[open].sub;
  int w = 0;
  for (int k = 0; k < qqxmnn(sub); ++k) {
    std::u16string t;
    qqxmit(sub, k, &t, nullptr, nullptr);
    w = std::max(w, text_width(menu_text(t)));
  }
  box->x = items[open].x;
  // Zero is the top of the client area, directly beneath the menu bar.
  box->y = 0;
  box->w = w + 40;
  box->rows = qqxmnn(sub);
  box->first = 0;
  box->rowh = kMenuItem;
  // The two extra pixels are the border lines above and below the rows.
  box->h = box->rows * box->rowh + 2;
  return box->rows > 0;
}

}  // namespace wsys

void qqxwln(int64_t h, int x1, int y1, int x2, int y2, int32_t colour, int dashed) {
  on_picture(h, [&](Picture& p, int ox, int oy) { p.line(ox + x1, oy + y1, ox + x2, oy + y2, colour, dashed); });
}

void qqxwrf(int64_t h, int x, int y, int w, int hh, int32_t colour) {
  on_picture(h, [&](Picture& p, int ox, int oy) { p.fill(ox + x, oy + y, w, hh, colour); });
}

void qqxwtt(int64_t h, int x, int y, const char16_t* text, int32_t colour) {
  const std::u16string t = text ? text : u"";
  // Called ahead of on_picture because load_font takes the layer lock while no load has been
  // tried, and on_picture holds that lock as it draws.
  load_font();
  on_picture(h, [&](Picture& p, int ox, int oy) { draw_text(p, ox + x, oy + y, t, colour); });
}

int32_t qqxwpx(int64_t frame, int x, int y) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  Ctl* f = find(l, frame);
  // Points outside the picture and a frame not yet painted give -1, which no colour can be, since
  // black is 0.
  if (!f || f->picture.empty() || x < 0 || y < 0 || x >= f->pw || y >= f->ph) return -1;
  const uint8_t* s = &f->picture[(static_cast<size_t>(y) * f->pw + x) * 3];
  return s[0] << 16 | s[1] << 8 | s[2];
}

int qqxwsv(int64_t frame, const char* path) {
  std::string raw;
  int w, h;
  {
    Layer& l = layer();
    std::lock_guard<std::mutex> g(l.lock);
    Ctl* f = find(l, frame);
    if (!f || f->picture.empty()) return -1;
    w = f->pw;
    h = f->ph;
    raw.reserve(static_cast<size_t>(w * 3 + 1) * h);
    for (int y = 0; y < h; ++y) {
      // Every row starts with a filter byte; 0 says that the pixels follow unfiltered.
      raw += '\0';
      raw.append(reinterpret_cast<const char*>(&f->picture[static_cast<size_t>(y) * w * 3]), static_cast<size_t>(w) * 3);
    }
  }
  // The bound is the worst case for this input, so the output always fits; the string is cut to
  // the real length afterwards.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string z(n, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK)
    return -1;
  z.resize(n);
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put_be32(ihdr, static_cast<uint32_t>(w));
  put_be32(ihdr, static_cast<uint32_t>(h));
  // The explicit length is needed because the text contains zero bytes. It stands for 8 bits per
  // channel, RGB colour, and the standard compression, filter and no interlacing.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
  FILE* fp = std::fopen(path, "wb");
  if (!fp) return -1;
  const bool ok = std::fwrite(out.data(), 1, out.size(), fp) == out.size();
  // Closing can fail when buffered data is written out, so it counts as part of the save. It comes
  // first in the test so that the file is closed even after a short write.
  return std::fclose(fp) == 0 && ok ? 0 : -1;
}

void qqxwfn(const char* datafolder) {
  Layer& l = layer();
  std::lock_guard<std::mutex> g(l.lock);
  // The first folder given stays; later calls and a null one change nothing.
  if (l.fontfolder.empty() && datafolder) l.fontfolder = datafolder;
}

// These fixed metrics are also what swgfnt goes back to when the standard font is chosen again.
int qqxwlh() { return kLineHeight; }
int qqxwcw() { return kCharWidth; }
int qqxwsb() { return kScrollBar; }

}  // namespace talvek
