// Backing surfaces, the display palette of 4- and 8-bit displays, the
// loading of the colour table, showing a surface in its window, and the
// pictures of external windows kept after a plot.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "core/context.h"
#include "core/core.h"
#include "core/memory.h"
#include "pixels/pixel_device.h"
#include "platform/gdi.h"
#include "screen/windows.h"

namespace talvek {

namespace {

// The display byte of palette entry i: 8-bit displays keep ten static
// colours before the entries of the logical palette.
int static_offset(const PixelDevice* dev) { return dev->wintab->palmode == 1 ? 10 : 0; }

}  // namespace

// Picks the palette mode and size from the display depth; the window table must already exist.
// Modes 1 and 2 start with black entries, which go to the display at once and stay until qqwvlt
// loads colours.
void qqwpsu(PixelDevice* dev) {
  WindowTable* t = dev->wintab;
  if (dev->bpp == 4) {
    t->palsize = 16;
    t->palmode = 2;
  } else if (dev->bpp == 8) {
    // Index 0 has an entry of its own and the others share one in pairs: qqwpal takes 255 to (255
    // + 1) / 2 = 128, so entries 0 to 128 are needed.
    t->palsize = 129;
    t->palmode = 1;
  } else if (dev->bpp > 8) {
    t->palsize = 256;
    t->palmode = 3;
  } else {
    t->palmode = 0;
  }
  if (t->palmode == 1 || t->palmode == 2) {
    for (int i = 0; i < t->palsize; ++i) {
      t->palent[i][0] = t->palent[i][1] = t->palent[i][2] = 0;
      t->palent[i][3] = 4;  // no-collapse flag
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(t->palsize) * 3, 0);
    qqxpal(static_offset(dev), t->palsize, rgb.data());
  }
}

// Gives the palette entry that shows colour index c. qqwvlt fills the entries by the reverse
// mapping, so the two must change together.
int qqwpal(const PixelDevice* dev, int c) {
  const WindowTable* t = dev->wintab;
  if (dev->ctkind == 0) {
    if (c == 0) return 0;
    // Multiples of 8 other than 0 land on entry 8, not on 0: 9 gives 1, 16 gives 8.
    const int i = c % 8;
    return i == 0 ? 8 : i;
  }
  if (dev->ctkind == 7) return c % 16;
  if (t->palmode == 1) {
    // The second remainder brings negative indices into 0 to 255: -1 becomes 255.
    const int i = ((c % 256) + 256) % 256;
    return t->colmap == 0 ? (i + 1) / 2 : t->colmap == 2 ? i % 128 : i;
  }
  if (t->colmap != 0) return c % 16;
  if (c == 0) return 0;
  if (c == 255) return 15;
  // Spreads 1 to 254 over entries 1 to 14, since 0 and 15 belong to the two end colours: 1 gives
  // 1, 100 gives 6, 254 gives 14.
  return static_cast<int>(1.5 + (c - 1) * 13.0 / 253.0);
}

// Gives the current slot a surface and a drawing context and makes that context the table's own.
// The table must exist and t->cur must name a slot.
int qqwbmc(PlotContext* ctx, int64_t win) {
  PixelDevice* dev = ctx->ptr.pwin;
  WindowTable* t = dev->wintab;
  WindowSlot& s = t->slot[t->cur];
  int x = 0, y = 0, cw = dev->width, ch = dev->height;
  if (!qqxgeo(win, &x, &y, &cw, &ch)) {
    // A window the system does not know: the picture's size.
    cw = std::max(dev->width, 1);
    ch = std::max(dev->height, 1);
  }
  int bw = cw, bh = ch;
  // A scrolled external window needs room for the whole picture: a 600 x 400 window with a 1000 x
  // 300 picture gets a 1000 x 400 surface.
  if (s.external && t->xscroll) {
    bw = std::max(cw, dev->width);
    bh = std::max(ch, dev->height);
  }
  t->clw = s.clw = cw;
  t->clh = s.clh = ch;
  // OpenGL windows draw in R, G, B, A whatever the display; GDI windows in
  // colour indices on palette displays.
  const uint8_t rgba = dev->opengl || t->palmode == 3 || t->palmode == 0 ? 1 : 0;
  const int64_t row = static_cast<int64_t>(bw) * (rgba ? 4 : 1);
  auto* surf = static_cast<uint8_t*>(qqcall(static_cast<size_t>(row) * static_cast<size_t>(bh), 1));
  GdiDc* dc = surf ? qqwgdc(dev) : nullptr;
  // Reached when either the surface or its context could not be made; the slot has only its new
  // client size by then.
  if (!dc) {
    qqfree(surf);
    qqwmsg(ctx, -1, "Cannot create Bitmap");
    qqxqut();
    return 1;
  }
  s.surf = surf;
  s.srow = static_cast<int32_t>(row);
  s.srgba = rgba;
  s.bw = bw;
  s.bh = bh;
  static std::atomic<int64_t> surfaces{0x40000};
  s.bmp = ++surfaces;
  s.dc = dc;
  t->dc = dc;
  t->bmp = s.bmp;
  // This white pen stays selected until qqwpen selects one in the current colour and deletes the
  // pen it replaces.
  t->pen = qqgpen(dc, kPenSolid, 1, qqgrgb(255, 255, 255));
  qqgsel(dc, t->pen);
  qqgbkm(dc, kBkTransparent);
  // A new surface starts in colour 0.
  if (rgba) {
    for (int64_t i = 0; i < row * bh; i += 4) {
      surf[i] = t->palent[0][0];
      surf[i + 1] = t->palent[0][1];
      surf[i + 2] = t->palent[0][2];
    }
  }
  return 0;
}

void qqwvlt(PlotContext* ctx, int kind, const int32_t* table) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->wintab) return;
  // Buffered lines must be drawn before the table changes, or they would come out under the new
  // colours.
  qqwflg(dev);
  WindowTable* t = dev->wintab;
  for (int i = 0; i < 256; ++i) {
    dev->red[i] = static_cast<uint8_t>((table[i] >> 16) & 0xFF);
    dev->green[i] = static_cast<uint8_t>((table[i] >> 8) & 0xFF);
    dev->blue[i] = static_cast<uint8_t>(table[i] & 0xFF);
  }
  dev->ctkind = static_cast<uint8_t>(kind);
  qqwnpx(dev);
  t->remap = t->palsize != 256 && kind != 0 && kind != 7 ? 1 : 0;
  if (t->palmode == 0 || dev->opengl) return;
  int n = t->palsize;
  if (kind == 0) n = 9;
  if (kind == 7) n = 16;
  for (int i = 0; i < n; ++i) {
    // a is the colour index that entry i shows. With colmap 0, entry 128 of the 8-bit palette
    // takes colour 2 * 128 - 1 = 255, and entry 6 of the 4-bit one takes colour 98, which qqwpal
    // maps back to 6.
    int a = i;
    if (t->palsize != 256 && kind != 0 && kind != 7) {
      if (t->palmode == 2)
        a = t->colmap != 0 ? i % 16 : i == 0 ? 0 : i == 15 ? 255 : static_cast<int>(1.5 + (i - 1) * 253.0 / 13.0);
      else
        a = t->colmap != 0 ? i : i == 0 ? 0 : 2 * i - 1;
    }
    // Only the three colour bytes change; the flag that qqwpsu put in the fourth stays.
    t->palent[i][0] = dev->red[a];
    t->palent[i][1] = dev->green[a];
    t->palent[i][2] = dev->blue[a];
  }
  if (t->palmode == 1 || t->palmode == 2) {
    uint8_t rgb[256 * 3];
    for (int i = 0; i < n; ++i) std::memcpy(rgb + 3 * i, t->palent[i], 3);
    qqxpal(static_offset(dev), n, rgb);
  }
}

