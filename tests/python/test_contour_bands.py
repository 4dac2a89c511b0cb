"""Filled contours of a large numpy grid into PDF: one filled shape per
band instead of thousands of pieces; the file passes qpdf, and the page
rendered by pdftoppm (read with Pillow) shows one colour per band at points
that lie well inside each band, a different one for each band."""

import os
import subprocess
import tempfile
import unittest

from support import need_module, need_programs, run_python, script

# The field of the contour benchmark on a 300 x 300 grid over the whole
# axis system, 20 levels between its smallest and largest value.
BODY = """
    import numpy as np
    n = 300
    x = np.linspace(-3.0, 3.0, n)
    y = np.linspace(-2.0, 2.0, n)
    z = np.exp(-0.5 * (x[:, None] ** 2 + y[None, :] ** 2)) * np.cos(2.0 * x[:, None]) \\
        + 0.3 * np.sin(1.5 * y[None, :]) + 0.1 * x[:, None]
    z = np.ascontiguousarray(z)
    levels = np.linspace(z.min(), z.max(), 22)[1:-1]
    talvek.metafl("PDF")
    talvek.setfil("bands.pdf")
    talvek.pdfmod("OFF", "COMPRESS")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.graf(-3.0, 3.0, -3.0, 1.0, -2.0, 2.0, -2.0, 1.0)
    talvek.conshd(x, n, y, n, z, levels, len(levels))
    print("corners", talvek.xposn(-3.0), talvek.yposn(-2.0), talvek.xposn(3.0), talvek.yposn(2.0))
    talvek.endgrf()
    talvek.tlvfin()
    """


def field(u, v):
    import math
    return math.exp(-0.5 * (u * u + v * v)) * math.cos(2.0 * u) + 0.3 * math.sin(1.5 * v) + 0.1 * u


class ContourBandsFromPython(unittest.TestCase):
    def test_benchmark_field_into_pdf(self):
        np = need_module(self, "numpy")
        Image = need_module(self, "PIL.Image")
        need_programs(self, "qpdf", "pdftoppm")
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(BODY), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            corners = [float(v) for v in r.stdout.split("corners", 1)[1].split()]
            q = subprocess.run(["qpdf", "--check", "bands.pdf"], capture_output=True, text=True, cwd=tmp)
            self.assertEqual(q.returncode, 0, q.stdout + q.stderr)
            with open(os.path.join(tmp, "bands.pdf"), "rb") as f:
                data = f.read()
            # The fill operators of the page (uncompressed): one shape per
            # band (21), where the pieces of the cut cells were ~60,000.
            shapes = data.count(b"\nB*\n") + data.count(b"\nf*\n")
            self.assertGreaterEqual(shapes, 1)
            self.assertLessEqual(shapes, 21)
            self.assertLess(len(data), 4_000_000)
            p = subprocess.run(["pdftoppm", "-r", "100", "-png", "-singlefile", "bands.pdf", "page"],
                               capture_output=True, text=True, cwd=tmp)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertNotIn("Error", p.stderr)
            im = Image.open(os.path.join(tmp, "page.png")).convert("RGB")

        # The same grid's values and levels, for points well inside a band.
        n = 300
        zs = [field(-3.0 + 6.0 * i / (n - 1), -2.0 + 4.0 * j / (n - 1)) for i in range(n) for j in range(n)]
        lo, hi = min(zs), max(zs)
        levels = [lo + (hi - lo) * k / 21.0 for k in range(1, 21)]
        gap = (hi - lo) / 21.0
        x0, y0, x1, y1 = corners
        colours = {}
        for a in range(1, 40):
            for b in range(1, 30):
                u, v = -3.0 + 6.0 * a / 40, -2.0 + 4.0 * b / 30
                w = field(u, v)
                band = sum(1 for level in levels if level < w)
                if min(abs(w - level) for level in levels) < 0.3 * gap:
                    continue
                px = (x0 + (x1 - x0) * (u + 3.0) / 6.0) * im.size[0] / 2969.0
                py = (y0 + (y1 - y0) * (v + 2.0) / 4.0) * im.size[1] / 2099.0
                colours.setdefault(band, set()).add(im.getpixel((int(round(px)), int(round(py)))))
        # One colour per band (up to a shade where smoothing reaches a
        # point near a narrow band), different colours for different bands.
        def near(p, q, shade):
            return all(abs(a - b) <= shade for a, b in zip(p, q))
        self.assertGreater(len(colours), 10)
        firsts = {}
        for band, seen in colours.items():
            first = sorted(seen)[len(seen) // 2]
            for c in seen:
                self.assertTrue(near(c, first, 8), (band, seen))
            firsts[band] = first
        for a in firsts:
            for b in firsts:
                if a < b:
                    self.assertFalse(near(firsts[a], firsts[b], 8), (a, b, firsts[a], firsts[b]))


if __name__ == "__main__":
    unittest.main()
