// GIF pictures: the first image of a file, its LZW data with variable code
// widths, global and local colour tables, interlaced rows. The image lies
// at its offset on the logical screen, the rest of which has the screen's
// background colour. Extensions are passed over; transparency is not
// applied. Decoded into memory, a picture whose indices fit into a byte is
// kept as indices.
#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "raster/decoded_image.h"
#include "raster/image_bytes.h"

namespace talvek {

namespace {

constexpr int kCodes = 4096;

struct GifDecoder {
  PlotContext* ctx;
  const ImageOutput* out;
  ByteCursor in;
  uint8_t table[256][3];  // the colour table in force; missing entries black
  int screenw, screenh;
  int left, top;  // the image's offset on the screen
  int framew, frameh;
  bool indexed;  // pimage holds indices of `table`
  bool interlaced;
  int pass, row;
  bool done;  // every row of the frame has been delivered
  uint8_t* rowbuf;
  int fill;
  // Data sub-blocks as one bit stream.
  int block_left;     // bytes left in the current sub-block
  bool blocks_ended;  // the terminating size byte 0 has been read
  uint32_t bits;
  int nbits;
  // LZW tables: indices are up to 11 bits wide.
  uint16_t prefix[kCodes], suffix[kCodes], first[kCodes], stack[kCodes];
};

// Reads a colour table of 2^(size + 1) entries; false when the file ends.
bool read_table(GifDecoder& g, int size) {
  const int entries = 2 << size;
  const uint8_t* p = g.in.take(3 * static_cast<size_t>(entries));
  if (!p) return false;
  std::memset(g.table, 0, sizeof g.table);
  std::memcpy(g.table, p, 3 * static_cast<size_t>(entries));
  return true;
}

// Skips data sub-blocks up to and including the terminator; false when the
// file ends first.
bool skip_blocks(ByteCursor& in) {
  for (;;) {
    const int n = in.byte();
    if (n < 0) return false;
    if (n == 0) return true;
    if (!in.take(static_cast<size_t>(n))) return false;
  }
}

// The next byte of the picture data across sub-blocks; -1 at the end of the
// data (terminator or end of file).
int data_byte(GifDecoder& g) {
  while (g.block_left == 0) {
    if (g.blocks_ended) return -1;
    const int n = g.in.byte();
    if (n <= 0) {
      g.blocks_ended = true;
      return -1;
    }
    g.block_left = n;
  }
  const int b = g.in.byte();
  if (b < 0) {
    g.blocks_ended = true;
    g.block_left = 0;
    return -1;
  }
  --g.block_left;
  return b;
}

// The next code of `width` bits, least significant bit first; -1 when the
// data ends.
int next_code(GifDecoder& g, int width) {
  while (g.nbits < width) {
    const int b = data_byte(g);
    if (b < 0) return -1;
    g.bits |= static_cast<uint32_t>(b) << g.nbits;
    g.nbits += 8;
  }
  const int code = static_cast<int>(g.bits & ((1u << width) - 1));
  g.bits >>= width;
  g.nbits -= width;
  return code;
}

// One pixel of the frame: appends it to the row and delivers full rows.
void put_pixel(GifDecoder& g, int index) {
  if (g.done) return;
  if (g.indexed) {
    g.rowbuf[g.fill] = static_cast<uint8_t>(index);
  } else {
    uint8_t* px = g.rowbuf + 3 * static_cast<size_t>(g.fill);
    if (index < 256)
      std::memcpy(px, g.table[index], 3);
    else
      std::memset(px, 0, 3);
  }
  if (++g.fill < g.framew) return;
  g.fill = 0;
  // The row lies at the image's offset; what falls outside the screen is cut.
  const int64_t y = static_cast<int64_t>(g.top) + g.row;
  if (y >= g.screenh) {
    // Rows below the screen are not shown.
  } else if (!g.out->memory()) {
    qqiout(g.ctx, *g.out, g.rowbuf, nullptr, nullptr, g.left, static_cast<int>(y),
           std::min(g.framew, g.screenw - g.left));
  } else {
    const int n = std::min(g.screenw - g.left, g.framew);
    if (g.indexed)
      qqixput(g.ctx, g.rowbuf, g.left, static_cast<int>(y), n);
    else
      qqiput(g.ctx, g.rowbuf, nullptr, g.left, static_cast<int>(y), n);
  }
  if (!g.interlaced) {
    if (++g.row >= g.frameh) g.done = true;
    return;
  }
  static constexpr int kStep[4] = {8, 8, 4, 2}, kStart[4] = {0, 4, 2, 1};
  g.row += kStep[g.pass];
  while (g.row >= g.frameh) {
    if (++g.pass > 3) {
      g.done = true;
      return;
    }
    g.row = kStart[g.pass];
  }
}

// The LZW data of the picture. Returns 0 at the end code (or once every row
// is delivered), -3 for a bad code size, a code that no table entry can
// explain, or data that ends without an end code.
int decode(GifDecoder& g) {
  const int m = g.in.byte();
  if (m < 2 || m > 11) return kImgLayout;
  uint16_t *prefix = g.prefix, *suffix = g.suffix, *first = g.first, *stack = g.stack;
  const int clear = 1 << m, end = clear + 1;
  for (int i = 0; i < clear; ++i) {
    suffix[i] = static_cast<uint16_t>(i);
    first[i] = static_cast<uint16_t>(i);
  }
  int width = m + 1, next = clear + 2, prev = -1;
  for (;;) {
    if (g.done) break;
    const int code = next_code(g, width);
    if (code < 0) return kImgLayout;
    if (code == end) break;
    if (code == clear) {
      width = m + 1;
      next = clear + 2;
      prev = -1;
      continue;
    }
    if (prev < 0) {
      // The first code after a clear (or at the start) is a single index.
      if (code > clear) return kImgLayout;
      put_pixel(g, code);
      prev = code;
      continue;
    }
    if (code > next || (code == next && next >= kCodes)) return kImgLayout;
    // The string of the code, or of the previous code and its first byte
    // when the code is the entry being made.
    int sp = 0, c = code;
    if (code == next) {
      stack[sp++] = first[prev];
      c = prev;
    }
    while (c >= clear) {
      stack[sp++] = suffix[c];
      c = prefix[c];
    }
    stack[sp++] = static_cast<uint16_t>(c);
    const uint16_t head = static_cast<uint16_t>(c);
    while (sp > 0) put_pixel(g, stack[--sp]);
    // A full table takes no more entries until the next clear code.
    if (next < kCodes) {
      prefix[next] = static_cast<uint16_t>(prev);
      suffix[next] = head;
      first[next] = first[prev];
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    prev = code;
  }
  // The rest of the sub-blocks after the end code (or after the last row),
  // and their terminator.
  if (g.block_left > 0 && !g.in.take(static_cast<size_t>(g.block_left))) return kImgLayout;
  g.block_left = 0;
  return g.blocks_ended || skip_blocks(g.in) ? kImgOk : kImgLayout;
}

int read_gif(GifDecoder& g) {
  const uint8_t* head = g.in.take(13);
  if (!head) return kImgLayout;
  g.screenw = static_cast<int>(qqle16(head + 6));
  g.screenh = static_cast<int>(qqle16(head + 8));
  const bool global = (head[10] & 0x80) != 0;
  if (global && !read_table(g, head[10] & 7)) return kImgLayout;
  // The background: an entry of the global table, black without one.
  uint8_t background[3] = {0, 0, 0};
  if (global) std::memcpy(background, g.table[head[11]], 3);
  const int background_index = global ? head[11] : -1;
  // Blocks up to the image separator: extensions are skipped whole, so that
  // their data never counts as a separator; other bytes are passed over.
  for (;;) {
    const int b = g.in.byte();
    if (b < 0 || b == 0x3B) return kImgLayout;
    if (b == 0x2C) break;
    if (b == 0x21) {
      if (g.in.byte() < 0 || !skip_blocks(g.in)) return kImgLayout;
    }
  }
  const uint8_t* desc = g.in.take(9);
  if (!desc) return kImgLayout;
  g.left = static_cast<int>(qqle16(desc));
  g.top = static_cast<int>(qqle16(desc + 2));
  g.framew = static_cast<int>(qqle16(desc + 4));
  g.frameh = static_cast<int>(qqle16(desc + 6));
  g.interlaced = (desc[8] & 0x40) != 0;
  const bool local = (desc[8] & 0x80) != 0;
  if (local && !read_table(g, desc[8] & 7)) return kImgLayout;
  const bool covers = g.left == 0 && g.top == 0 && g.framew >= g.screenw && g.frameh >= g.screenh;
  if (g.out->memory()) {
    if (g.screenw < 1 || g.screenh < 1) return kImgLayout;
    // The screen may not be larger than the picture data could fill.
    int status = qqimck(g.screenw, g.screenh, 8, g.in.left(), kRatioLzw);
    if (status != kImgOk) return status;
    // Indices of at most 8 bits (code size 8 or less) are kept as they are,
    // unless the screen around the image has a colour that the local table
    // does not hold.
    const int m = g.in.byte();
    g.in.pos -= m >= 0 ? 1 : 0;
    const int bits = m <= 2 ? 2 : m <= 4 ? 4 : 8;
    g.indexed = m >= 2 && m <= 8 && (covers || (!local && background_index < (1 << bits)));
    if (g.indexed) {
      uint8_t pal[256 * 3];
      std::memcpy(pal, g.table, sizeof pal);
      status = qqimkx(g.ctx, g.screenw, g.screenh, bits, pal, *g.out);
      if (status == kImgOk && !covers && background_index > 0) {
        // The screen around the image in the background colour.
        uint8_t* run = static_cast<uint8_t*>(qqmall(static_cast<size_t>(g.screenw)));
        if (!run) return kImgMemory;
        std::memset(run, background_index, static_cast<size_t>(g.screenw));
        for (int y = 0; y < g.screenh; ++y) qqixput(g.ctx, run, 0, y, g.screenw);
        qqfree(run);
      }
    } else {
      status = qqimak(g.ctx, g.screenw, g.screenh, false, *g.out);
      if (status == kImgOk && !covers && (background[0] | background[1] | background[2])) {
        uint8_t* run = static_cast<uint8_t*>(qqmall(3 * static_cast<size_t>(g.screenw)));
        if (!run) return kImgMemory;
        for (int x = 0; x < g.screenw; ++x) std::memcpy(run + 3 * x, background, 3);
        for (int y = 0; y < g.screenh; ++y) qqiput(g.ctx, run, nullptr, 0, y, g.screenw);
        qqfree(run);
      }
    }
    if (status != kImgOk) return status;
  } else if (!covers) {
    // Drawn onto the output: the screen's rows in the background colour
    // first, as far as the output shows them.
    const ImageOutput& out = *g.out;
    const int64_t rows = std::min<int64_t>(g.screenh, std::max<int64_t>(static_cast<int64_t>(out.cliph) - out.y, 0));
    const int n = static_cast<int>(std::min<int64_t>(g.screenw, std::max<int64_t>(static_cast<int64_t>(out.clipw) - out.x, 0)));
    if (rows > 0 && n > 0) {
      uint8_t* run = static_cast<uint8_t*>(qqmall(3 * static_cast<size_t>(n)));
      if (!run) return kImgMemory;
      for (int x = 0; x < n; ++x) std::memcpy(run + 3 * x, background, 3);
      for (int64_t y = 0; y < rows; ++y) qqiout(g.ctx, out, run, nullptr, nullptr, 0, static_cast<int>(y), n);
      qqfree(run);
    }
  }
  g.done = g.framew < 1 || g.frameh < 1 || g.left >= g.screenw;
  g.rowbuf = static_cast<uint8_t*>(qqmall(3 * static_cast<size_t>(std::max(g.framew, 1))));
  if (!g.rowbuf) return kImgMemory;
  return decode(g);
}

}  // namespace

int qqrgim(PlotContext* ctx, const uint8_t* data, size_t size, const ImageOutput& out) {
  if (out.memory()) qqimfr(ctx);
  GifDecoder* g = qqnew<GifDecoder>();
  if (!g) return kImgMemory;
  g->ctx = ctx;
  g->out = &out;
  g->in = ByteCursor{data, size};
  const int status = read_gif(*g);
  qqfree(g->rowbuf);
  delete g;
  if (status != kImgOk && out.memory()) qqimfr(ctx);
  return status;
}

}  // namespace talvek
