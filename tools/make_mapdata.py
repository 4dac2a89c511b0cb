#!/usr/bin/python3
"""Generates the map data files from the GSHHG data set.

The shorelines, national borders and rivers of the GSHHG set (Debian
packages gmt and gmt-gshhg-low for the low and intermediate resolutions,
gmt-gshhg-high for the high one, gmt-gshhg-full for the full one) are
dumped by "gmt coast -M" as polylines cut at the bins of the data set; this
script joins the pieces into whole lines and polygons and writes:

  gshhs_R.b       shorelines of resolution R (l, i, h, f; levels 1 land,
                  2 lake, 3 island in a lake, 4 pond) as big-endian polygon
                  records with the header of version 12 (eight 32-bit
                  words, then three more);
  wdb_rivers_R.b  the major rivers (river levels 1 and 2) in the same form;
  map0.dat        national borders as lines in the little-endian stream of
                  32-bit values of the built-in map files;
  map1.dat        the continents in the same stream, each polygon preceded
                  by its code (1 Antarctica, 2 Africa, 3 Asia, 4 Australia
                  and Oceania, 5 Europe, 6 North America, 7 South America,
                  8 lakes), in ascending order of the codes.

Without options the committed files of data/map/ are written (resolution
l, map0.dat, map1.dat); "--check" compares them with what the generator
makes (exit 77 when the packages are not installed).

"--out DIR --resolutions i,h,f [--link MAPDIR]" writes the larger files of
those resolutions into DIR, and links to them into MAPDIR (the map/ folder
of a build tree's data folder): a resolution whose package is not installed
is left out with a note, and a file that is already there and newer than
its package and this script is kept.
"""
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import numpy as np
except ImportError:  # told by main; the build goes on without the files
    np = None

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated import write_or_check  # noqa: E402

GSHHG_DIR = "/usr/share/gmt-gshhg"
SKIP = 77
# The committed resolutions; the others are made in the build tree.
COMMITTED = ("l",)
PACKAGE = {"l": "gmt-gshhg-low", "i": "gmt-gshhg-low", "h": "gmt-gshhg-high", "f": "gmt-gshhg-full"}
# Committed files stay below this size; larger ones are built.
MAX_COMMITTED = 5 * 1024 * 1024

# The end mark, the skipped value and the separator of the stream files.
END = -9000
SEP = -1
BLOCK = 20
FULL = 360000000


def package_file(res):
    return os.path.join(GSHHG_DIR, "binned_GSHHS_%s.nc" % res)


# The larger resolutions are dumped in four strips of longitude side by
# side: the strips end at bin edges, so they hold the same pieces.
STRIPS = ("-180/-90", "-90/0", "0/90", "90/180")


