"""CGM, HPGL and Java source output from Python: the setters of the CGM
and HPGL options change what the files hold, read back by a small CGM
decoder of this test and by javac."""

import os
import struct
import tempfile
import unittest

from support import need_programs, run_python, script


def cgm_elements(data):
    """(class, id, parameters) of every element up to END METAFILE, and the
    bytes after it."""
    out, i = [], 0
    while i < len(data):
        head, = struct.unpack(">H", data[i:i + 2])
        i += 2
        cls, eid, length = head >> 12, (head >> 5) & 0x7F, head & 31
        params = b""
        if length == 31:
            more = True
            while more:
                word, = struct.unpack(">H", data[i:i + 2])
                i += 2
                more, length = bool(word & 0x8000), word & 0x7FFF
                params += data[i:i + length]
                i += length + (length & 1)
        else:
            params = data[i:i + length]
            i += length + (length & 1)
        out.append((cls, eid, params))
        if (cls, eid) == (0, 2):
            break
    return out, data[i:]


def cgm_string(params):
    if params[0] == 255:
        n, = struct.unpack(">H", params[1:3])
        return params[3:3 + n].decode("latin-1")
    return params[1:1 + params[0]].decode("latin-1")


class CgmSetters(unittest.TestCase):
    def plot(self, setters):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""
                talvek.metafl("CGM")
                """ + setters + """
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.line(100, 100, 1000, 800)
                talvek.tlvfin()
                """), cwd=tmp)
            with open(os.path.join(tmp, "talvek.cgm"), "rb") as f:
                return r, f.read()

    def test_version_background_and_picture_name(self):
        r, data = self.plot('talvek.cgmver(4); talvek.cgmbgd(0.0, 0.5, 1.0); talvek.cgmpic("Run 7")')
        self.assertEqual(r.stdout, "")
        self.assertEqual(len(data) % 80, 0)
        elements, rest = cgm_elements(data)
        self.assertEqual(rest, b" " * len(rest))
        by_key = {}
        for cls, eid, params in elements:
            by_key.setdefault((cls, eid), params)
        self.assertEqual(by_key[(1, 1)], b"\x00\x04")
        self.assertIn('"ProfileId:WebCGM"', cgm_string(by_key[(1, 2)]))
        self.assertEqual(cgm_string(by_key[(0, 3)]), "Run 7")
        self.assertEqual(by_key[(2, 1)], b"\x00\x01\x3d\x4c\xcc\xc8")
        self.assertEqual(by_key[(2, 7)], bytes([0, 128, 255]))
        polylines = [p for c, e, p in elements if (c, e) == (4, 1)]
        self.assertEqual(polylines, [struct.pack(">4H", 200, 2 * (2099 - 100), 2000, 2 * (2099 - 800))])

    def test_defaults(self):
        r, data = self.plot("")
        elements, _ = cgm_elements(data)
        by_key = {(c, e): p for c, e, p in elements}
        self.assertEqual(by_key[(1, 1)], b"\x00\x01")
        self.assertNotIn((2, 1), by_key)
        self.assertEqual(by_key[(2, 7)], bytes([255, 255, 255]))
        self.assertEqual(cgm_string(by_key[(0, 3)]), "Picture 1")

    def test_long_picture_name(self):
        name = "n" * 256
        r, data = self.plot('talvek.cgmpic("%s")' % name)
        elements, _ = cgm_elements(data)
        params = [p for c, e, p in elements if (c, e) == (0, 3)][0]
        self.assertEqual(params[0], 255)
        self.assertEqual(cgm_string(params), name)

    def test_wrong_values_warn_and_change_nothing(self):
        r, data = self.plot('talvek.cgmver(2); talvek.cgmbgd(1.5, 0, 0)')
        self.assertEqual(r.stdout,
                         " <<<< Warning 2: Incorrect parameter in cgmver!   ( 2)\n"
                         " <<<< Warning 2: Incorrect parameter in cgmbgd!\n")
        elements, _ = cgm_elements(data)
        by_key = {(c, e): p for c, e, p in elements}
        self.assertEqual(by_key[(1, 1)], b"\x00\x01")
        self.assertEqual(by_key[(2, 7)], bytes([255, 255, 255]))


class HpglMode(unittest.TestCase):
    def test_plotter_modes(self):
        for mode, head in (("STAN", " SP1;\n"), ("ARIS", "IN;SP1;LT;PU;\n SP1;\n")):
            with tempfile.TemporaryDirectory() as tmp:
                r = run_python(script("""
                    talvek.metafl("HPA4"); talvek.hpgmog("%s", "PLOT")
                    talvek.tlvini(); talvek.errmod("PROT", "OFF")
                    talvek.line(0, 0, 100, 0)
                    talvek.hpgmog("STAN", "PLOT")
                    talvek.tlvfin()
                    """ % mode), cwd=tmp)
                self.assertEqual(r.stdout, " <<<< Warning 3: Incorrect level in hpgmod!   ( 1)\n")
                with open(os.path.join(tmp, "talvek.hpg")) as f:
                    text = f.read()
                self.assertEqual(text, head + "SP255;PU0,7600;PD362,7600;PU0,0;\n")


class JavaSource(unittest.TestCase):
    def test_class_from_the_file_name_compiles(self):
        with tempfile.TemporaryDirectory() as tmp:
            os.mkdir(os.path.join(tmp, "out"))
            r = run_python(script("""
                talvek.metafl("JAVA"); talvek.setfil("out/Plot.java")
                talvek.tlvini(); talvek.errmod("PROT", "OFF")
                talvek.name("Time", "X"); talvek.name("Value", "Y")
                talvek.graf(0, 10, 0, 2, 0, 5, 0, 1)
                talvek.curve([0, 5, 10], [1, 4, 2], 3)
                talvek.endgrf(); talvek.erase(); talvek.recfll(10, 10, 100, 50, 40)
                talvek.tlvfin()
                """), cwd=tmp)
            self.assertEqual(r.stdout, "")
            path = os.path.join(tmp, "out", "Plot.java")
            with open(path) as f:
                text = f.read()
            self.assertIn("\npublic class Plot extends Applet {\n", text)
            self.assertIn("  g.clearRect (0,0,853,603);\n", text)
            self.assertIn("  g.fillRect (3,3,29,15);\n", text)
            self.assertTrue(text.endswith("  }\n}\n"))
            need_programs(self, "javac")
            import subprocess
            c = subprocess.run(["javac", "-Xlint:all", "-Xlint:-removal", "-Werror", "-d",
                                os.path.join(tmp, "classes"), path], capture_output=True, text=True)
            self.assertEqual(c.returncode, 0, c.stdout + c.stderr)
            self.assertTrue(os.path.exists(os.path.join(tmp, "classes", "Plot.class")))


if __name__ == "__main__":
    unittest.main()
