"""Line pages on the picture files: curves of many points, thin, wide and
thick lines, dashes, dots, colours, missing points and clipping, drawn
anti-aliased in true colour and aliased on a palette, give the PNG files
of tests/data/line_pages byte for byte. Pillow reads every golden copy
(size, colours, ink where the curves are) and the GIF and TIFF files of
the same page to the same pixels (the true-colour GIF to its palette's
nearest colours)."""

import os
import tempfile
import textwrap
import unittest

import support
from support import run_python
from support import script as support_script

GOLDEN = os.path.join(os.path.dirname(support.HERE), "data", "line_pages")

HEAD = """
import numpy as np
def start(keyword, name, rgb, smooth):
    talvek.metafl(keyword); talvek.setfil(name); talvek.filmod("DELE")
    talvek.imgfmt("RGB" if rgb else "IND")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    if smooth:
        talvek.linmod("ON", "SMOOTH")
"""

# The curve of bench/peers.py: 10^6 points, most on a pixel of the point before.
CURVE = """
x = np.linspace(0.0, 10.0, 1000000); y = np.sin(x * 7.0) * np.exp(-0.1 * x) + 0.05 * np.sin(x * 997.0)
talvek.graf(0.0, 10.0, 0.0, 2.0, -1.5, 1.5, -1.5, 0.5)
talvek.curve(x, y, len(x))
talvek.endgrf()
"""

MIXED = """
x = np.linspace(-1.0, 11.0, 5001); y = 1.8 * np.sin(x * 3.0) * np.cos(x * 0.7)
talvek.graf(0.0, 10.0, 0.0, 2.0, -1.5, 1.5, -1.5, 0.5)
talvek.color("RED"); talvek.curve(x, y, len(x))
talvek.color("GREEN"); talvek.linwid(3); talvek.curve(x, y * 0.5 + 0.3, len(x))
talvek.color("BLUE"); talvek.linwid(12); talvek.curve(x[::50], y[::50] * 0.3 - 0.5, len(x[::50]))
talvek.color("WHITE"); talvek.linwid(25); talvek.curve(x[::20], y[::20] * 0.3 - 1.1, len(x[::20]))
talvek.linwid(1); talvek.color("CYAN"); talvek.dash(); talvek.curve(x, -y, len(x))
talvek.color("MAGENTA"); talvek.dot(); talvek.linwid(2); talvek.curve(x, y * 0.8 + 0.1, len(x))
talvek.solid(); talvek.linwid(1)
talvek.setrgb(0.3, 0.6, 0.9); talvek.thkcrv(4); talvek.curve(x, np.cos(x * 5.0), len(x))
talvek.thkcrv(1)
yn = y.copy(); yn[1000:1100] = np.nan; talvek.nancrv("ON"); talvek.color("ORANGE")
talvek.curve(x, yn * 0.2 + 1.0, len(x))
talvek.color("FORE"); talvek.grid(1, 1)
talvek.noclip(); talvek.color("YELLOW"); talvek.curve(x, y * 0.9, len(x))
talvek.endgrf()
talvek.color("RED"); talvek.line(-500, -300, 4000, 2500); talvek.line(10, 2000, 2900, 100)
talvek.linwid(7); talvek.lncap("ROUND"); talvek.line(100, 1900, 2800, 1700)
talvek.lncap("LONG"); talvek.lnjoin("SHARP"); talvek.line(100, 1800, 2800, 1750)
"""

# golden PNG, page, true colour and anti-aliased, least number of colours
CASES = [
    ("bench_rgb_s.png", CURVE, True, 10),
    ("mixed_rgb_s.png", MIXED, True, 200),
    ("mixed_ind.png", MIXED, False, 8),
]


def render(body, rgb, tmp):
    """The page in PNG, GIF and TIFF files in tmp; their names by extension."""
    names = {ext: os.path.join(tmp, "page." + ext) for ext in ("png", "gif", "tif")}
    calls = "".join('start(%r, %r, %r, %r)\n%s\ntalvek.tlvfin()\n'
                    % (keyword, names[ext], rgb, rgb, textwrap.dedent(body))
                    for keyword, ext in (("PNG", "png"), ("GIF", "gif"), ("TIFF", "tif")))
    r = run_python(support_script(calls, head=HEAD), timeout=120)
    return r, names


class RasterLinePages(unittest.TestCase):
    def test_pages_are_their_golden_pictures(self):
        image = support.need_module(self, "PIL.Image")
        np = support.need_module(self, "numpy")
        for golden, body, rgb, colours in CASES:
            with self.subTest(page=golden), tempfile.TemporaryDirectory() as tmp:
                r, names = render(body, rgb, tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(os.path.join(GOLDEN, golden), "rb") as f:
                    expected = f.read()
                with open(names["png"], "rb") as f:
                    self.assertTrue(f.read() == expected, "the PNG file differs from " + golden)
                # The golden copy read by Pillow: the page size, the kind of
                # picture, ink where the curves are.
                with image.open(os.path.join(GOLDEN, golden)) as im:
                    self.assertEqual(im.size, (853, 603))
                    self.assertEqual(im.mode, "RGB" if rgb else "P")
                    pixels = np.asarray(im.convert("RGB"))
                distinct = len(np.unique(pixels.reshape(-1, 3), axis=0))
                self.assertGreaterEqual(distinct, colours)
                if not rgb:
                    self.assertLessEqual(distinct, 16)
                # The middle of the axis area holds the curves; the
                # background stays black at the page's corner.
                self.assertGreater(np.count_nonzero(pixels[150:450, 200:700].any(axis=2)), 2000)
                self.assertFalse(pixels[595:, :8].any())
                # The other picture files of the page hold the same pixels.
                with image.open(names["tif"]) as im:
                    self.assertTrue((np.asarray(im.convert("RGB")) == pixels).all(), "TIFF")
                with image.open(names["gif"]) as im:
                    self.assertEqual(im.mode, "P")
                    gif = np.asarray(im.convert("RGB")).astype(int)
                if distinct <= 256:
                    self.assertTrue((gif == pixels).all(), "GIF")
                else:
                    # Quantised to a palette: near every pixel, and the
                    # same file as the golden copy.
                    self.assertLess(np.abs(gif - pixels).mean(), 2.0)
                    with open(os.path.join(GOLDEN, golden[:-4] + ".gif"), "rb") as f:
                        expected_gif = f.read()
                    with open(names["gif"], "rb") as f:
                        self.assertTrue(f.read() == expected_gif, "the GIF file differs")


if __name__ == "__main__":
    unittest.main()