def start_dump(res, args, workdir, strips=False):
    """Starts gmt coast -M for one resolution (the whole globe, or four
    strips); returns the processes."""
    env = dict(os.environ)
    env["GMT_USERDIR"] = workdir
    env["GMT_TMPDIR"] = workdir
    regions = ["-R%s/-90/90" % s for s in STRIPS] if strips else ["-Rd"]
    return [subprocess.Popen(["gmt", "coast", region, "-D" + res, "-M", "--FORMAT_FLOAT_OUT=%.6f"] + args,
                             cwd=workdir, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            for region in regions]


def finish_dump(procs):
    """Reads a dump: [(level, points), ...] with the points an n x 2 array
    of longitudes and latitudes in millionths of a degree."""
    levels, counts, bodies = [], [], []
    for proc in procs:
        out, err = proc.communicate()
        if proc.returncode != 0:
            raise RuntimeError("gmt coast failed: " + err.decode(errors="replace"))
        # Every piece starts with a header line "> ... Level n"; data lines
        # never hold a ">".
        for part in out.split(b">")[1:]:
            head, _, body = part.partition(b"\n")
            levels.append(int(head.rsplit(b"Level", 1)[1].split()[0]))
            counts.append(body.count(b"\n"))
            bodies.append(body)
    vals = np.array(b" ".join(bodies).split(), dtype=np.float64)
    pts = np.rint(vals.reshape(-1, 2) * 1e6).astype(np.int64)
    if len(pts) != sum(counts):
        raise RuntimeError("gmt coast wrote lines of other than two numbers")
    segs = []
    at = 0
    for level, n in zip(levels, counts):
        if n >= 2:
            segs.append((level, pts[at:at + n]))
        at += n
    return segs


def key_of(p, wrap):
    return (int(p[0]) % FULL if wrap else int(p[0]), int(p[1]))


def chain(segs, wrap):
    """Joins pieces whose end meets the start of another. With wrap, ends
    also meet across the date line (longitudes equal modulo 360 degrees);
    the joined piece is shifted so that the longitudes run on. Returns
    (closed, open) lists of point arrays; a closed one repeats its first
    point at the end."""
    heads = [key_of(s[0], wrap) for s in segs]
    tails = [key_of(s[-1], wrap) for s in segs]
    starts = {}
    for i, k in enumerate(heads):
        starts.setdefault(k, []).append(i)
    used = [False] * len(segs)
    closed, opened = [], []
    # Pieces that no other piece leads to start the chains, so an open line
    # is joined from its head; the rest form rings.
    ends = set(tails)
    order = [i for i in range(len(segs)) if heads[i] not in ends]
    order += [i for i in range(len(segs)) if heads[i] in ends]
    for i in order:
        if used[i]:
            continue
        used[i] = True
        parts = [segs[i]]
        first = heads[i]
        last_pt = segs[i][-1]
        last = tails[i]
        count = len(segs[i])
        while last != first:
            nxt = None
            for j in starts.get(last, []):
                if not used[j]:
                    nxt = j
                    break
            if nxt is None:
                break
            used[nxt] = True
            shift = int(last_pt[0]) - int(segs[nxt][0][0])
            piece = segs[nxt][1:]
            if shift:
                piece = piece + np.array([shift, 0], dtype=np.int64)
            parts.append(piece)
            count += len(piece)
            last_pt = piece[-1] if len(piece) else last_pt
            last = key_of(last_pt, wrap)
        pts = np.concatenate(parts) if len(parts) > 1 else parts[0]
        if len(pts) >= 4 and last == first:
            closed.append(pts)
        else:
            opened.append(pts)
    return closed, opened


def wrap_lon(x):
    """Longitudes in millionths into -180..180 (180 becomes -180)."""
    return (x + 180000000) % 360000000 - 180000000


def gshhs_records(polys, rivers=False):
    """Polygon records with the header of version 12 for [(ident, level,
    points), ...], all built at once: the header (eight words, then three
    more) and the points, longitudes wrapped into -180..180."""
    if not polys:
        return b""
    counts = np.array([len(p) for _, _, p in polys], dtype=np.int64)
    offsets = np.concatenate([[0], np.cumsum(counts)[:-1]])
    pts = np.concatenate([p for _, _, p in polys])
    lon, lat = pts[:, 0], pts[:, 1]
    west = np.minimum.reduceat(lon, offsets)
    east = np.maximum.reduceat(lon, offsets)
    whole = east - west >= 360000000
    west = np.where(whole, -180000000, west)
    east = np.where(whole, 180000000, east)
    east = wrap_lon(west) + (east - west)
    west = wrap_lon(west)
    head = np.empty((len(polys), 11), dtype=np.int64)
    head[:, 0] = [ident for ident, _, _ in polys]
    head[:, 1] = counts
    head[:, 2] = [level | (12 << 8) | ((1 << 25) if rivers else 0) for _, level, _ in polys]
    head[:, 3] = west
    head[:, 4] = east
    head[:, 5] = np.minimum.reduceat(lat, offsets)
    head[:, 6] = np.maximum.reduceat(lat, offsets)
    if rivers:
        head[:, 7] = 0
    else:
        # Twice the signed area in square degrees, summed in order along
        # each polygon.
        x = lon / 1e6
        y = lat / 1e6
        term = np.zeros(len(pts))
        term[:-1] = x[:-1] * y[1:] - x[1:] * y[:-1]
        term[offsets[1:] - 1] = 0.0
        sums = np.add.reduceat(term, offsets)
        head[:, 7] = np.minimum(np.abs(sums) * 1000, 2**31 - 1).astype(np.int64)
    head[:, 8] = head[:, 7]
    head[:, 9] = -1
    head[:, 10] = -1
    out = np.empty(11 * len(polys) + 2 * len(pts), dtype=">i4")
    rec = np.repeat(np.arange(len(polys)), counts)
    at = 11 * (rec + 1) + 2 * np.arange(len(pts))
    out[at] = wrap_lon(lon)
    out[at + 1] = lat
    start = 11 * np.arange(len(polys)) + 2 * offsets
    for k in range(11):
        out[start + k] = head[:, k]
    return out.tobytes()


def meridian_close(opened):
    """Pieces of land cut at the date line: a piece with both ends on the
    same meridian is closed along it; the piece around the south pole is
    closed through two points at -90 degrees."""
    polys = []
    m = 180000000
    for pts in opened:
        a, b = int(pts[0][0]), int(pts[-1][0])
        if abs(a) == m and abs(b) == m:
            if a == b:
                polys.append(np.concatenate([pts, pts[:1]]))
            elif pts[0][1] < -60000000:
                polys.append(np.concatenate([pts, np.array([[b, -90000000], [a, -90000000]], dtype=np.int64)]))
    return polys


def continent(pts, level):
    """Code of a polygon of the continent file by the centre of its bounds."""
    if level >= 2:
        return 8
    x = (pts[:, 0].min() + pts[:, 0].max()) / 2e6
    y = (pts[:, 1].min() + pts[:, 1].max()) / 2e6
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
    x = pts[:, 0] / 1e6
    y = pts[:, 1] / 1e6
    return abs(float(np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y))) / 2


