#!/usr/bin/python3
"""Writes the image files whose headers claim far more pixels than their
data holds, a compressed bomb, and small files of large one-bit pictures
that their data does fill, into a folder (default tests/data/images): the
fixtures of tests/raster/huge_claims_test.cpp and seeds of the fuzz targets
that drive incfil and mapimg. Each file is valid in its layout; only its
size is out of proportion to its data (or to its picture).

    /usr/bin/python3 tools/make_huge_images.py [folder]
"""

import os
import struct
import sys
import zlib


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, depth, colour, raw, level=9):
    head = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, level)) +
            chunk(b"IEND", b""))


def gif(width, height):
    # A logical screen of the size, a two-colour table and a 1 x 1 picture.
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff" +
            b"," + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00;")


def bmp(width, height, bits, compression, pixels, palette=b""):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def tiff(width, height, compression, data, bits=8):
    # Little-endian, one strip of grey samples right after the head.
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, bits), (259, 3, 1, compression),
               (262, 3, 1, 1), (273, 4, 1, 8), (277, 3, 1, 1), (278, 4, 1, height), (279, 4, 1, len(data))]
    directory = 8 + len(data)
    out = b"II*\0" + struct.pack("<I", directory) + data + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        value_field = struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value)
        out += struct.pack("<HHI", tag, kind, count) + value_field
    return out + b"\0\0\0\0"


class Bits:
    """Codes packed into bytes, least significant bit first (GIF) or most
    significant bit first (TIFF)."""

    def __init__(self, lsb):
        self.lsb, self.acc, self.n, self.out = lsb, 0, 0, bytearray()

    def put(self, code, width):
        if self.lsb:
            self.acc |= code << self.n
            self.n += width
            while self.n >= 8:
                self.out.append(self.acc & 255)
                self.acc >>= 8
                self.n -= 8
        else:
            self.acc = (self.acc << width) | code
            self.n += width
            while self.n >= 8:
                self.out.append((self.acc >> (self.n - 8)) & 255)
                self.n -= 8
            self.acc &= (1 << self.n) - 1

    def bytes(self):
        if self.n:
            self.out.append((self.acc & 255) if self.lsb else (self.acc << (8 - self.n)) & 255)
        return bytes(self.out)


def lzw_zeros(count, clear, first_width, lsb, early, full):
    """LZW codes of `count` zero symbols: each code after the first is the
    entry being made (the previous string and its first symbol), so that
    every code stands for one zero more than the one before; the table is
    cleared when it reaches `full`. `early`: the width grows one entry
    before its limit, as TIFF writers do."""
    bits = Bits(lsb)
    width, nxt, prev = first_width, clear + 2, 0
    bits.put(clear, width)

    def added():
        nonlocal nxt, width
        nxt += 1
        if nxt + (1 if early else 0) == (1 << width) and width < 12:
            width += 1

    while count > 0:
        if prev == 0:
            bits.put(0, width)
            count, prev = count - 1, 1
        elif nxt >= full:
            bits.put(clear, width)
            width, nxt, prev = first_width, clear + 2, 0
        elif prev + 1 <= count:
            bits.put(nxt, width)
            added()
            prev += 1
            count -= prev
        else:
            # The rest: the code of a shorter string already in the table.
            bits.put(0 if count == 1 else clear + 2 + count - 2, width)
            added()
            count = 0
    bits.put(clear + 1, width)
    return bits.bytes()


def gif_zeros(side):
    # A two-colour screen filled by one picture of index 0.
    data = lzw_zeros(side * side, 4, 3, True, False, 4096)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", side, side, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff" +
            b"," + struct.pack("<HHHHB", 0, 0, side, side, 0) + b"\x02" + blocks + b"\x00;")


def packbits_zeros(count):
    # Repeats of 128 bytes, and one of the rest.
    out = b"\x81\x00" * (count // 128)
    if count % 128:
        out += bytes([(257 - count % 128) & 255, 0]) if count % 128 > 1 else b"\x00\x00"
    return out


FILES = {
    # 16385 x 16385 true colour holding one row of 49155 zero bytes.
    "claim_16385.png": png(16385, 16385, 8, 2, bytes(1 + 3 * 16385)),
    # One row of 2^28 one-bit pixels, holding 64 bytes of it.
    "claim_268435456x1.png": png(268435456, 1, 1, 0, bytes(64)),
    # 8000 x 8000 true colour with empty image data.
    "claim_8000.png": png(8000, 8000, 8, 2, b""),
    # The largest sizes a PNG header holds.
    "claim_ffffffff.png": png(0xFFFFFFFF, 0xFFFFFFFF, 8, 2, bytes(16)),
    # 4000 x 4000 true colour holding its first row only.
    "one_row_4000.png": png(4000, 4000, 8, 2, b"\0" + bytes(range(256)) * 46 + bytes(12000 - 256 * 46)),
    # A compressed bomb: 32768 x 16384 one-bit zeros (2^29 pixels, beyond
    # the default limit of 2^28) in 65 KB of image data that deflate's
    # largest ratio allows.
    "bomb.png": png(32768, 16384, 1, 0, bytes(1 + 32768 // 8) * 16384),
    # A GIF screen of 65535 x 65535 around a picture of one pixel.
    "claim_screen.gif": gif(65535, 65535),
    # 8-bit run-length bitmap of 60000 x 60000 ended after one pair.
    "claim_runs.bmp": bmp(60000, 60000, 8, 1, b"\0\1", palette=bytes(4 * 256)),
    # A top-down bitmap 4 pixels wide and 2147483647 rows high, holding one.
    "claim_topdown.bmp": bmp(4, -2147483647, 24, 0, bytes(12)),
    # An LZW TIFF of 65535 x 65535 grey samples whose strip holds 4 bytes.
    "claim_lzw.tif": tiff(65535, 65535, 5, b"\x80\x00\x80\x80"),
    # Small files of large one-bit pictures that their data fills: a 32 KB
    # PNG of 16384 x 16384 (2^28 pixels, past the default limit) and 8 KB
    # of 8192 x 8192, and 8192 x 8192 as GIF and as LZW and PackBits TIFF.
    "small_16384.png": png(16384, 16384, 1, 0, bytes(1 + 16384 // 8) * 16384),
    "small_8192.png": png(8192, 8192, 1, 0, bytes(1 + 8192 // 8) * 8192),
    "small_8192.gif": gif_zeros(8192),
    "small_8192_lzw.tif": tiff(8192, 8192, 5, lzw_zeros(8192 * 8192 // 8, 256, 9, False, True, 4094), bits=1),
    "small_8192_packbits.tif": tiff(8192, 8192, 32773, packbits_zeros(8192 * 8192 // 8), bits=1),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "data",
                                                                   "images")
    os.makedirs(folder, exist_ok=True)
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
