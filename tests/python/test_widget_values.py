"""Widget options, setters, getters, item lists, lists and boxes, and the
modal dialogs from Python, driven by event scripts (TALVEK_EVENTS) like a
user: values set and read back for every kind of widget, texts in the
widget encodings (Latin-1, Latin-2, Cyrillic, Greek and UTF-8) taken and
given back as the same Python texts, texts the encoding cannot hold raised
as Unicode errors (never bytes passed off as text), and the list, text,
question and file dialogs answered from the script."""

import unittest

from test_widgets import run


class SettersAndGetters(unittest.TestCase):
    def test_every_kind_set_and_read_back_in_and_after_the_dialog(self):
        body = """
            main = talvek.wgini("VERT")
            chk = talvek.wgbut(main, "Check", 0)
            lis = talvek.wglis(main, "a|b|c", 0)
            dl = talvek.wgdlis(main, "x|y|z", 1)
            box = talvek.wgbox(main, "r|s|t", 1)
            txt = talvek.wgtxt(main, "")
            lt = talvek.wgltxt(main, "Value", "", 50)
            scl = talvek.wgscl(main, "Scale", 0, 10, 5, 1)
            fil = talvek.wgfil(main, "File", "a.txt", "*.txt")
            bar = talvek.wgpbar(main, 0, 100, 10)
            ok = talvek.wgok(main)
            rows = [
                (lambda: talvek.swgbut(chk, 1), lambda: talvek.gwgbut(chk), 1),
                (lambda: talvek.swglis(lis, 3), lambda: talvek.gwglis(lis), 3),
                (lambda: talvek.swglis(dl, 0), lambda: talvek.gwglis(dl), 0),
                (lambda: talvek.swgbox(box, 2), lambda: talvek.gwgbox(box), 2),
                (lambda: talvek.swgtxt(txt, "text"), lambda: talvek.gwgtxt(txt), "text"),
                (lambda: talvek.swgint(txt, 123), lambda: talvek.gwgint(txt), 123),
                (lambda: talvek.swgflt(lt, 0.25, 2), lambda: talvek.gwgtxt(lt), "0.25"),
                (lambda: talvek.swgtxt(lt, "1.5d3"), lambda: talvek.gwgflt(lt), 1500.0),
                (lambda: talvek.swgscl(scl, 7.5), lambda: talvek.gwgscl(scl), 7.5),
                (lambda: talvek.swgfil(fil, "b.dat"), lambda: talvek.gwgfil(fil), "b.dat"),
                (lambda: talvek.swgatt(lis, "INAC", "STAT"), lambda: talvek.gwgatt(lis, "STAT"), 1),
                (lambda: talvek.swgval(bar, 50), lambda: 0, 0),
                (lambda: talvek.swgfoc(txt), lambda: 0, 0),
                (lambda: talvek.swgbgd(txt, 1, 0, 0), lambda: 0, 0),
                (lambda: talvek.swgfgd(txt, 0, 0, 1), lambda: 0, 0),
            ]
            def check(id):
                for set_, get, want in rows:
                    set_()
                    got = get()
                    print("ok" if got == want else "got %r want %r" % (got, want))
            talvek.swgcbk(talvek.wgpbut(main, "Run"), check)
            talvek.wgfin()
            print(talvek.gwgbut(chk), talvek.gwglis(lis), talvek.gwgbox(box), talvek.gwgtxt(txt),
                  talvek.gwgflt(lt), talvek.gwgscl(scl), talvek.gwgfil(fil), talvek.gwgsiz(lis))
        """
        # Identifiers: the list 3, the box 5 to 7, the labelled text 9 and 10,
        # the scale 11 to 13, the file widget 14 and 15, OK 17, Run 18.
        out, err, transcript, _ = run(body, ["click 18", "click 17"])
        self.assertEqual(out[:15], ["ok"] * 15)
        self.assertEqual(out[15], "1 3 2 123 1500.0 7.5 b.dat (140, 64)")
        self.assertNotIn(">>>>", err)

    def test_refusals_are_boxes_and_change_nothing(self):
        body = """
            main = talvek.wgini("VERT")
            lis = talvek.wglis(main, "a|b", 7)
            print(talvek.gwglis(lis))
            talvek.swglis(lis, 3)
            talvek.swgscl(lis, 1.0)
            talvek.swgopt("ON", "NOSUCH")
            talvek.swgwth(0)
            print(talvek.gwglis(lis), talvek.gwgatt(lis, "SIZE"))
            talvek.wgfin()
        """
        out, err, transcript, _ = run(body)
        self.assertEqual(out, ["1", "1 -1"])
        for line in ("box [wglis] >>>> Selected list element out of range!",
                     "box [swglis] >>>> Not allowed value!", "box [swgscl] >>>> Not allowed ID!",
                     "box [swgopt] >>>> Not allowed parameter NOSUCH!", "box [swgwth] >>>> Bad value!",
                     "box [gwgatt] >>>> Not allowed parameter SIZE!"):
            self.assertIn(line, transcript)


