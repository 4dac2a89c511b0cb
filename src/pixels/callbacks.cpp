// The three user callbacks the library keeps for a script in the pixel
// device record: the map projection, the pie segment and the window
// callback, stored by value and called in the form the script registered.
#include "pixels/callbacks.h"

#include "core/core.h"
#include "pixels/pixel_device.h"
#include "talvek.h"

namespace talvek {

namespace {

// A callback stored in its by-value type, called in another form.
template <typename To, typename From>
To as_form(From f) {
  // The address stays the same and only its type changes, so the call is valid only if the
  // script's function really has the form To; cbkref makes that choice in qqcbki and qqcbwn.
  return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

}  // namespace

void qqcbks(PlotContext* ctx, ProjectionCallback callback, int flag) {
  // Mode 1 makes the record without a window table. A new record gets its defaults here, which
  // clear the callbacks, so the store has to follow this call.
  PixelDevice* dev = qqwsta(ctx, 1);
  if (dev && flag == 1) dev->prjcbk = callback;
}

void qqcbkp(PlotContext* ctx, PieCallback callback) {
  if (PixelDevice* dev = qqwsta(ctx, 1)) dev->piecbk = callback;
}

void qqcbkw(PlotContext* ctx, WindowCallback callback, int flag) {
  // Any flag but 1 clears the callback, even if one is passed.
  if (PixelDevice* dev = qqwsta(ctx, 1)) dev->wincbk = flag == 1 ? callback : nullptr;
}

void qqcbkc(PlotContext* ctx, double* x, double* y) {
  const PixelDevice* dev = ctx->ptr.pwin;
  if (dev && dev->prjcbk) dev->prjcbk(x, y);
}

void qqcbki(PlotContext* ctx, int* segment, double* value, double* percentage, int* radius, int* offset,
            double* angle, int* xshift, int* yshift, int* draw_segment, int* draw_label) {
  const PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->piecbk) return;
  // The stored type is the by-value one, so with cbkref 1 the pointer must be cast back before the
  // call.
  if (dev->cbkref == 1)
    as_form<PieCallbackRef>(dev->piecbk)(segment, value, percentage, radius, offset, angle, xshift, yshift,
                                         draw_segment, draw_label);
  else
    dev->piecbk(*segment, *value, *percentage, radius, offset, angle, xshift, yshift, draw_segment,
                draw_label);
}

void qqpcbk(PlotContext* ctx, int segment, double value, double percentage, int* radius, int* offset,
            double* angle, int* xshift, int* yshift, int* draw_segment, int* draw_label) {
  // The first three addresses are those of this function's own copies: a by-address callback that
  // writes to them changes nothing for the caller, while the seven cells are the caller's own.
  qqcbki(ctx, &segment, &value, &percentage, radius, offset, angle, xshift, yshift, draw_segment,
         draw_label);
}

void qqcbwn(PlotContext* ctx, int window, int x, int y, int w, int h) {
  const PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->wincbk) return;
  if (dev->cbkref == 1)
    as_form<WindowCallbackRef>(dev->wincbk)(&window, &x, &y, &w, &h);
  else
    dev->wincbk(window, x, y, w, h);
}

}  // namespace talvek

using namespace talvek;

extern "C" void setcbk(TlvProjectionFunc callback, const char* key) {
  PlotContext* ctx = qqlevl(0, 3, "setcbk");
  if (!ctx) return;
  // Without a match the earlier projection stays and no record is made.
  if (qqkeyw(ctx, "MYPR", 1, key) == 1) qqcbks(ctx, callback, 1);
}

extern "C" void piecbk(TlvPieFunc callback) {
  PlotContext* ctx = qqlevl(1, 3, "piecbk");
  if (!ctx) return;
  qqcbkp(ctx, callback);
  ctx->plots.npiecb = 1;
}

extern "C" void wincbk(TlvWindowFunc callback, const char* key) {
  PlotContext* ctx = qqlevl(1, 3, "wincbk");
  if (!ctx) return;
  // SIZE gives 1 and stores the callback, NOSI gives 2 and clears it, and 0 leaves the stored one
  // alone.
  const int k = qqkeyw(ctx, "SIZE+NOSI", 2, key);
  if (k) qqcbkw(ctx, callback, k);
}