def significance(pts):
    """Douglas-Peucker on a closed polygon (millionths of a degree) once for
    every tolerance: the result is, for each point, the largest tolerance
    that keeps it (the first and last points always stay). The points kept
    at a tolerance are those whose value exceeds it: a point is kept when
    its own distance and those of all the splits above it exceed it."""
    p = pts.astype(np.float64)
    sig = np.zeros(len(p))
    sig[0] = sig[-1] = np.inf
    stack = [(0, len(p) - 1, np.inf)]
    while stack:
        i, j, above = stack.pop()
        if j <= i + 1:
            continue
        (x0, y0), (x1, y1) = p[i], p[j]
        dx, dy = x1 - x0, y1 - y0
        norm = (dx * dx + dy * dy) ** 0.5
        seg = p[i + 1:j]
        if norm == 0:
            dist = np.hypot(seg[:, 0] - x0, seg[:, 1] - y0)
        else:
            dist = np.abs(dy * (seg[:, 0] - x0) - dx * (seg[:, 1] - y0)) / norm
        at = int(np.argmax(dist))
        value = min(float(dist[at]), above)
        at += i + 1
        sig[at] = value
        stack.append((i, at, value))
        stack.append((at, j, value))
    return sig


# The continent file serves the shading of whole continents, whose reader
# holds at most 500 polygons, 25000 points and 4000 points per polygon: the
# largest polygons, simplified.
CONT_POLYGONS = 420
CONT_POINTS = 24000
CONT_LARGEST = 3900


