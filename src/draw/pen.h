// The pen: every line of the library passes this buffer of up to 100
// points, which is flushed through clipping to the device switch.
#pragma once

#include "core/context.h"

namespace talvek {

// Move-to and draw-to in plot coordinates (origin offset added; dashes and
// parallel offsets applied).
void qqmove(PlotContext* ctx, double x, double y);
void qqdraw(PlotContext* ctx, double x, double y);
// Draw-to through n points in turn: what n calls of qqdraw draw.
void qqdrwn(PlotContext* ctx, const double* x, const double* y, int n);
// Move and draw in absolute plot coordinates: no origin, dashes or offsets.
void qqmova(PlotContext* ctx, double x, double y);
void qqdrwa(PlotContext* ctx, double x, double y);
// As qqdrwa, keeping a point equal to the last one.
void qqdrwk(PlotContext* ctx, double x, double y);
// Draws what the buffer holds; nothing when it is empty.
void qqflsh(PlotContext* ctx);
// Segment callback: absolute move to the first point, draw to the second.
void qqsgab(PlotContext* ctx, const double x[2], const double y[2]);
// Line between integer plot points; restores a colour the dashes changed.
void qqline(PlotContext* ctx, int nx1, int ny1, int nx2, int ny2);
// Closed outline through n points.
void qqpoly(PlotContext* ctx, const double* x, const double* y, int n);

// Clipping: 0 inside, 1 outside the clip rectangle or circle.
int qqclpt(PlotContext* ctx, double x, double y);
// Clips one segment and outputs its visible part.
void qqclsg(PlotContext* ctx, double x1, double y1, double x2, double y2);
// Outputs one visible segment: mode -1 nothing, 1 device move first, 0 draw only.
void qqsegd(PlotContext* ctx, double x1, double y1, double x2, double y2, int mode);
// Round cap: arc of radius r around (cx, cy) from the left corner of the
// travel direction `angle` to the right one, continuing from (x, y).
void qqcapr(PlotContext* ctx, double cx, double cy, double r, double angle, double* x, double* y);

// atan2 with the library's rule for nearly vertical directions.
double qqatan(double y, double x);
// x on the line through two points at height y, and y at abscissa x.
double qqxaty(double x1, double y1, double x2, double y2, double y);
double qqyatx(double x1, double y1, double x2, double y2, double x);

// Resets the dash state to the start of the pattern.
void qqltrs(PlotContext* ctx);

}  // namespace talvek
