"""Marker symbols, labelled pies and lit surfaces: whole-process timings and
file sizes of talvek, with matplotlib's scatter plot as the peer of the
symbols.

Jobs
----
- circles: 10^6 filled circles at random points of an axis system, to PDF
  (and to SVG and PostScript with --formats); talvek draws them with
  `curve` in symbol mode (`incmrk` -1, `marker` 21), matplotlib with
  `scatter` (filled circles of about the same size, path simplification
  off). Timed against each other.
- labelled pie: four sectors with their percentages inside, solid fills,
  to PDF (uncompressed, so that the size tells what is written): talvek
  only, the size and the fill operators of the page.
- lit surface: a lit shaded surface of 400 x 400 values to PNG: talvek
  only.

How it is timed
---------------
Every run is a fresh /usr/bin/python3 that imports numpy and the side's
module, makes the data and the plot, and exits; the sides take turns, one
run each per round (--rounds, default 5), so that a change of load on the
machine falls on all of them alike, and the median of the rounds is given
with the largest resident size (from wait4) and the load average before and
after. The files are checked by their readers when they are installed
(qpdf, rsvg-convert, Ghostscript, pngcheck).

Run after a release build:
    PYTHONPATH=build/release/python /usr/bin/python3 bench/symbols_peers.py [--rounds N] [--formats pdf,svg,ps]
This is a benchmark, not a test: it prints figures and exits 0.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import re
import zlib

PYTHON = "/usr/bin/python3"
N_SYMBOLS = 1_000_000

# The data of the circles, made the same way in every process.
DATA = """
import numpy as np
rng = np.random.default_rng(7)
x = np.ascontiguousarray(rng.uniform(0.0, 10.0, {n}))
y = np.ascontiguousarray(rng.uniform(0.0, 10.0, {n}))
"""

TALVEK_CIRCLES = """
import talvek
talvek.metafl("{keyword}")
talvek.setfil("{out}")
talvek.filmod("DELE")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
talvek.hsymbl(20)
talvek.incmrk(-1)
talvek.marker(21)
talvek.curve(x, y, len(x))
talvek.endgrf()
talvek.tlvfin()
"""

# 20 plot units of talvek's A4 page are 2 mm: a circle of 5.7 points.
MPL_CIRCLES = """
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
matplotlib.rcParams["path.simplify"] = False
fig, ax = plt.subplots(figsize=(11.69, 8.27))
ax.scatter(x, y, s=5.7 ** 2, marker="o", linewidths=0.5)
ax.set_xlim(0.0, 10.0)
ax.set_ylim(0.0, 10.0)
fig.savefig("{out}", format="{ext}")
"""

TALVEK_PIE = """
import talvek
talvek.metafl("PDF")
talvek.pdfmod("OFF", "COMP")
talvek.setfil("{out}")
talvek.filmod("DELE")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.chnpie("BOTH")
for i in range(1, 31):
    talvek.patcyc(i, 16)
talvek.piegrf(" ", 0, [1.0, 2.0, 3.0, 0.5], 4)
talvek.endgrf()
talvek.tlvfin()
"""

TALVEK_LIT = """
import numpy as np
import talvek
n = 400
v = np.linspace(-3.0, 3.0, n)
xx, yy = np.meshgrid(v, v, indexing="ij")
z = np.ascontiguousarray((np.sin(1.5 * xx) * np.cos(yy) * np.exp(-(xx ** 2 + yy ** 2) / 6.0)).ravel())
v = np.ascontiguousarray(v)
talvek.metafl("PNG")
talvek.setfil("{out}")
talvek.filmod("DELE")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.graf3d(-3.0, 3.0, -3.0, 1.0, -3.0, 3.0, -3.0, 1.0, -1.0, 1.0, -1.0, 0.5)
talvek.light("ON")
talvek.surshd(v, n, v, n, z)
talvek.endgrf()
talvek.tlvfin()
"""

KEYWORDS = {"pdf": "PDF", "svg": "SVG", "ps": "PS"}


def run(code, env):
    """Runs one fresh interpreter; returns (seconds, peak KB, exit code, stderr)."""
    start = time.perf_counter()
    p = subprocess.Popen([PYTHON, "-c", code], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    return time.perf_counter() - start, usage.ru_maxrss, p.returncode, err.decode(errors="replace")


def check(path):
    """What the file's reader says: "ok", the complaint, or "-" without a reader."""
    ext = path.rsplit(".", 1)[-1]
    if ext == "pdf" and shutil.which("qpdf"):
        r = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
        return "ok" if r.returncode == 0 else r.stdout[-200:] + r.stderr[-200:]
    if ext == "svg" and shutil.which("rsvg-convert"):
        r = subprocess.run(["rsvg-convert", "-o", os.devnull, path], capture_output=True, text=True)
        return "ok" if r.returncode == 0 and not r.stderr else r.stderr[-200:]
    if ext == "ps" and shutil.which("gs"):
        r = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", path],
                           capture_output=True, text=True)
        return "ok" if r.returncode == 0 and not r.stdout and not r.stderr else (r.stdout + r.stderr)[-200:]
    if ext == "png" and shutil.which("pngcheck"):
        r = subprocess.run(["pngcheck", path], capture_output=True, text=True)
        return "ok" if r.returncode == 0 else r.stdout[-200:]
    return "-"


