// Internal routines of the library core: the entry protocol, warnings and
// message output, keyword options, bounded text and number formatting, the
// conversion of doubles to integers, dates and the clock.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

#include "core/context.h"

namespace talvek {

// ---- Entry protocol -------------------------------------------------------

// Level check of a public routine: finds or creates the caller's context,
// records the routine name and returns the context when
// min <= nlevel <= max; otherwise warns (warning 3) and returns null.
PlotContext* qqlevl(int min, int max, const char* name);
// Check of parameter routines: never null; warns outside levels 1..3, and
// the caller stores its value anyway.
PlotContext* qqpctx(const char* name);
// 1 with warning 2 when value < low, or when low <= high and value > high.
int qqrang(PlotContext* ctx, int value, int low, int high);
// 1 with warning 2 when the date is not valid.
int qqchdt(PlotContext* ctx, int day, int month, int year);

// ---- Warnings and messages ------------------------------------------------

constexpr int kLineMax = 132;  // length of a message line

void qqwarn(PlotContext* ctx, int number);
// number >= 0: counted warning with the text; number < 0: an uncounted
// message line that is printed even when warnings are off.
void qqwmsg(PlotContext* ctx, int number, const char* text);
void qqwint(PlotContext* ctx, int number, int value);
void qqwstr(PlotContext* ctx, int number, const char* value);
// Warning `number` for a file that could not be opened, with the file's
// name and the system's reason for errno value err as its text value
// ("out/x.pdf: No such file or directory"; the name alone when err is 0).
void qqwfil(PlotContext* ctx, int number, const char* name, int err);
// Text of the next warning numbered above 100.
void qqcmsg(PlotContext* ctx, const char* text);
// Opens the error file when messages are redirected and it is not open.
void qqerrf(PlotContext* ctx);
// Writes a line to the console: the process's standard output, or the
// writer that the embedding program installed with qqconh. While the
// calling thread holds the library lock (qqlock) the text is kept and
// handed to that writer when the lock is given back, so that the writer
// may wait for locks of its own (an interpreter lock) without holding ours.
void qqcons(const char* text);
// Installs the console writer (none: the process's standard output). The
// writer takes a complete text, one or more lines, and returns false when
// it could not take it; the text then goes to standard output.
using ConsoleWriter = bool (*)(const char* text);
void qqconh(ConsoleWriter writer);
// Hands the console text kept while the library lock was held to the
// writer; qqlock calls it when the calling thread gives the lock back.
void qqconf();
// Sends message text to the message stream (the error file, or a stream of
// `unit`), or to the console when none is set. Text that the stream does
// not take (a full disk) goes to standard error: messages are never lost
// silently.
void qqmout(PlotContext* ctx, const char* text);
// Text of warning `number` (1..58 built in, above 100 the stored text).
const char* qqwtxt(PlotContext* ctx, int number);

// ---- Keyword options ------------------------------------------------------

// Position 1..n of the user string's first four characters (upper-cased,
// blank-padded) in a list of four-character keys joined by '+'; 0 with
// warning 2 when none matches.
int qqkeyw(PlotContext* ctx, const char* list, int n, const char* user);
// The same match without the warning (0 when none matches), for options
// that are tried against more than one list or have a fallback.
int qqkeyq(const char* list, int n, const char* user);
// The keyword of a user string: its first `width` characters with a..z
// upper-cased, padded with blanks to `width` and terminated (key holds
// width + 1 bytes). Returns the number of characters taken from the string.
int qqkeyu(const char* user, char* key, int width = 4);

// ---- Bounded text ---------------------------------------------------------

// Copies at most max characters and terminates (dest holds max + 1 bytes).
int qqscpy(char* dest, const char* src, int max);
// Appends while the length stays within max, then terminates.
int qqscat(char* dest, const char* src, int max);
// Integer value of the n-th word of a line.
int qqwrdi(const char* line, int n);

// ---- Numbers to text ------------------------------------------------------

int qqfcha(double value, int decimals, char* buf, int size, int width);
// The text of fcha and flen: qqfcha's fixed-point text when it has at most
// size - 1 characters, else the exponent form "1.50E120" (as the labels of
// the FEXP format write it) with as many of the decimals as fit. Returns
// the length.
int qqfchn(double value, int decimals, char* buf, int size);
// Fixed-point text of the integer v read with d decimals, with a minus sign
// when asked: "12.34" for 1234 and 2, "0.05" for 5 and 2, "7." for 7 and 0.
// out has room for 24 + d bytes; returns the length (not terminated).
int qqfixt(uint64_t v, int d, bool minus, char* out);
int qqicha(int value, char* buf, int size, int width, int zero);
void qqcatf(char* dest, double value, int decimals, int max);
int qqcati(char* dest, int value, int max);
// Digit grouping of a formatted number; sep holds the decimal character,
// the group character ('0' none) and the leading character ('0' none).
void qqngrp(char* number, int max, int length, const char* sep);

// ---- Conversion to integers -----------------------------------------------

// The one conversion of a double to an integer in the library: truncation
// toward zero, saturated at lo and hi (by default the range of the type),
// so that no value is ever converted that the type cannot hold. A value
// that is not a number gives 0 (or the limit nearer to 0 when 0 lies
// outside lo..hi); infinities give the limits. Callers that mean a rounded
// value round first (std::floor(v + 0.5), std::round).
template <typename Int = int>
constexpr Int saturate_int(double v, Int lo = std::numeric_limits<Int>::min(),
                           Int hi = std::numeric_limits<Int>::max()) {
  if (v != v) return lo > 0 ? lo : (hi < 0 ? hi : 0);
  if (v <= static_cast<double>(lo)) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<Int>(v);
}

// ---- The internal character set (charset.cpp) ----------------------------

// Unicode code point of an internal code 32..264, 0 for other codes.
int qqicuc(int code);
// Internal code of a Unicode code point, 0 when the set lacks it (Đ and đ
// give the codes of Ð and ð).
int qqucic(int u);

// ---- Small value routines -------------------------------------------------

void qqunpk(int word, int* low, int* high);
void qqrgbs(int packed, int* red, int* green, int* blue);
intptr_t qqwhdl(int id);
void qqrotp(double* x, double* y, int n, double s, double c);

// ---- Files --------------------------------------------------------------

// Opens a file for writing (the mode of fopen) with an output buffer of
// 64 KiB, allocated into *buffer (without memory, the C library's own).
FILE* qqfopw(const char* name, const char* mode, char** buffer);
// Closes a file opened by qqfopw, when open, and frees its buffer; both
// pointers become null. Returns false when a write or the close failed.
bool qqfclw(FILE** file, char** buffer);
// Closes a file that the library has created and written (buffer may be
// null for a file of plain fopen). When a write or the close failed, or
// the writer says so (`failed`), the file is removed, as long as `name`
// still names that very file, and the answer is false: a file that was not
// written whole is not left behind.
bool qqfcld(FILE** file, char** buffer, const char* name, bool failed);
// Reader of the 16-bit big-endian words of a binary CGM file, in blocks of
// 40 words: start it zero-filled with the stream in fp.
struct CgmWordReader {
  FILE* fp;
  uint16_t words[40];
  int count;  // words of the last block
  int next;   // the next of them to give
};
// Next word of the file; false at the end of the file (no word is given: a
// short last block never hands out words that were not read, and an odd
// last byte is no word).
bool qqcgmr(CgmWordReader* reader, int* word);

// ---- The page -------------------------------------------------------------

// Page y coordinate of a script in the library's top-left convention.
inline int qqypag(PlotContext* ctx, int ny) {
  const CoreArea& c = ctx->core;
  if (c.npgorg == 0 || c.nnoflp == 1) return ny;
  return c.npagy - ny;
}

// ---- Dates and the clock --------------------------------------------------

// The current time: SOURCE_DATE_EPOCH when it is set (reproducible files),
// else the system clock.
std::time_t qqnow();
// Broken-down current time: UTC under SOURCE_DATE_EPOCH, else local time.
void qqnowtm(std::tm* out);
const char* qqdate();  // "dd.mm.yyyy"
const char* qqtime();  // "hh:mm:ss"
int qqmday(int month, int year);
int qqleap(int year);

}  // namespace talvek