// Converts a surface to the display's pixel layout and puts it into the window at sx, sy. The copy
// is packed at bw * b bytes a row, whatever srow is.
void qqwblt(PixelDevice* dev, int64_t win, const uint8_t* surf, int srow, int srgba, int bw, int bh, int sx,
            int sy) {
  if (!surf || !win) return;
  const int b = qqxbpp();
  const int off = dev->wintab ? static_offset(dev) : 0;
  std::vector<uint8_t> rows(static_cast<size_t>(bw) * bh * b);
  for (int y = 0; y < bh; ++y) {
    const uint8_t* src = surf + static_cast<int64_t>(y) * srow;
    uint8_t* dst = &rows[static_cast<size_t>(y) * bw * b];
    for (int x = 0; x < bw; ++x) {
      int r, g, bl, c = -1;
      if (srgba) {
        r = src[4 * x];
        g = src[4 * x + 1];
        bl = src[4 * x + 2];
      } else {
        c = src[x];
        r = dev->red[c];
        g = dev->green[c];
        bl = dev->blue[c];
      }
      if (b == 4) {
        dst[4 * x] = static_cast<uint8_t>(r);
        dst[4 * x + 1] = static_cast<uint8_t>(g);
        dst[4 * x + 2] = static_cast<uint8_t>(bl);
        dst[4 * x + 3] = 0;
      } else {
        // R, G, B, A pixels have no index yet, so each one costs a search of the colour table. The
        // offset then skips the static colours: entry 5 becomes byte 15 on an 8-bit display.
        if (c < 0) c = qqwnpi(dev, r, g, bl);
        dst[x] = static_cast<uint8_t>(qqwpal(dev, c) + off);
      }
    }
  }
  qqxput(win, rows.data(), bw * b, bw, bh, sx, sy);
}

