"""PDF output from Python: pdfmod, the document kept in memory and fetched
with pdfbuf (a bytes result), and bookmarks read back with qpdf."""

import json
import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import support
from support import run_python
from support import script as support_script


def script(body):
    """A child script whose output is PDF."""
    return support_script(body, 'talvek.metafl("PDF")\n')


class PdfbufFromPython(unittest.TestCase):
    def test_size_copy_and_second_call(self):
        r = run_python(script("""
            talvek.pdfmod("ON", "BUFF")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.line(100, 100, 2000, 1500)
            talvek.tlvfin()
            empty, size = talvek.pdfbuf(0)
            print("size", repr(empty), size == talvek.pdfbuf(0)[1])
            print("negative", talvek.pdfbuf(-1))
            print("small", talvek.pdfbuf(size - 1))
            data, count = talvek.pdfbuf(size + 100)
            print("copy", type(data).__name__, len(data) == count == size, data[:9], data[-6:])
            print("again", talvek.pdfbuf(size))
            print("files", os.listdir("."))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertIn("size b'' True", lines)
        # n below 0: the routine is not called, so no warning either.
        self.assertIn("negative (b'', 0)", lines)
        self.assertIn(" <<<< Warning 130: Buffer too small for PDF file in pdfbuf!", lines)
        self.assertIn("small (b'', 0)", lines)
        self.assertIn("copy bytes True b'%PDF-1.3\\n' b'%%EOF\\n'", lines)
        self.assertIn(" <<<< Warning 129: Internal PDF buffer is empty in pdfbuf!", lines)
        self.assertIn("again (b'', 0)", lines)
        self.assertIn("files []", lines)

    def test_same_bytes_as_the_file(self):
        r = run_python(script("""
            for buff in ("OFF", "ON"):
                talvek.pdfmod(buff, "BUFF")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.line(0, 0, 500, 500)
                talvek.tlvfin()
            size = talvek.pdfbuf(0)[1]
            data, count = talvek.pdfbuf(size)
            print(data == open("talvek.pdf", "rb").read())
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.splitlines()[-1], "True")

    def test_pdfbuf_warnings(self):
        r = run_python(script("""
            print(talvek.pdfbuf(10))
            talvek.metafl("VAZA")
            print(talvek.pdfbuf(10))
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(" <<<< Warning 128: Buffer output is not enabled for PDF in pdfbuf!", r.stdout)
        self.assertIn(" <<<< Warning 127: Output format is not PDF in pdfbuf!", r.stdout)
        self.assertEqual(r.stdout.count("(b'', 0)"), 2)

    def test_argument_errors(self):
        r = run_python(script("""
            for args in ((), ("x",), (1.5,), (1, 2)):
                try:
                    talvek.pdfbuf(*args)
                except TypeError as e:
                    print("TypeError")
            try:
                talvek.pdfbuf(2 ** 40)
            except OverflowError:
                print("OverflowError")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split(), ["TypeError"] * 4 + ["OverflowError"])


class PdfmodFromPython(unittest.TestCase):
    def test_uncompressed_file_and_warnings(self):
        r = run_python(script("""
            talvek.pdfmod("OFF", "COMP")
            talvek.pdfmod("ON", "ZOOM")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.line(0, 0, 500, 500)
            talvek.tlvfin()
            data = open("talvek.pdf", "rb").read()
            print(b"/FlateDecode" in data, b"0.709 w\\n2 J\\n2 j\\n" in data)
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(" <<<< Warning 2: Incorrect parameter in pdfmod!   (ZOOM)", r.stdout)
        self.assertEqual(r.stdout.splitlines()[-1], "False True")


class PdfmrkFromPython(unittest.TestCase):
    def test_bookmarks_read_back_by_qpdf(self):
        support.need_programs(self, "qpdf")
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                talvek.pdfmrk("Chapter 1", "CHAP")
                talvek.pdfmrk("Section (a)", "SECT")
                talvek.newpag()
                talvek.pdfmrk("Section b", "sect")
                talvek.pdfmrk("Chapter 2", "CHAP")
                talvek.pdfmrk("Wrong", "LEVEL")
                talvek.tlvfin()
                talvek.tlvini()
                talvek.pdfmrk("Orphan", "SECT")
                talvek.tlvfin()
                """), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn(" <<<< Warning 2: Incorrect parameter in pdfmrk!   (LEVEL)", r.stdout)
            self.assertIn(" <<<< Warning 131: Bad structure for bookmarks in pdfmrk!", r.stdout)
            path = os.path.join(tmp, "talvek.pdf")
            check = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
            self.assertEqual(check.stderr, "")
            out = subprocess.run(["qpdf", "--json", path], capture_output=True, text=True)
            self.assertEqual(out.returncode, 0, out.stderr)
            doc = json.loads(out.stdout)

        # qpdf's own walk of the outline tree.
        def tree(items):
            return [(i["title"], i["destpageposfrom1"], tree(i["kids"])) for i in items]
        self.assertEqual(tree(doc["outlines"]), [
            ("Chapter 1", 1, [("Section (a)", 1, []), ("Section b", 2, [])]),
            ("Chapter 2", 2, [])])

        # The links of every outline object.
        objects = doc["qpdf"][1]
        value = lambda ref: objects["obj:" + ref]["value"]
        root_ref = value("1 0 R")["/Outlines"]
        self.assertEqual(value("1 0 R")["/PageMode"], "/UseOutlines")
        root = value(root_ref)
        self.assertEqual(root["/Type"], "/Outlines")
        self.assertEqual(root["/Count"], 4)
        c1 = value(root["/First"])
        c2 = value(root["/Last"])
        self.assertEqual((c1["/Title"], c2["/Title"]), ("u:Chapter 1", "u:Chapter 2"))
        self.assertEqual(c1["/Next"], root["/Last"])
        self.assertEqual(c2["/Prev"], root["/First"])
        self.assertNotIn("/Prev", c1)
        self.assertNotIn("/Next", c2)
        self.assertNotIn("/First", c2)
        self.assertEqual(c1["/Count"], 2)
        s1, s2 = value(c1["/First"]), value(c1["/Last"])
        self.assertEqual((s1["/Title"], s2["/Title"]), ("u:Section (a)", "u:Section b"))
        self.assertEqual(s1["/Next"], c1["/Last"])
        self.assertEqual(s2["/Prev"], c1["/First"])
        self.assertEqual(s1["/Parent"], root["/First"])
        self.assertEqual(c1["/Parent"], root_ref)

    def test_titles_in_the_character_code_read_back_by_qpdf_and_poppler(self):
        # The module hands each title to the library in the code set with
        # chacod; the file holds it as a PDF text string: ASCII as it was,
        # any other as UTF-16BE.
        support.need_programs(self, "qpdf", "pdftohtml")
        titles = [("STAN", "Plain (a) \\ b"), ("STAN", "Grüße Ä"), ("UTF8", "20 °C Ω 漢 🙂"),
                  ("ISO1", "Temp. 5° ±"), ("KOI8", "Жаба"), ("ISO7", "Ωμέγα")]
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script("""
                titles = %r
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                for code, title in titles:
                    talvek.chacod(code)
                    talvek.pdfmrk(title, "CHAP")
                talvek.chacod("STAN")
                try:
                    talvek.pdfmrk("5 €", "CHAP")
                except UnicodeEncodeError as e:
                    print("refused:", e.reason)
                talvek.tlvfin()
                """ % titles), cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertNotIn("Warning", r.stdout)
            self.assertIn("refused: pdfmrk() argument 1: the character code STAN (chacod) has no such character",
                          r.stdout)
            path = os.path.join(tmp, "talvek.pdf")
            with open(path, "rb") as f:
                data = f.read()
            out = subprocess.run(["qpdf", "--json", "--json-key=outlines", path], capture_output=True,
                                 text=True)
            self.assertEqual(out.returncode, 0, out.stderr)
            xml = subprocess.run(["pdftohtml", "-xml", "-i", "-q", "-stdout", path], capture_output=True)
            self.assertEqual(xml.returncode, 0, xml.stderr)
        want = [title for _, title in titles]
        self.assertEqual([i["title"] for i in json.loads(out.stdout)["outlines"]], want)
        root = ElementTree.fromstring(xml.stdout)
        self.assertEqual([i.text for i in root.find("outline").findall("item")], want)
        self.assertIn(b"<< /Title (Plain \\050a\\051 \\134 b)\n", data)
        self.assertIn(b"<< /Title (\\376\\377\\000G\\000r\\000\\374", data)

    def test_bookmarks_need_an_open_plot(self):
        r = run_python(script("""
            talvek.pdfmrk("Early", "CHAP")
            """))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(" <<<< Warning 3: Incorrect level in pdfmrk!", r.stdout)


if __name__ == "__main__":
    unittest.main()
