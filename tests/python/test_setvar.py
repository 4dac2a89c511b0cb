"""setvar and the quick-plot variable table; its texts drawn in the
character code in force where they are applied (read back from PDF files
with pdftotext)."""

import os
import subprocess
import tempfile
import textwrap
import unittest

import support
import talvek

NAMES = ("ERASE H HNAME HSYMBL HTITLE INCMRK MARKER POLCRV T1 T2 T3 T4 X XAUTO XDIG XLAB XLEN "
         "XMAX XMIN XOR XPOS XRES XSCL XSTEP XTIC Y YAUTO YDIG YLAB YLEN YMAX YMIN YOR YPOS YRES "
         "YSCL YSTEP YTIC Z ZAUTO ZDIG ZLAB ZLEN ZMAX ZMIN ZOR ZSCL ZSTEP ZTIC X3LEN Y3LEN Z3LEN "
         "X3VIEW Y3VIEW Z3VIEW VTITLE CONSHD").split()
TEXTS = {"POLCRV", "T1", "T2", "T3", "T4", "X", "XLAB", "XSCL", "Y", "YLAB", "YSCL", "Z", "ZLAB",
         "ZSCL", "CONSHD"}
DOUBLES = {"XMAX", "XMIN", "XOR", "XSTEP", "YMAX", "YMIN", "YOR", "YSTEP", "ZMAX", "ZMIN", "ZOR",
           "ZSTEP", "X3LEN", "Y3LEN", "Z3LEN", "X3VIEW", "Y3VIEW", "Z3VIEW"}


def sample(name):
    return "text of " + name if name in TEXTS else 2.5 if name in DOUBLES else 7


class SetvarTest(unittest.TestCase):
    def test_all_57_names_store_their_kind(self):
        self.assertEqual(len(NAMES), 57)
        for name in NAMES:
            with self.subTest(name=name):
                self.assertIsNone(talvek.setvar(name, sample(name)))
                self.assertEqual(talvek._qp_var(name), sample(name))

    def test_names_in_any_case_and_the_script_text_stays(self):
        name = "xMin"
        talvek.setvar(name, -3.5)
        self.assertEqual(name, "xMin")
        self.assertEqual(talvek._qp_var("XMIN"), -3.5)
        self.assertEqual(talvek._qp_var("xmin"), -3.5)

    def test_int_is_accepted_for_a_double(self):
        talvek.setvar("YMIN", 0)
        value = talvek._qp_var("YMIN")
        self.assertEqual(value, 0.0)
        self.assertIsInstance(value, float)

    def test_text_is_replaced(self):
        talvek.setvar("T2", "first")
        talvek.setvar("T2", "second title, longer than the first")
        self.assertEqual(talvek._qp_var("T2"), "second title, longer than the first")
        talvek.setvar("T2", "")
        self.assertEqual(talvek._qp_var("T2"), "")

    def test_errors(self):
        cases = [
            (("NOSUCH", 1), ValueError, "undefined variable"),
            (("", 1), ValueError, "undefined variable"),
            (("XMI", 1.0), ValueError, "undefined variable"),
            (("XMIN ", 1.0), ValueError, "undefined variable"),
            ((5, 1), TypeError, "must be str"),
            (("XMIN", "low"), TypeError, "must be float"),
            (("XDIG", 1.5), TypeError, "must be int"),
            (("T1", 5), TypeError, "must be str"),
            (("XDIG", 2 ** 32), OverflowError, "32 bits"),
            (("T1", "a\0b"), ValueError, "embedded null character"),
            (("X\0MIN", 1.0), ValueError, "embedded null character"),
        ]
        for args, error, text in cases:
            with self.subTest(args=args):
                with self.assertRaises(error) as cm:
                    talvek.setvar(*args)
                self.assertIn(text, str(cm.exception))

    def test_wrong_kind_stores_nothing(self):
        talvek.setvar("XTIC", 3)
        with self.assertRaises(TypeError):
            talvek.setvar("XTIC", "many")
        self.assertEqual(talvek._qp_var("XTIC"), 3)

    def test_unset_variable_reads_none(self):
        done = support.run_python("import talvek\n"
                                  "print([talvek._qp_var(n) for n in ('ZOR', 'T1', 'XDIG')])\n"
                                  "talvek.setvar('T1', 'x')\n"
                                  "print(talvek._qp_var('T1'))\n")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "[None, None, None]\nx\n")
        with self.assertRaises(ValueError):
            talvek._qp_var("NOSUCH")