// Moves the surface of slot i into the list of kept pictures. If memory runs out, it returns
// before anything has moved and the slot still owns its surface.
void qqwkpt(PixelDevice* dev, int i) {
  WindowSlot& s = dev->wintab->slot[i];
  auto* k = qqnew<KeptWindow>();
  if (!k) return;
  int free_entry = -1;
  for (int j = 0; j < dev->nkept && free_entry < 0; ++j)
    if (!dev->kept[j]) free_entry = j;
  // Entries emptied by qqwkpf are used again first; the list grows by one only when none is free.
  if (free_entry < 0) {
    auto** grown = static_cast<KeptWindow**>(qqcall(static_cast<size_t>(dev->nkept) + 1, sizeof(KeptWindow*)));
    if (!grown) {
      delete k;
      return;
    }
    if (dev->nkept) std::memcpy(grown, dev->kept, sizeof(KeptWindow*) * static_cast<size_t>(dev->nkept));
    qqfree(dev->kept);
    dev->kept = grown;
    free_entry = dev->nkept++;
  }
  *k = KeptWindow{s.id, s.surf, s.srow, s.srgba, s.clw, s.clh, s.bw, s.bh, s.scroll};
  // The raster part may still be drawing into this surface, so it is detached before the slot
  // gives the surface up.
  if (dev->ras.base && dev->ras.base == s.surf) qqwdet(dev);
  s.surf = nullptr;
  if (s.dc) {
    // The table may share this context, and its pointer must not outlive it.
    if (dev->wintab->dc == s.dc) dev->wintab->dc = nullptr;
    qqgdcf(s.dc);
    s.dc = nullptr;
  }
  dev->kept[free_entry] = k;
}

// Frees the kept picture of the window, if there is one. Its entry stays in the list as null, so
// loops over the list must skip nulls.
void qqwkpf(PixelDevice* dev, int64_t win) {
  for (int j = 0; j < dev->nkept; ++j) {
    KeptWindow* k = dev->kept[j];
    if (!k || k->win != win) continue;
    qqfree(k->surf);
    delete k;
    dev->kept[j] = nullptr;
    return;
  }
}

}  // namespace talvek
