// The geometry of the screen windows 1..8 as the context keeps it: scale,
// position and size, page. The window routines save it when a window is
// opened and take it back when a window becomes current again.
#pragma once

namespace talvek {

struct PlotContext;

// Saves the scale, the window geometry (nwinrc) and the page of the
// context as those of window n (1..8). The screen output calls it for the
// device's own window when it opens, opnwin for every further window.
void qqwnsv(PlotContext* ctx, int n);
// The context takes the saved scale, geometry and page of window n, and
// the clip rectangle reaches to the edges of that page.
void qqwntk(PlotContext* ctx, int n);

}  // namespace talvek
