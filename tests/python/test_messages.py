"""The library's console lines inside Python: warnings, messages and the
end-of-run protocol are written through the script's sys.stdout (so that
contextlib.redirect_stdout and a notebook see them), in the order in which
the library writes them, from threads that hold the interpreter lock and
from those that do not. The error file and `unit` keep their meaning; a
plot file that cannot be opened is named in its warning with the system's
reason."""

import contextlib
import io
import os
import tempfile
import unittest

from support import run_python, script

import talvek


def warning_lines(text):
    return [line for line in text.splitlines() if line.startswith(" <<<< ")]


# The calls of one plot with warnings from routines that keep the
# interpreter lock (setters, queries) and from routines that release it
# (graf, curve, tlvfin), and an uncounted message of the curve.
PLOT = """
talvek.metafl("SVG")
talvek.setfil(os.path.join(folder, "plot.svg"))
talvek.filmod("DELETE")
talvek.tlvini()
talvek.height(-5)
talvek.graf(0.0, 0.0, 0.0, 1.0, 0.0, 10.0, 0.0, 1.0)
talvek.endgrf()
talvek.graf(0.0, 10.0, 0.0, 1.0, 0.0, 10.0, 0.0, 1.0)
talvek.curve([1.0, 20.0, 3.0], [1.0, 2.0, 3.0], 3)
talvek.endgrf()
talvek.labdig(-9, "Q")
talvek.tlvfin()
"""


class ConsoleLines(unittest.TestCase):
    def test_a_warning_is_caught_by_redirect_stdout(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            talvek.erase()  # before tlvini: warning 3 with the level
        self.assertEqual(out.getvalue(), " <<<< Warning 3: Incorrect level in erase!   ( 0)\n")

    def test_lines_keep_their_order_with_the_scripts_own_output(self):
        # A child whose standard output is a pipe: print() is buffered there,
        # so lines written beside sys.stdout would come out of order.
        body = ("import tempfile\nfolder = tempfile.mkdtemp()\n"
                "print('before')\ntalvek.erase()\nprint('between')\n" + PLOT + "print('after')\n")
        done = run_python(script(body))
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        marks = [lines.index(m) for m in ("before", "between", "after")]
        self.assertEqual(marks, sorted(marks))
        self.assertEqual(lines[marks[0] + 1], " <<<< Warning 3: Incorrect level in erase!   ( 0)")
        end = [i for i, line in enumerate(lines) if "END OF TALVEK" in line]
        self.assertEqual(len(end), 1)
        self.assertTrue(marks[1] < end[0] < marks[2])

    def test_console_lines_equal_those_of_the_error_file(self):
        # The same plot twice: its lines through sys.stdout, and through the
        # error file (a C stream of its own): the same lines in the same order.
        with tempfile.TemporaryDirectory() as folder:
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                exec(PLOT, {"talvek": talvek, "os": os, "folder": folder})
            console = warning_lines(out.getvalue())
            err = os.path.join(folder, "messages.err")
            talvek.errfil(err)
            talvek.errdev("FILE")
            quiet = io.StringIO()
            with contextlib.redirect_stdout(quiet):
                exec(PLOT, {"talvek": talvek, "os": os, "folder": folder})
            talvek.errdev("CONS")
            with open(err, encoding="latin-1") as f:
                filed = warning_lines(f.read())
        self.assertGreaterEqual(len(console), 4, console)
        self.assertIn(" <<<< Warning 10: Begin and end of scaling are equal in graf!", console)
        self.assertEqual(console, filed)
        self.assertEqual(warning_lines(quiet.getvalue()), [])

    def test_unit_zero_still_silences_messages(self):
        out = io.StringIO()
        with tempfile.TemporaryDirectory() as folder, contextlib.redirect_stdout(out):
            talvek.metafl("SVG")
            talvek.setfil(os.path.join(folder, "quiet.svg"))
            talvek.tlvini()
            talvek.unit(0)
            talvek.height(-5)
            talvek.errmod("PROT", "OFF")
            talvek.tlvfin()
        self.assertEqual(out.getvalue(), "")
        # A level warning switches messages on again (and is seen).
        again = io.StringIO()
        with contextlib.redirect_stdout(again):
            talvek.erase()
        self.assertEqual(again.getvalue(), " <<<< Warning 3: Incorrect level in erase!   ( 0)\n")

    def test_threads_without_the_interpreter_lock_write_through_sys_stdout(self):
        # Thread mode: each thread has a plot of its own; the protocol of
        # tlvfin is written under the library's lock, the warnings of graf
        # with the interpreter lock released. Nothing may wait for ever.
        body = """
        import contextlib, io, tempfile, threading
        talvek.thrini(4)
        out = io.StringIO()

        def plot(folder, i):
            talvek.metafl("SVG")
            talvek.setfil(os.path.join(folder, "t%d.svg" % i))
            talvek.tlvini()
            for _ in range(5):
                talvek.graf(0.0, 0.0, 0.0, 1.0, 0.0, 10.0, 0.0, 1.0)
                talvek.endgrf()
            talvek.tlvfin()

        with tempfile.TemporaryDirectory() as folder, contextlib.redirect_stdout(out):
            threads = [threading.Thread(target=plot, args=(folder, i)) for i in range(4)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
        talvek.thrfin()
        text = out.getvalue()
        print(text.count("Warning 10: Begin and end of scaling are equal in graf!"),
              text.count("END OF TALVEK"))
        """
        done = run_python(script(body), timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.split(), ["20", "4"], done.stdout)


class FileErrors(unittest.TestCase):
    def test_a_plot_file_that_cannot_be_opened_is_named_with_the_reason(self):
        with tempfile.TemporaryDirectory() as folder:
            missing = os.path.join(folder, "no", "such", "x")
            cases = [("VAZA", missing + ".met"), ("PDF", missing + ".pdf"), ("SVG", missing + ".svg")]
            for fmt, name in cases:
                with self.subTest(fmt):
                    out = io.StringIO()
                    with contextlib.redirect_stdout(out):
                        talvek.metafl(fmt)
                        talvek.setfil(name)
                        talvek.tlvini()
                        talvek.tlvfin()
                    want = (" <<<< Warning 36: File error in tlvini!   (%s: No such file or directory)\n"
                            % name)
                    self.assertIn(want, out.getvalue())


if __name__ == "__main__":
    unittest.main()
