"""Texts of the module in the library's character code (chacod): the
drawn and stored texts are encoded in the code set on the context and the
texts given back are decoded with it, a character that the code cannot hold
raises UnicodeEncodeError naming the method; keywords stay as they were. And
the signs of the texts in the files: PDF, PostScript, SVG and IPE output
with the standard fonts carry every character (read back with pdftotext,
Ghostscript's text extraction, an XML parser with rsvg-convert, and
ipetoipe), the stroke fonts draw the signs of their symbol and Greek sets
and warn for the others."""

import os
import subprocess
import tempfile
import textwrap
import unittest
import xml.etree.ElementTree as ElementTree

import support
import talvek

# chacod keyword, Python codec (None: the library's own STAN set, read back
# by the independent table below), a text that the code holds.
CODES = [
    ("STAN", None, "Grüße, Łódź ¿Æ?"),
    ("ISO1", "latin-1", "Grüße ° µ ± ² · ×"),
    ("ISO2", "iso8859-2", "Łódź Čeština °"),
    ("ISO3", "iso8859-3", "Ğ ħ ż ° ² µ"),
    ("ISO5", "iso8859-5", "Жаба № §"),
    ("KOI8", "koi8-r", "Жаба ° ² ÷"),
    ("UTF8", "utf-8", "Ω ° µ € 漢 🙂"),
    ("ISO7", "iso8859-7", "Ωμέγα ° ± ½"),
]

# The library's STAN set from 127 on (the internal codes of the national
# letters), as the Parts list them: bytes of a STAN text.
STAN_LETTERS = ("ÄÖÜäöüßÅØÆåøæÑñÇçËÏëïÁÉÍÓÚáéíóúÀÈÌÒÙàèìòùÂÊÎÔÛâêîôûÃãÕõÝýÿ¡¿ÐðÞþ"
                "ĄŁĽŚŠŞŤŹŽŻąłľśšşťźžżŔĂĹĆČĘĚĎŃŇŐŘŮŰŢŕăĺćčęěďńňőřůűţĞİğı")


def stan_bytes(text):
    return bytes(ord(c) if ord(c) < 127 else 127 + STAN_LETTERS.index(c) for c in text)


def encoded(code, codec, text):
    return stan_bytes(text) if codec is None else text.encode(codec)


def ascii_upper(text):
    return "".join(c.upper() if "a" <= c <= "z" else c for c in text)


