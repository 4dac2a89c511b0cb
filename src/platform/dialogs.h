// Message boxes. There is no windowing system behind the library on this
// platform: a message box writes its caption and text to standard error,
// where a user running a script sees it.
#pragma once

namespace talvek {

void qqmbox(const char* text, const char* title);

}  // namespace talvek
