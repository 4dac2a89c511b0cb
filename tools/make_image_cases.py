#!/usr/bin/python3
"""Writes image files of every kind the image readers decode, made by Pillow,
netpbm and libtiff's tiffcp (and a few laid out by hand where no tool writes
the layout), and beside each file the pixels that Pillow reads from it.

    make_image_cases.py OUTDIR

OUTDIR/cases.tsv lists one case a line: file name, width, height, alpha
(1 when the reader is to keep an alpha layer) and what the case shows.
OUTDIR/<file>.rgba holds Pillow's pixels as R, G, B, A bytes, rows from the
top. Where the reader's rule differs from Pillow's conversion (16-bit grey:
the high byte; a PNG background colour: the colours blended onto it) the
expected pixels are computed here from Pillow's samples.
"""
import io
import os
import struct
import subprocess
import sys
import zlib

import numpy as np
from PIL import Image

OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
CASES = []


def pattern(w, h, mode="RGB"):
    """A picture with distinct colours in every column and row."""
    y, x = np.mgrid[0:h, 0:w]
    r = (x * 37 + y * 11) % 256
    g = (x * 5 + y * 23 + 40) % 256
    b = (x * y + 7) % 256
    a = (x * 13 + y * 29) % 256
    arr = np.stack([r, g, b, a], axis=-1).astype(np.uint8)
    im = Image.fromarray(arr, "RGBA")
    return im if mode == "RGBA" else im.convert(mode)


def pillow_rgba(path):
    im = Image.open(path)
    im.load()
    if im.mode in ("I;16", "I;16B", "I;16L", "I"):
        a = (np.asarray(im).astype(np.uint32) >> 8).astype(np.uint8)
        return Image.fromarray(a, "L").convert("RGBA")
    if im.mode == "F":
        a = np.asarray(im).astype(np.float64)
        lo, hi = a.min(), a.max()
        g = np.floor((a - lo) * 255.0 / (hi - lo) + 0.5).astype(np.uint8)
        return Image.fromarray(g, "L").convert("RGBA")
    return im.convert("RGBA")


def add(name, data, note, alpha=0, expected=None):
    path = os.path.join(OUT, name)
    with open(path, "wb") as f:
        f.write(data)
    rgba = expected if expected is not None else pillow_rgba(path)
    with open(path + ".rgba", "wb") as f:
        f.write(rgba.tobytes())
    CASES.append((name, rgba.size[0], rgba.size[1], alpha, note))


def saved(im, fmt, **kw):
    b = io.BytesIO()
    im.save(b, fmt, **kw)
    return b.getvalue()


def run(cmd, data):
    return subprocess.run(cmd, input=data, stdout=subprocess.PIPE, check=True).stdout


def tiffcp(data, *args):
    src, dst = os.path.join(OUT, "in.tmp.tif"), os.path.join(OUT, "out.tmp.tif")
    with open(src, "wb") as f:
        f.write(data)
    subprocess.run(["tiffcp", *args, src, dst], check=True)
    with open(dst, "rb") as f:
        out = f.read()
    os.remove(src)
    os.remove(dst)
    return out


def pnm(im):
    return saved(im, "PPM")


# ---- PNG -------------------------------------------------------------------------
rgb = pattern(13, 7)
add("rgb8.png", saved(rgb, "PNG"), "truecolour 8 bits")
add("rgba8.png", saved(pattern(13, 7, "RGBA"), "PNG"), "truecolour with alpha 8 bits", 1)
add("grey8.png", saved(rgb.convert("L"), "PNG"), "grey 8 bits")
add("grey1.png", saved(rgb.convert("1"), "PNG"), "grey 1 bit")
add("greya8.png", saved(pattern(13, 7, "RGBA").convert("LA"), "PNG"), "grey with alpha 8 bits", 1)
g16 = Image.fromarray((np.arange(13 * 7, dtype=np.uint16).reshape(7, 13) * 719), "I;16")
add("grey16.png", saved(g16, "PNG"), "grey 16 bits: the high bytes")
for bits, colours in ((1, 2), (2, 4), (4, 16), (8, 200)):
    pal = rgb.quantize(colours)
    add(f"pal{bits}.png", saved(pal, "PNG", bits=bits), f"palette {bits} bits")
