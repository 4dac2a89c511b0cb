// The routines that WMF and EMF output share: opening and closing the
// metafile, the pen and text colour, moves and lines, filled rectangles
// and polygons, the device clip and the Windows-font characters. The two
// formats differ in their opening (wmf.cpp, emf.cpp) and in the record
// writer behind the drawing context.
#include "formats/wmf_emf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "core/files.h"
#include "core/memory.h"
#include "draw/colours.h"
#include "draw/device_ops.h"
#include "draw/pen.h"
#include "pixels/pixel_device.h"
#include "text/text.h"

namespace talvek {

namespace {

// The drawing context of the open metafile, null when none is open.
GdiDc* metafile_dc(const PlotContext* ctx) { return ctx->ptr.pwmf ? ctx->ptr.pwmf->hmfdc : nullptr; }

// Clamps to plus or minus 2,000,000,000, which fits a 32-bit int, so a far-off coordinate ends at
// the limit instead of overflowing in the conversion.
int device_int(double v) { return saturate_int(v, -2000000000, 2000000000); }

// The window table gives up the metafile's context and the font made in it.
void detach(PlotContext* ctx, GdiDc* dc) {
  // Clears the table only while it still holds this context; one that has since been given another
  // context keeps its font and clip state.
  PixelDevice* dev = ctx->ptr.pwin;
  WindowTable* tab = dev ? dev->wintab : nullptr;
  if (!tab || tab->dc != dc) return;
  tab->dc = nullptr;
  tab->font = 0;
  tab->oldfont = 0;
  tab->fontsel = 0;
  dev->clipon = 0;
}

// Does not end the drawing context: callers must finish or discard hmfdc first, because the
// pointer to it is lost with the state.
void free_state(PlotContext* ctx) {
  MetafileState* m = ctx->ptr.pwmf;
  if (!m) return;
  qqfree(m->pmfpts);
  delete m;
  ctx->ptr.pwmf = nullptr;
}

}  // namespace

void qqwmfh(int width, int height, int units_per_inch, uint8_t out[kPlaceableHead]) {
  const uint16_t words[10] = {0xCDD7,
                              0x9AC6,
                              0,
                              0,
                              0,
                              static_cast<uint16_t>(width),
                              static_cast<uint16_t>(height),
                              static_cast<uint16_t>(units_per_inch),
                              0,
                              0};
  // Equal sides cancel in the exclusive or. With width equal to height and 1440 units (0x05A0),
  // the two key words give 0x5711 and the check word becomes 0x52B1.
  uint16_t check = 0;
  for (int i = 0; i < 10; ++i) {
    // Low byte first, whatever the byte order of the host.
    out[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    check ^= words[i];
  }
  out[20] = static_cast<uint8_t>(check & 0xFF);
  out[21] = static_cast<uint8_t>(check >> 8);
}

int qqwmfo(PlotContext* ctx, MetafileKind kind, const char* name, int width, int height,
           int placeable, int units) {
  PixelDevice* dev = qqwsta(ctx, 0);
  if (!dev) return -2;
  // A metafile still open in this context is discarded first, since the record has room for one
  // state only.
  qqwmfx(ctx);
  auto* m = qqnew<MetafileState>();
  if (!m) return -2;
  m->nmfwid = width;
  m->nmfhgt = height;
  m->nmfplc = kind == MetafileKind::kWmf ? placeable : 0;
  m->nmfunt = units;
  m->nmfpen = 1;
  qqscpy(m->cmffil, name, 256);
  int status = 0;
  GdiDc* dc;
  if (kind == MetafileKind::kWmf) {
    // The size of the head is given here, but its bytes are built only in qqwmfc, which passes
    // them when the context is closed.
    dc = qqgwmf(name, m->nmfplc ? kPlaceableHead : 0, &status);
    if (dc) {
      qqgmap(dc, kMapAnisotropic);
      qqgwor(dc, 0, 0);
      // The window extent is 20 units larger than the picture each way: a width of 16838 gives
      // 16858. The stored nmfwid and nmfhgt stay without this margin.
      qqgwex(dc, width + 20, height + 20);
    }
  } else {
    dc = qqgemf(name, "TALVEK", width, height, &status);
  }
  if (!dc) {
    delete m;
    return status;
  }
  m->hmfdc = dc;
  ctx->ptr.pwmf = m;
  // The pixel device's text, font and clip routines draw into the metafile.
  dev->wintab->dc = dc;
  dev->wintab->fontsel = 0;
  // No pen of the library is selected yet, so the first qqwmfp must not delete the one it
  // replaces.
  m->nmfpcr = 0;
  m->hmfbr = qqgbrs(dc, qqgrgb(255, 255, 255));
  m->hmfold = qqgsel(dc, m->hmfbr);
  return 0;
}

int qqwmfc(PlotContext* ctx) {
  MetafileState* m = ctx->ptr.pwmf;
  if (!m) return 0;
  GdiDc* dc = m->hmfdc;
  // A clip of the plot is given up with the state saved before it.
  const PixelDevice* dev = ctx->ptr.pwin;
  // This has to come before detach, which clears both the table's context and clipon, the two
  // values tested here.
  if (dev && dev->wintab && dev->wintab->dc == dc && dev->clipon) qqgrst(dc, dev->wintab->savedc);
  detach(ctx, dc);
  uint8_t head[kPlaceableHead];
  if (m->nmfplc) qqwmfh(m->nmfwid, m->nmfhgt, m->nmfunt ? 254 : 1440, head);
  const int status = qqgdcc(dc, m->nmfplc ? head : nullptr, m->nmfplc ? kPlaceableHead : 0);
  m->hmfdc = nullptr;
  free_state(ctx);
  if (status != 0) {
    // A metafile that was not written whole is not left behind: the
    // record file has removed it.
    qqwarn(ctx, 36);
    return 0;
  }
  return 1;
}

// Also used by qqwmfo to drop an earlier metafile; without an open one it does nothing.
void qqwmfx(PlotContext* ctx) {
  MetafileState* m = ctx->ptr.pwmf;
  if (!m) return;
  detach(ctx, m->hmfdc);
  qqgdcf(m->hmfdc);
  free_state(ctx);
}

void qqwmfp(PlotContext* ctx, int r, int g, int b, int width) {
  MetafileState* m = ctx->ptr.pwmf;
  GdiDc* dc = metafile_dc(ctx);
  if (!dc) return;
  const uint32_t colour = qqgrgb(r, g, b);
  // qqwmff fills its polygons with this stored colour, so a change of pen colour also changes the
  // fill.
  ctx->ptr.pwin->wintab->gdicol = colour;
  const int pen = qqgpen(dc, kPenSolid, width, colour);
  if (!pen) return;
  qqgtxc(dc, colour);
  // The new pen is selected before the old one is deleted, as GDI does not allow deleting a
  // selected object. The first pen replaced belongs to the context and is kept, which nmfpcr
  // tells.
  const int old = qqgsel(dc, pen);
  if (m->nmfpcr && old) qqgdel(dc, old);
  m->nmfpcr = 1;
  m->hmfpen = pen;
}

void qqwmfl(PlotContext* ctx, int x, int y, int op) {
  GdiDc* dc = metafile_dc(ctx);
  if (!dc) return;
  if (op == 2)
    qqglin(dc, x, y);
  else
    qqgmov(dc, x, y);
}

void qqwmfb(PlotContext* ctx, int x, int y, int w, int h, int r, int g, int b) {
  GdiDc* dc = metafile_dc(ctx);
  if (!dc) return;
  const int brush = qqgbrs(dc, qqgrgb(r, g, b));
  if (!brush) return;
  qqgfrc(dc, GdiRect{x, y, x + w, y + h}, brush);
  qqgdel(dc, brush);
}

// Calls must come in the order op 1, op 2 for each point, then op 9, which draws the polygon and
// releases the points.
void qqwmff(PlotContext* ctx, int x, int y, int op) {
  MetafileState* m = ctx->ptr.pwmf;
  GdiDc* dc = metafile_dc(ctx);
  if (!dc) return;
  switch (op) {
    case 1:
      qqfree(m->pmfpts);
      m->pmfpts = static_cast<GdiPoint*>(qqcall(static_cast<size_t>(std::max(x, 1)), sizeof(GdiPoint)));
      // After a failed allocation the room is 0, so op 2 drops every point and op 9 draws nothing.
      m->nmfcap = m->pmfpts ? std::max(x, 1) : 0;
      m->nmfnpt = 0;
      return;
    case 2:
      if (m->nmfnpt < m->nmfcap) m->pmfpts[m->nmfnpt++] = GdiPoint{x, y};
      return;
    case 9: {
      const int brush = qqgbrs(dc, ctx->ptr.pwin->wintab->gdicol);
      if (brush && m->nmfnpt > 0) {
        // The previous brush is put back before the new one is deleted, so that the deleted brush
        // is no longer selected.
        const int old = qqgsel(dc, brush);
        qqgpgn(dc, m->pmfpts, m->nmfnpt);
        if (old) qqgsel(dc, old);
      }
      if (brush) qqgdel(dc, brush);
      qqfree(m->pmfpts);
      // Cleared because free_state and the next op 1 free this pointer again.
      m->pmfpts = nullptr;
      m->nmfnpt = m->nmfcap = 0;
      return;
    }
    default:
      return;
  }
}

void qqmfpl(PlotContext* ctx, const double* x, const double* y, int n) {
  qqwmff(ctx, n, 0, 1);
  for (int i = 0; i < n; ++i) {
    double u, v;
    qqdcnv(ctx, x[i], y[i], &u, &v);
    qqwmff(ctx, device_int(u), device_int(v), 2);
  }
  qqwmff(ctx, 0, 0, 9);
}

int qqmfop(PlotContext* ctx, MetafileKind kind, int width, int height, int placeable, int units) {
  CoreArea& c = ctx->core;
  int status;
  {
    // One lock spans the existing-file check and the creation, so no other holder of the lock can
    // come between them. It is released at the end of the block, before the status is turned into
    // a warning.
    LibraryLock guard;
    const int refused = qqfvrs(ctx, c.cplfil);
    if (refused) {
      qqwarn(ctx, refused);
      return refused;
    }
    status = qqwmfo(ctx, kind, c.cplfil, width, height, placeable, units);
  }
  if (status == 0) return 0;
  const int warning = status == -2 ? 53 : 36;
  qqwarn(ctx, warning);
  return warning;
}

// A page side of 2970 units at the scale 5.66929 is 16837.8 and becomes 16838. The clamp keeps
// huge products comparable with the size limit in wmf_open.
int qqmfsd(double units, double scale) { return saturate_int(units * scale + 0.5, -2000000000, 2000000000); }

// ---- Device operations of both formats -----------------------------------------------

void qqmfvc(PlotContext* ctx, double u, double v, int op) { qqwmfl(ctx, device_int(u), device_int(v), op); }

// Colour and width share one pen, so each colour change makes a new pen of width nmfpen. For the
// same reason wmf_width sets the current colour again after changing nmfpen.
void qqmfcl(PlotContext* ctx, int value) {
  int r, g, b, index;
  qqcdec(ctx, value, &r, &g, &b, &index);
  if (ctx->ptr.pwmf) qqwmfp(ctx, r, g, b, ctx->ptr.pwmf->nmfpen);
}

// Pixel corners of the rectangle (turned with a portrait page), each
// rounded; the fill covers both corners.
void qqmfrc(PlotContext* ctx, double x1, double y1, double x2, double y2, int colour) {
  qqflsh(ctx);
  const CoreArea& c = ctx->core;
  const double s = c.xscale;
  auto r = [](double v) { return device_int(v + 0.5); };
  int left, top, right, bottom;
  if (c.npagmd == 1) {
    // The page is turned by taking y as the horizontal axis and npagx - x as the vertical. With
    // npagx 2100 and s 1, x 100..300 and y 50..80 give left 50, right 80, top 1800 and bottom
    // 2000; x2 goes to the top so that top stays above bottom.
    left = r(y1 * s);
    top = r((c.npagx - x2) * s);
    right = r(y2 * s);
    bottom = r((c.npagx - x1) * s);
  } else {
    left = r(x1 * s);
    top = r(y1 * s);
    right = r(x2 * s);
    bottom = r(y2 * s);
  }
  int red, green, blue, index;
  qqcdec(ctx, colour, &red, &green, &blue, &index);
  // The one added makes the far edge part of the fill: corners at 10 and 20 give a width of 11.
  qqwmfb(ctx, left, top, right - left + 1, bottom - top + 1, red, green, blue);
}

void qqmfgl(PlotContext* ctx, int code, double x, double y, double w) { qqwnch(ctx, code, x, y, w); }

int qqmfcz(PlotContext* ctx) {
  // The move needs the drawing context, so it comes before qqwmfc gives that up.
  qqmfvc(ctx, 0.0, 0.0, 3);
  return qqwmfc(ctx);
}

}  // namespace talvek