def continents(cont):
    land = sorted((c for c in cont if c[0] != 8), key=lambda c: -area(c[1]))
    lakes = sorted((c for c in cont if c[0] == 8), key=lambda c: -area(c[1]))
    chosen = []
    for code, pts in land[:CONT_POLYGONS - 30] + lakes[:30]:
        # The pole points stay the last two points of Antarctica.
        pole = code == 1 and pts[-1][1] == -90000000
        body = pts[:-2] if pole else pts
        chosen.append((code, body, significance(body), pts[-2:] if pole else None))

    def simplified(tol):
        out = []
        for code, body, sig, tail in chosen:
            p = body[sig > tol]
            if tail is not None:
                p = np.concatenate([p, tail])
            if len(p) >= 4:
                out.append((code, p))
        return out

    def fits(tol):
        counts = [int(np.count_nonzero(sig > tol)) + (2 if tail is not None else 0) for _, _, sig, tail in chosen]
        counts = [c for c in counts if c >= 4]
        return sum(counts) <= CONT_POINTS and max(counts) <= CONT_LARGEST

    # The smallest tolerance of 10000, 15000, ... that fits (the counts fall
    # as the tolerance grows).
    lo, hi = 0, 1
    while not fits(10000 + 5000 * hi):
        lo, hi = hi, hi * 2
    if fits(10000):
        hi = 0
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if fits(10000 + 5000 * mid):
            hi = mid
        else:
            lo = mid
    return simplified(10000 + 5000 * hi)


def stream(values):
    """The little-endian stream of the built-in files: the values, the end
    mark and padding with skipped values to whole blocks of 20."""
    values = list(values) + [END]
    values += [-1000] * (-len(values) % BLOCK)
    return np.array(values, dtype="<i4").tobytes()


def thousandths(pts):
    out = np.empty((len(pts), 2), dtype=np.int64)
    # Half-way values round to even, as Python's round does.
    out[:, 0] = np.rint(pts[:, 0] / 1000) + 180000
    out[:, 1] = np.rint(pts[:, 1] / 1000) + 90000
    return out.ravel().tolist()


def order_key(p):
    return (-len(p), int(p[0][0]), int(p[0][1]))


def shore_file(shore, cont=None):
    """The shoreline file of a dump; collects the land and lake polygons of
    the continent file into cont when given."""
    records = []
    for level in (1, 2, 3, 4):
        segs = [p for lev, p in shore if lev == level]
        closed, _ = chain(segs, True)
        closed.sort(key=order_key)
        for pts in closed:
            records.append((len(records), level, pts))
        if cont is not None and level <= 2:
            plain, opened = chain(segs, False)
            for pts in plain + meridian_close(opened):
                if level == 2 and len(pts) < 12:
                    continue
                cont.append((continent(pts, level), pts))
    return gshhs_records(records)


def river_file(rivers):
    records = []
    for level in (1, 2):
        closed, lines = chain([p for lev, p in rivers if lev == level], False)
        for ident, pts in enumerate(sorted(closed + lines, key=order_key)):
            records.append((ident, level, pts))
    return gshhs_records(records, rivers=True)


def build(resolutions, workdir, built_ins):
    """The files of the given resolutions (and map0.dat, map1.dat with
    built_ins) as {name: bytes}. The dumps run side by side."""
    jobs = {}
    for res in resolutions:
        strips = res not in COMMITTED
        jobs[("shore", res)] = start_dump(res, ["-W"], workdir, strips)
        jobs[("rivers", res)] = start_dump(res, ["-I1", "-I2"], workdir, strips)
    if built_ins:
        jobs[("borders", "l")] = start_dump("l", ["-N1"], workdir)
    files = {}
    cont = []
    for res in resolutions:
        shore = finish_dump(jobs[("shore", res)])
        files["gshhs_%s.b" % res] = shore_file(shore, cont if built_ins and res == "l" else None)
        del shore
        files["wdb_rivers_%s.b" % res] = river_file(finish_dump(jobs[("rivers", res)]))
    if built_ins:
        borders = finish_dump(jobs[("borders", "l")])
        closed, opened = chain([p for _, p in borders], False)
        values = []
        for k, pts in enumerate(sorted(closed + opened, key=order_key)):
            values += [(k + 1) * 1000, SEP] + thousandths(pts)
        files["map0.dat"] = stream(values)

        chosen = continents(cont)
        chosen.sort(key=lambda c: (c[0],) + order_key(c[1]))
        values = []
        for code, pts in chosen:
            values += [code * 1000, SEP] + thousandths(pts)
        files["map1.dat"] = stream(values)
    return files


