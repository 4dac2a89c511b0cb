"""Raster picture files from Python: a short plot on each metafl keyword of
the picture files (GIF, TIFF, BMP, PPM, IMAG) ends as a file that its
outside reader accepts (giftext, tiffinfo -D, bmptopnm, pamtopnm) and that
Pillow decodes to the picture's pixels, palette and true colour alike; the
IMAG file is read here by its layout."""

import os
import subprocess
import tempfile
import textwrap
import unittest

import support
from support import run_python
from support import script as support_script

# keyword, extension, image format, Pillow's mode, outside reader
CASES = [
    ("GIF", "gif", "IND", "P", ["giftext"]),
    ("GIF", "gif", "RGB", "P", ["giftext"]),
    ("TIFF", "tif", "IND", "P", ["tiffinfo", "-D"]),
    ("TIFF", "tif", "RGB", "RGB", ["tiffinfo", "-D"]),
    ("TIFF", "tif", "BIL", "1", ["tiffinfo", "-D"]),
    ("BMP", "bmp", "IND", "P", ["bmptopnm"]),
    ("BMP", "bmp", "RGB", "RGB", ["bmptopnm"]),
    ("PPM", "ppm", "IND", "RGB", ["pamtopnm"]),
]


def plot(keyword, fmt, name):
    """A red line and a green rectangle on a black picture, and the picture
    itself as R, G, B bytes (rpixls is not there yet: the same plot on the
    picture in memory hands it to rbfpng)."""
    return support_script(textwrap.dedent("""
        def draw(keyword, name):
            talvek.metafl(keyword)
            talvek.setfil(name)
            talvek.filmod("DELE")
            talvek.imgfmt("%s")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.color("RED")
            talvek.linwid(20)
            talvek.line(0, 0, 2969, 2099)
            talvek.recfll(300, 300, 900, 600, talvek.intrgb(0.0, 1.0, 0.0))
        draw("%s", "%s")
        talvek.tlvfin()
        draw("VIRT", "memory")
        data, count = talvek.rbfpng(10 ** 7)
        talvek.tlvfin()
        open("memory.png", "wb").write(data)
        """ % (fmt, keyword, name)))


class RasterFiles(unittest.TestCase):
    def test_each_keyword_ends_as_its_file(self):
        image_module = support.need_module(self, "PIL.Image")
        for keyword, ext, fmt, mode, reader in CASES:
            with self.subTest(keyword=keyword, format=fmt), tempfile.TemporaryDirectory() as tmp:
                name = "plot." + ext
                r = run_python(plot(keyword, fmt, name), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertNotIn("Warning", r.stdout)
                path = os.path.join(tmp, name)
                support.need_programs(self, reader[0])
                check = subprocess.run(reader + [path], capture_output=True)
                self.assertEqual(check.returncode, 0, check.stderr)
                if reader[0] == "tiffinfo":
                    self.assertEqual(check.stderr, b"")
                image = image_module.open(path)
                image.load()
                self.assertEqual((image.mode, image.size), (mode, (853, 603)))
                want = image_module.open(os.path.join(tmp, "memory.png")).convert("RGB")
                got = image.convert("RGB")
                if fmt == "BIL":
                    # Black background stays black, everything else white.
                    want = want.point(lambda v: 255 if v else 0).convert("L").point(
                        lambda v: 255 if v else 0).convert("RGB")
                self.assertEqual(got.tobytes(), want.tobytes())
                colours = {c for _, c in got.getcolors(1 << 20)}
                if fmt != "BIL":
                    self.assertEqual(colours, {(0, 0, 0), (255, 0, 0), (0, 255, 0)})

    def test_imag_file_by_its_layout(self):
        image_module = support.need_module(self, "PIL.Image")
        for fmt, depth in (("IND", 8), ("RGB", 24)):
            with self.subTest(format=fmt), tempfile.TemporaryDirectory() as tmp:
                r = run_python(plot("IMAG", fmt, "plot.img"), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertNotIn("Warning", r.stdout)
                with open(os.path.join(tmp, "plot.img"), "rb") as f:
                    data = f.read()
                head = data[:80].decode("ascii")
                self.assertEqual(head[:20], "!Bitmap TALVEK VIRT ")
                fields = [int(head[20 + 6 * i:25 + 6 * i]) for i in range(9)]
                rowbytes = 853 * depth // 8
                self.assertEqual(fields, [853, 603, depth, rowbytes, depth, 32, 0, 1 if depth == 8 else 5, 0])
                self.assertEqual(head[73:], " " * 7)
                self.assertEqual(len(data), 80 + rowbytes * 603)
                memory = image_module.open(os.path.join(tmp, "memory.png"))
                if depth == 24:
                    self.assertEqual(data[80:], memory.convert("RGB").tobytes())
                else:
                    # Palette indices: the same picture as the PNG's indices.
                    self.assertEqual(memory.mode, "P")
                    self.assertEqual(data[80:], memory.tobytes())


if __name__ == "__main__":
    unittest.main()
