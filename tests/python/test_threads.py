"""Script threads that plot at the same time.

Without the thread mode all threads share one plot context: the binding
makes their calls one at a time, so their plots may mix on the one context
but nothing crashes and every file written is whole. A callback that calls
the library from inside a routine (the thread holds the binding's lock)
goes on while another thread waits for it. After thrini(2) each thread has
a context of its own, and a thread that ends gives its slot back, so round
after round of two threads plot without running out of slots."""

import glob
import os
import re
import subprocess
import tempfile
import textwrap
import unittest

from support import need_programs, run_python, script


def check_pdfs(test, folder):
    """Every PDF file of the folder passes qpdf --check; their names."""
    names = sorted(glob.glob(os.path.join(folder, "*.pdf")))
    for name in names:
        q = subprocess.run(["qpdf", "--check", name], capture_output=True, text=True)
        test.assertEqual(q.returncode, 0, (os.path.basename(name), q.stdout + q.stderr))
    return [os.path.basename(n) for n in names]


# One plot with an axis system, a curve and a text: metafl, setfil and
# tlvini are refused (warning 3) while another thread's plot is open, and
# the curve then lands in that plot.
PLOT = """
def plot(name, mark):
    talvek.metafl("PDF")
    talvek.setfil(name)
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.psfont("Helvetica")
    talvek.graf(0, 10, 0, 2, 0, 10, 0, 2)
    talvek.curve([0.5 * i for i in range(21)], [(i * 7) % 11 for i in range(21)], 21)
    talvek.messag(mark, 300, 300)
    talvek.endgrf()
    talvek.tlvfin()
"""


class Threads(unittest.TestCase):
    def test_threads_without_thread_mode_share_the_context_safely(self):
        need_programs(self, "qpdf")
        body = PLOT + """
import threading
def work(t):
    for k in range(15):
        plot("t%d_%02d.pdf" % (t, k), "T%d" % t)
threads = [threading.Thread(target=work, args=(t,)) for t in range(4)]
for t in threads:
    t.start()
for t in threads:
    t.join()
# Whatever plot the mix left open is ended here.
if talvek.getlev() >= 2:
    talvek.endgrf()
if talvek.getlev() >= 1:
    talvek.tlvfin()
print("done", talvek.getlev())
"""
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(body), cwd=tmp, timeout=240)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            self.assertIn("done 0", r.stdout)
            names = check_pdfs(self, tmp)
            self.assertGreater(len(names), 0)

    def test_a_callback_may_call_the_library_while_another_thread_waits(self):
        # The projection callback of a MYPR map calls the library and lets
        # other threads run; the second thread's calls wait for the map and
        # then run. A deadlock ends the child by the time limit.
        need_programs(self, "qpdf")
        body = PLOT + """
import threading, time
levels = []
def project(x, y):
    levels.append(talvek.getlev())
    time.sleep(0.0005)
    return [x * 2, y * 2]
def mapper():
    talvek.metafl("PDF")
    talvek.setfil("map.pdf")
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.setcbk(project, "MYPR")
    talvek.projct("MYPR")
    talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
    talvek.curvmp([-150.0 + 10 * i for i in range(31)], [40.0] * 31, 31)
    talvek.endgrf()
    talvek.tlvfin()
def other():
    for k in range(5):
        plot("other%d.pdf" % k, "O")
a = threading.Thread(target=mapper)
b = threading.Thread(target=other)
a.start()
time.sleep(0.01)
b.start()
a.join()
b.join()
if talvek.getlev() >= 2:
    talvek.endgrf()
if talvek.getlev() >= 1:
    talvek.tlvfin()
print("levels", sorted(set(levels)), len(levels))
"""
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(body), cwd=tmp, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            # The callback ran inside the map's axis system.
            self.assertRegex(r.stdout, r"levels \[2\] [1-9]")
            self.assertIn("map.pdf", check_pdfs(self, tmp))

    def test_thread_mode_slots_serve_round_after_round(self):
        need_programs(self, "qpdf", "pdftotext")
        body = PLOT + """
import threading
talvek.thrini(2)
for r in range(3):
    threads = [threading.Thread(target=plot, args=("r%d_t%d.pdf" % (r, t), "R%dT%d" % (r, t)))
               for t in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
talvek.thrfin()
print("done")
"""
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(body), cwd=tmp, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            self.assertNotIn("Too many threads", r.stdout)
            self.assertNotIn("Warning", r.stdout)
            self.assertIn("done", r.stdout)
            expected = ["r%d_t%d.pdf" % (i, t) for i in range(3) for t in range(2)]
            self.assertEqual(check_pdfs(self, tmp), expected)
            # Each thread drew into its own plot: its file holds its mark
            # and no other.
            for name in expected:
                text = subprocess.run(["pdftotext", os.path.join(tmp, name), "-"], capture_output=True,
                                      text=True).stdout
                mark = name[:-4].upper().replace("_", "")
                self.assertEqual([w for w in text.split() if re.fullmatch(r"R\dT\d", w)], [mark], name)

    def test_more_threads_than_slots_warn_and_go_on(self):
        # Three threads at once with two slots: the third one's calls are
        # refused with the warning, the process goes on, and the other two
        # plot as usual.
        need_programs(self, "qpdf")
        body = PLOT + """
import threading
talvek.thrini(2)
inside = threading.Barrier(3)
leave = threading.Event()
def hold(name):
    talvek.metafl("PDF")
    talvek.setfil(name)
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    inside.wait()
    leave.wait()
    talvek.tlvfin()
threads = [threading.Thread(target=hold, args=("h%d.pdf" % t,)) for t in range(2)]
for t in threads:
    t.start()
inside.wait()
extra = threading.Thread(target=plot, args=("extra.pdf", "X"))
extra.start()
extra.join()
leave.set()
for t in threads:
    t.join()
talvek.thrfin()
print("done")
"""
        with tempfile.TemporaryDirectory() as tmp:
            r = run_python(script(body), cwd=tmp, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr[-3000:])
            self.assertIn(">>>> Too many threads!", r.stdout)
            self.assertIn("done", r.stdout)
            self.assertEqual(check_pdfs(self, tmp), ["h0.pdf", "h1.pdf"])


if __name__ == "__main__":
    unittest.main()
