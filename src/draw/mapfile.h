// Map data files: the opener of the data sets and the readers of the three
// forms of map data (the little-endian value stream of the built-in files,
// shoreline and river polygons, and text map files). Every reader checks
// counts and lengths against what the file holds, so a truncated or corrupt
// file ends with message 119 instead of a read beyond its end.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/context.h"

namespace talvek {

// Opens map data set `number` (0..17 built-in maps, 21..24 shorelines or
// rivers of four resolutions, 25 the user map file); null with warning 36.
FILE* qqopmf(PlotContext* ctx, int number);
// Reads up to n items of 4 bytes; 1 when the end of the file was reached.
int qqrdi4(PlotContext* ctx, void* buffer, int n, FILE* fp);
// Message 119 "Read error" (a map file that ends early or is corrupt).
void qqmrer(PlotContext* ctx);

// ---- Built-in map files: 32-bit little-endian values in blocks of 20 ------

// Values of the stream: >= 0 halves of coordinate pairs (thousandths of a
// degree, longitude + 180 and latitude + 90), -1000 skipped, -9000 the end,
// other negative values separators.
constexpr int kMapBlock = 20;
constexpr int32_t kMapSkip = -1000;
constexpr int32_t kMapEnd = -9000;
// Largest values of a longitude (+ 180) and a latitude (+ 90).
constexpr int32_t kMapStreamLon = 360000;
constexpr int32_t kMapStreamLat = 180000;

struct MapStream {
  FILE* fp = nullptr;
  int32_t block[kMapBlock] = {};
  int pos = kMapBlock;    // next value of the block
  int32_t first = 0;      // value held in the first coordinate slot
  bool half = false;      // a first half is pending
  bool done = false;
  bool damaged = false;   // message 119 was given
};

// What qqmsnx found.
enum MapStreamItem : int { kMapItemEnd = 0, kMapItemPoint = 1, kMapItemSeparator = 2 };

// Starts reading the stream of an open file.
void qqmsop(MapStream* s, FILE* fp);
// Next item: a point (lon, lat in degrees), a separator with the identifier
// of the polygon that follows it (the value in the first coordinate slot
// divided by 1000 and rounded), or the end. A block that the end of the file
// cuts short is not used; a stream that ends without the end mark and a
// point beyond the globe (left out) give message 119, once per stream.
int qqmsnx(PlotContext* ctx, MapStream* s, double* lon, double* lat, int* id);

// ---- Shoreline and river files: big-endian polygon records ---------------

struct GshhsFile {
  FILE* fp = nullptr;
  const unsigned char* data = nullptr;  // the file's bytes from where reading began
  long long pos = 0;   // next byte of data
  long long left = 0;  // bytes not yet read
  int points = 0;      // points of the current polygon not yet read
  int polygons = 0;    // headers read
  bool bad = false;    // a point beyond the globe ended the reading
};

// The bytes of the shoreline file read last in a plot: a second pass over
// the same file (the fill, then the coastlines, or a repetition) takes them
// from here instead of reading the file again. Kept in DrawArea::pmapfc,
// freed at the end of the plot (qqmfcx).
struct MapFileCache {
  unsigned long long dev = 0, ino = 0;
  long long size = 0, mtime_s = 0, mtime_ns = 0;
  bool keyed = false;  // false: the bytes of a stream that cannot be told again
  unsigned char* data = nullptr;
  long long len = 0;
};
// Frees the cached map file bytes of the context.
void qqmfcx(PlotContext* ctx);

// Levels a polygon header may give (1 land .. 4 pond; river and border
// files use more classes), and the bounds of coordinates in millionths of a
// degree (longitudes may run on to 720 degrees).
constexpr int kGshhsLevels = 15;
constexpr int32_t kGshhsLat = 90000000;
constexpr int32_t kGshhsLon = 360000000;

struct GshhsHeader {
  int id = 0, n = 0, level = 0, version = 0;
  double west = 0, east = 0, south = 0, north = 0;  // degrees
};

// Starts reading an open file from where it stands: its bytes are read
// whole into the context's map file cache (or taken from there when the
// same unchanged file was read last), so that skipping a polygon costs no
// file access. An empty g (no bytes) when they cannot be read.
void qqgsop(PlotContext* ctx, GshhsFile* g, FILE* fp);
// Next polygon header; skips the unread points of the previous one. 1 with
// the header, 0 at the end of the file, -1 after message 119 when the file
// holds no polygon, or the header is cut short, gives an impossible level or
// bounds, or its point count or flag version does not fit the bytes left.
int qqgshd(PlotContext* ctx, GshhsFile* g, GshhsHeader* h);
// Up to n points of the current polygon into lon[], lat[] (degrees, a
// longitude above 180 has 360 subtracted); returns the number read. A point
// beyond the globe ends the file like a short read (the caller gives
// message 119).
int qqgspt(GshhsFile* g, double* lon, double* lat, int n);

// ---- Text map files --------------------------------------------------------

constexpr int kMapgLine = 131;  // longest line; the rest of a line is skipped

enum MapgItem : int { kMapgEnd = 0, kMapgPoint = 1, kMapgBreak = 2 };

// Damage of a text map file's lines, or-ed into the caller's word.
enum MapgDamage : int {
  kMapgCut = 1,         // a line longer than kMapgLine characters
  kMapgBinary = 2,      // a control character or a zero byte
  kMapgNoNumbers = 4,   // no second number (the point 0, 0)
  kMapgBadNumber = 8,   // a number not read whole, or not finite (skipped)
  kMapgRange = 16,      // a latitude beyond 90 or a longitude beyond 540
};

// Next item of a text map file: a point (lon, lat), a break (a line
// beginning with "#": the next point starts a new line) or the end. Lines
// are read in pieces of at most kMapgLine characters; a line without a
// blank or tab after its leading blanks is the point (0, 0); a point whose
// numbers are not finite is skipped. What the line had wrong is or-ed into
// *damage when given (the point is kept where the rules above keep it).
int qqmgnx(FILE* fp, double* lon, double* lat, int* damage = nullptr);

}  // namespace talvek
