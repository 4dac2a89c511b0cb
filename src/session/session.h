// The plot lifecycle: the start and end of a plot, the parameter defaults
// and the end-of-run protocol.
#pragma once

#include "core/context.h"

namespace talvek {

// Page in plot units and the default axis geometry from the page settings.
void qqpgdf(PlotContext* ctx);
// Names and opens the plot file at tlvini; the level is 0 when it failed.
void qqopfl(PlotContext* ctx);
// Closes the plot file at tlvfin (the record flush done). given_up: the
// format could not write it and has given its warning. A write that failed
// gives warning 36 here, once. A plot file not written whole is removed.
// Returns 1 when the plot file is there, 0 when it is not (or none was
// open).
int qqplcl(PlotContext* ctx, int given_up);
// Applies the parameter defaults (every tlvini, reset "ALL").
void qqdflt(PlotContext* ctx);
// Prints the end-of-run protocol of kind k (0 no plot file, 1 a plot file,
// +10 the error file is open).
void qqprot(PlotContext* ctx, int k);
// The protocol as a message box (window applications).
void qqendw(PlotContext* ctx, int k);
// Patch level of the library, printed after the version number.
int qqpatl();
// Frees every sub-record of a context (the routine behind qqsubf).
void qqsubx(PlotContext* ctx);
// The end of a plot (tlvfin after its level check).
void qqplfn(PlotContext* ctx);
// A context given up with its plot still open (a thread that ends inside a
// plot, thrfin): the plot is ended as tlvfin ends it, with warning 210.
void qqplgv(PlotContext* ctx);

}  // namespace talvek
