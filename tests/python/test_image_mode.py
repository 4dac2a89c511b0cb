"""Image mode, picture export and transparency through the module: byte
results sized by the image mode, the image of a PDF or PostScript page read
by qpdf, pdfimages, pdftoppm and Ghostscript at its place, picture files
read by Pillow, the refusals of the export routines, and compositing."""

import io
import os
import subprocess
import tempfile
import textwrap
import unittest

import support
from support import run_python
from support import script as support_script


def run(body, cwd=None):
    r = run_python(support_script(textwrap.dedent(body)), cwd=cwd)
    return r


class PixelBytes(unittest.TestCase):
    def test_reads_are_sized_by_the_image_mode(self):
        r = run("""
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.imgini()
            talvek.wpixls(bytes(range(6)), 3, 2, 2, 3)
            print(talvek.rpixls(3, 2, 2, 3).hex())
            print(talvek.rpxrow(3, 3, 2).hex())
            talvek.imgmod("RGB")
            print(len(talvek.rpixls(3, 2, 2, 3)))
            # TOP keeps the RGB data of the library: still three bytes.
            talvek.imgmod("TOP")
            print(len(talvek.rpixls(3, 2, 2, 3)), len(talvek.rpxrow(0, 0, 4)))
            talvek.imgmod("IND")
            print(talvek.rpixel(4, 4), talvek.rpixel(853, 0))
            # Wider than the picture, or outside image mode: no bytes.
            print(len(talvek.rpixls(0, 0, 854, 1)), len(talvek.rpxrow(0, 0, 2147483647)))
            talvek.imgfin()
            print(len(talvek.rpixls(0, 0, 2, 2)))
            talvek.tlvfin()
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = [line for line in r.stdout.split("\n") if "<<<<" not in line]
        self.assertEqual(lines[0], "000102030405")
        self.assertEqual(lines[1], "0203")
        self.assertEqual(lines[2], "18")
        self.assertEqual(lines[3], "18 12")
        self.assertEqual(lines[4], "5 0")
        self.assertEqual(lines[5], "0 0")
        self.assertEqual(lines[6], "0")
        self.assertIn("Warning 58", r.stdout)
        self.assertIn("Warning 55: No call to imgini in rpixls", r.stdout)

    def test_short_byte_arguments_are_refused(self):
        r = run("""
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.imgini()
            talvek.imgmod("RGB")
            for call in (lambda: talvek.wpixls(b"\\x01" * 5, 0, 0, 2, 1),
                         lambda: talvek.wpxrow(b"\\x01" * 8, 0, 0, 3)):
                try:
                    call()
                    print("accepted")
                except ValueError as e:
                    print("refused")
            # Sizes below 1 call nothing.
            talvek.wpixls(b"", 0, 0, 0, 5)
            talvek.wpxrow(b"", 0, 0, 0)
            talvek.wpixls(b"\\xff\\x00\\x00" * 6, 1, 1, 3, 2)
            print(hex(talvek.rpixel(3, 2)))
            talvek.tlvfin()
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split("\n")[:3], ["refused", "refused", "0x10000ff"])


def page_script(device, name, extra=""):
    """An image-mode page: a green block of picture pixels 300..399 x
    200..299, and after imgfin a blue vector rectangle inside the same
    place, 10 pixels in from each side."""
    return """
        talvek.metafl("%s")
        talvek.setfil("%s")
        %s
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        nx, ny = talvek.getpag()
        talvek.imgini()
        talvek.imgmod("RGB")
        talvek.wpixls(b"\\x00\\xff\\x00" * 10000, 300, 200, 100, 100)
        talvek.imgfin()
        pw, ph = (853, 603) if nx > ny else (603, 853)
        fx, fy = nx / float(pw), ny / float(ph)
        talvek.recfll(round(310 * fx), round(210 * fy), round(80 * fx), round(80 * fy),
                      talvek.intrgb(0.0, 0.0, 1.0))
        talvek.tlvfin()
        """ % (device, name, extra)


def boxes(image):
    """Bounding boxes of the green and of the blue pixels of an RGB image."""
    w, h = image.size
    px = image.load()
    found = {"green": [w, h, -1, -1], "blue": [w, h, -1, -1]}
    for y in range(h):
        for x in range(w):
            r, g, b = px[x, y][:3]
            kind = "green" if g > 200 and r < 60 and b < 60 else "blue" if b > 200 and r < 60 and g < 60 else None
            if kind:
                box = found[kind]
                box[0], box[1] = min(box[0], x), min(box[1], y)
                box[2], box[3] = max(box[2], x), max(box[3], y)
    return found


