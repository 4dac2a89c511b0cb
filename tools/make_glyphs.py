#!/usr/bin/python3
"""Generates the stroke-font glyph tables of the library.

Reads the Hershey fonts of Debian's hershey-fonts-data package and the
Liberation outline fonts of fonts-liberation2 (through FreeType) and writes
the packed glyph tables as C++ source:

  src/text/glyphs_stroke.cpp   fonts 1, 3..7 and the shared Greek, math,
                               Cyrillic and script sets
  src/text/glyphs_outline.cpp  the outline fonts 11..14

Run:  /usr/bin/python3 tools/make_glyphs.py [--check]
With --check nothing is written: the exit status tells whether the committed
files are what the generator makes (0 same, 1 different, 77 when the font
files or FreeType are not installed).
Needs: apt-get install hershey-fonts-data fonts-liberation2 python3-freetype

Table format (see src/text/glyph_data.h): glyph number g = internal code - 31;
the record of g = 2, 3, ... follow each other, each starting with its length
in words; then stroke headers (point count, 1-based index of the first point)
with a negative count announcing a third word holding an offset pair
(signed low byte dx, signed high byte dy, in half units for stroke fonts).
Packed coordinates hold x in the signed low byte and y in the signed high
byte; unpacked parts have one x table and one y table of signed words.
Glyph units: x along the baseline, y upwards from the baseline.
"""

import math
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import charset  # noqa: E402

HERSHEY_DIR = "/usr/share/hershey-fonts"
LIBERATION_DIR = "/usr/share/fonts/truetype/liberation2"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------------------
# Hershey glyphs. Coordinates as in the files: y grows downwards, the
# baseline lies at y = 9, capitals reach up to y = -12 (21 units).

BASE = 9
CAP_TOP = -12
X_TOP = -5


class Glyph:
    def __init__(self, strokes, left, right):
        self.strokes = [list(s) for s in strokes if s]
        self.left = left
        self.right = right

    def copy(self):
        return Glyph([list(s) for s in self.strokes], self.left, self.right)