class Options(unittest.TestCase):
    def test_every_option_routine_through_python(self):
        # Each option changes what a later widget gets; the dialog shows it.
        body = """
            talvek.swgwth(30)
            talvek.swgspc(2.0, 1.0)
            talvek.swgstp(0.5)
            talvek.swgdrw(0.5)
            talvek.swgclr(0, 0, 1, "BACK")
            talvek.swgclr(0, 0, 0, "RESE")
            talvek.swgpop("NOHE")
            talvek.swgtyp("HORI", "BOX")
            talvek.swgjus("RIGH", "LABEL")
            talvek.swgopt("CHAN", "CALL")
            talvek.swgiop(3, "LIST")
            talvek.swgmix(";", "SEP")
            talvek.swgmrg(2, "LEFT")
            talvek.swgoff(2, 0)
            talvek.swgtit("Options")
            talvek.swghlp("help;text")
            talvek.swgpos(10, 20)
            talvek.swgsiz(300, 200)
            talvek.swgwin(10, 20, 300, 200)
            talvek.swgfnt("Arial", 16)
            main = talvek.wgini("VERT")
            lis = talvek.wglis(main, "1;2;3;4;5", 1)
            box = talvek.wgbox(main, "a;b", 1)
            txt = talvek.wgtxt(main, "")
            talvek.swgcbk(txt, lambda id: print("changed", talvek.gwgtxt(id)))
            talvek.wgfin()
            print(talvek.gwgsiz(lis), talvek.gwgsiz(box), talvek.gwglis(lis))
        """
        out, err, transcript, _ = run(body, ["type 5 ab", "select 2 5"])
        # Every change fires (CHAN); a list of 5 items with 3 lines scrolls
        # and is 4 lines high; the box's items sit side by side on one line;
        # the width is that of the main window's given size (300 less the
        # frame and the margins).
        self.assertEqual(out[:2], ["changed a", "changed ab"])
        self.assertEqual(out[2], "(286, 64) (286, 16) 5")
        self.assertNotIn(">>>>", err)


