"""Table widgets from Python: every table routine through the module, a
table filled from lists and read back (integers, floats with their
decimals, texts in UTF-8), the refusals of bad indices and counts, cells
edited through the event script's `cell` word with the table callback,
and a painted table (TALVEK_SNAPSHOTS) read by Pillow."""

import io
import unittest

import support
from test_widgets import run


class FillAndReadBack(unittest.TestCase):
    def test_lists_numbers_and_texts(self):
        body = """
            main = talvek.wgini("VERT")
            t = talvek.wgtbl(main, 2, 3)
            print(t)
            talvek.swgtbl(t, [1.5, 2.25, 3.0, 4.0, 5.0, 6.0], 6, 2, 0, "RTAB")
            print([talvek.gwgtbs(t, r, c) for r in (1, 2) for c in (1, 2, 3)])
            out = [0.0] * 6
            talvek.gwgtbl(t, out, 6, 0, "CTAB")
            print(out)
            talvek.swgtbi(t, -42, 2, 3, "VALU")
            talvek.swgtbf(t, 0.125, -2, 1, -1, "VALU")
            print(talvek.gwgtbi(t, 2, 3), talvek.gwgtbs(t, 1, 3), talvek.gwgtbf(t, 1, 1))
            row = [9.0, 9.0, 9.0]
            talvek.gwgtbl(t, row, 3, 2, "ROW")
            print(row)
            talvek.swgtbs(t, "1.5d1", 2, 1, "VALU")
            print(talvek.gwgtbf(t, 2, 1), talvek.gwgtbi(t, 2, 1))
            talvek.swgray([4.0, -50.0], 2, "TABL")
            w = talvek.wgtbl(main, 1, 2)
            talvek.swgtbs(w, "RIGH", 1, 1, "ALIG")
            talvek.swgtbs(w, "ON", -1, -1, "EDIT")
            talvek.swgtbs(w, "DIGI", 1, 2, "VERI")
            talvek.swgtbi(w, 0xff, 1, 1, "BACK")
            print(w)
            talvek.wgfin()
            print(talvek.gwgtbs(t, 2, 2), talvek.gwgtbi(t, 2, 3))
        """
        out, err, transcript, _ = run(body, ["menu ok"])
        self.assertEqual(out[0], "2")
        self.assertEqual(eval(out[1]), ["1.50", "2.25", "3.00", "4.00", "5.00", "6.00"])
        self.assertEqual(eval(out[2]), [1.5, 4.0, 2.25, 5.0, 3.0, 6.0])
        self.assertEqual(out[3], "-42 0.125 0.125")
        self.assertEqual(eval(out[4]), [4.0, 5.0, -42.0])
        self.assertEqual(out[5], "15.0 1")
        self.assertEqual(out[6], "3")
        self.assertEqual(out[7], "5.00 -42")
        self.assertNotIn(">>>>", err)

    def test_texts_in_utf8(self):
        body = """
            talvek.wgini("VERT")
            talvek.swgtbs(1, "", 1, 1, "VALU")
            t = talvek.wgtbl(1, 1, 2)
            talvek.swgtbs(t, "caf\\u00e9", 1, 1, "VALU")
            print(repr(talvek.gwgtbs(t, 1, 1)))
            talvek.wgfin()
        """
        out, _, _, _ = run(body)
        # The module hands texts over as UTF-8 bytes; the default encoding
        # (ANSI) keeps every byte and gives the same bytes back.
        self.assertEqual(eval(out[0]), "caf\u00e9")

    def test_texts_in_every_widget_encoding(self):
        # Cell texts are taken and given in the widget encoding of swgopt
        # "CODI", like the texts of the other widgets.
        for coding, text in (("ANSI", "Caf\u00e9 cr\u00e8me"), ("UTF8", "Za\u017c\u00f3\u0142\u0107 \u65e5\u672c"),
                             ("RUSS", "\u0421\u044a\u0435\u0448\u044c"), ("GREE", "\u039a\u03b1\u03bb\u03b7")):
            with self.subTest(coding=coding):
                body = """
                    talvek.swgopt(%r, "CODI")
                    talvek.wgini("VERT")
                    t = talvek.wgtbl(1, 1, 2)
                    talvek.swgtbs(t, %r, 1, 2, "VALU")
                    print(ascii(talvek.gwgtbs(t, 1, 2)))
                    talvek.wgfin()
                """ % (coding, text)
                out, _, _, _ = run(body)
                self.assertEqual(eval(out[0]), text)


