// Filled contours drawn band by band: the pieces of a cell crossing one
// level (shared with the cell method of contour_fill.cpp), the cut lines
// between the pieces of the two bands derived from them, and the band
// regions traced over a whole grid and handed to the output as one region
// of rings per band.
#pragma once
#include <cstdint>

#include "core/context.h"

namespace talvek {

// Point codes of the pieces of a cell that crosses one level: the rotated
// corners P0..P3 and the crossings Eab on the segments between them and the
// centre M.
enum : uint8_t { P0, P1, P2, P3, E01, E03, E0M, E12, E1M, E23, E2M, E3M, kPoints };
inline constexpr uint8_t kEnd = 255;

// Pieces of the lower and the upper band by the centre (high/low) and
// whether P2 and P3 are high; each piece ends with kEnd, each list with two.
struct CellCase {
  uint8_t lower[24];
  uint8_t upper[24];
};
// Index: (centre high ? 0 : 4) + (P2 high ? 0 : 2) + (P3 high ? 0 : 1).
extern const CellCase kCases[8];
// The two ends of each point code (0..3 the corners P0..P3, 4 the centre M).
extern const uint8_t kEnds[kPoints][2];

// The boundary between the pieces of the lower and those of the upper band
// of one case: one polyline (two in saddle cells) from a crossing on a cell
// side through one to three crossings on the spokes to another crossing on
// a cell side, as point codes.
struct CellCut {
  int lines;      // 1 or 2 (0: the table was not consistent)
  int length[2];  // points of each line (3 to 5)
  uint8_t code[2][5];
};
// The cut lines of case k (0..7), derived from the pieces in kCases: the
// sides that a piece of the lower and a piece of the upper band share.
const CellCut& qqcfcu(int k);

// Draws the bands of a rectangular grid x[n], y[m] with values z (n x m)
// as one region per band through the output's rings operation: band b
// (0..nlev) of the sorted levels lev is drawn in colour colour[b] (skipped
// when -1), stroked when stroke is 1. The caller has checked the output and
// the drawing state; this routine checks the grid (finite, monotonic,
// inside the clip window, no cell crossing two levels) and traces it
// before anything is drawn. Returns -1 when nothing was drawn (the path
// does not apply, no memory, or the output refused the first band): the
// caller draws by the cell method. Otherwise returns the number of bands
// that the output refused later and sets refused[b] = 1 for each
// (refused has nlev + 1 entries); the caller fills those otherwise.
int qqcfbr(PlotContext* ctx, const double* x, const double* y, const double* z, int n, int m, const double* lev,
           int nlev, const int* colour, int stroke, uint8_t* refused);

// For tests only: 0 turns the band regions off (every grid is drawn by the
// cell method), 1 on (the default). Returns the previous setting.
int qqcfbt(int on);
// Whether the band regions are on.
bool qqcfbo();

}  // namespace talvek
