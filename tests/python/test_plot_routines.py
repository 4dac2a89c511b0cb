"""Plots from Python: the start and end of a plot, plot files, page and
output settings, lines, line styles and colours, through the module."""

import os
import tempfile
import unittest

import talvek

from support import run_python, script

# The same plot as the C++ test of the text metafile writes these bytes.
GOLDEN_VAZAZO = (
    "      10.0       6.0\n"
    "99.000000099.000000086.000000010.0000000 0.1000000 0.5000000 3.0000000 0.5000000\n"
    " 0.3000000 2.0000000 9.0000000\n")




class PlotFromPython(unittest.TestCase):
    def test_same_bytes_as_the_library(self):
        r = run_python(script("""
            talvek.page(1001, 601)
            talvek.tlvini()
            talvek.setclr(1)
            talvek.line(100, 100, 500, 300)
            talvek.tlvfin()
            print(repr(open("talvek.met").read()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.splitlines()[-1], repr(GOLDEN_VAZAZO))

    def test_raster_picture_in_memory(self):
        # VIRT draws into a picture in memory: no file, no warning.
        r = run_python(script("""
            import os
            talvek.metafl("VIRT")
            talvek.tlvini()
            talvek.linmod("ON", "SMOOTH")
            talvek.linwid(15)
            talvek.lncap("ROUND")
            talvek.line(100, 100, 2000, 1500)
            talvek.hsymbl(50)
            talvek.symbol(21, 500, 500)
            talvek.imgtpr(3)
            talvek.erase()
            talvek.recfll(10, 10, 200, 100, 2)
            talvek.tlvfin()
            print(sorted(os.listdir(".")))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("<<<< Warning", r.stdout)
        self.assertIn("Warnings: 0         Fileformat: VIRT", r.stdout)
        self.assertEqual(r.stdout.splitlines()[-1], "[]")

    def test_protocol_and_warnings_on_stdout(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.color("PINK")
            talvek.pagera()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in color!   (PINK)\n", r.stdout)
        self.assertIn(" <<  Date    : 05.07.1999  Time    : 04:05:00  Pageformat: DA4L  <<", r.stdout)
        self.assertIn(" <<  Vectors : 4           Warnings: 1         Fileformat: VAZA  <<", r.stdout)

    def test_files_and_policy(self):
        r = run_python(script("""
            talvek.setfil("mine.met")
            for _ in range(2):
                talvek.tlvini(); talvek.tlvfin()
            print(sorted(f for f in os.listdir(".") if f.endswith(".met")))
            talvek.filmod("BREA")
            talvek.tlvini()
            print(talvek.getlev() if hasattr(talvek, "getlev") else "no level query")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("['mine.met', 'mine_1.met']", r.stdout)
        self.assertIn(" <<<< Warning 169: Plotfile does exist in tlvini!\n", r.stdout)

    def test_every_output_keyword_starts_a_plot(self):
        # Each keyword metafl accepts has a writer: no warning 240.
        r = run_python(script("""
            talvek.errmod("PROT", "OFF")
            for key in ("VAZA", "CGM", "HPGL", "POST", "XWIN", "XWI3", "XWND", "CONS", "TIFF",
                        "IMAG", "VIRT", "PNG", "JAVA", "WMF", "EMF", "PPM", "PDF", "EPS",
                        "BMP", "PS", "SVG", "IPE", "GIF", "GL"):
                talvek.metafl(key)
                talvek.filmod("DELETE")
                talvek.tlvini()
                print(key, talvek.getlev())
                talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("Warning 240", r.stdout)
        self.assertIn("GL 1", r.stdout)
        self.assertIn("VAZA 1", r.stdout)

    def test_getmfl_and_version(self):
        r = run_python(script("""
            talvek.errmod("PROT", "OFF")
            talvek.metafl("vaza")
            talvek.tlvini()
            print("device", talvek.getmfl())
            talvek.tlvfin()
            print("version", talvek.getver())
            print("after", talvek.getmfl())
            """))
        self.assertIn("device VAZA\n", r.stdout)
        self.assertIn("version 11.5\n", r.stdout)
        self.assertIn("after None\n", r.stdout)


class SettingsFromPython(unittest.TestCase):
    """Setters return None and take their arguments; wrong ones warn."""

    def test_level_zero_setters(self):
        r = run_python(script("""
            talvek.setpag("da4p"); talvek.page(3000, 2000); talvek.pagmod("PORT")
            talvek.sclfac(0.5); talvek.sclmod("FULL"); talvek.scrmod("REVE"); talvek.units("CM")
            talvek.filmod("VERS"); talvek.filopt("HYPH", "SEPA")
            talvek.bmpmod(100, "INCH", "RESO"); talvek.pngmod("ON", "TRAN"); talvek.gifmod("ON", "TRAN")
            talvek.hpgmog("ARIS", "PLOT"); talvek.cgmver(4); talvek.cgmbgd(1, 1, 1); talvek.cgmpic("x")
            talvek.hworig(1, 2); talvek.hwpage(100, 100); talvek.hwscal(1.5); talvek.psmeta("t", "INFO")
            talvek.imgfmt("RGB"); talvek.clrmod("FULL"); talvek.tlvenv("none"); talvek.setxid(0, "NONE")
            talvek.psmode("SING"); talvek.errfil("x.err"); talvek.errdev("CONS")
            talvek.hpgmog("ARIS", "PLTR")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, " <<<< Warning 2: Incorrect parameter in hpgmod!   (PLTR)\n")

    def test_plot_level_setters(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.pagorg("BOTT"); talvek.origin(10, 10); talvek.bufmod("ON", "SEND")
            talvek.hwmode("OFF", "LINE"); talvek.psmode("GREE"); talvek.imgmod("RGB")
            talvek.imgbox(0, 0, 10, 10); talvek.imgclp(0, 0, 10, 10); talvek.imgsiz(10, 10)
            talvek.imgtpr(3); talvek.filbox(0, 100, 10, 10); talvek.filwin(0, 0, 10, 10); talvek.filclr("NONE")
            talvek.reset("ORIGIN"); talvek.resatt(); talvek.sendbf(); talvek.winupd()
            talvek.newpag(); talvek.erase(); talvek.pagera()
            talvek.reset("NOSUCH")
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, " <<<< Warning 2: Incorrect parameter in reset!   (NOSU)\n")

    def test_symfil_without_plot(self):
        r = run_python(script("talvek.symfil('POST', 'KEEP')\n"))
        self.assertIn("Warning 20: No metafile in symfil!", r.stdout)


class LinesAndColours(unittest.TestCase):
    def test_styles_and_attributes(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            for style in ("solid", "dot", "dash", "chndsh", "chndot", "dashm", "dotl", "dashl"):
                getattr(talvek, style)()
                talvek.line(0, 0, 100, 0)
            talvek.lintyp(3); talvek.myline([5, 3, 1, 3], 4); talvek.linclr([1, 2], 2)
            talvek.lincyc(2, 3); talvek.linesp(2.0); talvek.linmod("ON", "SMOOTH")
            talvek.linwid(3); talvek.penwid(1.5); talvek.lncap("ROUND"); talvek.lnjoin("SHARP")
            talvek.lnmlt(4.0)
            talvek.myline([0], 1)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, " <<<< Warning 2: Incorrect parameter in myline!   ( 0)\n")

    def test_colour_routines(self):
        self.assertEqual(talvek.intrgb(1.0, 0.0, 0.0), 0x010000FF)
        self.assertEqual(talvek.intrgb(1.002, 0, 0), -1)
        self.assertEqual(talvek.hsvrgb(120, 1, 1), (0.0, 1.0, 0.0))
        self.assertEqual(talvek.rgbhsv(0.0, 1.0, 0.0), (120.0, 1.0, 1.0))
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.setvlt("SMAL")
            print("indrgb", talvek.indrgb(1.0, 1.0, 1.0))
            talvek.color("RED"); talvek.setrgb(0, 0, 1); talvek.setclr(3); talvek.setind(2, 1, 1, 0)
            talvek.colran(1, 8); talvek.clrcyc(1, 2); talvek.revscr()
            talvek.myvlt([1.0, 0.5], [0.0, 0.5], [0.0, 0.5], 2)
            talvek.vltfil("table.txt", "SAVE"); talvek.vscl3d("table.txt", "LOAD")
            print("lines", len(open("table.txt").read().splitlines()))
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("indrgb 1\n", r.stdout)
        self.assertIn("lines 256\n", r.stdout)
        self.assertNotIn("Warning", r.stdout)

    def test_file_types(self):
        with tempfile.TemporaryDirectory() as tmp:
            png = os.path.join(tmp, "a.png")
            with open(png, "wb") as f:
                f.write(b"\x89PNG\r\n\x1a\n" + (13).to_bytes(4, "big") + b"IHDR"
                        + (64).to_bytes(4, "big") + (32).to_bytes(4, "big"))
            self.assertEqual(talvek.filtyp(png), 4)
            self.assertEqual(talvek.filsiz(png), (64, 32, 4))


if __name__ == "__main__":
    unittest.main()
