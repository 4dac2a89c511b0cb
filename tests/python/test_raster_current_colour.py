"""The current colour on the raster picture after the routines that colour
cell by cell (shaded surfaces by depth list, z-buffer and smooth shading,
colour cells, filled contours, shaded triangles, pixels of image mode): a
line drawn afterwards without a colour call has the colour of the same line
in the PDF of the same page. PNG pictures (palette and RGB) are read with
Pillow, the PDF is rendered by pdftoppm."""

import collections
import math
import os
import subprocess
import tempfile
import unittest

import talvek

import support

N = 12
X = [i / (N - 1) for i in range(N)]
Z = [[math.sin(3 * a) * math.cos(3 * b) for b in X] for a in X]


def axes3d():
    talvek.graf3d(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5, -1.0, 1.0, -1.0, 1.0)


def surface():
    axes3d()
    talvek.surshd(X, N, X, N, Z)


def zbuffer_surface():
    axes3d()
    talvek.zbfini()
    talvek.surshd(X, N, X, N, Z)
    talvek.zbffin()


def smooth_surface():
    talvek.shdmod("SMOOTH", "SURFACE")
    axes3d()
    talvek.surshd(X, N, X, N, Z)


def colour_cells():
    talvek.graf3(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5, -1.0, 1.0, -1.0, 1.0)
    talvek.crvmat(Z, N, N, 1, 1)


def filled_contours():
    talvek.graf(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5)
    talvek.conshd(X, N, X, N, Z, [-0.5, 0.0, 0.5], 3)


def shaded_triangles():
    talvek.graf3(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5, -1.0, 1.0, -1.0, 1.0)
    talvek.crvtri([0.0, 1.0, 0.0, 1.0], [0.0, 0.0, 1.0, 1.0], [-1.0, 0.0, 0.5, 1.0], 4, [1, 2], [2, 4], [3, 3], 2)


def image_pixels():
    talvek.graf(0.0, 1.0, 0.0, 0.5, 0.0, 1.0, 0.0, 0.5)
    talvek.imgini()
    row = bytes((17 * i) % 256 for i in range(3 * 200))
    for y in range(100):
        talvek.wpxrow(row, 100, 200 + y, 200)
    talvek.imgfin()


CASES = (("surshd", surface), ("surshd on the z-buffer", zbuffer_surface), ("surshd smooth", smooth_surface),
         ("crvmat", colour_cells), ("conshd", filled_contours), ("crvtri", shaded_triangles),
         ("image mode", image_pixels))
LINE_Y = 120  # plot units, above everything the routines draw


def draw(path, fmt, routine, rgb=False):
    talvek.metafl(fmt)
    talvek.setfil(path)
    talvek.filmod("DELETE")
    if rgb:
        talvek.imgfmt("RGB")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.axspos(600, 1800)
    talvek.axslen(1600, 1200)
    talvek.color("GREEN")
    routine()
    talvek.endgrf()
    # No colour call from here on: the line takes the current colour.
    talvek.linwid(10)
    talvek.line(300, LINE_Y, 2700, LINE_Y)
    talvek.tlvfin()


def line_colour(image_module, path):
    """The most common colour of the middle half of the line."""
    with image_module.open(path) as im:
        im = im.convert("RGB")
        w, h = im.size
        y = round(LINE_Y * h / 2100)
        counts = collections.Counter(im.getpixel((x, v)) for x in range(w // 4, 3 * w // 4) for v in (y - 1, y, y + 1))
    return counts.most_common(1)[0][0]


class CurrentColourAfterCells(unittest.TestCase):
    def test_a_line_after_each_routine_has_the_colour_of_the_pdf(self):
        support.need_programs(self, "pdftoppm")
        image = support.need_module(self, "PIL.Image")
        with tempfile.TemporaryDirectory() as tmp:
            for name, routine in CASES:
                with self.subTest(routine=name):
                    pdf = os.path.join(tmp, "page.pdf")
                    draw(pdf, "PDF", routine)
                    stem = os.path.join(tmp, "pdf")
                    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", pdf, stem], check=True)
                    want = line_colour(image, stem + ".png")
                    self.assertEqual(want, (0, 255, 0))
                    for rgb in (False, True):
                        png = os.path.join(tmp, "page-%d.png" % rgb)
                        draw(png, "PNG", routine, rgb)
                        self.assertEqual(line_colour(image, png), want, "imgfmt RGB" if rgb else "palette")


if __name__ == "__main__":
    unittest.main()