# netpbm: 2- and 4-bit grey, 16-bit truecolour, interlaced pictures.
grey = rgb.convert("L")
for maxval, bits in ((3, 2), (15, 4)):
    q = Image.eval(grey, lambda v, m=maxval: v * m // 255)
    pgm = b"P5 13 7 %d\n" % maxval + q.tobytes()
    add(f"grey{bits}.png", run(["pnmtopng"], pgm), f"grey {bits} bits (pnmtopng)")
w16 = np.asarray(rgb).astype(np.uint16) * 257 + np.arange(3, dtype=np.uint16)
ppm16 = b"P6 13 7 65535\n" + w16.astype(">u2").tobytes()
add("rgb16.png", run(["pnmtopng"], ppm16), "truecolour 16 bits: the high bytes")
a16 = np.concatenate([w16, (np.asarray(pattern(13, 7, "RGBA"))[:, :, 3:4].astype(np.uint16) * 257)], axis=2)
pam16 = b"P7\nWIDTH 13\nHEIGHT 7\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n" + a16.astype(">u2").tobytes()
add("rgba16.png", run(["pamtopng"], pam16), "truecolour with alpha 16 bits", 1)
for w, h in ((13, 7), (1, 9), (3, 5), (9, 1), (1, 1)):
    add(f"interlaced{w}x{h}.png", run(["pnmtopng", "-interlace"], pnm(pattern(w, h))), f"Adam7 {w} x {h}")
add("interlaced_pal.png", run(["pnmtopng", "-interlace"], pnm(rgb.quantize(16).convert("RGB"))),
    "Adam7 palette")
# Transparency keys: grey, truecolour and palette.
add("grey_key.png", saved(grey, "PNG", transparency=int(np.asarray(grey)[2, 3])), "grey with a key", 1)
key = tuple(int(v) for v in np.asarray(rgb)[1, 4])
add("rgb_key.png", saved(rgb, "PNG", transparency=key), "truecolour with a key", 1)
pal = rgb.quantize(8)
add("pal_trns.png", saved(pal, "PNG", transparency=bytes([0, 128, 255, 40])), "palette with alpha entries", 1)


def png_with(chunks_after_ihdr, src):
    """The PNG bytes src with chunks put after the header chunk."""
    out = src[:33]
    for kind, body in chunks_after_ihdr:
        out += struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return out + src[33:]


def blended(rgba_img, bg):
    a = np.asarray(rgba_img).astype(np.int64)
    out = np.empty_like(a)
    for k in range(3):
        out[:, :, k] = (2 * (bg[k] * (255 - a[:, :, 3]) + a[:, :, k] * a[:, :, 3]) + 255) // 510
    out[:, :, 3] = 255
    return Image.fromarray(out.astype(np.uint8), "RGBA")


src = saved(pattern(13, 7, "RGBA"), "PNG")
bg = (10, 200, 30)
add("rgba_bkgd.png", png_with([(b"bKGD", struct.pack(">HHH", *bg))], src),
    "alpha blended onto the background", 0, blended(pillow_rgba(os.path.join(OUT, "rgba8.png")), bg))
src = saved(pal, "PNG", transparency=bytes([0, 128, 255, 40]))
pal_rgb = pal.convert("RGB").getpixel((0, 0))
add("pal_bkgd.png", png_with([(b"bKGD", bytes([2]))], src), "palette alpha blended onto a palette entry", 0,
    blended(pillow_rgba(os.path.join(OUT, "pal_trns.png")), pal.getpalette()[6:9]))

# ---- GIF -------------------------------------------------------------------------
q = rgb.quantize(32)
add("plain.gif", saved(q, "GIF", interlace=False), "not interlaced")
tall = pattern(11, 19).quantize(64)
add("interlaced.gif", saved(tall, "GIF", interlace=True), "interlaced")
add("one_row.gif", run(["ppmtogif", "-interlace"], pnm(pattern(6, 1))), "interlaced, one row")
big = pattern(40, 30).quantize(256)
add("colours256.gif", saved(big, "GIF", interlace=False), "256 colours, long codes")
# A first frame whose palette is local (ppmtogif with a map) and a
# comment holding the separator byte ',' before the picture.
frames = [pattern(9, 6).quantize(16), pattern(9, 6).transpose(Image.Transpose.FLIP_LEFT_RIGHT).quantize(16)]
anim = saved(frames[0], "GIF", save_all=True, append_images=frames[1:], comment=b"a, b, c", interlace=False)
add("animated.gif", anim, "first frame of two, comment with commas")
# The logical screen made larger than the picture: the rest has the
# background colour, here entry 0 of the table, which Pillow fills in too.
data = bytearray(saved(q, "GIF", interlace=False))
struct.pack_into("<HH", data, 6, 17, 9)
data[11] = 0
add("small_frame.gif", bytes(data), "frame smaller than the screen")


def gif_at(data, screen, left, top, background):
    """A GIF of one frame moved to (left, top) on a larger screen."""
    data = bytearray(data)
    struct.pack_into("<HH", data, 6, *screen)
    data[11] = background
    at = data.index(b",", 13 + 3 * (2 << (data[10] & 7)))
    struct.pack_into("<HH", data, at + 1, left, top)
    return bytes(data)


# A first frame at an offset on its screen: placed there, the rest of the
# screen in the background colour (entry 0, as Pillow fills it).
add("offset.gif", gif_at(saved(q, "GIF", interlace=False), (19, 12), 3, 2, 0), "frame at an offset")
add("offset_interlaced.gif", gif_at(saved(tall, "GIF", interlace=True), (15, 23), 4, 3, 0),
    "interlaced frame at an offset")
# A background entry other than 0: Pillow fills index 0, the screen takes the
# background colour; the frame's pixels are Pillow's.
frame = pillow_rgba(os.path.join(OUT, "plain.gif"))
exp = Image.new("RGBA", (19, 12), tuple(q.getpalette()[15:18]) + (255,))
exp.paste(frame, (2, 4))
add("offset_background.gif", gif_at(saved(q, "GIF", interlace=False), (19, 12), 2, 4, 5),
    "frame at an offset, background entry 5", 0, exp)
# A background entry beyond the indices of the picture's code size and
# beyond its table of 4 entries (a two-colour picture, code size 2): black.
two = pattern(9, 5).convert("1").convert("P")
two_gif = saved(two, "GIF", interlace=False)
exp = Image.new("RGBA", (14, 9), (0, 0, 0, 255))
exp.paste(pillow_rgba(io.BytesIO(two_gif)), (3, 2))
add("offset_background9.gif", gif_at(two_gif, (14, 9), 3, 2, 9), "two colours at an offset, background entry 9",
    0, exp)
# A frame reaching past the screen is cut at its edge.
exp = Image.new("RGBA", (14, 8), tuple(q.getpalette()[0:3]) + (255,))
exp.paste(frame, (6, 3))
add("offset_cut.gif", gif_at(saved(q, "GIF", interlace=False), (14, 8), 6, 3, 0), "frame cut by the screen", 0,
    exp)

# ---- BMP -------------------------------------------------------------------------
add("rgb24.bmp", saved(pattern(13, 7), "BMP"), "24 bits, rows padded")
add("rgb24_w1.bmp", saved(pattern(1, 5), "BMP"), "24 bits, width 1")
add("pal8.bmp", saved(rgb.quantize(200), "BMP"), "8 bits")
add("mono33.bmp", saved(pattern(33, 4).convert("1"), "BMP"), "1 bit, width 33")
add("pal4.bmp", run(["ppmtobmp", "-bpp=4"], pnm(pattern(9, 5).quantize(12).convert("RGB"))), "4 bits, width 9")


def bmp(width, height, bits, compression, palette, pixels, header=40):
    table = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette), 0) + bytes(header - 40)
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels


