// Colour tables, named colours and colour decoding.
#pragma once

#include "core/context.h"

namespace talvek {

// Table kinds of setvlt.
enum : int { kVltSmal = 0, kVltRain, kVltSpec, kVltGrey, kVltRrai, kVltRspe, kVltRgre, kVltVga, kVltTemp };

// The message of vltfil LOAD for a table file of another layout or cut
// short (the entries it gives are set, the others stay).
constexpr int kVltDamagedMessage = 164;
constexpr const char* kVltDamagedText = "Colour table file is damaged: the entries it lacks are unchanged";

// Loads the colour table of a kind (0..8) with its named colours and
// foreground and background (the work of setvlt).
void qqvltk(PlotContext* ctx, int kind);
// Nearest colour-table index of r, g, b (0..255).
int qqnclr(PlotContext* ctx, int r, int g, int b);
// Components of a colour value as fractions 0..1.
void qqcrgb(PlotContext* ctx, int colour, double* r, double* g, double* b);
// Decodes a colour value for the output: components 0..255 and the index
// (explicit colours get the nearest index on 8-bit outputs; indices get
// their table components on deeper outputs, 0 on 8-bit ones).
void qqcdec(PlotContext* ctx, int colour, int* r, int* g, int* b, int* index);
// "r g b" with components as fractions of three decimals (IPE).
void qqipcl(int r, int g, int b, char* text, int size);
// Sets colour-table entry i (0..255) from components within -xeps .. 1 + xeps
// and sends the table; warning 2 and 1 when a value is out of range.
int qqsind(PlotContext* ctx, int i, double r, double g, double b);
// Explicit colour of three components 0..1, -1 outside the tolerance.
int qqirgb(double r, double g, double b);
// Makes the colour of a name the current colour (the work of color after
// its level check); warning 2 for an unknown name.
void qqcnam(PlotContext* ctx, const char* name);

}  // namespace talvek
