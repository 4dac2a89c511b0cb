"""Dialog widgets from Python: a dialog driven by an event script (named by
TALVEK_EVENTS) with its transcript (TALVEK_TRANSCRIPT), the widget callbacks
fired from the loop with the interpreter lock taken for each call, their
registry, the values read back after the dialog, the Quit paths that end
the process (after flushing the script's output), the image creators' byte
checks, and a dialog saved as PNG (TALVEK_SNAPSHOTS) read by Pillow."""

import os
import subprocess
import tempfile
import textwrap
import unittest

import support


def run(body, events=(), expect_code=0, snapshots=False):
    """Runs a script in a child interpreter with an event script; returns
    stdout, stderr, the transcript and the files of the snapshot folder."""
    env = dict(os.environ)
    with tempfile.TemporaryDirectory() as tmp:
        events_path = os.path.join(tmp, "events.txt")
        with open(events_path, "w", encoding="utf-8") as f:
            f.write("\n".join(events) + "\n")
        env["TALVEK_EVENTS"] = events_path
        env["TALVEK_TRANSCRIPT"] = os.path.join(tmp, "transcript.txt")
        if snapshots:
            env["TALVEK_SNAPSHOTS"] = tmp
        code = support.script(textwrap.dedent(body))
        r = subprocess.run([support.PYTHON, "-c", code], capture_output=True, text=True, timeout=60,
                           cwd=tmp, env=env)
        transcript = ""
        if os.path.exists(env["TALVEK_TRANSCRIPT"]):
            with open(env["TALVEK_TRANSCRIPT"], encoding="utf-8") as f:
                transcript = f.read()
        pictures = {}
        for name in sorted(os.listdir(tmp)):
            if name.endswith(".png"):
                with open(os.path.join(tmp, name), "rb") as f:
                    pictures[name] = f.read()
    if r.returncode != expect_code:
        raise AssertionError("exit %d\n%s\n%s" % (r.returncode, r.stdout, r.stderr))
    return r.stdout.splitlines(), r.stderr, transcript, pictures


DIALOG = """
    calls = []
    def changed(id):
        calls.append(("text", id, talvek.gwgtxt(id)))
    def checked(id, obj):
        obj.append(talvek.gwgbut(id))
        calls.append(("check", id, list(obj)))
    def scaled(id):
        calls.append(("scale", id, round(talvek.gwgscl(id), 3)))
    main = talvek.wgini("VERT")
    name = talvek.wgltxt(main, "Name", "Ada", 60)
    box = talvek.wgbut(main, "Enabled", 0)
    speed = talvek.wgscl(main, "Speed", 0.0, 10.0, 2.0, 1)
    ok = talvek.wgok(main)
    seen = []
    talvek.swgcbk(name, changed)
    talvek.swgcb(box, checked, seen)
    del seen
    talvek.swgcbk(speed, scaled)
    talvek.wgfin()
    print(calls)
    print(repr(talvek.gwgtxt(name)), talvek.gwgbut(box), round(talvek.gwgscl(speed), 3))
"""


class DialogFromAnEventScript(unittest.TestCase):
    def test_callbacks_values_and_transcript(self):
        events = ["# a user fills in the dialog", "type 3 !?", "wkey 3 RETURN", "click 4",
                  "scroll 6 5 40", "scroll 6 4 50", "scroll 6 8", "click 4", "click 8"]
        out, err, transcript, _ = run(DIALOG, events)
        calls = eval(out[0])
        # Enter fires the text callback (the default timing), the check
        # button's callback gets its user object (kept alive by the
        # registry after the script dropped it) and sees the stored value,
        # the scale fires for the final thumb position only.
        self.assertEqual(calls, [("text", 3, "Ada!?"), ("check", 4, [1]), ("scale", 6, 5.0),
                                 ("check", 4, [1, 0])])
        self.assertEqual(out[1], "'Ada!?' 0 5.0")
        lines = transcript.splitlines()
        self.assertIn("event type 3 '?'", lines)
        i = lines.index("event click 4")
        self.assertEqual(lines[i + 1], "callback cb 4")
        self.assertEqual(lines[-1], "event click 8")
        self.assertNotIn("No widget events left", err)

    def test_events_running_out_end_the_dialog_and_say_so(self):
        out, err, transcript, _ = run(DIALOG, ["type 3 x"])
        self.assertIn("No widget events left: the dialog ends as if closed with OK", err)
        self.assertTrue(transcript.rstrip().endswith("No widget events left: the dialog ends as if closed with OK"))
        # The texts were read when the dialog ended.
        self.assertEqual(out[1], "'Adax' 0 2.0")

    def test_callback_exception_reaches_the_script_after_the_loop(self):
        body = """
            def bad(id):
                raise KeyError("from callback %d" % id)
            main = talvek.wgini("VERT")
            b = talvek.wgpbut(main, "Push")
            talvek.swgcbk(b, bad)
            try:
                talvek.wgfin()
            except KeyError as e:
                print("raised", e)
            print("button", talvek.gwgbut(b))
        """
        out, _, transcript, _ = run(body, ["click 2", "click 2", "menu ok"])
        self.assertEqual(out, ["raised 'from callback 2'", "button 1"])
        # The dialog went on to the OK of the menu.
        self.assertIn("event menu 901", transcript)

    def test_newest_registration_wins(self):
        body = """
            main = talvek.wgini("VERT")
            b = talvek.wgpbut(main, "Push")
            talvek.swgcbk(b, lambda id: print("first"))
            talvek.swgcbk(b, lambda id: print("second", id))
            talvek.wgfin()
        """
        out, _, _, _ = run(body, ["click 2", "menu ok"])
        self.assertEqual(out, ["second 2"])

    def test_resize_and_wheel_callbacks(self):
        body = """
            main = talvek.wgini("VERT")
            d = talvek.wgdraw(main)
            talvek.swgcb2(main, lambda id, w, h: print("size", id, w, h))
            talvek.swgcb3(d, lambda id, k: print("wheel", id, k))
            talvek.wgfin()
        """
        out, _, _, _ = run(body, ["wheel 2 -1", "wheel 0 1", "resize 400 300", "maximize 800 600", "menu ok"])
        self.assertEqual(out, ["wheel 2 -1", "size 1 400 300", "size 1 800 600"])