# Entry 0 is black: the colour that both readers give to pixels the runs skip.
palette = [(0, 0, 0)] + [(i * 16, 255 - i * 16, (i * 53) % 256) for i in range(1, 16)]


def indexed(rows):
    """The expected picture of rows of palette indices (-1: never set, black)."""
    arr = np.array([[palette[i] + (255,) if i >= 0 else (0, 0, 0, 255) for i in r] for r in rows], np.uint8)
    return Image.fromarray(arr, "RGBA")


# Run-length files whose expected pixels are stated here: Pillow mishandles
# the offset escape and absolute 4-bit runs of odd length. Rows from the top.
rle8 = bytes([3, 1, 0, 3, 4, 5, 6, 0, 0, 0,  # bottom row: 1 1 1 4 5 6 (padded)
              2, 7, 0, 2, 1, 1, 1, 9, 0, 0,  # 7 7, skip 1 column and 1 row, 9
              5, 2, 0, 1])  # top row: 2 2 2 2 2
add("rle8.bmp", bmp(6, 4, 8, 1, palette, rle8), "8-bit runs with an offset escape", 0,
    indexed([[2, 2, 2, 2, 2, -1], [-1, -1, -1, 9, -1, -1], [7, 7, -1, -1, -1, -1], [1, 1, 1, 4, 5, 6]]))
