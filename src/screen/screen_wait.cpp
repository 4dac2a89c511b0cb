// The end of a screen plot with its wait, the window procedure, the wait
// between pages, the screen update, sendmb and the window callback.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/context.h"
#include "core/core.h"
#include "pixels/callbacks.h"
#include "pixels/pixel_device.h"
#include "screen/windows.h"

namespace talvek {

namespace {

// What the window system says when a wait finds no event: a message line
// of the calling thread.
void say(const char* line) {
  if (PlotContext* ctx = qqgctx()) qqwmsg(ctx, -1, line);
}

// Runs the message loop of the calling thread until the quit message.
void message_loop() {
  WinEvent ev;
  while (qqxget(&ev, say)) qqxdsp(ev);
}

// Scroll offset of a scrollable external window: the bar positions run
// over 0..100.
void scroll_offset(const WindowSlot& s, int* sx, int* sy) {
  *sx = *sy = 0;
  // The offset is the bar's share of the part that does not fit: a picture 1000 wide in a client
  // area of 600 with hpos 50 gives 50 * 400 / 100 = 200. A client area larger than the picture
  // would give a negative offset, which is cut to 0.
  if (!s.scroll) return;
  *sx = std::max(0, s.hpos * (s.bw - s.clw) / 100);
  *sy = std::max(0, s.vpos * (s.bh - s.clh) / 100);
}

// Copies every open slot's surface (with store) and every kept picture to
// its window; only those of window `only` when it is not 0.
void present(PixelDevice* dev, int64_t only) {
  WindowTable* t = dev->wintab;
  // Kept pictures come before the test of store, so they are redrawn even when the slots have no
  // backing.
  for (int i = 0; i < dev->nkept; ++i) {
    const KeptWindow* k = dev->kept[i];
    if (!k || (only && k->win != only)) continue;
    WindowSlot view{};
    view.scroll = k->scroll;
    view.bw = k->bw;
    view.bh = k->bh;
    view.clw = k->clw;
    view.clh = k->clh;
    int sx, sy;
    scroll_offset(view, &sx, &sy);
    qqwblt(dev, k->win, k->surf, k->srow, k->srgba, k->bw, k->bh, sx, sy);
  }
  if (!t->store) return;
  for (const WindowSlot& s : t->slot) {
    if (!s.open || !s.surf || (only && s.id != only)) continue;
    int sx, sy;
    scroll_offset(s, &sx, &sy);
    qqwblt(dev, s.id, s.surf, s.srow, s.srgba, s.bw, s.bh, sx, sy);
  }
}

// The slot of a window, -1 when none.
int slot_of_window(const WindowTable* t, int64_t win) {
  // The open flag has to be tested too: release_slot clears it but leaves the id, so a closed slot
  // can still name a destroyed window.
  for (int i = 0; i < 8; ++i)
    if (t->slot[i].open && t->slot[i].id == win) return i;
  return -1;
}

// The right button, the chosen key, a resize during the wait, sendmb.
int end_of_wait(PixelDevice* dev, int64_t win) {
  WindowTable* t = dev->wintab;
  if (win != t->hwnd) return 0;
  t->key = 6;
  if (t->loop) return 1;  // the cursor routines handle the button themselves
  const bool own = !t->external;
  // A page wait just leaves its loop and keeps the windows. At the end of a plot, mode 0 closes
  // them all, and mode 1 leaves the loop with them open. In other modes the button does no more
  // than set the key.
  if (t->pagewait) {
    qqxqut();
  } else if (t->wmode == 0 && own) {
    qqwend(dev);
  } else if (t->wmode == 1 && own && t->waiting) {
    qqxqut();
  }
  return 1;
}

}  // namespace

int qqwprc(const WinEvent& ev) {
  PlotContext* ctx = qqgctx();
  if (!ctx) return 0;
  PixelDevice* dev = qqwsta(ctx, 2);
  if (!dev) return 0;
  WindowTable* t = dev->wintab;
  // While a cursor routine runs, its handler sees the event first; a nonzero result keeps it from
  // the cases below.
  if (t->loop && t->csrevt && t->csrevt(ctx, ev)) return 1;
  switch (ev.kind) {
    case kEvCreate:
      // For an external window qqwopn calls qqwbmc itself, so it is left out here.
      if (!t->external && t->creating) qqwbmc(ctx, ev.win);
      return 1;
    case kEvDestroy:
      // This is how qqwend ends a wait: it clears hwnd only after the current window is destroyed,
      // so the number still matches here.
      if (ev.win == t->hwnd && (t->waiting || t->pagewait)) qqxqut();
      return 1;
    case kEvSize: {
      const int i = slot_of_window(t, ev.win);
      if (i < 0) return 1;
      WindowSlot& s = t->slot[i];
      s.clw = ev.a;
      s.clh = ev.b;
      if (i == t->cur) {
        t->clw = ev.a;
        t->clh = ev.b;
      }
      // cbw and cbh hold the last size noted, at first the opening size, so a repeated size event
      // does not trigger the callback again.
      if (s.cbw == ev.a && s.cbh == ev.b) return 1;
      s.cbw = ev.a;
      s.cbh = ev.b;
      if (dev->wincbk) {
        const ScreenMetrics m = qqxmtg();
        s.cbx = s.x + m.framew;
        s.cby = s.y + m.caption + m.frameh - 1;
        // Stored as the window number 1..8, since 0 means that nothing is pending for qqwcbk.
        dev->moved = i + 1;
        if (t->waiting) t->sizewait = 1;
      }
      return 1;
    }
    case kEvPaint:
      present(dev, ev.win);
      return 1;
    case kEvClose: {
      const int i = slot_of_window(t, ev.win);
      // A window without an open slot is destroyed alone, and the table stays as it is.
      if (i < 0) {
        qqxdes(ev.win);
        return 1;
      }
      // Closing the device's own window takes all the others with it.
      if (i == t->devslot)
        qqwend(dev);
      else
        qqwcls(ctx, i + 1);
      return 1;
    }
    case kEvKeyDown:
      // The subtraction needs consecutive arrow key codes beginning with the left one, which gives
      // 1.
      if (ev.a == kKeyLeft || ev.a == kKeyUp || ev.a == kKeyRight || ev.a == kKeyDown || ev.a == kKeyEscape)
        t->key = ev.a == kKeyEscape ? 27 : ev.a - kKeyLeft + 1;
      if (!t->loop && ((ev.a == kKeyReturn && t->wkey == 1) || (ev.a == kKeyEscape && t->wkey == 2))) {
        // In mode NOMB the chosen key is the one way besides closing: it
        // ends the wait and leaves the windows open.
        if (t->wmode == 5 && ev.win == t->hwnd && t->waiting)
          qqxqut();
        else
          end_of_wait(dev, ev.win);
      }
      return 1;
    case kEvChar:
      if (ev.win != t->hwnd) return 0;
      t->key = ev.a;
      return 1;
    case kEvHScroll:
    case kEvVScroll: {
      const int i = slot_of_window(t, ev.win);
      if (i < 0) return 1;
      WindowSlot& s = t->slot[i];
      int& pos = ev.kind == kEvHScroll ? s.hpos : s.vpos;
      int p = pos;
      switch (ev.a) {
        case 0: p -= 1; break;   // line up / left
        case 1: p += 1; break;   // line down / right
        case 2: p -= 10; break;  // page
        case 3: p += 10; break;
        case 4: case 5: p = ev.b; break;  // thumb
        case 6: p = 0; break;    // start of the range
        case 7: p = 100; break;  // end of the range
        default: break;
      }
      // A page step from 95 gives 105 and is held at 100; a second one changes nothing and so
      // causes no redraw.
      p = std::clamp(p, 0, 100);
      if (p != pos) {
        pos = p;
        qqwupd(ctx);
      }
      return 1;
    }
    case kEvLeftDown:
      if (ev.win != t->hwnd) return 0;
      t->key = 5;
      return 1;
    case kEvRightUp:
      return end_of_wait(dev, ev.win);
    case kEvExitSize:
      if (!t->sizewait) return 0;
      t->sizewait = 0;
      // The resize is finished, so a right button event is sent to end the wait in the usual way.
      qqxsnd(ev.win, kEvRightUp, 0, 0);
      return 1;
    default:
      return 0;
  }
}

void qqwfin(PlotContext* ctx, int code) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->wintab) return;
  WindowTable* t = dev->wintab;
  // The last digit of code is the mode; the rest is the key, or in mode 4 the delay in
  // milliseconds. So 15 gives mode 5 with wkey 1 (RETURN), and 20004 gives mode 4 with a delay of
  // 2000, shown as 2 seconds.
  t->wmode = static_cast<uint8_t>(code % 10);
  int delay = 0;
  if (t->wmode == 4)
    delay = code / 10;
  else
    t->wkey = static_cast<uint8_t>(code / 10);
  qqwvec(ctx, 0, 0, 3);
  qqwflg(dev);
  present(dev, 0);
  // end_of_wait accepts the button only in the current window, so the device's window is selected
  // before the wait begins.
  if (t->cur != t->devslot && t->slot[t->devslot].open) qqwsel(ctx, t->devslot + 1);
  if (t->hwnd) {
    qqxcle(t->hwnd, 1);
    qqxfoc(t->hwnd);  // events without a window number go to it
  }
  WindowSlot& cur = t->slot[t->cur];
  if (cur.open && !cur.title && !cur.external) {
    char title[96];
    qqwnam(title, t->cur + 1, dev->opengl);
    const char* suffix = nullptr;
    char delayed[64];
    if (code == 2) {
      suffix = "";
    } else if (t->wmode == 4) {
      std::snprintf(delayed, sizeof delayed, " / Delay time %d seconds", delay / 1000);
      suffix = delayed;
    } else if (t->wkey == 0) {
      suffix = t->wmode == 5 ? "" : " / Click MB2 to continue ...";
    } else if (t->wkey == 1) {
      suffix = t->wmode == 5 ? " / Press RETURN to continue ..." : " / Click MB2 or RETURN to continue ...";
    } else {
      suffix = t->wmode == 5 ? " / Press ESC to continue ..." : " / Click MB2 or ESC to continue ...";
    }
    qqscat(title, suffix, sizeof title);
    qqxtit(cur.id, title);
  }
  if (t->store && t->external)
    for (int i = 0; i < 8; ++i)
      if (t->slot[i].open && t->slot[i].external) {
        qqwkpt(dev, i);
        t->slot[i].open = 0;
      }
  t->creating = 0;
  if (t->wmode != 2 && !t->external) {
    // Must be set before qqwend below, because the destroy event asks for the quit only during a
    // wait.
    t->waiting = 1;
    // With no visible window there is nothing to click, so the plot ends at once as in mode 3.
    if (t->wmode == 3 || !t->show || (t->slot[t->cur].open && t->slot[t->cur].hidden)) {
      qqwend(dev);
      qqxqut();
    } else if (t->wmode == 4) {
      qqxslp(delay);
      qqwend(dev);
      qqxqut();
    }
    // Also entered when the quit has already been requested: the loop consumes it, so it cannot
    // cut short a later wait.
    message_loop();
    t->waiting = 0;
  } else {
    // Without a wait the windows stay on the display, but qqwqry no longer reports them as open.
    for (WindowSlot& s : t->slot)
      if (s.open && !s.external) s.closed = 1;
  }
  // No last digit can be 10, so a later right button matches no mode in end_of_wait.
  t->wmode = 10;
}

