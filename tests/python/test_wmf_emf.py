"""WMF and EMF output from Python: wmfmod with the placeable head, winfnt
with the font named in the file, and the outside readers (wmf2svg,
emf2svg-conv, printemf) on every file written."""

import os
import re
import struct
import subprocess
import tempfile
import unittest

import support
from support import run_python
from support import script


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=120)


def emf_records(data):
    """(type, parameters) of each record of an EMF."""
    out, at = [], 0
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, at)
        if size < 8 or at + size > len(data):
            raise ValueError("bad record at %d" % at)
        out.append((kind, data[at + 8:at + size]))
        at += size
        if kind == 14:
            break
    if at != len(data):
        raise ValueError("bytes after the end record")
    return out


class WmfFromPython(unittest.TestCase):
    def test_placeable_head_before_the_standard_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""
                for form, name in (("STAN", "standard.wmf"), ("PLAC", "placeable.wmf")):
                    talvek.metafl("WMF")
                    talvek.setfil(name)
                    talvek.wmfmod(form, "FORM")
                    talvek.tlvini()
                    talvek.errmod("PROT", "OFF")
                    talvek.pagera()
                    talvek.color("RED")
                    talvek.line(100, 100, 2000, 1500)
                    talvek.winfnt("Times New Roman")
                    talvek.messag("Python", 500, 800)
                    talvek.tlvfin()
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stdout, "")
            standard = open(os.path.join(tmp, "standard.wmf"), "rb").read()
            placeable = open(os.path.join(tmp, "placeable.wmf"), "rb").read()
            self.assertEqual(placeable[22:], standard)
            words = struct.unpack_from("<11H", placeable, 0)
            key, handle, left, top, right, bottom, inch, r1, r2, check = struct.unpack_from("<IHhhhhHHHH", placeable)
            self.assertEqual(key, 0x9AC6CDD7)
            self.assertEqual((handle, left, top, right, bottom, inch, r1, r2), (0, 0, 0, 16832, 11900, 1440, 0, 0))
            x = 0
            for w in words:
                x ^= w
            self.assertEqual(x, 0)
            # The metafile header: size in words.
            self.assertEqual(struct.unpack_from("<I", standard, 6)[0] * 2, len(standard))
            self.assertIn(b"Times\0", standard)
            self.assertIn(b"P\0", standard)  # characters one by one
            support.need_programs(self, "wmf2svg", "xmllint")
            for name in ("standard.wmf", "placeable.wmf"):
                path = os.path.join(tmp, name)
                c = run(["wmf2svg", "-o", path + ".svg", path])
                self.assertEqual(c.returncode, 0, c.stderr)
                self.assertEqual(c.stderr, "")
                self.assertEqual(run(["xmllint", "--noout", "--nonet", path + ".svg"]).returncode, 0)
                svg = open(path + ".svg").read()
                self.assertIn("font-family:Times", svg)
                self.assertEqual(len(re.findall(r"<text", svg)), len("Python"))
            cut = os.path.join(tmp, "cut.wmf")
            with open(cut, "wb") as f:
                f.write(placeable[:len(placeable) - 4])
            self.assertNotEqual(run(["wmf2svg", "-o", cut + ".svg", cut]).returncode, 0)

    def test_wmfmod_warnings(self):
        r = run_python(script("""
            talvek.wmfmod("PLAC", "SIZE")
            talvek.wmfmod("BIG", "FORM")
            talvek.metafl("WMF")
            talvek.wmfmod("PLAC", "FORM")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.wmfmod("STAN", "FORM")
            talvek.tlvfin()
            print(open("talvek.wmf", "rb").read(4).hex())
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual(sum("Warning 2:" in l for l in lines), 2, r.stdout)
        self.assertTrue(any("Warning 3:" in l and "wmfmod" in l for l in lines), r.stdout)
        # The value given before the plot holds.
        self.assertEqual(lines[-1], "d7cdc69a")


class EmfFromPython(unittest.TestCase):
    def test_windows_font_named_and_read_back(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""
                talvek.metafl("EMF")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.height(50)
                talvek.winfnt("Courier New Bold")
                talvek.messag("EMF", 400, 400)
                talvek.angle(90)
                talvek.messag("up", 1500, 1500)
                talvek.tlvfin()
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            path = os.path.join(tmp, "talvek.emf")
            data = open(path, "rb").read()
            records = emf_records(data)
            header = records[0][1]
            self.assertEqual(struct.unpack_from("<II", header, 40), (len(data), len(records)))
            fonts = []
            for kind, p in records:
                if kind == 82:
                    height, width, escapement, orientation, weight = struct.unpack_from("<5i", p, 4)
                    face = p[32:96].decode("utf-16-le").split("\0")[0]
                    fonts.append((face, weight, escapement))
            # The second text is turned: the font is made again at 90 degrees.
            self.assertEqual(fonts, [("Courier", 700, 0), ("Courier", 700, 900)])
            texts = "".join(p[struct.unpack_from("<I", p, 40)[0] - 8:][:2].decode("utf-16-le")
                            for kind, p in records if kind == 84)
            self.assertEqual(texts, "EMFup")
            support.need_programs(self, "emf2svg-conv", "printemf", "xmllint")
            c = run(["emf2svg-conv", "-i", path, "-o", path + ".svg"])
            self.assertEqual(c.returncode, 0, c.stderr)
            self.assertEqual(run(["xmllint", "--noout", "--nonet", path + ".svg"]).returncode, 0)
            svg = open(path + ".svg").read()
            self.assertEqual(svg.count('font-family="Courier"'), 5)
            p = run(["printemf", path])
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertIn("nBytes\t\t\t: %d\n" % len(data), p.stdout)
            self.assertIn("nRecords\t\t: %d\n" % len(records), p.stdout)
            cut = os.path.join(tmp, "cut.emf")
            with open(cut, "wb") as f:
                f.write(data[:len(data) // 2])
            self.assertNotEqual(run(["emf2svg-conv", "-i", cut, "-o", cut + ".svg"]).returncode, 0)

    def test_windows_font_elsewhere_warns(self):
        r = run_python(script("""
            talvek.metafl("SVG")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.winfnt("Arial")
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 153", r.stdout)


if __name__ == "__main__":
    unittest.main()
