// Internal routines of the legends: the legend store that every curve and
// area routine calls, the parameter defaults, and the size of the text
// buffer that the script binding lends to the legend routines.
#pragma once

#include "core/context.h"

namespace talvek {

// Records legend entry n (1..80) from the attributes in force: line style
// and dash pattern (-1 when only symbols are drawn), symbol (-1 without
// symbols), thickness, line width, colour, symbol colour and the shading
// pattern when an area routine has drawn (else -1). Does nothing once
// legpat defined the entries.
void qqlgcv(PlotContext* ctx, int n);
// The legend defaults of every tlvini: no legini yet, no curve recorded,
// and the settings of qqlgst.
void qqlgdf(PlotContext* ctx);
// The legend settings that legini leaves alone: type VERT, texts in the
// current colour, one line per text, no background, all lines selected
// (also reset("LEGEND")).
void qqlgst(PlotContext* ctx);
// Size in bytes of the text buffer that the next legend routine of the
// calling thread receives; a negative size (the state after each call)
// means that the caller's buffer holds the lines that legini was given.
// A buffer smaller than the lines it must hold gives warning 17 and the
// routine leaves it alone.
void qqlgbf(long long size);
// 1 after warning 15 (no legini in this plot) or 17 (a buffer too small
// for the legend lines), else 0: the checks of routines that read the
// legend buffer.
int qqlgus(PlotContext* ctx, const char* buf);

}  // namespace talvek
