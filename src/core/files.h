// The existing-file policy of the files the library writes (plot files,
// pictures, metafiles) with its numbered names (files.cpp).
#pragma once

#include "core/context.h"

namespace talvek {

// 1 when a file (or anything else) of that name exists. A file that exists
// but cannot be read still exists, so no policy ever overwrites it.
int qqfexi(const char* name);

// 1 when the policy DELE may replace what stands at the path: a regular
// file, or a symbolic link to one. Folders, FIFOs, devices, sockets and
// dangling links are never removed.
int qqfrpl(const char* name);

// Applies the existing-file policy (`filmod`) to the name in the buffer
// (257 bytes). 0: the name now in the buffer may be opened. 168, 169 or
// 170: refused, with the text stored by qqcmsg and no warning printed yet;
// 36: a numbered name would not fit into the buffer (never cut into the
// name of another file).
int qqfvrs(PlotContext* ctx, char* name);

}  // namespace talvek
