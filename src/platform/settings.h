// A small store of the library's installation settings (the data folder),
// kept as "key=value" lines in one file:
//   $TALVEK_CONFIG if set, else $XDG_CONFIG_HOME/talvek/settings,
//   else $HOME/.config/talvek/settings.
#pragma once

#include "core/context.h"

namespace talvek {

// Value of a key into buffer (size + 1 bytes); 0 when it is not stored or
// does not fit. Lines are read whole, however long. A settings path that
// names no regular file (a FIFO, a device) is refused, with warning 36
// naming it when a context is given.
int qqcfgr(const char* key, char* buffer, int size, PlotContext* ctx = nullptr);
// Stores a key (used by the installer), keeping the other lines whole; 0
// on success. Nothing but a regular file (or a link to one) is replaced.
int qqcfgw(const char* key, const char* value);
// Path of the settings file into buffer; 0 when no home folder is known.
int qqcfgp(char* buffer, int size);

}  // namespace talvek
