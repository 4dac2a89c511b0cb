// A small store of the library's installation settings (the data folder),
// kept as "key=value" lines in one file:
//   $TALVEK_CONFIG if set, else $XDG_CONFIG_HOME/talvek/settings,
//   else $HOME/.config/talvek/settings.
#pragma once

namespace talvek {

// Value of a key into buffer (size + 1 bytes); 0 when it is not stored.
int qqcfgr(const char* key, char* buffer, int size);
// Stores a key (used by the installer); 0 on success.
int qqcfgw(const char* key, const char* value);
// Path of the settings file into buffer; 0 when no home folder is known.
int qqcfgp(char* buffer, int size);

}  // namespace talvek