rle4 = bytes([5, 0x12, 0, 3, 0x34, 0x50, 0, 0,  # bottom row: 1 2 1 2 1, 3 4 5 (2 bytes, no pad)
              0, 5, 0x67, 0x89, 0xA0, 0, 2, 0xAB, 0, 0,  # 6 7 8 9 10 (3 bytes and a pad), A B
              0, 1])
add("rle4.bmp", bmp(8, 2, 4, 2, palette, rle4), "4-bit runs, absolute runs of 5 (padded) and 3", 0,
    indexed([[6, 7, 8, 9, 10, 10, 11, -1], [1, 2, 1, 2, 1, 3, 4, 5]]))
# The same rules where Pillow reads them right: runs and even absolute runs.
add("rle8_plain.bmp", bmp(6, 2, 8, 1, palette, bytes([6, 3, 0, 0, 0, 4, 9, 8, 7, 6, 2, 1, 0, 1])),
    "8-bit runs and an absolute run")
add("rle4_plain.bmp", bmp(6, 2, 4, 2, palette, bytes([6, 0x3C, 0, 0, 0, 4, 0x9A, 0xBC, 2, 0x11, 0, 1])),
    "4-bit runs and an absolute run of 4")
px24 = np.asarray(pattern(5, 3))[::-1, :, ::-1]
rows = b"".join(bytes(r.tobytes()) + bytes((4 - 15 % 4) % 4) for r in px24)
add("v5header.bmp", bmp(5, 3, 24, 0, [], rows, header=124), "24 bits behind a 124-byte header")
# Pictures stored top-down (a negative height): the first stored row is the
# top one. Pillow reads them; the rows differ from top to bottom.
px = np.asarray(pattern(7, 5))[:, :, ::-1]
add("topdown24.bmp", bmp(7, -5, 24, 0, [], b"".join(bytes(r.tobytes()) + bytes(3) for r in px)),
    "24 bits, top-down")
add("topdown8.bmp", bmp(6, -3, 8, 0, palette, b"".join(bytes([(x + 5 * y) % 16 for x in range(6)]) + bytes(2)
                                                        for y in range(3))), "8 bits, top-down")
add("topdown1.bmp", bmp(9, -4, 1, 0, [(0, 0, 0), (255, 255, 255)],
                        b"".join(bytes([0xA5 ^ y, 0x80 * (y & 1), 0, 0]) for y in range(4))), "1 bit, top-down")

# Pixels of 16 and 32 bits, with and without bit-field masks, and the OS/2
# headers: laid out here (the tools write none of them), read by Pillow.


def packed_rows(w, h, bits, value):
    """Rows bottom-up of value(x, y) as 16- or 32-bit words, padded to 4 bytes."""
    out = b""
    for y in reversed(range(h)):
        row = b"".join(struct.pack("<H" if bits == 16 else "<I", value(x, y)) for x in range(w))
        out += row + bytes((4 - len(row) % 4) % 4)
    return out


def fields_bmp(w, h, bits, masks, rows, header=40, compression=3):
    """A bit-field bitmap: the masks after a 40-byte header or inside a larger one."""
    m = struct.pack("<III", *masks[:3]) + (struct.pack("<I", masks[3]) if len(masks) > 3 else b"")
    info = struct.pack("<IiiHHIIiiII", header, w, h, 1, bits, compression, len(rows), 2835, 2835, 0, 0)
    if header == 40:
        info += m
    else:
        info += (m + bytes(header))[:header - 40]
    offset = 14 + len(info)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + rows


def v555(x, y):
    return ((x * 3 + y) % 32) << 10 | ((x + 5 * y) % 32) << 5 | (x * y + 3) % 32


def v565(x, y):
    return ((x * 3 + y) % 32) << 11 | ((x * 7 + 5 * y) % 64) << 5 | (x * y + 3) % 32


def v888(x, y):
    return ((x * 37 + y * 11) % 256) << 16 | ((x * 5 + y * 23 + 40) % 256) << 8 | (x * y + 7) % 256