class TextCodesTest(unittest.TestCase):
    def tearDown(self):
        talvek.chacod("STAN")

    def test_texts_round_trip_in_every_code(self):
        for code, codec, text in CODES:
            with self.subTest(code):
                talvek.chacod(code)
                # upstr hands the text to the library and back; trmlen counts
                # the bytes the library got.
                self.assertEqual(talvek.upstr(text + "  "), ascii_upper(text) + "  ")
                self.assertEqual(talvek.trmlen(text + "  "), len(encoded(code, codec, text)))

    def test_characters_that_the_code_cannot_hold(self):
        cases = [
            ("STAN", "messag", ("a©b", 10, 10), 1),   # © is no byte of STAN
            ("STAN", "upstr", ("x€",), 1),
            ("ISO1", "titlin", ("Łx", 1), 0),
            ("ISO2", "name", ("ab°ü€", "X"), 4),
            ("ISO5", "legtit", ("µ",), 0),
            ("KOI8", "nlmess", ("Ё и ё ©€",), 7),
            ("ISO7", "trmlen", ("αβ漢",), 2),
            ("UTF8", "messag", ("a\ud800", 10, 10), 1),  # a lone surrogate of no byte
        ]
        for code, method, args, position in cases:
            with self.subTest(code=code, method=method):
                talvek.chacod(code)
                with self.assertRaises(UnicodeEncodeError) as caught:
                    getattr(talvek, method)(*args)
                e = caught.exception
                self.assertEqual((e.start, e.end), (position, position + 1))
                self.assertEqual(e.encoding, code)
                self.assertIn("%s() argument 1" % method, str(e))
                self.assertIn("chacod", str(e))

    def test_keywords_and_file_names_stay_as_they_were(self):
        talvek.chacod("ISO1")
        # A keyword that no code holds is still handed on (the library's
        # own warning answers it), and file names stay UTF-8.
        r = support.run_python(textwrap.dedent("""\
            import talvek
            talvek.metafl("PDF")
            talvek.setfil("plot_€.pdf")
            talvek.tlvini()
            talvek.chacod("ISO1")
            talvek.txtjus("€€€€")
            talvek.tlvfin()
            import os
            print(sorted(os.listdir(".")))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Warning 2: Incorrect parameter in txtjus!", r.stdout)
        self.assertIn("'plot_€.pdf'", r.stdout)

    def test_texts_given_back(self):
        r = support.run_python(textwrap.dedent("""\
            import talvek
            talvek.metafl("PDF")
            talvek.tlvini()
            for code, sign in (("ISO1", "§"), ("KOI8", "Ж"), ("UTF8", "µ"), ("STAN", "ß")):
                talvek.chacod(code)
                talvek.setmix(sign, "EXP")
                talvek.smxalf("GREE", sign, "°" if code != "STAN" else "Å", 1)
                print(code, talvek.getmix("EXP") == sign, talvek.gmxalf("GREE")[0] == sign)
            talvek.chacod("ISO1")
            talvek.eushft("GERM", "\u00a4")
            print("shift", talvek.getshf("GERM") == "\u00a4")
            talvek.tlvfin()
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        for code in ("ISO1", "KOI8", "STAN"):
            self.assertIn("%s True True" % code, r.stdout)
        self.assertIn("shift True", r.stdout)

    def test_wrong_types(self):
        for args in ((5, 1, 1), (b"abc", 1, 1), ("a\0b", 1, 1)):
            with self.subTest(args=args):
                with self.assertRaises((TypeError, ValueError)):
                    talvek.messag(*args)


def pdf_text(test, path):
    support.need_programs(test, "pdftotext")
    r = subprocess.run(["pdftotext", "-enc", "UTF-8", path, "-"], capture_output=True, text=True)
    test.assertEqual(r.returncode, 0, r.stderr)
    test.assertEqual(r.stderr, "")
    return r.stdout


# The text drawn by the file tests and how each output carries it.
SIGNS = "T = 20 °C ± 0,5 µm² · 3³ × ÷ ½ € Ð þ"


def plot_script(fmt, path, body, page=(3000, 2000)):
    return textwrap.dedent("""\
        import os
        os.environ["SOURCE_DATE_EPOCH"] = "931147500"
        import talvek
        talvek.metafl(%r)
        talvek.setfil(%r)
        talvek.filmod("DELE")
        talvek.page(%d, %d)
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        """ % (fmt, path, page[0], page[1])) + textwrap.dedent(body) + "talvek.tlvfin()\n"


class SignsInFilesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_plot(self, fmt, name, body, page=(3000, 2000)):
        path = os.path.join(self.tmp.name, name)
        r = support.run_python(plot_script(fmt, path, body, page), cwd=self.tmp.name)
        self.assertEqual(r.returncode, 0, r.stderr)
        return path, r.stdout

    def test_pdf_standard_fonts_carry_every_character(self):
        path, out = self.run_plot("PDF", "signs.pdf", """\
            talvek.hwfont()
            talvek.height(40)
            talvek.chacod("UTF8")
            talvek.messag(%r, 100, 100)
            talvek.chacod("STAN")
            talvek.messag("Grüße Ä", 100, 300)
            talvek.chacod("ISO1")
            talvek.messag("90° ± µ", 100, 500)
            """ % SIGNS)
        self.assertNotIn("Warning", out)
        lines = [line.strip() for line in pdf_text(self, path).splitlines() if line.strip()]
        self.assertEqual(lines[:3], [SIGNS, "Grüße Ä", "90° ± µ"])

    def test_pdf_letters_beyond_code_page_1252_come_from_the_stroke_font(self):
        # Ł is no character of the fonts' encoding in PDF: complx draws it,
        # so it leaves the text (and gives no warning).
        path, out = self.run_plot("PDF", "letters.pdf", """\
            talvek.hwfont()
            talvek.height(40)
            talvek.chacod("UTF8")
            talvek.messag("aŁb", 100, 100)
            """)
        self.assertNotIn("Warning", out)
        self.assertEqual(pdf_text(self, path).split(), ["a", "b"])

    def test_postscript_carries_every_character(self):
        support.need_programs(self, "gs")
        path, out = self.run_plot("POST", "signs.ps", """\
            talvek.hwfont()
            talvek.height(40)
            talvek.chacod("UTF8")
            talvek.messag(%r, 100, 100)
            talvek.messag("Łódź Ğ", 100, 300)
            """ % SIGNS, page=(2000, 3000))  # upright: the text runs along the lines
        self.assertNotIn("Warning", out)
        r = subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite",
                            "-sOutputFile=-", path], capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, b"")
        lines = [" ".join(line.split()) for line in r.stdout.decode("utf-8").splitlines() if line.strip()]
        self.assertEqual(lines, [SIGNS, "Łódź Ğ"])

    def test_svg_carries_every_character(self):
        support.need_programs(self, "rsvg-convert")
        text = SIGNS + " 漢 →"
        path, out = self.run_plot("SVG", "signs.svg", """\
            talvek.hwfont()
            talvek.height(40)
            talvek.chacod("UTF8")
            talvek.messag(%r, 100, 100)
            """ % text)
        self.assertNotIn("Warning", out)
        root = ElementTree.parse(path).getroot()
        chars = "".join(e.text or "" for e in root.iter() if e.tag.endswith("text"))
        self.assertEqual(chars, text)
        png = path + ".png"
        r = subprocess.run(["rsvg-convert", "-o", png, path], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        self.assertTrue(os.path.getsize(png) > 0)

    def test_ipe_labels_carry_the_signs(self):
        support.need_programs(self, "ipetoipe", "pdflatex", "pdftotext")
        text = "20 °C ± µm² · ½"
        path, out = self.run_plot("IPE", "signs.ipe", """\
            talvek.hwfont()
            talvek.height(40)
            talvek.chacod("UTF8")
            talvek.messag(%r, 100, 100)
            """ % text)
        self.assertNotIn("Warning", out)
        pdf = path + ".pdf"
        r = subprocess.run(["ipetoipe", "-pdf", path, pdf], capture_output=True, text=True,
                           cwd=self.tmp.name, timeout=240)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(" ".join(pdf_text(self, pdf).split()), text)

    def test_stroke_fonts_warn_for_what_they_cannot_draw(self):
        _, out = self.run_plot("PDF", "stroke.pdf", """\
            talvek.complx()
            talvek.chacod("UTF8")
            talvek.messag("20 °C ± µ · × ÷", 100, 100)
            print("signs done")
            talvek.messag("m² €", 100, 300)
            """)
        before, after = out.split("signs done")
        self.assertNotIn("Warning", before)
        self.assertIn("Warning 236: Character cannot be drawn in messag!", after)
        self.assertIn("(U+00B2)", after)
        self.assertIn("(U+20AC)", after)

    def test_texts_without_signs_are_unchanged(self):
        # The same plain text under every code gives the same file.
        files = []
        for code in ("STAN", "ISO1", "UTF8"):
            path, _ = self.run_plot("PDF", "plain_%s.pdf" % code, """\
                talvek.hwfont()
                talvek.chacod(%r)
                talvek.messag("Plain text 123", 100, 100)
                talvek.complx()
                talvek.messag("Plain text 123", 100, 300)
                """ % code)
            with open(path, "rb") as f:
                files.append(f.read())
        self.assertEqual(files[0], files[1])
        self.assertEqual(files[0], files[2])


if __name__ == "__main__":
    unittest.main()
