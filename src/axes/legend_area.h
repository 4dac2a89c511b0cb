// Fields of PlotContext owned by the legends: the legend settings and the
// table of legend entries that curves, bars and other area routines record.
#pragma once
#include <cstdint>

namespace talvek {

constexpr int kLegendEntries = 80;    // entries (curves, lines of a legend)
constexpr int kLegendMaxChars = 256;  // characters of one legend line
constexpr int kLegendTitleMax = 80;   // characters of the title (legtit)
constexpr int kLegendSelect = 30;     // lines of a legsel list

struct LegendArea {
  int32_t nlgini;      // 1 after legini (0 at every tlvini)
  int32_t nlglin;      // lines of the text buffer 1..80
  int32_t nlgnch;      // characters per line 1..256
  int32_t nlgclr;      // 1 = texts in the entry colours (legclr)
  int32_t nlgpat;      // 1 once legpat defined an entry
  char clgdef[kLegendEntries + 1];  // '1' for lines defined by legpat, blank otherwise
  int32_t nlgaut;      // 1 = position by number, 0 = the position of legpos
  int32_t nlgpos[2];   // legpos position
  int32_t nlgmix;      // 1 = multi-line texts (mixleg)
  int32_t nlgtyp;      // 0 VERT, 1 HORI, 2 TABL
  int32_t nlgtbn;      // TABL column count
  int32_t nlgtbo;      // TABL filling order: 0 VERT, 1 HORI
  int32_t nlgbgd;      // background colour, -1 none
  int32_t nlgsln;      // selected lines: -1 all, n >= 0 the first n entries of nlgsel
  int32_t nlgsel[kLegendSelect];
  // Layout factors PATT, MARG, LINE, SYMB, HSPA, DIST (negative: plot units).
  double xlgpat, xlgmrg, xlglin, xlgsym, xlghsp, xlgdst;
  char clgtit[kLegendTitleMax + 1];  // title; blank: no title line
  int32_t nlgncv;      // highest entry recorded by a curve
  int32_t nlgmxw, nlgmxh;  // largest legend size computed by leglin
  int32_t nlgbwd;      // width of the block of entries (nxlegn)
  int32_t nlgtwd;      // 1 once nxlegn found the title wider than the entries

  // The entries, one element per curve or line number - 1.
  int32_t nlgept[kLegendEntries];  // shading pattern; -1 = a line/symbol sample
  int32_t nlgelt[kLegendEntries];  // line style 0..7, -1 = no line
  int32_t nlgecl[kLegendEntries];  // colour
  int32_t nlgeth[kLegendEntries];  // curve thickness (passes of the line sample)
  int32_t nlgewd[kLegendEntries];  // line width
  int32_t nlgesy[kLegendEntries];  // symbol, -1 = none
  int32_t nlgeds[kLegendEntries][11];  // dash pattern: count, then up to 10 lengths
  int32_t nlgedc[kLegendEntries][11];  // dash colours: count, then up to 10 colours
  int32_t nlgesc[kLegendEntries];  // symbol colour, -1 = the current colour
};

}  // namespace talvek
