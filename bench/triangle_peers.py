"""Side-by-side benchmark of triangulated data: talvek and its peers on the
same 10^5 random points.

Jobs: the Delaunay triangulation (talvek's triang against SciPy's
Delaunay, compute only); the points of 10 contour levels on those
triangles (tripts against matplotlib's tricontour line generator, compute
only); and the contour lines of the same 10 levels drawn into a PDF page
(contri against matplotlib's tricontour, same triangles). Every job runs
REPEATS times in this process and reports the best time; the data and the
modules are ready before the clock starts.

Run after a release build (bench/peers.py runs it after its own jobs):
    PYTHONPATH=build/release/python /usr/bin/python3 bench/triangle_peers.py
"""

import os
import tempfile
import time

REPEATS = 3
N_POINTS = 100_000
N_LEVELS = 10


def data():
    import numpy as np

    rng = np.random.default_rng(1)
    x = rng.random(N_POINTS) * 1000.0
    y = rng.random(N_POINTS) * 1000.0
    z = np.sin(x / 150.0) * np.cos(y / 110.0) + x / 2000.0
    levels = np.linspace(z.min(), z.max(), N_LEVELS + 2)[1:-1]
    return x, y, z, levels


def best(fn):
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    try:
        import numpy as np
        import talvek
    except ImportError as e:
        print("triangle benchmark left out:", e)
        return 0
    x, y, z, levels = data()
    n = N_POINTS
    nmax = 2 * n + 1
    i1, i2, i3 = (np.zeros(nmax, dtype=np.int32) for _ in range(3))
    rows = []

    def tv_triang():
        return talvek.triang(x, y, n, i1, i2, i3, nmax)

    ntri = tv_triang()
    t1 = best(tv_triang)
    tri = np.ascontiguousarray(np.c_[i1[:ntri], i2[:ntri], i3[:ntri]] - 1)
    j1, j2, j3 = (np.ascontiguousarray(tri[:, k] + 1, dtype=np.int32) for k in range(3))
    peer = "SciPy not installed"
    try:
        from scipy.spatial import Delaunay

        pts = np.c_[x, y]
        t2 = best(lambda: Delaunay(pts))
        peer = "%.3f s (%d triangles)" % (t2, len(Delaunay(pts).simplices))
    except ImportError:
        pass
    rows.append(("triang 1e5 points", "%.3f s (%d triangles)" % (t1, ntri), "SciPy Delaunay", peer))

    maxpts = 100_000
    xp, yp = np.zeros(maxpts), np.zeros(maxpts)
    npts = np.zeros(1000, dtype=np.int32)

    def tv_points():
        return sum(talvek.tripts(x, y, z, n, j1, j2, j3, ntri, lev, xp, yp, maxpts, npts, len(npts))
                   for lev in levels)

    lines = tv_points()
    t3 = best(tv_points)
    mpl_row = ("matplotlib", "not installed")
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import matplotlib.tri as mtri
        from matplotlib import _tri

        T = mtri.Triangulation(x, y, tri)

        def mpl_points():
            gen = _tri.TriContourGenerator(T.get_cpp_triangulation(), z)
            return sum(len(gen.create_contour(lev)[0]) for lev in levels)

        mlines = mpl_points()
        t4 = best(mpl_points)
        mpl_row = ("matplotlib TriContourGenerator", "%.3f s (%d lines)" % (t4, mlines))
    except ImportError:
        plt = None
    rows.append(("tripts 10 levels", "%.3f s (%d lines)" % (t3, lines)) + mpl_row)

    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "tv.pdf")

        def tv_page():
            talvek.metafl("PDF")
            talvek.setfil(out)
            talvek.filmod("DELE")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.graf(0.0, 1000.0, 0.0, 200.0, 0.0, 1000.0, 0.0, 200.0)
            for lev in levels:
                talvek.contri(x, y, z, n, j1, j2, j3, ntri, lev)
            talvek.endgrf()
            talvek.tlvfin()

        t5 = best(tv_page)
        size5 = os.path.getsize(out)
        page_row = ("matplotlib tricontour", "not installed")
        if plt is not None:
            mout = os.path.join(tmp, "mpl.pdf")

            def mpl_page():
                fig, ax = plt.subplots(figsize=(11.69, 8.27))
                ax.tricontour(T, z, levels=levels, linewidths=0.5)
                fig.savefig(mout, format="pdf")
                plt.close(fig)

            t6 = best(mpl_page)
            page_row = ("matplotlib tricontour", "%.3f s, %d bytes" % (t6, os.path.getsize(mout)))
        rows.append(("contri 10 levels, PDF", "%.3f s, %d bytes" % (t5, size5)) + page_row)

    print()
    print("Triangulated data, %d random points (best of %d):" % (N_POINTS, REPEATS))
    for job, ours, peer, theirs in rows:
        print("  %-24s talvek %-34s %s %s" % (job, ours, peer, theirs))
    return 0


if __name__ == "__main__":
    main()
