// Item lists of the headless list and drop-down controls (count, removal)
// and the question box with Yes and No buttons, answered from the queue of
// answers (script word `answer yes` or `answer no`).
#pragma once
#include <cstdint>

namespace talvek {

// Number of items of a list or drop-down list (0 for other controls).
int qqxwli(int64_t h);
// Removes every item; the selection becomes none.
void qqxwlr(int64_t h);
// Removes item k (0-based); a selection after it moves up with it, a
// selection of it becomes none.
void qqxwld(int64_t h, int k);
// A box with Yes and No buttons: the next queued answer "yes" or "no"
// (any case) presses that button; without one the default button is
// pressed, as the Enter key would (another answer stays queued for the
// dialog it belongs to). Logged in the transcript. Returns 1 for Yes, 0
// for No.
int qqxwyn(const char* caption, const char* text, int default_yes);

}  // namespace talvek
