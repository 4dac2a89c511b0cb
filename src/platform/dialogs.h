// Message boxes: a box with an OK button on a real display; headless, the
// caption and text go to standard error, where a user running a script
// sees them.
#pragma once

namespace talvek {

void qqmbox(const char* text, const char* title);

}  // namespace talvek
