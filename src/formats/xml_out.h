// Pieces shared by the XML writers (SVG and IPE): numbers written the same
// way in every locale, the national characters, and the collector that
// gathers pen operations into polylines of at most 100 points.
#pragma once
#include <cstdint>
#include <string>

#include "core/context.h"

namespace talvek {

// Appends v with a fixed number of decimals ("%.*f" in the C locale).
void qqxnum(std::string& out, double v, int decimals);
// The longest text of qqxnum with up to 4 decimals (the largest double).
constexpr int kXnumMax = 400;
// Writes the text of qqxnum at p, which has room for kXnumMax bytes, and
// returns its end (not terminated).
char* qqxfix(char* p, double v, int decimals);
// Writes out to the plot file and empties it.
void qqxput(PlotContext* ctx, std::string& out);

// ISO-8859-1 code of the national character with internal code 127..186
// (the order of the national-character list), 0 for every other code.
int qqnatl(int code);

// Receives a finished polyline of n >= 2 points in device coordinates.
using PolylineWriter = void (*)(PlotContext* ctx, const double* x, const double* y, int n);

// The collector of a writer's record: up to 100 points, their count and
// the last point of the last written polyline. Zero-filled it is empty
// with the last point (0, 0).
constexpr int kCollect = 100;
struct PolyCollector {
  double x[kCollect], y[kCollect];
  int32_t n;
  double last[2];
};

// Draw (op 2) or move (op 3) in device coordinates. A draw into an empty
// collector starts at the last point of the last polyline; a full
// collector (100 points) is written and goes on from its last point; a
// move writes what is pending and starts anew.
void qqpcol(PlotContext* ctx, PolyCollector& pc, double u, double v, int op, PolylineWriter write);
// qqpcol with op 2, the draw that only stores its point inline.
inline void qqpcdr(PlotContext* ctx, PolyCollector& pc, double u, double v, PolylineWriter write) {
  if (pc.n > 0 && pc.n < kCollect - 1) {
    pc.x[pc.n] = u;
    pc.y[pc.n] = v;
    ++pc.n;
    return;
  }
  qqpcol(ctx, pc, u, v, 2, write);
}
// Writes what is pending and keeps its last point, so that the next draw
// continues from there.
void qqpcfl(PlotContext* ctx, PolyCollector& pc, PolylineWriter write);
// 1 when every point (plot coordinates, rounded) lies in the clip window.
int qqpcin(const PlotContext* ctx, const double* x, const double* y, int n);

}  // namespace talvek
