"""FITS files, image loading and file inclusion through the module: FITS
files written by astropy of every BITPIX read back to astropy's stored
data (BSCALE and BZERO are not applied: the bytes are handed out as
stored), their HDUs and keywords; ldimg against Pillow's pixels; incfil of
a PNG file (pixels checked with Pillow, and on a PDF page rendered by
pdftoppm) and of a metafile; wtiff, grfimg and mapimg on the raster
picture."""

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
    return run_python(support_script(textwrap.dedent(body)), cwd=cwd, timeout=120)


def values(stdout):
    return [line for line in stdout.split("\n") if line and "<<<<" not in line]


class FitsFiles(unittest.TestCase):
    def setUp(self):
        self.fits = support.need_module(self, "astropy.io.fits")
        self.np = support.need_module(self, "numpy")
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def path(self, name):
        return os.path.join(self.tmp.name, name)

    def test_every_bitpix_reads_back_to_the_stored_data(self):
        np, fits = self.np, self.fits
        rng = np.random.default_rng(7)
        cases = {
            8: rng.integers(0, 255, (5, 7)).astype(np.uint8),
            16: rng.integers(-30000, 30000, (4, 6)).astype(np.int16),
            32: rng.integers(-2**31, 2**31 - 1, (3, 5)).astype(np.int32),
            64: rng.integers(-2**62, 2**62, (2, 3)).astype(np.int64),
            -32: rng.normal(size=(3, 4, 2)).astype(np.float32),
            -64: rng.normal(size=(6,)).astype(np.float64),
        }
        for bitpix, data in cases.items():
            fits.PrimaryHDU(data).writeto(self.path("b%d.fits" % (bitpix + 100)), overwrite=True)
        # Unsigned 16-bit data: astropy stores int16 with BZERO 32768.
        fits.PrimaryHDU(np.array([[0, 1, 65535]], dtype=np.uint16)).writeto(self.path("u16.fits"))
        # Scaled data: BSCALE and BZERO stay in the header.
        scaled = fits.PrimaryHDU(np.arange(6, dtype=np.float32).reshape(2, 3))
        scaled.scale("int16", bscale=0.5, bzero=10.0)
        scaled.writeto(self.path("scaled.fits"))
        names = ["b%d.fits" % (b + 100) for b in cases] + ["u16.fits", "scaled.fits"]
        r = run("""
            import sys
            for name in %r:
                print(talvek.fitsopn(os.path.join(%r, name)), talvek.fitsval("BITPIX"),
                      talvek.fitsval("NAXIS"), talvek.fitsflt("BZERO"), talvek.fitsflt("BSCALE"))
                n = talvek.fitsimg(0)[1]
                data, count = talvek.fitsimg(n)
                print(n, count, data.hex())
                talvek.fitscls()
            """ % (names, self.tmp.name))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = values(r.stdout)
        self.assertEqual(len(lines), 2 * len(names), r.stdout)
        for k, name in enumerate(names):
            with fits.open(self.path(name), do_not_scale_image_data=True) as hdul:
                h = hdul[0].header
                stored = hdul[0].data
                raw = stored.astype(stored.dtype.newbyteorder(">")).tobytes()
                head = lines[2 * k].split()
                self.assertEqual(head[:3], ["0", str(h["BITPIX"]), str(h["NAXIS"])], name)
                # Missing keywords give -1.0 (with message 200).
                self.assertEqual(float(head[3]), float(h.get("BZERO", -1.0)), name)
                self.assertEqual(float(head[4]), float(h.get("BSCALE", -1.0)), name)
                n, count, hexdata = lines[2 * k + 1].split()
                self.assertEqual(int(n), len(raw), name)
                self.assertEqual(int(count), len(raw), name)
                self.assertEqual(bytes.fromhex(hexdata), raw, name)
        self.assertIn("Warning 200: Keyword is not defined in FITS file in fitsflt", r.stdout)

    def test_extensions_and_keywords(self):
        np, fits = self.np, self.fits
        primary = fits.PrimaryHDU()
        primary.header["OBSERVER"] = "O'HARA"
        primary.header["FLAG"] = True
        primary.header["CPX"] = complex(1.5, 2.0)
        primary.header["EXPTIME"] = 1.5e3
        image = fits.ImageHDU(np.arange(12, dtype=np.int16).reshape(3, 4), name="SCI")
        table = fits.BinTableHDU.from_columns([fits.Column(name="a", format="J", array=np.array([1, 2, 3]))])
        fits.HDUList([primary, image, table]).writeto(self.path("ext.fits"))
        r = run("""
            p = os.path.join(%r, "ext.fits")
            print(talvek.fitsopn(p), talvek.fitsval("NAXIS"), talvek.fitsimg(0)[1])
            print(talvek.fitsstr("OBSERVER").rstrip(), talvek.fitstyp("FLAG"), talvek.fitsval("FLAG"),
                  talvek.fitstyp("CPX"), talvek.fitstyp("EXPTIME"), talvek.fitsflt("EXPTIME"))
            print(talvek.fitshdu(2), talvek.fitsstr("EXTNAME").rstrip(), talvek.fitsimg(24)[0].hex())
            print(talvek.fitshdu(3), talvek.fitsval("NAXIS2"), talvek.fitsimg(12)[0].hex())
            print(talvek.fitshdu(4), talvek.fitshdu(9))
            talvek.fitscls()
            print(talvek.fitsval("NAXIS"), talvek.fitshdu(1))
            """ % self.tmp.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = values(r.stdout)
        self.assertEqual(lines[0], "0 0 0")
        self.assertEqual(lines[1], "O'HARA 4 1 7 1 1500.0")
        with fits.open(self.path("ext.fits")) as hdul:
            sci = hdul[1].data.astype(">i2").tobytes().hex()
            tab = hdul[2].data.tobytes().hex()
        self.assertEqual(lines[2], "1 SCI " + sci)
        self.assertEqual(lines[3], "3 3 " + tab)
        self.assertEqual(lines[4], "-3 -1")
        self.assertEqual(lines[5], "-1 -6")
        self.assertIn("Warning 199: No open FITS file", r.stdout)

    def test_truncated_and_corrupted_files_warn(self):
        np, fits = self.np, self.fits
        fits.PrimaryHDU(np.ones((40, 40), dtype=np.float64)).writeto(self.path("whole.fits"))
        with open(self.path("whole.fits"), "rb") as f:
            whole = f.read()
        broken = {
            "cut_data.fits": whole[:2880 + 5000],
            "cut_header.fits": whole[:800],
            "bad_naxis.fits": whole.replace(b"NAXIS   =                    2",
                                            b"NAXIS   =                 5000", 1),
            "huge_axis.fits": whole.replace(b"NAXIS1  =                   40",
                                            b"NAXIS1  =           2000000000", 1),
        }
        for name, data in broken.items():
            with open(self.path(name), "wb") as f:
                f.write(data)
        r = run("""
            for name in %r:
                s = talvek.fitsopn(os.path.join(%r, name))
                print(name, s, talvek.fitsimg(0)[1], talvek.fitsimg(100)[1], talvek.fitshdu(2))
                talvek.fitscls()
            """ % (sorted(broken), self.tmp.name))
        self.assertEqual(r.returncode, 0, r.stderr)
        got = {line.split()[0]: line.split()[1:] for line in values(r.stdout)}
        self.assertEqual(got["cut_data.fits"], ["0", "-2", "-2", "-1"])
        self.assertEqual(got["cut_header.fits"], ["0", "-2", "-2", "-1"])
        # The data of the first HDU count 0 bytes: HDU 2 is read from them.
        self.assertEqual(got["bad_naxis.fits"], ["-4", "-2", "-2", "-3"])
        self.assertEqual(got["huge_axis.fits"], ["0", "-2", "-2", "-1"])
        self.assertIn("Warning 202: Syntax error in FITS file", r.stdout)


class ImageFiles(unittest.TestCase):
    def setUp(self):
        self.pil = support.need_module(self, "PIL.Image")
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        # A 4 x 3 picture of distinct colours.
        self.pixels = [(10 * x + 5, 40 * y + 7, 200 - 9 * x - 30 * y) for y in range(3) for x in range(4)]
        im = self.pil.new("RGB", (4, 3))
        im.putdata(self.pixels)
        self.png = os.path.join(self.tmp.name, "small.png")
        im.save(self.png)

    def test_ldimg_forms(self):
        r = run("""
            p = %r
            print(talvek.ldimg(p, 0))
            print(talvek.ldimg(p, -1).hex())
            print(talvek.ldimg(p, 2))
            print(talvek.ldimg(p, 4), talvek.ldimg("missing.png", 0))
            """ % self.png)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = values(r.stdout)
        reds = [p[0] for p in self.pixels]
        greens = [p[1] for p in self.pixels]
        blues = [p[2] for p in self.pixels]
        self.assertEqual(eval(lines[0]), reds + greens + blues)
        self.assertEqual(bytes.fromhex(lines[1]), bytes(c for p in self.pixels for c in p))
        self.assertEqual(eval(lines[2]), greens)
        self.assertEqual(lines[3], "None None")
        self.assertIn("Warning 2", r.stdout)
        self.assertIn("Warning 36", r.stdout)

    def test_ldimg_raw_samples_of_a_five_sample_tiff(self):
        # A big-endian, uncompressed 3 x 2 TIFF of five 16-bit samples:
        # sample k of pixel p is 1000 p + 257 k.
        import struct
        w, h = 3, 2
        entries = [(256, 3, 1, w), (257, 3, 1, h), (258, 3, 1, 16), (259, 3, 1, 1), (262, 3, 1, 1),
                   (273, 4, 1, 8 + 2 + 12 * 9 + 4), (277, 3, 1, 5), (278, 3, 1, h), (279, 4, 1, w * h * 10)]
        data = b"MM" + struct.pack(">HI", 42, 8) + struct.pack(">H", len(entries))
        for tag, typ, count, value in entries:
            data += struct.pack(">HHI", tag, typ, count)
            data += struct.pack(">HH", value, 0) if typ == 3 else struct.pack(">I", value)
        data += struct.pack(">I", 0)
        data += b"".join(struct.pack(">H", 1000 * p + 257 * k) for p in range(w * h) for k in range(5))
        path = os.path.join(self.tmp.name, "five.tif")
        with open(path, "wb") as f:
            f.write(data)
        r = run("""
            p = %r
            print(talvek.ldimg(p, 3))
            print(talvek.ldimg(p, 0))
            print(talvek.ldimg(p, 6))
            """ % path)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = values(r.stdout)
        self.assertEqual(eval(lines[0]), [1000 * p + 514 for p in range(w * h)])
        self.assertEqual(eval(lines[1]), [1000 * p + 257 * k for k in range(5) for p in range(w * h)])
        self.assertEqual(lines[2], "None")
        self.assertIn("Warning 2", r.stdout)

    def test_ldimg_of_a_png_cut_inside_its_rows_matches_pillow(self):
        # Rows of noise whose compressed data is cut: ldimg hands out the
        # rows it holds, black below, as Pillow decodes the truncated file,
        # and warns.
        import random
        import struct
        import zlib
        from PIL import ImageFile
        rnd = random.Random(5)
        w, h = 40, 12
        raw = b"".join(b"\0" + bytes(rnd.randrange(256) for _ in range(3 * w)) for _ in range(h))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        path = os.path.join(self.tmp.name, "cut.png")
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw, 9)[:700]) + chunk(b"IEND", b""))
        r = run("print(talvek.ldimg(%r, -1).hex())" % path)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 123: Image data ends early: missing rows are black in ldimg", r.stdout)
        got = bytes.fromhex(values(r.stdout)[0])
        ImageFile.LOAD_TRUNCATED_IMAGES = True
        try:
            im = self.pil.open(path)
            im.load()
            want = im.convert("RGB").tobytes()
        finally:
            ImageFile.LOAD_TRUNCATED_IMAGES = False
        self.assertEqual(got, want)
        self.assertEqual(got[-3 * w:], bytes(3 * w))  # the last row is missing
        self.assertNotEqual(got[:3 * w], bytes(3 * w))

    def test_incfil_on_a_pdf_page_embeds_the_decoded_window(self):
        # The picture collected for the page is the decoded image cut to the
        # window of filwin, whatever the header claims: pdfimages lists one
        # image of the window's size, with the window's pixels.
        support.need_programs(self, "pdfimages")
        pdf = os.path.join(self.tmp.name, "window.pdf")
        r = run("""
            talvek.metafl("PDF")
            talvek.setfil(%r)
            talvek.pdfmod("OFF", "COMPRESSION")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.frame(0)
            talvek.filwin(1, 1, 3, 2)
            talvek.filbox(0, 0, 1485, 1050)
            talvek.incfil(%r)
            talvek.tlvfin()
            """ % (pdf, self.png))
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        self.assertNotIn("Warning", r.stdout)
        listing = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True, check=True).stdout
        rows = [line.split() for line in listing.splitlines()[2:] if line.strip()]
        self.assertEqual(len(rows), 1, listing)
        self.assertEqual(rows[0][3:5], ["3", "2"], listing)
        prefix = os.path.join(self.tmp.name, "img")
        subprocess.run(["pdfimages", "-png", pdf, prefix], check=True)
        im = self.picture(prefix + "-000.png")
        self.assertEqual(im.size, (3, 2))
        self.assertEqual(list(im.getdata()), [self.pixels[4 * y + x] for y in (1, 2) for x in (1, 2, 3)])

    def test_incfil_on_a_pdf_page_keeps_a_picture_with_a_bad_palette_index(self):
        # A palette PNG whose last row uses an index beyond its palette: the
        # picture is included (black for the bad index) after its warning.
        support.need_programs(self, "pdfimages")
        import struct
        import zlib

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        png = os.path.join(self.tmp.name, "palette.png")
        raw = b"\0\0\1\0\1" + b"\0\1\0\1\0" + b"\0\0\1\0\5"
        with open(png, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 3, 8, 3, 0, 0, 0)) +
                    chunk(b"PLTE", bytes([200, 10, 20, 30, 40, 250])) + chunk(b"IDAT", zlib.compress(raw)) +
                    chunk(b"IEND", b""))
        pdf = os.path.join(self.tmp.name, "palette.pdf")
        r = run("""
            talvek.metafl("PDF")
            talvek.setfil(%r)
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.frame(0)
            talvek.incfil(%r)
            talvek.tlvfin()
            """ % (pdf, png))
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        self.assertIn("Warning 123: Syntax error in image file in incfil", r.stdout)
        prefix = os.path.join(self.tmp.name, "img")
        subprocess.run(["pdfimages", "-png", pdf, prefix], check=True)
        im = self.picture(prefix + "-000.png")
        self.assertEqual(im.size, (4, 3))
        a, b = (200, 10, 20), (30, 40, 250)
        self.assertEqual(list(im.getdata()), [a, b, a, b, b, a, b, a, a, b, a, (0, 0, 0)])

    def picture(self, path):
        im = self.pil.open(path)
        im.load()
        return im.convert("RGB")

    def test_incfil_png_at_its_size_and_scaled_to_the_box(self):
        out = os.path.join(self.tmp.name, "page")
        r = run("""
            for scaling, name in (("OFF", "own.png"), ("PAGE", "box.png")):
                talvek.metafl("PNG")
                talvek.setfil(os.path.join(%r, name))
                talvek.winsiz(297, 210)
                talvek.imgfmt("RGB")
                talvek.scrmod("REVERS")
                talvek.filopt(scaling, "SCAL")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.frame(0)
                # Plot units are ten times the pixels of this picture.
                talvek.filbox(1000, 500, 400, 300)
                talvek.incfil(%r)
                talvek.tlvfin()
            """ % (self.tmp.name, self.png))
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        own = self.picture(os.path.join(self.tmp.name, "own.png"))
        self.assertEqual(own.size, (297, 210))
        for y in range(3):
            for x in range(4):
                self.assertEqual(own.getpixel((100 + x, 50 + y)), self.pixels[4 * y + x])
        self.assertEqual(own.getpixel((104, 50)), (255, 255, 255))
        box = self.picture(os.path.join(self.tmp.name, "box.png"))
        # 40 x 30 pixels: the corners keep the corner colours.
        self.assertEqual(box.getpixel((100, 50)), self.pixels[0])
        self.assertEqual(box.getpixel((139, 79)), self.pixels[11])
        self.assertEqual(box.getpixel((140, 50)), (255, 255, 255))
        self.assertEqual(box.getpixel((100, 80)), (255, 255, 255))

    def test_incfil_png_on_a_pdf_page(self):
        support.need_programs(self, "pdftoppm")
        pdf = os.path.join(self.tmp.name, "page.pdf")
        r = run("""
            talvek.metafl("PDF")
            talvek.setfil(%r)
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.frame(0)
            talvek.filbox(0, 0, 1485, 1050)
            talvek.incfil(%r)
            talvek.tlvfin()
            """ % (pdf, self.png))
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        subprocess.run(["pdftoppm", "-r", "20", "-png", pdf, os.path.join(self.tmp.name, "r")], check=True)
        page = self.picture(os.path.join(self.tmp.name, "r-1.png"))
        w, h = page.size
        # The picture fills the upper left quarter of the page: the centre
        # of its first and its last pixel carry their colours.
        for (x, y) in ((0, 0), (3, 2)):
            px = int((x + 0.5) * w / 2 / 4)
            py = int((y + 0.5) * h / 2 / 3)
            got = page.getpixel((px, py))
            want = self.pixels[4 * y + x]
            self.assertTrue(all(abs(a - b) <= 3 for a, b in zip(got, want)), (got, want))
        self.assertEqual(page.getpixel((w - 3, h - 3)), (255, 255, 255))

    def test_incfil_of_a_metafile_and_warnings(self):
        r = run("""
            d = %r
            for fmt, name in (("VAZA", "p.met"), ("CGM", "p.cgm")):
                talvek.metafl(fmt)
                talvek.setfil(os.path.join(d, name))
                talvek.tlvini()
                talvek.pagera()
                talvek.color("red")
                talvek.line(0, 0, 2969, 2099)
                talvek.tlvfin()
            for name in ("p.met", "p.cgm"):
                talvek.metafl("PNG")
                talvek.setfil(os.path.join(d, "inc-" + name + ".png"))
                talvek.winsiz(297, 210)
                talvek.scrmod("REVERS")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.frame(0)
                talvek.incfil(os.path.join(d, name))
                talvek.tlvfin()
            talvek.metafl("HPGL")
            talvek.setfil(os.path.join(d, "x.hpg"))
            talvek.tlvini()
            talvek.incfil(%r)
            talvek.incfil(os.path.join(d, "x.hpg"))
            talvek.tlvfin()
            """ % (self.tmp.name, self.png))
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        self.assertIn("Warning 40", r.stdout)
        for name in ("p.met", "p.cgm"):
            pic = self.picture(os.path.join(self.tmp.name, "inc-%s.png" % name))
            # The red diagonal crosses the page centre.
            centre = [pic.getpixel((148 + dx, 105 + dy)) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
            self.assertIn((255, 0, 0), centre, name)
            # The page border stands at the left edge.
            self.assertNotEqual(pic.getpixel((0, 100)), (255, 255, 255), name)

    def test_wtiff_shows_a_tiff_file_of_the_library(self):
        tif = os.path.join(self.tmp.name, "pic.tif")
        r = run("""
            talvek.metafl("VIRT")
            talvek.winsiz(100, 20)
            talvek.imgfmt("RGB")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.imgmod("RGB")
            talvek.imgini()
            talvek.wpixls(bytes((3 * x + 7 * y) %% 256 for y in range(20) for x in range(100)
                                for _ in range(1)) * 3, 0, 0, 100, 20)
            talvek.imgfin()
            talvek.rtiff(%r)
            talvek.imgini()
            before = talvek.rpixls(0, 0, 100, 20)
            talvek.imgfin()
            talvek.tlvfin()
            talvek.metafl("VIRT")
            talvek.winsiz(100, 20)
            talvek.imgfmt("RGB")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.tifwin(10, 2, 200, 5)
            talvek.tiforg(0, 0)
            talvek.wtiff(%r)
            talvek.imgmod("RGB")
            talvek.imgini()
            after = talvek.rpixls(0, 0, 100, 20)
            talvek.imgfin()
            print(before.hex())
            print(after.hex())
            talvek.wtiff("missing.tif")
            talvek.wtiff(%r)
            talvek.tlvfin()
            """ % (tif, tif, self.png))
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        before, after = (bytes.fromhex(x) for x in values(r.stdout)[:2])
        self.assertEqual(len(before), 6000)
        row = 300
        for y in range(5):
            # At most 90 pixels of each row: columns 10..99 of rows 2..6.
            self.assertEqual(after[y * row:y * row + 270], before[(y + 2) * row + 30:(y + 3) * row])
            self.assertEqual(after[y * row + 270:(y + 1) * row], b"\0" * 30)
        self.assertIn("Warning 36", r.stdout)
        self.assertIn("Warning 56", r.stdout)

    def test_grfimg_and_mapimg(self):
        r = run("""
            p = %r
            talvek.metafl("PS")
            talvek.setfil("x.ps")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.grfimg(p)
            talvek.graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1)
            talvek.grfini(-1, -1, 1, 1, -1, 1, 1, 1, 1)
            talvek.grfimg(p)
            talvek.grffin()
            talvek.endgrf()
            talvek.tlvfin()

            talvek.metafl("VIRT")
            talvek.imgfmt("RGB")
            talvek.scrmod("REVERS")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.graf3d(-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1)
            talvek.grfini(-1, -1, 1, 1, -1, 1, 1, 1, 1)
            talvek.grfimg(p)
            talvek.grffin()
            talvek.endgrf()
            talvek.imgmod("RGB")
            talvek.imgini()
            data = talvek.rpixls(0, 0, 853, 603)
            talvek.imgfin()
            cols = set(data[i:i + 3] for i in range(0, len(data), 3))
            print(sum(1 for c in cols if c in %r))
            talvek.tlvfin()

            talvek.metafl("VIRT")
            talvek.winsiz(297, 210)
            talvek.imgfmt("RGB")
            talvek.scrmod("REVERS")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.projct("CYLI")
            talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
            # Each pixel 10 degrees wide and high, the top left centre at
            # (-20, 15): the picture covers -25..15 and -15..15 degrees.
            talvek.mapimg(p, 10, 0, 0, -10, -20, 15)
            xs = []
            for (lon, lat) in ((-20, 15), (10, -5), (-20.0, 25)):
                xs.append(talvek.pos2pt(lon, lat))
            talvek.endgrf()
            talvek.imgmod("RGB")
            talvek.imgini()
            for (x, y) in xs:
                print(talvek.rpixls(int(x / 10), int(y / 10), 1, 1).hex())
            talvek.imgfin()
            talvek.tlvfin()
            """ % (self.png, [bytes(p) for p in self.pixels]))
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        lines = values(r.stdout)
        self.assertIn("Warning 34", r.stdout)
        self.assertIn("Warning 40", r.stdout)
        # Every colour of the picture reaches the plane.
        self.assertEqual(int(lines[0]), 12)
        self.assertEqual(bytes.fromhex(lines[1]), bytes(self.pixels[0]))
        self.assertEqual(bytes.fromhex(lines[2]), bytes(self.pixels[4 * 2 + 3]))
        self.assertEqual(bytes.fromhex(lines[3]), b"\xff\xff\xff")


if __name__ == "__main__":
    unittest.main()