class Encodings(unittest.TestCase):
    CASES = [
        # encoding, text, what the routines see of it
        ("ANSI", "Café crème, Ærø", "Latin-1"),
        ("UTF8", "Café crème, Ærø", "Latin-1"),
        ("UTF8", "Zażółć gęślą jaźń", "Latin-2"),
        ("UTF8", "日本語 and 😀", "beyond Latin"),
        ("RUSS", "Съешь же ещё", "Cyrillic"),
        ("GREE", "Καλημέρα", "Greek"),
    ]

    def test_texts_round_trip_through_every_routine_that_takes_or_gives_text(self):
        body = """
            import sys
            coding, text = sys.argv[1], sys.argv[2]
            talvek.swgopt(coding, "CODI")
            main = talvek.wgini("VERT")
            txt = talvek.wgtxt(main, text)
            fil = talvek.wgfil(main, text, text, "*")
            items = talvek.itmcat(text, text)
            print(talvek.gwgtxt(txt) == text, talvek.gwgfil(fil) == text, items == text + "|" + text,
                  talvek.itmstr(items, 2) == text, talvek.itmcnt(items), talvek.itmncat(text, 400, "x") == text + "|x")
            talvek.swgtxt(txt, text[::-1])
            print(talvek.gwgtxt(txt) == text[::-1])
            talvek.wgfin()
            print(talvek.dwgtxt(text, text) == text + "!", talvek.dwglis(text, text + "|" + text, 2),
                  talvek.dwgfil(text, text, "*") == "/tmp/" + text)
        """
        for coding, text, what in self.CASES:
            with self.subTest(what=what, coding=coding):
                # The dialog ends at once; the text dialog's field is 5 (after
                # the dialog's four entries), its OK 6; the list dialog runs
                # out of events (as if OK: the default); the file dialog
                # takes the answer.
                events = ["menu ok", "type 5 !", "click 6", "answer /tmp/" + text]
                out, err, transcript, _ = run(body.replace("sys.argv[1], sys.argv[2]", "%r, %r" % (coding, text)),
                                              events)
                self.assertEqual(out, ["True True True True 2 True", "True", "True 2 True"], err)
                self.assertNotIn(">>>>", err)

    def test_text_the_encoding_cannot_hold_is_refused_with_a_unicode_error(self):
        body = """
            talvek.swgopt("ANSI", "CODI")
            main = talvek.wgini("VERT")
            try:
                talvek.wgtxt(main, "Zażółć")
            except UnicodeEncodeError as e:
                print("encode", e.object[e.start:e.end])
            talvek.swgopt("GREE", "CODI")
            try:
                talvek.itmcnt("Съешь")
            except UnicodeEncodeError as e:
                print("encode", e.object[e.start:e.end])
            print(talvek.itmcnt("Καλη|μέρα"))
            talvek.wgfin()
        """
        out, _, _, _ = run(body)
        self.assertEqual(out, ["encode ż", "encode Съешь", "2"])

    def test_typed_text_that_is_no_text_of_the_encoding_raises_instead_of_bytes(self):
        # U+0098 has the byte 0x98 of Windows-1251, which holds no
        # character: the getter's bytes are no Cyrillic text.
        body = """
            talvek.swgopt("RUSS", "CODI")
            main = talvek.wgini("VERT")
            txt = talvek.wgtxt(main, "")
            talvek.wgfin()
            try:
                print(repr(talvek.gwgtxt(txt)))
            except UnicodeDecodeError as e:
                print("decode", e.object, e.start)
            talvek.swgopt("GREE", "CODI")
            main = talvek.wgini("VERT")
            txt = talvek.wgtxt(main, "")
            talvek.wgfin()
            print(repr(talvek.gwgtxt(txt)))
        """
        out, _, _, _ = run(body, ["type 2 ж\u0098", "menu ok", "type 2 αж", "menu ok"])
        # In Greek, a Cyrillic letter is a blank.
        self.assertEqual(out, ["decode b'\\xe6\\x98' 1", "'α '"])

    def test_a_long_utf8_text_is_cut_before_a_broken_character(self):
        body = """
            talvek.swgopt("UTF8", "CODI")
            main = talvek.wgini("VERT")
            txt = talvek.wgtxt(main, "")
            talvek.swgtxt(txt, "€" * 100)
            t = talvek.gwgtxt(txt)
            print(len(t), set(t), len(t.encode()))
            talvek.wgfin()
        """
        out, _, _, _ = run(body)
        self.assertEqual(out, ["85 {'€'} 255"])


