"""The module installed with cmake --install imports from the install
folder and works; the installed module and library find the data folder
that was installed with them, under any prefix, also when the source and
build trees are gone."""

import glob
import os
import shutil
import subprocess
import tempfile
import unittest

import support


class InstallTest(unittest.TestCase):
    def test_install_component_python(self):
        with tempfile.TemporaryDirectory() as prefix:
            done = subprocess.run([os.environ["TALVEK_CMAKE"], "--install",
                                   os.environ["TALVEK_BUILD_DIR"], "--prefix", prefix,
                                   "--component", "python"], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            found = glob.glob(os.path.join(prefix, "lib", "python3*", "dist-packages",
                                           "talvek*.so"))
            self.assertEqual(len(found), 1, os.listdir(prefix))
            env = dict(os.environ, PYTHONPATH=os.path.dirname(found[0]))
            run = subprocess.run([support.PYTHON, "-c",
                                  "import talvek; print(talvek.__file__); "
                                  "print(talvek.linfit([0, 1, 2], [1, 3, 5], 3, 'NONE')[:2])"],
                                 capture_output=True, text=True, env=env, cwd=prefix)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertTrue(run.stdout.startswith(prefix), run.stdout)
            self.assertIn("(2.0, 1.0)", run.stdout)


    def test_type_checkers_find_the_installed_stubs(self):
        # Installed as the stub-only package talvek-stubs beside the module,
        # the stubs are found by mypy and stubtest through the module's own
        # folder on the search path, without MYPYPATH.
        support.need_module(self, "mypy")
        with tempfile.TemporaryDirectory() as prefix:
            done = subprocess.run([os.environ["TALVEK_CMAKE"], "--install",
                                   os.environ["TALVEK_BUILD_DIR"], "--prefix", prefix,
                                   "--component", "python"], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            found = glob.glob(os.path.join(prefix, "lib", "python3*", "dist-packages", "talvek*.so"))
            self.assertEqual(len(found), 1)
            site = os.path.dirname(found[0])
            self.assertTrue(os.path.isfile(os.path.join(site, "talvek-stubs", "__init__.pyi")))
            env = {k: v for k, v in os.environ.items() if k not in ("MYPYPATH", "PYTHONPATH")}
            env["PYTHONPATH"] = site
            script = os.path.join(prefix, "script.py")
            with open(script, "w") as f:
                f.write('import talvek\n'
                        'talvek.metafl("PDF")\n'
                        'level: str = talvek.getlev()\n')
            r = subprocess.run([support.PYTHON, "-m", "mypy", "--no-incremental", "--cache-dir",
                                os.path.join(prefix, "cache"), "--config-file", os.devnull, script],
                               capture_output=True, text=True, env=env, cwd=prefix, timeout=300)
            # The one error is the wrong type of getlev's result: the
            # module and its stubs were found.
            self.assertNotIn("Cannot find implementation or library stub", r.stdout)
            self.assertNotIn("import-untyped", r.stdout)
            self.assertRegex(r.stdout, r"script\.py:3: error: Incompatible types in assignment")
            self.assertEqual(r.stdout.count("error:"), 1, r.stdout)
            r = subprocess.run([support.PYTHON, "-m", "mypy.stubtest", "--mypy-config-file", os.devnull,
                                "talvek"], capture_output=True, text=True, env=env, cwd=prefix,
                               timeout=300)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertIn("Success", r.stdout)


# Run by the installed module in a child whose view of the file system has
# the source and build trees replaced by empty folders: a world map from
# the map data and a text in a bitmap font, each with the warnings printed.
DRAWING = """
import sys, talvek
print("module", talvek.__file__)
talvek.metafl("SVG")
talvek.setfil("map.svg")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
talvek.world()
talvek.endgrf()
talvek.tlvfin()
talvek.metafl("PNG")
talvek.setfil("text.png")
talvek.tlvini()
talvek.errmod("PROT", "OFF")
talvek.height(60)
talvek.bmpfnt("COMP")
talvek.messag("TALVEK", 200, 200)
talvek.tlvfin()
print("drawn")
"""

# The same through the installed shared library, called with ctypes.
LIBRARY_DRAWING = """
import ctypes, sys
lib = ctypes.CDLL(sys.argv[1])
lib.grafmp.argtypes = [ctypes.c_double] * 8
lib.metafl(b"SVG")
lib.setfil(b"libmap.svg")
lib.tlvini()
lib.errmod(b"PROT", b"OFF")
lib.grafmp(-180, 180, -180, 90, -90, 90, -90, 30)
lib.world()
lib.endgrf()
lib.tlvfin()
print("drawn")
"""


def inside(path, folder):
    path, folder = os.path.realpath(path), os.path.realpath(folder)
    return path == folder or path.startswith(folder + os.sep)


class InstalledDataTest(unittest.TestCase):
    """An install into a temporary prefix, used with the source and build
    trees hidden (a private mount namespace binds an empty folder over
    each), without TALVEK and with no settings file."""

    @classmethod
    def setUpClass(cls):
        cls.hidden = [os.environ["TALVEK_SOURCE_DIR"], os.environ["TALVEK_BUILD_DIR"]]
        base = tempfile.gettempdir()
        if any(inside(base, h) for h in cls.hidden):
            base = "/tmp"
        cls.prefix = tempfile.mkdtemp(prefix="talvek-install-", dir=base)
        cls.install = subprocess.run([os.environ["TALVEK_CMAKE"], "--install", os.environ["TALVEK_BUILD_DIR"],
                                      "--prefix", cls.prefix], capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def hidden_run(self, argv, cwd, extra_env):
        """Runs argv with the source and build trees hidden; the
        CompletedProcess."""
        support.need_programs(self, "unshare", "mount")
        empty = tempfile.mkdtemp(dir=cwd)
        mounts = " && ".join("mount --bind %s %s" % (empty, h) for h in self.hidden
                             if not any(h != o and inside(h, o) for o in self.hidden))
        env = {k: v for k, v in os.environ.items()
               if k not in ("TALVEK", "PYTHONPATH", "TALVEK_SOURCE_DIR", "TALVEK_BUILD_DIR")}
        env.update(extra_env)
        env["TALVEK_CONFIG"] = os.path.join(cwd, "no-settings")
        probe = subprocess.run(["unshare", "-m", "--propagation", "private", "true"], capture_output=True)
        if probe.returncode != 0:
            support.missing_reader(self, "a private mount namespace (unshare -m: %s)"
                                   % probe.stderr.decode().strip(), "util-linux, run as root")
        return subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c",
                               mounts + ' && exec "$@"', "sh"] + list(argv),
                              capture_output=True, text=True, cwd=cwd, env=env, timeout=120)

    def check_map(self, path):
        with open(path, encoding="iso-8859-1") as f:
            lines = support.svg_points(f.read())
        # The coastlines of the world: many lines, spread over the map.
        self.assertGreater(sum(len(l) for l in lines), 1000)

    def test_installed_module_draws_maps_and_bitmap_fonts_without_the_trees(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr)
        found = glob.glob(os.path.join(self.prefix, "lib", "python3*", "dist-packages", "talvek*.so"))
        self.assertEqual(len(found), 1)
        self.assertTrue(os.path.isdir(os.path.join(self.prefix, "share", "talvek", "map")))
        with tempfile.TemporaryDirectory(dir=self.prefix) as work:
            r = self.hidden_run([support.PYTHON, "-c", DRAWING], work,
                                {"PYTHONPATH": os.path.dirname(found[0])})
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("module " + found[0], r.stdout)
            self.assertIn("drawn", r.stdout)
            self.assertNotIn("Warning", r.stdout)
            self.check_map(os.path.join(work, "map.svg"))
            self.assertGreater(os.path.getsize(os.path.join(work, "text.png")), 0)
            # The negative control: with the installed data moved away the
            # same drawing warns as a library without its data does.
            os.rename(os.path.join(self.prefix, "share", "talvek"), os.path.join(self.prefix, "data-aside"))
            try:
                r = self.hidden_run([support.PYTHON, "-c", DRAWING], work,
                                    {"PYTHONPATH": os.path.dirname(found[0])})
            finally:
                os.rename(os.path.join(self.prefix, "data-aside"), os.path.join(self.prefix, "share", "talvek"))
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("Warning 36:", r.stdout)
            self.assertIn("Warning 159:", r.stdout)

    def test_installed_library_finds_its_data(self):
        self.assertEqual(self.install.returncode, 0, self.install.stderr)
        libs = glob.glob(os.path.join(self.prefix, "lib*", "**", "libtalvek.so"), recursive=True)
        self.assertEqual(len(libs), 1, libs)
        with tempfile.TemporaryDirectory(dir=self.prefix) as work:
            r = self.hidden_run([support.PYTHON, "-c", LIBRARY_DRAWING, libs[0]], work, {})
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("drawn", r.stdout)
            self.assertNotIn("Warning", r.stdout)
            self.check_map(os.path.join(work, "libmap.svg"))


if __name__ == "__main__":
    unittest.main()
