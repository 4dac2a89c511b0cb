"""Colour scales and colour bars through the module: the page of the C++
colour-bar tests drawn from Python with the same bytes, the colours of z
values (nzposn, colray written back into the caller's list), graf3 and its
warnings, the free-standing bars, autres, the bar setters and queries."""

import os
import unittest

from support import run_python, script

GOLDEN_PAGE = os.path.join(os.environ.get("TALVEK_SOURCE_DIR", ""), "tests", "data", "colour_bar_page.met")




class ColourBarsFromPython(unittest.TestCase):
    def test_same_page_as_the_library(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(300, 1150)
            talvek.ax3len(1000, 800, 800)
            talvek.name("Longitude", "X")
            talvek.name("Latitude", "Y")
            talvek.name("Temperature [K]", "Z")
            talvek.titlin("Colour scale and colour bar", 1)
            talvek.graf3(0, 360, 0, 90, -90, 90, -90, 30, 200, 300, 200, 20)
            talvek.title()
            talvek.endgrf()
            talvek.reset("NAME")
            talvek.reset("TITLIN")
            talvek.axspos(2050, 1150)
            talvek.ax3len(650, 600, 650)
            talvek.posbar("TOP")
            talvek.widbar(30)
            talvek.frmbar(1)
            talvek.expzlb("BOTH")
            talvek.colran(1, 64)
            talvek.axsscl("LOG", "Z")
            talvek.labels("LOG", "Z")
            talvek.labdig(-1, "Z")
            talvek.name("Decades", "Z")
            talvek.titlin("Logarithmic", 4)
            talvek.graf3(0, 10, 0, 2, 0, 1, 0, 0.5, 0.3, 2.7, 1, 1)
            talvek.title()
            talvek.endgrf()
            for key in ("SCALE", "LABELS", "DIGITS"):
                talvek.reset(key)
            talvek.frmbar(0)
            talvek.widbar(60)
            talvek.colran(65, 127)
            talvek.zaxis(1, -1, 1, -0.5, 500, "zaxis", 1, 0, 2750, 1950)
            talvek.tlvfin()
            print(repr(open("talvek.met").read()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(GOLDEN_PAGE, encoding="ascii") as f:
            golden = f.read()
        self.assertEqual(r.stdout.splitlines()[-1], repr(golden))

    def test_colours_of_values(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(500, 1500)
            talvek.ax3len(1000, 1000, 1000)
            talvek.graf3(0, 1, 0, 0.5, 0, 1, 0, 0.5, 0, 1, 0, 0.25)
            z = [0.0, 0.5, 1.0, -0.1, 1.1, float("nan"), float("inf")]
            print("nzposn", [talvek.nzposn(v) for v in z])
            colours = [0] * len(z)
            print("colray", talvek.colray(z, colours, len(z)), colours)
            untouched = [7, 7]
            talvek.colray([0.5, 0.5], untouched, 0)
            print("none", untouched)
            print("grf", talvek.getgrf("Z"))
            talvek.endgrf()
            talvek.axsscl("LOG", "Z")
            talvek.graf3(0, 1, 0, 0.5, 0, 1, 0, 0.5, 0, 2, 0, 1)
            print("log", [talvek.nzposn(v) for v in (1.0, 10.0, 100.0, 0.0, -3.0, 1000.0)])
            talvek.endgrf()
            print("level", talvek.nzposn(0.5), talvek.colray([0.5], untouched, 1), untouched)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("nzposn [1, 128, 254, 0, 255, 0, 255]\n", out)
        self.assertIn("colray None [1, 128, 254, 0, 255, 0, 255]\n", out)
        self.assertIn("none [7, 7]\n", out)
        self.assertIn("grf (0.0, 1.0, 0.0, 0.25)\n", out)
        self.assertIn("log [1, 128, 254, 0, 0, 255]\n", out)
        self.assertIn("level 0 None [7, 7]\n", out)
        self.assertIn(" <<<< Warning 3: Incorrect level in nzposn!   ( 1)\n", out)
        self.assertIn(" <<<< Warning 3: Incorrect level in colray!   ( 1)\n", out)

    def test_graf3_warnings_and_free_standing_bars(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(500, 1500)
            talvek.ax3len(1000, 1000, 1000)
            talvek.graf3(0, 1, 0, 0.5, 0, 1, 0, 0.5, 2, 2, 2, 1)
            print("level", talvek.getlev())
            talvek.graf3(0, 1, 0, 0.5, 0, 1, 0, 0.5, 0, 1, 0, 0)
            print("level", talvek.getlev())
            talvek.zaxis(0, 1, 0, 0.5, 1, "", 0, 1, 500, 1800)
            talvek.zaxlg(0, 3, 0, 1, 1000, "log", 0, 1, 500, 1800)
            talvek.graf3(0, 1, 0, 0.5, 0, 1, 0, 0.5, 0, 1, 0, 0.5)
            talvek.graf3(0, 1, 0, 0.5, 0, 1, 0, 0.5, 0, 1, 0, 0.5)
            talvek.endgrf()
            talvek.tlvfin()
            talvek.zaxis(0, 1, 0, 0.5, 100, "", 0, 1, 500, 1800)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn(" <<<< Warning 10: Begin and end of scaling are equal in graf3!\n", out)
        self.assertIn(" <<<< Warning 9: Step equal zero in graf3!\n", out)
        self.assertEqual(out.count("level 1\n"), 2)
        self.assertIn(" <<<< Warning 11: Axis length < 2 in zaxis!\n", out)
        self.assertIn(" <<<< Warning 3: Incorrect level in graf3!   ( 3)\n", out)
        self.assertIn(" <<<< Warning 3: Incorrect level in zaxis!   ( 0)\n", out)
        self.assertNotIn("zaxlg", out)

    def test_setters_queries_and_cells(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            print("defaults", talvek.getwid(), talvek.getvk())
            talvek.widbar(120)
            talvek.spcbar(40)
            talvek.vkxbar(12)
            talvek.vkybar(-9)
            talvek.vkytit(5)
            talvek.jusbar("CENT")
            talvek.frmbar(2)
            talvek.expzlb("FIRS")
            print("set", talvek.getwid(), talvek.getvk())
            talvek.widbar(-1)
            talvek.jusbar("MIDD")
            talvek.expzlb("XYZ")
            talvek.autres(11, 21)
            talvek.axslen(1001, 1001)
            talvek.graf3(0, 1, 0, 0.5, 0, 1, 0, 0.5, 0, 1, 0, 0.5)
            print("cells", talvek.getres())
            talvek.autres(-6, -3)
            print("cells", talvek.getres())
            talvek.autres(1, 5)
            talvek.autres(0, 0)
            talvek.endgrf()
            for key in ("WIDBAR", "VKXBAR", "VKYBAR", "EXPZLB", "AUTRES"):
                talvek.reset(key)
            print("reset", talvek.getwid(), talvek.getvk(), talvek.getres())
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertIn("defaults 85 (0, 0, 0)\n", out)
        self.assertIn("set 120 (5, 12, -9)\n", out)
        self.assertIn("cells (101, 51)\n", out)
        self.assertIn("cells (201, 501)\n", out)
        self.assertIn("reset 85 (5, 0, 0) (1, 1)\n", out)
        for warning in ("Incorrect parameter in widbar!   ( -1)", "Incorrect parameter in jusbar!   (MIDD)",
                        "Incorrect parameter in expzlb!   (XYZ)", "Incorrect parameter in autres!   ( 1)"):
            self.assertIn(warning, out)
        self.assertEqual(out.count("Warning"), 4, out)


if __name__ == "__main__":
    unittest.main()
