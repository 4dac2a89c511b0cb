"""Screen windows from Python: the window options (winapp, window, winsiz,
winjus, wintyp, x11mod, winmod, winkey, winopt, sendmb), the display set
by TALVEK_SCREEN, and the end-of-plot wait driven by an event script named
by TALVEK_EVENTS; without events a wait ends at once and says so."""

import os
import subprocess
import tempfile
import unittest

import support


def run(body, events=None, screen=None):
    """Runs a script in a child interpreter, with an event script holding
    `events` (lines) and the display `screen` when given."""
    env = dict(os.environ)
    env.pop("TALVEK_EVENTS", None)
    env.pop("TALVEK_SCREEN", None)
    with tempfile.TemporaryDirectory() as tmp:
        if events is not None:
            path = os.path.join(tmp, "events.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(events) + "\n")
            env["TALVEK_EVENTS"] = path
        if screen:
            env["TALVEK_SCREEN"] = screen
        # The scripts are flat lists of calls: each line stands alone.
        code = support.script("\n".join(line.strip() for line in body.splitlines()) + "\n")
        r = subprocess.run([support.PYTHON, "-c", code], capture_output=True, text=True, timeout=60,
                           cwd=tmp, env=env)
        files = sorted(os.listdir(tmp))
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    return r.stdout.splitlines(), files


PLOT = """
    talvek.metafl("XWIN")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.color("RED")
    talvek.line(0, 0, 2969, 2099)
    """

NO_EVENTS = " <<<< No window events left: the wait ends as if the window were closed in tlvfin!"


class Geometry(unittest.TestCase):
    def test_window_winsiz_and_winjus(self):
        lines, _ = run("""
            talvek.window(10, 20, 300, 200)
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.winmod("NONE")
            print("window", talvek.getwin())
            talvek.tlvfin()
            talvek.winsiz(400, 300)
            talvek.winjus("CENT")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.winmod("NONE")
            print("centred", talvek.getwin())
            talvek.tlvfin()
            """)
        self.assertIn("window (10, 20, 300, 200)", lines)
        self.assertIn("centred (760, 390, 400, 300)", lines)

    def test_display_of_the_environment(self):
        lines, _ = run("""
            print("display", talvek.getbpp(), talvek.getscr())
            talvek.metafl("XWIN")
            talvek.wintyp("POPU")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.winmod("NONE")
            print("window", talvek.getwin())
            talvek.tlvfin()
            """, screen="900x600x8")
        self.assertIn("display 8 (900, 600)", lines)
        # Two thirds of the width, placed at the bottom right.
        self.assertIn("window (300, 176, 600, 424)", lines)

    def test_wrong_values_warn_and_change_nothing(self):
        lines, _ = run("""
            talvek.window(-5, 10, 300, 200)
            talvek.winsiz(0, 100)
            talvek.winjus("MIDD")
            talvek.wintyp("ROUND")
            talvek.x11mod("NONE")
            talvek.winapp("BOTH")
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.winopt(-1, "DELA")
            talvek.winmod("NONE")
            print("window", talvek.getwin())
            talvek.tlvfin()
            """)
        self.assertEqual(lines[:7], [
            " <<<< Warning 2: Incorrect parameter in window!   ( -5)",
            " <<<< Warning 2: Incorrect parameter in winsiz!   ( 0)",
            " <<<< Warning 2: Incorrect parameter in winjus!   (MIDD)",
            " <<<< Warning 2: Incorrect parameter in wintyp!   (ROUND)",
            " <<<< Warning 2: Incorrect parameter in x11mod!   (NONE)",
            " <<<< Warning 2: Incorrect parameter in winapp!   (BOTH)",
            " <<<< Warning 2: Incorrect parameter in winopt!   ( -1)"])
        self.assertIn("window (640, 175, 1280, 905)", lines)


class Waits(unittest.TestCase):
    def test_without_events_the_wait_ends_and_says_so(self):
        lines, _ = run(PLOT + 'talvek.tlvfin()\nprint("ended")\n', events=None)
        self.assertIn(NO_EVENTS, lines)
        self.assertEqual(lines[-1], "ended")

    def test_right_click_of_the_event_script_ends_the_wait(self):
        lines, _ = run(PLOT + 'talvek.tlvfin()\nprint("ended")\n', events=["rclick"])
        self.assertNotIn(NO_EVENTS, lines)

    def test_chosen_key_ends_the_wait(self):
        for key, line, said in (("RETU", "key RETURN", False), ("ESCA", "key RETURN", True),
                                ("ESCA", "key ESC", False), ("NONE", "key ESC", True)):
            lines, _ = run(PLOT + 'talvek.winkey("%s")\ntalvek.tlvfin()\n' % key, events=[line])
            self.assertEqual(NO_EVENTS in lines, said, (key, line))

    def test_modes_that_do_not_wait_for_events(self):
        body = PLOT + """
            talvek.winmod("%s")
            talvek.winopt(%s)
            talvek.tlvfin()
            print("ended")
            """
        for mode, delay in (("NOHO", '1, "DELA"'), ("DELA", '2, "DELA"'), ("DELA", '250, "MDEL"'),
                            ("NONE", '1, "DELA"')):
            lines, _ = run(body % (mode, delay), events=["rclick"])
            self.assertNotIn(NO_EVENTS, lines, mode)
            self.assertEqual(lines[-1], "ended")

    def test_pixmap_windows_end_at_once(self):
        lines, _ = run('talvek.x11mod("PIXM")\n' + PLOT + 'talvek.tlvfin()\n')
        self.assertNotIn(NO_EVENTS, lines)

    def test_newpag_waits_then_the_plot_goes_on(self):
        lines, _ = run(PLOT + """
            talvek.newpag()
            print("page", talvek.getwin()[2] > 0)
            talvek.winmod("NOER")
            talvek.tlvfin()
            """, events=["rclick 1", "rclick 1"])
        self.assertIn("page True", lines)
        self.assertNotIn(NO_EVENTS, lines)

    def test_sendmb_outside_a_wait_does_nothing(self):
        lines, _ = run("""
            talvek.sendmb()
            """ + PLOT + """
            talvek.sendmb()
            talvek.winmod("NONE")
            talvek.tlvfin()
            print("done")
            """)
        self.assertEqual(lines, ["done"])

    def test_winapp_wind_sends_messages_to_the_error_file(self):
        lines, files = run('talvek.winapp("WIND")\n' + PLOT + 'talvek.tlvfin()\n')
        self.assertNotIn(NO_EVENTS, lines)
        self.assertIn("talvek.err", files)


if __name__ == "__main__":
    unittest.main()