def load_hershey(name):
    glyphs = []
    with open(os.path.join(HERSHEY_DIR, name + ".jhf"), encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip():
                continue
            n = int(line[5:8])
            data = line[8:]
            left = ord(data[0]) - 82
            right = ord(data[1]) - 82
            strokes = [[]]
            for i in range(1, n):
                a, b = data[2 * i], data[2 * i + 1]
                if a == " " and b == "R":
                    strokes.append([])
                else:
                    strokes[-1].append((float(ord(a) - 82), float(ord(b) - 82)))
            glyphs.append(Glyph(strokes, left, right))
    return glyphs


class HersheyFont:
    """One Hershey file, addressed by the ASCII character of each glyph."""

    def __init__(self, name):
        self.name = name
        self.glyphs = load_hershey(name)

    def __getitem__(self, ch):
        return self.glyphs[ord(ch) - 32].copy()


def ink(strokes):
    xs = [p[0] for s in strokes for p in s]
    ys = [p[1] for s in strokes for p in s]
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def moved(strokes, dx, dy):
    return [[(x + dx, y + dy) for x, y in s] for s in strokes]


def scaled(strokes, f, cx, cy):
    return [[(cx + (x - cx) * f, cy + (y - cy) * f) for x, y in s] for s in strokes]


def sheared(strokes, k):
    """Slants to the right by k units per unit of height above the baseline."""
    return [[(x + k * (BASE - y), y) for x, y in s] for s in strokes]


def clip_half(strokes, inside):
    """Keeps the parts of the polylines inside a half-plane; inside(p) gives
    a signed value, >= 0 inside."""
    out = []
    for s in strokes:
        cur = []
        for i, p in enumerate(s):
            vp = inside(p)
            if i > 0:
                q = s[i - 1]
                vq = inside(q)
                if (vq >= 0) != (vp >= 0):
                    t = vq / (vq - vp)
                    m = (q[0] + t * (p[0] - q[0]), q[1] + t * (p[1] - q[1]))
                    if vp >= 0:
                        cur = [m]
                    else:
                        cur.append(m)
                        if len(cur) > 1:
                            out.append(cur)
                        cur = []
            if vp >= 0:
                cur.append(p)
        if len(cur) > 1:
            out.append(cur)
    return out


def is_dot(stroke):
    b = ink([stroke])
    return b[2] - b[0] <= 3.5 and b[3] - b[1] <= 3.5


def without_dot(g):
    """i and j without their dot (the small stroke above the x-height)."""
    g = g.copy()
    g.strokes = [s for s in g.strokes if not (is_dot(s) and ink([s])[3] < X_TOP)]
    return g


def stem_x(g):
    """x of the leftmost long vertical segment, else the left ink edge."""
    best = None
    for s in g.strokes:
        for (x1, y1), (x2, y2) in zip(s, s[1:]):
            if abs(x1 - x2) < 0.5 and abs(y1 - y2) >= 8:
                best = x1 if best is None else min(best, x1)
    return best if best is not None else ink(g.strokes)[0]


# ---- accents ---------------------------------------------------------------

class Accents:
    """Accent marks drawn to suit one font: its dot shape and weight."""

    def __init__(self, font, weight):
        self.font = font
        self.weight = weight
        dot = font["."]
        b = ink(dot.strokes)
        self.dot = moved(dot.strokes, -(b[0] + b[2]) / 2, -(b[1] + b[3]) / 2)
        apo = font["'"]
        self.apostrophe = apo.strokes

    def dots_at(self, pts):
        return [s for x, y in pts for s in moved(self.dot, x, y)]

    def thick(self, strokes, dx, dy):
        if self.weight < 2:
            return strokes
        return strokes + moved(strokes, dx, dy)

    def mark(self, kind, cx, t):
        cx = rnd(cx)
        if kind == "acute":
            return self.thick([[(cx - 1, t - 2), (cx + 2, t - 6)]], 1, 0)
        if kind == "grave":
            return self.thick([[(cx + 1, t - 2), (cx - 2, t - 6)]], 1, 0)
        if kind == "circ":
            return self.thick([[(cx - 3, t - 2), (cx, t - 5), (cx + 3, t - 2)]], 0, 1)
        if kind == "caron":
            return self.thick([[(cx - 3, t - 5), (cx, t - 2), (cx + 3, t - 5)]], 0, 1)
        if kind == "breve":
            return self.thick([[(cx - 3, t - 5), (cx - 2, t - 3), (cx, t - 2),
                                (cx + 2, t - 3), (cx + 3, t - 5)]], 0, 1)
        if kind == "tilde":
            return self.thick([[(cx - 4, t - 3), (cx - 3, t - 5), (cx - 1, t - 5),
                                (cx + 1, t - 3), (cx + 3, t - 3), (cx + 4, t - 5)]], 0, 1)
        if kind == "dots":
            return self.dots_at([(cx - 3, t - 3), (cx + 3, t - 3)])
        if kind == "dot":
            return self.dots_at([(cx, t - 3)])
        if kind == "ring":
            r = [(-1, -6), (1, -6), (2, -5), (2, -3), (1, -2), (-1, -2), (-2, -3), (-2, -5), (-1, -6)]
            return [[(cx + x, t + y) for x, y in r]]
        if kind == "dacute":
            return self.thick([[(cx - 3, t - 2), (cx - 1, t - 6)],
                               [(cx + 1, t - 2), (cx + 3, t - 6)]], 1, 0)
        if kind == "tonos":  # dialytika with tonos: dots and an acute between
            return self.dots_at([(cx - 3, t - 3), (cx + 3, t - 3)]) + \
                self.thick([[(cx - 1, t - 2), (cx + 1, t - 7)]], 1, 0)
        raise ValueError(kind)

    def cedilla(self, cx):
        cx = rnd(cx)
        return [[(cx, BASE), (cx, BASE + 2), (cx + 2, BASE + 3), (cx + 2, BASE + 5),
                 (cx, BASE + 6), (cx - 2, BASE + 6)]]

    def ogonek(self, xr):
        xr = rnd(xr)
        return [[(xr, BASE), (xr - 2, BASE + 2), (xr - 2, BASE + 4), (xr - 1, BASE + 5),
                 (xr + 1, BASE + 5)]]

    def apostrophe_at(self, x, top):
        b = ink(self.apostrophe)
        return moved(self.apostrophe, x - b[0], top - b[1])


# Combining marks of the decompositions, by kind.
COMBINING = {
    "\u0301": "acute", "\u0300": "grave", "\u0302": "circ", "\u030c": "caron",
    "\u0306": "breve", "\u0303": "tilde", "\u0308": "dots", "\u0307": "dot",
    "\u030a": "ring", "\u030b": "dacute", "\u0327": "cedilla", "\u0328": "ogonek",
}

# Letters whose caron is written as an apostrophe after the letter.
APOSTROPHE_CARON = "ĽľĎďŤť"


def compose_latin(ch, font, acc, greek):
    """Glyph of a national character, built from the font's own glyphs."""
    if ch in "ßÆæØøÐðÞþŁłĦħıİ¡¿¤©":
        return special_latin(ch, font, acc, greek)
    d = unicodedata.decomposition(ch).split()
    base = chr(int(d[0], 16))
    marks = [COMBINING[chr(int(m, 16))] for m in d[1:]]
    g = font[base]
    if base in "ij" and any(m not in ("cedilla", "ogonek") for m in marks):
        g = without_dot(g)
    b = ink(g.strokes)
    cx = (b[0] + b[2]) / 2
    top = b[1]
    add = []
    for m in marks:
        if m == "cedilla":
            add += acc.cedilla(cx)
        elif m == "ogonek":
            add += acc.ogonek(b[2] - 1)
        elif m == "caron" and ch in APOSTROPHE_CARON:
            if base == "L":
                add += acc.apostrophe_at(stem_x(g) + 4, CAP_TOP)
            else:
                add += acc.apostrophe_at(b[2] + 2, top)
        elif m == "ring" and base.isupper():
            add += acc.mark(m, cx, top + 1)
        else:
            add += acc.mark(m, cx, top)
    g.strokes += add
    return g


def special_latin(ch, font, acc, greek):
    if ch == "ß":
        return greek["b"]
    if ch == "Æ":
        a, e = font["A"], font["E"]
        apex = min((p for s in a.strokes for p in s), key=lambda p: p[1])[0]
        left = clip_half(a.strokes, lambda p: apex - p[0])
        eb = ink(e.strokes)
        g = Glyph(left + moved(e.strokes, apex - 1 - eb[0], 0), a.left, e.right + (apex - eb[0]))
        return g
    if ch == "æ":
        a, e = font["a"], font["e"]
        ab, eb = ink(a.strokes), ink(e.strokes)
        return Glyph(a.strokes + moved(e.strokes, ab[2] - 1 - eb[0], 0), a.left, a.right)
    if ch in "Øø":
        g = font["O" if ch == "Ø" else "o"]
        b = ink(g.strokes)
        g.strokes += [[(b[0] - 1, b[3] + 1), (b[2] + 1, b[1] - 1)]]
        return g
    if ch == "Ð":
        g = font["D"]
        x = stem_x(g)
        g.strokes += acc.thick([[(x - 3, -2), (x + 4, -2)]], 0, 1)
        return g
    if ch == "ð":
        g = greek["d"]
        b = ink(g.strokes)
        cx = rnd((b[0] + b[2]) / 2)
        g.strokes += [[(cx - 3, -7), (cx + 4, -10)]]
        return g
    if ch == "Þ":
        g = font["P"]
        x = stem_x(g)
        keep, shift = [], []
        for s in g.strokes:
            sb = ink([s])
            if sb[3] >= 0 or sb[2] - sb[0] <= 1:  # the stem and the lower serifs
                keep.append(s)
            else:  # the bowl moves down, the serif left of the stem stays
                keep += clip_half([s], lambda p: x + 0.5 - p[0])
                shift += clip_half([s], lambda p: p[0] - x - 0.5)
        g.strokes = keep + moved(shift, 0, 4)
        return g
    if ch == "þ":
        p, b = font["p"], font["b"]
        extra = [s for s in b.strokes if ink([s])[1] < X_TOP - 1 and ink([s])[2] - ink([s])[0] <= 4]
        g = p
        pb, bb = ink(p.strokes), ink(b.strokes)
        g.strokes += moved(extra, stem_x(p) - stem_x(b), 0)
        return g
    if ch in "Łł":
        g = font["L" if ch == "Ł" else "l"]
        x = stem_x(g)
        if ch == "Ł":
            g.strokes += [[(x - 3, 0), (x + 4, -5)]]
        else:
            b = ink(g.strokes)
            cx = rnd((b[0] + b[2]) / 2)
            g.strokes += [[(cx - 3, -2), (cx + 3, -7)]]
        return g
    if ch == "Ħ":
        g = font["H"]
        b = ink(g.strokes)
        g.strokes += acc.thick([[(b[0] - 1, -8), (b[2] + 1, -8)]], 0, 1)
        return g
    if ch == "ħ":
        g = font["h"]
        x = stem_x(g)
        g.strokes += acc.thick([[(x - 3, -9), (x + 4, -9)]], 0, 1)
        return g
    if ch == "ı":
        return without_dot(font["i"])
    if ch == "İ":
        g = font["I"]
        b = ink(g.strokes)
        g.strokes += acc.mark("dot", (b[0] + b[2]) / 2, b[1])
        return g
    if ch in "¡¿":
        g = font["!" if ch == "¡" else "?"]
        b = ink(g.strokes)
        cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
        g.strokes = [[(2 * cx - x, 2 * cy - y + 5) for x, y in s] for s in g.strokes]
        return g
    if ch == "¤":
        circle = [(4 * math.cos(a * math.pi / 6), -3 + 4 * math.sin(a * math.pi / 6)) for a in range(13)]
        ticks = [[(4 * math.cos(a) * 1.1, -3 + 4 * math.sin(a) * 1.1),
                  (6.5 * math.cos(a), -3 + 6.5 * math.sin(a))]
                 for a in (math.pi / 4, 3 * math.pi / 4, 5 * math.pi / 4, 7 * math.pi / 4)]
        return Glyph([circle] + ticks, -9, 9)
    if ch == "©":
        cy = -1.5
        circle = [(10.5 * math.cos(a * math.pi / 12), cy + 10.5 * math.sin(a * math.pi / 12)) for a in range(25)]
        c = font["C"]
        b = ink(c.strokes)
        inner = scaled(moved(c.strokes, -(b[0] + b[2]) / 2, cy - (b[1] + b[3]) / 2), 0.5, 0, cy)
        return Glyph([circle] + inner, -13, 13)
    raise ValueError(ch)


def compose_greek(ch, greek, acc):
    """Accented Greek letters and the final sigma from a Greek font whose
    letters stand in alphabetical order at the keys A..X and a..x."""
    if ch == "ς":
        g = greek["f"]  # zeta, its top hook cut off
        g.strokes = clip_half(g.strokes, lambda p: p[1] - (X_TOP + 1))
        return g
    d = unicodedata.decomposition(ch).split()
    base = chr(int(d[0], 16))
    marks = [chr(int(m, 16)) for m in d[1:]]
    if base in "ϊϋ":  # ΐ and ΰ decompose into ϊ/ϋ and the tonos
        marks = ["\u0308"] + marks
        base = "ι" if base == "ϊ" else "υ"
    key = greek_file_key(base)
    g = greek[key]
    b = ink(g.strokes)
    cx = (b[0] + b[2]) / 2
    if marks == ["\u0301"] and base.isupper():
        g.strokes += acc.thick([[(b[0] - 5, -8), (b[0] - 2, -12)]], 1, 0)
    elif marks == ["\u0301"]:
        g.strokes += acc.mark("acute", cx, b[1])
    elif marks == ["\u0308"]:
        g.strokes += acc.mark("dots", cx, b[1])
    elif marks == ["\u0308", "\u0301"]:
        g.strokes += acc.mark("tonos", cx, b[1])
    else:
        raise ValueError(ch)
    return g


GREEK_ORDER = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"


def greek_file_key(letter):
    """Key of a Greek letter in the Hershey Greek files (alphabetical order)."""
    i = GREEK_ORDER.find(letter.upper())
    k = chr(ord("A") + i)
    return k if letter.isupper() else k.lower()


# ---------------------------------------------------------------------------
# Conversion into glyph units and packing.

class Stroke:
    def __init__(self, points, ox=0, oy=0):
        self.points = points  # integer glyph units, y upwards
        self.ox = ox          # offset pair in half units
        self.oy = oy


def to_units(g, lsb_factor=0.5):
    """Hershey glyph -> strokes in glyph units. The ink starts at half of the
    glyph's own left bearing, so that the gap of the font (added after the
    ink) gives about the designed spacing."""
    b = ink(g.strokes)
    if b is None:
        return []
    lsb = max(0, rnd((b[0] - g.left) * lsb_factor))
    out = []
    for s in g.strokes:
        pts = []
        for x, y in s:
            p = (rnd(x - b[0] + lsb), rnd(BASE - y))
            if not pts or pts[-1] != p:
                pts.append(p)
        if len(pts) == 1:
            pts.append(pts[0])
        out.append(Stroke(pts))
    return out


def rnd(v):
    """Rounds halves upwards, so that symmetric shapes stay symmetric."""
    return int(math.floor(v + 0.5))


def quantize_small(g, cell_ink=4.0):
    """Hershey simplex glyph -> the 6 x 7 grid of font 1: capitals 7 units
    high, every character within 5 units of width, centred on x = 2; dots
    become short upward ticks."""
    b = ink(g.strokes)
    if b is None:
        return []
    sy = 7.0 / 21.0
    width = b[2] - b[0]
    sx = min(1 / 3.5, cell_ink / width) if width > 0 else 1 / 3.5
    cxi = (b[0] + b[2]) / 2
    out = []
    for s in g.strokes:
        exact = [(2 + (x - cxi) * sx, (BASE - y) * sy) for x, y in s]
        if is_dot(s):
            x = sum(p[0] for p in exact) / len(exact)
            y = sum(p[1] for p in exact) / len(exact)
            out.append(Stroke([(rnd(x), rnd(y - 0.5)), (rnd(x), rnd(y - 0.5) + 1)]))
            continue
        pts = [(rnd(x), rnd(y)) for x, y in exact]
        dedup = []
        for p in pts:
            if not dedup or dedup[-1] != p:
                dedup.append(p)
        if len(dedup) == 1:
            dedup.append((dedup[0][0], dedup[0][1] + 1))
        out.append(Stroke(dedup))
    return out


class PackedCoords:
    """A packed coordinate table: one word per point."""

    def __init__(self):
        self.words = []

    def add(self, points):
        first = len(self.words) + 1
        for x, y in points:
            if not (-128 <= x <= 127 and -128 <= y <= 127):
                raise ValueError("coordinate out of byte range: %r" % ((x, y),))
            self.words.append(((y & 0xFF) << 8 | (x & 0xFF)) - (65536 if y < 0 else 0))
        return first


class UnpackedCoords:
    def __init__(self):
        self.xs = []
        self.ys = []

    def add(self, points):
        first = len(self.xs) + 1
        for x, y in points:
            self.xs.append(x)
            self.ys.append(y)
        return first


def record(coords, strokes):
    words = []
    for s in strokes:
        first = coords.add(s.points)
        if s.ox or s.oy:
            words += [-len(s.points), first, ((s.oy & 0xFF) << 8 | (s.ox & 0xFF))]
        else:
            words += [len(s.points), first]
    return [len(words) + 1] + words


class Part:
    def __init__(self, name, chars, coords, comment):
        self.name = name
        self.chars = chars
        self.coords = coords
        self.records = []
        self.comment = comment
        self.owns_coords = True

    def add(self, strokes):
        self.records.append(record(self.coords, strokes))

    def rec_words(self):
        return [w for r in self.records for w in r]


# ---------------------------------------------------------------------------
# The parts.

def stan_chars(last_code):
    return [charset.internal_char(c) for c in range(33, last_code + 1)]


def latin_glyph(ch, font, acc, greek):
    if ord(ch) < 127:
        return font[ch]
    return compose_latin(ch, font, acc, greek)


def build_stan(name, font, weight, greek, last_code, chars, coords=None, convert=to_units):
    acc = Accents(font, weight)
    part = Part(name, chars, coords or PackedCoords(),
                "%s: codes 33..%d from Hershey %s" % (name, last_code, font.name))
    for ch in stan_chars(last_code):
        part.add(convert(latin_glyph(ch, font, acc, greek)))
    return part


def build_own_greek(name, greek, coords, convert):
    """Greek records on the coordinates of a standard part: keys A..Z, a..z."""
    part = Part(name, 95, coords, "%s: Greek letters from Hershey %s, on the standard part's coordinates"
                % (name, greek.name))
    part.owns_coords = False
    for key in [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [chr(c) for c in range(ord("a"), ord("z") + 1)]:
        letter = charset.GREEK_KEYS.get(key)
        part.add(convert(greek[greek_file_key(letter)]) if letter else [])
    return part


def build_shared_greek(greek):
    acc = Accents(greek, 2)
    part = Part("kGreek", 116, PackedCoords(), "shared Greek set from Hershey %s" % greek.name)
    for key in [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [chr(c) for c in range(ord("a"), ord("z") + 1)]:
        letter = charset.GREEK_KEYS.get(key)
        part.add(to_units(greek[greek_file_key(letter)]) if letter else [])
    for ch in charset.GREEK_EXTRA:
        part.add(to_units(compose_greek(ch, greek, acc)))
    return part


def build_cyrillic(cyr, cyr_extra):
    """Records 2..67 in the order of the key mapping."""
    order = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩ"
    extra = {"Ъ": "]", "Ы": "$", "Ь": "_", "Э": "C", "Ю": "U", "Я": "^",
             "ъ": "|", "ы": "&", "ь": "~", "э": "c", "ю": "u", "я": "}"}
    acc = Accents(cyr, 2)

    def glyph(letter):
        if letter in "Ёё":
            g = glyph("Е" if letter == "Ё" else "е")
            b = ink(g.strokes)
            g.strokes += acc.mark("dots", (b[0] + b[2]) / 2, b[1])
            return g
        if letter in extra:
            g = cyr_extra[extra[letter]]
            b = ink(g.strokes)
            if letter.islower() and b[1] < X_TOP - 2:  # only a capital form: scale it down
                g.strokes = scaled(g.strokes, (BASE - X_TOP) / (BASE - CAP_TOP), (b[0] + b[2]) / 2, BASE)
                g.left, g.right = round(g.left * 0.75), round(g.right * 0.75)
            return g
        i = order.find(letter.upper())
        k = chr(ord("A") + i)
        return cyr[k if letter.isupper() else k.lower()]

    by_record = {}
    for letter, key in charset.CYRILLIC_KEYS.items():
        by_record[charset.russ_record(ord(key) - 31)] = letter
    assert sorted(by_record) == list(range(2, 68))
    part = Part("kCyrillic", 95, PackedCoords(), "shared Cyrillic set from Hershey %s and %s"
                % (cyr.name, cyr_extra.name))
    for r in range(2, 68):
        part.add(to_units(glyph(by_record[r])))
    return part


def letters_and_umlauts(font, part, acc, sharp_s):
    for key in [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [chr(c) for c in range(ord("a"), ord("z") + 1)]:
        part.add(to_units(font[key]))
    for ch in "ÄÖÜäöü":
        part.add(to_units(compose_latin(ch, font, acc, None)))
    part.add(to_units(sharp_s))


def build_script(script, greek):
    part = Part("kScript", 102, PackedCoords(), "shared script set from Hershey %s" % script.name)
    beta = greek["b"]
    beta.strokes = sheared(beta.strokes, 0.25)
    letters_and_umlauts(script, part, Accents(script, 1), beta)
    return part


def build_gothic_script(fraktur):
    part = Part("kGothicScript", 102, PackedCoords(), "gothic script part from Hershey %s" % fraktur.name)
    s, z = fraktur["s"], fraktur["z"]
    sb, zb = ink(s.strokes), ink(z.strokes)
    sharp = Glyph(s.strokes + moved(z.strokes, sb[2] - zb[0] - 1, 0), s.left, z.right)
    letters_and_umlauts(fraktur, part, Accents(fraktur, 2), sharp)
    return part


def build_letters(name, font, chars, comment):
    part = Part(name, chars, PackedCoords(), comment)
    for key in [chr(c) for c in range(ord("A"), ord("Z") + 1)] + [chr(c) for c in range(ord("a"), ord("z") + 1)]:
        part.add(to_units(font[key]))
    return part


def build_complex_italic(italic):
    part = Part("kComplexItalic", 102, PackedCoords(), "italic part of the complex font from Hershey %s"
                % italic.name)
    acc = Accents(italic, 2)
    for key in [chr(c) for c in range(ord("a"), ord("z") + 1)]:
        part.add(to_units(italic[key]))
    for ch in "äöü":
        g = compose_latin(ch, italic, acc, None)
        part.add(to_units(g))
    return part


# The math set: records 2..89 (keys A..Z, a..z, then codes 127..162). Each
# key shows the symbol that the formula commands draw with it (the
# relation "le" at H, the sum at r, "approx" at code 128, ...); keys that
# no command uses hold further signs. Symbols that the Hershey files lack are built from their
# glyphs and plain strokes, in the frame of the Hershey math files: the
# symbols centred on y = 0 (the math axis, 9 units above the baseline),
# relations about 18 units wide.

def _arc(cx, cy, r, a1, a2, steps=24):
    """Polyline of a circle arc, angles in degrees (y downwards)."""
    return [(cx + r * math.cos(math.radians(a1 + (a2 - a1) * k / steps)),
             cy + r * math.sin(math.radians(a1 + (a2 - a1) * k / steps))) for k in range(steps + 1)]


def _glyph(strokes, half=12):
    return Glyph(strokes, -half, half)


def _with(g, strokes):
    g = g.copy()
    g.strokes += strokes
    return g


def _mirrored(g):
    return Glyph([[(-x, y) for x, y in s] for s in g.strokes], -g.right, -g.left)


def _shifted(g, dy):
    return Glyph(moved(g.strokes, 0, dy), g.left, g.right)


def _slashed(g):
    """A negated relation: a slash across the symbol."""
    b = ink(g.strokes)
    cx, cy = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
    h = (b[3] - b[1]) / 2 + 2
    return _with(g, [[(cx + 0.4 * h, cy - h), (cx - 0.4 * h, cy + h)]])


def _bar_below(g, y=9):
    """The symbol raised and a bar under it (the ...eq relations)."""
    b = ink(g.strokes)
    r = _shifted(g, y - 5 - b[3])
    return _with(r, [[(b[0], y), (b[2], y)]])


def _curly_less():
    return _glyph([[(8, -9), (5, -6), (1, -3), (-3, -1), (-8, 0), (-3, 1), (1, 3), (5, 6), (8, 9)]])


def _less(x0, x1, h=8):
    return [(x1, -h), (x0, 0), (x1, h)]


def _double_arrow(left, right):
    x0 = -5 if left else -9
    x1 = 5 if right else 9
    strokes = [[(x0, -3), (x1, -3)], [(x0, 3), (x1, 3)]]
    if right:
        strokes.append([(3, -8), (9, 0), (3, 8)])
    if left:
        strokes.append([(-3, -8), (-9, 0), (-3, 8)])
    return _glyph(strokes, 13)


def _square_subset():
    return _glyph([[(8, -8), (-8, -8), (-8, 8), (8, 8)]])


def build_math():
    up = HersheyFont("mathupp")
    markers = HersheyFont("markers")
    circle = _arc(0, 0, 8, 0, 360, 32)
    tilde = up["\x7f"]
    less, greater = up["<"], up[">"]
    le = _glyph([[(8, -11), (-8, -4), (8, 3)], [(-8, 8), (8, 8)]])
    ge = _mirrored(le)
    subset, supset = up["d"], up["f"]
    element = up["h"]
    leqslant = _glyph([[(8, -12), (-8, -5), (8, 2)], [(-8, -1), (8, 6)]])
    prec = _curly_less()
    preceq = _bar_below(prec)
    square = _square_subset()
    angle = up["|"]
    ab = ink(angle.strokes)
    keys = [
        ("A", "\u2234", up["~"]),
        ("B", "\u2261", up["@"]),
        ("C", "\u2135", up["w"]),
        ("D", "\u00d7", up["#"]),
        ("E", "\u00f7", up["x"]),
        ("F", "\u00b1", up["!"]),
        ("G", "\u2213", up['"']),
        ("H", "\u2264", le),
        ("I", "\u2260", up["?"]),
        ("J", "\u2265", ge),
        ("K", "\u22a5", up["z"]),
        ("L", "\u2229", up["g"]),
        ("M", "\u222a", up["e"]),
        ("N", "\u2282", subset),
        ("O", "\u2283", supset),
        ("P", "\u00b0", up["`"]),
        ("Q", "\u25a1", markers["B"]),
        ("R", "\u2286", _bar_below(subset)),
        ("S", "\u2287", _bar_below(supset)),
        ("T", "\u2016", up["y"]),
        ("U", "\u2203", up["v"]),
        ("V", "\u25b3", markers["C"]),
        ("W", "\u2208", element),
        ("X", "\u2209", _slashed(element)),
        ("Y", "\u220b", _mirrored(element)),
        ("Z", "\u25c7", markers["D"]),
        ("a", "\u2192", up["i"]),
        ("b", "\u2191", up["j"]),
        ("c", "\u2190", up["k"]),
        ("d", "\u2193", up["l"]),
        ("e", "\u21d2", _double_arrow(False, True)),
        ("f", "\u21d0", _double_arrow(True, False)),
        ("g", "\u21d4", _double_arrow(True, True)),
        ("h", "\u2295", _glyph([circle, [(0, -8), (0, 8)], [(-8, 0), (8, 0)]])),
        ("i", "\u2296", _glyph([circle, [(-8, 0), (8, 0)]])),
        ("j", "\u2299", _glyph([circle, _arc(0, 0, 1, 0, 360, 8)])),
        ("k", "\u2200", _glyph([[(-7, -12), (0, 9), (7, -12)], [(-4, -3), (4, -3)]])),
        ("l", "\u221e", up["_"]),
        ("m", "\u2202", up["m"]),
        ("n", "\u2207", up["n"]),
        ("o", "\u25cb", markers["A"]),
        ("p", "\u2228", _glyph([[(-7, -8), (0, 8), (7, -8)]], 10)),
        ("q", "\u2227", _glyph([[(-7, 8), (0, -8), (7, 8)]], 10)),
        ("r", "\u2211", up[";"]),
        ("s", "\u220f", up[":"]),
        ("t", "\u2217", up["a"]),
        ("u", "\u221a", up["o"]),
        ("v", "\u222b", up["p"]),
        ("w", "\u222e", _with(up["p"], [_arc(0, 0, 4, 0, 360, 16)])),
        ("x", "\u221a", up["b"]),
        ("y", "\u2205", _glyph([_arc(0, 0, 7, 0, 360, 28), [(6, -11), (-6, 11)]])),
        ("z", "\u2245", _glyph(moved(tilde.strokes, 0, -5) + [[(-9, 2), (9, 2)], [(-9, 7), (9, 7)]])),
        # The dot lies half a height into its cell, so that a dot accent
        # placed by the middle of its group stands over that middle.
        ("code 127", "\u22c5", Glyph([_arc(0, 0, 1, 0, 360, 8)], -21, 21)),
        ("code 128", "\u2248", _glyph(moved(tilde.strokes, 0, -3) + moved(tilde.strokes, 0, 4))),
        ("code 129", "\u2a7d", leqslant),
        ("code 130", "\u2a7e", _mirrored(leqslant)),
        ("code 131", "\u226e", _slashed(less)),
        ("code 132", "\u226f", _slashed(greater)),
        ("code 133", "\u2270", _slashed(le)),
        ("code 134", "\u2271", _slashed(ge)),
        ("code 135", "\u2a7d\u0338", _slashed(leqslant)),
        ("code 136", "\u2a7e\u0338", _slashed(_mirrored(leqslant))),
        ("code 137", "\u227a", prec),
        ("code 138", "\u227b", _mirrored(prec)),
        ("code 139", "\u2280", _slashed(prec)),
        ("code 140", "\u2281", _slashed(_mirrored(prec))),
        ("code 141", "\u2aaf", preceq),
        ("code 142", "\u2ab0", _mirrored(preceq)),
        ("code 143", "\u2aaf\u0338", _slashed(preceq)),
        ("code 144", "\u2ab0\u0338", _slashed(_mirrored(preceq))),
        ("code 145", "\u226a", _glyph([_less(-9, 0), _less(0, 9)])),
        ("code 146", "\u226b", _glyph([_less(0, -9), _less(9, 0)])),
        ("code 147", "\u22d8", _glyph([_less(-12, -4), _less(-4, 4), _less(4, 12)], 16)),
        ("code 148", "\u22d9", _glyph([_less(-4, -12), _less(4, -4), _less(12, 4)], 16)),
        ("code 149", "/ (negation, overprinted)", Glyph([[(5, -11), (-5, 11)]], -15, 15)),
        ("code 150", "\u2288", _slashed(_bar_below(subset))),
        ("code 151", "\u2289", _slashed(_bar_below(supset))),
        ("code 152", "\u228f", square),
        ("code 153", "\u2290", _mirrored(square)),
        ("code 154", "\u2291", _bar_below(square)),
        ("code 155", "\u2292", _bar_below(_mirrored(square))),
        ("code 156", "\u2250", _with(up["="], [_arc(0, -8, 1, 0, 360, 8)])),
        ("code 157", "\u2243", _glyph(moved(tilde.strokes, 0, -3) + [[(-9, 4), (9, 4)]])),
        ("code 158", "\u221d", up["^"]),
        ("code 159", "\u2220", angle),
        ("code 160", "\u2221", _with(angle, [_arc(ab[0], ab[3], 10, -60, 0, 8)])),
        ("code 161", "\u2222", _glyph([_less(-8, 8, 9), _arc(-8, 0, 11, -30, 30, 8)])),
        ("code 162", "\u2218", _shifted(up["`"], 8)),
    ]
    assert len(keys) == 88, len(keys)
    part = Part("kMath", 131, PackedCoords(), "shared math set from Hershey mathupp and markers, with "
                "symbols built from their strokes; the keys:")
    for _, _, g in keys:
        part.add(to_units(g))
    part.listing = ["%-8s %s" % (k, sym) for k, sym, _ in keys]
    return part


# ---------------------------------------------------------------------------
# Outline fonts through FreeType.

MAX_POLYGON = 200


def flatten_contours(outline, scale):
    """TrueType outline (quadratic) -> closed polylines in glyph units."""
    pts = outline.points
    tags = outline.tags
    start = 0
    contours = []
    for end in outline.contours:
        c = [(pts[i][0] * scale, pts[i][1] * scale, tags[i] & 1) for i in range(start, end + 1)]
        start = end + 1
        # Make the contour start on an on-curve point.
        if not c[0][2]:
            if c[-1][2]:
                c = [c[-1]] + c[:-1]
            else:
                mid = ((c[0][0] + c[-1][0]) / 2, (c[0][1] + c[-1][1]) / 2, 1)
                c = [mid] + c
        poly = [(c[0][0], c[0][1])]
        n = len(c)
        i = 1
        prev = c[0]
        while i <= n:
            p = c[i % n]
            if p[2]:
                poly.append((p[0], p[1]))
                prev = p
                i += 1
                continue
            nxt = c[(i + 1) % n]
            if nxt[2]:
                end_pt = nxt
                i += 2
            else:
                end_pt = ((p[0] + nxt[0]) / 2, (p[1] + nxt[1]) / 2, 1)
                i += 1
            steps = 8
            for k in range(1, steps + 1):
                t = k / steps
                x = (1 - t) ** 2 * prev[0] + 2 * t * (1 - t) * p[0] + t * t * end_pt[0]
                y = (1 - t) ** 2 * prev[1] + 2 * t * (1 - t) * p[1] + t * t * end_pt[1]
                poly.append((x, y))
            prev = end_pt
        if poly[-1] != poly[0]:
            poly.append(poly[0])
        contours.append(poly)
    return contours


def rdp(points, eps):
    if len(points) < 3:
        return points
    (x1, y1), (x2, y2) = points[0], points[-1]
    dx, dy = x2 - x1, y2 - y1
    length = math.hypot(dx, dy)
    best, idx = -1.0, 0
    for i in range(1, len(points) - 1):
        x, y = points[i]
        if length == 0:
            d = math.hypot(x - x1, y - y1)
        else:
            d = abs(dy * (x - x1) - dx * (y - y1)) / length
        if d > best:
            best, idx = d, i
    if best <= eps:
        return [points[0], points[-1]]
    return rdp(points[:idx + 1], eps)[:-1] + rdp(points[idx:], eps)


def simplify_closed(poly, eps):
    """Simplifies a closed polyline (first point repeated at the end)."""
    ring = poly[:-1]
    if len(ring) < 4:
        return poly
    # Split at the point farthest from the first one so both halves are open.
    far = max(range(len(ring)), key=lambda i: (ring[i][0] - ring[0][0]) ** 2 + (ring[i][1] - ring[0][1]) ** 2)
    a = rdp(ring[:far + 1], eps)
    b = rdp(ring[far:] + [ring[0]], eps)
    return a[:-1] + b


def embolden(contours, d):
    """Moves every contour point d units to the left of its direction of
    travel: outwards for the clockwise outer contours of TrueType, into the
    hole for the counter-clockwise inner ones, so every stem gets thicker."""
    out = []
    for poly in contours:
        ring = poly[:-1]
        n = len(ring)
        res = []
        for i in range(n):
            p0, p1, p2 = ring[i - 1], ring[i], ring[(i + 1) % n]
            def normal(a, b):
                dx, dy = b[0] - a[0], b[1] - a[1]
                l = math.hypot(dx, dy) or 1.0
                return -dy / l, dx / l
            n1, n2 = normal(p0, p1), normal(p1, p2)
            bx, by = n1[0] + n2[0], n1[1] + n2[1]
            bl = math.hypot(bx, by)
            if bl < 1e-6:
                bx, by = n1
                f = d
            else:
                bx, by = bx / bl, by / bl
                cosh = max(0.5, bx * n1[0] + by * n1[1])
                f = d / cosh
            res.append((p1[0] + bx * f, p1[1] + by * f))
        res.append(res[0])
        out.append(res)
    return out


def outline_glyph(face, ch, scale, bold):
    import freetype
    face.load_char(ch, freetype.FT_LOAD_NO_SCALE | freetype.FT_LOAD_NO_BITMAP)
    o = face.glyph.outline
    if o.n_points == 0:
        return []
    contours = flatten_contours(o, scale)
    if bold:
        contours = embolden(contours, bold)
    minx = min(x for c in contours for x, y in c)
    eps = 0.3
    while True:
        simp = [simplify_closed(c, eps) for c in contours]
        ints = []
        for c in simp:
            pts = []
            for x, y in c:
                p = (rnd(x - minx), rnd(y))
                if not pts or pts[-1] != p:
                    pts.append(p)
            if len(pts) >= 4:
                ints.append(pts)
        total = sum(len(c) for c in ints) + max(0, len(ints) - 1)
        if total <= MAX_POLYGON:
            return [Stroke(c) for c in ints]
        eps *= 1.25


def build_outline(name, ttf, bold=0.0):
    import freetype
    face = freetype.Face(os.path.join(LIBERATION_DIR, ttf))
    face.load_char("H", freetype.FT_LOAD_NO_SCALE)
    cap = face.glyph.outline.get_bbox().yMax
    scale = 200.0 / cap
    part = Part(name, 132, UnpackedCoords(), "%s: codes 33..133 as outlines from %s%s"
                % (name, ttf, " (emboldened)" if bold else ""))
    for ch in stan_chars(133):
        part.add(outline_glyph(face, ch, scale, bold))
    return part


# ---------------------------------------------------------------------------
# Output.

def c_array(name, words, per_line=16):
    lines = ["const int16_t %s[] = {" % name]
    for i in range(0, len(words), per_line):
        lines.append("    " + ", ".join(str(w) for w in words[i:i + per_line]) + ",")
    lines.append("};")
    return lines


def emit(parts, title):
    out = [
        "// " + title,
        "//",
        "// Generated by tools/make_glyphs.py from the font files named in",
        "// data/README; do not edit by hand.",
        "#include \"text/glyph_data.h\"",
        "",
        "namespace talvek {",
        "namespace {",
        "",
    ]
    coord_names = {}
    for p in parts:
        if p.owns_coords:
            if isinstance(p.coords, PackedCoords):
                out += c_array(p.name + "Xy", p.coords.words or [0])
                coord_names[id(p.coords)] = (p.name + "Xy", p.name + "Xy", len(p.coords.words), 1)
            else:
                out += c_array(p.name + "X", p.coords.xs)
                out += c_array(p.name + "Y", p.coords.ys)
                coord_names[id(p.coords)] = (p.name + "X", p.name + "Y", len(p.coords.xs), 0)
            out.append("")
        out.append("// " + p.comment)
        for line in getattr(p, "listing", []):
            out.append("//   " + line)
        out += c_array(p.name + "Rec", p.rec_words() or [1])
        out.append("")
    out += ["}  // namespace", ""]
    for p in parts:
        xn, yn, nc, packed = coord_names[id(p.coords)]
        out.append("const GlyphSet %s = {%s, %s, %d, %s, %d, %d, %d};"
                   % (p.name, xn, yn, nc, p.name + "Rec", len(p.rec_words()), p.chars, packed))
    out += ["", "}  // namespace talvek", ""]
    return "\n".join(out)


def write_or_check(files, check):
    """Writes the generated files, or compares them with the committed ones."""
    same = True
    for rel, text in files:
        path = os.path.join(ROOT, rel)
        if check:
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    old = f.read()
            except OSError:
                old = None
            if old != text:
                print("%s differs from what the generator makes" % rel)
                same = False
        else:
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    return same


def main():
    check = "--check" in sys.argv[1:]
    try:
        import freetype  # noqa: F401
    except ImportError:
        print("python3-freetype is not installed")
        return 77
    if not os.path.isdir(HERSHEY_DIR) or not os.path.isdir(LIBERATION_DIR):
        print("hershey-fonts-data or fonts-liberation2 is not installed")
        return 77

    rowmans = HersheyFont("rowmans")
    rowmand = HersheyFont("rowmand")
    rowmant = HersheyFont("rowmant")
    timesr = HersheyFont("timesr")
    timesi = HersheyFont("timesi")
    greeks = HersheyFont("greeks")
    greekc = HersheyFont("greekc")
    scriptc = HersheyFont("scriptc")
    gothgbt = HersheyFont("gothgbt")
    gothitt = HersheyFont("gothitt")
    gothgrt = HersheyFont("gothgrt")
    cyrilc = HersheyFont("cyrilc_1")
    cyrillic = HersheyFont("cyrillic")

    # Font 1: the simplex letters on the 6 x 7 grid, with its own Greek.
    small = build_stan("kSmallStan", rowmans, 1, greeks, 133, 132, convert=quantize_small)
    small_greek = build_own_greek("kSmallGreek", greeks, small.coords, quantize_small)
    simplex = build_stan("kSimplexStan", rowmans, 1, greeks, 133, 132)
    simplex_greek = build_own_greek("kSimplexGreek", greeks, simplex.coords, to_units)
    parts = [
        small, small_greek, simplex, simplex_greek,
        build_stan("kComplexStan", timesr, 2, greekc, 264, 233),
        build_complex_italic(timesi),
        build_stan("kDuplexStan", rowmand, 2, greekc, 133, 132),
        build_stan("kTriplexStan", rowmant, 2, greekc, 133, 132),
        build_stan("kGothicStan", gothgbt, 2, greekc, 126, 95),
        build_letters("kGothicItalic", gothitt, 95, "gothic italic part from Hershey %s" % gothitt.name),
        build_gothic_script(gothgrt),
        build_shared_greek(greekc), build_math(), build_cyrillic(cyrilc, cyrillic),
        build_script(scriptc, greekc),
    ]
    outlines = [
        build_outline("kHelveStan", "LiberationSans-Regular.ttf"),
        build_outline("kHelvesStan", "LiberationSans-Bold.ttf"),
        build_outline("kHelvetStan", "LiberationSans-Bold.ttf", bold=5.0),
        build_outline("kSerifStan", "LiberationSerif-Regular.ttf"),
    ]
    files = [
        ("src/text/glyphs_stroke.cpp",
         emit(parts, "Stroke-font glyph tables: fonts 1 and 3..7 and the shared alphabet sets.")),
        ("src/text/glyphs_outline.cpp", emit(outlines, "Outline glyph tables of the fonts 11..14.")),
    ]
    same = write_or_check(files, check)
    if not check:
        for p in parts + outlines:
            words = len(p.rec_words())
            coords = len(p.coords.words) if isinstance(p.coords, PackedCoords) else len(p.coords.xs)
            print("%-16s records %3d  record words %6d  coordinates %6d" % (p.name, len(p.records), words, coords))
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