add("rgb16.bmp", bmp(7, 5, 16, 0, [], packed_rows(7, 5, 16, v555)), "16 bits, 5 bits a colour")
add("rgb16_565.bmp", fields_bmp(7, 5, 16, (0xF800, 0x7E0, 0x1F), packed_rows(7, 5, 16, v565)),
    "16 bits, bit fields 5-6-5")
add("rgb16_555_v5.bmp", fields_bmp(6, 3, 16, (0x7C00, 0x3E0, 0x1F), packed_rows(6, 3, 16, v555), header=124),
    "16 bits, bit fields 5-5-5 in a 124-byte header")
add("rgb32.bmp", bmp(5, 4, 32, 0, [], packed_rows(5, 4, 32, v888)), "32 bits, no bit fields")
add("rgb32_fields.bmp", fields_bmp(5, 4, 32, (0xFF0000, 0xFF00, 0xFF), packed_rows(5, 4, 32, v888)),
    "32 bits, bit fields")
add("rgb32_fields_v4.bmp", fields_bmp(6, -3, 32, (0xFF000000, 0xFF0000, 0xFF00), packed_rows(6, 3, 32, lambda x, y:
    v888(x, 2 - y) << 8), header=108), "32 bits, bit fields in the high bytes, top-down, 108-byte header")
# Masks Pillow does not take: widths of 10 and 4 bits in odd places; the
# expected colours are each field scaled to 0..255 (value x 255 / largest).


def odd(x, y):
    return ((x * 97 + y * 31) % 1024) << 20 | ((x + y) % 16) << 9 | ((x * 11 + y * 3) % 128)


