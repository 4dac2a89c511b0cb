"""PNG output from Python: a plot on metafl("PNG") ends as a PNG file that
pngcheck accepts and Pillow reads; the file is byte for byte the image that
an independent encoder (struct and zlib) makes from Pillow's pixels; rbfpng
returns the same bytes, reports the size it needs and refuses a buffer one
byte too small."""

import io
import os
import struct
import subprocess
import tempfile
import textwrap
import unittest
import zlib

import support
from support import run_python
from support import script as support_script


def plot(head, body=""):
    """A plot of a line and a filled rectangle on the output of head."""
    return support_script(textwrap.dedent("""
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.color("RED")
        talvek.linwid(20)
        talvek.line(0, 0, 2969, 2099)
        talvek.recfll(300, 300, 900, 600, talvek.intrgb(0.0, 1.0, 0.0))
        """) + textwrap.dedent(body), head)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def encode(image, transparent):
    """The PNG file of a Pillow image (mode P or RGB), made here from its
    pixels: the signature, IHDR, PLTE of 256 entries, tRNS, one IDAT of all
    rows with filter 0 at zlib's default level, IEND."""
    w, h = image.size
    rgb = image.mode == "RGB"
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2 if rgb else 3, 0, 0, 0))
    if not rgb:
        palette = image.getpalette()[:768]
        out += chunk(b"PLTE", bytes(palette + [0] * (768 - len(palette))))
    if transparent:
        out += chunk(b"tRNS", b"\x00\xff\x00\xff\x00\xff" if rgb else b"\x00")
    raw = image.tobytes()
    stride = w * (3 if rgb else 1)
    rows = b"".join(b"\x00" + raw[y * stride:(y + 1) * stride] for y in range(h))
    return out + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


class PngFiles(unittest.TestCase):
    def test_plot_files_match_an_independent_encoder(self):
        support.need_programs(self, "pngcheck")
        image_module = support.need_module(self, "PIL.Image")
        cases = [("IND", "OFF", "P"), ("IND", "ON", "P"), ("RGB", "OFF", "RGB"), ("RGB", "ON", "RGB")]
        for fmt, tran, mode in cases:
            with self.subTest(format=fmt, transparency=tran), tempfile.TemporaryDirectory() as tmp:
                r = run_python(plot("""
                    talvek.metafl("PNG")
                    talvek.setfil("plot.png")
                    talvek.imgfmt("%s")
                    talvek.pngmod("%s", "TRAN")
                    """ % (fmt, tran), "talvek.tlvfin()\n"), cwd=tmp)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertNotIn("Warning", r.stdout)
                path = os.path.join(tmp, "plot.png")
                check = subprocess.run(["pngcheck", "-v", path], capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, check.stdout)
                self.assertIn("No errors detected", check.stdout)
                with open(path, "rb") as f:
                    data = f.read()
                image = image_module.open(io.BytesIO(data))
                self.assertEqual((image.mode, image.size), (mode, (853, 603)))
                self.assertEqual(data, encode(image, tran == "ON"))
                # Black background, the red line and the green rectangle.
                rgba = image.convert("RGBA")
                colours = {c for _, c in rgba.getcolors(1 << 20)}
                self.assertIn((255, 0, 0, 255), colours)
                self.assertIn((0, 255, 0, 255), colours)
                corner = rgba.getpixel((852, 0))
                self.assertEqual(corner, (0, 0, 0, 0 if tran == "ON" and mode == "P" else 255))

    def test_rbfpng_sizes_and_the_same_bytes_as_the_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(plot("""
                talvek.metafl("PNG")
                talvek.setfil("plot.png")
                """, """
                empty, size = talvek.rbfpng(0)
                print("size", repr(empty), size > 1000)
                data, count = talvek.rbfpng(size)
                print("exact", type(data).__name__, len(data) == count == size, data[:8])
                print("small", talvek.rbfpng(size - 1))
                print("negative", talvek.rbfpng(-1))
                print("larger", talvek.rbfpng(size + 50) == (data, size))
                talvek.tlvfin()
                print("file", open("plot.png", "rb").read() == data)
                """), cwd=tmp)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertIn("size b'' True", lines)
        self.assertIn("exact bytes True b'\\x89PNG\\r\\n\\x1a\\n'", lines)
        self.assertIn(" <<<< Warning 125: Buffer too small for PNG file in rbfpng!", lines)
        self.assertIn("small (b'', 0)", lines)
        self.assertIn("negative (b'', 0)", lines)
        self.assertIn("larger True", lines)
        self.assertIn("file True", lines)

    def test_rbfpng_on_the_picture_in_memory(self):
        image_module = support.need_module(self, "PIL.Image")
        r = run_python(plot('talvek.metafl("VIRT")\ntalvek.imgfmt("RGB")\n', """
            data, count = talvek.rbfpng(10 ** 6)
            talvek.tlvfin()
            open("memory.png", "wb").write(data)
            print(count, len(data), os.listdir("."))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("Warning", r.stdout)
        count, length, files = r.stdout.split(" ", 2)
        self.assertEqual(count, length)
        self.assertEqual(files.strip(), "['memory.png']")

    def test_rbfpng_refusals(self):
        r = run_python(support_script("""
            print(talvek.rbfpng(0))
            talvek.metafl("POST")
            talvek.setfil("x.ps")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            print(talvek.rbfpng(0))
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertIn(" <<<< Warning 3: Incorrect level in rbfpng!", lines[0])
        self.assertIn(" <<<< Warning 40: File format and output device are incompatible in rbfpng!", lines)
        self.assertEqual(lines.count("(b'', 0)"), 2)


if __name__ == "__main__":
    unittest.main()
