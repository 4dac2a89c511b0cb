"""Titles, number output, coordinate conversions, transforms, queries and
option setters through the module: the golden title page of the C++ tests
with the same bytes, the results of the conversion and query methods, their
warnings, and the setters with their checks."""

import os
import unittest

from support import run_python, script

GOLDEN_PAGE = os.path.join(os.environ.get("TALVEK_SOURCE_DIR", ""), "tests", "data", "axis_titles.ps")




def results(r):
    """The lines a child script printed after the library's messages."""
    return [line for line in r.stdout.splitlines() if not line.startswith(" <<<<")]


def warnings(r):
    return [line for line in r.stdout.splitlines() if line.startswith(" <<<<")]


class TitlePageFromPython(unittest.TestCase):
    def test_same_page_as_the_library(self):
        r = run_python(script("""
            talvek.metafl("PS")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(450, 1750)
            talvek.axslen(2200, 1200)
            talvek.name("Frequency [Hz]", "X")
            talvek.name("Power [dB]", "Y")
            talvek.titlin("Spectrum of the test signal", 1)
            talvek.titlin("second run", -3)
            talvek.titlin("(averaged)", 4)
            talvek.graf(0, 100, 0, 20, -10, 10, -10, 5)
            talvek.title()
            x = [0, 20, 40, 60, 80, 100]
            y = [-8, 3, 9.5, -2, 1, -9]
            talvek.trfrel(x, y, 6)
            talvek.xmove(x[0], y[0])
            for i in range(1, 6):
                talvek.xdraw(x[i], y[i])
            talvek.height(30)
            talvek.number(1234.5, 1, 500, 1960)
            talvek.numode("COMM", "POIN", "PLUS", "NOEQ")
            talvek.number(1234.5, 1, 1000, 1960)
            talvek.numfmt("EXP")
            talvek.number(0.000125, 2, 1500, 1960)
            talvek.endgrf()
            talvek.tlvfin()
            print(repr(open("talvek.ps", encoding="latin-1").read()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(warnings(r), [])
        with open(GOLDEN_PAGE, encoding="latin-1") as f:
            golden = f.read()
        self.assertEqual(r.stdout.splitlines()[-1], repr(golden))

    def test_title_setters_check_their_values(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.titlin("x", 5)
            talvek.titjus("MIDD")
            talvek.titpos("BELO")
            talvek.htitle(0)
            talvek.vkytit(10)
            talvek.title()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(warnings(r), [
            " <<<< Warning 2: Incorrect parameter in titlin!   ( 5)",
            " <<<< Warning 2: Incorrect parameter in titjus!   (MIDD)",
            " <<<< Warning 2: Incorrect parameter in htitle!   ( 0)",
            " <<<< Warning 3: Incorrect level in title!   ( 1)",
        ])


class ConversionsFromPython(unittest.TestCase):
    def test_conversions_of_a_linear_system(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axspos(300, 1300)
            talvek.axslen(1000, 1000)
            talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
            print(talvek.x2dpos(5, 5), talvek.y2dpos(5, 5), talvek.xposn(5), talvek.yposn(5))
            print(talvek.nxposn(5), talvek.nyposn(5), talvek.xinvrs(300), talvek.yinvrs(301))
            print(talvek.pt2pos(799.5, 800.5), talvek.pos2pt(5, 5))
            x, y = [0.0, 5.0, 10.0, 99.0], [0.0, 5.0, 10.0, 99.0]
            talvek.trfrel(x, y, 3)
            print(x, y)
            talvek.trfrel(x, y, 0)
            print(x[3])
            print(talvek.nxpixl(10, 20), talvek.nypixl(10, 20))
            talvek.endgrf()
            print(talvek.pt2pos(1, 1), talvek.nxposn(1))
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), [
            "799.5 800.5 799.5 800.5",
            "800 801 0.0 10.0",
            "(5.0, 5.0) (799.5, 800.5)",
            "[300.0, 799.5, 1299.0, 99.0] [1300.0, 800.5, 301.0, 99.0]",
            "99.0",
            "0 0",
            "(0.0, 0.0) 0",
        ])
        self.assertEqual(warnings(r), [
            " <<<< Warning 161: Bad output device in nxpixl!",
            " <<<< Warning 161: Bad output device in nypixl!",
            " <<<< Warning 3: Incorrect level in pt2pos!   ( 1)",
            " <<<< Warning 3: Incorrect level in nxposn!   ( 1)",
        ])

    def test_logarithmic_round_trip_and_smith_values(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.axsscl("LOG", "XY")
            talvek.graf(-1, 3, -1, 1, 0, 2, 0, 1)
            for v in (0.1, 2.0, 42.0, 999.0):
                u, w = talvek.pt2pos(talvek.xposn(v), talvek.yposn(min(v, 100.0)))
                print(round(u, 9), round(w, 9))
            print(talvek.getrco(1, 0), talvek.getrco(-1, 0), talvek.getico(1, 0))
            talvek.endgrf()
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), [
            "0.1 0.1", "2.0 2.0", "42.0 42.0", "999.0 100.0",
            "(0.0, 0.0) (-1.0, 0.0) (1e+35, 0.0)",
        ])

    def test_polyline_and_transformations(self):
        r = run_python(script("""
            talvek.page(1001, 601)
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.trfshf(10, 20)
            talvek.trfscl(2, 2)
            talvek.trfrot(0, 0, 0)
            talvek.xmove(100, 100)
            talvek.xdraw(200, 100)
            talvek.trfres()
            talvek.xmove(100, 300)
            talvek.xdraw(200, 300)
            talvek.trfscl(float("inf"), 1)
            talvek.tlvfin()
            print(repr(open("talvek.met").read()))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(warnings(r), [" <<<< Warning 2: Incorrect parameter in trfscl!"])
        self.assertIn(".", r.stdout.splitlines()[-1])


class QueriesFromPython(unittest.TestCase):
    def test_setters_and_queries(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.angle(30)
            talvek.setclr(5)
            talvek.height(50)
            talvek.hname(44)
            talvek.linwid(7)
            talvek.lintyp(3)
            talvek.labdig(3, "X")
            talvek.axslen(1100, 700)
            talvek.scale("LOG", "XZ")
            talvek.labdis(40, "XYZ")
            talvek.namdis(55, "Y")
            talvek.ticks(5, "X")
            talvek.ticlen(30, 12)
            talvek.axspos(250, 1700)
            talvek.origin(40, 60)
            talvek.colran(10, 200)
            talvek.setres(4, 6)
            talvek.labels("SECO", "X")
            print(talvek.getang(), talvek.getclr(), talvek.gethgt(), talvek.gethnm(), talvek.getlin(),
                  talvek.gettyp(), talvek.getpat(), talvek.getlev())
            print(talvek.getdig(), talvek.getlen(), talvek.getscl(), talvek.getscm(), talvek.getsp1(),
                  talvek.getsp2(), talvek.gettic(), talvek.gettcl())
            print(talvek.getpos(), talvek.getor(), talvek.getran(), talvek.getres(), talvek.getsym(),
                  talvek.getpag())
            print(talvek.getlab(), talvek.getvlt(), talvek.getdsp(), talvek.getfil(), talvek.getuni())
            talvek.setrgb(0.2, 0.4, 0.6)
            print(repr(talvek.getmix("EXP")), repr(talvek.getshf("GERM")), talvek.getind(0x01FF0000),
                  [round(c * 255) for c in talvek.getrgb()])
            print(talvek.getclp())
            talvek.graf(1, 3, 1, 1, 0, 10, 0, 5)
            print(talvek.getgrf("X"), talvek.getgrf("y"))
            talvek.endgrf()
            talvek.tlvfin()
            print(talvek.getlev(), talvek.getang(), talvek.getclp(), talvek.getvlt(), repr(talvek.getmix("EXP")))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), [
            "30 5 50 44 7 3 0 1",
            "(3, 1, 1) (1100, 700, 1400) (1, 0, 1) (0, 0, 0) (40, 40, 40) (30, 55, 30) (5, 2, 2) (30, 12)",
            "(250, 1700) (40, 60) (10, 200) (4, 6) (0, 36) (2970, 2100)",
            "('SECONDS', 'FLOAT', 'FLOAT') RAIN WIND talvek.met 0",
            "'[' ' ' (0.0, 0.0, 1.0) [51, 102, 153]",
            "(0, 0, 2970, 2100)",
            "(1.0, 3.0, 1.0, 1.0) (0.0, 10.0, 0.0, 5.0)",
            "0 0 (0, 0, 0, 0) None ' '",
        ])
        self.assertEqual(warnings(r), [
            " <<<< Warning 3: Incorrect level in getang!   ( 0)",
            " <<<< Warning 3: Incorrect level in getclp!   ( 0)",
            " <<<< Warning 3: Incorrect level in getvlt!   ( 0)",
            " <<<< Warning 3: Incorrect level in getmix!   ( 0)",
        ])

    def test_message_stream(self):
        r = run_python(script("""
            import sys
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            print(talvek.getuni())
            talvek.unit(0)
            print(talvek.getuni(), file=sys.stderr)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), ["0"])
        self.assertEqual(r.stderr.strip(), "0")


class NumbersAndSettersFromPython(unittest.TestCase):
    def test_number_output_and_mixed_alphabets(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            a = talvek.nlnumb(1234.5, 1)
            talvek.numode("COMM", "POIN", "PLUS", "NOEQ")
            b = talvek.nlnumb(1234.5, 1)
            print(a < b, b == talvek.nlmess("+1.234,5"))
            talvek.numfmt("XEXP")
            print(talvek.nlnumb(2000, 0) > 0, talvek.nlnumb(1, 101))
            talvek.setexp(0.5)
            talvek.setbas(0.3)
            talvek.setmix("!", "EXP")
            talvek.newmix()
            print(talvek.getmix("EXP"), talvek.getmix("IND"), talvek.getmix("RES"))
            talvek.setmix("?", "ABC")
            talvek.number(1, 1, 100, 100)
            talvek.tlvfin()
            print(talvek.nlnumb(1, 1))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), ["True True", "True 0", "^ _ %", "0"])
        self.assertEqual(warnings(r), [
            " <<<< Warning 2: Incorrect parameter in nlnumb!   ( 101)",
            " <<<< Warning 2: Incorrect parameter in setmix!   (ABC)",
            " <<<< Warning 3: Incorrect level in nlnumb!   ( 0)",
        ])

    def test_option_setters_and_user_symbol(self):
        r = run_python(script("""
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.polmod("TOP", "CLOC")
            talvek.polmod("UP", "ANTI")
            talvek.setres(-1, 3)
            print(talvek.getres())
            talvek.posbar("TOP")
            talvek.posbar("MIDD")
            talvek.nobgd()
            talvek.nobar()
            talvek.chnpie("BOTH")
            talvek.chnpie("ALL")
            talvek.noclip()
            talvek.mysymb([-1, 1, 0], [-1, -1, 1], 3, 30, 1)
            talvek.mysymb([-1, 2, 0], [-1, -1, 1], 3, 30, 0)
            talvek.mysymb([-1, 1], [-1, 1], 2, 30, 3)
            talvek.symbol(30, 500, 500)
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(results(r), ["(1, 3)"])
        self.assertEqual(warnings(r), [
            " <<<< Warning 2: Incorrect parameter in polmod!   (UP)",
            " <<<< Warning 1: Negative parameter in setres!   ( -1)",
            " <<<< Warning 2: Incorrect parameter in posbar!   (MIDD)",
            " <<<< Warning 2: Incorrect parameter in chnpie!   (ALL)",
            " <<<< Warning 108: values out of range in mysymb!",
            " <<<< Warning 2: Incorrect parameter in mysymb!   ( 3)",
        ])


if __name__ == "__main__":
    unittest.main()
