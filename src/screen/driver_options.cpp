// The driver-option dispatcher: numbered attributes of the pixel device
// (clip rectangle, line width, cap and join, smoothing, transparency,
// lighting, cursor shapes, external windows, the calling form of user
// callbacks) set by the setters of every subsystem, and the reset of all
// of them at every tlvini (option 99).
#include "core/context.h"
#include "pixels/pixel_device.h"
#include "screen/windows.h"

namespace talvek {

namespace {

// Options that concern the screen windows and need the window table.
bool needs_table(int code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 20:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
      return true;
    default:
      return false;
  }
}

// The pen style of wide screen pens for a cap and a join.
uint32_t pen_style(int cap, int join) {
  uint32_t s = kPenGeometric;
  s |= cap == 0 ? kPenCapFlat : cap == 1 ? kPenCapRound : kPenCapSquare;
  s |= join == 2 ? kPenJoinBevel : join == 1 ? kPenJoinRound : kPenJoinMiter;
  return s;
}

// The transparent colour of pixel and row writes: an explicit colour is
// kept as its R, G, B and its nearest palette index, anything else is a
// palette index modulo 256.
void set_transparent(PixelDevice* dev, int value) {
  dev->transp = value;
  if (value == -1) return;
  if (((static_cast<uint32_t>(value) >> 24) & 0xFF) == 1) {
    dev->trgb[0] = static_cast<uint8_t>(value & 0xFF);
    dev->trgb[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    dev->trgb[2] = static_cast<uint8_t>((value >> 16) & 0xFF);
    dev->transp = qqwnpi(dev, dev->trgb[0], dev->trgb[1], dev->trgb[2]);
    return;
  }
  const int i = ((value % 256) + 256) % 256;
  dev->transp = i;
  dev->trgb[0] = dev->red[i];
  dev->trgb[1] = dev->green[i];
  dev->trgb[2] = dev->blue[i];
}

}  // namespace

void qqwopt(PlotContext* ctx, int code, int* value, int set) {
  PixelDevice* dev = qqwsta(ctx, 1);
  if (dev && (!set || needs_table(code))) dev = qqwsta(ctx, 2);
  if (!dev) {
    if (!set) *value = -1;
    return;
  }
  WindowTable* tab = dev->wintab;
  if (!set) {
    *value = -1;
    if (code == 0) *value = static_cast<int32_t>(tab->hwnd);
    if (code == 2) *value = static_cast<int32_t>(tab->bmp);
    return;
  }
  const int v = *value;
  // The screen windows draw through their own path; everything else
  // through the raster polyline, which is drawn before an attribute changes.
  const bool gdi = dev->onscreen || ctx->ptr.pwmf;
  switch (code) {
    case 0:
      tab->external = 0;
      tab->xpixon = 0;
      break;
    case 1:
      tab->xhwnd = v;
      tab->external = 1;
      break;
    case 2:
      tab->xpixmap = v;
      tab->xpixon = 1;
      break;
    case 3:
      dev->lighton = static_cast<uint8_t>(v & 0xFF);
      break;
    case 5:
      tab->xscroll = static_cast<uint8_t>(v & 0xFF);
      break;
    case 11:
    case 12:
    case 13:
    case 14:
      // Pending lines are drawn with the clip rectangle they were made
      // under. A window's drawing context changes its clip region only at
      // option 33, but our window surface clips with the rectangle itself,
      // so its pending path goes out before the rectangle changes too.
      if (code == 11) qqwflb(dev, dev->onscreen ? 1 : 0);
      dev->clip[code - 11] = v;
      break;
    case 17:
      dev->ztol = 1e-5f;
      break;
    case 18:
      dev->ztol = 0.001f;
      break;
    case 19:
      dev->alpha = static_cast<uint8_t>(v & 0xFF);
      break;
    case 20:
      tab->ctype = v;
      break;
    case 21:
      dev->opaquebg = static_cast<uint8_t>(1 - v);
      break;
    case 26:
      qqwflb(dev, dev->onscreen ? 1 : 0);
      dev->linwid = v;
      // A screen window draws with a pen of the new width.
      if (dev->onscreen) qqwpen(dev);
      break;
    case 27:
    case 28:
      qqwflb(dev, dev->onscreen ? 1 : 0);
      if (code == 27)
        dev->lincap = v;
      else
        dev->linjoin = v;
      if (gdi) tab->penstyle = pen_style(dev->lincap, dev->linjoin);
      break;
    case 30:
      tab->cshape = v;
      break;
    case 31:
      dev->cbkref = static_cast<uint8_t>(1 - v);
      break;
    case 32:
      set_transparent(dev, v);
      break;
    case 33:
      qqwflb(dev, dev->onscreen ? 1 : 0);
      // A metafile clips by saved states: the state before the clip comes
      // back, and a new clip is intersected after a save.
      if (ctx->ptr.pwmf && tab->dc) {
        if (dev->clipon) qqgrst(tab->dc, tab->savedc);
        if (v == 0) {
          tab->savedc = qqgsav(tab->dc);
          qqgclp(tab->dc, GdiRect{dev->clip[0], dev->clip[1], dev->clip[2], dev->clip[3]});
        }
      }
      dev->clipon = v != 1;
      break;
    case 34:
      dev->smooth = v == 2;
      break;
    case 99:
      qqwdef(ctx);
      break;
    default:
      break;
  }
}

}  // namespace talvek
