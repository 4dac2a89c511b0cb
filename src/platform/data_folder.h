// The data folder of the library: maps, fonts, logos and the dialogs'
// font are read from it (data_folder.cpp).
#pragma once

#include "core/context.h"

namespace talvek {

// The data folder: the variable TALVEK (selector "TLVENV" or "TALVEK") or
// another variable named by the selector, then the stored path, then the
// installed data folder. The buffer holds size + 1 bytes. A variable
// longer than size is refused (as if not set), with warning 36 naming it
// when a context is given; so is a settings file that is no regular file.
void qqinst(const char* selector, char* buffer, int size, PlotContext* ctx = nullptr);
// The data folder as the map, font and logo readers use it.
void qqdata(PlotContext* ctx, char* buffer, int size);
// The data folder without the stored path: the variable TALVEK, else the
// folder given with tlvenv, else the installed data folder (the search of
// TrueType files).
void qqdatn(PlotContext* ctx, char* buffer, int size);

}  // namespace talvek
