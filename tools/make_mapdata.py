#!/usr/bin/python3
"""Generates the map data files of data/map/ from the GSHHG data set.

The shorelines, national borders and rivers of the low-resolution GSHHG
set (Debian packages gmt and gmt-gshhg-low) are dumped by "gmt coast -M"
as polylines cut at the bins of the data set; this script joins the pieces
into whole lines and polygons and writes:

  gshhs_l.b       shorelines (levels 1 land, 2 lake, 3 island in a lake,
                  4 pond) as big-endian polygon records with the header of
                  version 12 (eight 32-bit words, then three more);
  wdb_rivers_l.b  the major rivers (river levels 1 and 2) in the same form;
  map0.dat        national borders as lines in the little-endian stream of
                  32-bit values of the built-in map files;
  map1.dat        the continents in the same stream, each polygon preceded
                  by its code (1 Antarctica, 2 Africa, 3 Asia, 4 Australia
                  and Oceania, 5 Europe, 6 North America, 7 South America,
                  8 lakes), in ascending order of the codes.

"make_mapdata.py --check" compares the committed files with what the
generator makes (exit 77 when the packages are not installed).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "data", "map")
GSHHG_DIR = "/usr/share/gmt-gshhg"
SKIP = 77

# The end mark, the skipped value and the separator of the stream files.
END = -9000
SEP = -1
BLOCK = 20


def gmt_dump(args, workdir):
    """Runs gmt coast -M and returns [(level, [(lon, lat), ...]), ...] with
    coordinates in millionths of a degree."""
    env = dict(os.environ)
    env["GMT_USERDIR"] = workdir
    env["GMT_TMPDIR"] = workdir
    out = subprocess.run(["gmt", "coast", "-Rd", "-Dl", "-M", "--FORMAT_FLOAT_OUT=%.6f"] + args,
                         cwd=workdir, env=env, check=True, capture_output=True, text=True).stdout
    segs = []
    cur = None
    for line in out.splitlines():
        if line.startswith(">"):
            level = int(line.rsplit("Level", 1)[1].split()[0])
            cur = (level, [])
            segs.append(cur)
        elif line.strip():
            lon, lat = line.split()[:2]
            cur[1].append((round(float(lon) * 1e6), round(float(lat) * 1e6)))
    return [(lev, pts) for lev, pts in segs if len(pts) >= 2]


def chain(segs, wrap):
    """Joins pieces whose end meets the start of another. With wrap, ends
    also meet across the date line (longitudes equal modulo 360 degrees);
    the joined piece is shifted so that the longitudes run on. Returns
    (closed, open) lists of point lists; a closed one repeats its first point
    at the end."""
    full = 360000000

    def key(p):
        return ((p[0] % full) if wrap else p[0], p[1])

    starts = {}
    for i, s in enumerate(segs):
        starts.setdefault(key(s[0]), []).append(i)
    used = [False] * len(segs)
    closed, opened = [], []
    # Pieces that no other piece leads to start the chains, so an open line
    # is joined from its head; the rest form rings.
    ends = set(key(s[-1]) for s in segs)
    order = [i for i, s in enumerate(segs) if key(s[0]) not in ends]
    order += [i for i, s in enumerate(segs) if key(s[0]) in ends]
    for i in order:
        s = segs[i]
        if used[i]:
            continue
        used[i] = True
        pts = list(s)
        while key(pts[-1]) != key(pts[0]):
            nxt = None
            for j in starts.get(key(pts[-1]), []):
                if not used[j]:
                    nxt = j
                    break
            if nxt is None:
                break
            used[nxt] = True
            shift = pts[-1][0] - segs[nxt][0][0]
            pts.extend((x + shift, y) for x, y in segs[nxt][1:])
        if len(pts) >= 4 and key(pts[-1]) == key(pts[0]):
            closed.append(pts)
        else:
            opened.append(pts)
    return closed, opened


def wrap_lon(x):
    """A longitude in millionths into -180..180 (180 stays 180)."""
    x = (x + 180000000) % 360000000 - 180000000
    return x


def gshhs_record(ident, level, pts, rivers=False):
    """One polygon record: the header of version 12 and the points."""
    lons = [wrap_lon(x) for x, _ in pts]
    lats = [y for _, y in pts]
    west, east = min(x for x, _ in pts), max(x for x, _ in pts)
    if east - west >= 360000000:
        west, east = -180000000, 180000000
    west, east = wrap_lon(west), wrap_lon(west) + (east - west)
    flag = level | (12 << 8) | ((1 << 25) if rivers else 0)
    area = 0
    if not rivers:
        a = 0
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            a += (x0 / 1e6) * (y1 / 1e6) - (x1 / 1e6) * (y0 / 1e6)
        area = min(int(abs(a) * 1000), 2**31 - 1)
    head = struct.pack(">8i3i", ident, len(pts), flag, west, east, min(lats), max(lats), area, area, -1, -1)
    body = b"".join(struct.pack(">2i", x, y) for x, y in zip(lons, lats))
    return head + body


def meridian_close(opened):
    """Pieces of land cut at the date line: a piece with both ends on the
    same meridian is closed along it; the piece around the south pole is
    closed through two points at -90 degrees."""
    polys = []
    m = 180000000
    for pts in opened:
        a, b = pts[0][0], pts[-1][0]
        if abs(a) == m and abs(b) == m:
            if a == b:
                polys.append(pts + [pts[0]])
            elif pts[0][1] < -60000000:
                polys.append(pts + [(b, -90000000), (a, -90000000)])
    return polys


def continent(pts, level):
    """Code of a polygon of the continent file by the centre of its bounds."""
    if level >= 2:
        return 8
    xs = [p[0] / 1e6 for p in pts]
    ys = [p[1] / 1e6 for p in pts]
    x = (min(xs) + max(xs)) / 2
    y = (min(ys) + max(ys)) / 2
    if y < -60:
        return 1
    if -32 <= x <= 45 and y >= 34:
        return 5
    if -26 <= x <= 60 and y < 34 and not (x > 34 and y > 12):
        return 2
    if x < -168 and y > 60:
        return 3
    if (x >= 110 and y < -11) or (x >= 130 and y < 0) or (x < -120 and y < 0):
        return 4
    if x < -30 and (y > 12 or x < -100):
        return 6
    if x < -30:
        return 7
    return 3


def area(pts):
    a = 0.0
    for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
        a += (x0 / 1e6) * (y1 / 1e6) - (x1 / 1e6) * (y0 / 1e6)
    return abs(a) / 2


def simplify(pts, tol):
    """Douglas-Peucker simplification of a closed polygon (millionths of a
    degree, tolerance in the same unit); the first and last points stay."""
    keep = [False] * len(pts)
    keep[0] = keep[-1] = True
    stack = [(0, len(pts) - 1)]
    while stack:
        i, j = stack.pop()
        (x0, y0), (x1, y1) = pts[i], pts[j]
        dx, dy = x1 - x0, y1 - y0
        norm = (dx * dx + dy * dy) ** 0.5
        best, at = -1.0, -1
        for k in range(i + 1, j):
            x, y = pts[k]
            if norm == 0:
                dist = ((x - x0) ** 2 + (y - y0) ** 2) ** 0.5
            else:
                dist = abs(dy * (x - x0) - dx * (y - y0)) / norm
            if dist > best:
                best, at = dist, k
        if at > 0 and best > tol:
            keep[at] = True
            stack.append((i, at))
            stack.append((at, j))
    return [p for p, k in zip(pts, keep) if k]


# The continent file serves the shading of whole continents, whose reader
# holds at most 500 polygons, 25000 points and 4000 points per polygon: the
# largest polygons, simplified.
CONT_POLYGONS = 420
CONT_POINTS = 24000
CONT_LARGEST = 3900


def continents(cont):
    land = sorted((c for c in cont if c[0] != 8), key=lambda c: -area(c[1]))
    lakes = sorted((c for c in cont if c[0] == 8), key=lambda c: -area(c[1]))
    chosen = land[:CONT_POLYGONS - 30] + lakes[:30]
    tol = 10000
    while True:
        out = []
        for code, pts in chosen:
            if code == 1 and pts[-1][1] == -90000000:
                # The pole points stay the last two points of Antarctica.
                out.append((code, simplify(pts[:-2], tol) + pts[-2:]))
            else:
                out.append((code, simplify(pts, tol)))
        out = [(c, p) for c, p in out if len(p) >= 4]
        total = sum(len(p) for _, p in out)
        if total <= CONT_POINTS and max(len(p) for _, p in out) <= CONT_LARGEST:
            return out
        tol += 5000


def stream(values):
    """The little-endian stream of the built-in files: the values, the end
    mark and padding with skipped values to whole blocks of 20."""
    values = values + [END]
    values += [-1000] * (-len(values) % BLOCK)
    return struct.pack("<%di" % len(values), *values)


def thousandths(pts):
    out = []
    for x, y in pts:
        out.append(round(x / 1000) + 180000)
        out.append(round(y / 1000) + 90000)
    return out


def build(workdir):
    files = {}
    shore = gmt_dump(["-W"], workdir)
    records = []
    ident = 0
    cont = []
    for level in (1, 2, 3, 4):
        segs = [p for lev, p in shore if lev == level]
        closed, _ = chain(segs, True)
        closed.sort(key=lambda p: (-len(p), p[0]))
        for pts in closed:
            records.append(gshhs_record(ident, level, pts))
            ident += 1
        if level <= 2:
            plain, opened = chain(segs, False)
            for pts in plain + meridian_close(opened):
                if level == 2 and len(pts) < 12:
                    continue
                cont.append((continent(pts, level), pts))
    files["gshhs_l.b"] = b"".join(records)

    rivers = gmt_dump(["-I1", "-I2"], workdir)
    records = []
    for level in (1, 2):
        closed, lines = chain([p for lev, p in rivers if lev == level], False)
        for ident, pts in enumerate(sorted(closed + lines, key=lambda p: (-len(p), p[0]))):
            records.append(gshhs_record(ident, level, pts, rivers=True))
    files["wdb_rivers_l.b"] = b"".join(records)

    borders = gmt_dump(["-N1"], workdir)
    closed, opened = chain([p for _, p in borders], False)
    values = []
    for k, pts in enumerate(sorted(closed + opened, key=lambda p: (-len(p), p[0]))):
        values += [(k + 1) * 1000, SEP] + thousandths(pts)
    files["map0.dat"] = stream(values)

    cont = continents(cont)
    cont.sort(key=lambda c: (c[0], -len(c[1]), c[1][0]))
    values = []
    for code, pts in cont:
        values += [code * 1000, SEP] + thousandths(pts)
    files["map1.dat"] = stream(values)
    return files


def main():
    check = "--check" in sys.argv[1:]
    if not shutil.which("gmt") or not os.path.isdir(GSHHG_DIR):
        print("gmt and gmt-gshhg-low are not installed")
        return SKIP
    workdir = tempfile.mkdtemp(prefix="talvek-map-")
    try:
        files = build(workdir)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    if check:
        bad = 0
        for name, data in sorted(files.items()):
            try:
                with open(os.path.join(OUT_DIR, name), "rb") as f:
                    old = f.read()
            except OSError:
                old = None
            if old != data:
                print("data/map/%s differs from what the generator makes" % name)
                bad = 1
        return bad
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, data in sorted(files.items()):
        with open(os.path.join(OUT_DIR, name), "wb") as f:
            f.write(data)
        print("%-16s %8d bytes" % (name, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