class Refusals(unittest.TestCase):
    def test_bad_indices_counts_and_ids(self):
        body = """
            main = talvek.wgini("VERT")
            print(talvek.wgtbl(main, 0, 3), talvek.wgtbl(main, 2147483647, 2147483647))
            t = talvek.wgtbl(main, 2, 5)
            talvek.swgtbl(t, [1, 2, 3], 3, 0, 3, "ROW")
            talvek.swgtbl(t, [1, 2, 3], 3, 0, 1, "RTAB")
            print([talvek.gwgtbs(t, 1, c) for c in range(1, 6)])
            print(talvek.gwgtbi(t, 0, 1), talvek.gwgtbf(t, 3, 1), repr(talvek.gwgtbs(t, 1, 6)))
            talvek.swgtbi(t, 1, 3, 1, "VALU")
            talvek.swgtbf(t, 1.0, -3, 1, 1, "VALU")
            talvek.swgtbi(main, 1, 1, 1, "VALU")
            print(talvek.gwgtbi(main, 1, 1))
            talvek.swgtbl(t, [], 0, 0, 1, "ROW")
            talvek.swgray([], 0, "TABL")
            talvek.wgfin()
        """
        out, err, transcript, _ = run(body)
        self.assertEqual(out, ["-1 -1", "['1.', '2.', '3.', '', '']", "0 0.0 ''", "0"])
        for line in ("box [wgtbl] >>>> Bad parameter!", "box [wgtbl] >>>> Not enough memory!",
                     "box [swgtbl] >>>> Index does not match!", "box [swgtbl] >>>> Number of elements does not match!",
                     "box [gwgtbi] >>>> Parameter is out of range!", "box [gwgtbf] >>>> Parameter is out of range!",
                     "box [gwgtbs] >>>> Parameter is out of range!", "box [swgtbi] >>>> Parameter out of range!",
                     "box [swgtbf] >>>> Bad number of digits!", "box [swgtbi] >>>> Not allowed ID!",
                     "box [gwgtbi] >>>> Widget is not a Table Widget!"):
            self.assertIn(line, transcript)
        # With no values the list methods do not call the routines.
        self.assertNotIn("swgray", transcript)

    def test_argument_errors_raise_before_the_call(self):
        body = """
            talvek.wgini("VERT")
            t = talvek.wgtbl(1, 1, 2)
            for call in (lambda: talvek.swgtbl(t, [1.0], 2, 0, 1, "ROW"),
                         lambda: talvek.gwgtbl(t, (1.0, 2.0), 2, 1, "ROW"),
                         lambda: talvek.swgtbl(t, ["a", 1.0], 2, 0, 1, "ROW"),
                         lambda: talvek.gwgtbs(t, 1)):
                try:
                    call()
                    print("no error")
                except (TypeError, ValueError, MemoryError) as e:
                    print(type(e).__name__)
            talvek.wgfin()
        """
        out, _, transcript, _ = run(body)
        self.assertEqual(out[3], "TypeError")
        self.assertEqual(len(out), 4)
        self.assertNotIn("no error", out)


class Editing(unittest.TestCase):
    def test_cells_typed_through_the_event_script(self):
        body = """
            main = talvek.wgini("VERT")
            t = talvek.wgtbl(main, 2, 2)
            talvek.swgtbs(t, "ON", -1, -1, "EDIT")
            talvek.swgtbs(t, "FLOA", -1, 2, "VERI")
            def edited(id, row, column):
                print("cb", id, row, column, talvek.gwgtbs(id, row, column))
            talvek.swgcb2(t, edited)
            talvek.wgfin()
            print(talvek.gwgtbf(t, 1, 2), talvek.gwgtbs(t, 2, 1))
        """
        events = ["cell 2 1 2 2.5", "cell 2 1 2 x", "cell 2 2 1 ok", "tscroll 2 v 7", "menu ok"]
        out, err, transcript, _ = run(body, events)
        self.assertEqual(out, ["cb 2 1 2 2", "cb 2 1 2 2.", "cb 2 1 2 2.5", "cb 2 2 1 o", "cb 2 2 1 ok",
                               "2.5 ok"])
        self.assertIn("event cell 2 1 2\nevent type 2 'x'\nbeep\n", transcript)


class Snapshot(unittest.TestCase):
    def test_painted_table(self):
        if not support.need_module(self, "PIL"):
            return
        from PIL import Image
        body = """
            main = talvek.wgini("VERT")
            t = talvek.wgtbl(main, 2, 2)
            talvek.swgtbi(t, 0x00ff00, -1, 1, "BACK")
            talvek.swgtbi(t, 7, 2, 2, "VALU")
            talvek.wgfin()
        """
        _, _, _, pictures = run(body, [], snapshots=True)
        img = Image.open(io.BytesIO(pictures["dialog-1.png"])).convert("RGB")
        # The table window at (14, 8), framed: rows of 21 pixels, columns of
        # 69; the first column green up to its grid line, which is black.
        self.assertEqual(img.getpixel((15 + 30, 9 + 10)), (0, 255, 0))
        self.assertEqual(img.getpixel((15 + 30, 9 + 31)), (0, 255, 0))
        self.assertEqual(img.getpixel((15 + 68, 9 + 10)), (0, 0, 0))
        self.assertEqual(img.getpixel((15 + 30, 9 + 20)), (0, 0, 0))
        self.assertEqual(img.getpixel((15 + 100, 9 + 10)), (240, 240, 240))
        dark = sum(1 for x in range(15 + 70, 15 + 130) for y in range(9 + 21, 9 + 40)
                   if img.getpixel((x, y)) == (0, 0, 0))
        self.assertGreater(dark, 5)  # the digit


if __name__ == "__main__":
    unittest.main()