def pdf_words(test, body):
    """Runs body after a PDF output was chosen (page.pdf, the page ended
    when body left it open); returns the text pdftotext reads from the page
    and the script's output."""
    support.need_programs(test, "pdftotext")
    head = 'talvek.metafl("PDF")\ntalvek.setfil("page.pdf")\n'
    tail = "\nif talvek.getlev() != 0:\n    talvek.tlvfin()\n"
    with tempfile.TemporaryDirectory() as tmp:
        r = support.run_python(support.script(textwrap.dedent(body) + tail, head), cwd=tmp)
        test.assertEqual(r.returncode, 0, r.stderr)
        t = subprocess.run(["pdftotext", "-enc", "UTF-8", os.path.join(tmp, "page.pdf"), "-"],
                           capture_output=True, text=True)
        test.assertEqual((t.returncode, t.stderr), (0, ""))
        return t.stdout, r.stdout


class SetvarTextsTest(unittest.TestCase):
    """The texts are kept as the script's characters and encoded each time
    they are applied, in the character code in force then (tlvini sets
    STAN): titles and axis names of the standard fonts carry the letters
    and signs."""

    def test_quick_plot_texts_in_the_code_of_the_page(self):
        cases = [
            ("STAN", {"T1": "Grüße Ä", "X": "Länge Ø", "Y": "Höhe ß"}),
            ("ISO1", {"T1": "Temp. 5° ± µ", "X": "Zeit ¼ h"}),
            ("UTF8", {"T2": "20 °C × ÷", "Y": "Fläche m²"}),
        ]
        for code, texts in cases:
            with self.subTest(code):
                sets = "".join("talvek.setvar(%r, %r)\n" % kv for kv in texts.items())
                words, out = pdf_words(self, textwrap.dedent("""
                    talvek.tlvini()
                    talvek.errmod("PROT", "OFF")
                    talvek.hwfont()
                    talvek.chacod(%r)
                    """) % code + sets + "talvek.plot([1, 2, 3], [3, 1, 2])\n")
                self.assertNotIn("Warning", out)
                lines = [line.strip() for line in words.splitlines()]
                for text in texts.values():
                    self.assertIn(text, lines)

    def test_texts_that_tlvini_applies(self):
        # Set before the plot: tlvini applies them under STAN, and title and
        # graf draw them as they are.
        words, out = pdf_words(self, """
            talvek.setvar("T1", "Straße Ä")
            talvek.setvar("X", "Ø in µm")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.hwfont()
            talvek.graf(0, 10, 0, 5, 0, 10, 0, 5)
            talvek.title()
            talvek.endgrf()
            """)
        lines = [line.strip() for line in words.splitlines()]
        self.assertIn("Straße Ä", lines)
        # µ is no character of STAN: it is drawn as a blank, with the warning.
        self.assertIn("Ø in m", " ".join(words.split()))
        self.assertIn("Warning 236: Character cannot be drawn in name!   (U+00B5)", out)
        self.assertEqual(out.count("Warning"), 1, out)

    def test_a_sign_that_the_code_cannot_hold(self):
        # A quick plot that opens its own page draws under STAN, which has no
        # degree sign; the variable keeps it for the next page.
        words, out = pdf_words(self, """
            talvek.setvar("T1", "20 °C")
            talvek.plot([1, 2, 3], [3, 1, 2])
            print("stored", talvek._qp_var("T1") == "20 °C")
            """)
        self.assertEqual(out.count("Warning 236: Character cannot be drawn in titlin!   (U+00B0)"), 1, out)
        self.assertIn("stored True", out)
        words, out = pdf_words(self, """
            talvek.setvar("T1", "20 °C")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.hwfont()
            talvek.chacod("ISO1")
            talvek.plot([1, 2, 3], [3, 1, 2])
            """)
        self.assertIn("20 °C", [line.strip() for line in words.splitlines()])
        # tlvini applied it under STAN, the plot again under ISO1.
        self.assertEqual(out.count("Warning"), 1, out)

    def test_texts_round_trip(self):
        for text in ("Grüße", "Ω 漢 🙂", "bytes \udcff\udc80", ""):
            with self.subTest(text=text):
                talvek.setvar("T3", text)
                self.assertEqual(talvek._qp_var("T3"), text)


if __name__ == "__main__":
    unittest.main()