exp = np.zeros((3, 4, 4), np.uint8)
for y in range(3):
    for x in range(4):
        v = odd(x, y)
        exp[y, x] = (((v >> 20) & 1023) * 255 // 1023, ((v >> 9) & 15) * 255 // 15, (v & 127) * 255 // 127, 255)
add("rgb32_odd_fields.bmp", fields_bmp(4, 3, 32, (0x3FF00000, 0x1E00, 0x7F), packed_rows(4, 3, 32, odd)),
    "32 bits, bit fields of 10, 4 and 7 bits", 0, Image.fromarray(exp, "RGBA"))


def core_bmp(w, h, bits, palette, rows):
    """The OS/2 core header: 16-bit sizes, 3-byte colour entries."""
    table = b"".join(bytes([b, g, r]) for r, g, b in palette)
    info = struct.pack("<IHHHH", 12, w, h, 1, bits)
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + table + rows


add("os2_pal8.bmp", core_bmp(6, 3, 8, palette + [(9, 9, 9)] * 240, b"".join(bytes([(x + 5 * y) % 16 for x in
                                                                                     range(6)]) + bytes(2)
                                                                              for y in range(3))),
    "OS/2 core header, 8 bits")
add("os2_rgb24.bmp", core_bmp(5, 3, 24, [], rows), "OS/2 core header, 24 bits")
os2 = bmp(5, 3, 24, 0, [], rows, header=64)
add("os2v2_rgb24.bmp", os2, "OS/2 2.x header of 64 bytes, 24 bits")

# ---- TIFF ------------------------------------------------------------------------
tif_rgb = saved(pattern(21, 9), "TIFF")
add("rgb8.tif", tif_rgb, "RGB, little-endian, one strip")
add("rgb8_mm.tif", tiffcp(tif_rgb, "-B", "-r", "4"), "RGB, big-endian, strips of 4 rows")
add("rgb8_lzw.tif", tiffcp(tif_rgb, "-c", "lzw", "-r", "2"), "RGB, LZW")
add("rgb8_lzw_pred.tif", tiffcp(tif_rgb, "-c", "lzw:2", "-r", "3"), "RGB, LZW with differencing")
add("rgb8_packbits.tif", tiffcp(tif_rgb, "-c", "packbits", "-r", "4"), "RGB, PackBits, short last strip")
add("rgb8_tiles.tif", tiffcp(tif_rgb, "-t", "-w", "16", "-l", "16"), "RGB, 16 x 16 tiles over 21 x 9")
add("rgb8_tiles_mm.tif", tiffcp(tif_rgb, "-B", "-c", "lzw", "-t", "-w", "16", "-l", "16"),
    "RGB, big-endian LZW tiles")
big_rgb = saved(pattern(300, 200), "TIFF")
add("rgb8_lzw_big.tif", tiffcp(big_rgb, "-c", "lzw", "-r", "64"), "RGB, LZW, codes of 12 bits")
add("grey8.tif", saved(grey, "TIFF", compression="tiff_lzw"), "grey 8 bits, LZW")
add("mono.tif", saved(pattern(21, 9).convert("1"), "TIFF"), "1 bit black is zero")
add("grey16.tif", saved(g16, "TIFF"), "grey 16 bits: the high bytes")
add("grey16_mm.tif", tiffcp(saved(g16, "TIFF"), "-B"), "grey 16 bits, big-endian")
add("pal8.tif", saved(rgb.quantize(100), "TIFF"), "palette 8 bits")
mono_rows = saved(pattern(21, 9).convert("1"), "TIFF")
add("mono_tiles.tif", tiffcp(mono_rows, "-t", "-w", "16", "-l", "16"), "1 bit in 16 x 16 tiles over 21 x 9")
add("pal8_tiles.tif", tiffcp(saved(rgb.quantize(100), "TIFF"), "-c", "lzw", "-t", "-w", "16", "-l", "16"),
    "palette 8 bits, LZW tiles")
fl = Image.fromarray((np.arange(21 * 9, dtype=np.float32).reshape(9, 21) - 50.5) * 0.25, "F")
add("float.tif", saved(fl, "TIFF"), "32-bit float grey, range to 0..255")


def tiff(width, height, entries, strips, big=False, extra=b""):
    """A TIFF file laid out by hand: entries (tag, type, count, value or
    bytes at an offset) after the strips."""
    e = ">" if big else "<"
    data = bytearray((b"MM\x00\x2a" if big else b"II\x2a\x00") + struct.pack(e + "I", 0))
    offsets = []
    for s in strips:
        offsets.append(len(data))
        data += s
    data += extra
    tags = [(256, 3, 1, width), (257, 3, 1, height)] + [t(offsets, [len(s) for s in strips]) if callable(t) else t
                                                          for t in entries]
    tags.sort()
    ifd = len(data) + (len(data) & 1)
    data += bytes(ifd - len(data))
    struct.pack_into(e + "I", data, 4, ifd)
    body = struct.pack(e + "H", len(tags))
    tail = bytearray()
    tail_at = ifd + 2 + 12 * len(tags) + 4
    for tag, typ, count, value in tags:
        size = 2 if typ == 3 else 4
        if isinstance(value, (list, tuple)):
            packed = struct.pack(e + ("H" if size == 2 else "I") * len(value), *value)
            if len(packed) <= 4:
                field = packed + bytes(4 - len(packed))
            else:
                field = struct.pack(e + "I", tail_at + len(tail))
                tail += packed
        else:
            field = struct.pack(e + ("H" if size == 2 else "I"), value) + bytes(4 - size)
        body += struct.pack(e + "HHI", tag, typ, count) + field
    body += bytes(4)
    return bytes(data + body + tail)


nib = bytes([0x0F, 0x7A, 0x30, 0xC5])  # 4 x 2 pixels of 4 bits: 0 15 7 10 / 3 0 12 5
add("grey4_white.tif", tiff(4, 2, [(258, 3, 1, 4), (259, 3, 1, 1), (262, 3, 1, 0), (277, 3, 1, 1),
                                   (278, 3, 1, 1), lambda o, c: (273, 3, 2, o), lambda o, c: (279, 3, 2, c)],
                            [nib[:2], nib[2:]]),
    "4-bit white is zero, two strips with SHORT offsets in the entry")
cmap = [i * 5000 for i in range(4)] + [65535 - i * 9000 for i in range(4)] + [i * 300 for i in range(4)]
add("pal2_mm.tif", tiff(5, 2, [(258, 3, 1, 2), (259, 3, 1, 1), (262, 3, 1, 3), (277, 3, 1, 1), (278, 3, 1, 2),
                               (320, 3, 12, cmap), lambda o, c: (273, 4, 1, o[0]),
                               lambda o, c: (279, 4, 1, c[0])],
                        [bytes([0b00011011, 0b01000000, 0b11100100, 0b10000000])], big=True),
    "2-bit palette, big-endian")

with open(os.path.join(OUT, "cases.tsv"), "w") as f:
    for c in CASES:
        f.write("\t".join(str(v) for v in c) + "\n")