class Registry(unittest.TestCase):
    def test_not_callable_and_full_registry(self):
        body = """
            main = talvek.wgini("VERT")
            b = talvek.wgpbut(main, "Push")
            try:
                talvek.swgcbk(b, 5)
            except TypeError as e:
                print("TypeError", e)
            for k in range(200):
                talvek.swgcbk(b, print)
            try:
                talvek.swgcb(b, print, None)
            except ValueError as e:
                print("ValueError", e)
        """
        out, _, _, _ = run(body)
        self.assertEqual(out, ["TypeError parameter must be callable", "ValueError Too many callback routines"])


class QuitPaths(unittest.TestCase):
    BODY = """
        import sys
        print("before the dialog")
        sys.stderr.write("on stderr\\n")
        main = talvek.wgini("VERT")
        q = talvek.wgquit(main)
        talvek.wgfin()
        print("not reached")
    """

    def test_quit_button_menu_and_close_box_end_the_process_with_flushed_output(self):
        for events in (["click 2"], ["menu quit"], ["close"]):
            out, err, transcript, _ = run(self.BODY, events, expect_code=0)
            self.assertEqual(out, ["before the dialog"], events)
            self.assertIn("on stderr", err)
            self.assertTrue(transcript.rstrip().endswith("exit 0"), transcript)


class Creators(unittest.TestCase):
    def test_image_bytes_are_checked_and_ids_follow(self):
        body = """
            main = talvek.wgini("VERT")
            print(talvek.gwggui())
            try:
                talvek.wgimg(main, "short", b"\\xff" * 11, 2, 2)
            except ValueError as e:
                print("ValueError")
            print(talvek.wgimg(main, "red", b"\\xff\\x00\\x00" * 4, 2, 2))
            pop = talvek.wgpop(main, "Menu")
            print(pop, talvek.wgapp(pop, "Entry"), talvek.wgappb(pop, b"\\x00" * 12, 2, 2))
            try:
                talvek.wgpopb(main, b"", 1, 1)
            except ValueError:
                print("ValueError")
            print(talvek.wgscl(main, "", 0, 1, 0.5, 2), talvek.wgbas(main, "HORI"), talvek.wgsep(main))
            print(talvek.wglab(99, "x"))
            talvek.wgfin()
        """
        out, err, transcript, _ = run(body, ["menu ok"])
        self.assertEqual(out, ["3", "ValueError", "2", "3 4 5", "ValueError", "7 9 10", "-1"])
        self.assertIn("box [wglab] >>>> Not allowed parent ID!", transcript)
        self.assertIn("[wglab] >>>> Not allowed parent ID!", err)


class Snapshot(unittest.TestCase):
    def test_dialog_saved_as_png_when_it_ends(self):
        if not support.need_module(self, "PIL"):
            return
        body = """
            main = talvek.wgini("VERT")
            talvek.wglab(main, "A painted dialog")
            talvek.wgimg(main, "", b"\\x00\\x00\\xff" * 400, 20, 20)
            talvek.wgbut(main, "Checked", 1)
            talvek.wgok(main)
            talvek.wgfin()
        """
        _, _, transcript, pictures = run(body, ["click 5"], snapshots=True)
        self.assertEqual(list(pictures), ["dialog-1.png"])
        self.assertIn("snapshot", transcript)
        import io
        from PIL import Image
        img = Image.open(io.BytesIO(pictures["dialog-1.png"]))
        self.assertEqual(img.mode, "RGB")
        colours = img.getcolors(1 << 16)
        counts = {c: n for n, c in colours}
        self.assertEqual(counts.get((0, 0, 255)), 400)   # the image, whole
        self.assertGreater(counts.get((240, 240, 240), 0), img.width * img.height // 2)


if __name__ == "__main__":
    unittest.main()
