"""Turned text of SVG pages: every reader turns it. The same page is
written as SVG and as PDF, rendered by rsvg-convert and by pdftoppm at the
same size, and the turned texts (the vertical axis name, the colour bar's
name, a text at 30 degrees) are found at the same places with the same
shapes in both pictures; the upright text is unchanged."""

import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from support import need_module, need_programs, run_python, script

# Each text in a box of plot units that holds it on both pages and nothing
# else: (what, x1, y1, x2, y2).
REGIONS = [
    ("vertical axis name", 430, 620, 585, 1680),
    ("colour bar name", 2628, 620, 2800, 1680),
    ("text at 30 degrees", 1200, 60, 2150, 540),
    ("upright title", 700, 1850, 2000, 2060),
]

PAGE = """
talvek.metafl(%r)
talvek.setfil(%r)
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.psfont("Helvetica")
talvek.height(50)
talvek.labels("NONE", "XY")
talvek.ticks(0, "XY")
talvek.name("Vertical axis name", "Y")
talvek.axspos(600, 1700)
talvek.axslen(1400, 1100)
talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
talvek.endgrf()
talvek.zaxis(0, 100, 0, 20, 1100, "Colour bar name", 0, 0, 2300, 1700)
talvek.angle(30)
talvek.messag("Turned thirty", 1300, 400)
talvek.angle(0)
talvek.messag("Upright title", 800, 1900)
talvek.tlvfin()
"""

WIDTH, HEIGHT = 853, 603  # the SVG picture of the landscape page
PAGE_W = 2969


def dark_box(im, region):
    """The bounding box (pixels) of the dark pixels inside a region given
    in plot units, or None."""
    k = (WIDTH - 1) / PAGE_W
    _, x1, y1, x2, y2 = region
    box = None
    px = im.load()
    for y in range(int(y1 * k), int(y2 * k) + 1):
        for x in range(int(x1 * k), int(x2 * k) + 1):
            r, g, b = px[x, y]
            if r + g + b < 3 * 110:
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y),
                                                        max(box[2], x), max(box[3], y))
    return box


class TurnedSvgText(unittest.TestCase):
    def pictures(self, tmp):
        need_programs(self, "rsvg-convert", "pdftoppm", "qpdf", "xmllint")
        Image = need_module(self, "PIL.Image")
        for fmt, name in (("SVG", "page.svg"), ("PDF", "page.pdf")):
            r = run_python(script(PAGE % (fmt, name)), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
        x = subprocess.run(["xmllint", "--noout", "--nonet", "page.svg"], capture_output=True, text=True,
                           cwd=tmp)
        self.assertEqual((x.returncode, x.stderr), (0, ""))
        q = subprocess.run(["qpdf", "--check", "page.pdf"], capture_output=True, text=True, cwd=tmp)
        self.assertEqual(q.returncode, 0, q.stdout)
        r = subprocess.run(["rsvg-convert", "-b", "white", "-o", "svg.png", "page.svg"], capture_output=True,
                           text=True, cwd=tmp)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        # The PDF page is turned onto upright paper (/Rotate 90), which
        # pdftoppm turns back: the longer side is the width.
        p = subprocess.run(["pdftoppm", "-png", "-singlefile", "-scale-to", str(WIDTH), "page.pdf", "pdf"],
                           capture_output=True, text=True, cwd=tmp)
        self.assertEqual((p.returncode, p.stderr), (0, ""))
        with Image.open(os.path.join(tmp, "svg.png")) as a, Image.open(os.path.join(tmp, "pdf.png")) as b:
            self.assertEqual(a.size, (WIDTH, HEIGHT))
            self.assertEqual(b.size[0], WIDTH)
            self.assertLessEqual(abs(b.size[1] - HEIGHT), 1)
            return a.convert("RGB"), b.convert("RGB")

    def test_turned_texts_lie_where_the_pdf_puts_them(self):
        with tempfile.TemporaryDirectory() as tmp:
            svg, pdf = self.pictures(tmp)
            for region in REGIONS:
                with self.subTest(region[0]):
                    a, b = dark_box(svg, region), dark_box(pdf, region)
                    self.assertIsNotNone(a)
                    self.assertIsNotNone(b)
                    # Both renderers take the same installed faces: the
                    # boxes agree within rounding (upright letters stacked
                    # along the line, as a reader that ignores a per-letter
                    # rotation draws them, are off by 6 to 12 pixels).
                    for i in range(4):
                        self.assertLessEqual(abs(a[i] - b[i]), 3, (a, b))
            # The vertical names run up the page, the title across it.
            for picture in (svg, pdf):
                x1, y1, x2, y2 = dark_box(picture, REGIONS[0])
                self.assertGreater(y2 - y1, 4 * (x2 - x1))
                x1, y1, x2, y2 = dark_box(picture, REGIONS[3])
                self.assertGreater(x2 - x1, 4 * (y2 - y1))

    def test_turned_characters_carry_a_rotation_about_their_point(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(PAGE % ("SVG", "page.svg")), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(tmp, "page.svg"), encoding="iso-8859-1") as f:
                text = f.read()
        angles = {}
        for el in ElementTree.fromstring(text.encode("iso-8859-1")).iter():
            if el.tag.rsplit("}", 1)[-1] != "text":
                continue
            self.assertIsNone(el.get("rotate"))
            transform = el.get("transform")
            if transform is None:
                angles.setdefault(0, []).append(el.text)
                continue
            head, _, tail = transform.partition("(")
            self.assertEqual(head, "rotate")
            a, x, y = tail.rstrip(")").split()
            # About the character's own point, given with the same digits.
            self.assertEqual((x, y), (el.get("x"), el.get("y")))
            angles.setdefault(int(a), []).append(el.text)
        # The axis name reads upwards, the colour bar's name downwards.
        self.assertEqual(sorted(angles), [-270, -90, -30, 0])
        words = {a: "".join(t).replace(" ", "") for a, t in angles.items()}
        self.assertEqual(words[-90], "Verticalaxisname")
        self.assertEqual(words[-270], "Colourbarname")
        self.assertEqual(words[-30], "Turnedthirty")
        self.assertIn("Uprighttitle", words[0])


if __name__ == "__main__":
    unittest.main()