def installed(res):
    return shutil.which("gmt") is not None and os.path.isfile(package_file(res))


def committed(check):
    if not all(installed(r) for r in COMMITTED):
        print("gmt and gmt-gshhg-low are not installed")
        return SKIP
    workdir = tempfile.mkdtemp(prefix="talvek-map-")
    try:
        files = build(COMMITTED, workdir, True)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    ok = True
    for name, data in sorted(files.items()):
        if len(data) > MAX_COMMITTED:
            print("data/map/%s: %d bytes, more than a committed file may have" % (name, len(data)))
            ok = False
        ok &= write_or_check(os.path.join("data", "map", name), data, check)
        if not check:
            print("%-16s %9d bytes" % (name, len(data)))
    return 0 if ok else 1


def link(out, folder, resolutions):
    """Links in folder (a data folder's map/) to the files of out that
    exist; a link to a file that is not there is removed."""
    os.makedirs(folder, exist_ok=True)
    for res in resolutions:
        for name in ("gshhs_%s.b" % res, "wdb_rivers_%s.b" % res):
            target = os.path.abspath(os.path.join(out, name))
            path = os.path.join(folder, name)
            if os.path.lexists(path) and not (os.path.islink(path) and os.readlink(path) == target):
                os.remove(path)
            if os.path.exists(target) and not os.path.lexists(path):
                os.symlink(target, path)


def built(out, resolutions, folder=None):
    """The larger files in out: each resolution whose package is installed,
    unless its files are newer than the package and this script; with a
    folder, links to them there."""
    try:
        return make_built(out, resolutions)
    finally:
        if folder:
            link(out, folder, resolutions)


def make_built(out, resolutions):
    os.makedirs(out, exist_ok=True)
    todo = []
    for res in resolutions:
        names = [os.path.join(out, n % res) for n in ("gshhs_%s.b", "wdb_rivers_%s.b")]
        if not installed(res):
            # A stale copy would outlive its package: the key warns instead.
            for n in names:
                if os.path.exists(n):
                    os.remove(n)
            print("resolution %s left out: gmt and %s are not installed" % (res, PACKAGE[res]))
            continue
        inputs = max(os.path.getmtime(package_file(res)), os.path.getmtime(os.path.abspath(__file__)))
        if all(os.path.exists(n) and os.path.getmtime(n) >= inputs for n in names):
            continue
        todo.append(res)
    if not todo:
        return 0
    workdir = tempfile.mkdtemp(prefix="talvek-map-")
    try:
        # One resolution at a time keeps the memory of the full set alone.
        for res in todo:
            try:
                files = build((res,), workdir, False)
            except (OSError, RuntimeError, ValueError) as e:
                # The build goes on without this resolution.
                print("resolution %s left out: %s" % (res, e))
                continue
            for name, data in files.items():
                # Build trees that share the folder may write at once.
                tmp = os.path.join(out, "%s.%d.tmp" % (name, os.getpid()))
                with open(tmp, "wb") as f:
                    f.write(data)
                os.replace(tmp, os.path.join(out, name))
                print("%-16s %9d bytes" % (name, len(data)))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    return 0


def main(argv):
    if np is None:
        print("numpy (Debian package python3-numpy) is missing: no map data is generated")
        return 0 if "--out" in argv else SKIP
    if "--out" in argv:
        out = argv[argv.index("--out") + 1]
        res = "i,h,f"
        if "--resolutions" in argv:
            res = argv[argv.index("--resolutions") + 1]
        folder = argv[argv.index("--link") + 1] if "--link" in argv else None
        return built(out, [r for r in res.split(",") if r], folder)
    return committed("--check" in argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