def have_matplotlib():
    r = subprocess.run([PYTHON, "-c", "import matplotlib"], capture_output=True)
    return r.returncode == 0


def load():
    return "%.1f" % os.getloadavg()[0]


def timed(sides, rounds, env):
    """sides: name -> (code, out). Interleaved rounds; name -> list of runs."""
    runs = {name: [] for name in sides}
    for _ in range(rounds):
        for name, (code, out) in sides.items():
            if os.path.exists(out):
                os.remove(out)
            seconds, peak, rc, err = run(code, env)
            if rc != 0:
                print("  %s failed (exit code %d): %s" % (name, rc, err.strip()[-300:]))
            runs[name].append((seconds, peak))
    return runs


def row(name, runs, out):
    seconds = statistics.median(r[0] for r in runs)
    peak = max(r[1] for r in runs) / 1024.0
    size = os.path.getsize(out) / 1e6 if os.path.exists(out) else float("nan")
    print("  %-12s %8.2f s %9.1f MB peak %9.2f MB file   reader: %s" % (name, seconds, peak, size, check(out)))
    return seconds, size


def pdf_operators(path):
    """Fills (f*), clips (W* n) and line segments (l) in the streams of a PDF."""
    data = open(path, "rb").read()
    text = b"\n"
    for m in re.finditer(rb"stream\n(.*?)endstream", data, re.S):
        chunk = m.group(1)
        try:
            chunk = zlib.decompress(chunk)
        except zlib.error:
            pass
        text += chunk
    return {"f*": text.count(b"\nf*\n"), "W* n": text.count(b" W* n\n"), "l": text.count(b" l\n")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--formats", default="pdf")
    parser.add_argument("--symbols", type=int, default=N_SYMBOLS)
    args = parser.parse_args()
    env = dict(os.environ)
    work = tempfile.mkdtemp(prefix="talvek_symbols_")
    print("load average before: %s" % load())
    peer = have_matplotlib()
    if not peer:
        print("matplotlib is not installed (Debian package python3-matplotlib): talvek alone")

    data = DATA.format(n=args.symbols)
    for ext in args.formats.split(","):
        print("\n%d filled circles -> %s, median of %d interleaved rounds (whole process)" %
              (args.symbols, ext.upper(), args.rounds))
        sides = {"talvek": (data + TALVEK_CIRCLES.format(keyword=KEYWORDS[ext], out=os.path.join(work, "t." + ext)),
                            os.path.join(work, "t." + ext))}
        if peer:
            sides["matplotlib"] = (data + MPL_CIRCLES.format(ext=ext, out=os.path.join(work, "m." + ext)),
                                   os.path.join(work, "m." + ext))
        runs = timed(sides, args.rounds, env)
        figures = {name: row(name, runs[name], sides[name][1]) for name in sides}
        if peer:
            (ts, tb), (ms, mb) = figures["talvek"], figures["matplotlib"]
            print("  talvek: %.2f x faster, %.2f x the bytes of matplotlib" % (ms / ts, tb / mb))

    print("\nlabelled pie (4 sectors, inside labels) -> PDF, uncompressed")
    out = os.path.join(work, "pie.pdf")
    row("talvek", timed({"talvek": (TALVEK_PIE.format(out=out), out)}, 1, env)["talvek"], out)
    ops = pdf_operators(out)
    print("  fills f*: %d, clips W* n: %d, line segments l: %d" % (ops["f*"], ops["W* n"], ops["l"]))

    print("\nlit shaded surface 400 x 400 -> PNG, median of %d rounds" % args.rounds)
    out = os.path.join(work, "lit.png")
    row("talvek", timed({"talvek": (TALVEK_LIT.format(out=out), out)}, args.rounds, env)["talvek"], out)

    print("\nload average after: %s" % load())
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