void qqwcbk(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->wincbk || dev->moved == 0 || !dev->wintab) return;
  const int n = dev->moved;
  // Cleared before the call, so a resize that arrives during the callback is kept for the next
  // one.
  dev->moved = 0;
  const WindowSlot& s = dev->wintab->slot[n - 1];
  qqcbwn(ctx, n, s.cbx, s.cby, s.cbw, s.cbh);
}

void qqwnpg(PlotContext* ctx) {
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->wintab) return;
  WindowTable* t = dev->wintab;
  WindowSlot& s = t->slot[t->cur];
  if (!s.open) return;
  char name[64];
  qqwnam(name, t->cur + 1, 0);
  char title[96];
  qqscpy(title, name, sizeof title);
  qqscat(title, " / Click MB2 for next page ...", sizeof title);
  qqxtit(s.id, title);
  qqwflg(dev);
  present(dev, 0);
  if (!t->show || s.hidden) return;
  qqxfoc(s.id);
  t->pagewait = 1;
  message_loop();
  t->pagewait = 0;
  // The slot is looked up again because events handled in the wait may have closed the window or
  // made another one current.
  WindowSlot& now = t->slot[t->cur];
  if (now.open && now.id) qqxtit(now.id, now.title ? now.title : name);
}

void qqwupd(PlotContext* ctx) {
  if (!ctx) return;
  PixelDevice* dev = ctx->ptr.pwin;
  if (!dev || !dev->wintab) return;
  WindowTable* t = dev->wintab;
  bool any = false;
  for (const WindowSlot& s : t->slot) any = any || s.open;
  for (int i = 0; i < dev->nkept; ++i) any = any || dev->kept[i];
  if (!any) return;
  qqwflg(dev);
  WinEvent ev;
  while (qqxpek(&ev)) {
    qqxdsp(ev);
    // The paint case of qqwprc has already copied the pictures of that window; events behind it
    // stay queued.
    if (ev.kind == kEvPaint) return;
  }
  present(dev, 0);
}

void qqwsmb(PlotContext* ctx) {
  PixelDevice* dev = ctx ? ctx->ptr.pwin : nullptr;
  if (!dev || !dev->wintab) return;
  WindowTable* t = dev->wintab;
  if (!t->ready || !t->slot[t->cur].open) return;
  // Takes the same path as a real click, so it also sets the key to 6 and obeys the current wait
  // mode.
  qqxsnd(t->hwnd, kEvRightUp, 0, 0);
}

}  // namespace talvek
