"""Side-by-side benchmark of the Delaunay triangulation: talvek's triang
against SciPy's Delaunay (scipy.spatial, Qhull) on the same uniform random
points in the unit square, 10^5 and 10^6 of them.

Each size is timed two ways, the sides taking turns in every round so that
a change of load on the machine falls on both alike (--rounds, at least 5):
- in process: the call alone, in this interpreter, with the points made
  and the modules imported beforehand;
- whole process: a fresh interpreter that imports numpy and the side's
  module, makes the points, triangulates them and exits; its peak memory
  (the largest resident size of the process, VmHWM of /proc/self/status,
  which unlike the rusage of a child does not count the memory of the
  forking parent) is reported too.
Times are the median and the range (min..max) of the rounds; "speed" is
SciPy's median over talvek's. Both sides must give the same number of
triangles (the points are in general position: the triangulation is
unique); a difference is printed.

Run after a release build (bench/peers.py runs it after its own jobs):
    PYTHONPATH=build/release/python /usr/bin/python3 bench/triangulation_peers.py [--rounds N] [--sizes 100000,1000000]
This is a benchmark, not a test: it prints figures and exits 0.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

SIZES = (100_000, 1_000_000)
ROUNDS = 5

# The children get the module path as absolute folders: peers.py calls
# main() from a temporary folder.
CHILD_ENV = dict(os.environ)
CHILD_ENV["PYTHONPATH"] = os.pathsep.join(
    os.path.abspath(p) for p in CHILD_ENV.get("PYTHONPATH", "").split(os.pathsep) if p)


def points(n):
    import numpy as np

    rng = np.random.default_rng(2024)
    return rng.random(n), rng.random(n)


def talvek_triangles(x, y):
    """The triangle count of talvek's triangulation (the lists are made
    by the caller in a real script too, so they are made here inside the
    timed call)."""
    import numpy as np
    import talvek

    n = len(x)
    nmax = 2 * n + 1
    i1, i2, i3 = (np.zeros(nmax, dtype=np.int32) for _ in range(3))
    return talvek.triang(x, y, n, i1, i2, i3, nmax)


def scipy_triangles(x, y):
    import numpy as np
    from scipy.spatial import Delaunay

    return len(Delaunay(np.c_[x, y]).simplices)


SIDES = {"talvek": talvek_triangles, "SciPy": scipy_triangles}


def peak_mb():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def child(side, n):
    """Whole process: imports, points, triangulation; prints the count and
    the peak memory."""
    import numpy  # noqa: F401

    if side == "talvek":
        import talvek  # noqa: F401
    else:
        import scipy.spatial  # noqa: F401
    x, y = points(n)
    count = SIDES[side](x, y)
    print(count, peak_mb())


def whole_process(side, n):
    """Wall time, peak memory in MB and triangle count of one child, or
    None when it failed."""
    start = time.perf_counter()
    r = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", side, str(n)],
                       stdout=subprocess.PIPE, text=True, env=CHILD_ENV)
    seconds = time.perf_counter() - start
    fields = r.stdout.split()
    if r.returncode != 0 or len(fields) != 2:
        return None
    return seconds, float(fields[1]), int(fields[0])


def in_process(side, x, y):
    start = time.perf_counter()
    count = SIDES[side](x, y)
    return time.perf_counter() - start, count


def spread(values):
    return "%8.3f  %7.3f..%-7.3f" % (statistics.median(values), min(values), max(values))


def available():
    sides = []
    try:
        import talvek  # noqa: F401
        sides.append("talvek")
    except ImportError as e:
        print("triangulation benchmark left out:", e)
        return []
    try:
        import scipy.spatial  # noqa: F401
        sides.append("SciPy")
    except ImportError:
        print("SciPy not installed (Debian python3-scipy): talvek alone")
    return sides


def main(argv=()):
    parser = argparse.ArgumentParser(description="triang against scipy.spatial.Delaunay")
    parser.add_argument("--rounds", type=int, default=ROUNDS)
    parser.add_argument("--sizes", default=",".join(str(n) for n in SIZES))
    args = parser.parse_args(list(argv))
    rounds = max(5, args.rounds)
    sides = available()
    if not sides:
        return 0
    sizes = [int(v) for v in args.sizes.split(",") if v]
    load_before = os.getloadavg()[0]
    rows = []
    for n in sizes:
        x, y = points(n)
        inproc = {s: [] for s in sides}
        whole = {s: [] for s in sides}
        memory = {s: 0.0 for s in sides}
        counts = {s: set() for s in sides}
        failed = set()
        for _ in range(rounds):
            for s in sides:
                seconds, count = in_process(s, x, y)
                inproc[s].append(seconds)
                counts[s].add(count)
            for s in sides:
                r = whole_process(s, n)
                if r is None:
                    failed.add(s)
                    continue
                whole[s].append(r[0])
                memory[s] = max(memory[s], r[1])
                counts[s].add(r[2])
        rows.append((n, inproc, whole, memory, counts, failed))

    print()
    print("Delaunay triangulation of uniform random points, %d rounds, sides taking turns" % rounds)
    head = "%-9s %-7s %-10s %8s  %-16s %8s  %-16s %8s" % ("points", "side", "triangles", "in proc",
                                                      "min..max s", "process", "min..max s", "peak MB")
    print(head)
    print("-" * len(head))
    for n, inproc, whole, memory, counts, failed in rows:
        for s in sides:
            count = "/".join(str(c) for c in sorted(counts[s]))
            w = spread(whole[s]) if whole[s] else "%8s  %-16s" % ("failed", "")
            print("%-9d %-7s %-10s %s %s %8.1f" % (n, s, count, spread(inproc[s]), w, memory[s]))
        if len(sides) == 2:
            a, b = sides
            speed_in = statistics.median(inproc[b]) / statistics.median(inproc[a])
            line = "%-9d speed (SciPy / talvek, medians): in process %.1fx" % (n, speed_in)
            if whole[a] and whole[b]:
                line += ", whole process %.1fx" % (statistics.median(whole[b]) / statistics.median(whole[a]))
            print(line)
            if counts[a] != counts[b]:
                print("%-9d triangle counts differ: talvek %s, SciPy %s" % (n, sorted(counts[a]), sorted(counts[b])))
    print("load average %.1f before, %.1f after (%d cores)" % (load_before, os.getloadavg()[0], os.cpu_count()))
    print("target: talvek at least as fast as SciPy at 10^5 and 10^6 points")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--child":
        child(sys.argv[2], int(sys.argv[3]))
        sys.exit(0)
    sys.exit(main(sys.argv[1:]))