class PageImages(unittest.TestCase):
    def check_placement(self, image):
        found = boxes(image)
        g, b = found["green"], found["blue"]
        self.assertGreaterEqual(g[2], 0, "no image block")
        self.assertGreaterEqual(b[2], 0, "no vector rectangle")
        # The vector rectangle lies inside the block, centred on it.
        self.assertTrue(g[0] < b[0] and g[1] < b[1] and b[2] < g[2] and b[3] < g[3], (g, b))
        self.assertAlmostEqual((g[0] + g[2]) / 2, (b[0] + b[2]) / 2, delta=2)
        self.assertAlmostEqual((g[1] + g[3]) / 2, (b[1] + b[3]) / 2, delta=2)
        return g

    def test_pdf_page_holds_one_image_at_its_place(self):
        support.need_programs(self, "qpdf", "pdfimages", "pdftoppm")
        pil = support.need_module(self, "PIL.Image")
        for page in ("", 'talvek.setpag("DA4P")'):
            with self.subTest(page=page or "landscape"), tempfile.TemporaryDirectory() as tmp:
                r = run(page_script("PDF", "page.pdf", page), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertNotIn("Warning", r.stdout)
                path = os.path.join(tmp, "page.pdf")
                check = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
                self.assertIn("No syntax or stream encoding errors", check.stdout)
                listing = subprocess.run(["pdfimages", "-list", path], capture_output=True, text=True)
                rows = listing.stdout.strip().split("\n")[2:]
                self.assertEqual(len(rows), 1, listing.stdout)
                fields = rows[0].split()
                size = (853, 603) if not page else (603, 853)
                self.assertEqual((int(fields[3]), int(fields[4]), fields[5], fields[7]),
                                 size + ("rgb", "8"))
                png = subprocess.run(["pdftoppm", "-r", "50", "-png", path], capture_output=True)
                self.assertEqual(png.returncode, 0)
                image = pil.open(io.BytesIO(png.stdout)).convert("RGB")
                g = self.check_placement(image)
                # On a landscape page the block lies in the upper left part
                # of the page as it is shown.
                w, h = image.size
                expect = (300 / 853, 200 / 603) if not page else (300 / 603, 200 / 853)
                self.assertAlmostEqual(g[0] / w, expect[0], delta=0.02)
                self.assertAlmostEqual(g[1] / h, expect[1], delta=0.02)

    def test_postscript_image_is_rendered_at_its_place(self):
        support.need_programs(self, "gs")
        pil = support.need_module(self, "PIL.Image")
        for page in ("", 'talvek.setpag("DA4P")'):
            with self.subTest(page=page or "landscape"), tempfile.TemporaryDirectory() as tmp:
                r = run(page_script("PS", "page.ps", page), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertNotIn("Warning", r.stdout)
                with open(os.path.join(tmp, "page.ps")) as f:
                    text = f.read()
                self.assertIn("/ImageType 1 \n/Width 853 \n" if not page else "/Width 603 \n", text)
                self.assertIn("> grestore", text)
                self.assertTrue(all(len(line) <= 80 for line in text.split("\n")))
                out = os.path.join(tmp, "page.png")
                gs = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r40",
                                     "-sOutputFile=" + out, os.path.join(tmp, "page.ps")],
                                    capture_output=True, text=True)
                self.assertEqual(gs.returncode, 0, gs.stderr)
                self.check_placement(pil.open(out).convert("RGB"))

    def test_image_box_places_the_picture(self):
        support.need_programs(self, "pdfimages")
        with tempfile.TemporaryDirectory() as tmp:
            r = run("""
                talvek.metafl("PDF")
                talvek.setfil("box.pdf")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.imgbox(100, 100, 500, 400)
                talvek.imgini()
                talvek.wpixel(1, 1, 3)
                talvek.imgfin()
                talvek.tlvfin()
                """, cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            listing = subprocess.run(["pdfimages", "-list", os.path.join(tmp, "box.pdf")],
                                     capture_output=True, text=True)
            rows = listing.stdout.strip().split("\n")[2:]
            self.assertEqual(len(rows), 1)
            # 853 pixels on 500 of 2970 plot units: about 6 times the
            # resolution of the whole page.
            self.assertGreater(int(rows[0].split()[12]), 5 * 72)


class PictureExport(unittest.TestCase):
    def test_rpng_and_expimg_write_the_picture(self):
        support.need_programs(self, "qpdf")
        pil = support.need_module(self, "PIL.Image")
        with tempfile.TemporaryDirectory() as tmp:
            r = run("""
                talvek.metafl("VIRT")
                talvek.imgfmt("RGB")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.recfll(0, 0, 1000, 1000, talvek.intrgb(1.0, 0.5, 0.0))
                talvek.rpng("a.png")
                talvek.expimg("b.png", "PNG")
                talvek.imgini()
                talvek.imgmod("RGB")
                open("pixels", "wb").write(talvek.rpixls(0, 0, 853, 603))
                talvek.imgfin()
                talvek.expimg("c.pdf", "PDF")
                talvek.tlvfin()
                """, cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            with open(os.path.join(tmp, "pixels"), "rb") as f:
                pixels = f.read()
            for name in ("a.png", "b.png"):
                image = pil.open(os.path.join(tmp, name))
                self.assertEqual(image.size, (853, 603))
                self.assertEqual(image.convert("RGB").tobytes(), pixels, name)
                self.assertEqual(image.getpixel((10, 10))[:3], (255, 128, 0))
            check = subprocess.run(["qpdf", "--check", os.path.join(tmp, "c.pdf")], capture_output=True)
            self.assertEqual(check.returncode, 0)

    def test_rimage_then_wimage_restores_the_picture(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run("""
                talvek.metafl("VIRT")
                talvek.imgfmt("RGB")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.recfll(100, 100, 500, 300, talvek.intrgb(0.2, 0.4, 0.9))
                talvek.rimage("saved.img")
                talvek.imgini()
                talvek.imgmod("RGB")
                before = talvek.rpixls(0, 0, 853, 603)
                talvek.imgfin()
                talvek.erase()
                talvek.wimage("saved.img")
                talvek.imgini()
                talvek.imgmod("RGB")
                after = talvek.rpixls(0, 0, 853, 603)
                talvek.imgfin()
                open("pixels", "wb").write(before)
                print(before == after)
                talvek.wimage("missing.img")
                talvek.tlvfin()
                """, cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("True", r.stdout)
            self.assertIn("Warning 36: File error in wimage", r.stdout)
            # The file read by its layout: the 80-byte head, then R, G, B
            # rows from the top.
            with open(os.path.join(tmp, "saved.img"), "rb") as f:
                data = f.read()
            head = data[:80].decode("ascii")
            self.assertTrue(head.startswith("!Bitmap TALVEK VIRT "))
            self.assertEqual([int(v) for v in head[20:].split()],
                             [853, 603, 24, 2559, 24, 32, 0, 5, 0])
            with open(os.path.join(tmp, "pixels"), "rb") as f:
                self.assertEqual(data[80:], f.read())

    def test_screen_window_pixels_dump_and_export(self):
        # A screen window serves image mode, the IMAG dump and reload, the
        # picture export and rbfpng from its own surface.
        with tempfile.TemporaryDirectory() as tmp:
            r = run("""
                talvek.metafl("XWIN")
                talvek.window(0, 0, 400, 300)
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.recfll(100, 100, 500, 300, talvek.intrgb(0.2, 0.4, 0.9))
                talvek.imgini()
                talvek.imgmod("RGB")
                talvek.wpixel(3, 4, talvek.intrgb(1.0, 0.0, 0.0))
                print("pixel", talvek.rpixel(3, 4))
                w, h = talvek.getwin()[2:]
                before = talvek.rpixls(0, 0, w, h)
                talvek.imgfin()
                talvek.rimage("saved.img")
                talvek.rpng("shot.png")
                data, count = talvek.rbfpng(10000000)
                open("buffer.png", "wb").write(data[:count])
                talvek.erase()
                talvek.wimage("saved.img")
                talvek.imgini()
                talvek.imgmod("RGB")
                after = talvek.rpixls(0, 0, w, h)
                talvek.imgfin()
                open("pixels", "wb").write(before)
                print("size", w, h)
                print("restored", before == after)
                talvek.tlvfin()
                """, cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("restored True", r.stdout)
            self.assertNotIn("Warning", r.stdout)
            w, h = [int(v) for v in r.stdout.split("size ")[1].split()[:2]]
            with open(os.path.join(tmp, "pixels"), "rb") as f:
                pixels = f.read()
            self.assertEqual(pixels[3 * (4 * w + 3):3 * (4 * w + 3) + 3], bytes([255, 0, 0]))
            Image = support.need_module(self, "PIL.Image")
            for name in ("shot.png", "buffer.png"):
                with Image.open(os.path.join(tmp, name)) as im:
                    self.assertEqual(im.size, (w, h))
                    self.assertEqual(im.convert("RGB").tobytes(), pixels, name)

    def test_refusals_give_their_warnings_and_no_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run("""
                import os
                talvek.metafl("VIRT")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.expimg("f.gif", "GIFF")
                print("giff", os.path.exists("f.gif"))
                talvek.rpng("d" * 200 + "/" + "e" * 100 + ".png")
                print("long", os.path.exists("d" * 200))
                talvek.tlvfin()
                talvek.metafl("PS")
                talvek.setfil("p.ps")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.expimg("g.png", "PNG")
                print("ps", os.path.exists("g.png"))
                talvek.tlvfin()
                """, cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("giff False", r.stdout)
            self.assertIn("Warning 2", r.stdout)
            self.assertIn("long False", r.stdout)
            self.assertIn("Warning 36: File error in rpng", r.stdout)
            self.assertIn("Warning 40: File format and output device are incompatible in expimg", r.stdout)
            self.assertIn("ps False", r.stdout)

    def test_kinds_without_an_encoder_write_nothing(self):
        # A kind whose encoder exists writes its file; the others give the
        # warning of an output without a writer and leave no file.
        with tempfile.TemporaryDirectory() as tmp:
            r = run("""
                import os
                talvek.metafl("VIRT")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                for fmt in ("TIFF", "IMAG", "PDF", "PNG", "PPM", "BMP", "GIF", "PS"):
                    name = "x." + fmt.lower()
                    talvek.expimg(name, fmt)
                    print(fmt, os.path.exists(name) and os.path.getsize(name) > 0)
                for routine in ("rtiff", "rppm", "rbmp", "rgif"):
                    getattr(talvek, routine)("y." + routine)
                    print(routine, os.path.exists("y." + routine))
                talvek.tlvfin()
                """, cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            written = dict(line.split() for line in r.stdout.split("\n") if line[:1].isalpha() and " " in line
                           and line.split()[-1] in ("True", "False"))
            missing = r.stdout.count("Output format is not available")
            self.assertEqual(written["PNG"], "True")
            self.assertEqual(written["PDF"], "True")
            self.assertEqual(missing, sum(v == "False" for v in written.values()))

    def test_tiff_settings(self):
        r = run("""
            talvek.tifmod(0, "INCH", "RESO")
            talvek.tifmod(300, "CMX", "RESO")
            talvek.tifmod(300, "CM", "RESS")
            talvek.tiforg(-1, 5)
            talvek.tifwin(0, 0, 10, 0)
            talvek.tifmod(300, "CM", "RESO")
            print("done")
            """)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.count("Warning 2"), 5, r.stdout)
        self.assertIn("done", r.stdout)


class Transparency(unittest.TestCase):
    def test_group_composites_with_the_opacity(self):
        # The raster picture and a true-colour screen window composite alike.
        for device in ("VIRT", "XWIN"):
            with self.subTest(device=device):
                r = run("""
                    talvek.metafl("%s")
                    talvek.imgfmt("RGB")
                    talvek.tlvini()
                    talvek.errmod("PROT", "OFF")
                    red = talvek.intrgb(1.0, 0.0, 0.0)
                    talvek.recfll(0, 0, 100, 100, red)
                    talvek.tprval(0.5)
                    talvek.tprini()
                    talvek.recfll(0, 0, 100, 100, talvek.intrgb(0.0, 0.0, 1.0))
                    talvek.tprfin()
                    talvek.tprval(1.0)
                    talvek.tprini()
                    talvek.tprfin()
                    talvek.imgini()
                    talvek.imgmod("RGB")
                    print(talvek.rpxrow(5, 5, 1).hex(), talvek.rpxrow(200, 200, 1).hex())
                    talvek.imgfin()
                    talvek.tprfin()
                    talvek.tlvfin()
                    """ % device)
                self.assertEqual(r.returncode, 0, r.stderr)
                # 255 + (129 * -255) >> 8 = 126 red; 0 + (129 * 255) >> 8 = 128 blue.
                self.assertIn("7e0080 000000", r.stdout)
                self.assertIn("Warning 174", r.stdout)


if __name__ == "__main__":
    unittest.main()
