"""Formulas in texts through the module: the formula setters with their
warnings, lengths that follow the layout rules, the warning of a malformed
formula under the name messag, and formulas in titles, axis names, legends
and messages of a PDF page read back by poppler and rendered by
Ghostscript."""

import os
import subprocess
import tempfile
import unittest

from support import need_programs, run_python, script


class FormulaRoutines(unittest.TestCase):
    def test_setters_store_and_warn(self):
        r = run_python(script("""\
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.texmod("ON")
            talvek.texopt("OFF", "LIMI")
            talvek.texopt("VECT", "BRAC")
            talvek.texval(0.5, "EXP")
            talvek.texval(0.0, "VBRA")
            talvek.texval(float("nan"), "OPER")
            talvek.texopt("VECT", "ITAL")
            talvek.texmod("HALF")
            talvek.texval(1, "H1BR")
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        self.assertEqual(out.count("Warning 2: Incorrect parameter in texval!"), 2, out)
        self.assertIn("Warning 2: Incorrect parameter in texopt!", out)
        self.assertIn("Warning 2: Incorrect parameter in texmod!", out)
        self.assertEqual(out.count("Warning"), 4, out)

    def test_lengths_follow_the_layout(self):
        r = run_python(script("""\
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.complx()
            talvek.height(100)
            print("plain", talvek.nlmess("$x^2$"))
            talvek.texmod("ON")
            x, x2 = talvek.nlmess("$x$"), talvek.nlmess("$x^2$")
            talvek.texmod("OFF")
            talvek.height(60)
            two60 = talvek.nlmess("2")
            talvek.height(100)
            talvek.texmod("ON")
            print("script", x2 - x - two60)
            print("quad", talvek.nlmess(r"$x\\quad y$") - talvek.nlmess("$xy$"))
            wide = talvek.nlmess("$a+b$")
            talvek.texval(0.0, "OPER")
            print("oper", wide - talvek.nlmess("$a+b$"))
            print("bad", talvek.nlmess("$x^^2$"))
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        out = r.stdout
        # Outside formula mode the dollars and the caret are characters.
        self.assertNotIn("plain 0\n", out)
        # The exponent adds the 2 at 0.6 h, the gap of the x (0.25 h, which
        # the length of $x$ leaves out) and the gap of the script (0.25 of
        # 0.6 h) once more.
        lines = dict(l.split(" ", 1) for l in out.splitlines() if " " in l and not l.startswith(" "))
        self.assertIn(int(lines["script"]), (39, 40, 41), out)
        self.assertEqual(lines["quad"], "100")
        self.assertEqual(lines["oper"], "40")
        self.assertEqual(lines["bad"], "0")
        self.assertIn(" <<<< Warning 144: Syntax error for Indices/Exponents in messag!", out)

    def test_formulas_in_titles_names_legends_and_messages(self):
        need_programs(self, "pdftotext", "gs")
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""\
                talvek.metafl("PDF")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.psfont("Helvetica")
                talvek.texmod("ON")
                talvek.name(r"Time $t_{\\rm max}$", "X")
                talvek.name(r"$\\sqrt{\\rm Energy}$", "Y")
                talvek.titlin(r"Title $\\int_0^1 \\frac{\\rm Area}{\\rm Unit}\\,dx$", 1)
                talvek.graf(0.0, 10.0, 0.0, 2.0, 0.0, 10.0, 0.0, 2.0)
                talvek.title()
                talvek.curve([0.0, 5.0, 10.0], [1.0, 8.0, 3.0], 3)
                talvek.legini("", 1, 60)
                talvek.leglin("", r"Data $\\left( {\\rm Points}^{\\rm Raw} \\right)$", 1)
                talvek.legend("", 3)
                talvek.endgrf()
                talvek.messag(r"Message $\\overline{\\rm Bar}$", 300, 200)
                talvek.tlvfin()
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            text = subprocess.run(["pdftotext", "talvek.pdf", "-"], cwd=tmp, capture_output=True,
                                  text=True)
            self.assertEqual(text.returncode, 0, text.stderr)
            words = text.stdout
            # The upright letters are the PostScript font's (letters of math
            # mode are italic stroke glyphs); the syntax is read, not shown.
            for word in ("Time", "max", "Energy", "Title", "Area", "Unit", "Data", "Points", "Raw",
                         "Message", "Bar"):
                self.assertIn(word, words)
            for sign in ("$", "\\", "{", "}", "^", "_"):
                self.assertNotIn(sign, words)
            g = subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                                "talvek.pdf"], cwd=tmp, capture_output=True, text=True)
            self.assertEqual((g.returncode, g.stdout + g.stderr), (0, ""))

    def test_measuring_does_not_draw(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""\
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.texmod("ON")
                talvek.nlmess(r"$\\left( \\frac{a}{b} \\right) \\sqrt{x}$")
                talvek.tlvfin()
                print(open("talvek.met").read().count("\\n"))
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.tlvfin()
                print(open("talvek_1.met").read().count("\\n"))
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            measured, empty = r.stdout.split()
            self.assertEqual(measured, empty)


if __name__ == "__main__":
    unittest.main()
