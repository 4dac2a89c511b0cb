// Services of the 3-D graphics that the simple 3-D figures and the 3-D
// position routines call: user points to box coordinates, the 3-D user
// transformation, the drawing gate, the view projection and the 3-D pen,
// and the shaded cuboid and pyramid.
#pragma once

#include "core/context.h"

namespace talvek {

// User point to box coordinates (the box centred at 0): per axis the
// value (log10 on logarithmic axes) scaled from the 3-D axis limits to the
// box length.
void qqubox(PlotContext* ctx, double x, double y, double z, double* xb, double* yb, double* zb);
// qqubox followed by the 3-D user transformation when it is active: the
// absolute box coordinates of a user point.
void qqpos3(PlotContext* ctx, double x, double y, double z, double* xa, double* ya, double* za);
// Sets up the 3-D user transformation as the identity once (ntr3on).
void qqtr3i(PlotContext* ctx);
// Defaults of the 3-D drawing settings (every tlvini).
void qq3ddf(PlotContext* ctx);

// The parts below belong to the 3-D axis system and its view; they are
// answered by graph3d/view_pending.cpp until the axis system exists.

// Gate before 3-D shaded drawing: 0 go, 1 refused (with its warning).
int qqzbck(PlotContext* ctx, int mode);
// Plot coordinates of an absolute (box) point under the current view.
void qqabs3(PlotContext* ctx, double x, double y, double z, double* xp, double* yp);
// 3-D move-to and draw-to of box points through the view.
void qqmov3(PlotContext* ctx, double x, double y, double z);
void qqdrw3(PlotContext* ctx, double x, double y, double z);
// Exchanges the front and back surface attributes.
void qqswfb(PlotContext* ctx);
// Shaded cuboid centred at a box point with edge lengths in box units;
// pass 1 draws the back-facing side, pass 0 the front.
void qqbox3(PlotContext* ctx, double xc, double yc, double zc, double lx, double ly, double lz, int pass);
// Shaded pyramid (n = 3 or 4 base corners) in the plane z = zc, rising to
// zc + h1, cut from a pyramid of height h2 when h1 < h2.
void qqpyr3(PlotContext* ctx, double xc, double yc, double zc, double side, double h1, double h2, int n,
            int pass);

}  // namespace talvek