class ItemLists(unittest.TestCase):
    def test_item_routines_and_separators(self):
        body = """
            print(talvek.itmcnt(""), talvek.itmcnt("a|b|c"), repr(talvek.itmstr("", 1)), talvek.itmstr("a|b|c", 3))
            print(talvek.itmstr("a|b|c", 4), talvek.itmcat("", "one"), talvek.itmcat("one  ", "two"))
            print(talvek.itmncat("abc", 8, "defgh"), talvek.itmncat("abc", 2147483647, "d"), talvek.itmncat("abc", -5, "d"))
            talvek.swgmix("#", "SEP")
            print(talvek.itmcnt("a|b#c"), talvek.itmstr("a|b#c", 1), talvek.itmcat("a", "b"))
        """
        out, err, transcript, _ = run(body)
        self.assertEqual(out, ["1 3 '' c", "None one one|two", "abc|def abc|d abc", "2 a|b a#b"])
        self.assertIn("box [itmstr] >>>> Not allowed index!", transcript)
        self.assertIn("box [itmncat] >>>> Not enough space in first parameter!", transcript)


class ModalDialogs(unittest.TestCase):
    def test_dialogs_answered_from_the_event_script(self):
        body = """
            talvek.swgtit("Questions")
            print(talvek.dwgerr())
            print(talvek.dwglis("Choose|one", "red|green|blue", 1), talvek.dwgerr())
            print(talvek.dwglis("Choose", "red|green|blue", 2), talvek.dwgerr())
            print(talvek.dwgtxt("Name", "Ada"), talvek.dwgerr())
            print(talvek.dwgtxt("Name", "Ada"), talvek.dwgerr())
            print(talvek.dwgbut("Sure?", 0), talvek.dwgbut("Sure?", 0))
            print(talvek.dwgfil("Open", "x.txt", "*.txt"), talvek.dwgerr())
            print(talvek.dwgfil("Open", "x.txt", "*.txt"), talvek.dwgerr())
            talvek.msgbox("one|two")
            talvek.dwgmsg("three")
        """
        events = ["select 1 3", "click 2",          # the list: blue, OK
                  "select 1 1", "click 3",          # Cancel: the default comes back
                  "type 1  L.", "wkey 1 RETURN",    # Enter in the field is OK
                  "type 1 xyz", "click 3",          # Cancel
                  "answer yes",                     # the first question; the second takes its default
                  "answer /data/in.txt"]            # the first file dialog; the second is cancelled
        out, err, transcript, _ = run(body, events)
        self.assertEqual(out, ["0", "3 0", "2 1", "Ada L. 0", "Ada 1", "1 0", "/data/in.txt 0", "x.txt 1"])
        self.assertIn("question [Questions] Sure?: yes", transcript)
        self.assertIn("question [Questions] Sure?: no", transcript)
        self.assertIn("box [Questions] one\ntwo", transcript)
        self.assertIn("file dialog [Open] Mask (*.txt)+*.txt+All Files (*.*)+*.*: cancelled", transcript)

    def test_dialog_from_a_callback_keeps_the_outer_identifiers(self):
        body = """
            main = talvek.wgini("VERT")
            txt = talvek.wgtxt(main, "outer")
            def ask(id):
                print("chose", talvek.dwglis("Pick", "a|b|c", 1))
            ask_id = talvek.wgpbut(main, "Ask")
            talvek.swgcbk(ask_id, ask)
            ok = talvek.wgok(main)
            talvek.wgfin()
            print(talvek.gwgtxt(txt), ok)
        """
        # The list dialog's entries follow the dialog's four: 5, 6, 7.
        out, _, _, _ = run(body, ["click 3", "select 5 2", "click 6", "type 2 !", "click 4"])
        self.assertEqual(out, ["chose 2", "outer! 4"])

    def test_closing_a_list_dialog_by_its_close_box_ends_the_process(self):
        body = """
            print("before")
            talvek.dwglis("Pick", "a|b", 1)
            print("not reached")
        """
        out, _, transcript, _ = run(body, ["close"], expect_code=0)
        self.assertEqual(out, ["before"])
        self.assertTrue(transcript.rstrip().endswith("exit 0"))


if __name__ == "__main__":
    unittest.main()
