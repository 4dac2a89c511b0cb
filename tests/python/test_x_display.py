"""Screen windows, cursor input and dialogs on a real X display: each test
class starts its own Xvfb on a free display number (never the user's) and
runs scripts there in child interpreters, looks at their windows with
xwininfo and xprop, captures their pixels with ImageMagick's import and
plays the user with xdotool. Every wait has a time limit.

Also here: the same scripts without a display, and with the display turned
off by TALVEK_DISPLAY, run headless as before."""

import ctypes
import os
import re
import select
import subprocess
import tempfile
import time
import unittest

import support

LIMIT = 30  # seconds for any one script or tool


class Xvfb:
    """An Xvfb server on a display number it chooses itself (-displayfd)."""

    def __init__(self, depth=24, size=(1280, 1024)):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx%d" % (size[0], size[1], depth),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        end = time.monotonic() + LIMIT
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            self.proc.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def env(self, **extra):
        env = dict(os.environ)
        for k in ("TALVEK_DISPLAY", "TALVEK_EVENTS", "TALVEK_SCREEN", "TALVEK_TRANSCRIPT"):
            env.pop(k, None)
        env["DISPLAY"] = self.display
        env.update(extra)
        return env

    def tool(self, *args, check=True):
        r = subprocess.run(list(args), env=self.env(), capture_output=True, timeout=LIMIT)
        if check and r.returncode != 0:
            raise AssertionError("%s failed: %s" % (args[0], r.stderr.decode(errors="replace")))
        return r.stdout.decode(errors="replace")

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class Script:
    """A script running in a child interpreter against a display."""

    def __init__(self, body, env, cwd):
        code = support.script("\n".join(line.strip() for line in body.strip().splitlines()) + "\n")
        self.proc = subprocess.Popen([support.PYTHON, "-c", code], env=env, cwd=cwd, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)

    def line(self):
        """The next line the script prints, within the time limit."""
        ready, _, _ = select.select([self.proc.stdout], [], [], LIMIT)
        if not ready:
            raise AssertionError("the script printed nothing")
        return self.proc.stdout.readline().strip()

    def finish(self):
        try:
            out, err = self.proc.communicate(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            out, err = self.proc.communicate()
            raise AssertionError("the script did not end: " + err)
        return self.proc.returncode, out, err


def pillow():
    from PIL import Image
    return Image


class XTest(unittest.TestCase):
    depth = 24

    @classmethod
    def setUpClass(cls):
        cls.x = None

    def setUp(self):
        support.need_programs(self, "Xvfb", "xdotool", "xwininfo", "xprop", "import")
        support.need_module(self, "PIL")
        if type(self).x is None:
            type(self).x = Xvfb(self.depth)
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        # The windows of an earlier test are gone before this one looks.
        end = time.monotonic() + LIMIT
        while self.x.tool("xdotool", "search", "--onlyvisible", "--name", ".", check=False).strip():
            self.assertLess(time.monotonic(), end, "windows of an earlier test stay")
            time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        if cls.x is not None:
            cls.x.stop()
            cls.x = None

    def start(self, body, **env):
        s = Script(body, self.x.env(**env), self.tmp.name)
        self.addCleanup(lambda: s.proc.poll() is None and s.proc.kill())
        return s

    def window(self, title, script=None):
        """The id of the window with that title (a regular expression),
        once it is mapped."""
        end = time.monotonic() + LIMIT
        while time.monotonic() < end:
            out = self.x.tool("xdotool", "search", "--onlyvisible", "--name", title, check=False).split()
            if out:
                return out[0]
            if script is not None and script.proc.poll() is not None:
                raise AssertionError("the script ended: " + script.proc.stderr.read())
            time.sleep(0.05)
        raise AssertionError("no window " + title)

    def info(self, win):
        text = self.x.tool("xwininfo", "-id", win)
        values = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(.+)$", text, re.M))
        title = re.search(r'Window id: \S+ "(.*)"', text)
        return values, title.group(1) if title else None

    def capture(self, win):
        path = os.path.join(self.tmp.name, "capture-%s.png" % win)
        self.x.tool("import", "-window", win, path)
        return pillow().open(path).convert("RGB")

    def xdo(self, *args):
        self.x.tool("xdotool", *args)

    def wait_gone(self, win):
        """Waits until the window is no longer viewable."""
        end = time.monotonic() + LIMIT
        while time.monotonic() < end:
            r = subprocess.run(["xwininfo", "-id", win], env=self.x.env(), capture_output=True, text=True,
                               timeout=LIMIT)
            if r.returncode != 0 or "IsViewable" not in r.stdout:
                return
            time.sleep(0.05)
        raise AssertionError("the window stayed")


PLOT = """
    talvek.setpag("DA4L")
    talvek.{setup}
    talvek.tlvini()
    talvek.errmod("PROT", "OFF")
    talvek.name("X axis", "X")
    talvek.name("Y axis", "Y")
    talvek.graf(0.0, 10.0, 0.0, 2.0, -1.0, 1.0, -1.0, 0.5)
    talvek.color("RED")
    talvek.curve([0.0, 2.0, 4.0, 6.0, 8.0, 10.0], [0.0, 0.9, -0.8, 0.7, -0.6, 0.5], 6)
    talvek.color("GREEN")
    talvek.shdpat(16)
    talvek.rlrec(2.0, 0.6, 3.0, 0.3)
    talvek.color("FORE")
    talvek.title()
    talvek.endgrf()
    """


def plot(setup):
    return PLOT.replace("{setup}", setup)


class PlotWindow(XTest):
    def test_window_shows_the_surface_and_a_right_click_ends_the_wait(self):
        s = self.start("""
            talvek.window(50, 60, 400, 300)
            talvek.metafl("XWIN")
            """ + plot('winkey("NONE")') + """
            talvek.imgmod("RGB")
            talvek.imgini()
            open("surface.rgb", "wb").write(talvek.rpixls(0, 0, 400, 300))
            talvek.imgfin()
            print("display", talvek.getscr(), talvek.getbpp(), flush=True)
            talvek.tlvfin()
            print("wait ended", flush=True)
            """)
        # The hint comes with the end of the plot, after the window shows it.
        win = self.window("^TALVEK 1 / Click MB2 to continue", s)
        values, title = self.info(win)
        self.assertEqual(title, "TALVEK 1 / Click MB2 to continue ...")
        self.assertEqual((values["Width"], values["Height"]), ("400", "300"))
        self.assertEqual((values["Absolute upper-left X"], values["Absolute upper-left Y"]), ("50", "60"))
        shot = self.capture(win)
        with open(os.path.join(self.tmp.name, "surface.rgb"), "rb") as f:
            surface = pillow().frombytes("RGB", (400, 300), f.read())
        self.assertEqual(shot.size, (400, 300))
        # The server shows the window's surface pixel for pixel.
        self.assertEqual(list(shot.getdata()), list(surface.getdata()))
        colours = set(shot.getdata())
        self.assertIn((255, 0, 0), colours)
        self.assertIn((0, 255, 0), colours)
        self.xdo("mousemove", "--window", win, "200", "150", "click", "3")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("display (1280, 1024) 24", out)
        self.assertIn("wait ended", out)
        self.wait_gone(win)

    def test_opengl_window(self):
        s = self.start("""
            talvek.window(20, 30, 320, 240)
            talvek.metafl("GL")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.color("BLUE")
            talvek.line(0, 0, 2969, 2099)
            talvek.tlvfin()
            print("ended", flush=True)
            """)
        win = self.window("^TALVEK GL 1 / Click MB2", s)
        values, _ = self.info(win)
        self.assertEqual((values["Width"], values["Height"]), ("320", "240"))
        shot = self.capture(win)
        self.assertIn((0, 0, 255), set(shot.getdata()))
        self.xdo("mousemove", "--window", win, "10", "10", "click", "3")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("ended", out)

    def test_key_of_winkey_ends_the_wait(self):
        s = self.start("""
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.winkey("RETURN")
            talvek.errmod("PROT", "OFF")
            talvek.line(0, 0, 2969, 2099)
            talvek.tlvfin()
            print("ended", flush=True)
            """)
        win = self.window("Click MB2 or RETURN", s)
        self.xdo("windowfocus", "--sync", win)
        self.xdo("key", "--window", win, "a")  # another key does not end the wait
        time.sleep(0.3)
        self.assertIsNone(s.proc.poll())
        self.xdo("key", "Return")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("ended", out)

    def test_close_box_ends_the_wait(self):
        s = self.start("""
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.line(0, 0, 2969, 2099)
            talvek.tlvfin()
            print("closed", flush=True)
            """)
        win = self.window("^TALVEK 1 / Click MB2", s)
        close_window(self.x.display, int(win))
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("closed", out)
        self.wait_gone(win)

    def test_resize_calls_the_window_callback(self):
        s = self.start("""
            def moved(n, x, y, w, h): print("callback", n, w, h, flush=True)
            talvek.window(0, 0, 300, 200)
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.wincbk(moved, "SIZE")
            talvek.line(0, 0, 2969, 2099)
            talvek.tlvfin()
            print("ended", flush=True)
            """)
        win = self.window("^TALVEK 1 / Click MB2", s)
        self.xdo("windowsize", win, "360", "250")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("callback 1 360 250", out)

    def test_several_windows_titles_and_hidden_window(self):
        s = self.start("""
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.opnwin(2)
            talvek.wintit("Second")
            talvek.opnwin(3)
            talvek.wintit("Third")
            talvek.hidwin(3, "YES")
            talvek.selwin(1)
            talvek.winupd()
            print("open", flush=True)
            talvek.tlvfin()
            """)
        first = self.window("^TALVEK 1 / Click MB2", s)
        self.window("^Second$", s)
        out = self.x.tool("xdotool", "search", "--onlyvisible", "--name", "^Third$", check=False)
        self.assertEqual(out.strip(), "")
        # Window 2 lies over the top of window 1: the click goes to its
        # bottom right corner.
        values, _ = self.info(first)
        self.xdo("mousemove", "--window", first, str(int(values["Width"]) - 5), str(int(values["Height"]) - 5),
                 "click", "3")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)

    def test_icon_of_winico(self):
        Image = pillow()
        icon = Image.new("RGBA", (16, 16), (0, 0, 255, 255))
        for i in range(16):
            icon.putpixel((i, i), (255, 255, 0, 255))
        icon.putpixel((3, 0), (10, 20, 30, 0))
        # Pillow writes PNG images into icons, or 32-bit bitmaps; the 4-bit
        # bitmap with its transparency mask is made by hand.
        icon.save(os.path.join(self.tmp.name, "png.ico"), sizes=[(16, 16)])
        icon.save(os.path.join(self.tmp.name, "bmp.ico"), sizes=[(16, 16)], bitmap_format="bmp")
        with open(os.path.join(self.tmp.name, "four.ico"), "wb") as f:
            f.write(four_bit_icon())
        for name in ("png.ico", "bmp.ico", "four.ico"):
            with self.subTest(icon=name):
                self.check_icon(name)

    def check_icon(self, name):
        Image = pillow()
        path = os.path.join(self.tmp.name, name)
        with open(os.path.join(self.tmp.name, "plot.ico"), "wb") as f, open(path, "rb") as g:
            f.write(g.read())
        s = self.start("""
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.errmod("PROT", "OFF")
            talvek.winico("plot.ico")
            talvek.line(0, 0, 2969, 2099)
            talvek.tlvfin()
            """)
        win = self.window("^TALVEK 1 / Click", s)
        raw = self.x.tool("xprop", "-id", win, "-notype", "32c", "_NET_WM_ICON")
        self.assertIn("=", raw)
        numbers = [int(v) for v in re.findall(r"\d+", raw.split("=", 1)[1])]
        reference = Image.open(path).convert("RGBA")
        w, h = reference.size
        self.assertEqual(numbers[:2], [w, h])
        pixels = numbers[2:2 + w * h]
        self.assertEqual(len(pixels), w * h)
        for k, argb in enumerate(pixels):
            r, g, b, a = reference.getpixel((k % w, k // w))
            self.assertEqual(argb, a << 24 | r << 16 | g << 8 | b, k)
        self.xdo("mousemove", "--window", win, "10", "10", "click", "3")
        code, _, err = s.finish()
        self.assertEqual(code, 0, err)
        self.wait_gone(win)


def four_bit_icon():
    """An icon of one 8 x 8 bitmap of 4 bits a pixel: colour k of a 16-entry
    palette in column k, rows from the bottom, and a mask whose set bits
    (the left half of the top row) make pixels transparent."""
    import struct
    palette = b"".join(struct.pack("<BBBB", 16 * k, 255 - 16 * k, k, 0) for k in range(16))
    rows = b"".join(bytes([0x01, 0x23, 0x45, 0x67]) for _ in range(8))
    mask = b"".join(bytes([0xF0 if row == 7 else 0x00, 0, 0, 0]) for row in range(8))
    dib = struct.pack("<IiiHHIIiiII", 40, 8, 16, 1, 4, 0, len(rows) + len(mask), 0, 0, 16, 0) + palette + rows + mask
    head = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 8, 8, 16, 0, 1, 4, len(dib), 22)
    return head + dib


def map_keysyms(display, keysyms):
    """Gives spare keycodes of the display the key symbols that are not on
    its keyboard yet (what xmodmap would do)."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x.XOpenDisplay(display.encode())
    lo, hi = ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(dpy, ctypes.byref(lo), ctypes.byref(hi))
    per = ctypes.c_int()
    count = hi.value - lo.value + 1
    table = x.XGetKeyboardMapping(dpy, lo.value, count, ctypes.byref(per))
    present = {table[k] for k in range(count * per.value)}
    spare = [lo.value + k for k in range(count) if all(table[k * per.value + j] == 0 for j in range(per.value))]
    x.XFree(table)
    for code, sym in zip(reversed(spare), [s for s in keysyms if s not in present]):
        syms = (ctypes.c_ulong * 2)(sym, sym)
        x.XChangeKeyboardMapping(dpy, code, 2, syms, 1)
    x.XSync(dpy, 0)
    x.XCloseDisplay(dpy)


def close_window(display, win):
    """Sends WM_DELETE_WINDOW to a window, as a window manager's close box
    does (xdotool has no such command)."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    dpy = x.XOpenDisplay(display.encode())
    ev = ClientMessage()
    ev.type = 33  # ClientMessage
    ev.window = win
    ev.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.format = 32
    ev.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(dpy, win, 0, 0, ctypes.byref(ev))
    x.XFlush(dpy)
    x.XCloseDisplay(dpy)


class Depths(unittest.TestCase):
    """Windows on servers of 16 and 8 bits."""

    def run_depth(self, depth):
        support.need_programs(self, "Xvfb", "xdotool", "xwininfo", "import")
        support.need_module(self, "PIL")
        x = Xvfb(depth)
        self.addCleanup(x.stop)
        with tempfile.TemporaryDirectory() as tmp:
            s = Script("""
                talvek.window(0, 0, 200, 100)
                talvek.metafl("XWIN")
                talvek.tlvini()
                talvek.errmod("PROT", "OFF")
                print("bpp", talvek.getbpp(), flush=True)
                talvek.recfll(0, 0, 1484, 2099, talvek.intrgb(1.0, 0.0, 0.0))
                talvek.recfll(1484, 0, 1485, 2099, talvek.intrgb(1.0, 1.0, 1.0))
                talvek.tlvfin()
                """, x.env(), tmp)
            try:
                end = time.monotonic() + LIMIT
                win = ""
                while not win and time.monotonic() < end:
                    win = x.tool("xdotool", "search", "--onlyvisible", "--name", "^TALVEK 1 / Click", check=False).split()
                    win = win[0] if win else ""
                    time.sleep(0.05)
                self.assertTrue(win, "no window")
                self.assertIn("Depth: %d" % depth, x.tool("xwininfo", "-id", win))
                path = os.path.join(tmp, "shot.png")
                x.tool("import", "-window", win, path)
                shot = pillow().open(path).convert("RGB")
                left, right = shot.getpixel((20, 50)), shot.getpixel((110, 50))
                x.tool("xdotool", "mousemove", "--window", win, "10", "10", "click", "3")
                code, out, err = Script.finish(s)
            finally:
                if s.proc.poll() is None:
                    s.proc.kill()
        self.assertEqual(code, 0, err)
        self.assertIn("bpp %d" % depth, out)
        return left, right

    def test_16_bits(self):
        left, right = self.run_depth(16)
        # 5, 6 and 5 bits of red, green and blue: full red and white stay.
        self.assertGreaterEqual(left[0], 248)
        self.assertLessEqual(max(left[1], left[2]), 7)
        self.assertTrue(all(v >= 248 for v in right), right)

    def test_8_bits(self):
        left, right = self.run_depth(8)
        # Entries of the display palette: red is the table's entry nearest
        # to it in the 8-bit layout.
        self.assertEqual(left[0], 255)
        self.assertLessEqual(max(left[1], left[2]), 8)
        self.assertEqual(right, (255, 255, 255))


class Cursor(XTest):
    def test_csrpt1_and_csrpts_return_the_clicks(self):
        s = self.start("""
            talvek.window(0, 0, 400, 300)
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.winmod("NONE")
            talvek.errmod("PROT", "OFF")
            talvek.wintit("Cursor")
            talvek.csruni("PIXE")
            print("ready", flush=True)
            print("one", talvek.csrpt1(), flush=True)
            xs, ys = [0] * 10, [0] * 10
            n = talvek.csrpts(xs, ys, 10)
            print("points", n, xs[:n], ys[:n], flush=True)
            talvek.tlvfin()
            """)
        win = self.window("^Cursor", s)
        self.assertEqual(s.line(), "ready")
        time.sleep(0.3)
        self.xdo("mousemove", "--window", win, "37", "45", "click", "1")
        self.assertEqual(s.line(), "one (37, 45)")
        time.sleep(0.3)
        for x, y in ((10, 20), (200, 150), (390, 290)):
            self.xdo("mousemove", "--window", win, str(x), str(y), "click", "1")
            time.sleep(0.05)
        self.xdo("click", "3")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("points 3 [10, 200, 390] [20, 150, 290]", out)

    def test_rubber_band_is_drawn_live(self):
        s = self.start("""
            talvek.window(0, 0, 300, 200)
            talvek.metafl("XWIN")
            talvek.tlvini()
            talvek.winmod("NONE")
            talvek.errmod("PROT", "OFF")
            talvek.wintit("Band")
            talvek.csruni("PIXE")
            print("ready", flush=True)
            print("rect", talvek.csrrec(), flush=True)
            talvek.tlvfin()
            """)
        win = self.window("^Band", s)
        self.assertEqual(s.line(), "ready")
        time.sleep(0.3)
        self.xdo("mousemove", "--window", win, "50", "40", "mousedown", "1")
        self.xdo("mousemove", "--window", win, "150", "120")
        time.sleep(0.3)
        during = self.capture(win)
        self.xdo("mouseup", "1")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("rect (50, 40, 150, 120)", out)
        # The band is the black window inverted along the inside of the
        # rectangle: white on its edges, black inside and outside.
        self.assertEqual(during.getpixel((100, 41)), (255, 255, 255))
        self.assertEqual(during.getpixel((149, 80)), (255, 255, 255))
        self.assertEqual(during.getpixel((100, 80)), (0, 0, 0))
        self.assertEqual(during.getpixel((100, 39)), (0, 0, 0))


DIALOG = """
    def pressed(i): print("callback", i, flush=True)
    talvek.swgopt("UTF8", "CODI")
    talvek.swgtit("Dialog on X")
    ip = talvek.wgini("VERT")
    t = talvek.wgtxt(ip, "ab")
    l = talvek.wglis(ip, "red|green|blue|cyan|magenta|yellow|black|white|grey|orange|pink|brown", 0)
    b = talvek.wgpbut(ip, "Press")
    talvek.swgcbk(b, pressed)
    ok = talvek.wgok(ip)
    talvek.wgfin()
    print("text", repr(talvek.gwgtxt(t)), "list", talvek.gwglis(l), flush=True)
    """


class Dialogs(XTest):
    def layout(self, win):
        """The dialog's picture and the white runs down its middle: the
        field, the list, and the top edges of the two buttons."""
        shot = self.capture(win)
        x = shot.size[0] // 2
        runs, y = [], 0
        while y < shot.size[1]:
            if shot.getpixel((x, y)) == (255, 255, 255):
                start = y
                while y < shot.size[1] and shot.getpixel((x, y)) == (255, 255, 255):
                    y += 1
                runs.append((start, y))
            y += 1
        self.assertEqual(len(runs), 4, runs)
        return shot, x, runs

    def test_typing_list_callback_and_ok(self):
        s = self.start(DIALOG)
        win = self.window("^Dialog on X$", s)
        shot, x, runs = self.layout(win)
        shot.save(os.path.join(self.tmp.name, "dialog.png"))
        (field, _), (list_top, list_end), (press, _), (ok, _) = runs
        self.xdo("windowfocus", "--sync", win)
        self.xdo("mousemove", "--window", win, str(x), str(field + 8), "click", "1")
        self.xdo("key", "End")
        # xdotool types a character the keyboard lacks by mapping it to a
        # spare key for a moment, which races with a slow client: the keys
        # are given their characters for good first.
        map_keysyms(self.x.display, [0xE9, 0x6D6, 0x20AC])
        self.xdo("type", "--delay", "60", "x é ж €!")
        self.xdo("key", "BackSpace", "Left", "Left", "Delete")
        # The third row of the list.
        self.xdo("mousemove", "--window", win, "40", str(list_top + 1 + 2 * 16 + 8), "click", "1")
        # The wheel scrolls the list (twelve items in eight rows).
        before = self.capture(win)
        self.xdo("click", "5")
        time.sleep(0.2)
        scrolled = self.capture(win)
        self.assertNotEqual(list(before.getdata()), list(scrolled.getdata()))
        self.xdo("mousemove", "--window", win, str(x), str(press + 10), "click", "1")
        time.sleep(0.2)
        self.xdo("mousemove", "--window", win, str(x), str(ok + 10), "click", "1")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("callback 4", out)
        self.assertIn("text 'abx é ж€' list 3", out)

    def test_ok_of_the_menu_bar(self):
        s = self.start(DIALOG)
        win = self.window("^Dialog on X$", s)
        shot, x, runs = self.layout(win)
        self.xdo("mousemove", "--window", win, str(x), str(runs[0][0] + 8), "click", "1")
        self.xdo("type", "--delay", "40", "z")
        # "Exit" is the first entry of the bar; its menu holds OK and Quit.
        self.xdo("mousemove", "--window", win, "12", "10", "click", "1")
        time.sleep(0.2)
        opened = self.capture(win)
        self.assertEqual(opened.getpixel((3, 3)), (0x00, 0x78, 0xD7))
        self.xdo("mousemove", "--window", win, "20", "31", "click", "1")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("text 'abz' list 0", out)

    def test_close_box_of_the_dialog_ends_the_process(self):
        s = self.start(DIALOG)
        win = self.window("^Dialog on X$", s)
        close_window(self.x.display, int(win))
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertNotIn("text", out)

    def test_file_dialog_and_question(self):
        folder = os.path.join(self.tmp.name, "fd")
        os.makedirs(os.path.join(folder, "sub"))
        for name in ("a.txt", "b.dat", "c.txt"):
            open(os.path.join(folder, name), "w").close()
        s = self.start("""
            print("file", repr(talvek.dwgfil("Choose", "fd/a.txt", "*.txt")), flush=True)
            talvek.swgtit("Question")
            print("yes", talvek.dwgbut("Go on?", 1), flush=True)
            """)
        win = self.window("^Choose$", s)
        # The list: the parent, the folders, the files of the mask; a
        # double click on the fourth row (12 + 24 + 12 pixels down, 2 more
        # to the first row, 16 a row) chooses c.txt.
        self.xdo("mousemove", "--window", win, "30", str(48 + 2 + 3 * 16 + 8), "click", "--repeat", "2",
                 "--delay", "100", "1")
        self.assertEqual(s.line(), "file 'fd/c.txt'")
        box = self.window("^Question$", s)
        self.xdo("windowfocus", "--sync", box)
        self.xdo("key", "Tab", "Return")  # from Yes to No
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("yes 0", out)

    def test_msgbox_waits_for_ok(self):
        s = self.start("""
            talvek.swgtit("Box title")
            talvek.msgbox("Hello from the box")
            print("after box", flush=True)
            """)
        win = self.window("^Box title$", s)
        time.sleep(0.2)
        self.assertIsNone(s.proc.poll())
        self.xdo("windowfocus", "--sync", win)
        self.xdo("key", "Return")
        code, out, err = s.finish()
        self.assertEqual(code, 0, err)
        self.assertIn("after box", out)


class Headless(unittest.TestCase):
    """Without a display, with TALVEK_DISPLAY=headless and with an event
    script the windows are headless, as before."""

    BODY = """
        talvek.metafl("XWIN")
        talvek.tlvini()
        talvek.errmod("PROT", "OFF")
        talvek.line(0, 0, 2969, 2099)
        talvek.tlvfin()
        print("ended", flush=True)
        """

    def run_env(self, env, events=None):
        with tempfile.TemporaryDirectory() as tmp:
            if events is not None:
                path = os.path.join(tmp, "events.txt")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(events)
                env["TALVEK_EVENTS"] = path
            s = Script(self.BODY, env, tmp)
            return s.finish()

    def clean_env(self):
        env = dict(os.environ)
        for k in ("TALVEK_DISPLAY", "TALVEK_EVENTS", "TALVEK_SCREEN", "DISPLAY"):
            env.pop(k, None)
        return env

    def test_without_display(self):
        code, out, err = self.run_env(self.clean_env())
        self.assertEqual(code, 0, err)
        self.assertIn("No window events left", out + err)
        self.assertIn("ended", out)

    def test_headless_variable_and_event_script_keep_a_display_unused(self):
        support.need_programs(self, "Xvfb")
        x = Xvfb()
        self.addCleanup(x.stop)
        env = self.clean_env()
        env["DISPLAY"] = x.display
        env["TALVEK_DISPLAY"] = "headless"
        code, out, err = self.run_env(env)
        self.assertEqual(code, 0, err)
        self.assertIn("No window events left", out + err)
        env = self.clean_env()
        env["DISPLAY"] = x.display
        code, out, err = self.run_env(env, events="rclick\n")
        self.assertEqual(code, 0, err)
        self.assertIn("ended", out)
        self.assertNotIn("No window events left", out + err)

    def test_forced_x11_without_a_display_says_so(self):
        env = self.clean_env()
        env["TALVEK_DISPLAY"] = "x11"
        env["DISPLAY"] = ":4093"
        code, out, err = self.run_env(env)
        self.assertEqual(code, 0, err)
        self.assertIn("The X display cannot be used (cannot open display \":4093\")", err)
        self.assertIn("No window events left", out + err)

    def test_module_does_not_link_the_x_library(self):
        import talvek
        text = subprocess.run(["ldd", talvek.__file__], capture_output=True, text=True, timeout=LIMIT).stdout
        self.assertNotIn("libX11", text)


if __name__ == "__main__":
    unittest.main()
